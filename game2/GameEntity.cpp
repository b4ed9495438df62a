#include "GameEntity.h"

// Placeholder bodies so that the skeleton links; the stand-in entities replace them.

iGameEntity::iGameEntity(cInit* apInit, const kes::tString& asName) : mpInit(apInit), msName(asName) {}
iGameEntity::~iGameEntity() = default;
void iGameEntity::OnUpdate(float afTimeStep) { Update(afTimeStep); }
void iGameEntity::SaveToSaveData(iGameEntity_SaveData* apSaveData) {
  apSaveData->msFileName = msFileName;
  apSaveData->msName = msName;
}
void iGameEntity::LoadFromSaveData(iGameEntity_SaveData* apSaveData) { msName = apSaveData->msName; }
