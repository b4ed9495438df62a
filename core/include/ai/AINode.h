#pragma once
// Path nodes: named points a character can stand on, linked by one-way edges to the nodes it can
// walk to in a straight line. Nodes belong to a cAINodeContainer.

#include <list>
#include <vector>

#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class cAINode;

/// One link from a node to another; the target is not owned.
class cAINodeEdge {
 public:
  /// Straight distance between the two node positions, metres.
  float mfDistance = 0;
  float mfSqrDistance = 0;
  cAINode* mpNode = nullptr;
};

typedef std::vector<cAINodeEdge> tAINodeEdgeVec;

class cAINode {
  friend class cAINodeContainer;

 public:
  cAINode() = default;

  /// Appends an edge to apNode with the distance between the two positions.
  void AddEdge(cAINode* apNode);

  const tString& GetName() const { return msName; }
  /// World position, y up.
  const cVector3f& GetPosition() const { return mvPosition; }
  void* GetUserData() const { return mpUserData; }

  int GetEdgeNum() const { return static_cast<int>(mvEdges.size()); }
  /// alIdx in [0, GetEdgeNum()).
  cAINodeEdge* GetEdge(int alIdx) { return &mvEdges[alIdx]; }

  /// Position of the node in its container's node list; lets searches keep per-node state in
  /// plain arrays.
  int GetIndex() const { return mlIndex; }

 private:
  tString msName;
  cVector3f mvPosition;
  void* mpUserData = nullptr;
  tAINodeEdgeVec mvEdges;
  int mlIndex = 0;
};

typedef std::vector<cAINode*> tAINodeVec;
typedef std::list<cAINode*> tAINodeList;

/// One cell of a container's node grid: the nodes filed in it, not owned.
class cAIGridNode {
 public:
  tAINodeVec mvNodes;
};

}  // namespace kes
