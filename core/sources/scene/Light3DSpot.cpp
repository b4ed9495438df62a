// The spot light's matrices, frustum, projected texture and light-file attributes.
#include "scene/Light3DSpot.h"

#include <cmath>

#include "game/Game.h"
#include "graphics/Texture.h"
#include "math/Frustum.h"
#include "math/Math.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "scene/LightFile.h"
#include "scene/PortalContainer.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace kes {

namespace {
// Maps clip space to texture space after the divide by w: x from -1..1 to 0..1, z likewise, and y
// flipped. For example, x = -1 gives 0.5 * -1 + 0.5 = 0, while y = 1 gives -0.5 + 0.5 = 0, the
// first texture row.
cMatrixf MakeTextureUnitFix() { return cMatrixf(0.5f, 0, 0, 0.5f, 0, -0.5f, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 0, 1); }
}  // namespace

// Filled by a function call during static initialisation, so a static object in another source
// file must not count on it being ready.
const cMatrixf g_mtxTextureUnitFix = MakeTextureUnitFix();

// clang-format off
kBeginSerialize(cSaveData_cLight3DSpot, cSaveData_iLight3D)
kSerializeVar(msTexture, eSerializeType_String)
kSerializeVar(mfFOV, eSerializeType_Float32)
kSerializeVar(mfAspect, eSerializeType_Float32)
kSerializeVar(mfNearClipPlane, eSerializeType_Float32)
kEndSerialize()
// clang-format on

iSaveObject* cSaveData_cLight3DSpot::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  (void)apSaveObjectHandler;
  cWorld3D* pWorld = apGame && apGame->GetScene() ? apGame->GetScene()->GetWorld3D() : nullptr;
  if (pWorld == nullptr) return nullptr;
  cLight3DSpot* pLight = pWorld->CreateLightSpot(msName, "");
  cResources* pResources = pWorld->GetResources();
  // The texture is restored here and not in LoadFromSaveData. If the name is empty or the load
  // fails, the light is still returned, just without a projected image.
  if (!msTexture.empty() && pResources && pResources->GetTextureManager()) {
    iTexture* pTexture = pResources->GetTextureManager()->Create2D(msTexture, false, false, eTextureType_Normal, 0);
    if (pTexture) pLight->SetTexture(pTexture);
  }
  return pLight;
}

int cSaveData_cLight3DSpot::GetSaveCreatePrio() { return 3; }

iSaveData* cLight3DSpot::CreateSaveData() { return new cSaveData_cLight3DSpot(); }

void cLight3DSpot::SaveToSaveData(iSaveData* apSaveData) {
  iLight3D::SaveToSaveData(apSaveData);
  cSaveData_cLight3DSpot* pData = static_cast<cSaveData_cLight3DSpot*>(apSaveData);
  pData->msTexture = mpTexture ? mpTexture->GetName() : "";
  pData->mfFOV = mfFOV;
  pData->mfAspect = mfAspect;
  pData->mfNearClipPlane = mfNearClipPlane;
}

void cLight3DSpot::LoadFromSaveData(iSaveData* apSaveData) {
  iLight3D::LoadFromSaveData(apSaveData);
  cSaveData_cLight3DSpot* pData = static_cast<cSaveData_cLight3DSpot*>(apSaveData);
  // These writes bypass the setters and raise no flags; SaveDataSetup marks the cached matrices
  // and the frustum as stale.
  mfFOV = pData->mfFOV;
  mfAspect = pData->mfAspect;
  mfNearClipPlane = pData->mfNearClipPlane;
}

void cLight3DSpot::SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iLight3D::SaveDataSetup(apSaveObjectHandler, apGame);
  SetTransformUpdated();
  mbProjectionUpdated = true;
  mbViewProjUpdated = true;
  mbFrustumUpdated = true;
}

// The frustum is allocated in the initialiser list because the body already asks for it through
// UpdateBoundingVolume. The view matrix has no flag of its own, so its count starts at -1, to
// differ from a transform count of zero or more.
cLight3DSpot::cLight3DSpot(const tString& asName, cResources* apResources)
    : iLight3D(asName, apResources),
      m_mtxProjection(cMatrixf::Identity),
      m_mtxViewProj(cMatrixf::Identity),
      m_mtxView(cMatrixf::Identity),
      mpFrustum(new cFrustum()),
      mpTexture(nullptr),
      mfFOV(cMath::ToRad(60.0f)),
      mfAspect(1.0f),
      mfNearClipPlane(0.1f),
      mbProjectionUpdated(true),
      mbViewProjUpdated(true),
      mbFrustumUpdated(true),
      mlViewProjMatrixCount(-1),
      mlViewMatrixCount(-1),
      mlFrustumCount(-1) {
  // Must be set before UpdateBoundingVolume, which builds the projection from it.
  mfFarAttenuation = 100;
  mLightType = eLight3DType_Spot;
  UpdateBoundingVolume();
}

cLight3DSpot::~cLight3DSpot() {
  if (mpTexture && mpTextureManager) mpTextureManager->Destroy(mpTexture);
  delete mpFrustum;
}

void cLight3DSpot::SetTexture(iTexture* apTexture) {
  // The light gives up its old texture through the manager. Setting the same texture again must
  // not do so, or the light would keep a pointer to a texture it had just released.
  if (mpTexture && mpTextureManager && mpTexture != apTexture) mpTextureManager->Destroy(mpTexture);
  mpTexture = apTexture;
  if (mpTexture) {
    // Clamping to the border keeps the image from repeating where projected coordinates fall
    // outside 0..1.
    mpTexture->SetWrapS(eTextureWrap_ClampToBorder);
    mpTexture->SetWrapT(eTextureWrap_ClampToBorder);
  }
}

void cLight3DSpot::SetFarAttenuation(float afX) {
  mfFarAttenuation = afX;
  // The flag has to be raised before UpdateBoundingVolume, since GetFrustum returns the old
  // frustum while no flag or count has changed.
  mbProjectionUpdated = true;
  UpdateBoundingVolume();
  SetTransformUpdated();
}

void cLight3DSpot::SetNearAttenuation(float afX) {
  mfNearAttenuation = afX;
  // Keeps near from exceeding far by pushing far outwards: with far at 100, a near value of 120
  // raises far to 120 and rebuilds the volume.
  if (mfNearAttenuation > mfFarAttenuation) SetFarAttenuation(mfNearAttenuation);
}

void cLight3DSpot::SetFOV(float afAngle) {
  mfFOV = afAngle;
  mbProjectionUpdated = true;
}

void cLight3DSpot::SetAspect(float afAspect) {
  mfAspect = afAspect;
  mbProjectionUpdated = true;
}

void cLight3DSpot::SetNearClipPlane(float afX) {
  mfNearClipPlane = afX;
  mbProjectionUpdated = true;
}

// Runs lazily on the first read after a change. It clears its own flag and raises those of the two
// results derived from the projection, which are rebuilt on their own next read.
void cLight3DSpot::UpdateProjection() {
  if (!mbProjectionUpdated) return;
  const float n = mfNearClipPlane, f = mfFarAttenuation;
  // Half the height of the near plane. With the defaults of 0.1 and 60 degrees, t is about 0.0577,
  // so n / t is about 1.732.
  const float t = n * std::tan(mfFOV * 0.5f);
  const float a = mfAspect;
  // Equal near and far planes would divide by zero in the depth row, so a tiny depth stands in.
  const float fDepth = f - n != 0 ? f - n : 1e-6f;
  // The light looks down negative z. The depth row takes z = -n to -1 and z = -f to 1 after the
  // divide by w, which is -z.
  m_mtxProjection =
      cMatrixf(n / (a * t), 0, 0, 0, 0, n / t, 0, 0, 0, 0, -(f + n) / fDepth, -2 * f * n / fDepth, 0, 0, -1, 0);
  mbProjectionUpdated = false;
  mbViewProjUpdated = true;
  mbFrustumUpdated = true;
}

void cLight3DSpot::UpdateView() {
  if (mlViewMatrixCount == GetTransformUpdateCount()) return;
  mlViewMatrixCount = GetTransformUpdateCount();
  m_mtxView = cMath::MatrixInverse(GetWorldMatrix());
}

const cMatrixf& cLight3DSpot::GetViewMatrix() {
  UpdateView();
  return m_mtxView;
}

const cMatrixf& cLight3DSpot::GetProjectionMatrix() {
  UpdateProjection();
  return m_mtxProjection;
}

const cMatrixf& cLight3DSpot::GetViewProjMatrix() {
  // The projection flag is tested as well, because mbViewProjUpdated is raised only once
  // UpdateProjection has run.
  if (mlViewProjMatrixCount == GetTransformUpdateCount() && !mbViewProjUpdated && !mbProjectionUpdated)
    return m_mtxViewProj;
  UpdateProjection();
  UpdateView();
  // Applied from right to left: world to light space, then to clip space, then to texture
  // coordinates.
  m_mtxViewProj = cMath::MatrixMul(g_mtxTextureUnitFix, cMath::MatrixMul(m_mtxProjection, m_mtxView));
  mlViewProjMatrixCount = GetTransformUpdateCount();
  // Cleared last, because UpdateProjection above may have raised it.
  mbViewProjUpdated = false;
  return m_mtxViewProj;
}

cFrustum* cLight3DSpot::GetFrustum() {
  if (mlFrustumCount == GetTransformUpdateCount() && !mbFrustumUpdated && !mbProjectionUpdated) return mpFrustum;
  UpdateProjection();
  UpdateView();
  mpFrustum->SetViewProjMatrix(m_mtxProjection, m_mtxView, mfFarAttenuation, mfNearClipPlane, mfFOV, mfAspect,
                               GetWorldPosition(), false);
  mlFrustumCount = GetTransformUpdateCount();
  mbFrustumUpdated = false;
  return mpFrustum;
}

bool cLight3DSpot::CollidesWithBV(cBoundingVolume* apBV) {
  // The cheaper volume test comes first, and a miss also spares a frustum rebuild.
  if (!cMath::CheckCollisionBV(*GetBoundingVolume(), *apBV)) return false;
  return GetFrustum()->CollideBoundingVolume(apBV) != eFrustumCollision_Outside;
}

cSectorVisibilityContainer* cLight3DSpot::CreateSectorVisibility() {
  if (mpWorld3D == nullptr || mpWorld3D->GetPortalContainer() == nullptr) return nullptr;
  return mpWorld3D->GetPortalContainer()->CreateVisibiltyFromFrustum(GetFrustum());
}

void cLight3DSpot::UpdateBoundingVolume() { mBoundingVolume = GetFrustum()->GetBoundingVolume(); }

void cLight3DSpot::ExtraXMLProperties(const cLightFileProperties& aProps) {
  // ParseLightFile stores the mode as 0, 1 or 2 and this cast takes the number as it is, so the
  // enum's numbering must agree with the parser's.
  const eTextureAnimMode animMode = static_cast<eTextureAnimMode>(aProps.mlProjectionAnimMode);
  if (!aProps.msProjectionImage.empty() && mpTextureManager) {
    iTexture* pTexture = nullptr;
    if (animMode != eTextureAnimMode_None) {
      pTexture = mpTextureManager->CreateAnim2D(aProps.msProjectionImage, true, false, eTextureType_Normal, 0);
      if (pTexture) {
        pTexture->SetAnimMode(animMode);
        pTexture->SetFrameTime(aProps.mfProjectionFrameTime);
      }
    } else {
      pTexture = mpTextureManager->Create2D(aProps.msProjectionImage, true, false, eTextureType_Normal, 0);
    }
    // A failed load leaves the present texture in place.
    if (pTexture) SetTexture(pTexture);
  }

  // Only attributes found in the light file override the present values, so an absent one does not
  // reset its field to zero.
  if (aProps.mbHasAspect) mfAspect = aProps.mfAspect;
  if (aProps.mbHasNearClipPlane) mfNearClipPlane = aProps.mfNearClipPlane;
  mbProjectionUpdated = true;
}

}  // namespace kes
