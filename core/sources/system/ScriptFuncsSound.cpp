// The sound and music script functions.
#include "ScriptFuncsCommon.h"
#include "scene/AreaEntity.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"

namespace kes {
namespace GenericScript {

namespace {

cSoundEntity* FindSoundEntity(const char* asFunc, const tString& asName) {
  cWorld3D* pWorld = CurrentWorld(asFunc, asName);
  cSoundEntity* pEntity = pWorld ? pWorld->GetSoundEntity(asName) : nullptr;
  if (pWorld && pEntity == nullptr) Warning("Couldn't find sound entity '%s'\n", asName.c_str());
  return pEntity;
}

}  // namespace

void CreateSoundEntity_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sName = ArgString(apGen, 0);
  const tString sFile = ArgString(apGen, 1);
  const tString sArea = ArgString(apGen, 2);
  cWorld3D* pWorld = CurrentWorld("CreateSoundEntity", sName);
  if (pWorld == nullptr) return;
  cAreaEntity* pArea = pWorld->GetAreaEntity(sArea);
  if (pArea == nullptr) {
    Warning("Couldn't find area '%s'\n", sArea.c_str());
    return;
  }
  cSoundEntity* pEntity = pWorld->CreateSoundEntity(sName, sFile, true);
  if (pEntity == nullptr) {
    Warning("Couldn't create sound entity '%s'\n", sFile.c_str());
    return;
  }
  pEntity->SetPosition(pArea->m_mtxTransform.GetTranslation());
}

void StopSoundEntity_Generic(AngelScript::asIScriptGeneric* apGen) {
  cSoundEntity* pEntity = FindSoundEntity("StopSoundEntity", ArgString(apGen, 0));
  // TODO(sound entities): Stop(play stop sound) once sound entities play their stop sound.
  if (pEntity) pEntity->Stop();
}

void FadeInSoundEntity_Generic(AngelScript::asIScriptGeneric* apGen) {
  cSoundEntity* pEntity = FindSoundEntity("FadeInSoundEntity", ArgString(apGen, 0));
  if (pEntity) pEntity->FadeIn(ArgFloat(apGen, 1));
}

void FadeOutSoundEntity_Generic(AngelScript::asIScriptGeneric* apGen) {
  cSoundEntity* pEntity = FindSoundEntity("FadeOutSoundEntity", ArgString(apGen, 0));
  if (pEntity) pEntity->FadeOut(ArgFloat(apGen, 1));
}

// TODO(sound): sound entities can't play, and there is no music handler, interface sound
// playback or sound data manager yet.
void PlaySoundEntity_Generic(AngelScript::asIScriptGeneric* apGen) {
  if (FindSoundEntity("PlaySoundEntity", ArgString(apGen, 0))) NotAvailable("PlaySoundEntity");
}

void PreloadSound_Generic(AngelScript::asIScriptGeneric* apGen) {
  (void)apGen;
  NotAvailable("PreloadSound");
}

void PlayMusic_Generic(AngelScript::asIScriptGeneric* apGen) {
  (void)apGen;
  NotAvailable("PlayMusic");
}

void StopMusic_Generic(AngelScript::asIScriptGeneric* apGen) {
  (void)apGen;
  NotAvailable("StopMusic");
}

void PlayGuiSound_Generic(AngelScript::asIScriptGeneric* apGen) {
  (void)apGen;
  NotAvailable("PlayGuiSound");
}

}  // namespace GenericScript
}  // namespace kes
