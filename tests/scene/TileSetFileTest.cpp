// The tile-set file reader and the atlas frame size of 2D pictures.
#include <doctest/doctest.h>

#include <string>

#include "TestSupport.h"
#include "scene/TileSetFile.h"

using namespace kes;

TEST_CASE("atlas frame sizes: powers of two, the width at most 512 with the excess in the height") {
  // 40 tiles of 32 need 1280, rounded up to 2048; that is four times 512, so the height becomes 32
  // * 4 = 128. One tile of 514 rounds to 1024 by 1024, then folds to 512 by 2048. No tiles or no
  // size gives 0 by 0.
  struct {
    int count;
    float w, h;
    int x, y;
  } cases[] = {
      {10, 32, 32, 512, 32}, {40, 32, 32, 512, 128}, {1, 32, 32, 32, 32},  {3, 34, 34, 128, 64},
      {12, 64, 64, 512, 128}, {0, 32, 32, 0, 0},     {10, 0, 0, 0, 0},     {1, 514, 514, 512, 2048},
  };
  for (const auto& c : cases) {
    CAPTURE(c.count);
    CAPTURE(c.w);
    const cVector2l v = GetAtlasFrameSize(c.count, c.w, c.h);
    CHECK(v.x == c.x);
    CHECK(v.y == c.y);
  }
}

TEST_CASE("a tile-set file reads its folder, size and kinds with their defaults") {
  cTileSetFile file;
  // The second kind's tag is Other, so a kind is not known by its tag name. Each kind leaves out
  // what the other sets, which brings out the defaults: solid, collision type 1 and no collide
  // mesh.
  REQUIRE(file.Parse("<TileSet dir=\"tiles\" size=\"32\">"
                     "<T name=\"rock\" material=\"Diffuse2D\" mesh=\"square\" collidemesh=\"square\"/>"
                     "<Other name=\"slope\" material=\"Diffuse2D\" mesh=\"tri_1_to_1\" solid=\"0\" collision_type=\"3\"/>"
                     "</TileSet>",
                     "t.tsd"));
  CHECK(file.msDir == "tiles");
  CHECK(file.mlSize == 32);
  // The checks below index both kinds, so a wrong count has to end the test here.
  REQUIRE(file.mvKinds.size() == 2);
  CHECK(file.mvKinds[0].msCollideMesh == "square");
  CHECK(file.mvKinds[0].mbSolid);
  CHECK(file.mvKinds[0].mlCollisionType == 1);
  CHECK(file.mvKinds[1].msCollideMesh.empty());
  CHECK_FALSE(file.mvKinds[1].mbSolid);
  CHECK(file.mvKinds[1].mlCollisionType == 3);
  CHECK(file.mvFrameSize == cVector2l(64, 32));
}

TEST_CASE("a damaged tile-set file is refused with a line naming the file") {
  std::string sMany = "<S dir=\"d\" size=\"1024\">";
  // Size 1024 is itself allowed, but 64 such tiles are 65536 wide; folded to 512, the height would
  // be 1024 * 128, far over 4096.
  for (int i = 0; i < 64; ++i) sMany += "<T name=\"n\" material=\"m\" mesh=\"square\"/>";
  sMany += "</S>";
  struct {
    const char* what;
    std::string text;
    const char* line;
  } cases[] = {
      {"not XML", "<S dir=", "Couldn't load tileset"},
      {"no dir", "<S size=\"32\"/>", "the root has no dir"},
      {"no mesh", "<S dir=\"d\"><T name=\"n\" material=\"m\"/></S>", "tile kind 0 lacks name, material or mesh"},
      {"negative size", "<S dir=\"d\" size=\"-4\"/>", "tile size -4 is outside 0 to 1024"},
      {"frame too large", sMany, "need an image frame larger than 4096"},
  };
  for (const auto& c : cases) {
    CAPTURE(c.what);
    // The capture has to exist before Parse, which logs its refusal while it runs.
    kestest::cLogCapture log("tileset");
    cTileSetFile file;
    CHECK_FALSE(file.Parse(c.text, "t.tsd"));
    CHECK(log.Has("Couldn't load tileset 't.tsd'!"));
    CHECK(log.Has(c.line));
  }
}
