#pragma once
// A sector of a 3D world: a named room of the portal container, with the fixed geometry,
// the movable drawables and the entities that touch its box, the portals that lead out of
// it, and the ambient colour of its lighting.

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "math/BoundingVolume.h"
#include "math/MathTypes.h"
#include "scene/Portal.h"
#include "system/String.h"

namespace kes {

class iRenderable;
class iEntity3D;
class cPortalContainer;
class cFrustum;
class cRenderList;

typedef std::set<iRenderable*> tRenderableSet;
typedef tRenderableSet::iterator tRenderableSetIt;
typedef std::set<iEntity3D*> tEntity3DSet;
typedef tEntity3DSet::iterator tEntity3DSetIt;

/// The drawables of a sector: a set in address order, like tRenderableSet, kept in one array
/// so that the visibility walk reads the pointers in a row and can fetch the objects ahead.
class cSectorRenderables {
 public:
  typedef std::vector<iRenderable*>::const_iterator const_iterator;

  /// False when the drawable is there already.
  bool insert(iRenderable* apObject) {
    auto it = std::lower_bound(mvObjects.begin(), mvObjects.end(), apObject, std::less<iRenderable*>());
    if (it != mvObjects.end() && *it == apObject) return false;
    mvObjects.insert(it, apObject);
    return true;
  }
  /// The number removed (0 or 1).
  size_t erase(iRenderable* apObject) {
    auto it = std::lower_bound(mvObjects.begin(), mvObjects.end(), apObject, std::less<iRenderable*>());
    if (it == mvObjects.end() || *it != apObject) return 0;
    mvObjects.erase(it);
    return 1;
  }
  size_t count(iRenderable* apObject) const {
    return std::binary_search(mvObjects.begin(), mvObjects.end(), apObject, std::less<iRenderable*>()) ? 1 : 0;
  }
  const_iterator begin() const { return mvObjects.begin(); }
  const_iterator end() const { return mvObjects.end(); }
  size_t size() const { return mvObjects.size(); }
  bool empty() const { return mvObjects.empty(); }
  iRenderable* operator[](size_t alIdx) const { return mvObjects[alIdx]; }

 private:
  std::vector<iRenderable*> mvObjects;
};

/// Made by the portal container (AddSector), which owns it. Owns its portals; never the
/// objects filed in it.
class cSector {
 public:
  /// An empty sector: its box is inverted (minimum above maximum) until static geometry or
  /// a portal is added. The container is not owned.
  explicit cSector(const tString& asName, cPortalContainer* apContainer = nullptr);
  /// Deletes the portals.
  ~cSector();

  cSector(const cSector&) = delete;
  cSector& operator=(const cSector&) = delete;

  const tString& GetName() const { return msName; }
  cPortalContainer* GetContainer() const { return mpContainer; }

  /// Takes ownership; the portal's sector becomes this one and the box grows around it.
  void AddPortal(cPortal* apPortal);
  /// The first portal with the id, or null.
  cPortal* GetPortal(int alId);
  tPortalList* GetPortalList() { return &mlstPortals; }

  /// Files the drawable here (static or dynamic set) when it touches the box; true then.
  bool TryToAdd(iRenderable* apObject, bool abStatic);
  /// Files the entity here when its box touches the sector's box; true then.
  bool TryToAddEntity(iEntity3D* apEntity);
  void RemoveDynamic(iRenderable* apObject) { m_setDynamicObjects.erase(apObject); }
  void RemoveEntity(iEntity3D* apEntity) { m_setEntities.erase(apEntity); }
  /// Files fixed geometry unconditionally and grows the box around it (map loading).
  void AddStaticObject(iRenderable* apObject);

  /// A direct recursive walk through the portals, marking each sector visited with the
  /// container's iteration count; apPortal is the portal looked through, or null at the
  /// start. The container's GetVisible uses the sector visibility search instead.
  void GetVisible(cFrustum* apFrustum, cRenderList* apRenderList, cPortal* apPortal);

  /// The sector's box, in world space (the transform is the identity).
  cBoundingVolume* GetBV() { return &mBV; }
  /// No geometry and no portal has grown the box yet. Its stored box is inverted, which the
  /// volume would read as a box spanning the whole map, so empty sectors take nothing.
  bool IsEmpty() const;
  cSectorRenderables* GetStaticSet() { return &m_setStaticObjects; }
  cSectorRenderables* GetDynamicSet() { return &m_setDynamicObjects; }
  tEntity3DSet* GetEntitySet() { return &m_setEntities; }

  int GetVisitStamp() const { return mlVisitStamp; }

  /// Multiplied into the renderer's ambient colour for objects drawn in this sector.
  const cColor& GetAmbientColor() const { return mAmbientColor; }
  void SetAmbientColor(const cColor& aColor) { mAmbientColor = aColor; }

 private:
  /// Adds this sector to the entity's sector list unless it is there already.
  void RecordIn(iEntity3D* apEntity);
  /// Grows the box per axis to enclose the world box avMin..avMax.
  void GrowBox(const cVector3f& avMin, const cVector3f& avMax);

  cPortalContainer* mpContainer;
  tString msName;
  cBoundingVolume mBV;
  int mlVisitStamp;
  cSectorRenderables m_setStaticObjects;
  cSectorRenderables m_setDynamicObjects;
  tEntity3DSet m_setEntities;
  tPortalList mlstPortals;
  cColor mAmbientColor;
};

}  // namespace kes
