// A save game in the whole program, headless: one run plays the start map into a changed state
// (a crate moved, the vase broken, the lamp put out, an item taken, a note, timers, a song, an
// entity variable), visits the vault and comes back, uses the save point and saves; a second run
// from a fresh start refuses a damaged save without a change to the game, then loads the save.
// A digest of the game state taken at the save and right after the load must be equal. Also a
// quick save (F4) asked for on the death page.
#include <doctest/doctest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "DeathMenu.h"
#include "EffectHandler.h"
#include "Effect_SubTitle.h"
#include "EntityRig.h"
#include "GameLamp.h"
#include "Init.h"
#include "Inventory.h"
#include "InventoryItem.h"
#include "MapHandler.h"
#include "Notebook.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "SaveHandler.h"
#include "ScenarioRig.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/MusicHandler.h"
#include "sound/Sound.h"

namespace {

const double kTimeOut = 40.0;
const wchar_t* const kSaveFile = L"save/spot/playtest.sav";
const wchar_t* const kDamagedFile = L"save/spot/damaged.sav";

using scenariorig::Digest;

class cSaveDriver : public phaserig::cPhaseDriver {
 public:
  cSaveDriver(cInit* apInit, bool abLoading) : cPhaseDriver("SavePlayDriver", apInit, kTimeOut), mbLoading(abLoading) {
  }

  std::string msSaveText, msSpotSave;
  bool mbSpotSaveLoads = false;
  std::string msDigest, msDigestAfter, msDigestBeforeDamaged, msDigestAfterDamaged;
  bool mbSaved = false, mbDamagedRefused = false, mbLoaded = false;

 private:
  bool RunPhase(int) override { return mbLoading ? LoadPhase() : PlayPhase(); }
  std::string SavePath(const wchar_t* asFile) { return kes::cString::To8Char(mpInit->mpSaveHandler->msSavePath + asFile); }

  bool PlayPhase() {
    switch (mlPhase) {
      case 0: {
        iGameEntity* pCrate = Entity("Crate1");
        if (pCrate && !pCrate->GetBodies().empty()) pCrate->GetBodies()[0]->SetPosition(kes::cVector3f(6.8f, 0.4f, 4));
        if (pCrate) pCrate->CreateVar("pushed", 3);
        iGameEntity* pVase = Entity("Vase1");
        if (pVase && !pVase->GetBodies().empty()) {
          pVase->GetBodies()[0]->SetPosition(kes::cVector3f(4, 2.5f, -3));
          pVase->GetBodies()[0]->SetEnabled(true);
        }
        mpInit->mpInventory->AddItemFromFile("item_battery", "item_battery.ent", -1);
        mpInit->mpNotebook->AddNote(L"Saved note", "", "");
        mpInit->mpMapHandler->CreateTimer("SaveLocal", 500, "OnLocal", false);
        mpInit->mpMapHandler->CreateTimer("SaveGlobal", 600, "@OnGlobal", true);
        mpInit->mpGame->GetSound()->GetMusicHandler()->Play("Gloamfen_QM_M1.ogg", 0.8f, 10, true);
        Wait(2);
        return true;
      }
      case 1:
        mlChangesBefore = WorldChanges();
        mpInit->RunScriptCommand(
            "ChangeMap(\"map02_vault.dae\", \"FromWarehouse\", \"\", \"\", 0.2f, 0.2f, \"\", \"\", \"\")");
        return true;
      case 2:
        if (WorldChanges() == mlChangesBefore) return false;
        mlChangesBefore = WorldChanges();
        mpInit->RunScriptCommand(
            "ChangeMap(\"map01_warehouse.dae\", \"FromVault\", \"\", \"\", 0.2f, 0.2f, \"\", \"\", \"\")");
        return true;
      case 3:
        // The map script lights the lamp on the way back from the vault.
        if (WorldChanges() == mlChangesBefore) return false;
        mpInit->RunScriptCommand("LampOff()");
        // The save point writes a save of its own a few seconds after its use.
        if (iGameEntity* pSavePoint = Entity("SavePoint")) {
          if (!pSavePoint->GetBodies().empty()) {
            entityrig::PlayerPicks(mpInit->mpPlayer, pSavePoint->GetBodies()[0], 1.5f);
            pSavePoint->PlayerInteract();
          }
        }
        Wait(4);
        return true;
      case 4:
        msSpotSave = kes::cString::To8Char(mpInit->mpSaveHandler->GetLatest(L"save/spot", L"*.sav"));
        if (!msSpotSave.empty()) {
          cSavedGame spot;
          mbSpotSaveLoads = cSaveHandler::ReadSaveFile(
              mpInit->mpSaveHandler->msSavePath + L"save/spot/" + kes::cString::To16Char(msSpotSave), &spot);
        }
        msDigest = Digest(mpInit);
        mbSaved = mpInit->mpSaveHandler->SaveGameToFile(kSaveFile);
        msSaveText = kestest::ReadFile(SavePath(kSaveFile));
        return Finish();
      default:
        return false;
    }
  }

  bool LoadPhase() {
    switch (mlPhase) {
      case 0: {
        REQUIRE(kestest::WriteFile(SavePath(kSaveFile), msSaveText));
        // A damaged copy: its map is not in the game.
        std::string sDamaged = msSaveText;
        for (size_t lAt = sDamaged.find("map01_warehouse"); lAt != std::string::npos;
             lAt = sDamaged.find("map01_warehouse", lAt))
          sDamaged.replace(lAt, 15, "map99_nowhere");
        REQUIRE(kestest::WriteFile(SavePath(kDamagedFile), sDamaged));
        Wait(1);
        return true;
      }
      case 1:
        msDigestBeforeDamaged = Digest(mpInit);
        mbDamagedRefused = !mpInit->mpSaveHandler->LoadGameFromFile(kDamagedFile);
        msDigestAfterDamaged = Digest(mpInit);
        mbLoaded = mpInit->mpSaveHandler->LoadGameFromFile(kSaveFile);
        msDigestAfter = Digest(mpInit);
        return Finish();
      default:
        return false;
    }
  }

  bool mbLoading;
  int mlChangesBefore = 0;
};

/// Quick saves allowed: F4 in play writes one; then the player dies, and F4 on the death page.
class cDeadQuickSaveDriver : public phaserig::cPhaseDriver {
 public:
  explicit cDeadQuickSaveDriver(cInit* apInit) : cPhaseDriver("DeadQuickSaveDriver", apInit, kTimeOut) {
    mbFullShots = true;
  }

  size_t mlSavesAlive = 0, mlSavesDead = 0;
  float mfHealthDead = 1;
  bool mbDeathPage = false, mbLineShown = false;
  kes::tWString msRefusal;

 private:
  bool RunPhase(int alPhase) override {
    switch (alPhase) {
      case 0:
        mpInit->mbAllowQuickSave = true;
        TapKey(SDL_SCANCODE_F4, SDLK_F4);
        Wait(1);
        return true;
      case 1:
        mlSavesAlive = Saves();
        mpInit->mpPlayer->Damage(500, ePlayerDamageType_BloodSplash);
        SetPhaseTimeOut(20);
        return true;
      case 2:
        if (!mpInit->mpDeathMenu->IsActive()) return false;
        Wait(1.5);  // the page fades in
        return true;
      case 3:
        mbDeathPage = mpInit->mpDeathMenu->IsActive();
        mfHealthDead = mpInit->mpPlayer->GetHealth();
        Shot("before", 0);
        return true;
      case 4:
        TapKey(SDL_SCANCODE_F4, SDLK_F4);
        // The line fades in within 1.2 seconds.
        Shot("after", 1.5);
        return true;
      case 5:
        mlSavesDead = Saves();
        msRefusal = mpInit->mpGame->GetResources()->Translate("Save", "SaveFailed");
        for (const cSubTitle& sub : mpInit->mpEffectHandler->GetSubTitle()->GetSubTitles())
          mbLineShown |= sub.msMessage == msRefusal && sub.mbActive && sub.mfAlpha == 1;
        return Finish();
      default:
        return false;
    }
  }

  size_t Saves() {
    return kestest::FolderEntries(kes::cString::To8Char(mpInit->mpSaveHandler->msSavePath) + "save/auto").size();
  }
};

/// The mean of the channels over the subtitles' rows of a full shot.
double SubTitleRows(const playrig::tPixels& avShot) {
  double fSum = 0;
  int lCount = 0;
  for (int y = 495; y < 530; ++y)
    for (int x = 20; x < 400; ++x)
      for (int c = 0; c < 3; ++c, ++lCount) fSum += avShot[(static_cast<size_t>(y) * playrig::kScreenW + x) * 3 + c];
  return fSum / lCount;
}

}  // namespace

TEST_CASE("a quick save on the death page writes nothing and says so on the screen") {
  playrig::cPlayRun run("saveplay_dead");
  cDeadQuickSaveDriver driver(run.Root());
  const std::string sLog =
      phaserig::PlayChecked(run, driver, {{"the player is dead", "the quick save of a dead player is refused"}});
  REQUIRE(driver.mbDone);
  CHECK(driver.mlSavesAlive == 1);
  CHECK(driver.mbDeathPage);
  CHECK(driver.mfHealthDead <= 0);
  CHECK(driver.mlSavesDead == driver.mlSavesAlive);
  CHECK(sLog.find("Couldn't save the game to '") != std::string::npos);
  CHECK(sLog.find("': the player is dead") != std::string::npos);
  CHECK_FALSE(driver.msRefusal.empty());
  CHECK(driver.mbLineShown);
  // The line is drawn over the page, white on a black shadow: its rows change.
  REQUIRE(driver.mShots.count("before") == 1);
  REQUIRE(driver.mShots.count("after") == 1);
  CHECK(std::fabs(SubTitleRows(driver.mShots["after"]) - SubTitleRows(driver.mShots["before"])) > 5);
}

TEST_CASE("a game saved in play and loaded into a fresh game comes back as it was") {
  std::string sSaveText, sDigest;
  {
    playrig::cPlayRun run("saveplay_save");
    cSaveDriver driver(run.Root(), false);
    phaserig::PlayChecked(run, driver);
    REQUIRE(driver.mbDone);
    CHECK(driver.mbSaved);
    // The save point's save, named after the map's display name and dated.
    CHECK(driver.msSpotSave.rfind("The Warehouse ", 0) == 0);
    CHECK(driver.mbSpotSaveLoads);
    sSaveText = driver.msSaveText;
    sDigest = driver.msDigest;
  }
  REQUIRE_FALSE(sSaveText.empty());
  // What the digest must have caught for the comparison to mean something.
  CHECK(sDigest.find("map map01_warehouse") != std::string::npos);
  CHECK(sDigest.find("Vase1_broken") != std::string::npos);
  CHECK(sDigest.find("lit 0") != std::string::npos);
  CHECK(sDigest.find("pushed 3") != std::string::npos);
  CHECK(sDigest.find("item ") != std::string::npos);
  CHECK(sDigest.find("note Saved note") != std::string::npos);
  CHECK(sDigest.find("timer SaveLocal") != std::string::npos);
  CHECK(sDigest.find("timer SaveGlobal") != std::string::npos);
  CHECK(sDigest.find("music Gloamfen_QM_M1.ogg") != std::string::npos);
  CHECK(sSaveText.find("map02_vault") != std::string::npos);

  playrig::cPlayRun run("saveplay_load");
  cSaveDriver driver(run.Root(), true);
  driver.msSaveText = sSaveText;
  const std::string sLog = phaserig::PlayChecked(run, driver, {{"damaged.sav", "the damaged save is refused"}});
  REQUIRE(driver.mbDone);
  CHECK(driver.mbDamagedRefused);
  CHECK(driver.msDigestAfterDamaged == driver.msDigestBeforeDamaged);
  CHECK(sLog.find("Couldn't load the saved game '") != std::string::npos);
  CHECK(sLog.find("damaged.sav': its map 'map99_nowhere.dae' is not in the game") != std::string::npos);
  CHECK(driver.mbLoaded);
  CHECK(driver.msDigestAfter == sDigest);
}
