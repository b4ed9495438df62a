#pragma once
// A one-way opening from the sector that owns it into a target sector: its corner points,
// its plane and box, and which of the target's portals can be seen through it.

#include <list>
#include <vector>

#include "math/BoundingVolume.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class cPortal;
class cSector;
class cPortalContainer;
class cFrustum;

typedef std::list<cPortal*> tPortalList;
typedef tPortalList::iterator tPortalListIt;

/// Made by the map loader, then owned by the sector it is added to.
class cPortal {
 public:
  /// alId: the portal's number within its sector. The container is not owned.
  cPortal(int alId, cPortalContainer* apContainer);

  cPortal(const cPortal&) = delete;
  cPortal& operator=(const cPortal&) = delete;

  //------------------------------------------------------------------------------------
  // Building, in the loader's order.

  /// The target is looked up by this name on first use.
  void SetTargetSector(const tString& asSectorName);
  /// An id of a target-sector portal that can be seen through this one.
  void AddPortalId(int alId);
  /// The unit direction the portal faces; the side it is seen from.
  void SetNormal(const cVector3f& avNormal) { mvNormal = avNormal; }
  /// A corner in world space.
  void AddPoint(const cVector3f& avPoint) { mlstPoints.push_back(avPoint); }
  /// The transform of the portal's box (identity: the points are in world space).
  void SetTransform(const cMatrixf& a_mtxTrans) { mBV.SetTransform(a_mtxTrans); }
  /// Builds the box from the points and the plane from the normal and the box centre. A
  /// portal without points keeps an empty box at the origin.
  void Compile();

  //------------------------------------------------------------------------------------
  // Use

  /// The target sector, looked up once it is needed and kept; null with an error line (on
  /// every ask) when no sector has the target name.
  cSector* GetTargetSector();
  /// The sector the portal was added to.
  cSector* GetSector() const { return mpSector; }
  void SetSector(cSector* apSector) { mpSector = apSector; }
  const tString& GetSectorName() const { return msSectorName; }
  void SetSectorName(const tString& asName) { msSectorName = asName; }
  const tString& GetTargetSectorName() const { return msTargetSectorName; }

  /// The target sector's portals seen through this one, in id order; built on first use
  /// once the target resolves.
  tPortalList* GetPortalList();

  /// Active, the frustum's origin on or in front of the plane, and the box not outside the
  /// frustum (or touching the origin's small volume).
  bool IsVisible(cFrustum* apFrustum);

  int GetId() const { return mlId; }
  bool GetActive() const { return mbActive; }
  /// An inactive portal is never looked through.
  void SetActive(bool abX) { mbActive = abX; }
  const cVector3f& GetNormal() const { return mvNormal; }
  const cPlanef& GetPlane() const { return mPlane; }
  cBoundingVolume* GetBV() { return &mBV; }
  const std::vector<cVector3f>& GetPoints() const { return mlstPoints; }

 private:
  cPortalContainer* mpContainer;
  int mlId;
  tString msSectorName;
  tString msTargetSectorName;
  cSector* mpTargetSector;
  cSector* mpSector;
  std::vector<int> mvPortalIds;
  tPortalList mlstPortals;
  bool mbPortalsNeedUpdate;
  bool mbActive;
  cVector3f mvNormal;
  cPlanef mPlane;
  cBoundingVolume mBV;
  std::vector<cVector3f> mlstPoints;
};

}  // namespace kes
