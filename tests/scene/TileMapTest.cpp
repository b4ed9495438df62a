// Tiles, tile layers, the tile map's cell queries and its rectangle and line iterators, on
// tile kinds made in the test.
#include <doctest/doctest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "scene/TileData.h"
#include "scene/TileMap.h"
#include "scene/TileMapIt.h"

using namespace kes;

namespace {

class cTestTileData : public iTileData {
 public:
  explicit cTestTileData(bool abSolid) : mbSolid(abSolid) {}
  void Destroy() override {}
  bool IsSolid() override { return mbSolid; }
  eTileDataType GetType() override { return eTileDataType_Normal; }

 private:
  bool mbSolid;
};

cTestTileData gSolid(true);
cTestTileData gClear(false);

/// A map of avSize cells of 10 units; layers given front first as rows of 'S' (solid), 'c'
/// (not solid) and '.' (empty).
std::unique_ptr<cTileMap> MakeMap(cVector2l avSize, const std::vector<std::vector<std::string>>& avLayers) {
  std::unique_ptr<cTileMap> pMap(new cTileMap(avSize, 10, nullptr, nullptr));
  for (size_t l = avLayers.size(); l-- > 0;) {
    cTileLayer* pLayer = new cTileLayer(avSize.x, avSize.y, true, true, eTileLayerType_Normal, static_cast<float>(l));
    for (int y = 0; y < avSize.y; ++y) {
      for (int x = 0; x < avSize.x; ++x) {
        const char c = avLayers[l][y][x];
        if (c == '.') continue;
        pLayer->SetTile(x, y, new cTile(c == 'S' ? &gSolid : &gClear, eTileRotation_0,
                                        cVector3f(x * 10.0f, y * 10.0f, 0), cVector2f(10, 10), nullptr));
      }
    }
    pMap->AddTileLayerFront(pLayer);
  }
  return pMap;
}

/// "cell:layer" of every tile the iterator returns, then deletes it.
std::string Walk(iTileMapIt* apIt) {
  std::string s;
  while (apIt->HasNext()) {
    CHECK(apIt->PeekNext() != nullptr);
    apIt->Next();
    s += std::to_string(apIt->GetNum()) + ":" + std::to_string(apIt->GetCurrentLayer()) + " ";
  }
  CHECK(apIt->Next() == nullptr);
  delete apIt;
  return s;
}

}  // namespace

TEST_CASE("rectangle iterator: clamping, row order and the solid stop") {
  // Layer 0 (front): a solid tile in cell 0 and a clear one in cell 1; layer 1 full.
  auto pMap = MakeMap(cVector2l(4, 2), {{"Sc..", "...."}, {"cccc", "cSSc"}});
  struct {
    cVector2l pos, size;
    int layer;
    const char* cells;
  } cases[] = {
      {{0, 0}, {4, 2}, -1, "0:0 1:0 1:1 2:1 3:1 4:1 5:1 6:1 7:1 "},
      {{-2, 0}, {5, 1}, -1, "0:0 1:0 1:1 2:1 "},
      {{0, 0}, {4, 2}, 1, "0:1 1:1 2:1 3:1 4:1 5:1 6:1 7:1 "},
      {{0, 0}, {4, 2}, 0, "0:0 1:0 "},
      {{2, 1}, {9, 9}, -1, "6:1 7:1 "},
      {{4, 0}, {2, 2}, -1, ""},
      {{0, -3}, {4, 2}, -1, ""},
      {{0, 0}, {4, 2}, 2, ""},
  };
  for (const auto& c : cases) {
    CAPTURE(c.pos.x);
    CAPTURE(c.size.x);
    CAPTURE(c.layer);
    CHECK(Walk(new cTileMapRectIt(c.pos, c.size, pMap.get(), c.layer)) == c.cells);
  }
  // A world rectangle reaching just into the next cell takes it; one ending on a border too.
  CHECK(Walk(pMap->GetRectIterator(cRect2f(5, 5, 10, 0), 1)) == "0:1 1:1 ");
  CHECK(Walk(pMap->GetRectIterator(cRect2f(0, 0, 20, 0), 1)) == "0:1 1:1 2:1 ");
}

TEST_CASE("line iterator: cells along a segment, corners, and leaving the map") {
  auto pMap = MakeMap(cVector2l(4, 3), {{"cccc", "cccc", "cccc"}});
  struct {
    cVector2f start, end;
    const char* cells;
    bool outside;
  } cases[] = {
      {{5, 5}, {35, 5}, "0:0 1:0 2:0 3:0 ", false},
      {{2, 2}, {8, 8}, "0:0 ", false},
      {{35, 25}, {5, 25}, "11:0 10:0 9:0 8:0 ", false},
      {{5, 5}, {5, 25}, "0:0 4:0 8:0 ", false},
      // Exactly through the corner between cells 0, 1, 4 and 5: the column change comes first.
      {{5, 5}, {15, 15}, "0:0 1:0 5:0 ", false},
      {{35, 5}, {55, 5}, "3:0 ", true},
      {{-5, 5}, {15, 5}, "0:0 1:0 ", false},
      {{-25, 5}, {15, 5}, "", true},
  };
  for (const auto& c : cases) {
    CAPTURE(c.start.x);
    CAPTURE(c.end.x);
    kestest::cLogCapture log("lineit");
    CHECK(Walk(pMap->GetLineIterator(c.start, c.end, -1)) == c.cells);
    CHECK(log.Has("Outside of bounds!") == c.outside);
  }
}

TEST_CASE("layers: cell numbering, take-over of an occupied cell and bounds") {
  cTileLayer layer(3, 2, true, true, eTileLayerType_Normal);
  cTile* pFirst = new cTile(&gClear, eTileRotation_0, cVector3f(0, 10, 1), cVector2f(10, 10), new cCollisionMesh2D());
  CHECK(layer.SetTile(3, 0, pFirst));  // x = width runs into row 1
  CHECK(layer.GetAt(0, 1) == pFirst);
  CHECK(pFirst->GetPosition() == cVector3f(5, 15, 1));
  CHECK_FALSE(layer.SetTile(0, 2, pFirst));
  CHECK(layer.GetAt(6) == nullptr);
  CHECK(layer.GetAt(-1) == nullptr);
  CHECK(layer.GetAt(3, 0) == nullptr);

  // The stored tile takes the new one's members and its collision mesh; the new object stays
  // the caller's, without a mesh, so deleting it frees nothing the layer uses.
  cCollisionMesh2D* pMesh = new cCollisionMesh2D();
  cTile* pSecond = new cTile(&gSolid, eTileRotation_180, cVector3f(0, 10, 1), cVector2f(10, 10), pMesh);
  pSecond->SetFlag(true);
  CHECK(layer.SetTile(0, 1, pSecond));
  CHECK(layer.GetAt(0, 1) == pFirst);
  CHECK(pFirst->GetTileData() == &gSolid);
  CHECK(pFirst->GetAngle() == eTileRotation_180);
  CHECK(pFirst->GetFlag());
  CHECK(pFirst->GetCollisionMesh() == pMesh);
  CHECK(pSecond->GetCollisionMesh() == nullptr);
  delete pSecond;

  CHECK(layer.SetTile(0, 1, nullptr));
  CHECK(layer.GetAt(0, 1) == nullptr);
}

TEST_CASE("map queries: world cells and solid neighbours") {
  auto pMap = MakeMap(cVector2l(3, 3), {{"SSS", "cS.", "..S"}});
  struct {
    cVector2f pos;
    bool found;
  } cells[] = {{{0, 0}, true}, {{10, 10}, true}, {{29.9f, 29.9f}, true}, {{20, 10}, false},
               {{-0.1f, 5}, false}, {{30, 5}, false}, {{5, 1e30f}, false}};
  for (const auto& c : cells) {
    CAPTURE(c.pos.x);
    CHECK((pMap->GetWorldTile(c.pos, 0) != nullptr) == c.found);
  }
  CHECK(pMap->GetWorldTile(cVector2f(0, 0), 1) == nullptr);
  CHECK(pMap->GetWorldTile(cVector2f(0, 0), -1) == nullptr);

  struct {
    int cell;
    bool dirs[4];  // left, right, above, below
  } neighbours[] = {
      {4, {false, false, true, false}},  // a clear tile to the left does not count
      {3, {false, true, true, false}},   // column 0: nothing to the left, no wrap into row 0
      {5, {true, false, true, true}},    // an empty cell has neighbours too
  };
  for (const auto& n : neighbours) {
    CAPTURE(n.cell);
    bool dirs[4];
    const int lCount = pMap->GetTileNeighbours4Dir(n.cell, 0, dirs);
    for (int i = 0; i < 4; ++i) CHECK(dirs[i] == n.dirs[i]);
    CHECK(lCount == static_cast<int>(n.dirs[0]) + n.dirs[1] + n.dirs[2] + n.dirs[3]);
  }
}
