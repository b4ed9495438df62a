#pragma once
// What one visibility query knows of one sector: the sets of portals through which it was
// entered, and whether a volume in it can be seen.

#include <vector>

namespace kes {

class cSector;
class cPortal;
class cBoundingVolume;
class cPortalVisibilitySet;
class cSectorVisibilityContainer;

/// Made and owned by a cSectorVisibilityContainer.
class cSectorVisibility {
 public:
  cSectorVisibility(cSector* apSector, cSectorVisibilityContainer* apContainer)
      : mpSector(apSector), mpContainer(apContainer) {}

  cSectorVisibility(const cSectorVisibility&) = delete;
  cSectorVisibility& operator=(const cSectorVisibility&) = delete;

  /// Without sets (a start sector, or one the search never reached) the viewpoint test
  /// alone; else true when some set's chain and the viewpoint both let the volume by.
  bool IntersectionBV(cBoundingVolume* apBV);

  /// The set is not owned.
  void AddVisibilitySet(cPortalVisibilitySet* apSet) { mvSets.push_back(apSet); }
  /// Whether a set holds this portal.
  bool PortalExists(cPortal* apPortal);
  /// The first set whose first portal belongs to apSector, or null.
  cPortalVisibilitySet* GetSetConnectingFromSector(cSector* apSector);

  cSector* GetSector() const { return mpSector; }
  int GetSetNum() const { return static_cast<int>(mvSets.size()); }
  cPortalVisibilitySet* GetSet(int alIdx) { return mvSets[alIdx]; }

 private:
  cSector* mpSector;
  std::vector<cPortalVisibilitySet*> mvSets;
  cSectorVisibilityContainer* mpContainer;
};

}  // namespace kes
