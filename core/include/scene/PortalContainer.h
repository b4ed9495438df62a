#pragma once
// The render container of a 3D world: sectors joined by portals, the drawables and entities
// filed in them, and the queries for what a frustum sees and what may overlap a volume.
// Stand-in until sectors and portals are built: a world without sectors, whose entities all
// lie outside sectors and are therefore returned by every entity query.

#include <list>

#include "scene/Entity3D.h"
#include "system/Log.h"

namespace kes {

class cBoundingVolume;

/// Walks the entities that may overlap a query volume; each entity once.
class cPortalContainerEntityIterator {
 public:
  explicit cPortalContainerEntityIterator(tEntity3DList* apEntities) : mlstEntities(*apEntities) {
    mIt = mlstEntities.begin();
  }
  cPortalContainerEntityIterator(const cPortalContainerEntityIterator& aOther) : mlstEntities(aOther.mlstEntities) {
    mIt = mlstEntities.begin();
  }

  bool HasNext() const { return mIt != mlstEntities.end(); }
  iEntity3D* Next() { return mIt == mlstEntities.end() ? nullptr : *mIt++; }

 private:
  tEntity3DList mlstEntities;
  tEntity3DListIt mIt;
};

class cPortalContainer {
 public:
  /// Files an entity that is not drawn; false (with a warning) for null.
  bool AddEntity(iEntity3D* apEntity) {
    if (apEntity == nullptr) {
      Warning("Trying to add NULL object to portal container!\n");
      return false;
    }
    mlstEntities.push_back(apEntity);
    return true;
  }
  bool RemoveEntity(iEntity3D* apEntity) {
    if (apEntity == nullptr) return false;
    mlstEntities.remove(apEntity);
    return true;
  }

  /// The entities that may overlap apBV.
  cPortalContainerEntityIterator GetEntityIterator(cBoundingVolume* apBV) {
    (void)apBV;
    return cPortalContainerEntityIterator(&mlstEntities);
  }

 private:
  tEntity3DList mlstEntities;
};

}  // namespace kes
