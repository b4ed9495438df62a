// The 2D renderer: sorted solid and transparent sets, the depth, light and diffuse passes
// through the 2D materials, and the stencil shadows cast by the shadow layer's tiles.
#include "graphics/Renderer2D.h"

#include <cmath>
#include <memory>

#include "graphics/GraphicsDrawer.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Texture.h"
#include "math/Math.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "scene/Camera2D.h"
#include "scene/GridMap2D.h"
#include "scene/Light2D.h"
#include "scene/TileData.h"
#include "scene/TileMap.h"
#include "scene/TileMapIt.h"
#include "scene/World2D.h"
#include "system/Log.h"

namespace kes {

namespace {
const char* kLightTextureFile = "PointLight2D.bmp";
// Where a slope is undefined (a vertical or horizontal direction) it counts as this steep.
const float kSteepSlope = 100000;

// The material is used without a null check. AddObject turns away objects that have none, so
// anything the two sets compare has one.
iTexture* DiffuseTexture(const cRenderObject2D& aObject) {
  return aObject.GetMaterial()->GetTexture(eMaterialTexture_Diffuse);
}
}  // namespace

//---------------------------------------------------------------------------------------
// Sort orders

bool cRenderObject2DCompare::operator()(const cRenderObject2D& aObjectA, const cRenderObject2D& aObjectB) const {
  // Puts solid objects that share a diffuse texture next to each other, and within one texture
  // those with the same diffuse type, because RenderSet merges neighbours into a batch and does
  // not look further ahead. The larger serial comes first: textures with serials 3 and 7 are drawn
  // 7, then 3.
  iTexture* pTexA = DiffuseTexture(aObjectA);
  iTexture* pTexB = DiffuseTexture(aObjectB);
  if (pTexA != pTexB) return SerialOf(pTexB) < SerialOf(pTexA);
  return aObjectA.GetMaterial()->GetType(eMaterialRenderType_Diffuse) >
         aObjectB.GetMaterial()->GetType(eMaterialRenderType_Diffuse);
}

// Depth decides first, with the smaller z drawn earlier, so an object at z 1 is already on screen
// when one at z 2 blends over it. Texture and material break ties, which brings objects of one
// material at the same z together for RenderSet's same-material grouping.
bool cRenderTransObjectCompare::operator()(const cRenderObject2D& aObjectA, const cRenderObject2D& aObjectB) const {
  if (aObjectA.GetZ() != aObjectB.GetZ()) return aObjectA.GetZ() < aObjectB.GetZ();
  iTexture* pTexA = DiffuseTexture(aObjectA);
  iTexture* pTexB = DiffuseTexture(aObjectB);
  if (pTexA != pTexB) return SerialOf(pTexB) < SerialOf(pTexA);
  return SerialOf(aObjectB.GetMaterial()) < SerialOf(aObjectA.GetMaterial());
}

//---------------------------------------------------------------------------------------

cRenderer2D::cRenderer2D(iLowLevelGraphics* apLowLevelGraphics, cResources* apResources,
                         cGraphicsDrawer* apGraphicsDrawer)
    : mpLowLevelGraphics(apLowLevelGraphics),
      mpLowLevelResources(apResources ? apResources->GetLowLevel() : nullptr),
      mpResources(apResources),
      mpGraphicsDrawer(apGraphicsDrawer),
      mvLightTextures{nullptr, nullptr},
      mpLoadedLightTexture(nullptr),
      mAmbientLight(0, 0, 0, 0),
      mClipRect(0, 0, -1, -1),
      mvShadowPoints(),
      mlShadowPointSize(0),
      mfShadowZ(9.5f),
      mbShadowEdgesWarned(false) {
  if (mpResources == nullptr) return;
  Log("  Creating Renderer2D\n");
  // A resources module has its managers only once initialised; a renderer made on one that is
  // not (as some tests do) gets no light texture.
  cTextureManager* pTextures = mpResources->GetTextureManager();
  mpLoadedLightTexture =
      pTextures ? pTextures->Create2D(kLightTextureFile, false, false, eTextureType_Normal, 0, eTextureTarget_2D)
                : nullptr;
  if (mpLoadedLightTexture) {
    // With clamping, a lookup past the border of the light image repeats the edge texel instead of
    // wrapping round to the opposite side.
    mpLoadedLightTexture->SetWrapS(eTextureWrap_ClampToEdge);
    mpLoadedLightTexture->SetWrapT(eTextureWrap_ClampToEdge);
  } else {
    // The lit 2D material then draws its light pass without the light's falloff.
    Error("Couldn't load PointLight2D '%s'\n", kLightTextureFile);
  }
  mvLightTextures[0] = mpLoadedLightTexture;
  Log("  Renderer2D created\n");
}

cRenderer2D::~cRenderer2D() {
  // A non-null texture means the constructor found both the resources and their texture manager,
  // so neither is checked again here.
  if (mpLoadedLightTexture) mpResources->GetTextureManager()->Destroy(mpLoadedLightTexture);
}

//---------------------------------------------------------------------------------------

void cRenderer2D::AddObject(const cRenderObject2D& aObject) {
  // Objects are queued here and drawn by the next RenderObjects, which empties both sets at its
  // end. An object without a material is dropped, since the sort orders and RenderSet read the
  // material unchecked.
  iMaterial* pMat = aObject.GetMaterial();
  if (pMat == nullptr) return;
  if (pMat->IsTransperant()) {
    // A transparent object whose material does not glow goes into neither set and so is not drawn.
    if (pMat->IsGlowing()) m_mapTransObject.insert(aObject);
  } else {
    m_mapObject.insert(aObject);
  }
}

// Stores an edge as two indices into the current tile's collide vertices, for CreateVertexes to
// read. When the fixed array is full it returns false and leaves the stored edges as they are, and
// RenderShadows then stops collecting for that tile.
bool cRenderer2D::AddShadowEdge(unsigned int alStart, unsigned int alEnd) {
  if (mlShadowPointSize >= kMaxShadowEdges) return false;
  mvShadowPoints[mlShadowPointSize].mlStart = alStart;
  mvShadowPoints[mlShadowPointSize].mlEnd = alEnd;
  ++mlShadowPointSize;
  return true;
}

// Appends one object to the batch being built. alIndexAdd is the number of vertices already in it,
// which shifts the object's own indices: after one quad it is 4, so a second quad's indices 0, 1,
// 2 go in as 4, 5, 6 and the count becomes 8.
void cRenderer2D::RenderObject(const cRenderObject2D& aObject, unsigned int& alIndexAdd, iMaterial* pMat,
                               iLight2D* pLight, eMaterialRenderType aRenderType, cCamera2D* apCam) {
  (void)pMat;
  (void)pLight;
  (void)apCam;
  if (aObject.GetCustomRenderer()) {
    // The running count makes a round trip through an int, so that vertices added by the custom
    // renderer can be counted before the next object is appended.
    int lIndex = static_cast<int>(alIndexAdd);
    aObject.GetCustomRenderer()->Render(aRenderType, lIndex);
    alIndexAdd = static_cast<unsigned int>(lIndex);
    return;
  }
  const tVertexVec* pVtxVec = aObject.GetVertexVec();
  const tUIntVec* pIdxVec = aObject.GetIndexVec();
  if (pVtxVec == nullptr || pIdxVec == nullptr) return;

  if (aObject.GetTransform()) {
    for (const cVertex& vtx : *pVtxVec) mpLowLevelGraphics->AddVertexToBatch(vtx, *aObject.GetTransform());
  } else {
    for (const cVertex& vtx : *pVtxVec) mpLowLevelGraphics->AddVertexToBatch(vtx);
  }
  for (unsigned int lIdx : *pIdxVec) mpLowLevelGraphics->AddIndexToBatch(static_cast<int>(alIndexAdd + lIdx));
  alIndexAdd += static_cast<unsigned int>(pVtxVec->size());
}

// Draws a sorted set for one pass. Each turn of the outer loop starts a material, gathers
// following objects that can share its batch, flushes that batch once per material pass and ends
// the material. With a light given, objects whose rectangle misses its bounding box are left out.
template <class tSet>
void cRenderer2D::RenderSet(tSet& aSet, eMaterialRenderType aType, iLight2D* apLight, cCamera2D* apCamera,
                            bool abSameMaterial) {
  const cRect2f* pLightBox = apLight ? &apLight->GetBoundingBox() : nullptr;
  auto it = aSet.begin();
  // Has to run after each step of the iterator, so that the loops below never stop on an object
  // the light cannot reach.
  auto SkipMissed = [&]() {
    if (pLightBox == nullptr) return;
    while (it != aSet.end() && !cMath::BoxCollision(it->GetRect(), *pLightBox)) ++it;
  };
  // A group that would overflow the back end's batch is ended early and the rest drawn as a
  // new group.
  auto Fits = [](const cRenderObject2D& aObject, unsigned int alVertices, size_t alIndices) {
    if (aObject.GetVertexVec() == nullptr || aObject.GetIndexVec() == nullptr) return true;
    // Vertices and indices are held to the limit separately. Were the limit 100, a batch of 98
    // vertices could not take a quad, as 98 + 4 is 102, and the quad would open the next group.
    return alVertices + aObject.GetVertexVec()->size() <= static_cast<size_t>(iLowLevelGraphics::kBatchSize) &&
           alIndices + aObject.GetIndexVec()->size() <= static_cast<size_t>(iLowLevelGraphics::kBatchSize);
  };

  SkipMissed();
  while (it != aSet.end()) {
    iMaterial* pMat = it->GetMaterial();
    // A material may decline the pass. Nothing has been batched at this point, so the object is
    // passed over without a flush or EndRendering.
    if (!pMat->StartRendering(aType, apCamera, apLight)) {
      ++it;
      SkipMissed();
      continue;
    }

    unsigned int lIndexAdd = 0;
    size_t lIndices = 0;
    // pLast follows the object added most recently. The whole group is flushed and ended through
    // it, which works because the members agree on what the grouping test below compares.
    iMaterial* pLast = pMat;
    while (true) {
      RenderObject(*it, lIndexAdd, pLast, apLight, aType, apCamera);
      if (it->GetIndexVec()) lIndices += it->GetIndexVec()->size();
      pLast = it->GetMaterial();
      ++it;
      SkipMissed();
      if (it == aSet.end()) break;
      iMaterial* pNext = it->GetMaterial();
      // Solid objects may share a batch across different materials if the type for this pass and
      // the diffuse texture match. Transparent ones need the very same material.
      const bool bSameGroup = abSameMaterial ? pNext == pLast
                                             : pNext->GetType(aType) == pLast->GetType(aType) &&
                                                   pNext->GetTexture(eMaterialTexture_Diffuse) ==
                                                       pLast->GetTexture(eMaterialTexture_Diffuse);
      if (!bSameGroup || !Fits(*it, lIndexAdd, lIndices)) break;
    }

    // The batch is kept between flushes, so a material with several passes draws the same geometry
    // again each time. It is emptied once the last pass is done.
    do {
      mpLowLevelGraphics->FlushTriBatch(pLast->GetBatchFlags(aType), false);
    } while (pLast->NextPass(aType));
    mpLowLevelGraphics->ClearBatch();
    pLast->EndRendering(aType);
  }
}

// Draws the frame from the queued objects. The depth pass settles which solid surface is visible
// at each pixel, and the light and diffuse passes then touch just those pixels by testing for
// equal depth. Backgrounds and transparent objects follow, tested against the same depth. At the
// end the light list and both sets are emptied, so the objects have to be added again for the next
// frame.
void cRenderer2D::RenderObjects(cCamera2D* apCamera, cGridMap2D* apMapLights, cWorld2D* apWorld) {
  if (mpLowLevelGraphics == nullptr || apCamera == nullptr) return;
  iLowLevelGraphics* pLow = mpLowLevelGraphics;

  cRect2f clipRect;
  apCamera->GetClipRect(clipRect);
  pLow->SetClearColor(mAmbientLight);
  pLow->ClearScreen();
  apCamera->SetModelViewMatrix(pLow);
  apCamera->SetProjectionMatrix(pLow);

  // The lights in view that light anything.
  if (apMapLights) {
    cGridMap2DRectIt* pIt = apMapLights->GetRectIterator(clipRect);
    while (pIt->HasNext()) {
      iLight2D* pLight = static_cast<iLight2D*>(pIt->Next());
      // A black light or one that does not affect materials would add nothing, so it is spared the
      // shadow and light passes.
      const cColor& col = pLight->GetDiffuseColor();
      if ((col.r != 0 || col.g != 0 || col.b != 0) && pLight->GetAffectMaterial()) mlstLights.push_back(pLight);
    }
    // The grid map hands over ownership of the iterator, so it is deleted here.
    delete pIt;
  }

  // Depth pass.
  pLow->SetDepthTestActive(true);
  pLow->SetDepthWriteActive(true);
  pLow->SetColorWriteActive(false, false, false, false);
  pLow->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  RenderSet(m_mapObject, eMaterialRenderType_Z, nullptr, apCamera, false);
  pLow->SetDepthWriteActive(false);
  pLow->SetColorWriteActive(true, true, true, true);

  // One pass per light, outside its shadows.
  for (iLight2D* pLight : mlstLights) {
    if (!pLight->IsActive()) continue;
    // RenderShadows returns false when the light sits inside a wall, and the light is then
    // skipped. A light that casts no shadows does not reach that call.
    if (pLight->GetCastShadows() && !RenderShadows(apCamera, pLight, apWorld)) continue;
    pLow->SetDepthTestFunc(eDepthTestFunc_Equal);
    pLow->SetStencilActive(true);
    // Pixels that RenderShadows marked with 1 fail this test and stay unlit. The Keep operations
    // leave the marks alone while the objects are drawn.
    pLow->SetStencil(eStencilFunc_NotEqual, 1, 1, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Keep);
    RenderSet(m_mapObject, eMaterialRenderType_Light, pLight, apCamera, false);
    // The marks belong to this light. Left in place, they would also darken the next one.
    ClearShadows();
    pLow->SetStencilActive(false);
  }

  // Diffuse pass.
  pLow->SetBlendActive(false);
  pLow->SetDepthTestFunc(eDepthTestFunc_Equal);
  RenderSet(m_mapObject, eMaterialRenderType_Diffuse, nullptr, apCamera, false);

  // Backgrounds, then the transparent objects back to front.
  apCamera->GetClipRect(clipRect);
  if (mpGraphicsDrawer) mpGraphicsDrawer->DrawBackgrounds(clipRect);
  // Set again after the backgrounds, so that the transparent objects do not depend on the matrix
  // that drawing left behind.
  apCamera->SetModelViewMatrix(pLow);
  pLow->SetDepthWriteActive(false);
  pLow->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  RenderSet(m_mapTransObject, eMaterialRenderType_Diffuse, nullptr, apCamera, true);

  pLow->SetStencilActive(false);
  pLow->SetDepthWriteActive(true);
  pLow->SetColorWriteActive(true, true, true, true);
  pLow->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  mlstLights.clear();
  m_mapObject.clear();
  m_mapTransObject.clear();
}

// Marks the light's shadows in the stencil and returns whether the light should be drawn at all.
// Colour and depth writes are off, so nothing shows on screen. On a true result mClipRect holds
// the light's box, the area ClearShadows later wipes.
bool cRenderer2D::RenderShadows(cCamera2D* apCamera, iLight2D* pLight, cWorld2D* apWorld) {
  iLowLevelGraphics* pLow = mpLowLevelGraphics;
  pLow->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
  pLow->SetDepthWriteActive(false);
  pLow->SetColorWriteActive(false, false, false, false);
  pLow->SetTexture(0, nullptr);
  pLow->SetStencilActive(true);
  // Every shadow pixel sets the stencil to 1.
  pLow->SetStencil(eStencilFunc_Always, 1, 1, eStencilOp_Keep, eStencilOp_Keep, eStencilOp_Replace);
  apCamera->SetModelViewMatrix(pLow);

  auto EndShadows = [pLow]() {
    pLow->SetColorWriteActive(true, true, true, true);
    pLow->SetStencilActive(false);
    pLow->SetDepthWriteActive(true);
  };

  cTileMap* pTileMap = apWorld ? apWorld->GetTileMap() : nullptr;
  const int lShadowLayer = pTileMap ? pTileMap->GetShadowLayer() : -1;
  // With no tile map or no valid shadow layer there is nothing to cast a shadow, and the light is
  // drawn unshadowed.
  if (pTileMap == nullptr || lShadowLayer < 0 || lShadowLayer >= pTileMap->GetTileLayerNum()) {
    mClipRect = pLight->GetBoundingBox();
    EndShadows();
    return true;
  }

  // A light inside a wall lights nothing.
  const cVector3f vLightPos3 = pLight->GetWorldPosition();
  const cVector2f vLightPos(vLightPos3.x, vLightPos3.y);
  cTile* pLightTile = pTileMap->GetWorldTile(vLightPos, lShadowLayer);
  if (pLightTile && pLightTile->GetTileData() && pLightTile->GetTileData()->GetType() == eTileDataType_Normal) {
    cTileDataNormal* pData = static_cast<cTileDataNormal*>(pLightTile->GetTileData());
    const cVector3f& vTilePos = pLightTile->GetPosition();
    if (pData->GetCollideMesh() &&
        pData->GetCollideMesh()->PointIsInside(vLightPos, cVector2f(vTilePos.x, vTilePos.y), pLightTile->GetAngle())) {
      EndShadows();
      return false;
    }
  }

  const cRect2f lightRect = pLight->GetBoundingBox();
  if (pLight->GetCastShadows()) {
    const float fHalf = pTileMap->GetTileSize() * 0.5f;
    int lIndex = 0;
    std::unique_ptr<iTileMapIt> pIt(pTileMap->GetRectIterator(lightRect, lShadowLayer));
    while (pIt->HasNext()) {
      cTile* pTile = pIt->Next();
      if (pTile->GetTileData() == nullptr || pTile->GetTileData()->GetType() != eTileDataType_Normal) continue;
      cTileDataNormal* pData = static_cast<cTileDataNormal*>(pTile->GetTileData());
      if (pData->GetCollideMesh() == nullptr) continue;
      // A solid tile walled in on all four sides casts nothing anyone can see.
      if (pData->IsSolid()) {
        bool vDir[4];
        if (pTileMap->GetTileNeighbours4Dir(pIt->GetNum(), lShadowLayer, vDir) >= 4) continue;
      }
      const eTileRotation rot = pTile->GetAngle();
      const tMesh2DEdgeVec* pEdges = pData->GetCollideMesh()->GetEdgeVec(rot);
      tVertexVec* pVtx = pData->GetCollideVertexVec(rot);
      if (pVtx == nullptr) continue;

      const cVector3f& vTile3 = pTile->GetPosition();
      const cVector2f vTilePos(vTile3.x, vTile3.y);
      // A tile's position is its centre, so the rectangle starts half a tile back: a tile of size
      // 32 at (100, 100) covers 84 to 116 both ways.
      const cRect2f tileRect(vTilePos.x - fHalf, vTilePos.y - fHalf, fHalf * 2, fHalf * 2);
      const bool bInside = cMath::BoxFit(tileRect, lightRect);

      // The edges that face away from the light cast the shadow.
      ClearShadowEdges();
      // The test is a dot product of the edge's normal with the direction from its middle to the
      // light. With the light 10 to the right of the tile's centre, a left edge with middle (-5,
      // 0) and normal (-1, 0) gives -1 * 15 = -15, and so casts a shadow.
      const cVector2f vToLight = vLightPos - vTilePos;
      for (const cMesh2DEdge& edge : *pEdges) {
        const cVector2f vD = vToLight - edge.mvMidPos;
        if (edge.mvNormal.x * vD.x + edge.mvNormal.y * vD.y < 0 && !AddShadowEdge(edge.mlStartIndex, edge.mlEndIndex)) {
          if (!mbShadowEdgesWarned)
            Warning(
                "A 2D tile's collide mesh has more than %d edges facing away from a light; the rest cast no "
                "shadow\n",
                kMaxShadowEdges);
          mbShadowEdgesWarned = true;
          break;
        }
      }
      // A batch that could not take another tile's shadow is drawn first.
      if (lIndex + mlShadowPointSize * 5 > iLowLevelGraphics::kBatchSize) {
        pLow->FlushTriBatch(eVtxBatchFlag_Position | eVtxBatchFlag_Color0, true);
        lIndex = 0;
      }
      lIndex = CreateVertexes(vLightPos, lightRect, pLight->GetFarAttenuation(), !bInside, vTilePos, pVtx,
                              cColor(0, 0, 0, 0), lIndex, 0);
    }
    pLow->FlushTriBatch(eVtxBatchFlag_Position | eVtxBatchFlag_Color0, true);
  }

  mClipRect = lightRect;
  EndShadows();
  return true;
}

// Writes 0 to the stencil over mClipRect. The depth test is off so that no pixel of the rectangle
// is missed, and colour writes are off so that it stays invisible.
void cRenderer2D::ClearShadows() {
  iLowLevelGraphics* pLow = mpLowLevelGraphics;
  pLow->SetStencilActive(true);
  pLow->SetDepthWriteActive(false);
  pLow->SetDepthTestActive(false);
  pLow->SetColorWriteActive(false, false, false, false);
  pLow->SetTexture(0, nullptr);
  pLow->SetStencil(eStencilFunc_Always, 0, 0, eStencilOp_Replace, eStencilOp_Replace, eStencilOp_Replace);
  pLow->DrawFilledRect2D(mClipRect, 10, cColor(0, 0, 0, 0));
  pLow->SetDepthWriteActive(true);
  pLow->SetDepthTestActive(true);
  pLow->SetColorWriteActive(true, true, true, true);
  pLow->SetStencilActive(false);
}

// Adds to the batch, for each stored edge, a quad from the edge out to the square around the
// light, plus a triangle where a corner is needed. lFirstIndex is the number of vertices already
// batched, and the return value is that number after this tile.
int cRenderer2D::CreateVertexes(const cVector2f& vLightPos, const cRect2f& LightRect, float fRadius, bool bNonFit,
                                const cVector2f& vTilePos, tVertexVec* pVtxVec, const cColor& ShadowColor,
                                int lFirstIndex, float afUnused) {
  (void)afUnused;
  iLowLevelGraphics* pLow = mpLowLevelGraphics;
  int lIndex = lFirstIndex;

  // Projects a point from the light onto the square of half side r around it; the side it
  // lands on is one of the four unit directions, or (0, 0) when the direction is undefined.
  auto Project = [&](const cVector2f& avPoint, cVector2f& avSide) {
    const cVector2f vD = avPoint - vLightPos;
    const float fSlope = vD.x != 0 ? vD.y / vD.x : kSteepSlope;
    const float fInvSlope = vD.y != 0 ? vD.x / vD.y : kSteepSlope;
    cVector2f vOut;
    // The larger component picks the side that is hit. With the light at (0, 0), a radius of 100
    // and the point (10, 20), the slope is 2 and the top side y = 100 is reached at x = (100 - (20
    // - 10 * 2)) / 2 = 50. The slope here is at least 1 in size, so the division is sound.
    if (std::fabs(vD.y) >= std::fabs(vD.x)) {
      avSide = cVector2f(0, vD.y > 0 ? 1.0f : -1.0f);
      vOut.y = vLightPos.y + avSide.y * fRadius;
      vOut.x = (vOut.y - (avPoint.y - avPoint.x * fSlope)) / fSlope;
    } else if (std::fabs(vD.x) > std::fabs(vD.y)) {
      // The same with the axes swapped: the point (20, 10) has an inverse slope of 2 and lands on
      // (100, 50).
      avSide = cVector2f(vD.x > 0 ? 1.0f : -1.0f, 0);
      vOut.x = vLightPos.x + avSide.x * fRadius;
      vOut.y = (vOut.x - (avPoint.x - avPoint.y * fInvSlope)) / fInvSlope;
    } else {
      avSide = cVector2f(0, 0);
    }
    return vOut;
  };
  auto Clamp = [&](cVector2f& avPoint) {
    avPoint.x = cMath::Clamp(avPoint.x, vLightPos.x - fRadius, vLightPos.x + fRadius);
    avPoint.y = cMath::Clamp(avPoint.y, vLightPos.y - fRadius, vLightPos.y + fRadius);
  };
  auto AddVertex = [&](const cVector2f& avPos) {
    cVertex vtx;
    vtx.pos = cVector3f(avPos.x, avPos.y, mfShadowZ);
    vtx.col = ShadowColor;
    pLow->AddVertexToBatch(vtx);
  };

  for (int i = 0; i < mlShadowPointSize; ++i) {
    const unsigned int lA = mvShadowPoints[i].mlStart, lE = mvShadowPoints[i].mlEnd;
    if (lA >= pVtxVec->size() || lE >= pVtxVec->size()) continue;
    cVector2f vA = vTilePos + cVector2f((*pVtxVec)[lA].pos.x, (*pVtxVec)[lA].pos.y);
    cVector2f vE = vTilePos + cVector2f((*pVtxVec)[lE].pos.x, (*pVtxVec)[lE].pos.y);

    cVector2f vSideA, vSideE;
    // Projected before the ends are clamped below, since clamping moves a point and would change
    // the direction of its ray.
    const cVector2f vFarA = Project(vA, vSideA);
    const cVector2f vFarE = Project(vE, vSideE);

    // Ends on two adjacent sides of the square need its corner to close the shadow.
    const bool bCorner = vSideA != vSideE && ((vSideA.x == 0 && vSideE.y == 0) || (vSideE.x == 0 && vSideA.y == 0));
    const cVector2f vCorner(vLightPos.x + (vSideA.x + vSideE.x) * fRadius,
                            vLightPos.y + (vSideA.y + vSideE.y) * fRadius);

    // For a tile that reaches over the light's box, an edge with both ends outside is dropped, and
    // otherwise its ends are pulled into the square.
    if (bNonFit) {
      if (!cMath::PointBoxCollision(vA, LightRect) && !cMath::PointBoxCollision(vE, LightRect)) continue;
      Clamp(vA);
      Clamp(vE);
    }

    AddVertex(vA);
    AddVertex(vE);
    AddVertex(vFarA);
    AddVertex(vFarE);
    // Two triangles that share the line from vE to vFarA, in the order the four vertices were
    // added.
    const int vQuad[6] = {0, 1, 2, 1, 2, 3};
    for (int lQ : vQuad) pLow->AddIndexToBatch(lIndex + lQ);
    // Far ends on the right side (1, 0) and the top side (0, 1), with the light at (0, 0) and a
    // radius of 100, leave a gap up to the corner (100, 100). This triangle fills it.
    if (bCorner) {
      AddVertex(vCorner);
      pLow->AddIndexToBatch(lIndex + 3);
      pLow->AddIndexToBatch(lIndex + 2);
      pLow->AddIndexToBatch(lIndex + 4);
      lIndex += 5;
    } else {
      lIndex += 4;
    }
  }
  return lIndex;
}

}  // namespace kes
