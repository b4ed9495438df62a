// The point light's volume and sector query.
#include "scene/Light3DPoint.h"

#include "scene/PortalContainer.h"
#include "scene/World3D.h"

namespace kes {

cLight3DPoint::cLight3DPoint(const tString& asName, cResources* apResources) : iLight3D(asName, apResources) {
  mLightType = eLight3DType_Point;
  UpdateBoundingVolume();
}

cSectorVisibilityContainer* cLight3DPoint::CreateSectorVisibility() {
  if (mpWorld3D == nullptr || mpWorld3D->GetPortalContainer() == nullptr) return nullptr;
  return mpWorld3D->GetPortalContainer()->CreateVisibiltyFromBV(GetBoundingVolume());
}

void cLight3DPoint::UpdateBoundingVolume() {
  mBoundingVolume.SetSize(cVector3f(mfFarAttenuation * 2, mfFarAttenuation * 2, mfFarAttenuation * 2));
  mBoundingVolume.SetPosition(GetWorldPosition());
}

}  // namespace kes
