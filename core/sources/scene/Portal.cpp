// Portals: box and plane from the corner points, lazy target look-up and the list of the
// target's portals seen through this one.
#include "scene/Portal.h"

#include "math/Frustum.h"
#include "math/Math.h"
#include "scene/PortalContainer.h"
#include "scene/Sector.h"
#include "system/Log.h"

namespace kes {

// Links a sector to a target sector through an opening given by corner points. Compile turns the
// corners and the normal, both needed beforehand, into the bounding box and plane that IsVisible
// tests. The target is held by name and looked up through the container on first use, and the ids
// of the portals beyond it are resolved in the same lazy way.
cPortal::cPortal(int alId, cPortalContainer* apContainer)
    : mpContainer(apContainer),
      mlId(alId),
      mpTargetSector(nullptr),
      mpSector(nullptr),
      mbPortalsNeedUpdate(true),
      mbActive(true),
      mvNormal(0, 0, 0) {}

void cPortal::SetTargetSector(const tString& asSectorName) {
  msTargetSectorName = asSectorName;
  // Dropping the cached pointer makes the next GetTargetSector look up the new name.
  mpTargetSector = nullptr;
}

void cPortal::AddPortalId(int alId) { mvPortalIds.push_back(alId); }

void cPortal::Compile() {
  if (mlstPoints.empty()) {
    // Nothing to enclose: an empty box at the origin, facing along the normal.
    mBV.SetLocalMinMax(cVector3f(0, 0, 0), cVector3f(0, 0, 0));
  } else {
    cVector3f vMin = mlstPoints[0];
    cVector3f vMax = mlstPoints[0];
    for (size_t i = 1; i < mlstPoints.size(); ++i) {
      const cVector3f& vP = mlstPoints[i];
      if (vP.x < vMin.x) vMin.x = vP.x;
      if (vP.y < vMin.y) vMin.y = vP.y;
      if (vP.z < vMin.z) vMin.z = vP.z;
      if (vP.x > vMax.x) vMax.x = vP.x;
      if (vP.y > vMax.y) vMax.y = vP.y;
      if (vP.z > vMax.z) vMax.z = vP.z;
    }
    mBV.SetLocalMinMax(vMin, vMax);
  }
  cVector3f vCenter = mBV.GetWorldCenter();
  // The plane passes through the box centre: with normal (0,0,1) and centre (2,1,5) the last term
  // is -5, so z = 7 lies 2 in front.
  mPlane.SetPlane(mvNormal.x, mvNormal.y, mvNormal.z, -cMath::Vector3Dot(mvNormal, vCenter));
}

cSector* cPortal::GetTargetSector() {
  if (mpTargetSector) return mpTargetSector;
  mpTargetSector = mpContainer ? mpContainer->GetSector(msTargetSectorName) : nullptr;
  if (mpTargetSector == nullptr) {
    Error("Portal %d in sector %s target sector %s is NOT valid!\n", mlId, msSectorName.c_str(),
          msTargetSectorName.c_str());
  }
  return mpTargetSector;
}

tPortalList* cPortal::GetPortalList() {
  if (mbPortalsNeedUpdate) {
    cSector* pTarget = GetTargetSector();
    if (pTarget) {
      // Cleared only once the target is found, so a failed look-up is tried again on the next
      // call.
      mbPortalsNeedUpdate = false;
      for (int lId : mvPortalIds) {
        cPortal* pPortal = pTarget->GetPortal(lId);
        if (pPortal) mlstPortals.push_back(pPortal);
      }
    }
  }
  return &mlstPortals;
}

bool cPortal::IsVisible(cFrustum* apFrustum) {
  if (!mbActive) return false;
  // A portal is seen from its front only.
  if (cMath::PlaneToPointDist(mPlane, apFrustum->GetOrigin()) < 0) return false;
  if (apFrustum->CollideBoundingVolume(&mBV) != eFrustumCollision_Outside) return true;
  // The volume around the frustum's origin can touch the portal although the frustum itself misses
  // it, as when the viewer stands in the opening.
  return cMath::CheckCollisionBV(apFrustum->GetOriginBV(), mBV);
}

}  // namespace kes
