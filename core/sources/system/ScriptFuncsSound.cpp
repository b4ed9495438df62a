// The sound and music script functions.
#include "ScriptFuncsCommon.h"
#include "resources/Resources.h"
#include "scene/AreaEntity.h"
#include "scene/World3D.h"
#include "sound/MusicHandler.h"
#include "sound/Sound.h"
#include "sound/SoundEntity.h"
#include "sound/SoundEntityManager.h"
#include "sound/SoundHandler.h"
#include "sound/SoundManager.h"
#include "system/Log.h"

namespace kes {
namespace GenericScript {

namespace {

// Shared by the stop, fade and play functions. The not-found warning is given just when there is a
// world, so a missing world isn't reported as a missing entity.
cSoundEntity* FindSoundEntity(const char* asFunc, const tString& asName) {
  cWorld3D* pWorld = CurrentWorld(asFunc, asName);
  cSoundEntity* pEntity = pWorld ? pWorld->GetSoundEntity(asName) : nullptr;
  if (pWorld && pEntity == nullptr) Warning("Couldn't find sound entity '%s'\n", asName.c_str());
  return pEntity;
}

// The module's handlers exist once it is initialised.
cMusicHandler* MusicHandler() { return gpSound ? gpSound->GetMusicHandler() : nullptr; }
// Null without a sound module; PlayGuiSound_Generic then does nothing and gives no warning, as the
// music functions do with MusicHandler.
cSoundHandler* SoundHandler() { return gpSound ? gpSound->GetSoundHandler() : nullptr; }

}  // namespace

// The area is looked up before the entity is created, so a wrong area name leaves no entity
// without a place in the world.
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
  // Takes the area's position alone; its rotation isn't used.
  pEntity->SetPosition(pArea->m_mtxTransform.GetTranslation());
}

void StopSoundEntity_Generic(AngelScript::asIScriptGeneric* apGen) {
  cSoundEntity* pEntity = FindSoundEntity("StopSoundEntity", ArgString(apGen, 0));
  if (pEntity) pEntity->Stop(ArgBool(apGen, 1));
}

// The entity must already be in the world, for instance from CreateSoundEntity_Generic; this
// function creates nothing.
void FadeInSoundEntity_Generic(AngelScript::asIScriptGeneric* apGen) {
  cSoundEntity* pEntity = FindSoundEntity("FadeInSoundEntity", ArgString(apGen, 0));
  if (pEntity) pEntity->FadeIn(ArgFloat(apGen, 1));
}

void FadeOutSoundEntity_Generic(AngelScript::asIScriptGeneric* apGen) {
  cSoundEntity* pEntity = FindSoundEntity("FadeOutSoundEntity", ArgString(apGen, 0));
  if (pEntity) pEntity->FadeOut(ArgFloat(apGen, 1));
}

void PlaySoundEntity_Generic(AngelScript::asIScriptGeneric* apGen) {
  cSoundEntity* pEntity = FindSoundEntity("PlaySoundEntity", ArgString(apGen, 0));
  if (pEntity) pEntity->Play(ArgBool(apGen, 1));
}

// Loads a sound's data now so that its first playing doesn't wait for the file; a sound entity
// file has its manager load each of its sounds.
void PreloadSound_Generic(AngelScript::asIScriptGeneric* apGen) {
  const tString sFile = ArgString(apGen, 0);
  // The extension is compared in lower case, so "Door.SNT" is treated as a sound entity file just
  // like "door.snt". Any other extension, or none, goes to the sound manager as plain sound data.
  if (cString::ToLowerCase(cString::GetFileExt(sFile)) == "snt") {
    cSoundEntityManager* pManager = gpResources ? gpResources->GetSoundEntityManager() : nullptr;
    if (pManager) {
      // Preload's outcome isn't looked at here: with a manager present, this branch ends without
      // the warning below.
      pManager->Preload(sFile);
      return;
    }
  } else {
    cSoundManager* pManager = gpResources ? gpResources->GetSoundManager() : nullptr;
    // Success returns at once, so the warning at the end covers both a missing manager and data
    // that couldn't be created.
    if (pManager && pManager->CreateSoundData(sFile, false, false)) return;
  }
  Warning("Couldn't preload sound '%s'\n", sFile.c_str());
}

// Without a sound module the call is silently ignored, so scripts run the same with sound missing.
void PlayMusic_Generic(AngelScript::asIScriptGeneric* apGen) {
  if (cMusicHandler* pMusic = MusicHandler())
    pMusic->Play(ArgString(apGen, 0), ArgFloat(apGen, 1), ArgFloat(apGen, 2), ArgBool(apGen, 3));
}

void StopMusic_Generic(AngelScript::asIScriptGeneric* apGen) {
  if (cMusicHandler* pMusic = MusicHandler()) pMusic->Stop(ArgFloat(apGen, 0));
}

// Not positional: one unit in front of the listener, wherever the camera is.
void PlayGuiSound_Generic(AngelScript::asIScriptGeneric* apGen) {
  if (cSoundHandler* pHandler = SoundHandler())
    pHandler->PlayGui(ArgString(apGen, 0), false, ArgFloat(apGen, 1), cVector3f(0, 0, 1), eSoundDest_Gui);
}

}  // namespace GenericScript
}  // namespace kes
