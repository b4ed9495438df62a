// 1,000 path searches between random points of a 100 x 100 grid of path nodes that the node
// generator placed over a Bullet floor with walls and pillars, in the same run: through the
// engine's A* handler, and through a textbook A* (binary heap with lazy deletion, re-parenting,
// index arrays) over the same edges with the same heuristic. Both sides make the same free-path
// ray casts to find the start and goal nodes, so a third side makes only those casts; the goal
// is met when the engine's search costs at most 1.5 times the textbook one, both without those
// casts, and the program fails otherwise. Sides alternate; the median of the rounds counts.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <queue>
#include <vector>

#include "BenchSupport.h"
#include "ai/AINodeContainer.h"
#include "ai/AINodeGenerator.h"
#include "ai/AStarHandler.h"
#include "impl/LowLevelPhysicsNewton.h"
#include "impl/physkit/PhysicsKitBullet.h"
#include "physics/Physics.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/World3D.h"

using benchsupport::Median;
using benchsupport::Seconds;

using namespace kes;

namespace {

constexpr double kGoal = 1.5;
constexpr int kSearches = 1000;
constexpr int kRounds = 5;
constexpr int kGridSide = 100;

float Random(float afMin, float afMax) { return afMin + (afMax - afMin) * (static_cast<float>(rand()) / RAND_MAX); }

class cBenchWorld : public iAINodeGeneratorWorld {
 public:
  iPhysicsWorld* mpPhysicsWorld = nullptr;
  tTempAiNodeList mlstNodes;
  iPhysicsWorld* GetPhysicsWorld() override { return mpPhysicsWorld; }
  tString GetMapPath() override { return ""; }
  tTempAiNodeList* GetAINodeList(const tString&) override { return &mlstNodes; }
};

void AddBox(iPhysicsWorld* apWorld, const cVector3f& avSize, const cVector3f& avPos) {
  iPhysicsBody* pBody = apWorld->CreateBody("box", apWorld->CreateBoxShape(avSize, nullptr));
  pBody->SetMass(0);
  pBody->SetPosition(avPos);
}

/// The floor from -0.5 to 100.5 (so the generator's rays run from 0.5 to 99.5, 100 a row),
/// walls with gaps that force detours, and pillars.
void BuildLevel(iPhysicsWorld* apWorld) {
  AddBox(apWorld, cVector3f(101, 0.2f, 101), cVector3f(50, -0.1f, 50));
  for (int i = 1; i <= 4; ++i) {
    const float fAt = 20.0f * i;
    const float fGap = Random(10, 90);
    // Along x at z = fAt, and along z at x = fAt, each with a gap of 4.
    AddBox(apWorld, cVector3f(fGap - 2, 2, 0.3f), cVector3f((fGap - 2) / 2, 1, fAt));
    AddBox(apWorld, cVector3f(98 - fGap, 2, 0.3f), cVector3f((fGap + 2 + 100) / 2, 1, fAt));
    const float fGap2 = Random(10, 90);
    AddBox(apWorld, cVector3f(0.3f, 2, fGap2 - 2), cVector3f(fAt + 0.5f, 1, (fGap2 - 2) / 2));
  }
  for (int i = 0; i < 150; ++i) {
    AddBox(apWorld, cVector3f(Random(0.5f, 3), 2, Random(0.5f, 3)), cVector3f(Random(0, 100), 1, Random(0, 100)));
  }
}

/// Textbook A* over the container's edges, copied into index arrays.
class cTextbookAStar {
 public:
  explicit cTextbookAStar(cAINodeContainer* apContainer) : mpContainer(apContainer) {
    const int lNodes = apContainer->GetNodeNum();
    mvFirstEdge.push_back(0);
    for (int i = 0; i < lNodes; ++i) {
      cAINode* pNode = apContainer->GetNode(i);
      mvPos.push_back(pNode->GetPosition());
      for (int e = 0; e < pNode->GetEdgeNum(); ++e) {
        mvEdgeTo.push_back(pNode->GetEdge(e)->mpNode->GetIndex());
        mvEdgeLength.push_back(pNode->GetEdge(e)->mfDistance);
      }
      mvFirstEdge.push_back(static_cast<int>(mvEdgeTo.size()));
    }
    mvG.assign(lNodes, 0);
    mvParent.assign(lNodes, -1);
    mvSeen.assign(lNodes, 0);
    mvClosed.assign(lNodes, 0);
    mvGoal.assign(lNodes, 0);
  }

  /// The same steps as the engine's search before expanding: the straight way, then the start
  /// and goal nodes with the same ray casts. With abSearch false it stops there.
  bool GetPath(const cVector3f& avStart, const cVector3f& avGoal, bool abSearch, std::vector<int>* apPath) {
    if (mpContainer->FreePath(avStart, avGoal, 3, 0, nullptr)) return true;
    ++mlStamp;
    const float fMaxDist = 2 * mpContainer->GetMaxEdgeDistance();
    const float fMaxHeight = 1.5f * mpContainer->GetMaxHeight();
    std::vector<std::pair<int, float>> vStarts;
    cAINodeIterator startIt = mpContainer->GetNodeIterator(avStart, fMaxDist);
    while (startIt.HasNext()) {
      cAINode* pNode = startIt.Next();
      const float fDist = (avStart - pNode->GetPosition()).Length();
      if (fDist < fMaxDist && std::fabs(avStart.y - pNode->GetPosition().y) <= fMaxHeight &&
          mpContainer->FreePath(avStart, pNode->GetPosition(), 5, eAIFreePath_SkipDynamic, nullptr)) {
        vStarts.push_back(std::make_pair(pNode->GetIndex(), fDist));
      }
    }
    bool bHasGoal = false;
    cAINodeIterator goalIt = mpContainer->GetNodeIterator(avGoal, fMaxDist);
    while (goalIt.HasNext()) {
      cAINode* pNode = goalIt.Next();
      const float fDist = (avGoal - pNode->GetPosition()).Length();
      if (fDist < fMaxDist && std::fabs(avGoal.y - pNode->GetPosition().y) <= fMaxHeight &&
          mpContainer->FreePath(avGoal, pNode->GetPosition(), 3, 0, nullptr)) {
        mvGoal[pNode->GetIndex()] = mlStamp;
        bHasGoal = true;
      }
    }
    if (!abSearch || !bHasGoal) return false;

    typedef std::pair<float, int> tEntry;
    std::priority_queue<tEntry, std::vector<tEntry>, std::greater<tEntry>> open;
    for (const auto& start : vStarts) {
      if (mvSeen[start.first] == mlStamp && mvG[start.first] <= start.second) continue;
      mvSeen[start.first] = mlStamp;
      mvG[start.first] = start.second;
      mvParent[start.first] = -1;
      open.push(tEntry(start.second + (avGoal - mvPos[start.first]).Length(), start.first));
    }
    while (!open.empty()) {
      const int lNode = open.top().second;
      open.pop();
      if (mvClosed[lNode] == mlStamp) continue;
      mvClosed[lNode] = mlStamp;
      if (mvGoal[lNode] == mlStamp) {
        if (apPath) {
          for (int i = lNode; i >= 0; i = mvParent[i]) apPath->push_back(i);
        }
        return true;
      }
      for (int e = mvFirstEdge[lNode]; e < mvFirstEdge[lNode + 1]; ++e) {
        const int lTo = mvEdgeTo[e];
        if (mvClosed[lTo] == mlStamp) continue;
        const float fG = mvG[lNode] + mvEdgeLength[e];
        if (mvSeen[lTo] == mlStamp && mvG[lTo] <= fG) continue;
        mvSeen[lTo] = mlStamp;
        mvG[lTo] = fG;
        mvParent[lTo] = lNode;
        open.push(tEntry(fG + (avGoal - mvPos[lTo]).Length(), lTo));
      }
    }
    return false;
  }

 private:
  cAINodeContainer* mpContainer;
  std::vector<cVector3f> mvPos;
  std::vector<int> mvFirstEdge, mvEdgeTo;
  std::vector<float> mvEdgeLength;
  std::vector<float> mvG;
  std::vector<int> mvParent;
  std::vector<unsigned> mvSeen, mvClosed, mvGoal;
  unsigned mlStamp = 0;
};

}  // namespace

int main() {
  srand(12345);
  physkit::cPhysicsKitBullet kit;
  cLowLevelPhysicsNewton lowLevel(&kit);
  cPhysics physics(&lowLevel);
  cWorld3D world3D("bench", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  iPhysicsWorld* pPhysicsWorld = physics.CreateWorld(false);
  world3D.SetPhysicsWorld(pPhysicsWorld, false);
  BuildLevel(pPhysicsWorld);

  // The nodes: the generator's on the open floor. A ray that meets a pillar or wall puts a node
  // on its top and another on the floor inside it; both are left out.
  double fTime = Seconds();
  cBenchWorld genWorld;
  genWorld.mpPhysicsWorld = pPhysicsWorld;
  cAINodeGeneratorParams params;
  params.mfGridSize = 1;
  cAINodeGenerator generator;
  generator.Generate(&genWorld, &params);
  cAINodeContainer container("bench", "node", &world3D, cVector3f(0.5f, 1.5f, 0.5f));
  container.SetNodeIsAtCenter(false);
  container.SetMaxEdgeDistance(1.5f);
  container.SetMaxEdges(8);
  container.SetMinEdges(2);
  container.SetMaxHeight(0.41f);
  std::vector<std::pair<float, float>> vCovered;
  for (const cTempAiNode& node : genWorld.mlstNodes) {
    if (node.mvPos.y > 0.5f) vCovered.push_back(std::make_pair(node.mvPos.x, node.mvPos.z));
  }
  std::sort(vCovered.begin(), vCovered.end());
  for (const cTempAiNode& node : genWorld.mlstNodes) {
    if (node.mvPos.y > 0.5f) continue;
    if (std::binary_search(vCovered.begin(), vCovered.end(), std::make_pair(node.mvPos.x, node.mvPos.z))) continue;
    container.AddNode(node.msName, node.mvPos);
  }
  const double fGenerate = Seconds() - fTime;
  fTime = Seconds();
  container.Compile();
  const double fCompile = Seconds() - fTime;

  std::vector<std::pair<cVector3f, cVector3f>> vQueries;
  for (int i = 0; i < kSearches; ++i) {
    vQueries.push_back(std::make_pair(container.GetNode(rand() % container.GetNodeNum())->GetPosition(),
                                      container.GetNode(rand() % container.GetNodeNum())->GetPosition()));
  }

  cAStarHandler astar(&container);
  cTextbookAStar textbook(&container);
  int lOurFound = 0, lTextbookFound = 0, lOurSteps = 0, lTextbookSteps = 0;
  std::vector<double> vOurs, vTextbook, vCasts;
  for (int lRound = 0; lRound < kRounds; ++lRound) {
    for (int lSide = 0; lSide < 3; ++lSide) {
      const int lWhich = (lSide + lRound) % 3;
      if (lWhich == 0) lOurFound = lOurSteps = 0;
      if (lWhich == 1) lTextbookFound = lTextbookSteps = 0;
      const double fStart = Seconds();
      for (const auto& query : vQueries) {
        if (lWhich == 0) {
          tAINodeList lstPath;
          if (astar.GetPath(query.first, query.second, &lstPath)) {
            ++lOurFound;
            lOurSteps += static_cast<int>(lstPath.size());
          }
        } else if (lWhich == 1) {
          std::vector<int> vPath;
          if (textbook.GetPath(query.first, query.second, true, &vPath)) {
            ++lTextbookFound;
            lTextbookSteps += static_cast<int>(vPath.size());
          }
        } else {
          textbook.GetPath(query.first, query.second, false, nullptr);
        }
      }
      const double fSpent = Seconds() - fStart;
      (lWhich == 0 ? vOurs : lWhich == 1 ? vTextbook : vCasts).push_back(fSpent);
    }
  }

  const double fOurs = Median(vOurs), fTextbook = Median(vTextbook), fCasts = Median(vCasts);
  const double fOurSearch = std::max(fOurs - fCasts, 1e-9), fTextbookSearch = std::max(fTextbook - fCasts, 1e-9);
  const double fRatio = fOurSearch / fTextbookSearch;
  const bool bSame = lOurFound == lTextbookFound;
  const bool bMet = fRatio <= kGoal && bSame;
  std::printf("%d path nodes from the generator (%.2f s), edges compiled in %.2f s\n", container.GetNodeNum(),
              fGenerate, fCompile);
  std::printf("%d searches, median of %d rounds:\n", kSearches, kRounds);
  std::printf("  A* handler        %.3f s (%d paths found, %d nodes on them)\n", fOurs, lOurFound, lOurSteps);
  std::printf("  textbook A*       %.3f s (%d paths found, %d nodes on them)\n", fTextbook, lTextbookFound,
              lTextbookSteps);
  std::printf("  ray casts alone   %.3f s (the start, goal and straight-way tests of both)\n", fCasts);
  std::printf("  search without the casts: handler %.3f s, textbook %.3f s\n", fOurSearch, fTextbookSearch);
  std::printf("  handler / textbook %.2f (whole calls %.2f), goal at most %.1f: %s\n", fRatio, fOurs / fTextbook, kGoal,
              bMet ? "met" : "MISSED");
  if (!bSame) std::printf("  the two found paths for different queries\n");
  return bMet ? 0 : 1;
}
