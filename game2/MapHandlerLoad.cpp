// Leaving a map and entering another: the full load, the load of a save game, the faded map
// change, the teardown, the visited maps and the catch-up of a revisited map.
#include <algorithm>
#include <cmath>
#include <string>

#include "EffectLightFlash.h"
#include "FadeHandler.h"
#include "GameEnemy.h"
#include "GameEntity.h"
#include "GameMessageHandler.h"
#include "GameMusicHandler.h"
#include "GameSoundEnvHandler.h"
#include "GameTypes.h"
#include "GraphicsHelper.h"
#include "Init.h"
#include "Inventory.h"
#include "MainMenu.h"
#include "MapHandler.h"
#include "MapLoadText.h"
#include "Player.h"
#include "PlayerHands.h"
#include "RadioHandler.h"
#include "SaveHandler.h"
#include "WorldCache.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/ParticleManager.h"
#include "graphics/Renderer3D.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "resources/FileSearcher.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"
#include "sound/SoundManager.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/Script.h"
#include "system/System.h"

namespace {

/// Shown while a map loads when the change names no image of its own.
const char* const kDefaultLoadScreen = "loadscreen_default.jpg";
/// One sound update of this length releases the channels that were just stopped.
constexpr float kSoundFlushStep = 1.0f / 60.0f;
/// Physics run on a first visit so that the map is at rest before the first frame, in seconds.
constexpr float kFirstVisitSettleTime = 2.0f;
/// The longest catch-up of a revisited map, in seconds of simulation.
constexpr double kMaxCatchUpTime = 3.0;
/// Fractions of a step below this are rounding, not time left to simulate.
constexpr double kStepTolerance = 1e-3;

kes::tString MapNameOf(const kes::tString& asFile) {
  return kes::cString::ToLowerCase(kes::cString::SetFileExt(asFile, ""));
}

/// Longer map names are cut in log lines, so that the reason after them still fits the line.
constexpr size_t kLoggedNameBytes = 200;
/// The longest file name the file systems the game runs on can hold, in bytes.
constexpr size_t kMaxFileNameBytes = 255;

kes::tString LoggedName(const kes::tString& asFile) {
  if (asFile.size() <= kLoggedNameBytes) return asFile;
  size_t lKeep = kLoggedNameBytes;
  // Not in the middle of a UTF-8 character.
  while (lKeep > 0 && (static_cast<unsigned char>(asFile[lKeep]) & 0xC0) == 0x80) --lKeep;
  return asFile.substr(0, lKeep) + "... (" + std::to_string(asFile.size()) + " bytes)";
}

/// Why no file of the resource folders answers to the map's name.
kes::tString MissingMapReason(const kes::tString& asFile) {
  if (asFile.empty()) return "no map file is named";
  const size_t lNameBytes = kes::cString::GetFileName(asFile).size();
  if (lNameBytes > kMaxFileNameBytes) {
    return "its name is " + std::to_string(lNameBytes) + " bytes long, longer than a file name can be (" +
           std::to_string(kMaxFileNameBytes) + ")";
  }
  return "no file of that name in the resource folders";
}

}  // namespace

//---------------------------------------------------------------------------------------
// Helpers

bool cMapHandler::MapFileExists(const kes::tString& asFile) {
  return !mpResources->GetFileSearcher()->GetFilePath(asFile).empty();
}

void cMapHandler::RunMapScript(kes::cWorld3D* apWorld, const kes::tString& asCommand) {
  if (apWorld && apWorld->GetScript()) apWorld->GetScript()->Run(asCommand);
}

void cMapHandler::TrimUnusedData() {
  mpResources->GetSoundManager()->DestroyUnused(mpInit->mlMaxSoundDataNum);
  mpResources->GetParticleManager()->DestroyUnused(mpInit->mlMaxPSDataNum);
}

kes::cWorld3D* cMapHandler::EnterWorld(const kes::tString& asFile, bool abFromSavedState) {
  kes::cWorld3D* pBefore = mpScene->GetWorld3D();
  // The world is made without its entity files' objects from a saved state, which brings them back.
  kes::cWorld3D* pWorld = mpScene->LoadWorld3D(asFile, true, abFromSavedState ? 4 : 0);
  const kes::tString sPath = LoggedName(mpResources->GetFileSearcher()->GetFilePath(asFile));
  if (pWorld && pWorld->GetFirstStartPosEntity() == nullptr) {
    // Placed anywhere else the player would fall for ever.
    kes::Error("Couldn't load map '%s': its file '%s' gives no start position the player can stand at (%s)\n",
               LoggedName(asFile).c_str(), sPath.c_str(),
               pWorld->HasRefusedStartPos() ? "the lines before say why each was refused" : "it names none");
    // The new map's half-made entities go with it; the map left goes too, as when a map fails
    // to read.
    EnterNoMapState("MapNoStart");
    if (pBefore && pBefore != pWorld) mpScene->DestroyWorld3D(pBefore);
    return nullptr;
  }
  if (pWorld) {
    if (abFromSavedState) mpInit->mpSaveHandler->LoadData(msCurrentMap);
    TrimUnusedData();
    return pWorld;
  }
  TrimUnusedData();
  kes::Error("Couldn't load map '%s': its file '%s' could not be read as a map (the lines before say why)\n",
             LoggedName(asFile).c_str(), sPath.c_str());
  EnterNoMapState("MapDamaged");
  return nullptr;
}

void cMapHandler::EnterNoMapState(const kes::tString& asWhy) {
  // Whatever a half-loaded map registered leaves its world objects to that world's end.
  bool bDestroyWorldObjects = mpInit->mbDestroyWorldObjects;
  mpInit->mbDestroyWorldObjects = false;
  DestroyAll();
  mpInit->mbDestroyWorldObjects = bDestroyWorldObjects;
  kes::cWorld3D* pWorld = mpScene->GetWorld3D();
  if (pWorld) mpScene->DestroyWorld3D(pWorld);
  // The old map's state stays saved under its own name; nothing may be saved under the
  // name of the map that failed.
  msCurrentMap = "";
  mMapChanger.mbActive = false;
  if (mpInit->mpPlayer) mpInit->mpPlayer->SetActive(false);
  if (mpInit->mpMapLoadText && mpInit->mpMapLoadText->IsActive()) mpInit->mpMapLoadText->SetActive(false);
  if (mpInit->mpMainMenu) {
    mpInit->mpMainMenu->SetNotice(asWhy);
    mpInit->mpMainMenu->SetActive(true);
  }
}

//---------------------------------------------------------------------------------------
// Load

bool cMapHandler::Load(const kes::tString& asFile, const kes::tString& asStartPos) {
  kes::tString sMapName = MapNameOf(asFile);
  unsigned int lStartTime = mpInit->mpGame->GetSystem()->GetLowLevel()->GetTime();

  kes::cWorld3D* pOldWorld = mpScene->GetWorld3D();
  kes::cWorld3D* pWorld = pOldWorld;
  double fTimeSinceVisit = 0;
  bool bFirstTime = false;

  if (sMapName == msCurrentMap) {
    if (pOldWorld == nullptr) {
      kes::Error("No world has been loaded!\n");
      return false;
    }
  } else {
    // A map that isn't there is refused while the current map is still whole.
    if (!MapFileExists(asFile)) {
      kes::Error("Couldn't load map '%s': %s\n", LoggedName(asFile).c_str(), MissingMapReason(asFile).c_str());
      if (pOldWorld == nullptr) EnterNoMapState();
      return false;
    }

    // Leave the old map.
    if (pOldWorld) {
      for (auto& entry : m_mapGameEntities) entry.second->OnWorldExit();
      RunMapScript(pOldWorld, "OnExit()");
    }
    mpInit->mpRadioHandler->OnWorldExit();
    mpInit->mpMusicHandler->OnWorldExit();
    mpInit->mpPlayer->OnWorldExit();
    mpInit->mpPlayerHands->OnWorldExit();
    mpInit->mpGameMessageHandler->OnWorldExit();

    if (!msCurrentMap.empty() && pOldWorld) mpInit->mpSaveHandler->SaveData(msCurrentMap);
    msCurrentMap = sMapName;

    mpInit->mpSoundEnvHandler->OnWorldExit();
    mpInit->mpInventory->ClearCallbacks();

    kes::cRenderer3D* pRenderer = mpInit->mpGame->GetGraphics()->GetRenderer3D();
    pRenderer->SetAmbientColor(kes::cColor(0, 1));
    pRenderer->SetSkyBoxActive(false);
    pRenderer->SetFogActive(false);

    // The entities leave their bodies, lights and meshes to the old world's own destruction.
    mpInit->mbDestroyWorldObjects = false;
    DestroyAll();
    mpInit->mbDestroyWorldObjects = true;

    if (pOldWorld) pOldWorld->DestroyAllSoundEntities();
    mpInit->mpPlayer->ClearCollideScripts();
    kes::cSound* pSound = mpInit->mpGame->GetSound();
    pSound->GetSoundHandler()->StopAll(kes::eSoundDest_World);
    pSound->Update(kSoundFlushStep);

    // Enter the new one.
    bFirstTime = !mpScene->HasLoadedWorld(asFile);
    pWorld = EnterWorld(asFile, !bFirstTime);
    if (pWorld == nullptr) return false;

    // Taken while both maps are loaded, so that what they share stays loaded.
    mpWorldCache->DecResources();
    mpWorldCache->AddResources();

    if (pOldWorld) mpScene->DestroyWorld3D(pOldWorld);
    fTimeSinceVisit = AddLoadedMap(pWorld);

    if (pWorld->GetPhysicsWorld()) pWorld->GetPhysicsWorld()->SetMaxTimeStep(mpInit->mfMaxPhysicsTimeStep);
    for (auto& entry : m_mapGameEntities) entry.second->OnWorldLoad();
    mpInit->mpPlayer->OnWorldLoad();
    mpInit->mpPlayerHands->OnWorldLoad();
    mpInit->mpMusicHandler->OnWorldLoad();

    if (bFirstTime) {
      msMapGameName = kes::cString::To16Char(kes::cString::SetFileExt(asFile, ""));
      RunMapScript(pWorld, "OnStart()");
    }
  }

  mpInit->mpPlayer->SetStartPos(asStartPos);

  // Scripts stopped for running too long get another chance with each map load.
  if (pWorld->GetScript()) pWorld->GetScript()->ResumeStoppedRuns();
  if (mpInit->mpGlobalScript) {
    mpInit->mpGlobalScript->ResumeStoppedRuns();
    if (bFirstTime) mpInit->mpGlobalScript->Run("OnMapStart()");
    mpInit->mpGlobalScript->Run("OnMapLoad()");
  }
  RunMapScript(pWorld, "OnLoad()");

  for (auto& entry : m_mapGameEntities) entry.second->OnPostLoadScripts();
  mpInit->mpSoundEnvHandler->OnWorldLoad();

  unsigned int lTime = mpInit->mpGame->GetSystem()->GetLowLevel()->GetTime() - lStartTime;
  kes::Log("Loading map '%s' took: %d ms\n", pWorld->GetFileName().c_str(), static_cast<int>(lTime));

  PreUpdate(fTimeSinceVisit);
  mpInit->mpGame->ResetLogicTimer();
  if (pWorld->GetPhysicsWorld()) pWorld->GetPhysicsWorld()->SetAccuracyLevel(mpInit->mPhysicsAccuracy);
  return true;
}

//---------------------------------------------------------------------------------------
// LoadSimple

bool cMapHandler::LoadSimple(const kes::tString& asFile, bool abLoadEntities) {
  kes::tString sMapName = MapNameOf(asFile);

  if (!MapFileExists(asFile)) {
    kes::Error("Couldn't load map '%s': %s\n", LoggedName(asFile).c_str(), MissingMapReason(asFile).c_str());
    if (mpScene->GetWorld3D() == nullptr) EnterNoMapState();
    return false;
  }

  DestroyAll();
  kes::cSound* pSound = mpInit->mpGame->GetSound();
  pSound->GetSoundHandler()->StopAll(kes::eSoundDest_World);
  pSound->Update(kSoundFlushStep);
  mpInit->mpGame->GetGraphics()->GetRenderer3D()->SetAmbientColor(kes::cColor(0, 1));
  kes::cWorld3D* pOldWorld = mpScene->GetWorld3D();
  if (pOldWorld) pOldWorld->DestroyAllSoundEntities();

  msCurrentMap = sMapName;

  kes::cWorld3D* pWorld = EnterWorld(asFile, !abLoadEntities);
  if (pWorld == nullptr) return false;

  if (pOldWorld) mpScene->DestroyWorld3D(pOldWorld);
  if (pWorld->GetPhysicsWorld()) pWorld->GetPhysicsWorld()->SetMaxTimeStep(mpInit->mfMaxPhysicsTimeStep);

  for (auto& entry : m_mapGameEntities) entry.second->OnWorldLoad();
  mpInit->mpPlayer->OnWorldLoad();
  mpInit->mpSoundEnvHandler->OnWorldLoad();
  mpInit->mpGame->ResetLogicTimer();
  if (pWorld->GetPhysicsWorld()) pWorld->GetPhysicsWorld()->SetAccuracyLevel(mpInit->mPhysicsAccuracy);
  return true;
}

//---------------------------------------------------------------------------------------
// Map change

void cMapHandler::ChangeMap(const kes::tString& asMap, const kes::tString& asPos, const kes::tString& asStartSound,
                            const kes::tString& asStopSound, float afFadeOutTime, float afFadeInTime,
                            kes::tString asLoadTextCat, kes::tString asLoadTextEntry, kes::tString asLoadScreen) {
  mMapChanger.msNewMap = asMap;
  mMapChanger.msPosName = asPos;
  mMapChanger.msDoneSound = asStopSound;
  mMapChanger.mfFadeInTime = afFadeInTime;
  mMapChanger.msLoadTextCat = asLoadTextCat;
  mMapChanger.msLoadTextEntry = asLoadTextEntry;
  mMapChanger.msLoadScreen = asLoadScreen;
  mMapChanger.mbActive = true;

  mpInit->mpFadeHandler->FadeOut(afFadeOutTime);
  if (!asStartSound.empty()) {
    mpInit->mpGame->GetSound()->GetSoundHandler()->PlayGui(asStartSound, false, 1.0f, kes::cVector3f(0, 0, 1),
                                                           kes::eSoundDest_Gui);
  }
  mpInit->mpPlayer->SetActive(false);
}

void cMapHandler::CarryOutMapChange() {
  if (!mMapChanger.mbActive || mpInit->mpFadeHandler->IsActive()) return;

  mMapChanger.mbActive = false;
  mpInit->mbDestroyWorldObjects = false;

  kes::tString sLoadScreen = mMapChanger.msLoadScreen.empty() ? kDefaultLoadScreen : mMapChanger.msLoadScreen;
  if (!mMapChanger.msLoadTextCat.empty()) {
    cMapLoadText* pLoadText = mpInit->mpMapLoadText;
    pLoadText->msLoadTextCat = mMapChanger.msLoadTextCat;
    pLoadText->msLoadTextEntry = mMapChanger.msLoadTextEntry;
    pLoadText->msLoadScreenFile = sLoadScreen;
    pLoadText->SetActive(true);
  } else {
    mpInit->mpGraphicsHelper->DrawLoadingScreen(sLoadScreen);
  }

  mpInit->mpFadeHandler->FadeIn(mMapChanger.mfFadeInTime);
  // A map that could not be entered either left the old one running or opened the main menu.
  Load(mMapChanger.msNewMap, mMapChanger.msPosName);
  mpInit->mbDestroyWorldObjects = true;
  if (mpScene->GetWorld3D() == nullptr) return;

  if (!mMapChanger.msDoneSound.empty()) {
    mpInit->mpGame->GetSound()->GetSoundHandler()->PlayGui(mMapChanger.msDoneSound, false, 1.0f,
                                                           kes::cVector3f(0, 0, 1), kes::eSoundDest_Gui);
  }
  mpInit->mpPlayer->SetActive(true);
}

//---------------------------------------------------------------------------------------
// Teardown, visits and catch-up

void cMapHandler::DestroyAll() {
  mbDestroyingAll = true;
  RemoveLocalTimers();

  // Taken out of the registry before the deletes: a destructor may still ask for entities.
  tGameEntityMap mapEntities;
  mapEntities.swap(m_mapGameEntities);
  if (mpInit->mpMusicHandler) {
    for (iGameEnemy* pEnemy : mlstGameEnemies) mpInit->mpMusicHandler->RemoveAttacker(pEnemy);
  }
  mlstGameEnemies.clear();
  mlstGameItems.clear();
  for (auto& entry : mapEntities) delete entry.second;
  mpLatestEntity = nullptr;
  // Every stick area was a registered entity and has gone with them.
  mlstStickAreas.clear();
  mlstNewEntities.clear();

  for (cEffectLightFlash* pFlash : mlstLightFlashes) delete pFlash;
  mlstLightFlashes.clear();
  mbDestroyingAll = false;
}

double cMapHandler::AddLoadedMap(kes::cWorld3D* apWorld) {
  for (cLoadedMap& loadedMap : mvLoadedMaps) {
    if (loadedMap.msName == apWorld->GetName()) {
      double fLastTime = loadedMap.mfTime;
      loadedMap.mfTime = mfGameTime;
      return mfGameTime - fLastTime;
    }
  }
  cLoadedMap loadedMap;
  loadedMap.msName = apWorld->GetName();
  loadedMap.mfTime = mfGameTime;
  mvLoadedMaps.push_back(loadedMap);
  return 0;
}

void cMapHandler::PreUpdate(double afTimeSinceVisit) {
  kes::cWorld3D* pWorld = mpScene->GetWorld3D();
  if (pWorld == nullptr) return;
  mbPreUpdating = true;

  kes::iPhysicsWorld* pPhysicsWorld = pWorld->GetPhysicsWorld();
  if (pPhysicsWorld) {
    kes::cPhysicsBodyIterator it = pPhysicsWorld->GetBodyIterator();
    while (it.HasNext()) it.Next()->SetEnabled(true);
  }

  float fStep = mpInit->mpGame->GetStepSize();
  if (afTimeSinceVisit == 0) {
    pWorld->PreUpdate(kFirstVisitSettleTime, fStep);
  } else {
    double fTime = afTimeSinceVisit > kMaxCatchUpTime ? kMaxCatchUpTime : afTimeSinceVisit;
    kes::cSoundHandler* pSoundHandler = mpInit->mpGame->GetSound()->GetSoundHandler();
    pSoundHandler->SetSilent(true);
    // Counted rather than subtracted step by step: a step stored as a float is a hair short of
    // its fraction, and the sum would run one step more than the time asks for.
    int lPasses = fTime > 0 ? std::max(1, static_cast<int>(std::ceil(fTime / fStep - kStepTolerance))) : 0;
    for (int i = 0; i < lPasses; ++i) {
      pWorld->Update(fStep);
      for (iGameEnemy* pEnemy : mlstGameEnemies) pEnemy->Update(fStep);
    }
    pSoundHandler->SetSilent(false);
  }
  mbPreUpdating = false;
}
