#include "StandInEntity.h"

#include "graphics/Billboard.h"
#include "physics/PhysicsBody.h"
#include "scene/Light3D.h"

kBeginSerializeBase(cStandInBody_SaveData)
kSerializeVar(msName, kes::eSerializeType_String)
kSerializeVar(m_mtxTransform, kes::eSerializeType_Matrixf)
kSerializeVar(mvLinearVelocity, kes::eSerializeType_Vector3f)
kSerializeVar(mvAngularVelocity, kes::eSerializeType_Vector3f)
kEndSerialize()

kBeginSerialize(cStandInEntity_SaveData, iGameEntity_SaveData)
kSerializeClassContainer(mvBodies, cStandInBody_SaveData, kes::eSerializeType_Class)
kSerializeVar(mbLit, kes::eSerializeType_Bool)
kEndSerialize()

kBeginSerialize(cStandInArea_SaveData, iGameEntity_SaveData)
kSerializeVar(mvSize, kes::eSerializeType_Vector3f)
kEndSerialize()

void SaveStandInBodies(iGameEntity* apEntity, cStandInEntity_SaveData* apData) {
  // Without this, filling a record a second time would put the new bodies behind the old ones, and
  // loading would read the old entries.
  apData->mvBodies.Clear();
  for (kes::iPhysicsBody* pBody : apEntity->GetBodies()) {
    cStandInBody_SaveData body;
    body.msName = pBody->GetName();
    body.m_mtxTransform = pBody->GetLocalMatrix();
    body.mvLinearVelocity = pBody->GetLinearVelocity();
    body.mvAngularVelocity = pBody->GetAngularVelocity();
    apData->mvBodies.Add(body);
  }
}

void LoadStandInBodies(iGameEntity* apEntity, cStandInEntity_SaveData* apData) {
  const std::vector<kes::iPhysicsBody*>& vBodies = apEntity->GetBodies();
  // Stops at the shorter list: with three bodies and two recorded ones, bodies 0 and 1 are
  // restored and body 2 is not touched. The recorded name is not compared.
  for (size_t i = 0; i < vBodies.size() && i < apData->mvBodies.Size(); ++i) {
    const cStandInBody_SaveData& body = apData->mvBodies[i];
    vBodies[i]->SetMatrix(body.m_mtxTransform);
    vBodies[i]->SetLinearVelocity(body.mvLinearVelocity);
    vBodies[i]->SetAngularVelocity(body.mvAngularVelocity);
  }
}

//---------------------------------------------------------------------------------------

cStandInGameEntity::cStandInGameEntity(cInit* apInit, const kes::tString& asName, eGameEntityType aType)
    : iGameEntity(apInit, asName) {
  mType = aType;
}

void cStandInGameEntity::SetLit(bool abLit) {
  // The flag is kept even for an entity without lights or billboards, so it still reaches the save
  // record.
  mbLit = abLit;
  for (kes::iLight3D* pLight : mvLights) pLight->SetVisible(abLit);
  for (kes::cBillboard* pBillboard : mvBillboards) pBillboard->SetVisible(abLit);
}

iGameEntity_SaveData* cStandInGameEntity::CreateSaveData() { return new cStandInEntity_SaveData(); }

void cStandInGameEntity::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  cStandInEntity_SaveData* pData = dynamic_cast<cStandInEntity_SaveData*>(apSaveData);
  // A record of another type keeps just the base class's part.
  if (pData == nullptr) return;
  SaveStandInBodies(this, pData);
  pData->mbLit = mbLit;
}

void cStandInGameEntity::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::LoadFromSaveData(apSaveData);
  cStandInEntity_SaveData* pData = dynamic_cast<cStandInEntity_SaveData*>(apSaveData);
  if (pData == nullptr) return;
  LoadStandInBodies(this, pData);
  // A new entity starts with mbLit true, so a record that says true changes no visibility here,
  // while one that says false switches the lights and billboards off.
  if (pData->mbLit != mbLit) SetLit(pData->mbLit);
}

//---------------------------------------------------------------------------------------

cStandInGameArea::cStandInGameArea(cInit* apInit, const kes::tString& asName, eGameEntityType aType,
                                   const kes::cVector3f& avSize, const kes::cMatrixf& a_mtxTransform)
    : iGameEntity(apInit, asName), mvSize(avSize) {
  mType = aType;
  m_mtxTransform = a_mtxTransform;
}

iGameEntity_SaveData* cStandInGameArea::CreateSaveData() { return new cStandInArea_SaveData(); }

void cStandInGameArea::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  iGameEntity::SaveToSaveData(apSaveData);
  // Areas are made again by their loader, not from a file.
  apSaveData->msFileName = "";
  // The size goes in only when the record is of the area type; the file name above is cleared for
  // any record.
  if (cStandInArea_SaveData* pData = dynamic_cast<cStandInArea_SaveData*>(apSaveData)) pData->mvSize = mvSize;
}
