// The 2D grid map: placement of entities in cells and the global and outside lists, and the
// rectangle query that returns each entity once by stamping it.
#include "scene/GridMap2D.h"

#include <climits>
#include <cmath>

#include "graphics/LowLevelGraphics.h"
#include "scene/Entity2D.h"

namespace kes {

namespace {
// Cell numbers are kept far from the int limits so that sums of first cells and counts never
// overflow, whatever a position holds.
const double kMaxCell = 1 << 28;

// Casting NaN or an out-of-range double to int is undefined, so both are caught before the cast.
// The cast cuts toward zero, so a position must be floored before it comes here: -0.2 would
// otherwise land in cell 0 instead of -1.
int ToCell(double afX) {
  if (std::isnan(afX)) return 0;
  if (afX > kMaxCell) return static_cast<int>(kMaxCell);
  if (afX < -kMaxCell) return -static_cast<int>(kMaxCell);
  return static_cast<int>(afX);
}

int AtLeastOne(int alX) { return alX < 1 ? 1 : alX; }
}  // namespace

//---------------------------------------------------------------------------------------
// Grid objects

cGrid2DObject::cGrid2DObject(iEntity2D* apEntity, cGridMap2D* apGridMap, int alHandle)
    : mlCount(0),
      mvPosition(-1000, -1000),
      mvGridSpan(-1, -1),
      mvGridParents(static_cast<size_t>(apGridMap->mvMaxArraySize.x) * apGridMap->mvMaxArraySize.y, nullptr),
      mpEntity(apEntity),
      mpGridMap(apGridMap),
      mbIsOutside(false),
      mbIsGlobal(false),
      mlHandle(alHandle) {
  // Update places the object by this box, so it is refreshed first. The initial span of -1 matches
  // no real span, whose counts start at 1, so the first Update cannot leave early as unchanged.
  mpEntity->UpdateBoundingBox();
  Update(mpEntity->GetBoundingBox());
}

// mvGridParents remembers the cells that hold this object, so leaving needs no search of the grid.
// Slots stay null where the span is small or partly off the grid.
void cGrid2DObject::LeaveCells() {
  for (tGrid2DObjectMap*& pCell : mvGridParents) {
    if (pCell == nullptr) continue;
    pCell->erase(mlHandle);
    pCell = nullptr;
  }
}

void cGrid2DObject::Update(const cRect2f& aRect) {
  const cVector2f vCellSize(static_cast<float>(mpGridMap->mvGridSize_Cell.x),
                            static_cast<float>(mpGridMap->mvGridSize_Cell.y));
  const cVector2l& vMax = mpGridMap->mvMaxArraySize;

  // The limit leaves room for the extra cell GetCellSpan may add. With cells of 64 and a maximum
  // of 4, a width of 191 gives 2 + 1 = 3 and covers 4 cells at most; a width of 192 gives 3 + 1 =
  // 4 and makes the object global. This keeps the writes to mvGridParents below in bounds.
  if (aRect.h < 0 || aRect.w < 0 || std::isnan(aRect.w) || std::isnan(aRect.h) ||
      ToCell(aRect.w / vCellSize.x) + 1 >= vMax.x || ToCell(aRect.h / vCellSize.y) + 1 >= vMax.y) {
    if (mbIsGlobal) return;
    mbIsGlobal = true;
    LeaveCells();
    // A global object is returned by every query from the global list; left in the outside
    // list too it would be returned twice, and after removal from a stale entry.
    if (mbIsOutside) {
      mpGridMap->m_mapOutsideObjects.erase(mlHandle);
      mbIsOutside = false;
    }
    mpGridMap->m_mapGlobalObjects.insert(tGrid2DObjectMap::value_type(mlHandle, this));
    return;
  }

  cVector2l vFirst, vCount;
  cGridMap2D::GetCellSpan(aRect, vCellSize, vFirst, vCount);
  // A global object keeps its last cells; it must leave the global list even when it comes
  // back to exactly those cells.
  if (!mbIsGlobal && vFirst == mvPosition && vCount == mvGridSpan) return;

  // This must come before the loop below, which overwrites the only record of the old cells.
  LeaveCells();
  if (mbIsGlobal) {
    mpGridMap->m_mapGlobalObjects.erase(mlHandle);
    mbIsGlobal = false;
  }
  if (mbIsOutside) {
    mpGridMap->m_mapOutsideObjects.erase(mlHandle);
    mbIsOutside = false;
  }

  mvPosition = vFirst;
  mvGridSpan = vCount;

  const cVector2l& vGrid = mpGridMap->mvGridSize;
  for (int i = 0; i < vCount.x; ++i) {
    for (int j = 0; j < vCount.y; ++j) {
      const int lX = vFirst.x + i, lY = vFirst.y + j;
      // An object partly off the grid is in the outside list as well as in its inside cells. The
      // flag makes it enter that list once, however many of its cells are off the grid.
      if (lX < 0 || lX >= vGrid.x || lY < 0 || lY >= vGrid.y) {
        if (!mbIsOutside) {
          mpGridMap->m_mapOutsideObjects.insert(tGrid2DObjectMap::value_type(mlHandle, this));
          mbIsOutside = true;
        }
        continue;
      }
      tGrid2DObjectMap* pCell = &mpGridMap->mvGrid[static_cast<size_t>(lX) + static_cast<size_t>(lY) * vGrid.x];
      pCell->insert(tGrid2DObjectMap::value_type(mlHandle, this));
      mvGridParents[static_cast<size_t>(j) * vMax.x + i] = pCell;
    }
  }
}

// Leaves m_mapAllObjects alone, because the map's destructor calls this while walking it;
// RemoveEntity erases that entry itself.
void cGrid2DObject::Destroy() {
  LeaveCells();
  if (mbIsGlobal) mpGridMap->m_mapGlobalObjects.erase(mlHandle);
  if (mbIsOutside) mpGridMap->m_mapOutsideObjects.erase(mlHandle);
  mbIsGlobal = false;
  mbIsOutside = false;
}

//---------------------------------------------------------------------------------------
// Grid map

cGridMap2D::cGridMap2D(cVector2l avSize, cVector2l avGridSize, cVector2l avMaxArraySize)
    : mlGlobalCount(0),
      mlHandleCount(0),
      mvSize(avSize),
      mvGridSize_Cell(AtLeastOne(avGridSize.x), AtLeastOne(avGridSize.y)),
      mvMaxArraySize(AtLeastOne(avMaxArraySize.x), AtLeastOne(avMaxArraySize.y)) {
  // A negative world size leaves a grid of one cell rather than a negative one.
  mvGridSize = cVector2l(AtLeastOne(avSize.x / mvGridSize_Cell.x + 1), AtLeastOne(avSize.y / mvGridSize_Cell.y + 1));
  // The extra cell per axis takes the remainder and the far edge: size 640 with cells of 64 gives
  // 11 columns. Placed objects keep pointers into mvGrid, so it must not be resized later.
  mvGrid.resize(static_cast<size_t>(mvGridSize.x) * mvGridSize.y);
}

cGridMap2D::~cGridMap2D() {
  for (auto& entry : m_mapAllObjects) {
    cGrid2DObject* pObject = entry.second;
    pObject->Destroy();
    // The map does not own the entities, but they must still be alive here so that their links can
    // be cleared.
    pObject->GetEntity()->SetGrid2DObject(nullptr);
    delete pObject;
  }
}

void cGridMap2D::GetCellSpan(const cRect2f& aRect, const cVector2f& avCellSize, cVector2l& avFirst,
                             cVector2l& avCount) {
  // Flooring keeps negative positions in the right cell: with cells of 64, x = -10 belongs to cell
  // -1.
  avFirst.x = ToCell(std::floor(aRect.x / avCellSize.x));
  avFirst.y = ToCell(std::floor(aRect.y / avCellSize.y));
  const int lSpanX = ToCell(aRect.w / avCellSize.x);
  const int lSpanY = ToCell(aRect.h / avCellSize.y);
  avCount.x = lSpanX + 1;
  avCount.y = lSpanY + 1;
  // The width alone misses a rectangle that starts late in its first cell. With cells of 64, x =
  // 60 and w = 10 give first cell 0 and span 0, but the right edge at 70 is past 64, so the count
  // becomes 2. An edge exactly on the border also counts as reaching the next cell.
  if (aRect.x + aRect.w >= static_cast<float>(lSpanX + avFirst.x + 1) * avCellSize.x) ++avCount.x;
  if (aRect.y + aRect.h >= static_cast<float>(lSpanY + avFirst.y + 1) * avCellSize.y) ++avCount.y;
}

bool cGridMap2D::AddEntity(iEntity2D* apEntity) {
  if (apEntity == nullptr) return false;
  // An entity already placed somewhere is moved here, never placed twice.
  if (apEntity->GetGrid2DObject()) apEntity->GetGrid2DObject()->GetGridMap()->RemoveEntity(apEntity);
  cGrid2DObject* pObject = new cGrid2DObject(apEntity, this, mlHandleCount);
  apEntity->SetGrid2DObject(pObject);
  m_mapAllObjects.insert(tGrid2DObjectMap::value_type(mlHandleCount, pObject));
  ++mlHandleCount;
  return true;
}

bool cGridMap2D::RemoveEntity(iEntity2D* apEntity) {
  if (apEntity == nullptr) return false;
  cGrid2DObject* pObject = apEntity->GetGrid2DObject();
  if (pObject == nullptr || pObject->GetGridMap() != this) return false;
  // Without this step before the delete, cells and lists would keep a dangling pointer.
  pObject->Destroy();
  m_mapAllObjects.erase(pObject->GetHandle());
  delete pObject;
  apEntity->SetGrid2DObject(nullptr);
  return true;
}

cGridMap2DRectIt* cGridMap2D::GetRectIterator(const cRect2f& aRect) {
  cVector2l vFirst, vCount;
  GetCellSpan(aRect, cVector2f(static_cast<float>(mvGridSize_Cell.x), static_cast<float>(mvGridSize_Cell.y)), vFirst,
              vCount);
  // The map keeps no pointer to the iterator, so the caller has to delete it.
  return new cGridMap2DRectIt(this, vFirst, vCount);
}

tGrid2DObjectMap* cGridMap2D::GetAt(int alX, int alY) {
  if (alX < 0 || alX >= mvGridSize.x || alY < 0 || alY >= mvGridSize.y) return nullptr;
  return &mvGrid[static_cast<size_t>(alX) + static_cast<size_t>(alY) * mvGridSize.x];
}

void cGridMap2D::DrawGrid(iLowLevelGraphics* apLowLevel, float afZ, const cColor& aCol) {
  const float fW = static_cast<float>(mvGridSize_Cell.x), fH = static_cast<float>(mvGridSize_Cell.y);
  for (int x = 0; x < mvGridSize.x; ++x)
    for (int y = 0; y < mvGridSize.y; ++y)
      apLowLevel->DrawLineRect2D(cRect2f(static_cast<float>(x) * fW, static_cast<float>(y) * fH, fW, fH), afZ, aCol);
}

void cGridMap2D::DrawEntityGrids(iLowLevelGraphics* apLowLevel, const cVector2f& avOffset, float afZ,
                                 const cColor& aCol) {
  for (auto& entry : m_mapAllObjects) {
    cRect2f rect = entry.second->GetEntity()->GetBoundingBox();
    rect.x -= avOffset.x;
    rect.y -= avOffset.y;
    apLowLevel->DrawLineRect2D(rect, afZ, aCol);
  }
}

//---------------------------------------------------------------------------------------
// Rectangle query

cGridMap2DRectIt::cGridMap2DRectIt(cGridMap2D* apGridMap, cVector2l avPos, cVector2l avSize)
    : mpGridMap(apGridMap),
      mlType(0),
      mpCell(&apGridMap->m_mapGlobalObjects),
      mvPos(avPos),
      mvSize(avSize),
      mlGridNum(0),
      mlGridAdd(0),
      mlGridRowCount(0),
      mlGridColCount(0),
      mbUpdated(false),
      mpObject(nullptr) {
  // Stamps only grow; long before they could overflow every object starts afresh.
  if (mpGridMap->mlGlobalCount >= INT_MAX - 2) {
    for (auto& entry : mpGridMap->m_mapAllObjects) entry.second->mlCount = 0;
    mpGridMap->mlGlobalCount = 0;
  }
  // A query at count 5 marks what it returns with 6, and a mark of 5 or less means not returned
  // yet. The next query raises the count to 6, so the same objects pass again without their marks
  // being cleared.
  ++mpGridMap->mlGlobalCount;
  mIt = mpCell->begin();
}

bool cGridMap2DRectIt::HasNext() {
  // mbUpdated says that mpObject holds a result not yet handed out, so repeated HasNext calls skip
  // nothing and Next also works without HasNext.
  if (!mbUpdated) GetGridObject();
  return mpObject != nullptr;
}

iEntity2D* cGridMap2DRectIt::Next() {
  if (!mbUpdated) GetGridObject();
  mbUpdated = false;
  return mpObject ? mpObject->GetEntity() : nullptr;
}

void cGridMap2DRectIt::GetGridObject() {
  mbUpdated = true;
  mpObject = nullptr;
  const int lStamp = mpGridMap->mlGlobalCount;
  const cVector2l& vGrid = mpGridMap->mvGridSize;

  while (mlType != -1) {
    if (mlType == 0) {
      // Global objects are returned by every query, wherever it looks.
      if (mIt != mpCell->end()) {
        // No stamp is needed, since Update keeps a global object out of the cells and the outside
        // list.
        mpObject = mIt->second;
        ++mIt;
        return;
      }
      mlType = 1;
      mpCell = &mpGridMap->m_mapOutsideObjects;
      const bool bReachesOutside =
          mvPos.x < 0 || mvPos.y < 0 || mvPos.x + mvSize.x > vGrid.x || mvPos.y + mvSize.y > vGrid.y;
      // The outside list is not ordered by place: a query reaching past the grid gets all of it,
      // and one that stays inside skips it.
      mIt = bReachesOutside ? mpCell->begin() : mpCell->end();
    } else if (mlType == 1) {
      if (mIt != mpCell->end()) {
        mpObject = mIt->second;
        ++mIt;
        if (mpObject->mlCount <= lStamp) mpObject->mlCount = lStamp + 1;
        return;
      }
      // Into the cells, clipped to the grid.
      if (mvPos.x >= vGrid.x || mvPos.y >= vGrid.y || mvPos.x + mvSize.x < 1 || mvPos.y + mvSize.y < 1) {
        mlType = -1;
        return;
      }
      // Clipping shortens the size by what the start moves: position -2 with size 5 becomes
      // position 0 with size 3.
      if (mvPos.x < 0) {
        mvSize.x += mvPos.x;
        mvPos.x = 0;
      }
      if (mvPos.y < 0) {
        mvSize.y += mvPos.y;
        mvPos.y = 0;
      }
      if (mvPos.x + mvSize.x > vGrid.x) mvSize.x = vGrid.x - mvPos.x;
      if (mvPos.y + mvSize.y > vGrid.y) mvSize.y = vGrid.y - mvPos.y;
      if (mvSize.x <= 0 || mvSize.y <= 0) {
        mlType = -1;
        return;
      }
      mlType = 2;
      // Cells are stored row by row. On a grid 10 wide, a query 3 wide from (2, 1) starts at 12
      // with mlGridAdd 7, so it visits 12, 13, 14 and then 14 + 7 + 1 = 22.
      mlGridNum = mvPos.x + mvPos.y * vGrid.x;
      mlGridAdd = vGrid.x - mvSize.x;
      mlGridRowCount = mvSize.y;
      mlGridColCount = mvSize.x;
      mpCell = &mpGridMap->mvGrid[static_cast<size_t>(mlGridNum)];
      mIt = mpCell->begin();
    } else {
      while (mIt != mpCell->end()) {
        cGrid2DObject* pObject = mIt->second;
        ++mIt;
        if (pObject->mlCount <= lStamp) {
          pObject->mlCount = lStamp + 1;
          mpObject = pObject;
          return;
        }
      }
      // The next cell of the row, or the first of the next row.
      if (--mlGridColCount > 0) {
        ++mlGridNum;
      } else {
        if (--mlGridRowCount <= 0) {
          mlType = -1;
          return;
        }
        mlGridNum += mlGridAdd + 1;
        mlGridColCount = mvSize.x;
      }
      mpCell = &mpGridMap->mvGrid[static_cast<size_t>(mlGridNum)];
      mIt = mpCell->begin();
    }
  }
}

}  // namespace kes
