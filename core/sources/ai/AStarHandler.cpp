// A* path search over a path-node container.
#include "ai/AStarHandler.h"

#include <algorithm>
#include <cmath>

#include "ai/AINodeContainer.h"

namespace kes {

namespace {

/// Heap order: the top is the entry of least cost, and of least path-node index among equals
/// (the nodes' addresses would break ties differently from run to run).
struct cOpenOrder {
  // The standard heap keeps the greatest element on top, so comparing with greater-than brings the
  // least cost there. A NaN cost would break the ordering; AddOpenNode keeps those out.
  bool operator()(const cAStarNode* apA, const cAStarNode* apB) const {
    if (apA->mfCost != apB->mfCost) return apA->mfCost > apB->mfCost;
    return apA->mpAINode->GetIndex() > apB->mpAINode->GetIndex();
  }
};

}  // namespace

cAStarHandler::cAStarHandler(cAINodeContainer* apContainer) : mpContainer(apContainer) {}

cAStarHandler::~cAStarHandler() = default;

// A node counts as reached when its stamp equals mlSearchId, so raising the id forgets the last
// search without touching every node. Stamp 0 means never reached, which is why no search runs
// under id 0. Entry blocks are kept for reuse.
void cAStarHandler::ClearSearch() {
  mvOpenHeap.clear();
  mlEntriesUsed = 0;
  mpGoalNode = nullptr;

  const size_t lNodes = static_cast<size_t>(mpContainer->GetNodeNum());
  if (mvEntryStamp.size() < lNodes) {
    mvEntryStamp.resize(lNodes, 0);
    mvGoalStamp.resize(lNodes, 0);
  }
  ++mlSearchId;
  if (mlSearchId == 0) {
    // The stamps went round: start them afresh.
    std::fill(mvEntryStamp.begin(), mvEntryStamp.end(), 0);
    std::fill(mvGoalStamp.begin(), mvGoalStamp.end(), 0);
    mlSearchId = 1;
  }
}

// Entries are pointed to by the heap and by their children, so they live in fixed blocks that
// never move. With blocks of 256, entry 300 would be slot 44 of block 1. They are overwritten by
// the next search.
cAStarNode* cAStarHandler::NewEntry(cAINode* apAINode) {
  const size_t lBlock = mlEntriesUsed / kEntryBlock;
  if (lBlock >= mvEntryBlocks.size()) mvEntryBlocks.emplace_back(new cAStarNode[kEntryBlock]);
  cAStarNode* pEntry = &mvEntryBlocks[lBlock][mlEntriesUsed % kEntryBlock];
  ++mlEntriesUsed;
  *pEntry = cAStarNode(apAINode);
  return pEntry;
}

// True with nothing added to the list means the straight way is free. Otherwise the nodes are
// appended from the goal end back to the start, without avStart and avGoal themselves. On false
// the list is left untouched.
bool cAStarHandler::GetPath(const cVector3f& avStart, const cVector3f& avGoal, tAINodeList* apNodeList) {
  if (mpContainer->FreePath(avStart, avGoal, 3, 0, nullptr)) {
    mpGoalNode = nullptr;
    return true;
  }

  ClearSearch();
  mvGoal = avGoal;

  const float fMaxDist = 2 * mpContainer->GetMaxEdgeDistance();
  const float fMaxHeight = 1.5f * mpContainer->GetMaxHeight();

  cAINodeIterator startIt = mpContainer->GetNodeIterator(avStart, fMaxDist);
  while (startIt.HasNext()) {
    cAINode* pNode = startIt.Next();
    // The iterator returns whole cells, so distance and height are tested here before the costlier
    // rays.
    const float fDist = (avStart - pNode->GetPosition()).Length();
    if (fDist < fMaxDist && std::fabs(avStart.y - pNode->GetPosition().y) <= fMaxHeight &&
        mpContainer->FreePath(avStart, pNode->GetPosition(), 5, eAIFreePath_SkipDynamic, nullptr)) {
      AddOpenNode(pNode, nullptr, fDist);
    }
  }

  bool bHasGoal = false;
  cAINodeIterator goalIt = mpContainer->GetNodeIterator(avGoal, fMaxDist);
  while (goalIt.HasNext()) {
    cAINode* pNode = goalIt.Next();
    const float fDist = (avGoal - pNode->GetPosition()).Length();
    if (fDist < fMaxDist && std::fabs(avGoal.y - pNode->GetPosition().y) <= fMaxHeight &&
        mpContainer->FreePath(avGoal, pNode->GetPosition(), 3, 0, nullptr)) {
      mvGoalStamp[pNode->GetIndex()] = mlSearchId;
      bHasGoal = true;
    }
  }

  // Without a goal node no expansion could end the search.
  if (bHasGoal) IterateAlgorithm();

  if (mpGoalNode == nullptr) return false;
  if (apNodeList) {
    for (cAStarNode* pEntry = mpGoalNode; pEntry; pEntry = pEntry->mpParent) apNodeList->push_back(pEntry->mpAINode);
  }
  return true;
}

// afDistance is the whole way from the start, not the length of the last edge. It is stored
// without the height factor, which enters only mfCost.
void cAStarHandler::AddOpenNode(cAINode* apAINode, cAStarNode* apParent, float afDistance) {
  const int lIdx = apAINode->GetIndex();
  // An entry, open or closed, keeps the cost and parent it was first given.
  if (mvEntryStamp[lIdx] == mlSearchId) return;

  const float fCost = Heuristic(apAINode->GetPosition(), mvGoal) + Cost(afDistance, apAINode, apParent);
  // A node at no real position can never be ordered against the others.
  if (std::isnan(fCost)) return;

  cAStarNode* pEntry = NewEntry(apAINode);
  pEntry->mfDistance = afDistance;
  pEntry->mfCost = fCost;
  pEntry->mpParent = apParent;
  mvEntryStamp[lIdx] = mlSearchId;
  mvOpenHeap.push_back(pEntry);
  std::push_heap(mvOpenHeap.begin(), mvOpenHeap.end(), cOpenOrder());
}

// The heap must not be empty. pop_heap moves the best entry to the back, where it can be taken
// off.
cAStarNode* cAStarHandler::GetBestNode() {
  std::pop_heap(mvOpenHeap.begin(), mvOpenHeap.end(), cOpenOrder());
  cAStarNode* pBest = mvOpenHeap.back();
  mvOpenHeap.pop_back();
  return pBest;
}

// The height step, up or down, scales the whole distance so far: 10 with a step of 0.5 costs 15.
// The next node starts from 10 again, so the factor does not build up.
float cAStarHandler::Cost(float afDistance, cAINode* apAINode, cAStarNode* apParent) {
  if (apParent == nullptr) return afDistance;
  const float fHeight = std::fabs(apAINode->GetPosition().y - apParent->mpAINode->GetPosition().y);
  return afDistance * (fHeight + 1);
}

// A negative mlMaxIterations sets no limit, and 0 expands nothing. The goal is tested when an
// entry is taken from the heap, not when it is added, so a cheaper open entry still goes first.
void cAStarHandler::IterateAlgorithm() {
  int lIterations = 0;
  while (!mvOpenHeap.empty() && (mlMaxIterations < 0 || lIterations < mlMaxIterations)) {
    cAStarNode* pEntry = GetBestNode();
    ++lIterations;
    cAINode* pAINode = pEntry->mpAINode;
    if (IsGoalNode(pAINode)) {
      mpGoalNode = pEntry;
      return;
    }
    const int lEdges = pAINode->GetEdgeNum();
    for (int i = 0; i < lEdges; ++i) {
      cAINodeEdge* pEdge = pAINode->GetEdge(i);
      // A refused step leaves the node unstamped, so it can still be reached over another edge.
      if (mpCallback && !mpCallback->CanAddNode(pAINode, pEdge->mpNode)) continue;
      AddOpenNode(pEdge->mpNode, pEntry, pEntry->mfDistance + pEdge->mfDistance);
    }
  }
}

}  // namespace kes
