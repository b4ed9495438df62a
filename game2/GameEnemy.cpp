#include "GameEnemy.h"

#include "StandInEntity.h"
#include "physics/PhysicsBody.h"

kes::cVector3f iGameEnemy::GetPosition() {
  if (!mvBodies.empty()) return mvBodies[0]->GetWorldPosition();
  return m_mtxTransform.GetTranslation();
}

iGameEntity_SaveData* cStandInGameEnemy::CreateSaveData() { return new cStandInEntity_SaveData(); }

void cStandInGameEnemy::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  if (auto* pData = dynamic_cast<cStandInEntity_SaveData*>(apSaveData)) SaveStandInBodies(this, pData);
}

void cStandInGameEnemy::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  if (auto* pData = dynamic_cast<cStandInEntity_SaveData*>(apSaveData)) LoadStandInBodies(this, pData);
}
