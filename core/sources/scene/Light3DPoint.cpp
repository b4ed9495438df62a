// The point light's volume and sector query.
#include "scene/Light3DPoint.h"

#include "game/Game.h"
#include "scene/PortalContainer.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace kes {

// clang-format off
kBeginSerialize(cSaveData_cLight3DPoint, cSaveData_iLight3D)
kEndSerialize()
// clang-format on

iSaveObject* cSaveData_cLight3DPoint::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  (void)apSaveObjectHandler;
  // Each link from game to scene to world may be null, and a null world makes the method return
  // null instead of creating a light.
  cWorld3D* pWorld = apGame && apGame->GetScene() ? apGame->GetScene()->GetWorld3D() : nullptr;
  return pWorld ? pWorld->CreateLightPoint(msName) : nullptr;
}

int cSaveData_cLight3DPoint::GetSaveCreatePrio() { return 3; }

iSaveData* cLight3DPoint::CreateSaveData() { return new cSaveData_cLight3DPoint(); }

cLight3DPoint::cLight3DPoint(const tString& asName, cResources* apResources) : iLight3D(asName, apResources) {
  mLightType = eLight3DType_Point;
  UpdateBoundingVolume();
}

cSectorVisibilityContainer* cLight3DPoint::CreateSectorVisibility() {
  // Without a world or its portal container there are no sectors to query, so the caller must
  // accept a null result.
  if (mpWorld3D == nullptr || mpWorld3D->GetPortalContainer() == nullptr) return nullptr;
  return mpWorld3D->GetPortalContainer()->CreateVisibiltyFromBV(GetBoundingVolume());
}

// Rebuilds size and position together. The side is twice the far attenuation, so a value of 10
// gives a cube with sides of 20, placed at the light's world position.
void cLight3DPoint::UpdateBoundingVolume() {
  mBoundingVolume.SetSize(cVector3f(mfFarAttenuation * 2, mfFarAttenuation * 2, mfFarAttenuation * 2));
  mBoundingVolume.SetPosition(GetWorldPosition());
}

}  // namespace kes
