// The collide script's save record and the serializer registrations of the game types.
#include "GameTypes.h"

#include "GameEntity.h"

void cSaveGame_cGameCollideScript::LoadFrom(cGameCollideScript* apScript) {
  // A record whose entity was never set is saved without one rather than read through null.
  msEntity = apScript->mpEntity ? apScript->mpEntity->GetName() : kes::tString();
  mbCollides = apScript->mbCollides;
  for (int i = 0; i < eGameCollideScriptType_LastEnum; ++i) msFuncName[i] = apScript->msFuncName[i];
}

void cSaveGame_cGameCollideScript::SaveTo(cGameCollideScript* apScript) {
  apScript->mbCollides = mbCollides;
  for (int i = 0; i < eGameCollideScriptType_LastEnum; ++i) apScript->msFuncName[i] = msFuncName[i];
}

// clang-format off
kBeginSerializeBase(cSaveGame_cGameCollideScript)
kSerializeVarArray(msFuncName, kes::eSerializeType_String, 3)
kSerializeVar(msEntity, kes::eSerializeType_String)
kSerializeVar(mbCollides, kes::eSerializeType_Bool)
kEndSerialize()

kBeginSerializeBase(cGameTimer)
kSerializeVar(msName, kes::eSerializeType_String)
kSerializeVar(msCallback, kes::eSerializeType_String)
kSerializeVar(mbGlobal, kes::eSerializeType_Bool)
kSerializeVar(mfTime, kes::eSerializeType_Float32)
kSerializeVar(mbDeleteMe, kes::eSerializeType_Bool)
kSerializeVar(mbPaused, kes::eSerializeType_Bool)
kEndSerialize()
// clang-format on
