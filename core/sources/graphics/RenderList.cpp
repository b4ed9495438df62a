// Collecting the frame's visible objects and sorting their passes into render-state trees.
#include "graphics/RenderList.h"

#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/Renderer3D.h"
#include "graphics/RendererPostEffects.h"
#include "math/Math.h"
#include "math/ScreenRect.h"
#include "scene/Camera3D.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"
#include "scene/Portal.h"
#include "scene/PortalVisibility.h"
#include "scene/PortalVisibilitySet.h"
#include "scene/Renderable.h"
#include "scene/Sector.h"
#include "scene/SectorVisibility.h"
#include "scene/SectorVisibilityContainer.h"
#include "scene/SubMeshEntity.h"

namespace kes {

// Gathers a frame's visible objects and sorts their material passes into trees of render states,
// so that a state shared by many objects is set once for all of them. Clear empties the list and
// starts a new count, Add stamps and stores objects under that count, and Compile turns the stored
// set into tree entries. Each entry passes through AddToNode, which goes down one level per kind
// of state, while InsertNode reuses equal nodes. With sector visibility at hand, Compile also
// bounds where sectors and lights can show on screen.
int cRenderList::mlGlobalRenderCount = 0;

cMemoryPool<iRenderState>* g_poolRenderState = nullptr;
cMemoryPool<cRenderNode>* g_poolRenderNode = nullptr;

namespace {
// Enough for a map's frame without growing; a pool that runs out doubles.
const size_t kPoolStartSize = 3000;
}  // namespace

//---------------------------------------------------------------------------------------
// Comparators

bool cRenderNodeCompare::operator()(cRenderNode* apNodeA, cRenderNode* apNodeB) const {
  // A positive Compare means that A goes before B. Some levels return 0 instead of a negative
  // number for the opposite case, so only the sign above zero may be relied on here.
  return apNodeA->mpState->Compare(apNodeB->mpState) > 0;
}

bool cOcclusionQueryObject_Compare::operator()(const cOcclusionQueryObject* apA,
                                               const cOcclusionQueryObject* apB) const {
  // Queries on the same buffer end up side by side, and within those the ones with the same
  // matrix. The pointers serve only for grouping, so the order has no meaning of its own.
  if (apA->mpVtxBuffer != apB->mpVtxBuffer) return apA->mpVtxBuffer < apB->mpVtxBuffer;
  if (apA->mpMatrix != apB->mpMatrix) return apA->mpMatrix < apB->mpMatrix;
  return static_cast<int>(apA->mbDepthTest) < static_cast<int>(apB->mbDepthTest);
}

bool cMotionBlurObject_Compare::operator()(iRenderable* apA, iRenderable* apB) const {
  // Only the vertex buffer counts, which puts objects drawn from one buffer next to each other.
  return apA->GetVertexBuffer() < apB->GetVertexBuffer();
}

bool cTransperantObject_Compare::operator()(iRenderable* apA, iRenderable* apB) const {
  // The smaller view-space z goes first. Add stores that z before Compile inserts the object, and
  // it must not change while the object is in the set, or the set's order breaks.
  if (apA->GetZ() != apB->GetZ()) return apA->GetZ() < apB->GetZ();
  // Blending makes the order of equal depths show; it must not follow the objects' addresses.
  return iEntity::MadeBefore(apA, apB);
}

//---------------------------------------------------------------------------------------
// Tree nodes

void cRenderNode::Render(cRenderSettings* apSettings) {
  // Children are visited in the set's order. Each one applies its own state and then its subtree,
  // so by the time a leaf draws, every state on its path has been set.
  for (cRenderNode* pNode : m_setNodes) {
    pNode->mpState->SetMode(apSettings);
    pNode->Render(apSettings);
  }
}

void cRenderNode::DeleteChildren() {
  for (cRenderNode* pNode : m_setNodes) {
    // Grandchildren are released before their parent goes back to the pool, since the parent's set
    // is the only way to reach them.
    pNode->DeleteChildren();
    g_poolRenderNode->Release(pNode);
  }
  // Only nodes made by InsertNode carry a pooled state. Clearing the pointer keeps a reused node
  // from releasing the same state twice.
  if (mpState) {
    g_poolRenderState->Release(mpState);
    mpState = nullptr;
  }
  m_setNodes.clear();
}

//---------------------------------------------------------------------------------------
// The list

cRenderList::cRenderList(cGraphics* apGraphics)
    : mlRenderCount(0), mlLastRenderCount(0), mfFrameTime(0), mpCamera(nullptr), mpGraphics(apGraphics) {
  for (int& lCount : mvObjectsPerLight) lCount = 0;
  // The search key's state is allocated on its own rather than from the pool, so the destructor
  // has to delete it separately.
  mTempNode.mpState = new iRenderState();
  mpStatePool = new cMemoryPool<iRenderState>(kPoolStartSize, nullptr);
  mpNodePool = new cMemoryPool<cRenderNode>(kPoolStartSize, nullptr);
  g_poolRenderState = mpStatePool;
  g_poolRenderNode = mpNodePool;
}

cRenderList::~cRenderList() {
  // The trees must be emptied while both pools still exist, because DeleteChildren hands every
  // node and state back to them.
  Clear();
  delete mTempNode.mpState;
  mTempNode.mpState = nullptr;
  // The pools own every node and state; the trees are empty now.
  delete mpStatePool;
  delete mpNodePool;
  if (g_poolRenderState == mpStatePool) g_poolRenderState = nullptr;
  if (g_poolRenderNode == mpNodePool) g_poolRenderNode = nullptr;
}

void cRenderList::Clear() {
  // This count is shared by all lists, while mlRenderCount belongs to this one. Add stamps objects
  // with both.
  ++mlGlobalRenderCount;

  m_setLights.clear();
  m_setObjects.clear();
  m_setQueries.clear();
  m_setMotionBlurObjects.clear();
  m_setTransperantObjects.clear();

  // The pool globals must be this list's while its trees are emptied.
  g_poolRenderState = mpStatePool;
  g_poolRenderNode = mpNodePool;
  mRootNodeZ.DeleteChildren();
  mRootNodeDiffuse.DeleteChildren();
  mRootNodeTrans.DeleteChildren();
  mRootNodeSpare.DeleteChildren();
  for (cRenderNode& node : mRootNodeLight) node.DeleteChildren();

  // The outgoing count is kept so that Add can tell whether an object was also in the previous
  // list. Going from 7 to 8, it leaves 7 as the last count.
  mlLastRenderCount = mlRenderCount;
  ++mlRenderCount;
  // The visibility has to be given again after each Clear and before Compile; without it no screen
  // rectangles are worked out.
  mpSectorVisibility = nullptr;
  mbSeenRects = false;
}

bool cRenderList::FogActive() {
  cRenderer3D* pRenderer = mpGraphics ? mpGraphics->GetRenderer3D() : nullptr;
  return pRenderer && pRenderer->GetRenderSettings()->mbFogActive;
}

bool cRenderList::MotionBlurSetNeeded() {
  if (FogActive()) return true;
  cRendererPostEffects* pPost = mpGraphics ? mpGraphics->GetRendererPostEffects() : nullptr;
  return pPost && (pPost->GetMotionBlurActive() || pPost->GetDepthOfFieldActive());
}

bool cRenderList::Add(iRenderable* apObject) {
  if (!apObject->IsVisible()) return false;

  cRenderer3D* pRenderer = mpGraphics ? mpGraphics->GetRenderer3D() : nullptr;
  // Objects outside the fog's volume are dropped before they are stamped or updated, and only when
  // fog and its culling are both on.
  if (pRenderer && pRenderer->GetRenderSettings()->mbFogActive && pRenderer->GetRenderSettings()->mbFogCulling) {
    if (!cMath::CheckCollisionBV(*pRenderer->GetFogBV(), *apObject->GetBoundingVolume())) return false;
  }

  // An object may be offered more than once in a frame, for instance through two containers. The
  // stamp lets only the first offer through, so it is updated and stored once.
  if (apObject->GetRenderCount() == mlRenderCount) return false;
  apObject->SetRenderCount(mlRenderCount);
  apObject->UpdateGraphics(mpCamera, mfFrameTime, this);
  apObject->SetLastRenderCount(mlGlobalRenderCount);

  switch (apObject->GetRenderType()) {
    case eRenderableType_Light:
      m_setLights.insert(static_cast<iLight3D*>(apObject));
      break;
    case eRenderableType_Mesh: {
      cMeshEntity* pMesh = static_cast<cMeshEntity*>(apObject);
      // A mesh is not stored itself. Each of its parts goes through Add in turn, with its own
      // visibility, fog and count checks, and is stored by its own render type.
      for (int i = 0; i < pMesh->GetSubMeshEntityNum(); ++i) Add(pMesh->GetSubMeshEntity(i));
      break;
    }
    case eRenderableType_Normal:
    case eRenderableType_Flat: {
      iMaterial* pMaterial = apObject->GetMaterial();
      if (pMaterial && pMaterial->IsTransperant()) {
        const cVector3f vCenter = apObject->GetBoundingVolume()->GetWorldCenter();
        // The depth is that of the bounding volume's centre in view space, one value for the whole
        // object, and it is what the transparent set sorts by.
        apObject->SetZ(cMath::MatrixMul(mpCamera->GetViewMatrix(), vCenter).z);
        m_setObjects.insert(apObject);
      } else {
        m_setObjects.insert(apObject);
        if (MotionBlurSetNeeded()) {
          m_setMotionBlurObjects.insert(apObject);
          // An object that was not in the previous list has an outdated previous matrix. With a
          // last count of 7, one stamped 5 gets its current matrix as the previous one and so
          // shows no motion, while one stamped 7 keeps what it has.
          if (apObject->GetPrevMatrixCount() != mlLastRenderCount) {
            cMatrixf* pModel = apObject->GetModelMatrix(mpCamera);
            if (pModel) apObject->SetPrevMatrix(*pModel);
          }
          apObject->SetPrevMatrixCount(mlRenderCount);
        }
      }
      break;
    }
    default:
      break;
  }
  return true;
}

void cRenderList::AddOcclusionQuery(cOcclusionQueryObject* apObject) { m_setQueries.insert(apObject); }

void cRenderList::Compile() {
  const int lLights = GetLightNum() < kMaxRenderListLights ? GetLightNum() : kMaxRenderListLights;
  for (int i = 0; i < lLights; ++i) mvObjectsPerLight[i] = 0;

  m_mapSectorSeenRects.clear();
  iLowLevelGraphics* pLow = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  const cVector2f vScreen = pLow ? pLow->GetScreenSize() : cVector2f(0, 0);
  mScreenRect = cRect2l(0, 0, static_cast<int>(vScreen.x), static_cast<int>(vScreen.y));
  // The rectangles need visibility data, a camera and a screen with some area. Without a low-level
  // interface the screen is 0 by 0, which turns them off too.
  mbSeenRects = mpSectorVisibility && mpCamera && !IsEmptyScreenRect(mScreenRect);
  for (int i = 0; i < lLights; ++i) mvLightSeenRects[i] = cRect2l(0, 0, 0, 0);

  for (iRenderable* pObject : m_setObjects) {
    if (pObject->GetRenderType() == eRenderableType_Mesh) continue;
    iMaterial* pMat = pObject->GetMaterial();
    // Objects without a material have nothing to draw.
    if (pMat == nullptr) continue;

    if (pMat->IsTransperant()) {
      // Transparent objects get no tree entries here; they are only put in depth order in their
      // own set.
      m_setTransperantObjects.insert(pObject);
      continue;
    }

    if (pMat->UsesType(eMaterialRenderType_Z)) {
      for (int lPass = 0; lPass < pMat->GetNumOfPasses(eMaterialRenderType_Z, nullptr); ++lPass) {
        AddToTree(pObject, eRenderListDrawType_Normal, eMaterialRenderType_Z, 0, nullptr, false, lPass);
      }
    }

    if (pMat->UsesType(eMaterialRenderType_Light)) {
      // The index counts every light in the set, touched or not, so a given index means the same
      // light, and the same tree, for all objects.
      int lLightIdx = 0;
      bool bSeenRect = false;
      cRect2l seenRect;
      for (iLight3D* pLight : m_setLights) {
        const bool bInSector = !pLight->GetOnlyAffectInSector() || pObject->IsInSector(pLight->GetCurrentSector());
        if (bInSector && pLight->CheckObjectIntersection(pObject)) {
          // Only lights below the limit have a tree, a counter and a rectangle. The order of the
          // set therefore decides which lights are left out when there are too many.
          if (lLightIdx >= kMaxRenderListLights) break;
          ++mvObjectsPerLight[lLightIdx];
          if (mbSeenRects) {
            // The object's rectangle is the same for every light, so it is worked out at the first
            // light that needs it and then reused.
            if (!bSeenRect) seenRect = ObjectSeenRect(pObject);
            bSeenRect = true;
            mvLightSeenRects[lLightIdx] = UniteScreenRects(mvLightSeenRects[lLightIdx], seenRect);
          }
          for (int lPass = 0; lPass < pMat->GetNumOfPasses(eMaterialRenderType_Light, pLight); ++lPass) {
            AddToTree(pObject, eRenderListDrawType_Normal, eMaterialRenderType_Light, lLightIdx, pLight, false, lPass);
          }
        }
        ++lLightIdx;
      }
    }

    if (pMat->UsesType(eMaterialRenderType_Diffuse)) {
      for (int lPass = 0; lPass < pMat->GetNumOfPasses(eMaterialRenderType_Diffuse, nullptr); ++lPass) {
        AddToTree(pObject, eRenderListDrawType_Normal, eMaterialRenderType_Diffuse, 0, nullptr, false, lPass);
      }
    }
  }
}

cRenderNode* cRenderList::GetRootNode(eRenderListDrawType aObjectType, eMaterialRenderType aPassType, int alLightNum) {
  if (aObjectType != eRenderListDrawType_Normal) return &mRootNodeTrans;
  switch (aPassType) {
    case eMaterialRenderType_Z:
      return &mRootNodeZ;
    case eMaterialRenderType_Light:
      // An index outside the array yields no root, and AddToTree then adds nothing.
      if (alLightNum < 0 || alLightNum >= kMaxRenderListLights) return nullptr;
      return &mRootNodeLight[alLightNum];
    case eMaterialRenderType_Diffuse:
      return &mRootNodeDiffuse;
    default:
      return nullptr;
  }
}

void cRenderList::AddToTree(iRenderable* apObject, eRenderListDrawType aObjectType, eMaterialRenderType aPassType,
                            int alLightNum, iLight3D* apLight, bool abDepthSort, int alPass) {
  cRenderNode* pRoot = GetRootNode(aObjectType, aPassType, alLightNum);
  if (pRoot != nullptr) AddToNode(pRoot, apObject, aPassType, apLight, abDepthSort, alPass);
}

cRenderNode* cRenderList::AddToSpareTree(iRenderable* apObject, iLight3D* apLight, int alPass) {
  // The entries stay in the spare tree until the next Clear, so a second call adds to what the
  // first one left.
  AddToNode(&mRootNodeSpare, apObject, eMaterialRenderType_Light, apLight, false, alPass);
  return &mRootNodeSpare;
}

void cRenderList::AddToNode(cRenderNode* apRoot, iRenderable* apObject, eMaterialRenderType aPassType,
                            iLight3D* apLight, bool abDepthSort, int alPass) {
  cRenderNode* pNode = apRoot;
  iMaterial* pMat = apObject->GetMaterial();
  // One key is reused for all levels. Fields left over from an earlier level or object do no harm,
  // because Compare and Set read only those that belong to mType.
  iRenderState* pKey = mTempNode.mpState;

  // Only the depth pass is split by sector at the top, since that state carries the ambient light
  // and the scissor rectangle. The other trees start at the pass level.
  if (aPassType == eMaterialRenderType_Z) {
    pKey->mType = eRenderStateType_Sector;
    pKey->mpSector = apObject->GetCurrentSector();
    pKey->mfSectorDistance = SectorDistance(pKey->mpSector);
    pKey->mbOwnAmbient = apObject->HasOwnAmbient();
    pKey->mOwnAmbient = apObject->GetOwnAmbient();
    pKey->mbSeenRect = mbSeenRects;
    pKey->mSeenRect = mbSeenRects ? ObjectSeenRect(apObject) : cRect2l(0, 0, 0, 0);
    pNode = InsertNode(pNode, &mTempNode);
    // The sector's node is seen wherever any of its objects is.
    if (mbSeenRects) pNode->mpState->mSeenRect = UniteScreenRects(pNode->mpState->mSeenRect, pKey->mSeenRect);
  }

  pKey->mType = eRenderStateType_Pass;
  pKey->mlPass = alPass;
  pNode = InsertNode(pNode, &mTempNode);

  pKey->mType = eRenderStateType_DepthTest;
  pKey->mbDepthTest = pMat->GetDepthTest();
  pNode = InsertNode(pNode, &mTempNode);

  // All entries of one tree should agree on abDepthSort. Otherwise depth and alpha states would
  // become siblings under one node, and Compare expects both sides to be of the same type.
  if (abDepthSort) {
    pKey->mType = eRenderStateType_Depth;
    pKey->mfZ = apObject->GetZ();
    pNode = InsertNode(pNode, &mTempNode);
  }

  pKey->mType = eRenderStateType_Alpha;
  pKey->mAlphaMode = pMat->GetAlphaMode(aPassType, alPass, apLight);
  pNode = InsertNode(pNode, &mTempNode);

  pKey->mType = eRenderStateType_Blend;
  pKey->mBlendMode = pMat->GetBlendMode(aPassType, alPass, apLight);
  pKey->mChannelMode = pMat->GetChannelMode(aPassType, alPass, apLight);
  pNode = InsertNode(pNode, &mTempNode);

  pKey->mType = eRenderStateType_VertexProgram;
  pKey->mpVtxProgram = pMat->GetVertexProgram(aPassType, alPass, apLight);
  pKey->mpVtxProgramSetup = pMat->GetVertexProgramSetup(aPassType, alPass, apLight);
  pKey->mbUsesLight = pMat->VertexProgramUsesLight(aPassType, alPass, apLight);
  pKey->mbUsesEye = pMat->VertexProgramUsesEye(aPassType, alPass, apLight);
  // The light is stored with the vertex program but not compared there, so a node keeps the light
  // of the entry that created it. Within one light's tree that light is the same for all.
  pKey->mpLight = apLight;
  pNode = InsertNode(pNode, &mTempNode);

  pKey->mType = eRenderStateType_FragmentProgram;
  pKey->mpFragProgram = pMat->GetFragmentProgram(aPassType, alPass, apLight);
  pKey->mpFragProgramSetup = pMat->GetFragmentProgramSetup(aPassType, alPass, apLight);
  pNode = InsertNode(pNode, &mTempNode);

  pKey->mType = eRenderStateType_Texture;
  for (int i = 0; i < kMaxRenderTextureUnits; ++i) pKey->mpTexture[i] = pMat->GetTexture(i, aPassType, alPass, apLight);
  pNode = InsertNode(pNode, &mTempNode);

  pKey->mType = eRenderStateType_VertexBuffer;
  pKey->mpVtxBuffer = apObject->GetVertexBuffer();
  pNode = InsertNode(pNode, &mTempNode);

  pKey->mType = eRenderStateType_Matrix;
  pKey->mpModelMatrix = apObject->GetModelMatrix(mpCamera);
  pKey->mpInvModelMatrix = apObject->GetInvModelMatrix();
  pKey->mvScale = apObject->GetCalcScale();
  pNode = InsertNode(pNode, &mTempNode);

  // The leaf is keyed by the object itself, so objects equal in every other state still get a leaf
  // and a draw each.
  pKey->mType = eRenderStateType_Render;
  pKey->mpObject = apObject;
  InsertNode(pNode, &mTempNode);
}

float cRenderList::SectorDistance(cSector* apSector) const {
  // With no sector or no camera the distance is -1, below any real one, so such objects come first
  // in the depth tree.
  if (apSector == nullptr || mpCamera == nullptr) return -1;
  cBoundingVolume* pBV = apSector->GetBV();
  const cVector3f vMin = pBV->GetMin(), vMax = pBV->GetMax();
  const cVector3f vEye = mpCamera->GetPosition();
  auto Outside = [](float afEye, float afMin, float afMax) {
    return afEye < afMin ? afMin - afEye : afEye > afMax ? afEye - afMax : 0.0f;
  };
  const cVector3f vOut(Outside(vEye.x, vMin.x, vMax.x), Outside(vEye.y, vMin.y, vMax.y),
                       Outside(vEye.z, vMin.z, vMax.z));
  // The distance is left squared, as only the order matters. An eye 3 units outside the box in x
  // and 4 in z gives 25; an eye inside gives 0.
  const float fDistance = vOut.x * vOut.x + vOut.y * vOut.y + vOut.z * vOut.z;
  // A box at no number must not make two sectors compare equal: they would share a node.
  return fDistance >= 0 ? fDistance : 0;
}

bool cRenderList::GetLightSeenRect(int alIdx, cRect2l& aRect) const {
  // On false, aRect is left untouched, so the caller must check the result before using it.
  if (!mbSeenRects || alIdx < 0 || alIdx >= kMaxRenderListLights) return false;
  aRect = mvLightSeenRects[alIdx];
  return true;
}

// What a camera in one sector sees of another it sees through the chain of doorways that led
// the portal search there: a pixel of it lies within every doorway's rectangle on that chain.
// Each doorway's rectangle comes from its box, which holds the opening.
const cRect2l& cRenderList::SectorSeenRect(cSector* apSector) {
  // Results are kept per sector until the next Compile, as many objects share a sector and the
  // chain walk below is costly.
  auto it = m_mapSectorSeenRects.find(apSector);
  if (it != m_mapSectorSeenRects.end()) return it->second;
  cRect2l seen = mScreenRect;
  cSectorVisibility* pVisibility = mpSectorVisibility->FindSectorVisibility(apSector);
  if (pVisibility && pVisibility->GetSetNum() > 0 && !mpSectorVisibility->IsStartSector(apSector)) {
    const cMatrixf& mtxView = mpCamera->GetViewMatrix();
    const cMatrixf& mtxProj = mpCamera->GetProjectionMatrix();
    const cVector2l vScreen(mScreenRect.w, mScreenRect.h);
    // The union over all chains starts from nothing, while each single chain starts from the full
    // screen and can only shrink.
    seen = cRect2l(0, 0, 0, 0);
    for (int i = 0; i < pVisibility->GetSetNum(); ++i) {
      cRect2l chain = mScreenRect;
      for (cPortalVisibilitySet* pSet = pVisibility->GetSet(i); pSet; pSet = pSet->GetParent()) {
        for (int j = 0; j < pSet->GetVisibilityNum(); ++j) {
          cBoundingVolume* pBV = pSet->GetPortalVisibility(j)->mpPortal->GetBV();
          cRect2l doorway;
          // When neither method gives a rectangle, the doorway counts as the full screen. That may
          // draw too much but does not cut off anything visible.
          if (!cMath::GetClipRectFromBV(doorway, *pBV, mtxView, mtxProj, mpCamera->GetNearClipPlane(), vScreen) &&
              !GetNearClippedRectFromBV(doorway, *pBV, mtxView, mtxProj, mpCamera->GetNearClipPlane(), vScreen)) {
            doorway = mScreenRect;
          }
          // Doorways covering x from 100 to 300 and from 250 to 500 leave only 250 to 300 for what
          // lies behind both.
          chain = IntersectScreenRects(chain, doorway);
        }
      }
      seen = UniteScreenRects(seen, chain);
    }
  }
  return m_mapSectorSeenRects[apSector] = seen;
}

cRect2l cRenderList::ObjectSeenRect(iRenderable* apObject) {
  tSectorList* pSectors = apObject->GetRenderContainerDataList();
  // An object tied to no sector could show anywhere, so it gets the whole screen. One in several
  // sectors gets the union of theirs.
  if (pSectors == nullptr || pSectors->empty()) return mScreenRect;
  cRect2l seen(0, 0, 0, 0);
  for (cSector* pSector : *pSectors) seen = UniteScreenRects(seen, SectorSeenRect(pSector));
  return seen;
}

cRenderNode* cRenderList::InsertNode(cRenderNode* apListNode, cRenderNode* apTempNode) {
  tRenderNodeSet::iterator it = apListNode->m_setNodes.lower_bound(apTempNode);
  if (it != apListNode->m_setNodes.end()) {
    const cRenderNodeCompare compare;
    // The lower bound is the first node that does not go before the key. If the key does not go
    // before it either, the two are equal and the existing node is shared.
    if (!compare(apTempNode, *it) && !compare(*it, apTempNode)) return *it;
  }
  cRenderNode* pNode = mpNodePool->Create();
  iRenderState* pState = mpStatePool->Create();
  // The state is copied because the key is overwritten for the next level.
  pState->Set(apTempNode->mpState);
  pNode->mpState = pState;
  apListNode->m_setNodes.insert(it, pNode);
  return pNode;
}

}  // namespace kes
