// Tiles, tile layers and the tile map.
#include "scene/TileMap.h"

#include <cmath>

#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Renderer2D.h"
#include "resources/Resources.h"
#include "scene/Camera2D.h"
#include "scene/TileData.h"
#include "scene/TileMapIt.h"
#include "scene/TileSet.h"
#include "system/Log.h"

namespace kes {

// Keeps a map as layers of tiles, draws the tiles in the camera's view and edits them by screen
// position. A screen position becomes a world position in GetWorldPos, then a cell here, and the
// layer turns the cell into an index. Layers own their tiles and the map owns its layers, while
// tile data stays with the tile sets. Rounding is downwards, so with tiles of 32 a position of -8
// falls in cell -1 and not in cell 0.
int WorldToCell(float afPos, float afTileSize) {
  constexpr double kLimit = 1073741824.0;
  const double fCell = std::floor(static_cast<double>(afPos) / afTileSize);
  // Written as a negated test so that NaN lands here too. The limits also keep the cast to int
  // defined and leave room for callers to add a few cells.
  if (!(fCell > -kLimit)) return static_cast<int>(-kLimit);
  if (fCell > kLimit) return static_cast<int>(kLimit);
  return static_cast<int>(fCell);
}

//-----------------------------------------------------------------------
// Tiles

cTile::cTile(iTileData* apTileData, eTileRotation aAngle, const cVector3f& avPos, const cVector2f& avSize,
             cCollisionMesh2D* apCollMesh)
    : mpCollisionMesh(apCollMesh),
      mbFlag(false),
      mpTileData(apTileData),
      mvPosition(avPos.x + avSize.x * 0.5f, avPos.y + avSize.y * 0.5f, avPos.z),
      mAngle(aAngle) {}

cTile::~cTile() { delete mpCollisionMesh; }

// Position and size are ignored: the tile stays where it is and only changes its data and angle.
void cTile::SetTile(iTileData* apTileData, eTileRotation aAngle, const cVector3f& avPos, const cVector2f& avSize) {
  (void)avPos;
  (void)avSize;
  mpTileData = apTileData;
  mAngle = aAngle;
}

// Moves the collision mesh over, so apTile can be deleted afterwards without freeing it. apTile
// has to be another tile; with itself, the mesh pointer would be lost.
void cTile::TakeOver(cTile* apTile) {
  SetCollisionMesh(apTile->mpCollisionMesh);
  apTile->mpCollisionMesh = nullptr;
  mbFlag = apTile->mbFlag;
  mpTileData = apTile->mpTileData;
  mvPosition = apTile->mvPosition;
  mAngle = apTile->mAngle;
}

void cTile::SetCollisionMesh(cCollisionMesh2D* apMesh) {
  // Setting the same mesh again must not delete it.
  if (apMesh == mpCollisionMesh) return;
  delete mpCollisionMesh;
  mpCollisionMesh = apMesh;
}

//-----------------------------------------------------------------------
// Layers

cTileLayer::cTileLayer(unsigned int alW, unsigned int alH, bool abCollide, bool abLit, eTileLayerType aType,
                       float afZ)
    : mvTiles(static_cast<size_t>(alW) * alH, nullptr),
      mvSize(static_cast<int>(alW), static_cast<int>(alH)),
      mbCollide(abCollide),
      mbLit(abLit),
      mfZ(afZ),
      mType(aType) {}

cTileLayer::~cTileLayer() {
  Log(" Deleting tilelayer.\n");
  for (cTile* pTile : mvTiles) delete pTile;
}

// Null deletes the tile in the cell. An empty cell keeps apTile itself and owns it from then on.
// An occupied cell keeps its old object, which takes over the members, and apTile still belongs to
// the caller. False means that nothing changed.
bool cTileLayer::SetTile(unsigned int alX, unsigned int alY, cTile* apTile) {
  // Only the combined index is checked, so callers must keep alX below the width: in a layer 10
  // wide, (12, 0) is index 12, the cell (2, 1).
  const size_t lNum = static_cast<size_t>(alY) * static_cast<size_t>(mvSize.x) + alX;
  if (lNum >= mvTiles.size()) return false;
  cTile*& pCell = mvTiles[lNum];
  if (apTile == nullptr) {
    delete pCell;
    pCell = nullptr;
  } else if (pCell == nullptr) {
    pCell = apTile;
  } else if (pCell != apTile) {
    pCell->TakeOver(apTile);
  }
  return true;
}

cTile* cTileLayer::GetAt(int alX, int alY) {
  // Each axis is checked by itself, because (-1, 1) in a layer 10 wide would otherwise give index
  // 9, the end of the row above.
  if (alX < 0 || alX >= mvSize.x || alY < 0 || alY >= mvSize.y) return nullptr;
  return GetAt(alX + alY * mvSize.x);
}

cTile* cTileLayer::GetAt(int alNum) {
  if (alNum < 0 || static_cast<size_t>(alNum) >= mvTiles.size()) return nullptr;
  return mvTiles[static_cast<size_t>(alNum)];
}

//-----------------------------------------------------------------------
// The map

cTileMap::cTileMap(cVector2l avSize, float afTileSize, cGraphics* apGraphics, cResources* apResources)
    : mpGraphics(apGraphics),
      mpResources(apResources),
      mlShadowLayer(0),
      mvSize(avSize),
      mfTileSize(afTileSize) {}

cTileMap::~cTileMap() {
  Log(" Deleting tilemap.\n");
  for (cTileLayer* pLayer : mvLayers) delete pLayer;
  mvLayers.clear();
  cTileSetManager* pManager = mpResources ? mpResources->GetTileSetManager() : nullptr;
  for (cTileSet* pSet : mvTileSets) {
    // Tile sets go back to their manager instead of being deleted here.
    if (pSet && pManager) pManager->Destroy(pSet);
  }
}

cTileSet* cTileMap::GetTileSet(int alNum) {
  if (alNum < 0 || alNum >= GetTileSetNum()) return nullptr;
  return mvTileSets[static_cast<size_t>(alNum)];
}

// Every layer already present moves up by one index.
void cTileMap::AddTileLayerFront(cTileLayer* apLayer) { mvLayers.insert(mvLayers.begin(), apLayer); }

cTileLayer* cTileMap::GetTileLayer(int alNum) {
  if (alNum < 0 || alNum >= GetTileLayerNum()) return nullptr;
  return mvLayers[static_cast<size_t>(alNum)];
}

void cTileMap::Render(cCamera2D* apCam) {
  cRect2f clipRect;
  apCam->GetClipRect(clipRect);
  iTileMapIt* pIt = GetRectIterator(clipRect, -1);
  while (pIt->HasNext()) {
    cTile* pTile = pIt->Next();
    RenderTileData(pTile, pIt->GetCurrentLayer());
  }
  delete pIt;
}

void cTileMap::RenderTileData(cTile* apTile, int alLayer) {
  (void)alLayer;
  // Only normal tile data has the vertices and material used here; tiles with other data or none
  // are skipped.
  cTileDataNormal* pData = dynamic_cast<cTileDataNormal*>(apTile->GetTileData());
  if (pData == nullptr || mpGraphics == nullptr || mpGraphics->GetRenderer2D() == nullptr) return;
  tVertexVec* pVtx = pData->GetVertexVec(apTile->GetAngle());
  if (pVtx == nullptr) return;
  const cVector3f& vPos = apTile->GetPosition();
  // The renderer copies the object but keeps pointing at the translation until it draws: the
  // tile's own position outlives the frame.
  cRenderObject2D object(pData->GetMaterial(), pVtx, pData->GetIndexVec(apTile->GetAngle()), ePrimitiveType_Quad,
                         vPos.z,
                         cRect2f(vPos.x - mfTileSize / 2, vPos.y - mfTileSize / 2, mfTileSize, mfTileSize), nullptr,
                         const_cast<cVector3f*>(&vPos));
  mpGraphics->GetRenderer2D()->AddObject(object);
}

iTileMapIt* cTileMap::GetRectIterator(const cRect2f& aRect, int alLayer) {
  const float t = mfTileSize;
  // Finds the first cell and how many cells the rectangle touches. With tiles of 32, x = 40 and w
  // = 60, the first column is 1 and lW is 1. The far edge at 100 is not below (1 + 1 + 1) * 32 =
  // 96, so there are 3 columns, 1 to 3. The caller deletes the iterator.
  const cVector2l vPos(WorldToCell(aRect.x, t), WorldToCell(aRect.y, t));
  // One more cell when the far edge reaches into the next one.
  const int lW = WorldToCell(aRect.w, t);
  const int lH = WorldToCell(aRect.h, t);
  const int lCols = aRect.x + aRect.w < (static_cast<double>(lW) + vPos.x + 1) * t ? lW + 1 : lW + 2;
  const int lRows = aRect.y + aRect.h < (static_cast<double>(lH) + vPos.y + 1) * t ? lH + 1 : lH + 2;
  return new cTileMapRectIt(vPos, cVector2l(lCols, lRows), this, alLayer);
}

iTileMapIt* cTileMap::GetLineIterator(const cVector2f& avStart, const cVector2f& avEnd, int alLayer) {
  return new cTileMapLineIt(avStart, avEnd, this, alLayer);
}

cVector2f cTileMap::GetWorldPos(cVector2f avScreenPos, cCamera2D* apCam) {
  cRect2f clipRect;
  apCam->GetClipRect(clipRect);
  const cVector2f vVirtual = mpGraphics->GetLowLevel()->GetVirtualSize();
  // Scales the share of the virtual screen to the clip rectangle: 200 of 800 across, with a clip
  // rectangle 400 wide starting at 100, gives 0.25 * 400 + 100 = 200.
  return cVector2f(avScreenPos.x / vVirtual.x * clipRect.w + clipRect.x,
                   avScreenPos.y / vVirtual.y * clipRect.h + clipRect.y);
}

cTile* cTileMap::GetScreenTile(cVector2f avScreenPos, int alLayer, cCamera2D* apCam) {
  return GetWorldTile(GetWorldPos(avScreenPos, apCam), alLayer);
}

// Null stands for a missing layer, a position outside the layer and an empty cell alike.
cTile* cTileMap::GetWorldTile(cVector2f avWorldPos, int alLayer) {
  cTileLayer* pLayer = GetTileLayer(alLayer);
  if (pLayer == nullptr) return nullptr;
  return pLayer->GetAt(WorldToCell(avWorldPos.x, mfTileSize), WorldToCell(avWorldPos.y, mfTileSize));
}

void cTileMap::SetScreenTileData(cVector2f avScreenPos, int alLayer, cCamera2D* apCam, int alTileSet,
                                 int alTileNum) {
  const cVector2f vWorld = GetWorldPos(avScreenPos, apCam);
  cTile* pOld = GetWorldTile(vWorld, alLayer);
  iTileData* pData = nullptr;
  // A negative tile set means that the cell is to be cleared. An unknown set or tile number
  // returns before anything is changed.
  if (alTileSet >= 0) {
    cTileSet* pSet = GetTileSet(alTileSet);
    if (pSet == nullptr) return;
    pData = pSet->Get(alTileNum);
    if (pData == nullptr) return;
  }
  const int lX = WorldToCell(vWorld.x, mfTileSize);
  const int lY = WorldToCell(vWorld.y, mfTileSize);
  cTileLayer* pLayer = GetTileLayer(alLayer);
  // Needed before SetTile, which would accept some columns beyond the width as cells of a later
  // row.
  if (lX < 0 || lY < 0 || lX >= mvSize.x || lY >= mvSize.y || pLayer == nullptr) return;

  cTile* pTile = nullptr;
  if (pData) {
    // A replaced tile passes its angle on. The position given is the cell's corner, and the
    // constructor adds half a tile: column 2 with tiles of 32 gives 64 + 16 = 80.
    pTile = new cTile(pData, pOld ? pOld->GetAngle() : eTileRotation_0,
                      cVector3f(lX * mfTileSize, lY * mfTileSize, pLayer->GetZ()), cVector2f(mfTileSize, mfTileSize),
                      nullptr);
  }
  pLayer->SetTile(lX, lY, pTile);
  // An occupied cell took the new tile's members over.
  if (pTile && pLayer->GetAt(lX, lY) != pTile) delete pTile;
}

void cTileMap::SetScreenTileAngle(cVector2f avScreenPos, int alLayer, cCamera2D* apCam, int alAngle) {
  // The angle is used as an index into the four rotations, so other values are refused.
  if (alAngle < 0 || alAngle > 3) return;
  cTile* pTile = GetWorldTile(GetWorldPos(avScreenPos, apCam), alLayer);
  if (pTile) pTile->SetAngle(static_cast<eTileRotation>(alAngle));
}

// Fills avDir, which must have room for four, in the order x - 1, x + 1, y - 1, y + 1, and returns
// how many of them are solid.
int cTileMap::GetTileNeighbours4Dir(int alTileNum, int alLayer, bool* avDir) {
  cTileLayer* pLayer = GetTileLayer(alLayer);
  // Split into column and row so that neighbours do not wrap: on a map 10 wide, tile 20 is (0, 2),
  // and its left cell (-1, 2) is outside instead of being tile 19.
  const int lX = mvSize.x > 0 ? alTileNum % mvSize.x : 0;
  const int lY = mvSize.x > 0 ? alTileNum / mvSize.x : 0;
  const cVector2l vCells[4] = {cVector2l(lX - 1, lY), cVector2l(lX + 1, lY), cVector2l(lX, lY - 1),
                               cVector2l(lX, lY + 1)};
  int lCount = 0;
  for (int i = 0; i < 4; ++i) {
    cTile* pTile = pLayer ? pLayer->GetAt(vCells[i].x, vCells[i].y) : nullptr;
    // Cells outside the layer, empty cells and a missing layer all count as not solid.
    avDir[i] = pTile && pTile->GetTileData() && pTile->GetTileData()->IsSolid();
    if (avDir[i]) ++lCount;
  }
  return lCount;
}

}  // namespace kes
