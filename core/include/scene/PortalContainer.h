#pragma once
// The render container of a 3D world: named sectors (rooms) joined by one-way portals, the
// drawables and entities filed by the sectors they touch, and the queries for what a
// frustum sees, which shadow casters a light has and what may overlap a volume.

#include <list>
#include <vector>
#include <map>
#include <memory>
#include <set>

#include "scene/Entity3D.h"
#include "scene/RenderableContainer.h"
#include "scene/Sector.h"

namespace kes {

class cPortalContainer;
class iLight3D;
class cSectorVisibilityContainer;

/// While false the container's transform callbacks do nothing; the container switches it
/// off while it builds a frame's visible set. Main thread only.
extern bool gbCallbackActive;

/// Sectors by byte-wise name order; every walk over all sectors goes in this order.
typedef std::map<tString, cSector*> tSectorMap;
typedef tSectorMap::iterator tSectorMapIt;

typedef std::list<iRenderable*> tRenderableList;
typedef tRenderableList::iterator tRenderableListIt;

//---------------------------------------------------------------------------------------
/// Re-files a dynamic drawable whenever its transform changes. Shared by every drawable of
/// one container and owned by it: never remove it from an entity (removal deletes).
class cPortalContainerCallback : public iEntityCallback {
 public:
  explicit cPortalContainerCallback(cPortalContainer* apContainer) : mpContainer(apContainer) {}
  void OnTransformUpdate(iEntity3D* apEntity) override;

 private:
  cPortalContainer* mpContainer;
};

/// The same for entities that are not drawn (physics bodies).
class cPortalContainerEntityCallback : public iEntityCallback {
 public:
  explicit cPortalContainerEntityCallback(cPortalContainer* apContainer) : mpContainer(apContainer) {}
  void OnTransformUpdate(iEntity3D* apEntity) override;

 private:
  cPortalContainer* mpContainer;
};

//---------------------------------------------------------------------------------------
/// Walks the entities that may overlap a query volume: every entity outside sectors, then
/// the entities of every sector whose box touches the volume; each entity once (entities
/// are stamped with the iteration's number). Callers test the entities themselves. The
/// container must not be changed while an iterator walks it.
class cPortalContainerEntityIterator {
 public:
  cPortalContainerEntityIterator(cPortalContainer* apContainer, cBoundingVolume* apBV);

  bool HasNext() const;
  /// The next entity, or null at the end.
  iEntity3D* Next();

 private:
  /// The next sector (from aIt on, aIt included) that has entities and touches the volume.
  tSectorMapIt FindSector(tSectorMapIt aIt);
  /// Moves on past exhausted sets and past entities already stamped by this iteration.
  void Advance();

  cPortalContainer* mpContainer;
  cBoundingVolume* mpBV;
  tSectorMap* mpSectorMap;
  tEntity3DSetIt mEntityEnd;
  tEntity3DSetIt mEntityIt;
  tSectorMapIt mSectorIt;
  int mlIteratorCount;
  bool mbEntitiesLeft;
};

//---------------------------------------------------------------------------------------
/// Created empty by the world, which owns it. Owns its sectors (and their portals) and both
/// callbacks; never the objects and entities it files. Main thread only.
class cPortalContainer : public iRenderableContainer {
  friend class cPortalContainerEntityIterator;

 public:
  cPortalContainer();
  ~cPortalContainer() override;

  cPortalContainer(const cPortalContainer&) = delete;
  cPortalContainer& operator=(const cPortalContainer&) = delete;

  //------------------------------------------------------------------------------------
  // Map building (the map loader)

  /// A name already present keeps its first sector (and false is returned).
  bool AddSector(const tString& asName);
  /// The sector of exactly that name, or null.
  cSector* GetSector(const tString& asName);
  /// Files fixed geometry in the named sector and grows the sector's box around it; false
  /// with a warning when no sector has the name (or for null).
  bool AddToSector(iRenderable* apObject, const tString& asSector);
  /// The named sector takes ownership of the portal; false with a warning when no sector
  /// has the name (the caller still owns the portal then).
  bool AddPortal(cPortal* apPortal, const tString& asSector);

  //------------------------------------------------------------------------------------
  // iRenderableContainer

  /// Files the drawable in every sector whose box it touches and picks its current sector:
  /// the first in name order whose box holds its centre, else the last one it touches.
  /// False with a warning for null.
  bool Add(iRenderable* apObject, bool abStatic) override;
  /// Takes a dynamic drawable out of every place it is filed in. Static objects stay.
  bool Remove(iRenderable* apObject) override;
  /// Adds what apFrustum sees through the portals, and what it sees outside sectors.
  void GetVisible(cFrustum* apFrustum, cRenderList* apRenderList) override;
  /// Re-files every entity against the sector boxes as they are now.
  void Compile() override;

  //------------------------------------------------------------------------------------
  // Entities that are not drawn (physics bodies)

  /// False with a warning for null.
  bool AddEntity(iEntity3D* apEntity);
  /// False for null.
  bool RemoveEntity(iEntity3D* apEntity);
  /// The entities that may overlap apBV; the volume must outlive the iterator.
  cPortalContainerEntityIterator GetEntityIterator(cBoundingVolume* apBV);
  /// The same entities in the order they were made (their save object ids), for callers that act
  /// on each in turn: the iterator follows the entities' addresses, which differ from run to run.
  std::vector<iEntity3D*> GetEntitiesInBV(cBoundingVolume* apBV);

  //------------------------------------------------------------------------------------
  // Visible set and lights

  /// Adds one object; a light newly added is offered its shadow casters.
  void AddToRenderList(iRenderable* apObject, cFrustum* apFrustum, cRenderList* apRenderList);
  /// Offers a shadow-casting light the objects of the sectors it is filed in (or those
  /// outside sectors). A static light gathers its static casters once.
  void AddLightShadowCasters(iLight3D* apLight, cFrustum* apFrustum, cRenderList* apRenderList);
  /// New computed queries; the caller owns them.
  cSectorVisibilityContainer* CreateVisibiltyFromFrustum(cFrustum* apFrustum);
  cSectorVisibilityContainer* CreateVisibiltyFromBV(cBoundingVolume* apBV);

  //------------------------------------------------------------------------------------
  // Re-filing (the callbacks)

  void RefileDynamic(iRenderable* apObject);
  void RefileEntity(iEntity3D* apEntity);

  //------------------------------------------------------------------------------------
  // Reading

  tSectorMap* GetSectorMap() { return &m_mapSectors; }
  int GetSectorNum() const { return static_cast<int>(m_mapSectors.size()); }
  tRenderableSet* GetDynamicOutsideSectors() { return &m_setDynamicObjects; }
  tRenderableList* GetStaticOutsideSectors() { return &mlstStaticObjects; }
  tEntity3DSet* GetEntitiesOutsideSectors() { return &m_setEntities; }
  /// The names of the sectors the last GetVisible used, in visiting order.
  const std::list<tString>& GetVisibleSectorNames() const { return mlstVisibleSectors; }
  int GetIteratorCount() const { return mlEntityIterateCount; }
  void AddVisibleSectorName(const tString& asName) { mlstVisibleSectors.push_back(asName); }

  /// The sectors (empty ones left out) whose box holds the point, in name order, into avSectors.
  void GetSectorsAt(const cVector3f& avPoint, std::vector<cSector*>& avSectors);
  /// A sector came or its box grew: the boxes are gathered again at the next GetSectorsAt.
  void SectorBoxesChanged() { mbSectorBoxesValid = false; }

 private:
  /// A sector's box kept beside the others, so that finding the sectors at a point reads one
  /// small array instead of every sector.
  struct cSectorBox {
    cVector3f mvMin, mvMax;
    cSector* mpSector;
  };

  /// Steps 2, 4 and 5 of filing a drawable (the callback is attached by the caller).
  void FileObject(iRenderable* apObject, bool abStatic);
  void FileEntity(iEntity3D* apEntity);
  /// Takes a drawable out of its sectors' dynamic sets (or from outside sectors).
  void UnfileDynamic(iRenderable* apObject);
  void UnfileEntity(iEntity3D* apEntity);

  tSectorMap m_mapSectors;
  int mlEntityIterateCount;
  cPortalContainerCallback* mpDynamicCallback;
  cPortalContainerEntityCallback* mpEntityCallback;
  tRenderableSet m_setDynamicObjects;
  tRenderableList mlstStaticObjects;
  tEntity3DSet m_setEntities;
  std::list<tString> mlstVisibleSectors;
  std::vector<cSectorBox> mvSectorBoxes;  ///< the non-empty sectors in name order
  bool mbSectorBoxesValid = false;
  /// GetVisible's query, emptied and used again by each call: made anew, its block (larger
  /// than the heap's small sizes) would make the heap gather every small block freed since,
  /// which after a frame that freed many costs far more than the query.
  std::unique_ptr<cSectorVisibilityContainer> mpVisibleQuery;
};

}  // namespace kes
