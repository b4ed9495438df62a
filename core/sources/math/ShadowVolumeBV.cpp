// Tests of bounding volumes against a point light's shadow volume.

#include "math/ShadowVolumeBV.h"

#include "math/BoundingVolume.h"
#include "math/Math.h"

namespace kes {

// Rejects only a sphere lying wholly behind one plane; touching counts as a hit. A sphere outside
// near a corner can still pass, so true means "maybe".
bool cShadowVolumeBV::CollideBVSphere(cBoundingVolume* apBV) {
  const cVector3<float> vCenter = apBV->GetWorldCenter();
  const float fRadius = apBV->GetRadius();
  for (int i = 0; i < mlPlaneCount; ++i) {
    if (cMath::PlaneToPointDist(mvPlanes[i], vCenter) < -fRadius) return false;
  }
  return true;
}

bool cShadowVolumeBV::CollideBVAABB(cBoundingVolume* apBV) {
  // The eight world-box corners in corner order, then the volume's position.
  const cVector3<float> vMin = apBV->GetMin();
  const cVector3<float> vMax = apBV->GetMax();
  cVector3<float> vPoints[9];
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks min over max for one axis: i = 5 (binary 101) gives min x, max y, min z.
    vPoints[i] = cVector3<float>((i & 4) ? vMin.x : vMax.x, (i & 2) ? vMin.y : vMax.y, (i & 1) ? vMin.z : vMax.z);
  }
  vPoints[8] = apBV->GetPosition();

  for (int i = 0; i < mlPlaneCount; ++i) {
    int lBehind = 0;
    for (const cVector3<float>& vPoint : vPoints) {
      if (cMath::PlaneToPointDist(mvPlanes[i], vPoint) < 0) ++lBehind;
    }
    // All nine points must be behind the same plane; points behind different planes do not reject
    // the box.
    if (lBehind == 9) return false;
  }
  return true;
}

bool cShadowVolumeBV::CollideBoundingVolume(cBoundingVolume* apBV) {
  // The sphere test costs one distance per plane against nine, so it goes first.
  if (!CollideBVSphere(apBV)) return false;
  return CollideBVAABB(apBV);
}

}  // namespace kes
