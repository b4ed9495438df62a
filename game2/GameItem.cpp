#include "GameItem.h"

#include "Init.h"
#include "MapHandler.h"
#include "StandInEntity.h"

cGameItem::cGameItem(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {
  mType = eGameEntityType_Item;
}

cGameItem::~cGameItem() {
  if (mpInit && mpInit->mpMapHandler) mpInit->mpMapHandler->RemoveGameItem(this);
}

iGameEntity_SaveData* cGameItem::CreateSaveData() { return new cStandInEntity_SaveData(); }

void cGameItem::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  if (auto* pData = dynamic_cast<cStandInEntity_SaveData*>(apSaveData)) SaveStandInBodies(this, pData);
}

void cGameItem::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  if (auto* pData = dynamic_cast<cStandInEntity_SaveData*>(apSaveData)) LoadStandInBodies(this, pData);
}
