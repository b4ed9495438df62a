// A save game in the whole program, headless: one run plays the start map into a changed state
// (a crate moved, the vase broken, the lamp put out, an item taken, a note, timers, a song, an
// entity variable), visits the vault and comes back, uses the save point and saves; a second run
// from a fresh start refuses a damaged save without a change to the game, then loads the save.
// A digest of the game state taken at the save and right after the load must be equal.
#include <doctest/doctest.h>

#include <cstdio>
#include <string>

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

}  // namespace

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
