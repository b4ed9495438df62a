// One visibility query: start sectors, the recursive search through portals and the tests
// of volumes against the viewpoint and the chains of portal shadow volumes.
#include "scene/SectorVisibilityContainer.h"

#include "math/Math.h"
#include "scene/Portal.h"
#include "scene/PortalContainer.h"
#include "scene/PortalVisibilitySet.h"
#include "scene/Sector.h"
#include "scene/SectorVisibility.h"

namespace kes {

cSectorVisibilityContainer::cSectorVisibilityContainer(eSectorVisibilityType aType) : mType(aType) {}

cSectorVisibilityContainer::~cSectorVisibilityContainer() {
  STLMapDeleteAll(m_mapSectors);
  STLDeleteAll(mlstSets);
}

void cSectorVisibilityContainer::Reset(eSectorVisibilityType aType) {
  STLMapDeleteAll(m_mapSectors);
  STLDeleteAll(mlstSets);
  m_setStartSectors.clear();
  mType = aType;
}

void cSectorVisibilityContainer::Compute(cPortalContainer* apContainer) {
  m_setStartSectors.clear();
  mvOrigin = mType == eSectorVisibilityType_Frustum ? mFrustum.GetOrigin() : mBV.GetPosition();

  std::vector<cSector*> vStart;
  apContainer->GetSectorsAt(mvOrigin, vStart);
  m_setStartSectors.insert(vStart.begin(), vStart.end());
  // Walk the start sectors in name order so that the result never depends on addresses.
  for (cSector* pSector : vStart) SearchSector(pSector, nullptr, 0);
}

cSectorVisibility* cSectorVisibilityContainer::FindSectorVisibility(cSector* apSector) const {
  auto it = m_mapSectors.find(apSector);
  return it != m_mapSectors.end() ? it->second : nullptr;
}

cSectorVisibility* cSectorVisibilityContainer::GetSectorVisibilty(cSector* apSector) {
  if (cSectorVisibility* pFound = FindSectorVisibility(apSector)) return pFound;
  cSectorVisibility* pVis = new cSectorVisibility(apSector, this);
  m_mapSectors.insert(tSectorVisibilityMap::value_type(apSector, pVis));
  return pVis;
}

cPortalVisibilitySet* cSectorVisibilityContainer::CreatePortalVisibiltySet(cPortalVisibilitySet* apParent) {
  cPortalVisibilitySet* pSet = new cPortalVisibilitySet(this, apParent);
  mlstSets.push_back(pSet);
  return pSet;
}

bool cSectorVisibilityContainer::ViewpointIntersection(cBoundingVolume* apBV) {
  if (mType == eSectorVisibilityType_Frustum) return mFrustum.CollideBoundingVolume(apBV) != eFrustumCollision_Outside;
  return cMath::CheckCollisionBV(mBV, *apBV);
}

bool cSectorVisibilityContainer::IntersectionBV(cBoundingVolume* apBV, cPortalVisibilitySet* apSet) {
  if (apSet && !apSet->PassesChain(apBV)) return false;
  return ViewpointIntersection(apBV);
}

void cSectorVisibilityContainer::SearchSector(cSector* apSector, cPortalVisibilitySet* apSet, int alIdx) {
  cSectorVisibility* pVisSector = GetSectorVisibilty(apSector);

  tPortalList* pPortals =
      apSet ? apSet->GetPortalVisibility(alIdx)->mpPortal->GetPortalList() : apSector->GetPortalList();

  // A cyclic portal graph would otherwise be followed round and round while the portals'
  // shadow volumes let it (a viewer standing in a doorway casts none).
  if (apSet && apSet->GetDepth() >= kMaxSearchDepth) return;

  for (cPortal* pPortal : *pPortals) {
    cSector* pTarget = pPortal->GetTargetSector();
    if (pTarget == nullptr || IsStartSector(pTarget)) continue;
    if (pVisSector->PortalExists(pPortal)) continue;
    // Passing a portal a second time on one path sees nothing the first pass did not.
    if (apSet && apSet->PortalInChain(pPortal)) continue;
    if (apSet && !apSet->PassesChain(pPortal->GetBV())) continue;
    if (!ViewpointIntersection(pPortal->GetBV()) || !pPortal->GetActive()) continue;
    if (cMath::PlaneToPointDist(pPortal->GetPlane(), mvOrigin) < 0) continue;

    cSectorVisibility* pVisTarget = GetSectorVisibilty(pTarget);
    cPortalVisibilitySet* pSet = CreatePortalVisibiltySet(apSet);
    pVisTarget->AddVisibilitySet(pSet);
    int lIdx = pSet->AddPortalVisibility(pPortal);
    SearchSector(pTarget, pSet, lIdx);
  }
}

}  // namespace kes
