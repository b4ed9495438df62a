// The 2D drawer: gfx objects, the sorted draw queue and its batches, background layers.
#include "graphics/GraphicsDrawer.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "graphics/BackgroundImage.h"
#include "graphics/FrameBitmap.h"
#include "graphics/GfxObject.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/MaterialHandler.h"
#include "graphics/ResourceImage.h"
#include "math/Math.h"
#include "resources/FileSearcher.h"
#include "resources/ImageManager.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "system/Log.h"
#include "system/Platform.h"

namespace kes {

//-----------------------------------------------------------------------

static_assert(sizeof(cGfxBufferObject) <= 64, "a queue entry fits a cache line");

iMaterial* cGfxBufferObject::GetMaterial() const { return mpObject->GetMaterial(); }

bool cGfxBufferCompare::operator()(const cGfxBufferObject& aObjectA, const cGfxBufferObject& aObjectB) const {
  if (aObjectA.mvPosition.z != aObjectB.mvPosition.z) return aObjectA.mvPosition.z < aObjectB.mvPosition.z;
  // Equal textures are kept together for batching; between textures, entries at one depth
  // overlap in the order of the textures' serials (newest first), the same in every run.
  if (aObjectA.mpTexture != aObjectB.mpTexture) return SerialOf(aObjectA.mpTexture) > SerialOf(aObjectB.mpTexture);
  return aObjectA.mlType > aObjectB.mlType;
}

//-----------------------------------------------------------------------

cGraphicsDrawer::cGraphicsDrawer(iLowLevelGraphics* apLowLevelGraphics, cMaterialHandler* apMaterialHandler,
                                 cResources* apResources)
    : mpLowLevelGraphics(apLowLevelGraphics), mpMaterialHandler(apMaterialHandler), mpResources(apResources) {}

cGraphicsDrawer::~cGraphicsDrawer() {
  ClearBackgrounds();
  for (cGfxObject* pObject : mlstGfxObjects) delete pObject;
  mlstGfxObjects.clear();
  mvGfxBuffer.clear();
}

//-----------------------------------------------------------------------

namespace {

// The file the resource folders hold under the name, so that a damaged one is named where it
// lies (from the working directory when the folder is relative); the name itself when no folder
// holds it.
tString FoundPath(cResources* apResources, const tString& asFileName) {
  const tString sPath = apResources->GetFileSearcher()->GetFilePath(asFileName);
  if (sPath.empty()) return asFileName;
  return sPath[0] == '/' ? sPath : WorkingDirectory() + "/" + sPath;
}

}  // namespace

iMaterial* cGraphicsDrawer::CreateImageMaterial(const tString& asFileName, const tString& asMaterialName) {
  cResourceImage* pImage = mpResources->GetImageManager()->CreateImage(asFileName, -1);
  if (pImage == nullptr) FatalError("Couldn't load image '%s'!\n", FoundPath(mpResources, asFileName).c_str());

  iMaterial* pMat = mpMaterialHandler->Create(asMaterialName, eMaterialPicture_Image);
  if (pMat == nullptr) FatalError("Couldn't create material '%s'!\n", asMaterialName.c_str());
  pMat->SetImage(pImage, eMaterialTexture_Diffuse);
  return pMat;
}

cGfxObject* cGraphicsDrawer::CreateGfxObject(const tString& asFileName, const tString& asMaterialName,
                                             bool abAddToList) {
  iMaterial* pMat = CreateImageMaterial(asFileName, asMaterialName);
  cGfxObject* pObject = new cGfxObject(pMat, asFileName, true);
  if (abAddToList) mlstGfxObjects.push_back(pObject);
  return pObject;
}

cGfxObject* cGraphicsDrawer::CreateGfxObject(iBitmap2D* apBmp, const tString& asMaterialName, bool abAddToList) {
  cResourceImage* pImage = mpResources->GetImageManager()->CreateFromBitmap("", apBmp, -1);
  if (pImage == nullptr) FatalError("Couldn't create image\n");

  iMaterial* pMat = mpMaterialHandler->Create(asMaterialName, eMaterialPicture_Image);
  if (pMat == nullptr) FatalError("Couldn't create material '%s'!\n", asMaterialName.c_str());
  pMat->SetImage(pImage, eMaterialTexture_Diffuse);

  cGfxObject* pObject = new cGfxObject(pMat, "", true);
  if (abAddToList) mlstGfxObjects.push_back(pObject);
  return pObject;
}

cGfxObject* cGraphicsDrawer::CreateGfxObjectFromTexture(const tString& asFileName, const tString& asMaterialName,
                                                        bool abAddToList) {
  iTexture* pTex =
      mpResources->GetTextureManager()->Create2D(asFileName, false, false, eTextureType_Normal, 0, eTextureTarget_2D);
  if (pTex == nullptr) FatalError("Couldn't create texture '%s'!\n", FoundPath(mpResources, asFileName).c_str());

  iMaterial* pMat = mpMaterialHandler->Create(asMaterialName, eMaterialPicture_Texture);
  if (pMat == nullptr) FatalError("Couldn't create material '%s'!\n", asMaterialName.c_str());
  pMat->SetTexture(pTex, eMaterialTexture_Diffuse);

  cGfxObject* pObject = new cGfxObject(pMat, asFileName, false);
  if (abAddToList) mlstGfxObjects.push_back(pObject);
  return pObject;
}

void cGraphicsDrawer::DestroyGfxObject(cGfxObject* apObject) {
  if (apObject == nullptr) return;
  for (auto it = mlstGfxObjects.begin(); it != mlstGfxObjects.end(); ++it) {
    if (*it == apObject) {
      mlstGfxObjects.erase(it);
      break;
    }
  }
  delete apObject;
}

//-----------------------------------------------------------------------

cGfxBufferObject* cGraphicsDrawer::QueueEntry(cGfxObject* apObject, const cVector3f& avPos) {
  if (apObject == nullptr) return nullptr;
  iMaterial* pMat = apObject->GetMaterial();
  if (apObject->IsImage()) {
    // Images packed into the frame since its last upload become visible.
    cResourceImage* pImage = pMat->GetImage(eMaterialTexture_Diffuse);
    cFrameBitmap* pFrame = pImage != nullptr ? pImage->GetFrameBitmap() : nullptr;
    if (pFrame != nullptr) pFrame->FlushToTexture();
  }
  // Built in place: the queue keeps its storage from frame to frame, so queueing allocates nothing.
  cGfxBufferObject& entry = mvGfxBuffer.emplace_back();
  entry.mpObject = apObject;
  entry.mvPosition = avPos;
  entry.mpTexture = pMat->GetTexture(eMaterialTexture_Diffuse);
  entry.mlType = pMat->GetType(eMaterialRenderType_Diffuse);
  return &entry;
}

void cGraphicsDrawer::DrawGfxObject(cGfxObject* apObject, const cVector3f& avPos) { QueueEntry(apObject, avPos); }

void cGraphicsDrawer::DrawGfxObject(cGfxObject* apObject, const cVector3f& avPos, const cVector2f& avSize,
                                    const cColor& aColor, bool abFirstFlag, bool abSecondFlag, float afAngle) {
  cGfxBufferObject* pEntry = QueueEntry(apObject, avPos);
  if (pEntry == nullptr) return;
  pEntry->mbIsColorAndSize = true;
  pEntry->mColor = aColor;
  pEntry->mvSize = avSize;
  pEntry->mbFirstFlag = abFirstFlag;
  pEntry->mbSecondFlag = abSecondFlag;
  pEntry->mfAngle = afAngle;
}

void cGraphicsDrawer::AddToBatch(const cGfxBufferObject& aObject, int alFirstIdx) {
  const tVertexVec& vVtx = aObject.mpObject->GetVertexVec();
  const int lNumVtx = static_cast<int>(vVtx.size());
  if (!aObject.mbIsColorAndSize) {
    for (int i = 0; i < lNumVtx; ++i) {
      mpLowLevelGraphics->AddVertexToBatch(vVtx[static_cast<size_t>(i)], aObject.mvPosition);
      mpLowLevelGraphics->AddIndexToBatch(alFirstIdx + i);
    }
    return;
  }
  if (lNumVtx < 4) return;

  // The quad's corners about its centre, turned, then moved so that it covers the position
  // to the position plus the size before turning.
  const float fHW = aObject.mvSize.x * 0.5f;
  const float fHH = aObject.mvSize.y * 0.5f;
  const cVector3f vCentre(aObject.mvPosition.x + fHW, aObject.mvPosition.y + fHH, aObject.mvPosition.z);
  cVector3f vCorners[4];
  if (aObject.mfAngle != 0) {
    const cVector3f vOffsets[4] = {cVector3f(-fHW, -fHH, 0), cVector3f(fHW, -fHH, 0), cVector3f(fHW, fHH, 0),
                                   cVector3f(-fHW, fHH, 0)};
    const cMatrixf mtxRot = cMath::MatrixRotateZ(aObject.mfAngle);
    for (int i = 0; i < 4; ++i) vCorners[i] = cMath::MatrixMul(mtxRot, vOffsets[i]) + vCentre;
  } else {
    // Straight from the position rather than about the centre: (x + w/2) - w/2 need not give x
    // back in floats, and the quad must cover exactly x to x + w.
    const float fX0 = aObject.mvPosition.x, fX1 = aObject.mvPosition.x + aObject.mvSize.x;
    const float fY0 = aObject.mvPosition.y, fY1 = aObject.mvPosition.y + aObject.mvSize.y;
    const float fZ = aObject.mvPosition.z;
    vCorners[0] = cVector3f(fX0, fY0, fZ);
    vCorners[1] = cVector3f(fX1, fY0, fZ);
    vCorners[2] = cVector3f(fX1, fY1, fZ);
    vCorners[3] = cVector3f(fX0, fY1, fZ);
  }
  if (aObject.mbFirstFlag) {
    vCorners[3].x += aObject.mvSize.x;
    vCorners[3].y += aObject.mvSize.y;
  }
  // One call for the quad: a call per vertex and index was most of the drawer's own cost.
  mpLowLevelGraphics->AddQuadToBatch_Size2D(vVtx.data(), vCorners, aObject.mColor, alFirstIdx);
}

void cGraphicsDrawer::DrawAll() {
  mpLowLevelGraphics->SetDepthTestActive(false);
  mpLowLevelGraphics->SetIdentityMatrix(eMatrix_ModelView);
  mpLowLevelGraphics->SetOrthoProjection(mpLowLevelGraphics->GetVirtualSize(), -1000, 1000);

  // Stable, so that equal entries keep their queueing order; a queue in order already (one
  // depth, one texture) is left as it is.
  if (!std::is_sorted(mvGfxBuffer.begin(), mvGfxBuffer.end(), cGfxBufferCompare())) {
    std::stable_sort(mvGfxBuffer.begin(), mvGfxBuffer.end(), cGfxBufferCompare());
  }

  const eMaterialRenderType kType = eMaterialRenderType_Diffuse;
  auto it = mvGfxBuffer.begin();
  while (it != mvGfxBuffer.end()) {
    iMaterial* pMat = it->GetMaterial();
    if (!pMat->StartRendering(kType, nullptr, nullptr)) {
      ++it;
      continue;
    }

    const iTexture* pBatchTex = it->mpTexture;
    const int lBatchType = it->mlType;
    int lIdxAdd = 0;
    do {
      const int lNumVtx = static_cast<int>(it->mpObject->GetVertexVec().size());
      // The back end's batch has room for kBatchSize vertices and indices: a longer run of
      // one kind and texture goes on in a new batch.
      if (lIdxAdd > 0 && lIdxAdd + lNumVtx > iLowLevelGraphics::kBatchSize) break;
      AddToBatch(*it, lIdxAdd);
      lIdxAdd += lNumVtx;
      ++it;
    } while (it != mvGfxBuffer.end() && it->mlType == lBatchType && it->mpTexture == pBatchTex);
    // The run's last entry's material ends it (the first entry always goes in, so there is one).
    iMaterial* pLastMat = std::prev(it)->GetMaterial();

    do {
      mpLowLevelGraphics->FlushQuadBatch(pLastMat->GetBatchFlags(kType), false);
    } while (pLastMat->NextPass(kType));
    mpLowLevelGraphics->ClearBatch();
    pLastMat->EndRendering(kType);
  }

  mvGfxBuffer.clear();
  mpLowLevelGraphics->SetDepthTestActive(true);
}

//-----------------------------------------------------------------------

cBackgroundImage* cGraphicsDrawer::AddBackgroundImage(const tString& asFileName, const tString& asMaterialName,
                                                      const cVector3f& avPos, bool abTile, const cVector2f& avSize,
                                                      const cVector2f& avPosPercent, const cVector2f& avVel) {
  iMaterial* pMat = CreateImageMaterial(asFileName, asMaterialName);
  cBackgroundImage* pBG = new cBackgroundImage(pMat, avPos, abTile, avSize, avPosPercent, avVel);
  m_mapBackgroundImages.insert(tBackgroundImageMap::value_type(avPos.z, pBG));
  return pBG;
}

void cGraphicsDrawer::UpdateBackgrounds() {
  for (auto& entry : m_mapBackgroundImages) entry.second->Update();
}

void cGraphicsDrawer::DrawBackgrounds(const cRect2f& aCollideRect) {
  mpLowLevelGraphics->SetIdentityMatrix(eMatrix_ModelView);
  mpLowLevelGraphics->SetDepthTestActive(true);
  mpLowLevelGraphics->SetDepthWriteActive(false);
  mpLowLevelGraphics->SetAlphaTestFunc(eAlphaTestFunc_Greater, 0.1f);
  mpLowLevelGraphics->SetDepthTestFunc(eDepthTestFunc_LessOrEqual);

  for (auto& entry : m_mapBackgroundImages) entry.second->Draw(aCollideRect, mpLowLevelGraphics);

  mpLowLevelGraphics->SetAlphaTestFunc(eAlphaTestFunc_Greater, 0.05f);
  mpLowLevelGraphics->SetDepthWriteActive(true);
}

void cGraphicsDrawer::ClearBackgrounds() {
  for (auto& entry : m_mapBackgroundImages) delete entry.second;
  m_mapBackgroundImages.clear();
}

}  // namespace kes
