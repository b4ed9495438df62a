#pragma once
// A headless engine with the root and the game modules the map handler calls, the test maps of
// tests/data/game2 in the resource folders and a global script whose hooks print to the log.

#include <doctest/doctest.h>

#include <memory>

#include "ButtonHandler.h"
#include "FadeHandler.h"
#include "GameEnemy.h"
#include "GameMessageHandler.h"
#include "GameScripts.h"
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
#include "TestSupport.h"
#include "TriggerHandler.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "impl/SDLGameSetup.h"
#include "resources/MeshLoader.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "system/ConfigFile.h"
#include "system/LowLevelSystem.h"
#include "system/ScriptManager.h"
#include "system/System.h"

namespace maptest {

/// A game entity that counts what the map handler does to it and writes its end into a trace.
class cCountingEntity : public iGameEntity {
 public:
  cCountingEntity(cInit* apInit, const kes::tString& asName, int* apDeleted = nullptr, std::string* apTrace = nullptr)
      : iGameEntity(apInit, asName), mpDeleted(apDeleted), mpTrace(apTrace) {}
  ~cCountingEntity() override {
    if (mpDeleted) ++*mpDeleted;
    if (mpTrace) *mpTrace += "delete " + msName + ";";
  }
  void Update(float) override { ++mlUpdates; }
  void BreakAction() override {
    if (mpTrace) *mpTrace += "break " + msName + ";";
  }
  iGameEntity_SaveData* CreateSaveData() override { return nullptr; }

  int mlUpdates = 0;
  int* mpDeleted;
  std::string* mpTrace;
};

/// An enemy at a chosen place that accepts or refuses triggers and remembers what it was offered.
class cTestEnemy : public iGameEnemy {
 public:
  cTestEnemy(cInit* apInit, const kes::tString& asName, const kes::cVector3f& avPos, bool abAccept = true)
      : iGameEnemy(apInit, asName), mvPos(avPos), mbAccept(abAccept) {
    mlTriggerTypes = eGameTriggerType_Sound;
  }
  kes::cVector3f GetPosition() override { return mvPos; }
  bool HandleTrigger(cGameTrigger* apTrigger) override {
    mvOffered.push_back(apTrigger->mlPriority);
    return mbAccept;
  }
  void Update(float) override {
    ++mlUpdates;
    if (mpInit->mpMapHandler->mbPreUpdating) ++mlPreUpdates;
  }
  iGameEntity_SaveData* CreateSaveData() override { return nullptr; }
  void SetTriggerTypes(int alX) { mlTriggerTypes = alX; }

  kes::cVector3f mvPos;
  bool mbAccept;
  std::vector<int> mvOffered;
  int mlUpdates = 0;
  int mlPreUpdates = 0;
};

struct cMapRig {
  kes::cGame* mpGame;
  cInit mInit;
  std::unique_ptr<kes::cConfigFile> mpConfig{
      new kes::cConfigFile(kestest::W(kestest::MakeTempDir("map_settings") + "/settings.cfg"))};
  std::string msOldCacheDir = kes::iMeshLoader::msCacheDir;

  cMapRig() {
    kes::cSetupVarContainer vars;
    vars.AddInt("ScreenWidth", 64);
    vars.AddInt("ScreenHeight", 64);
    vars.AddBool("UseSoundThreading", false);
    mpGame = new kes::cGame(new kes::cSDLGameSetup(), vars);
    mpGame->SetUpdatesPerSec(60);
    kes::iMeshLoader::msCacheDir = kestest::MakeTempDir("map_cache") + "/";
    mpGame->GetResources()->AddResourceDir(kestest::DataPath("game2/maps"), "*");
    mpGame->GetResources()->AddResourceDir(kestest::DataPath("game2"), "*");
    mpGame->GetResources()->AddResourceDir(kestest::SourcePath("data/sounds"), "*");
    // The main menu, which a failed map change opens, draws with the game's images and fonts.
    mpGame->GetResources()->AddResourceDir(kestest::SourcePath("data/interface"), "*");
    mpGame->GetResources()->AddResourceDir(kestest::SourcePath("data/fonts"), "*");

    // The button handler reads its bindings from the settings: an empty file gives the defaults.
    mInit.mpConfig = mpConfig.get();
    mInit.mpGame = mpGame;
    // The test scripts call the game's own timer and map-change functions.
    cGameScripts::Init();
    mInit.mfMaxPhysicsTimeStep = 1.0f / 60.0f;
    mInit.mPhysicsAccuracy = kes::ePhysicsAccuracy_Medium;
    mInit.mbFlashItems = true;
    mInit.mpGlobalScript = mpGame->GetResources()->GetScriptManager()->CreateScript("mh_global.ksc");
    REQUIRE(mInit.mpGlobalScript != nullptr);

    mInit.mpButtonHandler = new cButtonHandler(&mInit);
    mInit.mpPlayer = new cPlayer(&mInit);
    mInit.mpPlayerHands = new cPlayerHands(&mInit);
    mInit.mpMusicHandler = new cGameMusicHandler(&mInit);
    mInit.mpSoundEnvHandler = new cGameSoundEnvHandler(&mInit);
    mInit.mpRadioHandler = new cRadioHandler(&mInit);
    mInit.mpGameMessageHandler = new cGameMessageHandler(&mInit);
    mInit.mpInventory = new cInventory(&mInit);
    mInit.mpSaveHandler = new cSaveHandler(&mInit);
    mInit.mpFadeHandler = new cFadeHandler(&mInit);
    mInit.mpGraphicsHelper = new cGraphicsHelper(&mInit);
    mInit.mpMapLoadText = new cMapLoadText(&mInit);
    mInit.mpMainMenu = new cMainMenu(&mInit);
    mInit.mpTriggerHandler = new cTriggerHandler(&mInit);
    mInit.mpMapHandler = new cMapHandler(&mInit);
  }

// The modules are updateables, which have no virtual destructor by design; each is deleted as
// its own type.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
  ~cMapRig() {
    delete mInit.mpMapHandler;
    delete mInit.mpTriggerHandler;
    delete mInit.mpMainMenu;
    delete mInit.mpMapLoadText;
    delete mInit.mpGraphicsHelper;
    delete mInit.mpFadeHandler;
    delete mInit.mpSaveHandler;
    delete mInit.mpInventory;
    delete mInit.mpGameMessageHandler;
    delete mInit.mpRadioHandler;
    delete mInit.mpSoundEnvHandler;
    delete mInit.mpMusicHandler;
    delete mInit.mpPlayerHands;
    delete mInit.mpPlayer;
    delete mInit.mpButtonHandler;
    ClearModules();
    delete mpGame;
    kes::iMeshLoader::msCacheDir = msOldCacheDir;
  }
#pragma GCC diagnostic pop

  // The root must not find the modules again once they are gone.
  void ClearModules() {
    mInit.mpMapHandler = nullptr;
    mInit.mpTriggerHandler = nullptr;
    mInit.mpMainMenu = nullptr;
    mInit.mpMapLoadText = nullptr;
    mInit.mpGraphicsHelper = nullptr;
    mInit.mpFadeHandler = nullptr;
    mInit.mpSaveHandler = nullptr;
    mInit.mpInventory = nullptr;
    mInit.mpGameMessageHandler = nullptr;
    mInit.mpRadioHandler = nullptr;
    mInit.mpSoundEnvHandler = nullptr;
    mInit.mpMusicHandler = nullptr;
    mInit.mpPlayerHands = nullptr;
    mInit.mpPlayer = nullptr;
    mInit.mpButtonHandler = nullptr;
    mInit.mpGlobalScript = nullptr;
    mInit.mpGame = nullptr;
    mInit.mpConfig = nullptr;
  }

  cMapHandler* Maps() { return mInit.mpMapHandler; }
  kes::cScene* Scene() { return mpGame->GetScene(); }
  /// Runs the map handler's update n times at the engine's step.
  void Step(int alCount = 1) {
    for (int i = 0; i < alCount; ++i) Maps()->Update(mpGame->GetStepSize());
  }
};

/// Where asText first occurs in asLog after alFrom; npos when it doesn't.
inline size_t Find(const std::string& asLog, const std::string& asText, size_t alFrom = 0) {
  return asLog.find(asText, alFrom);
}

}  // namespace maptest
