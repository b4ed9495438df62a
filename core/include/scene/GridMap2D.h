#pragma once
// The spatial index of a 2D world: a uniform grid of cells, each holding the entities whose
// bounding box touches it, with a global list for entities too large for the grid and an
// outside list for entities that reach beyond it. A rectangle query yields every entity
// whose cells the rectangle touches, each once.

#include <map>
#include <vector>

#include "math/MathTypes.h"

namespace kes {

class iEntity2D;
class cGridMap2D;
class cGrid2DObject;

/// Grid objects of one cell or list, by handle (the order the entities were added in).
typedef std::map<int, cGrid2DObject*> tGrid2DObjectMap;
typedef tGrid2DObjectMap::iterator tGrid2DObjectMapIt;
typedef std::vector<tGrid2DObjectMap> tGrid2DObjectMapVec;

//---------------------------------------------------------------------------------------
/// The placement of one entity in a grid map; made and owned by the map.
class cGrid2DObject {
 public:
  /// Places the entity with its freshly computed bounding box.
  cGrid2DObject(iEntity2D* apEntity, cGridMap2D* apGridMap, int alHandle);

  /// Re-places the object for the rectangle; nothing happens when its cells are unchanged.
  void Update(const cRect2f& aRect);
  /// Takes the object out of every cell and list it is in.
  void Destroy();

  iEntity2D* GetEntity() const { return mpEntity; }
  cGridMap2D* GetGridMap() const { return mpGridMap; }
  int GetHandle() const { return mlHandle; }
  bool IsOutside() const { return mbIsOutside; }
  bool IsGlobal() const { return mbIsGlobal; }
  /// The first cell and the cell counts of the last placement in cells.
  const cVector2l& GetFirstCell() const { return mvPosition; }
  const cVector2l& GetCellCount() const { return mvGridSpan; }

  /// The iteration stamp of the last query that returned the object.
  int mlCount;

 private:
  void LeaveCells();

  cVector2l mvPosition;
  cVector2l mvGridSpan;
  std::vector<tGrid2DObjectMap*> mvGridParents;
  iEntity2D* mpEntity;
  cGridMap2D* mpGridMap;
  bool mbIsOutside;
  bool mbIsGlobal;
  int mlHandle;
};

//---------------------------------------------------------------------------------------
/// What a grid query yields. No virtual destructor: the concrete iterator is deleted by its type.
class iGridMap2DIt {
 public:
  virtual bool HasNext() = 0;
  /// The next entity, or null at the end.
  virtual iEntity2D* Next() = 0;
};

/// The entities of the global list, then of the outside list when the query reaches beyond the
/// grid, then of the cells under the rectangle row by row; each entity once.
class cGridMap2DRectIt final : public iGridMap2DIt {
 public:
  /// Starts a query of the cells from avPos, avSize cells wide and high; takes a new stamp.
  cGridMap2DRectIt(cGridMap2D* apGridMap, cVector2l avPos, cVector2l avSize);

  bool HasNext() override;
  iEntity2D* Next() override;

 private:
  void GetGridObject();

  cGridMap2D* mpGridMap;
  int mlType;                // 0 global list, 1 outside list, 2 cells, -1 finished
  tGrid2DObjectMap* mpCell;  // the list or cell being walked
  tGrid2DObjectMapIt mIt;
  cVector2l mvPos;
  cVector2l mvSize;
  int mlGridNum;
  int mlGridAdd;
  int mlGridRowCount;
  int mlGridColCount;
  bool mbUpdated;
  cGrid2DObject* mpObject;
};

//---------------------------------------------------------------------------------------
class iLowLevelGraphics;

/// One per kind of entity in a 2D world. Owns its grid objects, not the entities.
class cGridMap2D {
  friend class cGrid2DObject;
  friend class cGridMap2DRectIt;

 public:
  /// World size and cell size in world units; avMaxArraySize is the most cells an entity may
  /// span in x and in y before it goes to the global list. Sizes below 1 are taken as 1.
  cGridMap2D(cVector2l avSize, cVector2l avGridSize, cVector2l avMaxArraySize);
  /// Releases the grid objects; entities still in the map are told they are in none.
  ~cGridMap2D();

  cGridMap2D(const cGridMap2D&) = delete;
  cGridMap2D& operator=(const cGridMap2D&) = delete;

  /// Places the entity; true.
  bool AddEntity(iEntity2D* apEntity);
  /// False when the entity is in no grid map (or in another one). The entity is not deleted.
  bool RemoveEntity(iEntity2D* apEntity);

  /// A new query over the rectangle; the caller deletes it. Valid while the map is unchanged.
  cGridMap2DRectIt* GetRectIterator(const cRect2f& aRect);

  /// The cell's objects; null outside the grid.
  tGrid2DObjectMap* GetAt(int alX, int alY);

  /// The cells a rectangle spans with these cell sizes: first column and row, and the counts.
  /// A right or bottom edge exactly on a cell border also counts the cell beyond it.
  static void GetCellSpan(const cRect2f& aRect, const cVector2f& avCellSize, cVector2l& avFirst, cVector2l& avCount);

  /// Debug drawing: the outlines of the cells, and of the entities' boxes moved by -avOffset.
  void DrawGrid(iLowLevelGraphics* apLowLevel, float afZ, const cColor& aCol);
  void DrawEntityGrids(iLowLevelGraphics* apLowLevel, const cVector2f& avOffset, float afZ, const cColor& aCol);

  const tGrid2DObjectMap* GetAllMap() const { return &m_mapAllObjects; }
  const tGrid2DObjectMap* GetGlobalMap() const { return &m_mapGlobalObjects; }
  const tGrid2DObjectMap* GetOutsideMap() const { return &m_mapOutsideObjects; }
  const cVector2l& GetMaxArraySize() const { return mvMaxArraySize; }
  const cVector2l& GetGridSize() const { return mvGridSize; }
  const cVector2l& GetCellSize() const { return mvGridSize_Cell; }
  const cVector2l& GetWorldSize() const { return mvSize; }

 private:
  tGrid2DObjectMapVec mvGrid;
  tGrid2DObjectMap m_mapAllObjects;
  tGrid2DObjectMap m_mapGlobalObjects;
  tGrid2DObjectMap m_mapOutsideObjects;
  int mlGlobalCount;
  int mlHandleCount;
  cVector2l mvSize;
  cVector2l mvGridSize;
  cVector2l mvGridSize_Cell;
  cVector2l mvMaxArraySize;
};

}  // namespace kes
