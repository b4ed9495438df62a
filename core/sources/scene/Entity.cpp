// The entity base: name, flags, node link and the entity part of the save record.
#include "scene/Entity.h"

#include <atomic>

#include "scene/Node.h"

namespace kes {

// clang-format off
kBeginSerializeVirtual(cSaveData_iEntity, iSaveData)
kSerializeVar(mlParentNodeId, eSerializeType_Int32)
kSerializeVar(msName, eSerializeType_String)
kSerializeVar(mbIsVisible, eSerializeType_Bool)
kSerializeVar(mbIsActive, eSerializeType_Bool)
kEndSerialize()
// clang-format on

namespace {
// Atomic, so that two serials stay different whichever threads make the entities.
std::atomic<unsigned long long> glNextSerial{1};
}  // namespace

iEntity::iEntity(const tString& asName)
    : mpParentNode(nullptr), msName(asName), mbIsVisible(true), mbIsActive(true), mlSerial(glNextSerial++) {}

iEntity::~iEntity() {
  if (mpParentNode) mpParentNode->RemoveEntity(this);
}

void iEntity::UpdateLogic(float afTimeStep) { (void)afTimeStep; }

bool iEntity::IsVisible() { return mbIsVisible; }

void iEntity::SetVisible(bool abVisible) { mbIsVisible = abVisible; }

void iEntity::SaveToSaveData(iSaveData* apSaveData) {
  iSaveObject::SaveToSaveData(apSaveData);
  cSaveData_iEntity* pData = static_cast<cSaveData_iEntity*>(apSaveData);
  pData->mlParentNodeId = mpParentNode ? mpParentNode->GetSaveObjectId() : -1;
  pData->msName = msName;
  pData->mbIsVisible = mbIsVisible;
  pData->mbIsActive = mbIsActive;
}

void iEntity::LoadFromSaveData(iSaveData* apSaveData) {
  iSaveObject::LoadFromSaveData(apSaveData);
  cSaveData_iEntity* pData = static_cast<cSaveData_iEntity*>(apSaveData);
  // The node link is not restored: nodes rebuild their entity lists themselves.
  mbIsVisible = pData->mbIsVisible;
  mbIsActive = pData->mbIsActive;
  msName = pData->msName;
}

iSaveData* iEntity::CreateSaveData() { return nullptr; }

void iEntity::SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iSaveObject::SaveDataSetup(apSaveObjectHandler, apGame);
}

}  // namespace kes
