// Path-node containers: the free-path ray bundle and its body filter, the grid and its
// iterator, the edge rules of compiling, and the edge cache with its date rule and bad files.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "AIRig.h"
#include "TestSupport.h"
#include "ai/AINodeContainer.h"
#include "physics/PhysicsBody.h"
#include "system/Platform.h"

using namespace kes;
using namespace airig;

namespace {

/// The names of a node's edges, in edge order.
std::vector<std::string> EdgeNames(cAINode* apNode) {
  // The names keep the order of the node's edge list, so comparing two results checks which edges
  // exist and also their order, which compiling sets by length.
  std::vector<std::string> vNames;
  for (int i = 0; i < apNode->GetEdgeNum(); ++i) vNames.push_back(apNode->GetEdge(i)->mpNode->GetName());
  return vNames;
}

/// A container on a world without a physics world, where every way is free.
struct cOpenContainer {
  // The rig must stay declared before the container: members are built in this order and destroyed
  // in reverse, and the container is handed the address of the rig's world.
  cFakeRig rig{false};
  cAINodeContainer container{"enemy", "node", &rig.world3D, cVector3f(0.5f, 1.5f, 0.5f)};
};

// A callback that gives one preset answer to each hit it is asked about and counts the questions,
// so a test can tell an ignored callback from one that was consulted.
class cVeto : public iAIFreePathCallback {
 public:
  bool mbBlocks = true;
  int mlAsked = 0;
  bool Intersects(iPhysicsBody*, cPhysicsRayParams*) override {
    ++mlAsked;
    return mbBlocks;
  }
};

}  // namespace

// The scripted kit records each cast instead of tracing geometry, so the test reads back how many
// rays a call made and where they ran. With no hit scripted, every one of these ways is free.
TEST_CASE("a free path casts a bundle of up to five rays around the straight way") {
  cFakeRig rig;
  cAINodeContainer container("enemy", "node", &rig.world3D, cVector3f(1, 2, 1));

  // Pairs of the requested ray count and the casts expected. A negative count means the full
  // bundle, 9 is cut to 5, and 0 casts nothing and so finds the way free.
  struct {
    int rays;
    int cast;
  } cases[] = {{-1, 5}, {5, 5}, {9, 5}, {1, 1}, {3, 3}, {0, 0}};
  for (const auto& c : cases) {
    INFO("ray count " << c.rays);
    // The kit's record grows from call to call; without clearing it, the second case would count
    // the rays of the first as well.
    rig.kit.ClearCalls();
    CHECK(container.FreePath(cVector3f(0, 0, 0), cVector3f(0, 0, -10), c.rays, 0, nullptr));
    CHECK(CastRays(rig.kit).size() == static_cast<size_t>(c.cast));
  }

  // Centre, right, left, above, below: 0.4 of the width and height apart; side = dir x up.
  rig.kit.ClearCalls();
  container.FreePath(cVector3f(0, 0, 0), cVector3f(0, 0, -10), 5, 0, nullptr);
  std::vector<cCastRay> vRays = CastRays(rig.kit);
  REQUIRE(vRays.size() == 5);
  // The container's size is 1 x 2 x 1, so the side offset is 0.4 * 1 = 0.4 and the vertical one
  // 0.4 * 2 = 0.8. With the direction (0, 0, -1) and up (0, 1, 0), the cross product is (1, 0, 0),
  // which makes right +x.
  const cVector3f vOffsets[5] = {{0, 0, 0}, {0.4f, 0, 0}, {-0.4f, 0, 0}, {0, 0.8f, 0}, {0, -0.8f, 0}};
  for (int i = 0; i < 5; ++i) {
    INFO("ray " << i);
    physrig::CheckVec(vRays[i].mvFrom, vOffsets[i]);
    // Both ends of a ray carry the same offset, so the bundle runs parallel and doesn't converge
    // on the goal.
    physrig::CheckVec(vRays[i].mvTo, cVector3f(0, 0, -10) + vOffsets[i]);
    CHECK(vRays[i].mbPrefilter);
  }

  // Nodes at the feet: the bundle is raised by half the character's height.
  container.SetNodeIsAtCenter(false);
  rig.kit.ClearCalls();
  container.FreePath(cVector3f(0, 0, 0), cVector3f(0, 0, -10), 1, 0, nullptr);
  vRays = CastRays(rig.kit);
  REQUIRE(vRays.size() == 1);
  // Half of the height 2 is 1, so the centre ray that started at y = 0 above now starts at y = 1.
  physrig::CheckVec(vRays[0].mvFrom, cVector3f(0, 1, 0));
}

// All boxes stand in the same place because their geometry plays no part here: the scripted hit
// alone names the body a ray meets. The bodies differ in mass, character flag, volatile flag and
// character collision, the properties the filter looks at.
TEST_CASE("the body filter flags and the user's callback decide which hits block the way") {
  cFakeRig rig;
  cAINodeContainer container("enemy", "node", &rig.world3D, cVector3f(1, 2, 1));
  iPhysicsBody* pStatic = MakeBox(rig.world, "static", cVector3f(1, 1, 1), cVector3f(0, 0, -5), 0);
  iPhysicsBody* pDynamic = MakeBox(rig.world, "dynamic", cVector3f(1, 1, 1), cVector3f(0, 0, -5), 1);
  iPhysicsBody* pCharacter = MakeBox(rig.world, "character", cVector3f(1, 1, 1), cVector3f(0, 0, -5), 0);
  pCharacter->SetIsCharacter(true);
  iPhysicsBody* pVolatile = MakeBox(rig.world, "volatile", cVector3f(1, 1, 1), cVector3f(0, 0, -5), 0);
  pVolatile->SetVolatile(true);
  iPhysicsBody* pGhost = MakeBox(rig.world, "ghost", cVector3f(1, 1, 1), cVector3f(0, 0, -5), 0);
  pGhost->SetCollideCharacter(false);

  // As the rows show, flag 1 passes over static bodies, 2 over dynamic ones and 4 over volatile
  // ones. The character body is passed over by either 1 or 2, though its mass is 0. The ghost
  // doesn't collide with characters, so it never blocks, even with no flag set.
  struct {
    iPhysicsBody* body;
    unsigned flags;
    bool free;
  } cases[] = {
      {pStatic, 0, false},    {pStatic, 1, true},   {pStatic, 2, false},   {pStatic, 4, false},   {pDynamic, 0, false},
      {pDynamic, 1, false},   {pDynamic, 2, true},  {pDynamic, 4, false},  {pCharacter, 1, true}, {pCharacter, 2, true},
      {pCharacter, 4, false}, {pVolatile, 4, true}, {pVolatile, 2, false}, {pGhost, 0, true},     {pStatic, 7, true},
  };
  for (const auto& c : cases) {
    INFO(c.body->GetName() << " flags " << c.flags);
    // Scripted hits stay until cleared. A static body left over from an earlier case would block
    // the way in a later one that expects it free.
    rig.kit.ClearRayHits();
    rig.kit.AddRayHit({KitBody(c.body), 0.5f, cVector3f(0, 0, 1), 0});
    CHECK(container.FreePath(cVector3f(0, 0, 0), cVector3f(0, 0, -10), 5, c.flags, nullptr) == c.free);
  }

  rig.kit.ClearRayHits();
  rig.kit.AddRayHit({KitBody(pStatic), 0.5f, cVector3f(0, 0, 1), 0});
  // The static body would block with flags 0, as the table shows, so a free way here can only come
  // from the callback's answer. One ray with one hit means exactly one question per call.
  cVeto veto;
  veto.mbBlocks = false;
  CHECK(container.FreePath(cVector3f(0, 0, 0), cVector3f(0, 0, -10), 1, 0, &veto));
  CHECK(veto.mlAsked == 1);
  veto.mbBlocks = true;
  CHECK_FALSE(container.FreePath(cVector3f(0, 0, 0), cVector3f(0, 0, -10), 1, 0, &veto));
  // The callback belongs to one call only.
  CHECK_FALSE(container.FreePath(cVector3f(0, 0, 0), cVector3f(0, 0, -10), 1, 0, nullptr));
  // The count is still 2 after the call with a null callback, which shows that the container did
  // not go on using the pointer from the call before.
  CHECK(veto.mlAsked == 2);
}

TEST_CASE("a free path in Bullet is blocked by what any ray of the bundle meets") {
  cBulletRig rig;
  cAINodeContainer container("enemy", "node", &rig.world3D, cVector3f(1, 2, 1));
  // A post beside the centre line, in the way of the right-hand ray only (side = +x here).
  MakeBox(rig.world, "post", cVector3f(0.2f, 0.2f, 0.2f), cVector3f(0.4f, 0, -5));
  // The post covers x from 0.3 to 0.5. The centre ray at x = 0 misses it, and the second ray, at x
  // = 0.4, runs into it.
  CHECK(container.FreePath(cVector3f(0, 0, 0), cVector3f(0, 0, -10), 1, 0, nullptr));
  CHECK_FALSE(container.FreePath(cVector3f(0, 0, 0), cVector3f(0, 0, -10), 2, 0, nullptr));
  // Without rays nothing can be met, so the way counts as free in spite of the post. The next
  // check casts the whole bundle and gets through because the post is static and static bodies are
  // skipped.
  CHECK(container.FreePath(cVector3f(0, 0, 0), cVector3f(0, 0, -10), 0, 0, nullptr));
  CHECK(container.FreePath(cVector3f(0, 0, 0), cVector3f(0, 0, -10), 5, eAIFreePath_SkipStatic, nullptr));

  cOpenContainer open;
  CHECK(open.container.FreePath(cVector3f(0, 0, 0), cVector3f(0, 0, -10), 5, 0, nullptr));
}

TEST_CASE("the node grid files every node and the iterator finds all nodes near a point") {
  SUBCASE("a single node makes a grid of 2 x 2 cells of size 0 that always yields it") {
    cOpenContainer open;
    open.container.AddNode("only", cVector3f(3, 0, 4));
    open.container.BuildNodeGridMap();
    // The grid size is the number of cells along an axis less one: 1 stands for 2 cells here, as 8
    // stands for 9 in the scatter below.
    CHECK(open.container.GetGridSize()[0] == 1);
    CHECK(open.container.GetGridSize()[1] == 1);
    CHECK(open.container.GetCellSize().x == 0);
    CHECK(open.container.GetCellSize().y == 0);
    // The iterator works by cells and doesn't measure distance: the node comes even for a point
    // about 1000 away with a radius of 1. Huge and NaN coordinates must still lead to a cell
    // inside the grid.
    for (const cVector3f& vPos : {cVector3f(3, 0, 4), cVector3f(-1000, 0, 1000), cVector3f(1e30f, 0, NAN)}) {
      cAINodeIterator it = open.container.GetNodeIterator(vPos, 1);
      REQUIRE(it.HasNext());
      CHECK(it.Next()->GetName() == "only");
      CHECK_FALSE(it.HasNext());
    }
  }

  SUBCASE("a scatter of nodes: every node within the radius comes, each once") {
    cOpenContainer open;
    // A fixed seed gives the same scatter on each run with the same C library, so a failure can be
    // repeated.
    srand(7);
    for (int i = 0; i < 300; ++i) {
      // The nodes fall in steps of 0.02 on x from -20 to 19.98 and z from -5 to 14.98, all at
      // height 0. The query points below include a corner of this area and points far outside it.
      open.container.AddNode("n" + std::to_string(i),
                             cVector3f((rand() % 2000) / 50.0f - 20, 0, (rand() % 1000) / 50.0f - 5));
    }
    open.container.BuildNodeGridMap();
    // 300 nodes, 6 a cell: k = trunc(sqrt(50) + 0.5) = 7, grid size 8, 9 x 9 cells.
    CHECK(open.container.GetGridSize()[0] == 8);
    for (const cVector3f& vPos : {cVector3f(0, 0, 0), cVector3f(-20, 0, -5), cVector3f(19, 3, 14),
                                  cVector3f(100, 0, 100), cVector3f(1e30f, 0, -1e30f)}) {
      for (float fRadius : {0.5f, 3.0f, 12.0f}) {
        INFO(vPos.ToString() << " radius " << fRadius);
        // A multiset keeps repeats, so a node filed in or visited through two cells would show up
        // with a count of 2.
        std::multiset<cAINode*> setYielded;
        cAINodeIterator it = open.container.GetNodeIterator(vPos, fRadius);
        while (it.HasNext()) setYielded.insert(it.Next());
        for (int i = 0; i < open.container.GetNodeNum(); ++i) {
          cAINode* pNode = open.container.GetNode(i);
          CHECK(setYielded.count(pNode) <= 1);
          // The promise covers a square, x and z each within the radius, and ignores height. It
          // holds one way only: nodes outside the square may come too, so a user of the iterator
          // has to check the distance itself.
          const cVector3f vD = pNode->GetPosition() - vPos;
          if (std::fabs(vD.x) <= fRadius && std::fabs(vD.z) <= fRadius) CHECK(setYielded.count(pNode) == 1);
        }
      }
    }
  }

  SUBCASE("nodes of one name: the first is found by name, all are kept") {
    cOpenContainer open;
    open.container.AddNode("", cVector3f(0, 0, 0));
    open.container.AddNode("", cVector3f(1, 0, 0));
    CHECK(open.container.GetNodeNum() == 2);
    CHECK(open.container.GetNodeFromName("") == open.container.GetNode(0));
    CHECK(open.container.GetNodeFromName("missing") == nullptr);
  }
}

// Each case compiles a container without physics, where every way is free, so only the rules of
// distance, height and count decide. The expected lists are also in order of length, shortest
// first.
TEST_CASE("compiling keeps edges by distance, height and count") {
  struct {
    const char* what;
    std::vector<cVector3f> nodes;
    int maxEdges;
    std::vector<std::vector<std::string>> edges;  // per node, in edge order
  } cases[] = {
      {"4 apart with a maximum of 3 link through the minimum count; 7 away never",
       {{0, 0, 0}, {4, 0, 0}, {11, 0, 0}},
       5,
       {{"n1"}, {"n0"}, {}}},
      {"0.5 apart in height with a maximum of 0.41: no edge",
       {{0, 0, 0}, {1, 0.5f, 0}, {0, 0.4f, 1}},
       5,
       {{"n2"}, {"n2"}, {"n0", "n1"}}},
      {"longer edges beyond the minimum count are cut",
       {{0, 0, 0}, {1, 0, 0}, {0, 0, 3.5f}, {-4, 0, 0}, {0, 0, -5}},
       5,
       {{"n1", "n2"}}},
      {"nine candidates within the maximum distance: the six shortest stay",
       {{0, 0, 0},
        {0.3f, 0, 0},
        {0, 0, 0.6f},
        {-0.9f, 0, 0},
        {0, 0, -1.2f},
        {1.5f, 0, 0},
        {0, 0, 1.8f},
        {-2.1f, 0, 0},
        {0, 0, -2.4f},
        {2.7f, 0, 0}},
       6,
       {{"n1", "n2", "n3", "n4", "n5", "n6"}}},
  };
  for (const auto& c : cases) {
    INFO(c.what);
    cOpenContainer open;
    // With a maximum distance of 3, longer edges serve only to reach the minimum count of 2. In
    // the third case n0 has n1 at 1, takes n2 at 3.5 as its second edge, and drops the nodes at 4
    // and 5. In the last case the candidates lie 0.3 to 2.7 away in steps of 0.3, and the maximum
    // of 6 keeps those up to 1.8.
    open.container.SetMaxEdgeDistance(3);
    open.container.SetMinEdges(2);
    open.container.SetMaxEdges(c.maxEdges);
    // In the second case n0 and n1 differ by 0.5 in height and get no edge, while n2 at 0.4
    // differs by 0.4 and 0.1 and links to both.
    open.container.SetMaxHeight(0.41f);
    for (size_t i = 0; i < c.nodes.size(); ++i) open.container.AddNode("n" + std::to_string(i), c.nodes[i]);
    open.container.Compile();
    // Only nodes with a listed expectation are checked; the last two cases look at n0 alone.
    for (size_t i = 0; i < c.edges.size(); ++i) {
      INFO("node " << i);
      CHECK(EdgeNames(open.container.GetNode(static_cast<int>(i))) == c.edges[i]);
    }
  }
}

TEST_CASE("compiling in Bullet links only what a character can walk straight to") {
  cBulletRig rig;
  cAINodeContainer container("enemy", "node", &rig.world3D, cVector3f(0.5f, 1.5f, 0.5f));
  container.SetMaxEdgeDistance(3);
  // The wall spans z from -5 to 5, so it parts west from east at z = 0 and ends well short of the
  // northern pair at z = 7. Between those two stands only the crate.
  MakeBox(rig.world, "wall", cVector3f(0.2f, 3, 10), cVector3f(0, 0, 0));
  MakeBox(rig.world, "crate", cVector3f(0.5f, 0.5f, 0.5f), cVector3f(0, 0, 7), 1);
  container.AddNode("west", cVector3f(-1, 0, 0));
  container.AddNode("east", cVector3f(1, 0, 0));
  container.AddNode("north", cVector3f(-1, 0, 7));
  container.AddNode("north_east", cVector3f(1, 0, 7));
  container.Compile();
  // Through the wall: no edge; past the crate (a dynamic body): an edge.
  CHECK(EdgeNames(container.GetNode(0)) == std::vector<std::string>{});
  CHECK(EdgeNames(container.GetNode(2)) == std::vector<std::string>{"north_east"});
  CHECK(container.GetNode(2)->GetEdge(0)->mfDistance == doctest::Approx(2));
  CHECK(container.GetNode(2)->GetEdge(0)->mfSqrDistance == doctest::Approx(4));
}

// The first container compiles its edges and saves them; the second gets the same nodes but is
// never compiled, so whatever edges it has must come from the file.
TEST_CASE("the edge cache reads back the edges it wrote") {
  const std::string sDir = kestest::MakeTempDir("ai_cache");
  const std::string sFile = sDir + "/level_enemy.nodes";
  cOpenContainer first;
  first.container.SetMaxEdgeDistance(3);
  // The second position has more digits than the file keeps: its distance 1.1234567 is written
  // with six decimals as 1.123457.
  const cVector3f vNodes[] = {{0, 0, 0}, {1.1234567f, 0, 0}, {0, 0, 2.5f}, {-1, 0, 1}};
  for (int i = 0; i < 4; ++i) first.container.AddNode("n" + std::to_string(i), vNodes[i]);
  first.container.Compile();
  REQUIRE(first.container.SaveToFile(sFile));

  const std::string sText = kestest::ReadFile(sFile);
  CHECK(sText.find("<?xml") == std::string::npos);
  CHECK(sText.rfind("<AINodes>", 0) == 0);
  CHECK(sText.find("<Edge Node=\"n1\" Distance=\"1.123457\" />") != std::string::npos);

  cOpenContainer second;
  for (int i = 0; i < 4; ++i) second.container.AddNode("n" + std::to_string(i), vNodes[i]);
  REQUIRE(second.container.LoadFromFile(sFile));
  for (int i = 0; i < 4; ++i) {
    cAINode* pA = first.container.GetNode(i);
    cAINode* pB = second.container.GetNode(i);
    INFO("node " << i);
    // This has to stop the test on a mismatch, because the loop below indexes the second node's
    // edges by the first node's count.
    REQUIRE(EdgeNames(pA) == EdgeNames(pB));
    for (int e = 0; e < pA->GetEdgeNum(); ++e) {
      // The tolerance allows for the rounding to six decimals. The square is compared with the
      // loaded distance itself, since the file stores only the distance and the square must agree
      // with it.
      CHECK(pB->GetEdge(e)->mfDistance == doctest::Approx(pA->GetEdge(e)->mfDistance).epsilon(1e-6));
      CHECK(pB->GetEdge(e)->mfSqrDistance == doctest::Approx(pB->GetEdge(e)->mfDistance * pB->GetEdge(e)->mfDistance));
    }
  }
  // The grid is built by loading.
  CHECK(second.container.GetGridSize()[0] == 2);

  CHECK(cAINodeContainer::GetCacheFileName("/data/maps/level.dae", "enemy") == "/data/maps/level_enemy.nodes");
}

TEST_CASE("the cache is loaded only when a whole second newer than the map, else rebuilt and saved") {
  const std::string sDir = kestest::MakeTempDir("ai_cache_dates");
  const std::string sMap = sDir + "/level.dae";
  const std::string sCache = cAINodeContainer::GetCacheFileName(sMap, "enemy");
  REQUIRE(kestest::WriteFile(sMap, "<COLLADA />"));
  // A fixed map time lets each case place the cache exactly before, within or after the map's
  // second.
  SetFileTime(sMap, kMapTime);
  // A cache whose one edge the geometry would never give, to tell loading from compiling.
  const std::string sCached = "<AINodes><Node Name=\"a\"><Edge Node=\"b\" Distance=\"9.5\" /></Node></AINodes>";

  struct {
    const char* what;
    bool write;
    time_t seconds;
    // The part below a second must not count: 900000000 ns is 0.9 s later than the map, yet still
    // in the same second, so the cache is rebuilt.
    long nanoseconds;
    bool loaded;
  } cases[] = {{"one second newer", true, kMapTime + 1, 0, true},
               {"later in the same second", true, kMapTime, 900000000, false},
               {"older", true, kMapTime - 5, 0, false},
               {"missing", false, 0, 0, false}};
  for (const auto& c : cases) {
    INFO(c.what);
    // The case before leaves a cache behind, loaded or rebuilt; without this the "missing" case
    // would find one.
    RemoveFile(kestest::W(sCache));
    if (c.write) {
      REQUIRE(kestest::WriteFile(sCache, sCached));
      // The time is set after writing, because writing stamps the file with the current time.
      SetFileTime(sCache, c.seconds, c.nanoseconds);
    }
    cLogCapture log("ai_cache_dates_log");  // a fresh log file for each case
    cOpenContainer open;
    open.container.AddNode("a", cVector3f(0, 0, 0));
    open.container.AddNode("b", cVector3f(1, 0, 0));
    open.container.LoadOrBuildEdges(sCache, sMap);
    cAINode* pA = open.container.GetNode(0);
    REQUIRE(pA->GetEdgeNum() == 1);
    // Both outcomes give node a one edge, so the length tells them apart: 9.5 comes from the
    // cache, 1 from compiling nodes that stand 1 apart.
    CHECK((pA->GetEdge(0)->mfDistance == doctest::Approx(9.5f)) == c.loaded);
    CHECK(log.Has("Rebuilding node connections and saving to '" + sCache + "'\n") == !c.loaded);
    if (!c.loaded) CHECK(kestest::ReadFile(sCache).find("Distance=\"1.000000\"") != std::string::npos);
  }

  // A world whose map is not found has no place for a cache: the edges are compiled, no file
  // is read or written.
  cLogCapture log("ai_cache_nomap_log");
  cOpenContainer open;
  open.container.AddNode("a", cVector3f(0, 0, 0));
  open.container.AddNode("b", cVector3f(1, 0, 0));
  open.container.LoadOrBuildEdges(cAINodeContainer::GetCacheFileName("", "enemy"), "");
  CHECK(open.container.GetNode(0)->GetEdgeNum() == 1);
  CHECK_FALSE(log.Has("Rebuilding"));
  // An empty map path must not turn into a cache file of this bare name in the working directory.
  CHECK_FALSE(kestest::FileExists("_enemy.nodes"));
}

TEST_CASE("damaged caches are reported by name and rebuilt, never half-loaded") {
  const std::string sDir = kestest::MakeTempDir("ai_cache_bad");
  const std::string sMap = sDir + "/level.dae";
  const std::string sCache = sDir + "/level_enemy.nodes";
  REQUIRE(kestest::WriteFile(sMap, "<COLLADA />"));
  SetFileTime(sMap, kMapTime);

  // In most of the cases this valid node stands before the damage. A loader that added edges while
  // still reading would leave node a with the 9.5 edge.
  const std::string sGoodNode = "<Node Name=\"a\"><Edge Node=\"b\" Distance=\"9.5\" /></Node>";
  struct {
    const char* what;
    // The text is a std::string because the binary case begins with a zero byte, which would end a
    // plain C string at once; its length of 12 is passed explicitly.
    std::string text;
    const char* warning;
  } cases[] = {
      {"empty", "", "Couldn't open XML file"},
      {"truncated", "<AINodes>" + sGoodNode + "<Node Name=\"b\"><Edge Node=\"a\" Dist", "Couldn't open XML file"},
      {"another root", "<AiNodes>" + sGoodNode + "</AiNodes>", "no 'AINodes' root"},
      {"a distance that is no number",
       "<AINodes>" + sGoodNode + "<Node Name=\"b\"><Edge Node=\"a\" Distance=\"nan\" /></Node></AINodes>", "no length"},
      {"a negative distance",
       "<AINodes>" + sGoodNode + "<Node Name=\"b\"><Edge Node=\"a\" Distance=\"-2\" /></Node></AINodes>", "no length"},
      {"binary", std::string("\x00\xff\xfe<AINodes>", 12), "Couldn't open XML file"},
  };
  for (const auto& c : cases) {
    INFO(c.what);
    REQUIRE(kestest::WriteFile(sCache, c.text));
    // Ten seconds newer than the map, the cache passes the date rule, so it is the content that
    // makes LoadOrBuildEdges reject it below.
    SetFileTime(sCache, kMapTime + 10);
    cLogCapture log("ai_cache_bad_log");
    {
      cOpenContainer open;
      open.container.AddNode("a", cVector3f(0, 0, 0));
      open.container.AddNode("b", cVector3f(1, 0, 0));
      // Loading alone is tried first, in a container of its own: it must fail and leave both nodes
      // without edges, before the rebuild could hide a partial load.
      CHECK_FALSE(open.container.LoadFromFile(sCache));
      CHECK(open.container.GetNode(0)->GetEdgeNum() == 0);
      CHECK(open.container.GetNode(1)->GetEdgeNum() == 0);
    }
    CHECK(log.Has(sCache));
    CHECK(log.Has(c.warning));

    cOpenContainer open;
    open.container.AddNode("a", cVector3f(0, 0, 0));
    open.container.AddNode("b", cVector3f(1, 0, 0));
    open.container.LoadOrBuildEdges(sCache, sMap);
    CHECK(EdgeNames(open.container.GetNode(0)) == std::vector<std::string>{"b"});
    // A length of 1 shows that the edge was compiled; one taken from the damaged file would have
    // 9.5.
    CHECK(open.container.GetNode(0)->GetEdge(0)->mfDistance == doctest::Approx(1));
    CHECK(log.Has("Rebuilding node connections and saving to '" + sCache + "'\n"));
    CHECK(kestest::ReadFile(sCache).rfind("<AINodes>", 0) == 0);
  }
}

// Unknown names don't spoil the rest of a cache: loading succeeds and the valid edges around the
// skipped entries are kept.
TEST_CASE("cache entries naming nodes the container lacks are skipped with a warning naming the file") {
  const std::string sDir = kestest::MakeTempDir("ai_cache_unknown");
  const std::string sCache = sDir + "/level_enemy.nodes";
  REQUIRE(kestest::WriteFile(sCache,
                             "<AINodes><Node Name=\"a\"><Edge Node=\"gone\" Distance=\"1\" />"
                             "<Edge Node=\"b\" Distance=\"2\" /><Edge /></Node>"
                             "<Node Name=\"lost\"><Edge Node=\"a\" Distance=\"1\" /></Node>"
                             "<Node><Edge Node=\"a\" Distance=\"3\" /></Node>"
                             "<Node Name=\"b\"><Edge Node=\"a\" /></Node></AINodes>"));
  cLogCapture log("ai_cache_unknown_log");
  cOpenContainer open;
  open.container.AddNode("a", cVector3f(0, 0, 0));
  open.container.AddNode("b", cVector3f(2, 0, 0));
  REQUIRE(open.container.LoadFromFile(sCache));
  CHECK(EdgeNames(open.container.GetNode(0)) == std::vector<std::string>{"b"});
  CHECK(EdgeNames(open.container.GetNode(1)) == std::vector<std::string>{"a"});
  CHECK(open.container.GetNode(1)->GetEdge(0)->mfDistance == 0);  // a missing distance reads as 0
  // The 2 nodes are "lost" and the one without a name; the 2 edges are the one to "gone" and the
  // empty one, both in node a. Edges inside a skipped node are not counted.
  CHECK(log.Has("WARNING: '" + sCache + "' names nodes that container 'enemy' lacks: skipped 2 nodes and 2 edges"));
}

TEST_CASE("a cache that cannot be written is reported and the compiled edges stay") {
  // The folder "missing" is never made, so the file can't be opened for writing; saving reports
  // this and doesn't create the folder.
  const std::string sFile = kestest::MakeTempDir("ai_cache_ro") + "/missing/level_enemy.nodes";
  cLogCapture log("ai_cache_ro_log");
  cOpenContainer open;
  open.container.AddNode("a", cVector3f(0, 0, 0));
  open.container.AddNode("b", cVector3f(1, 0, 0));
  open.container.Compile();
  CHECK_FALSE(open.container.SaveToFile(sFile));
  CHECK(log.Has("ERROR: Couldn't save XML file " + sFile + "\n"));
  CHECK(open.container.GetNode(0)->GetEdgeNum() == 1);
  CHECK_FALSE(kestest::FileExists(sFile));
}
