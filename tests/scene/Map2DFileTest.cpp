// The 2D map file reader: the tile entry syntax, sections in file order, the layer cells, and
// every damaged file refused with a line naming it.
#include <doctest/doctest.h>

#include <tinyxml.h>

#include <string>

#include "TestSupport.h"
#include "scene/Map2DFile.h"

using namespace kes;

namespace {

/// A 4 by 3 map of 32-unit tiles around the given sections.
std::string Map(const std::string& asBody, const std::string& asRoot = "Name=\"m\" Width=\"4\" Height=\"3\" TileSize=\"32\"") {
  // Both arguments are pasted in as raw XML. A caller that passes asRoot replaces all four default
  // attributes, so it must repeat each one it still wants; leaving one out is how the cases below
  // test a missing attribute.
  return "<Map " + asRoot + ">" + asBody + "</Map>";
}

// Lists two tile sets, so set indices 0 and 1 are valid in a row and 2 is the first one refused.
// Tests that count on an index being in or out of range depend on this.
std::string TileMap(const std::string& asLayers, const std::string& asAttrs = "") {
  return "<TileMap " + asAttrs + "><TileSets><Set Name=\"a\"/><Set Name=\"b\"/></TileSets><Layers>" + asLayers +
         "</Layers></TileMap>";
}

// The default size matches the 4 by 3 of Map, because a layer of another size is refused. Passing
// asAttrs replaces both attributes, so Width and Height have to be given again.
std::string Layer(const std::string& asRows, const std::string& asAttrs = "Width=\"4\" Height=\"3\"") {
  return "<Layer " + asAttrs + ">" + asRows + "</Layer>";
}

}  // namespace

TEST_CASE("tile entries: fields, empty fields, the flag and an unterminated last entry") {
  // An entry with fewer than two fields gives set -1 and num -1, as "0|" shows. Empty fields are
  // skipped, not read as zero: in "1::3:|" the 3 becomes the num. Text that is no number reads as
  // 0, a fourth field raises the flag, and a fifth is ignored.
  struct {
    const char* data;
    std::vector<std::vector<int>> cells;  // set, num, rotation, flag
  } cases[] = {
      {"0:5|0:5:2|-1:0||", {{0, 5, 0, 0}, {0, 5, 2, 0}, {-1, 0, 0, 0}, {-1, -1, 0, 0}}},
      {"0:5", {{0, 5, 0, 0}}},
      {"1:2|0:3", {{1, 2, 0, 0}, {0, 3, 0, 0}}},
      {"", {}},
      {"|", {{-1, -1, 0, 0}}},
      {"1::3:|", {{1, 3, 0, 0}}},
      {"0:2:1:x:y|", {{0, 2, 1, 1}}},
      {"0|", {{-1, -1, 0, 0}}},
      {"a:b|", {{0, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    CAPTURE(c.data);
    const std::vector<cTileEntry2D> v = ParseTileEntries(c.data);
    // The loop below indexes both lists with one counter, so a differing size has to end the case
    // here.
    REQUIRE(v.size() == c.cells.size());
    for (size_t i = 0; i < v.size(); ++i) {
      CHECK(v[i].mlSet == c.cells[i][0]);
      CHECK(v[i].mlNum == c.cells[i][1]);
      CHECK(v[i].mlRotation == c.cells[i][2]);
      CHECK(v[i].mbFlag == (c.cells[i][3] != 0));
    }
  }
}

TEST_CASE("a map reads its root, its sections in file order and its layer cells") {
  const std::string sText = Map(
      "<Entities><E DataName=\"guy\" X=\"5\" Active=\"false\"/></Entities>"
      "<Unknown/>"
      "<Lights><L Name=\"l1\" ColR=\"255\" Radius=\"40\"/><L Name=\"l2\" CastShadows=\"false\"/></Lights>" +
          TileMap(Layer("<R Data=\"0:1|1:0:3:f|||0:1|\"/><R Data=\"|0:1|\"/>") +
                      Layer("<R Data=\"\"/>", "Width=\"4\" Height=\"3\" Collide=\"false\" Z=\"2\""),
                  "ShadowLayer=\"1\"") +
          "<Areas><A Name=\"a1\" AreaType=\"Script\" Y=\"7\"/></Areas><SoundSources><S Name=\"s\" SoundName=\"hum\"/>"
          "</SoundSources>",
      "Name=\"m\" Width=\"4\" Height=\"3\" TileSize=\"32\" LightZ=\"12\" AmbColR=\"51\" AmbColB=\"255\"");
  cMap2DFile file;
  REQUIRE(file.Parse(sText, "m.kes"));
  CHECK(file.msName == "m");
  CHECK(file.mfLightZ == 12);
  // Channels are stored as value / 255: 51 gives 0.2 and 255 gives 1. The text names no alpha, and
  // the ambient colour then gets 0, while a light's diffuse alpha below comes out as 1.
  CHECK(file.mAmbientColor.r == doctest::Approx(0.2));
  CHECK(file.mAmbientColor.b == doctest::Approx(1));
  CHECK(file.mAmbientColor.a == 0);

  // One item per element, not per section: two lights give two entries. The unknown section adds
  // nothing and doesn't stop the read.
  const std::vector<eMap2DItem> vKinds = {eMap2DItem_Entity, eMap2DItem_Light, eMap2DItem_Light,
                                          eMap2DItem_TileMap, eMap2DItem_Area, eMap2DItem_SoundSource};
  REQUIRE(file.mvItems.size() == vKinds.size());
  for (size_t i = 0; i < vKinds.size(); ++i) CHECK(file.mvItems[i].first == vKinds[i]);

  // The element has a DataName but no Name, so the entity falls back to "Image".
  CHECK(file.mvEntities[0].msName == "Image");
  CHECK(file.mvEntities[0].mvPosition.x == 5);
  CHECK_FALSE(file.mvEntities[0].mbActive);
  // Read after Parse has returned, so the element has to live on with the reader.
  CHECK(tString(file.mvEntities[0].mpElement->Attribute("DataName")) == "guy");
  CHECK(file.mvLights[0].mDiffuse.r == 1);
  CHECK(file.mvLights[0].mDiffuse.a == 1);
  CHECK(file.mvLights[0].mfRadius == 40);
  // No colour: black with specular 1, no radius.
  CHECK(file.mvLights[1].mDiffuse.r == 0);
  CHECK(file.mvLights[1].mDiffuse.a == 1);
  CHECK(file.mvLights[1].mfRadius == 0);
  CHECK_FALSE(file.mvLights[1].mbCastShadows);
  CHECK(file.mvAreas[0].msType == "Script");
  CHECK(file.mvAreas[0].mvPosition.y == 7);
  CHECK(file.mvSoundSources[0].msType == "hum");

  const cMap2DTileMap& map = file.mvTileMaps[0];
  CHECK(map.mvTileSets == tStringVec{"a", "b"});
  REQUIRE(map.mvLayers.size() == 2);
  // The index counts from 0, so 1 is valid here with two layers; the same value is refused below
  // for a map with one.
  CHECK(map.mlShadowLayer == 1);
  CHECK_FALSE(map.mvLayers[1].mbCollide);
  CHECK(map.mvLayers[1].mfZ == 2);
  // Row 0 has five entries: the fifth runs into cell 4 (row 1, column 0); row 1's own entries
  // then overwrite only what they fill (cell 5), so cell 4 keeps the run-on tile.
  const auto& cells = map.mvLayers[0].m_mapCells;
  // Just the filled cells are stored: 0, 1 and 4 from the first row, 5 from the second. The empty
  // entries for cells 2 and 3 leave no key behind.
  CHECK(cells.size() == 4);
  CHECK(cells.at(0).mlNum == 1);
  CHECK(cells.at(1).mlSet == 1);
  CHECK(cells.at(1).mlRotation == 3);
  CHECK(cells.at(1).mbFlag);
  CHECK(cells.count(4) == 1);
  CHECK(cells.at(5).mlNum == 1);
}

TEST_CASE("a damaged map is refused with a line naming the file") {
  // Each text has one fault. The zero tile size comes from leaving the attribute out, and the huge
  // world from 1000 tiles of 1000 units, 1,000,000 units across.
  struct {
    const char* what;
    std::string text;
    const char* line;
  } cases[] = {
      {"not XML", "<Map Name=", "Couldn't load map"},
      {"no Name", Map("", "Width=\"4\" Height=\"3\" TileSize=\"32\""), "the root has no Name"},
      {"zero width", Map("", "Name=\"m\" Width=\"0\" Height=\"3\" TileSize=\"32\""), "outside the limits"},
      {"zero tile size", Map("", "Name=\"m\" Width=\"4\" Height=\"3\""), "outside the limits"},
      {"huge world", Map("", "Name=\"m\" Width=\"1000\" Height=\"3\" TileSize=\"1000\""), "outside the limits"},
      {"render type", Map("<Entities><E RenderType=\"Sprite\"/></Entities>"), "No other Render mode for entity exist!!"},
      {"light name", Map("<Lights><L X=\"1\"/></Lights>"), "a light has no Name"},
      {"set name", Map("<TileMap><TileSets><S/></TileSets></TileMap>"), "a tile set has no Name"},
      {"layer width", Map(TileMap("<Layer Height=\"3\"/>")), "Can't Load Width"},
      {"layer height", Map(TileMap("<Layer Width=\"4\"/>")), "Can't Load Height"},
      {"layer size", Map(TileMap(Layer("", "Width=\"2\" Height=\"3\""))), "a layer of 2x3 cells in a map of 4x3"},
      {"row data", Map(TileMap(Layer("<R/>"))), "row 0 of a layer has no Data"},
      {"set index", Map(TileMap(Layer("<R Data=\"2:0|\"/>"))), "a tile of tile set 2 where 2 are listed"},
      {"rotation", Map(TileMap(Layer("<R Data=\"0:0:4|\"/>"))), "a tile with rotation 4"},
      {"shadow layer", Map(TileMap(Layer(""), "ShadowLayer=\"1\"")), "ShadowLayer 1 names none of the 1 layers"},
  };
  for (const auto& c : cases) {
    CAPTURE(c.what);
    kestest::cLogCapture log("map2d");
    cMap2DFile file;
    CHECK_FALSE(file.Parse(c.text, "m.kes"));
    // A refusal logs a general line with the file name as well as one with the reason. For the
    // text that isn't XML, the expected reason is itself a part of the general line.
    CHECK(log.Has("Couldn't load map 'm.kes'!"));
    CHECK(log.Has(c.line));
  }
}
