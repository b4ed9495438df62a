#include "GameStickArea.h"

#include "Init.h"
#include "MapHandler.h"
#include "StandInEntity.h"

cGameStickArea::cGameStickArea(cInit* apInit, const kes::tString& asName, const kes::cVector3f& avSize,
                               const kes::cMatrixf& a_mtxTransform)
    : iGameEntity(apInit, asName), mvSize(avSize) {
  mType = eGameEntityType_StickArea;
  m_mtxTransform = a_mtxTransform;
}

cGameStickArea::~cGameStickArea() {
  if (mpInit && mpInit->mpMapHandler) mpInit->mpMapHandler->RemoveStickArea(this);
}

iGameEntity_SaveData* cGameStickArea::CreateSaveData() { return new cStandInArea_SaveData(); }

void cGameStickArea::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  apSaveData->msFileName = "";
  if (auto* pData = dynamic_cast<cStandInArea_SaveData*>(apSaveData)) pData->mvSize = mvSize;
}
