/*
 * Remembers the nearest body along a ray whose material has a step type; Clear has to run before
 * each cast, or the last distance would shut out farther hits.
 */
#include "PlayerGroundRayCallback.h"

#include "physics/PhysicsBody.h"
#include "physics/PhysicsMaterial.h"
#include "physics/SurfaceData.h"

void cPlayerGroundRayCallback::Clear() {
  mfMinDist = 1000;
  mpMaterial = nullptr;
}

bool cPlayerGroundRayCallback::OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) {
  // Of two hits at equal distance, the first stays.
  if (apParams->mfDist >= mfMinDist) return true;
  kes::iPhysicsMaterial* pMaterial = apBody->GetMaterial();
  kes::cSurfaceData* pSurface = pMaterial ? pMaterial->GetSurfaceData() : nullptr;
  // Bodies without a step type neither count nor hide what lies behind them.
  if (pSurface == nullptr || pSurface->GetStepType().empty()) return true;
  mpMaterial = pMaterial;
  mfMinDist = apParams->mfDist;
  return true;
}
