// 3D nodes: lazy world transforms, the animation accumulators and the node save record.
#include "scene/Node3D.h"

#include "scene/Entity3D.h"
#include "system/SaveObjectHandler.h"

namespace kes {

// clang-format off
kBeginSerialize(cSaveData_cNode3D, cSaveData_iNode)
kSerializeVar(msName, eSerializeType_String)
kSerializeVar(msSource, eSerializeType_String)
kSerializeVar(mbAutoDeleteChildren, eSerializeType_Bool)
kSerializeVar(m_mtxLocalTransform, eSerializeType_Matrixf)
kSerializeVar(mlParentId, eSerializeType_Int32)
kEndSerialize()
// clang-format on

iSaveObject* cSaveData_cNode3D::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  (void)apGame;
  // Only plain values are restored at this point. Parent, children and entities are stored as ids
  // and are resolved later in SaveDataSetup, once the objects they name can be looked up.
  cNode3D* pNode = new cNode3D(msName, mbAutoDeleteChildren);
  pNode->LoadFromSaveData(this);
  apSaveObjectHandler->Add(pNode);
  return pNode;
}

int cSaveData_cNode3D::GetSaveCreatePrio() { return 0; }

//---------------------------------------------------------------------------------------

cNode3D::cNode3D(const tString& asName, bool abAutoDeleteChildren)
    : msName(asName),
      mbAutoDeleteChildren(abAutoDeleteChildren),
      mvScale(1, 1, 1),
      mvTranslation(0, 0, 0),
      mbTransformUpdated(true),
      mpParent(nullptr) {}

cNode3D::~cNode3D() {
  // This runs before the base destructor empties mlstNodes, so the children can still be reached.
  // Each deleted 3D child then applies its own flag to its children. With the flag off, the
  // children outlive this node.
  if (mbAutoDeleteChildren) STLDeleteAll(mlstNodes);
}

iNode* cNode3D::CreateChild() { return CreateChild3D("", true); }

cNode3D* cNode3D::CreateChild3D(const tString& asName, bool abAutoDeleteChildren) {
  cNode3D* pNode = new cNode3D(asName, abAutoDeleteChildren);
  pNode->mpParent = this;
  mlstNodes.push_back(pNode);
  return pNode;
}

void cNode3D::SetParent(cNode3D* apNode) {
  mpParent = apNode;
  if (mpParent) mpParent->mlstNodes.push_back(this);
}

void cNode3D::AddChild(iNode* apNode) { mlstNodes.push_back(apNode); }

//---------------------------------------------------------------------------------------
// Transforms

const cMatrixf& cNode3D::GetWorldMatrix() {
  // The world matrix is computed on demand, so a read may recalculate this node and its ancestors
  // first. The returned reference shows later recalculations too.
  UpdateWorldTransform();
  return m_mtxWorldTransform;
}

cVector3f cNode3D::GetWorldPosition() {
  UpdateWorldTransform();
  return m_mtxWorldTransform.GetTranslation();
}

// With abTellDependants false only this node is marked as out of date. Child nodes and attached
// entities are not notified, and a child that has already computed its world matrix keeps it until
// it is marked itself.
void cNode3D::SetMatrix(const cMatrixf& a_mtxTransform, bool abTellDependants) {
  m_mtxLocalTransform = a_mtxTransform;
  if (abTellDependants) {
    SetWorldTransformUpdated();
  } else {
    mbTransformUpdated = true;
  }
}

void cNode3D::SetPosition(const cVector3f& avPos) {
  m_mtxLocalTransform.SetTranslation(avPos);
  SetWorldTransformUpdated();
}

void cNode3D::SetWorldMatrix(const cMatrixf& a_mtxWorld) {
  if (mpParent) {
    // World is parent times local, so local is the inverse of the parent's world matrix times the
    // wanted one. UpdateWorldTransform then multiplies back to a_mtxWorld.
    m_mtxLocalTransform = cMath::MatrixMul(cMath::MatrixInverse(mpParent->GetWorldMatrix()), a_mtxWorld);
  } else {
    m_mtxLocalTransform = a_mtxWorld;
  }
  SetWorldTransformUpdated();
}

void cNode3D::SetWorldPosition(const cVector3f& avWorldPos) {
  if (mpParent) {
    m_mtxLocalTransform.SetTranslation(avWorldPos - mpParent->GetWorldPosition());
  } else {
    m_mtxLocalTransform.SetTranslation(avWorldPos);
  }
  SetWorldTransformUpdated();
}

// Marks the whole subtree, entities included, without computing a matrix. Several moves in a row
// therefore cost only marking until someone reads a world transform.
void cNode3D::SetWorldTransformUpdated() {
  mbTransformUpdated = true;
  // Entities on a 3D node are 3D entities.
  for (iEntity* pEntity : mlstEntities) static_cast<iEntity3D*>(pEntity)->SetTransformUpdated(true);
  for (iNode* pNode : mlstNodes) static_cast<cNode3D*>(pNode)->SetWorldTransformUpdated();
}

void cNode3D::UpdateWorldTransform() {
  // A clean node returns at once and does not look at its ancestors. That holds only as long as a
  // change higher up has been pushed down by SetWorldTransformUpdated.
  if (!mbTransformUpdated) return;
  mbTransformUpdated = false;
  if (mpParent) {
    // The parent has to be current before its matrix is used. The recursion climbs until it meets
    // a clean node or the root. With unrotated, unscaled matrices, a parent at x = 5 and a local x
    // of 2 give a world x of 7.
    mpParent->UpdateWorldTransform();
    m_mtxWorldTransform = cMath::MatrixMul(mpParent->m_mtxWorldTransform, m_mtxLocalTransform);
  } else {
    m_mtxWorldTransform = m_mtxLocalTransform;
  }
}

//---------------------------------------------------------------------------------------
// Accumulators

void cNode3D::AddRotation(const cVector3f& avRot, eEulerRotationOrder aOrder) {
  // The new rotation is multiplied on the left of those gathered so far, so the order of calls
  // matters. The local matrix stays unchanged until UpdateMatrix.
  m_mtxRotation = cMath::MatrixMul(cMath::MatrixRotate(avRot, aOrder), m_mtxRotation);
}

void cNode3D::AddRotation(const cQuaternion& aqRotation) {
  m_mtxRotation = cMath::MatrixMul(cMath::MatrixQuaternion(aqRotation), m_mtxRotation);
}

void cNode3D::AddScale(const cVector3f& avScale) {
  // Factors multiply per axis: 2 followed by 3 gives 6.
  mvScale.x *= avScale.x;
  mvScale.y *= avScale.y;
  mvScale.z *= avScale.z;
}

void cNode3D::AddTranslation(const cVector3f& avTrans) { mvTranslation += avTrans; }

void cNode3D::UpdateMatrix(bool abTellDependants) {
  cMatrixf mtxLocal = m_mtxLocalTransform;
  // The translation is set aside so that the product below involves only the rest of the matrix.
  // It then returns with the gathered offset added: (1, 0, 0) with an offset of (0, 2, 0) becomes
  // (1, 2, 0).
  cVector3f vTranslation = mtxLocal.GetTranslation();
  mtxLocal.SetTranslation(cVector3f(0, 0, 0));

  mtxLocal = cMath::MatrixMul(mtxLocal, m_mtxRotation);
  mtxLocal.SetTranslation(vTranslation + mvTranslation);
  m_mtxLocalTransform = mtxLocal;

  if (abTellDependants) {
    SetWorldTransformUpdated();
  } else {
    mbTransformUpdated = true;
  }

  // The accumulators go back to neutral values; otherwise the next call would apply the same
  // rotation and translation again.
  m_mtxRotation = cMatrixf::Identity;
  mvScale = cVector3f(1, 1, 1);
  mvTranslation = cVector3f(0, 0, 0);
}

//---------------------------------------------------------------------------------------
// Save data

void cNode3D::SaveToSaveData(iSaveData* apSaveData) {
  iNode::SaveToSaveData(apSaveData);
  cSaveData_cNode3D* pData = static_cast<cSaveData_cNode3D*>(apSaveData);
  pData->msName = msName;
  pData->msSource = msSource;
  pData->mbAutoDeleteChildren = mbAutoDeleteChildren;
  pData->m_mtxLocalTransform = m_mtxLocalTransform;
  // An id of -1 marks a node without a parent; SaveDataSetup tests for the same value.
  pData->mlParentId = mpParent ? mpParent->GetSaveObjectId() : -1;
}

void cNode3D::LoadFromSaveData(iSaveData* apSaveData) {
  iNode::LoadFromSaveData(apSaveData);
  cSaveData_cNode3D* pData = static_cast<cSaveData_cNode3D*>(apSaveData);
  msName = pData->msName;
  msSource = pData->msSource;
  mbAutoDeleteChildren = pData->mbAutoDeleteChildren;
  m_mtxLocalTransform = pData->m_mtxLocalTransform;
}

iSaveData* cNode3D::CreateSaveData() { return new cSaveData_cNode3D(); }

void cNode3D::SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iNode::SaveDataSetup(apSaveObjectHandler, apGame);
  cSaveData_cNode3D* pData = static_cast<cSaveData_cNode3D*>(mpSaveData);
  if (pData == nullptr) return;
  // The parent is null unless the saved id resolves to a 3D node. Only the pointer is set here,
  // because the parent's own child list is rebuilt from its record by iNode::SaveDataSetup;
  // calling SetParent would add this node to that list as well.
  mpParent = nullptr;
  if (pData->mlParentId != -1) {
    mpParent = dynamic_cast<cNode3D*>(apSaveObjectHandler->Get(pData->mlParentId));
  }
}

}  // namespace kes
