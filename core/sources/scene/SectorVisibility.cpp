// Sector visibilities: whether a volume in a sector can be seen along any of the chains of
// portals through which the sector was entered.
#include "scene/SectorVisibility.h"

#include "scene/Portal.h"
#include "scene/PortalVisibilitySet.h"
#include "scene/SectorVisibilityContainer.h"

namespace kes {

bool cSectorVisibility::IntersectionBV(cBoundingVolume* apBV) {
  // The viewpoint test is the same for every set, so it goes first and once; the sets' chains
  // share their first steps, whose answers are kept for this volume.
  if (!mpContainer->ViewpointIntersection(apBV)) return false;
  if (mvSets.empty()) return true;
  const unsigned lTest = mpContainer->NextChainTest();
  for (cPortalVisibilitySet* pSet : mvSets) {
    if (pSet->PassesChainFor(apBV, lTest)) return true;
  }
  return false;
}

bool cSectorVisibility::PortalExists(cPortal* apPortal) {
  for (cPortalVisibilitySet* pSet : mvSets) {
    if (pSet->PortalExists(apPortal)) return true;
  }
  return false;
}

cPortalVisibilitySet* cSectorVisibility::GetSetConnectingFromSector(cSector* apSector) {
  for (cPortalVisibilitySet* pSet : mvSets) {
    if (pSet->GetVisibilityNum() > 0 && pSet->GetPortalVisibility(0)->mpPortal->GetSector() == apSector) return pSet;
  }
  return nullptr;
}

}  // namespace kes
