// A* search in a Bullet world with a wall between start and goal, over graphs whose edges come
// from an edge cache: the straight-way shortcut, start and goal nodes, first parents kept, the
// iteration limit, the edge veto, ties and the height factor.
#include <doctest/doctest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AIRig.h"
#include "TestSupport.h"
#include "ai/AINodeContainer.h"
#include "ai/AStarHandler.h"

using namespace kes;
using namespace airig;

namespace {

// Edges run one way, since Load writes each under its from node alone; a way back needs an entry
// of its own.
struct cEdgeSpec {
  const char* from;
  const char* to;
  float distance;
};

/// A container over a Bullet world whose edges are given, not compiled.
struct cGraph {
  // Declared before the container and so destroyed after it, because the container is given a
  // pointer into this rig.
  cBulletRig rig;
  std::unique_ptr<cAINodeContainer> container;

  /// A thin wall across x = 0 from z = -alHalfLength to z = alHalfLength.
  cGraph(float afMaxEdgeDistance, float afWallHalfLength, float afMaxHeight = 1) {
    if (afWallHalfLength > 0) MakeBox(rig.world, "wall", cVector3f(0.2f, 3, 2 * afWallHalfLength), cVector3f(0, 0, 0));
    container.reset(new cAINodeContainer("enemy", "node", &rig.world3D, cVector3f(0.5f, 1.5f, 0.5f)));
    container->SetMaxEdgeDistance(afMaxEdgeDistance);
    container->SetMaxHeight(afMaxHeight);
  }

  // Adds the nodes in the given order, which the tie test relies on, then has the container read
  // the edges from a file written here. The file is loaded last because an edge may name a node
  // further down the list, as a -> x does in LoadDetour.
  void Load(const std::vector<std::pair<std::string, cVector3f>>& avNodes, const std::vector<cEdgeSpec>& avEdges) {
    std::string sText = "<AINodes>";
    for (const auto& node : avNodes) {
      container->AddNode(node.first, node.second);
      sText += "<Node Name=\"" + node.first + "\">";
      for (const cEdgeSpec& edge : avEdges) {
        if (node.first != edge.from) continue;
        sText += "<Edge Node=\"" + std::string(edge.to) + "\" Distance=\"" + std::to_string(edge.distance) + "\" />";
      }
      sText += "</Node>";
    }
    sText += "</AINodes>";
    const std::string sFile = kestest::MakeTempDir("ai_astar") + "/graph.nodes";
    REQUIRE(kestest::WriteFile(sFile, sText));
    REQUIRE(container->LoadFromFile(sFile));
  }

  cAINode* Node(const char* asName) { return container->GetNodeFromName(asName); }
};

std::vector<std::string> Names(const tAINodeList& alstNodes) {
  std::vector<std::string> vNames;
  for (cAINode* pNode : alstNodes) vNames.push_back(pNode->GetName());
  return vNames;
}

// The line between them crosses x = 0 at z = 0, the middle of the wall, so even a short wall
// blocks it.
const cVector3f kStart(-1, 0, 0);
const cVector3f kGoal(1, 0, 0);

/// A start node, a goal node, and a node first reached by a long edge and then by a short way.
void LoadDetour(cGraph& aGraph) {
  // The way a, b, x, g is 1 + 1 + 2 = 4 long by its edges, the way a, x, g 10 + 2 = 12. Nodes a
  // and g lie 0.5 from kStart and kGoal, exactly the edge distance the tests on this graph allow.
  aGraph.Load({{"a", {-1, 0, 0.5f}}, {"b", {-1, 0, 3}}, {"x", {0, 0, 3}}, {"g", {1, 0, 0.5f}}},
              {{"a", "x", 10}, {"a", "b", 1}, {"b", "x", 1}, {"x", "g", 2}});
}

class cVeto : public iAStarCallback {
 public:
  std::string msFrom, msTo;  // the edge refused; "*" for every edge
  bool CanAddNode(cAINode* apParent, cAINode* apChild) override {
    if (msFrom == "*") return false;
    return !(apParent->GetName() == msFrom && apChild->GetName() == msTo);
  }
};

}  // namespace

// A half length of 0 builds no wall. True with an empty list means that the goal can be walked to
// directly; a caller must not take the empty list for a failure.
TEST_CASE("a straight free way answers at once with an empty path") {
  cGraph graph(0.5f, 0);
  LoadDetour(graph);
  cAStarHandler astar(graph.container.get());
  tAINodeList lstPath;
  CHECK(astar.GetPath(kStart, kGoal, &lstPath));
  CHECK(lstPath.empty());
  CHECK(astar.GetResult() == nullptr);
}

// Expanding a enters x at 0.5 + 10 = 10.5 and b at 1.5. b is cheaper and goes next, but x already
// has an entry, so the way of 2.5 through b is ignored.
TEST_CASE("a node keeps the parent it was first reached from; the path runs from the goal side") {
  cGraph graph(0.5f, 2);
  LoadDetour(graph);
  cAStarHandler astar(graph.container.get());
  tAINodeList lstPath;
  REQUIRE(astar.GetPath(kStart, kGoal, &lstPath));
  // Textbook A* would go a, b, x, g; this search keeps x's first parent.
  CHECK(Names(lstPath) == std::vector<std::string>{"g", "x", "a"});
  REQUIRE(astar.GetResult() != nullptr);
  // The 0.5 is the way from kStart to a. The last 0.5 from g to kGoal is not counted.
  CHECK(astar.GetResult()->mfDistance == doctest::Approx(0.5f + 10 + 2));

  CHECK(astar.GetPath(kStart, kGoal, nullptr));  // no list is fine

  SUBCASE("the path is appended to what the list holds") {
    tAINodeList lstMore;
    lstMore.push_back(graph.Node("b"));
    REQUIRE(astar.GetPath(kStart, kGoal, &lstMore));
    CHECK(Names(lstMore) == std::vector<std::string>{"b", "g", "x", "a"});
  }
}

TEST_CASE("the iteration limit counts expansions; a failed search leaves the list alone") {
  // The search expands a, b, x and g. Three expansions fail although x has already led to g, so a
  // goal node ends the search when it is expanded, not when it is entered. 0 allows no expansion;
  // -1 lifts the limit.
  struct {
    int limit;
    bool found;
  } cases[] = {{0, false}, {2, false}, {3, false}, {4, true}, {-1, true}};
  cGraph graph(0.5f, 2);
  LoadDetour(graph);
  for (const auto& c : cases) {
    INFO("limit " << c.limit);
    cAStarHandler astar(graph.container.get());
    astar.SetMaxIterations(c.limit);
    tAINodeList lstPath;
    lstPath.push_back(graph.Node("b"));
    CHECK(astar.GetPath(kStart, kGoal, &lstPath) == c.found);
    if (!c.found) CHECK(Names(lstPath) == std::vector<std::string>{"b"});
  }
}

TEST_CASE("the callback vetoes edges") {
  cGraph graph(0.5f, 2);
  LoadDetour(graph);
  cAStarHandler astar(graph.container.get());
  cVeto veto;
  astar.SetCallback(&veto);
  tAINodeList lstPath;

  // With a -> x refused, x is first reached from b. The fields can change after SetCallback
  // because the handler asks this same object again.
  veto.msFrom = "a";
  veto.msTo = "x";
  REQUIRE(astar.GetPath(kStart, kGoal, &lstPath));
  CHECK(Names(lstPath) == std::vector<std::string>{"g", "x", "b", "a"});

  veto.msFrom = "*";
  lstPath.clear();
  CHECK_FALSE(astar.GetPath(kStart, kGoal, &lstPath));
  CHECK(lstPath.empty());
}

TEST_CASE("no node near the start, or none near the goal: no path") {
  cGraph graph(0.5f, 2);
  LoadDetour(graph);
  cAStarHandler astar(graph.container.get());
  tAINodeList lstPath;
  // Both straight lines must still hit the wall, or the shortcut would answer true: the first
  // crosses x = 0 at z = -0.75, the second at height 1.25, under the wall's top at 1.5.
  CHECK_FALSE(astar.GetPath(cVector3f(-1, 0, -1.5f), kGoal, &lstPath));    // a is 2 away
  CHECK_FALSE(astar.GetPath(kStart, cVector3f(1, 2.5f, 0.5f), &lstPath));  // g is too far below
  CHECK(lstPath.empty());
}

TEST_CASE("a start node that is also a goal node is the whole path") {
  // Start and goal each lie sqrt(0.36 + 0.64) = 1 from the corner, the full edge distance allowed.
  // The node serves both ends, so no edge is needed and it is listed once.
  cGraph graph(1, 0.25f);
  graph.Load({{"corner", {0, 0, 0.8f}}}, {});
  cAStarHandler astar(graph.container.get());
  tAINodeList lstPath;
  const cVector3f vStart(-0.6f, 0, 0), vGoal(0.6f, 0, 0);
  REQUIRE(astar.GetPath(vStart, vGoal, &lstPath));
  CHECK(Names(lstPath) == std::vector<std::string>{"corner"});
}

TEST_CASE("of two entries of equal cost the one whose node has the lower index is expanded first") {
  cGraph graph(0.5f, 2);
  // u and v mirror each other across z = 0, so both cost sqrt(29) + 1.5. g keeps the parent that
  // is expanded first, which lets the path show the order.
  graph.Load({{"a", {-1, 0, 0.5f}}, {"u", {3, 0, 5}}, {"v", {3, 0, -5}}, {"g", {1, 0, 0.5f}}},
             {{"a", "u", 1}, {"a", "v", 1}, {"u", "g", 1}, {"v", "g", 1}});
  cAStarHandler astar(graph.container.get());
  tAINodeList lstPath;
  REQUIRE(astar.GetPath(kStart, kGoal, &lstPath));
  // "u" was added before "v", whichever of the two lies at the lower address.
  CHECK(Names(lstPath) == std::vector<std::string>{"g", "u", "a"});
}

TEST_CASE("a climbing edge weighs the whole distance of the entry it leads to, and only that entry") {
  cGraph graph(1, 2);
  // a -> u climbs 1; u -> g is level.
  graph.Load({{"a", {-1, 0, 0.5f}}, {"u", {-3, 1, 3}}, {"g", {1, 1, 0.5f}}}, {{"a", "u", 1}, {"u", "g", 1}});
  cAStarHandler astar(graph.container.get());
  tAINodeList lstPath;
  REQUIRE(astar.GetPath(kStart, kGoal, &lstPath));
  REQUIRE(Names(lstPath) == std::vector<std::string>{"g", "u", "a"});
  const cAStarNode* pG = astar.GetResult();
  const cAStarNode* pU = pG->mpParent;
  const cAStarNode* pA = pU->mpParent;
  CHECK(pA->mpParent == nullptr);
  CHECK(pA->mfDistance == doctest::Approx(0.5f));
  CHECK(pU->mfDistance == doctest::Approx(1.5f));
  // The climb doubles the whole 1.5, including the 0.5 walked before it: 5.10 + 3 = 8.10.
  // mfDistance itself stays unweighted.
  CHECK(pU->mfCost == doctest::Approx((kGoal - cVector3f(-3, 1, 3)).Length() + 1.5f * 2));
  CHECK(pG->mfDistance == doctest::Approx(2.5f));
  CHECK(pG->mfCost == doctest::Approx((kGoal - cVector3f(1, 1, 0.5f)).Length() + 2.5f));

  SUBCASE("so a level way of 1.5 is taken before a climbing way of 1") {
    cGraph choice(1, 2);
    // up costs 20.90 + 1.5 * 2 = 23.90 and level 20.88 + 2 = 22.88, so level is expanded first and
    // becomes g's parent. Unweighted, up would win with 22.40. The large z values keep the two
    // distances to the goal almost equal, so the weight decides.
    choice.Load({{"a", {-1, 0, 0.5f}}, {"up", {-5, 1, 20}}, {"level", {-5, 0, -20}}, {"g", {1, 0, 0.5f}}},
                {{"a", "up", 1}, {"a", "level", 1.5f}, {"up", "g", 1}, {"level", "g", 1}});
    cAStarHandler search(choice.container.get());
    tAINodeList lstChoice;
    REQUIRE(search.GetPath(kStart, kGoal, &lstChoice));
    CHECK(Names(lstChoice) == std::vector<std::string>{"g", "level", "a"});
  }
}
