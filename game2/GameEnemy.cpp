#include "GameEnemy.h"

#include <tinyxml.h>

#include "StandInEntity.h"
#include "physics/PhysicsBody.h"
#include "system/String.h"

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

void cStandInGameEnemy::LoadMusicProperties(TiXmlElement* apGameElem) {
  auto Attr = [apGameElem](const char* asKey) { return apGameElem ? apGameElem->Attribute(asKey) : nullptr; };
  msCloseMusic = kes::cString::ToString(Attr("CloseMusic"), "");
  mlCloseMusicPrio = kes::cString::ToInt(Attr("CloseMusicPrio"), 0);
  mfCloseMusicStartDist = kes::cString::ToFloat(Attr("CloseMusicStartDist"), 0);
  mfCloseMusicStopDist = kes::cString::ToFloat(Attr("CloseMusicStopDist"), 0);
  msAttackMusic = kes::cString::ToString(Attr("AttackMusic"), "");
  mlAttackMusicPrio = kes::cString::ToInt(Attr("AttackMusicPrio"), 0);
}
