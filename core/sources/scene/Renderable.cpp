// The renderable base: volume tests, the cached inverse model matrix and scale, and the
// renderable part of the save record.
#include "scene/Renderable.h"

#include "math/Math.h"

namespace kes {

// clang-format off
kBeginSerializeVirtual(cSaveData_iRenderable, cSaveData_iEntity3D)
kSerializeVar(mbStatic, eSerializeType_Bool)
kSerializeVar(mbRendered, eSerializeType_Bool)
kSerializeVar(mfZ, eSerializeType_Float32)
kEndSerialize()
// clang-format on

iRenderable::iRenderable(const tString& asName)
    : iEntity3D(asName),
      mlInvModelCount(-1),
      mbStatic(false),
      mlRenderCount(-1),
      mlPrevMatrixCount(-1),
      mlCalcScaleCount(-1),
      mvCalcScale(1, 1, 1),
      mbRendered(true),
      mfZ(0) {}

// Switching off ignores aColor and stores cColor(0, 1), so the earlier colour is not kept.
void iRenderable::SetOwnAmbient(bool abOn, const cColor& aColor) {
  mbOwnAmbient = abOn;
  mOwnAmbient = abOn ? aColor : cColor(0, 1);
}

bool iRenderable::CollidesWithBV(cBoundingVolume* apBV) { return cMath::CheckCollisionBV(*GetBoundingVolume(), *apBV); }

bool iRenderable::CollidesWithFrustum(cFrustum* apFrustum) {
  // A volume partly inside counts as colliding; only one fully outside does not.
  return apFrustum->CollideBoundingVolume(GetBoundingVolume()) != eFrustumCollision_Outside;
}

void iRenderable::UpdateGraphics(cCamera3D* apCamera, float afFrameTime, cRenderList* apRenderList) {
  (void)apCamera;
  (void)afFrameTime;
  (void)apRenderList;
}

// Inverts the model matrix only when its update count differs from the one remembered, so repeated
// calls between moves are cheap. The result points at a member that the next recalculation
// overwrites, and it is null when there is no model matrix.
cMatrixf* iRenderable::GetInvModelMatrix() {
  cMatrixf* pModel = GetModelMatrix(nullptr);
  if (pModel == nullptr) return nullptr;

  // Read after the matrix is fetched, so a change of the count during that fetch is noticed.
  int lCount = GetMatrixUpdateCount();
  if (mlInvModelCount != lCount) {
    mlInvModelCount = lCount;
    m_mtxInvModel = cMath::MatrixInverse(*pModel);
  }
  return &m_mtxInvModel;
}

// Cached by update count like the inverse, but with a counter of its own, as either may be asked
// for first. Without a model matrix the stored scale is returned, which starts as (1,1,1).
cVector3f& iRenderable::GetCalcScale() {
  cMatrixf* pModel = GetModelMatrix(nullptr);
  if (pModel == nullptr) return mvCalcScale;

  int lCount = GetMatrixUpdateCount();
  if (mlCalcScaleCount != lCount) {
    mlCalcScaleCount = lCount;
    // Row lengths, as the render state expects them (not the column lengths).
    const cMatrixf& m = *pModel;
    // A first row of (0, 3, 4) gives an x scale of 5. The fourth element of each row is left out.
    mvCalcScale.x = cVector3f(m.m[0][0], m.m[0][1], m.m[0][2]).Length();
    mvCalcScale.y = cVector3f(m.m[1][0], m.m[1][1], m.m[1][2]).Length();
    mvCalcScale.z = cVector3f(m.m[2][0], m.m[2][1], m.m[2][2]).Length();
  }
  return mvCalcScale;
}

//---------------------------------------------------------------------------------------
// Save data

void iRenderable::SaveToSaveData(iSaveData* apSaveData) {
  iEntity3D::SaveToSaveData(apSaveData);
  // The cast is unchecked: the caller must pass a record of this type or one derived from it.
  cSaveData_iRenderable* pData = static_cast<cSaveData_iRenderable*>(apSaveData);
  pData->mbStatic = mbStatic;
  pData->mbRendered = mbRendered;
  pData->mfZ = mfZ;
}

// Mirrors SaveToSaveData, base part first; a field added to one has to be added to the other and
// to the serialize block.
void iRenderable::LoadFromSaveData(iSaveData* apSaveData) {
  iEntity3D::LoadFromSaveData(apSaveData);
  cSaveData_iRenderable* pData = static_cast<cSaveData_iRenderable*>(apSaveData);
  mbStatic = pData->mbStatic;
  mbRendered = pData->mbRendered;
  mfZ = pData->mfZ;
}

// The base offers no record, so a type that wants one must override this.
iSaveData* iRenderable::CreateSaveData() { return nullptr; }

void iRenderable::SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iEntity3D::SaveDataSetup(apSaveObjectHandler, apGame);
}

}  // namespace kes
