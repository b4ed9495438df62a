// The node generator: a two-storey building and a floor under a roof of map meshes in Bullet,
// the push away from walls, and the node file with its date rule and damaged files (casts
// counted on the scripted kit).
#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AIRig.h"
#include "TestSupport.h"
#include "ai/AINodeContainer.h"
#include "ai/AINodeGenerator.h"
#include "impl/VertexBufferOGL.h"
#include "system/Platform.h"

using namespace kes;
using namespace airig;

namespace {

/// Parameters that cast no grid ray at all (an empty z range), so only the wall push runs.
cAINodeGeneratorParams PushOnly(float afWallDist = 0.4f) {
  cAINodeGeneratorParams params;
  params.mvMinPos = cVector3f(-10000, -10000, 100);
  params.mvMaxPos = cVector3f(10000, 10000, -100);
  params.mfMinWallDist = afWallDist;
  return params;
}

std::vector<cVector3f> Positions(const tTempAiNodeList& alstNodes) {
  std::vector<cVector3f> v;
  for (const cTempAiNode& node : alstNodes) v.push_back(node.mvPos);
  return v;
}

/// A scripted-kit world with one floor, so that the grid casts rays (which hit nothing).
struct cFakeGenerator {
  cFakeRig rig;
  cGeneratorWorld world;
  cAINodeGenerator generator;
  cAINodeGeneratorParams params;

  cFakeGenerator() {
    MakeBox(rig.world, "floor", cVector3f(4, 0.2f, 4), cVector3f(0, -0.1f, 0));
    world.mpPhysicsWorld = rig.world;
    params.mfGridSize = 1;
  }
  size_t Casts() const { return CastRays(rig.kit).size(); }
};

/// A static horizontal quad over x0..x1, z0..z1 at height afY, as a map's mesh brings it: its
/// front faces up (abUp) or down, and its corners run clockwise seen from the front.
void MakeMeshQuad(iPhysicsWorld* apWorld, float afY, float afX0, float afX1, float afZ0, float afZ1, bool abUp) {
  cVertexBufferOGL buffer(nullptr, eVertexFlag_Position, eVertexBufferDrawType_Tri, eVertexBufferUsageType_Static, 4,
                          6);
  for (const cVector3f& v : {cVector3f(afX0, afY, afZ0), cVector3f(afX1, afY, afZ0), cVector3f(afX1, afY, afZ1),
                             cVector3f(afX0, afY, afZ1)}) {
    buffer.AddVertex(eVertexFlag_Position, v);
  }
  for (unsigned lIndex : abUp ? std::vector<unsigned>{0, 1, 2, 0, 2, 3} : std::vector<unsigned>{0, 2, 1, 0, 3, 2}) {
    buffer.AddIndex(lIndex);
  }
  apWorld->CreateBody("quad", apWorld->CreateMeshShape(&buffer));
}

const char* kTwoNodes = "<AiNodes><Node Pos=\"1 2 3\" Name=\"door\" /><Node Pos=\"4.5 0 -1\" Name=\"\" /></AiNodes>";

}  // namespace

TEST_CASE("a two-storey building gives nodes on both floors, none on dynamic bodies, and none at walls") {
  cBulletRig rig;
  iPhysicsWorld* pWorld = rig.world;
  MakeBox(pWorld, "ground", cVector3f(10, 0.2f, 10), cVector3f(0, -0.1f, 0));
  MakeBox(pWorld, "upper", cVector3f(10, 0.2f, 5), cVector3f(0, 2.9f, -2.5f));
  MakeBox(pWorld, "wall_east", cVector3f(0.2f, 6, 10.4f), cVector3f(5.1f, 3, 0));
  MakeBox(pWorld, "wall_west", cVector3f(0.2f, 6, 10.4f), cVector3f(-5.1f, 3, 0));
  MakeBox(pWorld, "wall_north", cVector3f(10.4f, 6, 0.2f), cVector3f(0, 3, 5.1f));
  MakeBox(pWorld, "wall_south", cVector3f(10.4f, 6, 0.2f), cVector3f(0, 3, -5.1f));
  // A partition on the ground floor whose west face is 0.1 east of a column of rays.
  MakeBox(pWorld, "partition", cVector3f(0.2f, 2.8f, 4), cVector3f(1, 1.4f, 3));
  MakeBox(pWorld, "crate", cVector3f(1, 1, 1), cVector3f(-2, 0.5f, 2), 5);

  cGeneratorWorld world;
  world.mpPhysicsWorld = pWorld;
  cAINodeGeneratorParams params;
  params.msNodeType = "walker";
  params.mfGridSize = 1;
  params.mvMinPos = cVector3f(-4.5f, -10, -4.5f);
  params.mvMaxPos = cVector3f(4.5f, 10, 4.5f);
  cAINodeGenerator generator;
  generator.Generate(&world, &params);

  const tTempAiNodeList& lstNodes = world.m_mapLists["walker"];
  // Rows and columns from -4.2 to 3.8 (the bounds' margin): 9 x 9 rays. Rows up to -0.2 run
  // under the upper floor and give two nodes each.
  int lGround = 0, lUpper = 0;
  for (const cTempAiNode& node : lstNodes) {
    INFO(node.mvPos.ToString());
    CHECK(node.msName.empty());
    if (std::fabs(node.mvPos.y - 0.1f) < 1e-3f) {
      ++lGround;
    } else {
      CHECK(node.mvPos.y == doctest::Approx(3.1f).epsilon(1e-4));
      CHECK(node.mvPos.z < 0);
      ++lUpper;
    }
    const bool bNextToPartition = node.mvPos.z > 1 && std::fabs(node.mvPos.x - 0.8f) < 0.35f;
    if (bNextToPartition) {
      CHECK(node.mvPos.x == doctest::Approx(0.5f).epsilon(1e-4));  // 0.3 away from the partition
    } else {
      // Every other node stands on a grid point.
      CHECK(std::fabs(std::remainder(node.mvPos.x - 0.8f, 1.0f)) < 1e-3f);
    }
  }
  CHECK(lGround == 81);
  CHECK(lUpper == 45);
  CHECK(lstNodes.size() == 126);
  CHECK(generator.GetNodeFileName().empty());  // a world without a map file saves nothing

  // All generated nodes share the empty name: a container finds only the first by name.
  cAINodeContainer container("enemy", "walker", nullptr, cVector3f(0.5f, 1.5f, 0.5f));
  for (const cTempAiNode& node : lstNodes) container.AddNode(node.msName, node.mvPos);
  CHECK(container.GetNodeFromName("") == container.GetNode(0));
}

TEST_CASE("map meshes: a floor under a roof gets nodes on the floor and on the roof") {
  // A 4 x 4 m floor at the bottom of the world's bounds, so that the rays end on it, and over
  // its west half a roof slab: its top facing up at 3 m and its ceiling facing down at 2.8 m.
  cBulletRig rig;
  MakeMeshQuad(rig.world, 0, -2, 2, -2, 2, true);
  MakeMeshQuad(rig.world, 3, -2, -0.5f, -2, 2, true);
  MakeMeshQuad(rig.world, 2.8f, -2, -0.5f, -2, 2, false);
  cGeneratorWorld world;
  world.mpPhysicsWorld = rig.world;
  cAINodeGeneratorParams params;
  params.mfGridSize = 1;
  cAINodeGenerator generator;
  generator.Generate(&world, &params);

  // Rays at x and z = -1, 0 and 1; those at x = -1 pass the roof.
  int lFloor = 0, lRoof = 0;
  for (const cTempAiNode& node : world.m_mapLists["node"]) {
    INFO(node.mvPos.ToString());
    if (std::fabs(node.mvPos.y - 0.1f) < 1e-3f) {
      ++lFloor;
    } else {
      CHECK(node.mvPos.y == doctest::Approx(3.1f));  // none on the ceiling's back
      CHECK(node.mvPos.x == doctest::Approx(-1));
      ++lRoof;
    }
  }
  CHECK(lFloor == 9);
  CHECK(lRoof == 3);
}

TEST_CASE("the wall push moves a node away from static walls nearer than the wall distance") {
  struct {
    const char* what;
    std::vector<std::pair<cVector3f, float>> walls;  // centre of a 0.2 thick wall along z or x, mass
    cVector3f node;
    cVector3f expected;
  } cases[] = {
      {"+x wall 0.1 away", {{{1.1f, 1, 0}, 0}}, {0.9f, 0.5f, 0}, {0.6f, 0.5f, 0}},
      {"-x wall 0.1 away", {{{-1.1f, 1, 0}, 0}}, {-0.9f, 0.5f, 0}, {-0.6f, 0.5f, 0}},
      {"+z wall 0.2 away", {{{0, 1, 1.1f}, 0}}, {0, 0.5f, 0.8f}, {0, 0.5f, 0.6f}},
      {"-z wall 0.35 away", {{{0, 1, -1.1f}, 0}}, {0, 0.5f, -0.65f}, {0, 0.5f, -0.6f}},
      {"wall 0.5 away", {{{1.1f, 1, 0}, 0}}, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}},
      {"a dynamic wall", {{{1.1f, 1, 0}, 3}}, {0.9f, 0.5f, 0}, {0.9f, 0.5f, 0}},
      // Each ray starts where the one before left the node: +x moves it to -0.2, then the -x
      // wall is 0.3 away and moves it back by 0.1.
      {"between walls 0.6 apart", {{{0.2f, 1, 0}, 0}, {{-0.6f, 1, 0}, 0}}, {0, 0.5f, 0}, {-0.1f, 0.5f, 0}},
  };
  for (const auto& c : cases) {
    INFO(c.what);
    cBulletRig rig;
    for (const auto& wall : c.walls) {
      const bool bAlongZ = std::fabs(wall.first.x) > 0;
      MakeBox(rig.world, "wall", bAlongZ ? cVector3f(0.2f, 2, 2) : cVector3f(2, 2, 0.2f), wall.first, wall.second);
    }
    cGeneratorWorld world;
    world.mpPhysicsWorld = rig.world;
    world.m_mapLists["node"].push_back(cTempAiNode(c.node, "placed"));
    cAINodeGeneratorParams params = PushOnly();
    cAINodeGenerator generator;
    generator.Generate(&world, &params);
    REQUIRE(world.m_mapLists["node"].size() == 1);
    physrig::CheckVec(world.m_mapLists["node"].front().mvPos, c.expected, 1e-4f);
    CHECK(world.m_mapLists["node"].front().msName == "placed");
  }
}

TEST_CASE("the node file is loaded when a whole second newer than the map, else made again") {
  const std::string sDir = kestest::MakeTempDir("ai_gen_dates");
  const std::string sMap = sDir + "/level.dae";
  const std::string sNodes = sDir + "/level.ainodes";
  REQUIRE(kestest::WriteFile(sMap, "<COLLADA />"));
  SetFileTime(sMap, kMapTime);

  struct {
    const char* what;
    time_t seconds;
    long nanoseconds;
    bool loaded;
  } cases[] = {{"one second newer", kMapTime + 1, 0, true},
               {"later in the same second", kMapTime, 999000000, false},
               {"older", kMapTime - 1, 0, false}};
  for (const auto& c : cases) {
    INFO(c.what);
    REQUIRE(kestest::WriteFile(sNodes, kTwoNodes));
    SetFileTime(sNodes, c.seconds, c.nanoseconds);
    cFakeGenerator gen;
    gen.world.msMapPath = sMap;
    gen.world.m_mapLists["node"].push_back(cTempAiNode(cVector3f(9, 9, 9), "old"));
    gen.generator.Generate(&gen.world, &gen.params);
    CHECK(gen.generator.GetNodeFileName() == sNodes);
    const tTempAiNodeList& lstNodes = gen.world.m_mapLists["node"];
    if (c.loaded) {
      CHECK(gen.Casts() == 0);
      // Loading appends to what the list held.
      REQUIRE(lstNodes.size() == 3);
      CHECK(Positions(lstNodes) == std::vector<cVector3f>{{9, 9, 9}, {1, 2, 3}, {4.5f, 0, -1}});
      CHECK(lstNodes.back().msName == "");
      CHECK(kestest::ReadFile(sNodes) == kTwoNodes);
    } else {
      CHECK(gen.Casts() > 0);
      CHECK(lstNodes.size() == 1);
      // Written again: the one node the list holds, wall push and all.
      CHECK(kestest::ReadFile(sNodes) ==
            "<AiNodes>\n    <Node Pos=\"9.000000 9.000000 9.000000\" Name=\"old\" />\n"
            "</AiNodes>\n");
    }
  }
}

TEST_CASE("a node file reads back the nodes it was written with") {
  const std::string sDir = kestest::MakeTempDir("ai_gen_round");
  const std::string sMap = sDir + "/level.dae";
  REQUIRE(kestest::WriteFile(sMap, "<COLLADA />"));
  SetFileTime(sMap, kMapTime);

  cFakeGenerator first;
  first.world.msMapPath = sMap;
  tTempAiNodeList& lstFirst = first.world.m_mapLists["node"];
  lstFirst.push_back(cTempAiNode(cVector3f(1.25f, -0.5f, 1e4f), "a b"));
  lstFirst.push_back(cTempAiNode(cVector3f(0.1234567f, 0, 0), "<&\">"));
  first.generator.Generate(&first.world, &first.params);

  cFakeGenerator second;
  second.world.msMapPath = sMap;
  second.generator.Generate(&second.world, &second.params);
  CHECK(second.Casts() == 0);
  const tTempAiNodeList& lstSecond = second.world.m_mapLists["node"];
  REQUIRE(lstSecond.size() == 2);
  CHECK(lstSecond.front().msName == "a b");
  CHECK(lstSecond.back().msName == "<&\">");
  physrig::CheckVec(lstSecond.front().mvPos, cVector3f(1.25f, -0.5f, 1e4f));
  physrig::CheckVec(lstSecond.back().mvPos, cVector3f(0.123457f, 0, 0));

  SUBCASE("a position that is not three numbers reads as the origin; a missing name as empty") {
    REQUIRE(kestest::WriteFile(sDir + "/level.ainodes", "<AiNodes><Node Pos=\"1 2\" /><Node /></AiNodes>"));
    SetFileTime(sDir + "/level.ainodes", kMapTime + 60);
    cFakeGenerator third;
    third.world.msMapPath = sMap;
    third.generator.Generate(&third.world, &third.params);
    CHECK(Positions(third.world.m_mapLists["node"]) == std::vector<cVector3f>{{0, 0, 0}, {0, 0, 0}});
    CHECK(third.world.m_mapLists["node"].front().msName == "");
  }
}

TEST_CASE("damaged node files are reported by name and made again, never half-loaded") {
  const std::string sDir = kestest::MakeTempDir("ai_gen_bad");
  const std::string sMap = sDir + "/level.dae";
  const std::string sNodes = sDir + "/level.ainodes";
  REQUIRE(kestest::WriteFile(sMap, "<COLLADA />"));
  SetFileTime(sMap, kMapTime);

  struct {
    const char* what;
    std::string text;
    const char* reason;
  } cases[] = {
      {"empty", "", "Couldn't open XML file"},
      {"truncated", "<AiNodes><Node Pos=\"1 2 3\" Name=\"a\" /><Node Pos=\"4 5", "Couldn't open XML file"},
      {"an edge cache", "<AINodes><Node Name=\"a\" /></AINodes>", "no 'AiNodes' root"},
      {"a position that is no number", "<AiNodes><Node Pos=\"1 2 3\" /><Node Pos=\"nan 0 inf\" /></AiNodes>",
       "no real position"},
      {"deeply nested", std::string(5000, '<'), "Couldn't open XML file"},
  };
  for (const auto& c : cases) {
    INFO(c.what);
    REQUIRE(kestest::WriteFile(sNodes, c.text));
    SetFileTime(sNodes, kMapTime + 10);
    cLogCapture log("ai_gen_bad_log");
    cFakeGenerator gen;
    gen.world.msMapPath = sMap;
    gen.world.m_mapLists["node"].push_back(cTempAiNode(cVector3f(7, 0, 7), "kept"));
    gen.generator.Generate(&gen.world, &gen.params);
    CHECK(log.Has("WARNING: Couldn't open XML file " + sNodes + "\n"));
    CHECK(log.Has(c.reason));
    CHECK(gen.Casts() > 0);
    CHECK(Positions(gen.world.m_mapLists["node"]) == std::vector<cVector3f>{{7, 0, 7}});
    CHECK(kestest::ReadFile(sNodes).rfind("<AiNodes>", 0) == 0);
  }
}

TEST_CASE("a world without a map, a node file that cannot be written, and a grid spacing of 0") {
  SUBCASE("no map file: generated, nothing loaded or saved") {
    cFakeGenerator gen;
    gen.generator.Generate(&gen.world, &gen.params);
    CHECK(gen.Casts() > 0);
    CHECK_FALSE(gen.generator.SaveToFile());
    CHECK_FALSE(gen.generator.LoadFromFile());
  }
  SUBCASE("an unwritable node file: an error, and the nodes stay") {
    const std::string sMap = kestest::MakeTempDir("ai_gen_ro") + "/gone/level.dae";
    cLogCapture log("ai_gen_ro_log");
    cFakeGenerator gen;
    gen.world.msMapPath = sMap;
    gen.world.m_mapLists["node"].push_back(cTempAiNode(cVector3f(1, 0, 1), ""));
    gen.generator.Generate(&gen.world, &gen.params);
    CHECK(log.Has("ERROR: Couldn't save XML file " + cString::SetFileExt(sMap, "ainodes") + "\n"));
    CHECK(gen.world.m_mapLists["node"].size() == 1);
  }
  SUBCASE("a grid spacing that is not above 0 casts nothing instead of never ending") {
    for (float fGrid : {0.0f, -1.0f, NAN}) {
      cLogCapture log("ai_gen_grid_log");
      cFakeGenerator gen;
      gen.params.mfGridSize = fGrid;
      gen.generator.Generate(&gen.world, &gen.params);
      CHECK(gen.Casts() == 0);
      CHECK(log.Has("no AI nodes of type 'node' are generated"));
    }
  }
  SUBCASE("the grid's rows and columns: each row casts at least one ray") {
    cFakeGenerator gen;
    gen.params.mvMinPos = cVector3f(0.5f, -10000, -1);
    gen.params.mvMaxPos = cVector3f(0.2f, 10000, 1);
    gen.generator.Generate(&gen.world, &gen.params);
    // Rows z = -1, 0, 1 (inside the floor's bounds less the margin); one ray each at x = 0.5.
    const std::vector<cCastRay> vRays = CastRays(gen.rig.kit);
    REQUIRE(vRays.size() >= 3);
    for (int i = 0; i < 3; ++i) {
      physrig::CheckVec(vRays[i].mvFrom, cVector3f(0.5f, 0, -1.0f + i));
      physrig::CheckVec(vRays[i].mvTo, cVector3f(0.5f, -0.2f, -1.0f + i));
      CHECK_FALSE(vRays[i].mbPrefilter);
    }
    CHECK(vRays.size() == 3);  // no node, so no wall push
  }
}
