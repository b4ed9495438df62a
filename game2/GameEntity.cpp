#include "GameEntity.h"

#include "Init.h"
#include "game/Game.h"
#include "graphics/ParticleSystem3D.h"
#include "physics/PhysicsWorld.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

kBeginSerializeBase(iGameEntity_SaveData)
kSerializeVar(mbActive, kes::eSerializeType_Bool)
kSerializeVar(msFileName, kes::eSerializeType_String)
kSerializeVar(msName, kes::eSerializeType_String)
kSerializeVar(mfHealth, kes::eSerializeType_Float32)
kSerializeVar(mType, kes::eSerializeType_Int32)
kSerializeVar(m_mtxTransform, kes::eSerializeType_Matrixf)
kEndSerialize()

bool GetAreaSaveDataSize(iGameEntity_SaveData* apData, kes::cVector3f* apSize) {
  kes::cSerializeSavedClass* pClass = kes::cSerializeClass::GetClass(apData->Serialize_GetTopClass());
  kes::cSerializeMemberFieldIterator it(pClass);
  while (pClass && it.HasNext()) {
    const kes::cSerializeMemberField* pField = it.GetNext();
    if (pField->msName != "mvSize" || pField->mType != kes::eSerializeType_Vector3f ||
        pField->mlMainType != kes::eSerializeMainType_Variable) {
      continue;
    }
    // Registered members lie at their offset from the serializable base.
    const char* pBase = reinterpret_cast<const char*>(static_cast<kes::iSerializable*>(apData));
    *apSize = *reinterpret_cast<const kes::cVector3f*>(pBase + pField->mlOffset);
    return true;
  }
  return false;
}

iGameEntity::iGameEntity(cInit* apInit, const kes::tString& asName) : mpInit(apInit), msName(asName) {}

iGameEntity::~iGameEntity() {
  if (mpInit == nullptr || !mpInit->mbDestroyWorldObjects || mpWorld == nullptr) return;
  // A world that is no longer current has been (or is being) destroyed with everything in it.
  kes::cScene* pScene = mpInit->mpGame ? mpInit->mpGame->GetScene() : nullptr;
  if (pScene == nullptr || pScene->GetWorld3D() != mpWorld) return;

  kes::iPhysicsWorld* pPhysicsWorld = mpWorld->GetPhysicsWorld();
  if (pPhysicsWorld) {
    for (kes::iPhysicsBody* pBody : mvBodies) pPhysicsWorld->DestroyBody(pBody);
  }
  mpWorld->DestroyMeshEntity(mpMeshEntity);
  for (kes::iLight3D* pLight : mvLights) mpWorld->DestroyLight(pLight);
  for (kes::cParticleSystem3D* pPS : mvParticleSystems) {
    if (pPS && mpWorld->ParticleSystemExists(pPS)) pPS->Kill();
  }
  for (kes::cBillboard* pBillboard : mvBillboards) mpWorld->DestroyBillboard(pBillboard);
  for (kes::cBeam* pBeam : mvBeams) mpWorld->DestroyBeam(pBeam);
  for (kes::cSoundEntity* pSound : mvSoundEntities) {
    if (mpWorld->SoundEntityExists(pSound)) mpWorld->DestroySoundEntity(pSound);
  }
}

void iGameEntity::OnUpdate(float afTimeStep) { Update(afTimeStep); }

void iGameEntity::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  apSaveData->mbActive = mbActive;
  apSaveData->msFileName = msFileName;
  apSaveData->msName = msName;
  apSaveData->mfHealth = mfHealth;
  apSaveData->mType = mType;
  apSaveData->m_mtxTransform = m_mtxTransform;
}

void iGameEntity::LoadFromSaveData(iGameEntity_SaveData* apSaveData) {
  SetActive(apSaveData->mbActive);
  msName = apSaveData->msName;
  mfHealth = apSaveData->mfHealth;
}
