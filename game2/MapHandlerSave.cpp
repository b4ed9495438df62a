// The map handler's share of the saved state: a map's timers, script variables, engine objects
// and game entities between visits, and the play time, visited maps and global timers of a save
// game.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EngineSaveData.h"
#include "GameEntity.h"
#include "GameTypes.h"
#include "Init.h"
#include "MapHandler.h"
#include "SaveGameTypes.h"
#include "game/Game.h"
#include "graphics/Beam.h"
#include "graphics/ParticleSystem3D.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"
#include "resources/EntityFileData.h"
#include "resources/EntityLoader.h"
#include "resources/Resources.h"
#include "scene/Light3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "sound/SoundEntityData.h"
#include "system/Log.h"
#include "system/SerializeClass.h"

using namespace kes;

namespace {

/// The area loader that an area record of this entity type is recreated with; null for the
/// types that are no areas.
const char* GetAreaLoaderName(int alType) {
  switch (alType) {
    case eGameEntityType_Area:
      return "script";
    case eGameEntityType_Link:
      return "link";
    case eGameEntityType_StickArea:
      return "stick";
    case eGameEntityType_SaveArea:
      return "save";
    case eGameEntityType_MessArea:
      return "mess";
    case eGameEntityType_Ladder:
      return "ladder";
    case eGameEntityType_DamageArea:
      return "damage";
    case eGameEntityType_ForceArea:
      return "force";
    case eGameEntityType_LiquidArea:
      return "liquid";
    case eGameEntityType_VentArea:
      return "vent";
    default:
      return nullptr;
  }
}

/// What the lines about a record name as its source: the save file, or the state saved in this run.
tString SavedSource(const iGameEntity_SaveData* apData) {
  return apData->msReadFrom.empty() ? tString("Saved state") : apData->msReadFrom;
}

/// The entity type an area loader's name makes; -1 for a name no area loader has.
int GetAreaLoaderType(const tString& asLoader) {
  for (int lType = 0; lType <= eGameEntityType_VentArea; ++lType) {
    const char* sName = GetAreaLoaderName(lType);
    if (sName && asLoader == sName) return lType;
  }
  return -1;
}

/// The kind of entity a saved record is made again as: the map's, whatever the record says. An
/// entity file gives its entity's kind; an area of the map has the kind the map gives it, and a
/// record that names another (an edited or damaged file) is told once and corrected. An area the
/// map does not have (made by a script) is made as its record says.
void KeepMapKind(cWorld3D* apWorld, iGameEntity_SaveData* apData) {
  if (!apData->msFileName.empty()) return;
  cAreaEntity* pArea = apWorld->GetAreaEntity(apData->msName);
  const int lMapType = pArea ? GetAreaLoaderType(pArea->msType) : -1;
  if (lMapType < 0 || lMapType == apData->mType) return;
  const tString sWhy = apData->mType == kSavedEntityTypeNotGiven
                           ? tString("is not given or not a whole number")
                           : "is kind " + std::to_string(apData->mType) + ", not the map's " + pArea->msType + " area";
  WarnSavedValue(apData->msReadFrom, apData->msName, "", "mType", sWhy, "the entity keeps the kind the map gives it");
  apData->mType = lMapType;
}

/// Where a saved entity is made again: its saved placement, or when that can't be used, the
/// map's place for it (an area's or an entity file's), else where its first body's record puts
/// that body. False when none is known: the entity is not made. A placement not used is named.
bool GetSavedEntityPlace(cWorld3D* apWorld, iGameEntity_SaveData* apData, cMatrixf* apPlace) {
  const tString sWhy = UnusableSavedPlace(apData->m_mtxTransform, apWorld->GetPhysicsWorld());
  if (sWhy.empty()) {
    *apPlace = apData->m_mtxTransform;
    return true;
  }
  bool bMapPlace = false;
  if (!apData->msFileName.empty()) {
    bMapPlace = apWorld->GetEntityMapPlace(apData->msName, apPlace);
  } else if (cAreaEntity* pArea = apWorld->GetAreaEntity(apData->msName)) {
    *apPlace = pArea->m_mtxTransform;
    bMapPlace = true;
  }
  const char* sKept = "the entity keeps its place in the map";
  if (!bMapPlace) {
    // One the game made (an item dropped, say) has no place in the map.
    if (apData->mvBodies.Size() == 0 ||
        !UnusableSavedPlace(apData->mvBodies[0].m_mtxTransform, apWorld->GetPhysicsWorld()).empty()) {
      WarnSavedValue(apData->msReadFrom, apData->msName, "", "m_mtxTransform", sWhy,
                     "the map does not place it, nor does its body; it is not made again");
      return false;
    }
    *apPlace = apData->mvBodies[0].m_mtxTransform;
    sKept = "the map does not place it; it is made where its first body lies";
  }
  WarnSavedValue(apData->msReadFrom, apData->msName, "", "m_mtxTransform", sWhy, sKept);
  return true;
}

/// Why a saved box size can't make an area; empty when it can: each side longer than nothing
/// and within a map.
tString UnusableSavedSize(const cVector3f& avSize) {
  for (float fSide : {avSize.x, avSize.y, avSize.z}) {
    if (std::isfinite(fSide) && fSide <= 0) return "has a side of no length";
    const tString sWhy = UnusableSavedNumber(fSide, kDistanceRange, "larger than any map");
    if (!sWhy.empty()) return sWhy;
  }
  return "";
}

/// The size a saved area is made again with: its saved one, else the map's for it (as when the
/// map is entered without a save). False when neither is known: the area is not made. A size not
/// used is named.
bool GetSavedAreaSize(cWorld3D* apWorld, iGameEntity_SaveData* apData, cVector3f* apSize) {
  const tString sWhy = UnusableSavedSize(*apSize);
  if (sWhy.empty()) return true;
  cAreaEntity* pArea = apWorld->GetAreaEntity(apData->msName);
  if (pArea == nullptr) {
    WarnSavedValue(apData->msReadFrom, apData->msName, "", "mvSize", sWhy,
                   "the map has no size for the area; it is not made again");
    return false;
  }
  *apSize = pArea->mvSize;
  WarnSavedValue(apData->msReadFrom, apData->msName, "", "mvSize", sWhy, "the area keeps its size in the map");
  return true;
}

/// A saved timer's time left, or when it can't be used (told once), none: a timer without end
/// would never run its callback, and the script waits for it.
float SavedTimerTime(float afSaved, const tString& asSource, const tString& asOwner, const tString& asTimer) {
  float fTime = 0;
  const cSavedNumber vTime[] = {{"mfTime", afSaved, kSavedCountdownRange, "longer than any play", fTime}};
  LoadSavedNumbers(vTime, asSource, asOwner, "the timer runs out at once", asTimer, "timer");
  return fTime;
}

}  // namespace

//---------------------------------------------------------------------------------------

void cMapHandler::AddSaveData(cSavedWorld* apSavedWorld) {
  cScene* pScene = mpInit->mpGame ? mpInit->mpGame->GetScene() : nullptr;
  cWorld3D* pWorld = pScene ? pScene->GetWorld3D() : nullptr;

  apSavedWorld->msGameName = msMapGameName;

  for (cGameTimer* pTimer : mlstTimers) {
    if (!pTimer->mbGlobal) apSavedWorld->mlstTimers.Add(*pTimer);
  }

  if (pScene) {
    for (auto& entry : *pScene->GetLocalVarMap()) apSavedWorld->mlstVars.Add(entry.second);
  }

  if (pWorld) {
    cLight3DListIterator lightIt = pWorld->GetLightIterator();
    while (lightIt.HasNext()) {
      iLight3D* pLight = lightIt.Next();
      if (!pLight->IsSaved()) continue;
      cEngineLight_SaveData record;
      record.FromLight(pLight);
      apSavedWorld->mlstLights.Add(record);
    }

    cParticleSystem3DIterator psIt = pWorld->GetParticleSystemIterator();
    while (psIt.HasNext()) {
      cParticleSystem3D* pPS = psIt.Next();
      if (!pPS->IsSaved() || !IsFreeEntity(pPS) || pPS->IsDying()) continue;
      cEnginePS_SaveData record;
      record.FromPS(pPS);
      apSavedWorld->mlstPS.Add(record);
    }

    cBeamIterator beamIt = pWorld->GetBeamIterator();
    while (beamIt.HasNext()) {
      cBeam* pBeam = beamIt.Next();
      if (!pBeam->IsSaved() || !IsFreeEntity(pBeam)) continue;
      cEngineBeam_SaveData record;
      record.FromBeam(pBeam);
      apSavedWorld->mlstBeams.Add(record);
    }

    cSoundEntityIterator soundIt = pWorld->GetSoundEntityIterator();
    while (soundIt.HasNext()) {
      cSoundEntity* pSound = soundIt.Next();
      if (!pSound->IsSaved() || !IsFreeEntity(pSound)) continue;
      // A one-shot that removes itself when over would be gone by the next visit anyway.
      const bool bLoops = pSound->GetData() && pSound->GetData()->GetLoop();
      if (pSound->GetRemoveWhenOver() && !bLoops) continue;
      cEngineSound_SaveData record;
      record.FromSound(pSound);
      apSavedWorld->mlstSounds.Add(record);
    }

    iPhysicsWorld* pPhysicsWorld = pWorld->GetPhysicsWorld();
    if (pPhysicsWorld) {
      cPhysicsJointIterator jointIt = pPhysicsWorld->GetJointIterator();
      while (jointIt.HasNext()) {
        iPhysicsJoint* pJoint = jointIt.Next();
        if (!pJoint->IsSaved() || pJoint->IsBroken()) continue;
        cEngineJoint_SaveData record;
        record.FromJoint(pJoint);
        apSavedWorld->mlstJoints.Add(record);
      }
    }
  }

  for (auto& entry : m_mapGameEntities) {
    iGameEntity* pEntity = entry.second;
    // One already removed (deleted at the next update) must not come back on the next visit.
    if (!pEntity->IsSaved() || pEntity->GetDestroyMe()) continue;
    // Its file makes its joints anew at a load: those gone are named, so that they go again.
    for (const tString& sJoint : pEntity->GetGoneJointNames()) {
      cEngineJoint_SaveData record;
      record.msName = sJoint;
      record.mbGone = true;
      apSavedWorld->mlstJoints.Add(record);
    }
    iGameEntity_SaveData* pData = pEntity->CreateSaveData();
    if (pData == nullptr) continue;
    pEntity->SaveToSaveData(pData);
    apSavedWorld->mlstEntities.Add(pData);
  }
}

//---------------------------------------------------------------------------------------

void cMapHandler::LoadSaveData(cSavedWorld* apSavedWorld) {
  cScene* pScene = mpInit->mpGame ? mpInit->mpGame->GetScene() : nullptr;
  cWorld3D* pWorld = pScene ? pScene->GetWorld3D() : nullptr;

  msMapGameName = apSavedWorld->msGameName;

  if (pScene) {
    cContainerListIterator<cScriptVar> varIt = apSavedWorld->mlstVars.GetIterator();
    while (varIt.HasNext()) {
      cScriptVar& var = varIt.Next();
      LoadSavedVar(var, pScene->CreateLocalVar(var.msName)->mlVal, apSavedWorld->msReadFrom, apSavedWorld->msName);
    }
  }

  cContainerListIterator<cGameTimer> timerIt = apSavedWorld->mlstTimers.GetIterator();
  while (timerIt.HasNext()) {
    cGameTimer* pTimer = new cGameTimer(timerIt.Next());
    pTimer->mfTime = SavedTimerTime(pTimer->mfTime, apSavedWorld->msReadFrom, apSavedWorld->msName, pTimer->msName);
    mlstTimers.push_back(pTimer);
  }

  if (pWorld == nullptr) return;

  // The map file was loaded again, so it holds every object it places, also those that were gone
  // when the map was left: what has no record goes, what has one gets it.
  {
    std::vector<cParticleSystem3D*> vUnsaved;
    cParticleSystem3DIterator it = pWorld->GetParticleSystemIterator();
    while (it.HasNext()) {
      cParticleSystem3D* pPS = it.Next();
      if (!apSavedWorld->PSExists(pPS)) vUnsaved.push_back(pPS);
    }
    for (cParticleSystem3D* pPS : vUnsaved) pPS->KillInstantly();

    cContainerListIterator<cEnginePS_SaveData> recordIt = apSavedWorld->mlstPS.GetIterator();
    while (recordIt.HasNext()) {
      cEnginePS_SaveData& record = recordIt.Next();
      cParticleSystem3D* pPS = pWorld->GetParticleSystem(record.msName);
      if (pPS == nullptr) {
        // One the map does not make was made by a script, which gave its size and place: without
        // them there is nothing to make it from.
        const char* sKept = "the particle system is not made again";
        tString sWhy = UnusableSavedPlace(record.m_mtxTransform, pWorld->GetPhysicsWorld());
        const char* sKey = "m_mtxTransform";
        if (sWhy.empty()) {
          sKey = "mvSize";
          for (float fSide : {record.mvSize.x, record.mvSize.y, record.mvSize.z}) {
            if (sWhy.empty()) sWhy = UnusableSavedNumber(fSide, kFactorRange, "larger than any effect");
          }
        }
        if (sWhy.empty()) {
          pPS = pWorld->CreateParticleSystem(record.msName, record.msType, record.mvSize, record.m_mtxTransform);
        } else {
          WarnSavedValue(apSavedWorld->msReadFrom, record.msName, "", sKey, sWhy, sKept);
        }
      }
      record.ToPS(pPS);
    }
  }

  {
    std::vector<cBeam*> vUnsaved;
    cBeamIterator it = pWorld->GetBeamIterator();
    while (it.HasNext()) {
      cBeam* pBeam = it.Next();
      if (!apSavedWorld->BeamExists(pBeam)) vUnsaved.push_back(pBeam);
    }
    for (cBeam* pBeam : vUnsaved) pWorld->DestroyBeam(pBeam);

    cContainerListIterator<cEngineBeam_SaveData> recordIt = apSavedWorld->mlstBeams.GetIterator();
    while (recordIt.HasNext()) {
      cEngineBeam_SaveData& record = recordIt.Next();
      cBeam* pBeam = pWorld->GetBeam(record.msName);
      if (pBeam == nullptr) pBeam = pWorld->CreateBeam(record.msName);
      if (pBeam) record.ToBeam(pBeam, apSavedWorld->msReadFrom, pWorld->GetPhysicsWorld());
    }
  }

  {
    std::vector<cSoundEntity*> vUnsaved;
    cSoundEntityIterator it = pWorld->GetSoundEntityIterator();
    while (it.HasNext()) {
      cSoundEntity* pSound = it.Next();
      if (!apSavedWorld->SoundExists(pSound)) vUnsaved.push_back(pSound);
    }
    for (cSoundEntity* pSound : vUnsaved) pWorld->DestroySoundEntity(pSound);

    cContainerListIterator<cEngineSound_SaveData> recordIt = apSavedWorld->mlstSounds.GetIterator();
    while (recordIt.HasNext()) {
      cEngineSound_SaveData& record = recordIt.Next();
      cSoundEntity* pSound = pWorld->GetSoundEntity(record.msName);
      if (pSound) record.ToSound(pSound);
    }
  }

  // Game entities are made anew from their records. Each loader registers the entity it makes
  // with AddGameEntity; a file whose loader registers none must not hand its record to the entity
  // registered before, so the latest entity is cleared first.
  std::vector<std::pair<iGameEntity*, iGameEntity_SaveData*>> vLoaded;
  cResources* pResources = mpInit->mpGame->GetResources();
  cContainerListIterator<iGameEntity_SaveData*> entityIt = apSavedWorld->mlstEntities.GetIterator();
  while (entityIt.HasNext()) {
    iGameEntity_SaveData* pData = entityIt.Next();
    // A second record of one name (an edited save) would make a second entity scripts can't tell
    // from the first.
    if (GetGameEntity(pData->msName, false) != nullptr) {
      WarnSavedValue(pData->msReadFrom, pData->msName, "", "msName", "names an entity an earlier record made",
                     "this record is left out");
      continue;
    }
    iGameEntity* pBefore = mpLatestEntity;
    mpLatestEntity = nullptr;

    KeepMapKind(pWorld, pData);
    cMatrixf mtxPlace;
    if (!GetSavedEntityPlace(pWorld, pData, &mtxPlace)) {
      mpLatestEntity = pBefore;
      continue;
    }
    if (!pData->msFileName.empty()) {
      if (pWorld->CreateEntity(pData->msName, mtxPlace, pData->msFileName, true) == nullptr) {
        mpLatestEntity = pBefore;
        continue;
      }
    } else {
      const char* sLoader = GetAreaLoaderName(pData->mType);
      iArea3DLoader* pLoader = sLoader && pResources ? pResources->GetArea3DLoader(sLoader) : nullptr;
      cVector3f vSize(0, 0, 0);
      if (pLoader && !GetAreaSaveDataSize(pData, &vSize)) {
        Warning("%s: entity '%s': its record holds no area size; it is not made again\n",
                SavedSource(pData).c_str(), pData->msName.c_str());
        pLoader = nullptr;
      }
      if (pLoader && !GetSavedAreaSize(pWorld, pData, &vSize)) pLoader = nullptr;
      if (pLoader) pLoader->Load(pData->msName, vSize, mtxPlace, pWorld);
    }

    if (mpLatestEntity == nullptr) {
      if (!pData->msFileName.empty()) {
        Warning("%s: entity '%s': its entity file '%s' made no game entity; its saved state is not applied\n",
                SavedSource(pData).c_str(), pData->msName.c_str(), pData->msFileName.c_str());
      }
      mpLatestEntity = pBefore;
      continue;
    }
    // Each kind reads its own record class: a record of another class (a damaged file, or an
    // entity file whose kind changed since the save) would be read as the wrong one.
    const std::unique_ptr<iGameEntity_SaveData> pOwnKind(mpLatestEntity->CreateSaveData());
    const tString sOwnClass = pOwnKind ? pOwnKind->Serialize_GetTopClass() : tString();
    if (sOwnClass != pData->Serialize_GetTopClass()) {
      Warning("%s: entity '%s': it keeps its state in a %s, but its saved record is a %s; its saved state is not "
              "applied\n",
              SavedSource(pData).c_str(), pData->msName.c_str(), sOwnClass.c_str(),
              pData->Serialize_GetTopClass().c_str());
      continue;
    }
    mpLatestEntity->LoadFromSaveData(pData);
    mpLatestEntity->SetSaveData(pData);
    vLoaded.emplace_back(mpLatestEntity, pData);
  }

  // A second pass, once every entity exists, so that entities can find each other.
  for (auto& loaded : vLoaded) loaded.first->SetupSaveData(loaded.second);

  cContainerListIterator<cEngineLight_SaveData> lightIt = apSavedWorld->mlstLights.GetIterator();
  while (lightIt.HasNext()) {
    cEngineLight_SaveData& record = lightIt.Next();
    iLight3D* pLight = pWorld->GetLight(record.msName);
    if (pLight) record.ToLight(pLight, apSavedWorld->msReadFrom, record.msName);
  }

  iPhysicsWorld* pPhysicsWorld = pWorld->GetPhysicsWorld();
  if (pPhysicsWorld) {
    // A joint is told by the entity whose file made it, when one holds it; a record that names no
    // joint by the entity whose name its own begins with ("<entity>_<joint>").
    auto JointOwnerName = [this](iPhysicsJoint* apJoint, const tString& asJoint) -> tString {
      tString sOwner;
      for (auto& entry : m_mapGameEntities) {
        const std::vector<iPhysicsJoint*> vJoints = entry.second->GetJoints();
        const tString& sEntity = entry.second->GetName();
        if (apJoint && std::find(vJoints.begin(), vJoints.end(), apJoint) != vJoints.end()) return sEntity;
        if (apJoint == nullptr && asJoint.size() > sEntity.size() && asJoint[sEntity.size()] == '_' &&
            asJoint.compare(0, sEntity.size(), sEntity) == 0 && sEntity.size() > sOwner.size())
          sOwner = sEntity;
      }
      return sOwner.empty() ? asJoint : sOwner;
    };
    // A joint of an entity file stays when no record names it: only a record says it is gone,
    // and one renamed or left out of the file says nothing. Any other joint is the map's, which
    // goes without a record, as its particle systems, beams and sounds do.
    std::vector<iPhysicsJoint*> vUnsaved;
    cPhysicsJointIterator it = pPhysicsWorld->GetJointIterator();
    while (it.HasNext()) {
      iPhysicsJoint* pJoint = it.Next();
      if (apSavedWorld->JointExists(pJoint)) continue;
      const bool bEntitys = std::any_of(m_mapGameEntities.begin(), m_mapGameEntities.end(), [pJoint](auto& aEntry) {
        return aEntry.second->MadeJoint(pJoint->GetName());
      });
      if (!bEntitys) vUnsaved.push_back(pJoint);
    }
    for (iPhysicsJoint* pJoint : vUnsaved) pPhysicsWorld->DestroyJoint(pJoint);

    // Each record names a joint the map has made anew: one gone since goes again (the entities
    // hold their joints by reference and find it gone), the others are set as saved.
    cContainerListIterator<cEngineJoint_SaveData> recordIt = apSavedWorld->mlstJoints.GetIterator();
    while (recordIt.HasNext()) {
      cEngineJoint_SaveData& record = recordIt.Next();
      iPhysicsJoint* pJoint = pPhysicsWorld->GetJoint(record.msName);
      if (pJoint == nullptr) {
        WarnSavedValue(apSavedWorld->msReadFrom, JointOwnerName(nullptr, record.msName), record.msName, "msName",
                       "names no joint of the map", "the map's joints stay as the map made them", "joint");
      } else if (record.mbGone) {
        pPhysicsWorld->DestroyJoint(pJoint);
      } else {
        record.ToJoint(pJoint, apSavedWorld->msReadFrom, JointOwnerName(pJoint, record.msName));
      }
    }
  }
}

//---------------------------------------------------------------------------------------

void cMapHandler::SaveToGlobal(cMapHandler_GlobalSave* apSave) {
  apSave->mfGameTime = static_cast<float>(mfGameTime);
  apSave->msCurrentMap = msCurrentMap;

  apSave->mvLoadedMaps.Resize(mvLoadedMaps.size());
  for (size_t i = 0; i < mvLoadedMaps.size(); ++i) {
    apSave->mvLoadedMaps[i].msName = mvLoadedMaps[i].msName;
    apSave->mvLoadedMaps[i].mfTime = static_cast<float>(mvLoadedMaps[i].mfTime);
  }

  for (cGameTimer* pTimer : mlstTimers) {
    if (!pTimer->mbGlobal) continue;
    cMapHandlerTimer_GlobalSave timer;
    timer.msName = pTimer->msName;
    timer.msCallback = pTimer->msCallback;
    timer.mbGlobal = pTimer->mbGlobal;
    timer.mfTime = pTimer->mfTime;
    timer.mbDeleteMe = pTimer->mbDeleteMe;
    timer.mbPaused = pTimer->mbPaused;
    apSave->mlstTimers.Add(timer);
  }
}

void cMapHandler::LoadFromGlobal(cMapHandler_GlobalSave* apSave) {
  float fGameTime = static_cast<float>(mfGameTime);
  const cSavedNumber vGameTime[] = {
      {"mfGameTime", apSave->mfGameTime, kSavedPlayTimeRange, "longer than any play", fGameTime}};
  LoadSavedNumbers(vGameTime, apSave->msReadFrom, kSavedGameName, "the play time goes on from this run's");
  mfGameTime = fGameTime;

  mvLoadedMaps.resize(apSave->mvLoadedMaps.Size());
  for (size_t i = 0; i < mvLoadedMaps.size(); ++i) {
    mvLoadedMaps[i].msName = apSave->mvLoadedMaps[i].msName;
    // A map's last visit past the play time would run its next visit's catch-up backwards.
    float fVisit = fGameTime;
    const cNumberRange visitRange{0, fGameTime};
    const cSavedNumber vVisit[] = {
        {"mfTime", apSave->mvLoadedMaps[i].mfTime, visitRange, "after the play's time", fVisit}};
    LoadSavedNumbers(vVisit, apSave->msReadFrom, kSavedGameName, "the map counts as visited now",
                     mvLoadedMaps[i].msName, "map");
    mvLoadedMaps[i].mfTime = fVisit;
  }

  // The current map is not read: loading the saved map sets it.
  cContainerListIterator<cMapHandlerTimer_GlobalSave> it = apSave->mlstTimers.GetIterator();
  while (it.HasNext()) {
    cMapHandlerTimer_GlobalSave& saved = it.Next();
    cGameTimer* pTimer = new cGameTimer();
    pTimer->msName = saved.msName;
    pTimer->msCallback = saved.msCallback;
    pTimer->mbGlobal = saved.mbGlobal;
    pTimer->mfTime = SavedTimerTime(saved.mfTime, apSave->msReadFrom, kSavedGameName, saved.msName);
    pTimer->mbDeleteMe = saved.mbDeleteMe;
    pTimer->mbPaused = saved.mbPaused;
    mlstTimers.push_back(pTimer);
  }
}
