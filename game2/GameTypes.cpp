// The collide script's save record and the serializer registrations of the game types.
#include "GameTypes.h"

#include "GameEntity.h"
#include "system/Log.h"

void RemoveCollideScriptFrom(tGameCollideScriptMap& aMap, bool abUpdating, eGameCollideScriptType aType,
                             const kes::tString& asEntity, const kes::tString& asOwnerName) {
  // The map is keyed by the other entity's name, so one owner holds at most one script for each
  // entity.
  auto it = aMap.find(asEntity);
  if (it == aMap.end()) {
    kes::Warning("Entity '%s' callback doesn't exist in '%s'\n", asEntity.c_str(), asOwnerName.c_str());
    return;
  }
  // The type indexes msFuncName below, so it must be 0, 1 or 2; LastEnum, which is 3, is already
  // outside.
  if (aType < 0 || aType >= eGameCollideScriptType_LastEnum) return;
  cGameCollideScript* pScript = it->second;
  pScript->msFuncName[aType] = "";
  // One remaining name keeps the record: with Enter cleared and Leave still set, the loop returns
  // at index 2.
  for (const kes::tString& sFunc : pScript->msFuncName) {
    if (!sFunc.empty()) return;
  }
  // Erasing here would invalidate the iterator of the owner that is walking the map, so the record
  // is only marked. It stays in the map with three empty names until the owner removes it.
  if (abUpdating) {
    pScript->mbDeleteMe = true;
  } else {
    // The map holds raw pointers and erase frees only the map's node, so the script is deleted
    // first.
    delete pScript;
    aMap.erase(it);
  }
}

void RemoveCollideScriptsWith(tGameCollideScriptMap& aMap, bool abUpdating, const iGameEntity* apEntity) {
  for (auto it = aMap.begin(); it != aMap.end();) {
    if (it->second->mpEntity != apEntity) {
      ++it;
    } else if (abUpdating) {
      it->second->mbDeleteMe = true;
      ++it;
    } else {
      delete it->second;
      // erase returns the next element; the old iterator is no longer valid and must not be
      // advanced.
      it = aMap.erase(it);
    }
  }
}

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
kSerializeVarLeftToOwner(mfTime, kes::eSerializeType_Float32)
kSerializeVar(mbDeleteMe, kes::eSerializeType_Bool)
kSerializeVar(mbPaused, kes::eSerializeType_Bool)
kEndSerialize()
// clang-format on
