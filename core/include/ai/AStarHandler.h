#pragma once
// A* search over the edges of one path-node container: finds the nodes to walk between two
// points, punishing height changes, with a straight free way answering at once.

#include <memory>
#include <vector>

#include "ai/AINode.h"
#include "math/MathTypes.h"

namespace kes {

class cAINodeContainer;

/// One search entry, owned by its handler.
class cAStarNode {
 public:
  explicit cAStarNode(cAINode* apAINode = nullptr) : mpAINode(apAINode) {}

  /// What the search orders by: straight distance to the goal plus the weighted path length.
  float mfCost = 0;
  /// Length of the way from the start point to this node, not weighted, metres.
  float mfDistance = 0;
  /// The entry this one was reached from; null next to the start.
  cAStarNode* mpParent = nullptr;
  cAINode* mpAINode;
};

/// Orders search entries by the address of their path node.
class cAStarNodeCompare {
 public:
  bool operator()(const cAStarNode* apA, const cAStarNode* apB) const { return apA->mpAINode < apB->mpAINode; }
};

/// A user's veto on edges.
class iAStarCallback {
 public:
  virtual ~iAStarCallback() {}
  /// True when the edge from apParentNode (being expanded) to apChildNode may be used.
  virtual bool CanAddNode(cAINode* apParentNode, cAINode* apChildNode) = 0;
};

/// Made by a world for one container; keeps the entries of its last search until the next.
///
/// The search is best-first on cost = straight distance to the goal + the distance walked,
/// where the walked distance of an entry is weighted by (1 + the height its last edge climbs or
/// falls). An entry keeps the parent it was first reached from. Among entries of equal cost the
/// one whose path node has the lowest address is taken first. The search starts from every node
/// near the start that a character can reach straight, and ends at the first node taken out
/// from which the goal point can be reached straight.
class cAStarHandler {
 public:
  /// apContainer is not owned and must outlive the handler.
  explicit cAStarHandler(cAINodeContainer* apContainer);
  ~cAStarHandler();

  cAStarHandler(const cAStarHandler&) = delete;
  cAStarHandler& operator=(const cAStarHandler&) = delete;

  /// True when the goal can be reached from the start. On success the path's nodes are appended
  /// to apNodeList (when given), the node next to the goal first and the node next to the start
  /// last; a straight free way appends nothing. On failure the list is left as it was.
  bool GetPath(const cVector3f& avStart, const cVector3f& avGoal, tAINodeList* apNodeList);

  /// Most expansions of a search; negative (the default) means no limit.
  void SetMaxIterations(int alX) { mlMaxIterations = alX; }
  int GetMaxIterations() const { return mlMaxIterations; }
  /// Not owned; null for none.
  void SetCallback(iAStarCallback* apCallback) { mpCallback = apCallback; }
  cAINodeContainer* GetContainer() const { return mpContainer; }
  /// The goal-side entry of the path the last search found; null after a straight way or a
  /// failed search. Valid until the next GetPath.
  const cAStarNode* GetResult() const { return mpGoalNode; }

 private:
  /// Opens an entry for a node that has none yet; an open or closed entry stays as it is.
  void AddOpenNode(cAINode* apAINode, cAStarNode* apParent, float afDistance);
  /// Expands open entries until a goal node is taken out, the open set is empty or the
  /// iteration limit is reached.
  void IterateAlgorithm();
  /// Takes the open entry of least cost out; it stays in the search as a closed entry.
  cAStarNode* GetBestNode();
  bool IsGoalNode(cAINode* apAINode) const { return mvGoalStamp[apAINode->GetIndex()] == mlSearchId; }
  static float Cost(float afDistance, cAINode* apAINode, cAStarNode* apParent);
  static float Heuristic(const cVector3f& avStart, const cVector3f& avGoal) { return (avGoal - avStart).Length(); }

  /// Forgets the last search and sizes the per-node tables to the container.
  void ClearSearch();
  cAStarNode* NewEntry(cAINode* apAINode);

  cVector3f mvGoal;
  cAStarNode* mpGoalNode = nullptr;
  cAINodeContainer* mpContainer;
  int mlMaxIterations = -1;
  iAStarCallback* mpCallback = nullptr;

  // The open set is a binary heap on (cost, path-node index), which takes the same entry
  // first as a scan for the least cost in index order would. Entries never change their cost,
  // so no entry has to move inside the heap.
  std::vector<cAStarNode*> mvOpenHeap;
  // Per path node (by container index): whether it has an entry (open or closed) in the current
  // search, and whether it is a goal node, each true while its stamp equals the search id.
  std::vector<unsigned> mvEntryStamp;
  std::vector<unsigned> mvGoalStamp;
  unsigned mlSearchId = 0;

  // Entries live in blocks reused from search to search.
  static constexpr size_t kEntryBlock = 1024;
  std::vector<std::unique_ptr<cAStarNode[]>> mvEntryBlocks;
  size_t mlEntriesUsed = 0;
};

}  // namespace kes
