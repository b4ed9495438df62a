// 2D nodes: moving a node moves its subtree and re-files its 2D entities.
#include "scene/Node2D.h"

#include "scene/Entity2D.h"

namespace kes {

cNode2D::cNode2D() : mvPosition(0, 0, 0), mvRotation(0, 0, 0), mvScale(0, 0, 0) {}

cNode2D::~cNode2D() { STLDeleteAll(mlstNodes); }

iNode* cNode2D::CreateChild() {
  cNode2D* pNode = new cNode2D();
  mlstNodes.push_back(pNode);
  return pNode;
}

cNode2D* cNode2D::CreateChild2D() { return static_cast<cNode2D*>(CreateChild()); }

void cNode2D::SetPosition(const cVector3f& avPos) {
  cVector3f vOffset = avPos - mvPosition;
  mvPosition = avPos;

  // Entities on a 2D node are 2D entities; giving them their own position again makes
  // them re-register with the 2D grid.
  for (iEntity* pEntity : mlstEntities) {
    iEntity2D* pEntity2D = static_cast<iEntity2D*>(pEntity);
    pEntity2D->SetPosition(pEntity2D->GetPosition());
  }
  for (iNode* pNode : mlstNodes) {
    cNode2D* pChild = static_cast<cNode2D*>(pNode);
    pChild->SetPosition(pChild->mvPosition + vOffset);
  }
}

void cNode2D::SetRotation(const cVector3f& avRot) { (void)avRot; }

void cNode2D::SetScale(const cVector3f& avScale) { (void)avScale; }

}  // namespace kes
