// A path node and its edges.
#include "ai/AINode.h"

#include <cmath>

namespace kes {

void cAINode::AddEdge(cAINode* apNode) {
  cAINodeEdge edge;
  edge.mpNode = apNode;
  edge.mfSqrDistance = (apNode->mvPosition - mvPosition).SqrLength();
  edge.mfDistance = std::sqrt(edge.mfSqrDistance);
  mvEdges.push_back(edge);
}

}  // namespace kes
