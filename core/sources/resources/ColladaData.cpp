// The COLLADA intermediate records: node creation and the scene's ownership of its nodes.
#include "resources/ColladaData.h"

namespace kes {

cColladaNode* cColladaNode::CreateChild() {
  cColladaNode* pNode = new cColladaNode();
  pNode->pParent = this;
  // The child is linked into the tree only. GetNode and ResetNodes walk mlstNodes, so a node not
  // added there as well is neither found nor freed by them.
  mlstChildren.push_back(pNode);
  return pNode;
}

cColladaScene::~cColladaScene() { ResetNodes(); }

void cColladaScene::ResetNodes() {
  for (cColladaNode* pNode : mlstNodes) delete pNode;
  mlstNodes.clear();
  // The root is a member and stays, but its child pointers refer to nodes just deleted, so they
  // have to go too.
  mRoot.mlstChildren.clear();
}

cColladaNode* cColladaScene::GetNode(const tString& asName) const {
  for (cColladaNode* pNode : mlstNodes) {
    if (pNode->msId == asName || pNode->msName == asName) return pNode;
  }
  return nullptr;
}

cColladaNode* cColladaScene::GetNodeFromSource(const tString& asSource) const {
  for (cColladaNode* pNode : mlstNodes) {
    if (pNode->msSource == asSource) return pNode;
  }
  return nullptr;
}

}  // namespace kes
