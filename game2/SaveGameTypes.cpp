// The saved maps and the saved game in memory, and the serializer registrations of their
// records.
#include "SaveGameTypes.h"

#include "GameEntity.h"
#include "graphics/Beam.h"
#include "graphics/ParticleSystem3D.h"
#include "physics/PhysicsJoint.h"
#include "sound/SoundEntity.h"
#include "system/Log.h"

using namespace kes;

namespace {

/// Whether a record of the list has the name; exact comparison.
template <class T>
bool HasRecordNamed(cContainerList<T>& aList, const tString& asName) {
  // The list is walked from its start for each question, so asking about 200 objects against 200
  // records can take 40,000 string comparisons. An empty list gives false.
  cContainerListIterator<T> it = aList.GetIterator();
  while (it.HasNext()) {
    if (it.Next().msName == asName) return true;
  }
  return false;
}

}  // namespace

//---------------------------------------------------------------------------------------
// cSavedWorld

cSavedWorld::~cSavedWorld() { Reset(); }

// Empties the map's record lists but leaves msName alone, so the object can still be found under
// its map name afterwards. It can be called repeatedly: the destructor runs it once more, and the
// second pass finds no entities left to delete.
void cSavedWorld::Reset() {
  // The world owns its entity records through plain pointers. They are deleted before the list is
  // cleared, because the list is what leads to them here, and the clearing must follow so that no
  // deleted pointer stays behind for the next Reset.
  cContainerListIterator<iGameEntity_SaveData*> it = mlstEntities.GetIterator();
  while (it.HasNext()) delete it.Next();
  mlstEntities.Clear();

  // These lists hold their records by value, as their registrations with eSerializeType_Class
  // show, so clearing is enough and nothing is deleted by hand.
  mlstVars.Clear();
  mlstUseCallbacks.Clear();
  mlstPickupCallbacks.Clear();
  mlstCombineCallbacks.Clear();
  mlstCollideCallbacks.Clear();
  mlstLights.Clear();
  mlstPS.Clear();
  mlstSounds.Clear();
  mlstJoints.Clear();
  mlstBeams.Clear();
  mlstTimers.Clear();
}

// This and the next three compare names only: true means that some record has the object's name,
// not that it was made from this very object. Two objects sharing a name therefore cannot be told
// apart. The pointer is read without a check and must not be null.
bool cSavedWorld::PSExists(cParticleSystem3D* apPS) { return HasRecordNamed(mlstPS, apPS->GetName()); }
bool cSavedWorld::BeamExists(cBeam* apBeam) { return HasRecordNamed(mlstBeams, apBeam->GetName()); }
bool cSavedWorld::SoundExists(cSoundEntity* apSound) { return HasRecordNamed(mlstSounds, apSound->GetName()); }
bool cSavedWorld::JointExists(iPhysicsJoint* apJoint) { return HasRecordNamed(mlstJoints, apJoint->GetName()); }

//---------------------------------------------------------------------------------------
// cSavedGame

cSavedGame::~cSavedGame() { ResetWorlds(); }

// Looks a map up without regard to letter case and never creates one: "Level01" finds a world
// saved as "level01". The result is null when there is none; otherwise it still belongs to the
// list and must not be deleted by the caller.
cSavedWorld* cSavedGame::FindSavedWorld(const tString& asName) {
  const tString sName = cString::ToLowerCase(asName);
  cContainerListIterator<cSavedWorld*> it = mlstWorlds.GetIterator();
  while (it.HasNext()) {
    cSavedWorld* pWorld = it.Next();
    // A null entry is skipped, and the first match wins.
    if (pWorld && cString::ToLowerCase(pWorld->msName) == sName) return pWorld;
  }
  return nullptr;
}

// Creates the world when it is missing, so a mere question whether a map was saved belongs to
// FindSavedWorld. After a call with "Level01", one with "LEVEL01" returns the same object, which
// keeps the spelling of the first call.
cSavedWorld* cSavedGame::GetSavedWorld(const tString& asName) {
  cSavedWorld* pWorld = FindSavedWorld(asName);
  if (pWorld) return pWorld;

  pWorld = new cSavedWorld();
  pWorld->msName = asName;
  // From here the list owns the new world, and ResetWorlds deletes it.
  mlstWorlds.Add(pWorld);
  Log("Creating saved world %s\n", asName.c_str());
  return pWorld;
}

// Each delete runs the world's destructor, which frees its entity records in turn. Pointers
// obtained earlier from FindSavedWorld or GetSavedWorld dangle after this call.
void cSavedGame::ResetWorlds() {
  cContainerListIterator<cSavedWorld*> it = mlstWorlds.GetIterator();
  while (it.HasNext()) delete it.Next();
  mlstWorlds.Clear();
}

// Empties lists only. Single values, such as the game time, the current map, the difficulty and
// the radio end callback, keep what they held until they are written again. The saved worlds are
// not touched either.
void cSavedGame::ResetGlobalData() {
  mMapHandler.mvLoadedMaps.Clear();
  mMapHandler.mlstTimers.Clear();
  mInventory.mlstItems.Clear();
  mInventory.mlstSlots.Clear();
  mInventory.mvEquipSlots.Clear();
  mNotebook.mlstNotes.Clear();
  mNotebook.mlstTasks.Clear();
  // The variables of the whole game; those of a single map are in its cSavedWorld::mlstVars and go
  // with that world.
  mlstScriptVars.Clear();
  // A different list from mMapHandler.mvLoadedMaps above: its records are registered with a name
  // alone, those of the map handler with a name and a time.
  mvSceneLoadedMap.Clear();
}

// The two halves share no data, so their order is free. The destructor needs only the first, since
// the worlds are the part held here through owning pointers.
void cSavedGame::Reset() {
  ResetWorlds();
  ResetGlobalData();
}

//---------------------------------------------------------------------------------------
// Registration

// clang-format off
kBeginSerializeBase(cSaveWorldSoundEnv)
kSerializeVar(msSector, eSerializeType_String)
kSerializeVar(msSoundEnvFile, eSerializeType_String)
kSerializeVarLeftToOwner(mfFadeTime, eSerializeType_Float32)
kSerializeVar(mlPriority, eSerializeType_Int32)
kEndSerialize()

kBeginSerializeBase(cSavedWorldSectorPortal)
kSerializeVarLeftToOwner(mlId, eSerializeType_Int32)
kSerializeVar(mbActive, eSerializeType_Bool)
kEndSerialize()

kBeginSerializeBase(cSavedWorldSector)
kSerializeVar(msId, eSerializeType_String)
kSerializeVarLeftToOwner(mAmbientColor, eSerializeType_Color)
kSerializeVarLeftToOwner(mScriptAmbientColor, eSerializeType_Color)
kSerializeClassContainer(mlstPortals, cSavedWorldSectorPortal, eSerializeType_Class)
kEndSerialize()

kBeginSerializeBase(cSavedWorld)
kSerializeVar(msName, eSerializeType_String)
kSerializeVar(msGameName, eSerializeType_WString)
kSerializeVarLeftToOwner(mAmbientColor, eSerializeType_Color)
kSerializeVar(mbFogActive, eSerializeType_Bool)
kSerializeVarLeftToOwner(mfFogStartDist, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfFogEndDist, eSerializeType_Float32)
kSerializeVarLeftToOwner(mFogColor, eSerializeType_Color)
kSerializeVar(mbFogCulling, eSerializeType_Bool)
kSerializeVar(mbSkyboxActive, eSerializeType_Bool)
kSerializeVarLeftToOwner(mSkyboxColor, eSerializeType_Color)
kSerializeVar(msSkyboxFile, eSerializeType_String)
kSerializeVarLeftToOwner(mScriptAmbientColor, eSerializeType_Color)
kSerializeVarLeftToOwner(mfScriptFogStartDist, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfScriptFogEndDist, eSerializeType_Float32)
kSerializeVarLeftToOwner(mScriptFogColor, eSerializeType_Color)
kSerializeVarLeftToOwner(mScriptSkyboxColor, eSerializeType_Color)
kSerializeVar(mDefaultSoundEnv, eSerializeType_Class)
kSerializeClassContainer(mlstSoundEnvs, cSaveWorldSoundEnv, eSerializeType_Class)
kSerializeClassContainer(mlstSectors, cSavedWorldSector, eSerializeType_Class)
kSerializeClassContainer(mlstVars, cScriptVar, eSerializeType_Class)
kSerializeClassContainer(mlstUseCallbacks, cInventoryUseCallback, eSerializeType_Class)
kSerializeClassContainer(mlstPickupCallbacks, cInventoryPickupCallback, eSerializeType_Class)
kSerializeClassContainer(mlstCombineCallbacks, cInventoryCombineCallback, eSerializeType_Class)
kSerializeClassContainer(mlstCollideCallbacks, cSaveGame_cGameCollideScript, eSerializeType_Class)
kSerializeClassContainer(mlstTimers, cGameTimer, eSerializeType_Class)
kSerializeClassContainer(mlstEntities, iGameEntity_SaveData, eSerializeType_ClassPointer)
kSerializeClassContainer(mlstLights, cEngineLight_SaveData, eSerializeType_Class)
kSerializeClassContainer(mlstPS, cEnginePS_SaveData, eSerializeType_Class)
kSerializeClassContainer(mlstBeams, cEngineBeam_SaveData, eSerializeType_Class)
kSerializeClassContainer(mlstSounds, cEngineSound_SaveData, eSerializeType_Class)
kSerializeClassContainer(mlstJoints, cEngineJoint_SaveData, eSerializeType_Class)
kEndSerialize()

kBeginSerializeBase(cMapHandlerLoadedMap_GlobalSave)
kSerializeVar(msName, eSerializeType_String)
kSerializeVarLeftToOwner(mfTime, eSerializeType_Float32)
kEndSerialize()

kBeginSerializeBase(cMapHandlerTimer_GlobalSave)
kSerializeVar(msName, eSerializeType_String)
kSerializeVar(msCallback, eSerializeType_String)
kSerializeVar(mbGlobal, eSerializeType_Bool)
kSerializeVarLeftToOwner(mfTime, eSerializeType_Float32)
kSerializeVar(mbDeleteMe, eSerializeType_Bool)
kSerializeVar(mbPaused, eSerializeType_Bool)
kEndSerialize()

kBeginSerializeBase(cMapHandler_GlobalSave)
kSerializeVarLeftToOwner(mfGameTime, eSerializeType_Float32)
kSerializeVar(msCurrentMap, eSerializeType_String)
kSerializeClassContainer(mvLoadedMaps, cMapHandlerLoadedMap_GlobalSave, eSerializeType_Class)
kSerializeClassContainer(mlstTimers, cMapHandlerTimer_GlobalSave, eSerializeType_Class)
kEndSerialize()

kBeginSerializeBase(cMusic_GlobalSave)
kSerializeVar(msName, eSerializeType_String)
kSerializeVarLeftToOwner(mfVolume, eSerializeType_Float32)
kSerializeVar(mbLoop, eSerializeType_Bool)
kEndSerialize()

kBeginSerializeBase(cSceneLoadedMap_GlobalSave)
kSerializeVar(msName, eSerializeType_String)
kEndSerialize()

kBeginSerializeBase(cSavedGame)
kSerializeVarLeftToOwner(mDifficulty, eSerializeType_Int32)
kSerializeVar(msOnRadioEndCallback, eSerializeType_String)
kSerializeVar(mPlayer, eSerializeType_Class)
kSerializeVar(mMapHandler, eSerializeType_Class)
kSerializeVar(mInventory, eSerializeType_Class)
kSerializeVar(mNotebook, eSerializeType_Class)
kSerializeVar(mMusic, eSerializeType_Class)
kSerializeVar(mGameMusicHandler, eSerializeType_Class)
kSerializeVarLeftToOwner(mfDreamFilterAlpha, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfDreamFilterAlphaDest, eSerializeType_Float32)
kSerializeVarLeftToOwner(mfDreamFilterAlphaSpeed, eSerializeType_Float32)
kSerializeClassContainer(mvSceneLoadedMap, cSceneLoadedMap_GlobalSave, eSerializeType_Class)
kSerializeClassContainer(mlstScriptVars, cScriptVar, eSerializeType_Class)
kSerializeClassContainer(mlstWorlds, cSavedWorld, eSerializeType_ClassPointer)
kEndSerialize()

// clang-format on
