#pragma once
// The static, grid-aligned part of a 2D world: square cells of one size covered by tile
// layers, each holding at most one tile per cell. The front layer is index 0. Cell (column,
// row) covers x from column × tile size to (column + 1) × tile size, likewise y; its number is
// column + row × map width.

#include <vector>

#include "graphics/Mesh2D.h"
#include "math/MathTypes.h"

namespace kes {

class cGraphics;
class cResources;
class cCamera2D;
class cTileSet;
class iTileData;
class iTileMapIt;

/// The cell of a world coordinate: floor(afPos / afTileSize), kept within ±2^30 (a value that
/// is not a number gives the lowest), so that any position gives a cell outside the map
/// rather than an overflow.
int WorldToCell(float afPos, float afTileSize);

enum eTileLayerType : int { eTileLayerType_Normal = 0, eTileLayerType_LastEnum };

/// One placed tile: a tile kind with a rotation and, in colliding layers, its collision mesh
/// placed in the world.
class cTile {
 public:
  /// avPos is the cell's lower corner and the layer's depth; the tile keeps its centre. The
  /// collision mesh (or null) is owned.
  cTile(iTileData* apTileData, eTileRotation aAngle, const cVector3f& avPos, const cVector2f& avSize,
        cCollisionMesh2D* apCollMesh);
  ~cTile();
  cTile(const cTile&) = delete;
  cTile& operator=(const cTile&) = delete;

  /// Replaces the tile kind and the rotation; the position and size are not applied.
  void SetTile(iTileData* apTileData, eTileRotation aAngle, const cVector3f& avPos, const cVector2f& avSize);
  /// Takes every member of apTile, its collision mesh moved (apTile is left without one) and
  /// this tile's old mesh freed.
  void TakeOver(cTile* apTile);

  iTileData* GetTileData() const { return mpTileData; }
  void SetTileData(iTileData* apData) { mpTileData = apData; }
  eTileRotation GetAngle() const { return mAngle; }
  void SetAngle(eTileRotation aAngle) { mAngle = aAngle; }
  /// Centre in x and y, the layer's depth in z.
  const cVector3f& GetPosition() const { return mvPosition; }
  cCollisionMesh2D* GetCollisionMesh() const { return mpCollisionMesh; }
  /// Owns the new mesh and frees the old one.
  void SetCollisionMesh(cCollisionMesh2D* apMesh);
  bool GetFlag() const { return mbFlag; }
  void SetFlag(bool abX) { mbFlag = abX; }

 private:
  cCollisionMesh2D* mpCollisionMesh;
  bool mbFlag;
  iTileData* mpTileData;
  cVector3f mvPosition;
  eTileRotation mAngle;
};

/// A layer of width × height cells; owns its tiles.
class cTileLayer {
 public:
  cTileLayer(unsigned int alW, unsigned int alH, bool abCollide, bool abLit, eTileLayerType aType, float afZ = 0);
  /// Logs " Deleting tilelayer.\n" and deletes every tile.
  ~cTileLayer();
  cTileLayer(const cTileLayer&) = delete;
  cTileLayer& operator=(const cTileLayer&) = delete;

  /// Puts a tile into cell alX + alY × width (alX is not compared with the width). False,
  /// nothing changed, beyond the last cell. Null empties the cell, deleting its tile. An
  /// empty cell stores and owns apTile; an occupied one keeps its tile object, which takes
  /// over apTile's members (cTile::TakeOver), and apTile stays the caller's to delete.
  bool SetTile(unsigned int alX, unsigned int alY, cTile* apTile);
  /// Null outside the layer.
  cTile* GetAt(int alX, int alY);
  /// Null for a number outside 0 to width × height - 1.
  cTile* GetAt(int alNum);

  const cVector2l& GetSize() const { return mvSize; }
  bool HasCollision() const { return mbCollide; }
  bool IsLit() const { return mbLit; }
  float GetZ() const { return mfZ; }
  void SetZ(float afZ) { mfZ = afZ; }
  eTileLayerType GetType() const { return mType; }

 private:
  std::vector<cTile*> mvTiles;
  cVector2l mvSize;
  bool mbCollide;
  bool mbLit;
  float mfZ;
  eTileLayerType mType;
};

/// The tile map of a 2D world. Main thread only.
class cTileMap {
 public:
  /// avSize in cells, afTileSize in world units (above 0). Neither module is owned; both
  /// may be null where nothing is drawn and no tile set is released.
  cTileMap(cVector2l avSize, float afTileSize, cGraphics* apGraphics, cResources* apResources);
  /// Logs " Deleting tilemap.\n", deletes every layer, then gives every tile set back to the
  /// tile-set manager.
  ~cTileMap();
  cTileMap(const cTileMap&) = delete;
  cTileMap& operator=(const cTileMap&) = delete;

  /// Appends a set (null allowed: a set that didn't load); the map holds one user of it.
  void AddTileSet(cTileSet* apSet) { mvTileSets.push_back(apSet); }
  /// Null for an index outside the list.
  cTileSet* GetTileSet(int alNum);
  int GetTileSetNum() const { return static_cast<int>(mvTileSets.size()); }

  /// Inserts the layer at index 0; the map owns it.
  void AddTileLayerFront(cTileLayer* apLayer);
  /// Null for an index outside the list.
  cTileLayer* GetTileLayer(int alNum);
  int GetTileLayerNum() const { return static_cast<int>(mvLayers.size()); }

  /// The layer whose tiles cast the 2D lights' shadows; 0 at first. It names no layer in a map
  /// without layers (GetTileLayer gives null).
  int GetShadowLayer() const { return mlShadowLayer; }
  void SetShadowLayer(int alX) { mlShadowLayer = alX; }

  const cVector2l& GetSize() const { return mvSize; }
  float GetTileSize() const { return mfTileSize; }

  /// Queues every tile in the camera's view that no solid tile in front hides.
  void Render(cCamera2D* apCam);
  /// Queues one tile with the 2D renderer; alLayer is not used.
  void RenderTileData(cTile* apTile, int alLayer);

  /// New iterators, deleted by the caller. alLayer -1 walks all layers front to back; an
  /// index that names no layer gives an empty walk.
  iTileMapIt* GetRectIterator(const cRect2f& aRect, int alLayer);
  iTileMapIt* GetLineIterator(const cVector2f& avStart, const cVector2f& avEnd, int alLayer);

  /// The world position under a position of the virtual screen, through the camera's view.
  cVector2f GetWorldPos(cVector2f avScreenPos, cCamera2D* apCam);
  /// The tile at a screen or world position in the layer; null outside the map or for a
  /// layer index that names no layer.
  cTile* GetScreenTile(cVector2f avScreenPos, int alLayer, cCamera2D* apCam);
  cTile* GetWorldTile(cVector2f avWorldPos, int alLayer);

  /// Places tile alTileNum of set alTileSet (below 0: clears the cell) under the screen
  /// position, keeping an existing tile's rotation; does nothing outside the map, for a bad
  /// layer, set or tile number.
  void SetScreenTileData(cVector2f avScreenPos, int alLayer, cCamera2D* apCam, int alTileSet, int alTileNum);
  /// Turns the tile under the screen position; its collision mesh is not rebuilt. A rotation
  /// outside 0 to 3 is ignored.
  void SetScreenTileAngle(cVector2f avScreenPos, int alLayer, cCamera2D* apCam, int alAngle);

  /// Into avDir[0..3] whether the cell left, right, above and below cell alTileNum holds a
  /// solid tile of the layer (cells outside the map are not solid); the count of solid ones.
  int GetTileNeighbours4Dir(int alTileNum, int alLayer, bool* avDir);

 private:
  cGraphics* mpGraphics;
  cResources* mpResources;
  std::vector<cTileSet*> mvTileSets;
  std::vector<cTileLayer*> mvLayers;
  int mlShadowLayer;
  cVector2l mvSize;
  float mfTileSize;
};

}  // namespace kes
