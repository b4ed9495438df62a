#pragma once
// The portals through which a sector was entered at one step of a visibility search,
// linked to the set through which the previous sector was entered.

#include <vector>

#include "scene/PortalVisibility.h"

namespace kes {

class cPortal;
class cBoundingVolume;
class cSectorVisibilityContainer;

/// Made and owned by a cSectorVisibilityContainer; owns its portal visibilities.
class cPortalVisibilitySet {
 public:
  /// apParent: the set of the previous step, null when that sector was a start sector.
  cPortalVisibilitySet(cSectorVisibilityContainer* apContainer, cPortalVisibilitySet* apParent);
  ~cPortalVisibilitySet();

  cPortalVisibilitySet(const cPortalVisibilitySet&) = delete;
  cPortalVisibilitySet& operator=(const cPortalVisibilitySet&) = delete;

  /// Records the portal with the shadow volume its box casts from the container's origin;
  /// returns the entry's index.
  int AddPortalVisibility(cPortal* apPortal);
  cPortalVisibility* GetPortalVisibility(int alIdx) { return mvVisibility[alIdx]; }
  int GetVisibilityNum() const { return static_cast<int>(mvVisibility.size()); }
  bool PortalExists(cPortal* apPortal) const;

  /// Whether the volume lies behind one of the set's portals (an empty set lets nothing by).
  bool PassesSet(cBoundingVolume* apBV);
  /// Whether this set and every ancestor let the volume by.
  bool PassesChain(cBoundingVolume* apBV);
  /// PassesChain for the volume of test alTest (non-zero, a new number for each volume):
  /// a set's answer is kept for that test, so chains that share ancestors test them once.
  bool PassesChainFor(cBoundingVolume* apBV, unsigned alTest);
  /// Whether the portal was passed by this set or an ancestor.
  bool PortalInChain(cPortal* apPortal) const;

  cPortalVisibilitySet* GetParent() const { return mpParent; }
  /// The number of sets in the chain up to and including this one.
  int GetDepth() const { return mlDepth; }

 private:
  std::vector<cPortalVisibility*> mvVisibility;
  cPortalVisibilitySet* mpParent;
  cSectorVisibilityContainer* mpContainer;
  int mlDepth;
  /// The test whose answer mbChainPasses holds; 0 for none.
  unsigned mlChainTest = 0;
  bool mbChainPasses = false;
};

}  // namespace kes
