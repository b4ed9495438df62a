#pragma once
// One visibility query from a viewpoint (a camera's or spot light's frustum, or a point
// light's volume): through which chains of portals each sector can be seen, as a tree of
// narrowing shadow volumes, and whether a volume lies in what can be seen.

#include <list>
#include <map>
#include <set>

#include "math/BoundingVolume.h"
#include "math/Frustum.h"
#include "math/MathTypes.h"
#include "system/Container.h"

namespace kes {

class cSector;
class cPortalContainer;
class cSectorVisibility;
class cPortalVisibilitySet;

enum eSectorVisibilityType : int {
  eSectorVisibilityType_BV = 0,
  eSectorVisibilityType_Frustum = 1,
  eSectorVisibilityType_LastEnum
};

typedef std::map<cSector*, cSectorVisibility*> tSectorVisibilityMap;
typedef tSectorVisibilityMap::iterator tSectorVisibilityMapIt;
typedef cSTLMapIterator<cSectorVisibility*, tSectorVisibilityMap, tSectorVisibilityMapIt> cSectorVisibilityIterator;

/// Made by the portal container (CreateVisibiltyFromFrustum / FromBV); the caller owns it.
class cSectorVisibilityContainer {
 public:
  /// A chain of portals longer than this is not followed. Real maps see through a handful
  /// of portals; the bound only keeps a cyclic portal graph from recursing without end.
  static constexpr int kMaxSearchDepth = 64;

  explicit cSectorVisibilityContainer(eSectorVisibilityType aType);
  /// Deletes every sector visibility and every set.
  ~cSectorVisibilityContainer();

  cSectorVisibilityContainer(const cSectorVisibilityContainer&) = delete;
  cSectorVisibilityContainer& operator=(const cSectorVisibilityContainer&) = delete;

  /// The viewpoint of the frustum kind (copied) or of the volume kind (copied).
  void SetFrustum(const cFrustum& aFrustum) { mFrustum = aFrustum; }
  void SetBV(const cBoundingVolume& aBV) { mBV = aBV; }

  /// Forgets the last query's sectors and sets, for a new query of that kind (its viewpoint
  /// set again before Compute).
  void Reset(eSectorVisibilityType aType);

  /// Finds the start sectors (whose box holds the origin) and searches from each.
  void Compute(cPortalContainer* apContainer);

  cSectorVisibilityIterator GetSectorIterator() { return cSectorVisibilityIterator(&m_mapSectors); }
  /// The sector's visibility, made without sets when the search never reached it.
  cSectorVisibility* GetSectorVisibilty(cSector* apSector);
  /// The sector's visibility, or null when the search never reached it.
  cSectorVisibility* FindSectorVisibility(cSector* apSector) const;
  /// A new empty set, owned by this container.
  cPortalVisibilitySet* CreatePortalVisibiltySet(cPortalVisibilitySet* apParent);

  /// The chain of apSet, then the viewpoint test.
  bool IntersectionBV(cBoundingVolume* apBV, cPortalVisibilitySet* apSet);
  /// The viewpoint alone: not outside the frustum, or touching the volume.
  bool ViewpointIntersection(cBoundingVolume* apBV);

  /// Follows the sector's portals (those seen through the portal at alIdx of apSet, or all
  /// without a set) and recurses into every target that can be seen.
  void SearchSector(cSector* apSector, cPortalVisibilitySet* apSet, int alIdx);

  eSectorVisibilityType GetType() const { return mType; }
  const cVector3f& GetOrigin() const { return mvOrigin; }
  bool IsStartSector(cSector* apSector) const { return m_setStartSectors.count(apSector) != 0; }
  int GetSectorVisibilityNum() const { return static_cast<int>(m_mapSectors.size()); }
  /// A number for one more volume tested against the sets' chains (see
  /// cPortalVisibilitySet::PassesChainFor); never 0.
  unsigned NextChainTest() {
    if (++mlChainTest == 0) ++mlChainTest;
    return mlChainTest;
  }

 private:
  std::set<cSector*> m_setStartSectors;
  tSectorVisibilityMap m_mapSectors;
  eSectorVisibilityType mType;
  std::list<cPortalVisibilitySet*> mlstSets;
  cVector3f mvOrigin;
  cBoundingVolume mBV;
  cFrustum mFrustum;
  unsigned mlChainTest = 0;
};

}  // namespace kes
