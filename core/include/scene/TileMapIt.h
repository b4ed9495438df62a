#pragma once
// Walks over the tiles of a tile map: a rectangle of cells row by row, or the cells a line
// segment passes through from its start to its end. Per cell both return the tiles of one
// layer, or of all layers from the front back to the first solid tile.

#include "math/MathTypes.h"

namespace kes {

class cTile;
class cTileMap;

/// Made by cTileMap::GetRectIterator or GetLineIterator; the caller deletes it.
class iTileMapIt {
 public:
  virtual ~iTileMapIt() = default;
  virtual bool HasNext() = 0;
  /// The next tile, moving past it; null at the end.
  virtual cTile* Next() = 0;
  /// The next tile without moving past it; null at the end.
  virtual cTile* PeekNext() = 0;
  /// Cell number (column + row × map width) of the tile last fetched.
  virtual int GetNum() = 0;
  /// Layer index of the tile last fetched.
  virtual int GetCurrentLayer() = 0;
};

/// The cells of a rectangle of cells, clamped to the map, row after row from the top-left.
class cTileMapRectIt : public iTileMapIt {
 public:
  /// avPos is the first cell, avSize the number of columns and rows; alLayer -1 for all
  /// layers. A layer index that names no layer walks nothing.
  cTileMapRectIt(cVector2l avPos, cVector2l avSize, cTileMap* apTileMap, int alLayer);

  bool HasNext() override;
  cTile* Next() override;
  cTile* PeekNext() override;
  int GetNum() override { return mlCurrentNum; }
  int GetCurrentLayer() override { return mlCurrentLayer; }

 private:
  void GetTile();

  cVector2l mvStartPos;
  cVector2l mvCellCount;
  int mlLayer;
  int mlLayerCount;
  int mlCurrentNum;
  int mlRowSkip;
  int mlRowsLeft;
  int mlCellsLeft;
  int mlCurrentLayer;
  bool mbFetched;
  cTileMap* mpTileMap;
  cTile* mpTile;
};

/// The cells a segment passes through, stepping one tile length along it; where a step
/// crosses a grid corner it first visits the side cell whose border the segment crosses
/// first (the column change on a tie). A segment that leaves the map before its end cell ends
/// there with the error "Outside of bounds!\n".
class cTileMapLineIt : public iTileMapIt {
 public:
  /// World positions; alLayer -1 for all layers. A layer index that names no layer, or a
  /// position that is not a number, walks nothing.
  cTileMapLineIt(cVector2f avStartPos, cVector2f avEndPos, cTileMap* apTileMap, int alLayer);

  bool HasNext() override;
  cTile* Next() override;
  cTile* PeekNext() override;
  int GetNum() override { return mlCurrentNum; }
  int GetCurrentLayer() override { return mlCurrentLayer; }

  /// Where the ray from avPos along the step meets the next horizontal grid line (avPosB) and
  /// the next vertical one (avPosA).
  void GetXYIntersection(const cVector2f& avPos, cVector2f* avPosB, cVector2f* avPosA);

 private:
  void GetTile();
  /// Ends the walk for good.
  void End();

  cVector2l mvEndPos;
  cVector2f mvPos;
  cVector2f mvDir;
  cVector2l mvTilePos;
  int mlLayer;
  int mlLayerCount;
  int mlCurrentLayer;
  int mlCurrentNum;
  bool mbFetched;
  bool mbAtLastTile;
  bool mbStepNext;
  cTileMap* mpTileMap;
  cTile* mpTile;
};

}  // namespace kes
