// The tile map's rectangle and line iterators.
#include "scene/TileMapIt.h"

#include <cmath>

#include "math/Math.h"
#include "scene/TileData.h"
#include "scene/TileMap.h"
#include "system/Log.h"

namespace kes {

namespace {

/// Looks up the cell's next layer for an iterator: the tile or null; a solid tile exhausts
/// the cell.
cTile* LookUp(cTileMap* apMap, int alLayer, int& alLayerCount, int alNum, int& alCurrentLayer) {
  // With alLayer at 0 or above the same layer is looked up and the count merely marks the lookup
  // as done. With a negative alLayer the count is itself the index of the next layer.
  const int lIdx = alLayer >= 0 ? alLayer : alLayerCount;
  cTileLayer* pLayer = apMap->GetTileLayer(lIdx);
  cTile* pTile = pLayer ? pLayer->GetAt(alNum) : nullptr;
  alCurrentLayer = lIdx;
  ++alLayerCount;
  // Jumping the count to the layer total makes Exhausted true, so layers after a solid tile are
  // not returned. With four layers and a solid tile in layer 1, the count goes from 2 to 4 and
  // layers 2 and 3 are skipped.
  if (pTile && pTile->GetTileData() && pTile->GetTileData()->IsSolid()) alLayerCount = apMap->GetTileLayerNum();
  return pTile;
}

/// Whether every lookup of the cell is done.
bool Exhausted(cTileMap* apMap, int alLayer, int alLayerCount) {
  return alLayer >= 0 ? alLayerCount > 0 : alLayerCount >= apMap->GetTileLayerNum();
}

/// The count that exhausts a cell for either kind of walk.
int AllDone(cTileMap* apMap) { return apMap->GetTileLayerNum() + 1; }

// The value -1 asks for a walk through all layers of each cell; another number has to yield a
// layer from the map, or the constructors set up a walk that returns nothing.
bool ValidLayer(cTileMap* apMap, int alLayer) { return alLayer == -1 || apMap->GetTileLayer(alLayer) != nullptr; }

}  // namespace

//-----------------------------------------------------------------------
// Rectangle

cTileMapRectIt::cTileMapRectIt(cVector2l avPos, cVector2l avSize, cTileMap* apTileMap, int alLayer)
    : mlLayer(alLayer), mlCurrentLayer(0), mpTileMap(apTileMap), mpTile(nullptr) {
  const cVector2l& vMap = apTileMap->GetSize();
  // A start left of the map gives up the columns that lie outside: x -2 with width 5 becomes x 0
  // with width 3. The rows below are treated alike.
  if (avPos.x < 0) {
    avSize.x += avPos.x;
    avPos.x = 0;
  }
  if (avPos.y < 0) {
    avSize.y += avPos.y;
    avPos.y = 0;
  }
  // The sum is made in long long so that a huge size can't overflow an int. On a map 10 wide, x 8
  // with width 5 is cut to width 2; a start beyond the edge gives a negative width, which the test
  // further down turns into an empty walk.
  if (avPos.x + static_cast<long long>(avSize.x) > vMap.x) avSize.x = vMap.x - avPos.x;
  if (avPos.y + static_cast<long long>(avSize.y) > vMap.y) avSize.y = vMap.y - avPos.y;
  mvStartPos = avPos;
  mvCellCount = avSize;

  mlCurrentNum = 0;
  // The distance from the cell just after a row's end to the start of the next row. On a map 10
  // wide with a rectangle 3 wide at x 2, the number runs 2, 3, 4, then 5, and adding 7 gives 12,
  // which is x 2 in the next row.
  mlRowSkip = vMap.x - avSize.x;
  mlRowsLeft = avSize.y;
  mlCellsLeft = avSize.x;
  mlLayerCount = 0;
  mbFetched = false;
  if (avSize.x <= 0 || avSize.y <= 0 || avPos.x >= vMap.x || avPos.y >= vMap.y || !ValidLayer(apTileMap, alLayer)) {
    // These values make GetTile answer null at once: the cell counts as exhausted and no rows are
    // left.
    mlRowsLeft = mlCellsLeft = 0;
    mlCurrentNum = 0;
    mlLayerCount = AllDone(apTileMap);
  } else {
    mlCurrentNum = avPos.x + avPos.y * vMap.x;
  }
}

// Looking ahead stores the tile and sets mbFetched, so repeated calls don't advance the walk.
bool cTileMapRectIt::HasNext() {
  GetTile();
  return mpTile != nullptr;
}

cTile* cTileMapRectIt::Next() {
  GetTile();
  // Clearing the flag makes the following call search on, beginning with the remaining layers of
  // the same cell. After the end the search finds null again.
  mbFetched = false;
  return mpTile;
}

cTile* cTileMapRectIt::PeekNext() {
  GetTile();
  return mpTile;
}

void cTileMapRectIt::GetTile() {
  if (mbFetched) return;
  mbFetched = true;
  while (true) {
    if (!Exhausted(mpTileMap, mlLayer, mlLayerCount)) {
      mpTile = LookUp(mpTileMap, mlLayer, mlLayerCount, mlCurrentNum, mlCurrentLayer);
      if (mpTile) return;
      continue;
    }
    if (mlRowsLeft <= 0) {
      mpTile = nullptr;
      return;
    }
    mlLayerCount = 0;
    ++mlCurrentNum;
    // The test sees the value before the decrement: with 3 cells it continues twice, and the third
    // pass falls through to the change of row.
    if (mlCellsLeft-- > 1) continue;
    mlCellsLeft = mvCellCount.x;
    if (mlRowsLeft-- > 1) {
      mlCurrentNum += mlRowSkip;
      continue;
    }
    // One more than the layer total exhausts the cell for both kinds of walk, even when the map
    // has no layers, so later calls stop at the row test.
    mlLayerCount = AllDone(mpTileMap);
    mpTile = nullptr;
    return;
  }
}

//-----------------------------------------------------------------------
// Line

cTileMapLineIt::cTileMapLineIt(cVector2f avStartPos, cVector2f avEndPos, cTileMap* apTileMap, int alLayer)
    : mlLayer(alLayer), mlCurrentLayer(0), mpTileMap(apTileMap), mpTile(nullptr) {
  const float t = apTileMap->GetTileSize();
  mvPos = avStartPos;
  mvDir = cMath::GetVectorFromAngle2D(cMath::GetAngleFromPoints2D(avStartPos, avEndPos), std::sqrt(t * t));
  mvTilePos = cVector2l(WorldToCell(avStartPos.x, t), WorldToCell(avStartPos.y, t));
  mvEndPos = cVector2l(WorldToCell(avEndPos.x, t), WorldToCell(avEndPos.y, t));
  const cVector2l& vMap = apTileMap->GetSize();
  mlCurrentNum = 0;
  // When both points lie in one cell, the walk returns that cell's tiles and takes no step.
  mbAtLastTile = mvTilePos == mvEndPos;
  mbStepNext = true;
  mlLayerCount = 0;
  mbFetched = false;

  const bool bFinite = std::isfinite(avStartPos.x) && std::isfinite(avStartPos.y) && std::isfinite(avEndPos.x) &&
                       std::isfinite(avEndPos.y) && std::isfinite(mvDir.x) && std::isfinite(mvDir.y);
  // Writing the size test as a negation also rejects NaN, which an ordinary comparison with zero
  // would let through.
  if (!bFinite || !(t > 0) || !ValidLayer(apTileMap, alLayer)) {
    End();
  } else if (mvTilePos.x < 0 || mvTilePos.y < 0 || mvTilePos.x >= vMap.x || mvTilePos.y >= vMap.y) {
    // Nothing comes from the start cell; the first step may still enter the map.
    mlLayerCount = AllDone(apTileMap);
  } else {
    mlCurrentNum = mvTilePos.x + mvTilePos.y * vMap.x;
  }
}

// Both conditions are needed for GetTile to stay at null: an exhausted cell and no further step to
// take.
void cTileMapLineIt::End() {
  mbAtLastTile = true;
  mlLayerCount = AllDone(mpTileMap);
  mpTile = nullptr;
}

bool cTileMapLineIt::HasNext() {
  GetTile();
  return mpTile != nullptr;
}

cTile* cTileMapLineIt::Next() {
  GetTile();
  mbFetched = false;
  return mpTile;
}

cTile* cTileMapLineIt::PeekNext() {
  GetTile();
  return mpTile;
}

void cTileMapLineIt::GetXYIntersection(const cVector2f& avPos, cVector2f* avPosB, cVector2f* avPosA) {
  const float t = mpTileMap->GetTileSize();
  // Picks the vertical grid line ahead in the direction of travel. With tile size 32, position
  // (10, 20) and direction (25.6, 19.2), it is x 32, so avPosA becomes (32, 36.5); the horizontal
  // line y 32 gives avPosB (26, 32).
  const float fGx = mvDir.x > 0 ? std::ceil(avPos.x / t) : std::floor(avPos.x / t);
  const float fDx = fGx * t - avPos.x;
  // A tiny divisor replaces zero so that a direction parallel to an axis doesn't divide by zero.
  const float fDxs = mvDir.x == 0 ? 0.00001f : mvDir.x;
  *avPosA = cVector2f(avPos.x + fDx, fDx / fDxs * mvDir.y + avPos.y);

  const float fGy = mvDir.y > 0 ? std::ceil(avPos.y / t) : std::floor(avPos.y / t);
  const float fDy = fGy * t - avPos.y;
  const float fDys = mvDir.y == 0 ? 0.00001f : mvDir.y;
  *avPosB = cVector2f(fDy / fDys * mvDir.x + avPos.x, avPos.y + fDy);
}

void cTileMapLineIt::GetTile() {
  if (mbFetched) return;
  mbFetched = true;
  const float t = mpTileMap->GetTileSize();
  const cVector2l& vMap = mpTileMap->GetSize();
  while (true) {
    if (!Exhausted(mpTileMap, mlLayer, mlLayerCount)) {
      mpTile = LookUp(mpTileMap, mlLayer, mlLayerCount, mlCurrentNum, mlCurrentLayer);
      if (mpTile) return;
      continue;
    }
    // Tested after the layer lookups, so the tiles of the last cell still come out before the walk
    // ends.
    if (mbAtLastTile) {
      mpTile = nullptr;
      return;
    }

    cVector2l vCell;
    if (!mbStepNext) {
      // The previous pass moved mvPos but visited just the side cell. The cell under mvPos is
      // therefore still due, and no new step is taken.
      mbStepNext = true;
      vCell = cVector2l(WorldToCell(mvPos.x, t), WorldToCell(mvPos.y, t));
    } else {
      const cVector2l vOld = mvTilePos;
      mvPos += mvDir;
      vCell = cVector2l(WorldToCell(mvPos.x, t), WorldToCell(mvPos.y, t));
      if (vCell.x != vOld.x && vCell.y != vOld.y) {
        // The step crossed a corner: visit first the side cell whose border comes first.
        const cVector2f vPrev = mvPos - mvDir;
        cVector2f vB, vA;
        GetXYIntersection(vPrev, &vB, &vA);
        const float fDistA = (vA - vPrev).SqrLength();
        const float fDistB = (vB - vPrev).SqrLength();
        // In the example at GetXYIntersection the squared distances are 756.25 for A and 400 for
        // B, so the walk goes from cell (0, 0) through (0, 1) before (1, 1). A tie takes the
        // horizontal neighbour.
        vCell = fDistA <= fDistB ? cVector2l(vCell.x, vOld.y) : cVector2l(vOld.x, vCell.y);
        mbStepNext = false;
      }
    }

    if (vCell.x < 0 || vCell.y < 0 || vCell.x >= vMap.x || vCell.y >= vMap.y) {
      Error("Outside of bounds!\n");
      End();
      return;
    }
    mvTilePos = vCell;
    mlLayerCount = 0;
    mlCurrentNum = vCell.x + vCell.y * vMap.x;
    // The end cell's own layers are read on the next passes. A side cell that equals the end cell
    // finishes the walk too, without the diagonal cell after it.
    if (vCell == mvEndPos) mbAtLastTile = true;
  }
}

}  // namespace kes
