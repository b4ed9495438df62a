// The node base: attached entities, child nodes and their save ids.
#include "scene/Node.h"

#include <algorithm>

#include "scene/Entity.h"
#include "system/SaveObjectHandler.h"

namespace kes {

// clang-format off
kBeginSerializeVirtual(cSaveData_iNode, iSaveData)
kSerializeVarContainer(mlstEntities, eSerializeType_Int32)
kSerializeVarContainer(mlstNodes, eSerializeType_Int32)
kEndSerialize()
// clang-format on

iNode::~iNode() {
  // Attached entities are not deleted with the node. Clearing their back pointer keeps them from
  // pointing at a destroyed node and lets AddEntity on another node accept them.
  for (iEntity* pEntity : mlstEntities) pEntity->mpParentNode = nullptr;
  mlstEntities.clear();
  mlstNodes.clear();
}

bool iNode::AddEntity(iEntity* apEntity) {
  // An entity sits on at most one node. One that already has a parent, even this node, is refused,
  // so it must go through RemoveEntity or ClearEntities before it can move.
  if (apEntity == nullptr || apEntity->mpParentNode != nullptr) return false;
  mlstEntities.push_back(apEntity);
  apEntity->mpParentNode = this;
  return true;
}

bool iNode::RemoveEntity(iEntity* apEntity) {
  // The search compares pointers only, so a null or an entity from another node gives false
  // without being dereferenced.
  tEntityListIt it = std::find(mlstEntities.begin(), mlstEntities.end(), apEntity);
  if (it == mlstEntities.end()) return false;
  mlstEntities.erase(it);
  apEntity->mpParentNode = nullptr;
  return true;
}

void iNode::ClearEntities() {
  for (iEntity* pEntity : mlstEntities) pEntity->mpParentNode = nullptr;
  mlstEntities.clear();
}

void iNode::SetVisible(bool abVisible, bool abCascade) {
  for (iEntity* pEntity : mlstEntities) pEntity->SetVisible(abVisible);
  if (abCascade) {
    // Passing abCascade on carries the change through the whole subtree; without it only this
    // node's own entities change.
    for (iNode* pNode : mlstNodes) pNode->SetVisible(abVisible, abCascade);
  }
}

//---------------------------------------------------------------------------------------
// Save data

void iNode::SaveToSaveData(iSaveData* apSaveData) {
  iSaveObject::SaveToSaveData(apSaveData);
  cSaveData_iNode* pData = static_cast<cSaveData_iNode*>(apSaveData);
  // Links are stored as save ids, since pointers mean nothing after a reload. Emptying the list
  // first keeps ids from an earlier save out of the record.
  pData->mlstEntities.Clear();
  for (iEntity* pEntity : mlstEntities) pData->mlstEntities.Add(pEntity->GetSaveObjectId());
  pData->mlstNodes.Clear();
  for (iNode* pNode : mlstNodes) pData->mlstNodes.Add(pNode->GetSaveObjectId());
}

void iNode::LoadFromSaveData(iSaveData* apSaveData) { iSaveObject::LoadFromSaveData(apSaveData); }

iSaveData* iNode::CreateSaveData() { return nullptr; }

void iNode::SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iSaveObject::SaveDataSetup(apSaveObjectHandler, apGame);
  cSaveData_iNode* pData = static_cast<cSaveData_iNode*>(mpSaveData);
  if (pData == nullptr) return;

  // Turns the saved ids back into pointers, so the objects must already be registered with the
  // handler. An id that yields no object, or one of another type, makes the cast null and is
  // skipped.
  mlstEntities.clear();
  cContainerListIterator<int> entityIt = pData->mlstEntities.GetIterator();
  while (entityIt.HasNext()) {
    iEntity* pEntity = dynamic_cast<iEntity*>(apSaveObjectHandler->Get(entityIt.Next()));
    if (pEntity) mlstEntities.push_back(pEntity);
  }

  mlstNodes.clear();
  cContainerListIterator<int> nodeIt = pData->mlstNodes.GetIterator();
  while (nodeIt.HasNext()) {
    iNode* pNode = dynamic_cast<iNode*>(apSaveObjectHandler->Get(nodeIt.Next()));
    if (pNode) mlstNodes.push_back(pNode);
  }
}

}  // namespace kes
