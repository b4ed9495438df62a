// The statistics page after the credits counts what a game made, in the whole program, headless:
// a new game from the first screen; the player picks up the note in the warehouse's items room,
// uses the office's save point twice (only the first use counts), the map saves itself, and the
// game goes back to the main menu, whose Continue loads that save; then the player goes on to the
// vault, walks into its niche with the forward key and the mouse and takes the coin lying there
// with a click, and the credits start there. Their statistics page shows the play time the game
// ran in play (within a second), one save, one note and one collectable, against the game's
// totals; with collectables left to find the game ends after the page, without the secret.
// Fixed random seed, logic steps only.
#include <doctest/doctest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Credits.h"
#include "CreditsRig.h"
#include "EffectHandler.h"
#include "Effect_SaveEffect.h"
#include "GameEntity.h"
#include "Init.h"
#include "MainMenu.h"
#include "MainMenuActions.h"
#include "MainMenuWidgets.h"
#include "MapHandler.h"
#include "Notebook.h"
#include "PlayRig.h"
#include "Player.h"
#include "SaveHandler.h"
#include "ScenarioRig.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"
#include "system/ConfigFile.h"
#include "system/String.h"

namespace {

const int kSeed = 9517;
// Between the item row on the floor and the doors of the items room, facing the row.
const kes::cVector3f kItemsView(120, 0, 7.5f);
// In the office before its save point.
const kes::cVector3f kOfficeFeet(11.2f, 0.05f, 5.6f);
// The office save point's lantern, about which its area lies (tools/make_save_lamp.py).
const kes::cVector3f kSavePoint(12.5f, 1.89f, 6.74f);
// The vault's coin, at the back of its niche (x 6..9, z 2..4, through the arch at x 6, z 2.4..3.6),
// and the way there from the vault's way in: before the arch, then a step short of the coin.
const char* const kCoin = "VaultCoin";
const kes::cVector3f kWayToCoin[] = {kes::cVector3f(5.2f, 0, 3.0f), kes::cVector3f(7.7f, 0, 3.1f)};
// The forward key is let go this far before each place.
constexpr float kLetGoBefore = 0.25f;

class cStatisticsDriver : public scenariorig::cScenarioDriver {
 public:
  explicit cStatisticsDriver(cInit* apInit) : cScenarioDriver("StatisticsPlayDriver", apInit, 120) {
    SetPhaseTimeOut(30);
  }

  /// The player's counts after the note, after each use of the save point and after the load.
  int mlNotesAfterPickUp = -1, mlSavesAfterFirst = -1, mlSavesAfterSecond = -1;
  int mlSavesAfterLoad = -1, mlNotesAfterLoad = -1;
  bool mbVaultReached = false;
  /// The coin: the crosshair showed the pick-up icon over it, and the player's count after the click.
  bool mbCoinPickUpShown = false;
  int mlCollectablesAfterCoin = -1;
  std::vector<std::string> mvLines;
  bool mbSecretShown = false, mbMainMenuAfter = false;
  /// The logic steps the game was in play (its updater in the "Default" container) that the
  /// loaded game holds: those up to the map's save and those after the load.
  int mlPlaySteps = 0;
  std::string msFailure;

 protected:
  void EveryStep(bool) override {
    if (mpInit->mpGame->GetUpdater()->GetCurrentContainerName() == "Default") ++mlDefaultSteps;
  }

  bool RunPhase(int alPhase) override {
    cPlayer* pPlayer = mpInit->mpPlayer;
    switch (alPhase) {
      case 0:
        kes::cMath::Randomize(kSeed);
        HoldAt(kItemsView, 0, -0.5f);
        Wait(1.0);  // the note settles on the floor
        return true;
      case 1:
        if (!Interact("ItemsNoteCellar")) return Fail("no note in the items room");
        Wait(1.0);
        return true;
      case 2:
        // Taken up, it opens the notebook on its text; read, the notebook is closed.
        mlNotesAfterPickUp = pPlayer->mlStat_NumOfNotes;
        mpInit->mpNotebook->SetActive(false);
        LetGo();
        Wait(0.5);
        return true;
      case 3:  // before the save point in the office, and a click on it
        StandFacing(kOfficeFeet, kSavePoint);
        Wait(0.5);
        return true;
      case 4:
      case 8:
        StandFacing(kOfficeFeet, kSavePoint);
        Click();
        Wait(0.5);
        return true;
      case 5:
      case 9:
        if (!mpInit->mpEffectHandler->GetSaveEffect()->IsActive()) return Fail("the save point did not start");
        return true;
      case 6:
      case 10:
        // Its messages hold the player until a click takes each away; then it has ended.
        if (pPlayer->GetState() == ePlayerState_Message) {
          Click();
          Wait(0.5);
          return false;
        }
        if (mpInit->mpEffectHandler->GetSaveEffect()->IsActive()) return false;
        (alPhase == 6 ? mlSavesAfterFirst : mlSavesAfterSecond) = pPlayer->mlStat_NumOfSaves;
        return true;
      case 7:
        Wait(1.0);
        return true;
      case 11:  // the map's automatic save, a few seconds on
        Wait(3.0);
        return true;
      case 12:
        mpInit->RunScriptCommand("AutoSave()");
        return true;
      case 13:
        if (mpInit->mpSaveHandler->GetLatest(L"save/auto", L"*.sav").empty()) return false;
        mlPlaySteps = mlDefaultSteps;
        Wait(4.0);  // played on: what the load must forget
        return true;
      case 14:  // back to the main menu, the game put away, and continued from the newest save
        mpInit->ResetGame(true);
        mpInit->mpMainMenu->SetActive(true);
        Wait(0.5);
        return true;
      case 15:
        if (!ClickMainMenu<cMainMenuWidget_MainButton>(eMainMenuState_Continue))
          return Fail("no Continue on the title page");
        Wait(0.5);
        return true;
      case 16:
        if (!ClickMainMenu<cMainMenuWidget_Continue>()) return Fail("no way to continue on the Continue page");
        mlDefaultSteps = 0;
        return true;
      case 17:
        if (mpInit->mpMainMenu->IsActive()) return Fail("the save was not loaded");
        mlSavesAfterLoad = pPlayer->mlStat_NumOfSaves;
        mlNotesAfterLoad = pPlayer->mlStat_NumOfNotes;
        Wait(2.0);
        return true;
      case 18:  // through the warehouse's way out into the vault
        mpInit->RunScriptCommand(
            "ChangeMap(\"map02_vault.dae\", \"FromWarehouse\", \"door_open\", \"\", 1.0f, 1.0f, \"LoadTexts\", "
            "\"Vault\", \"\")");
        return true;
      case 19:
        if (mpInit->mpMapHandler->GetCurrentMapName() != "map02_vault") return false;
        mbVaultReached = true;
        Wait(3.0);
        return true;
      case 20:  // into the niche, the view steered with the mouse, the forward key held
      case 21:
        return WalkTo(kWayToCoin[alPhase - 20]);
      case 22:  // come to rest; then the coin looked at until the pick-up icon shows over it, and clicked
        if (PhaseTime() < 0.5) return false;
        if (!PickUpShownOver(kCoin)) {
          iGameEntity* pCoin = Entity(kCoin);
          if (pCoin == nullptr || pCoin->GetBodies().empty()) return Fail("no coin in the vault's niche");
          TurnTowards(pCoin->GetBodies()[0]->GetWorldPosition(), 0.01f);
          return false;
        }
        mbCoinPickUpShown = true;
        Click();
        Wait(0.5);
        return true;
      case 23:
        mlCollectablesAfterCoin = pPlayer->mlStat_Collectables;
        mpInit->RunScriptCommand("StartCredits()");
        Wait(1.0);
        return true;
      case 24:  // Escape skips the roll to the statistics
        if (!mpInit->mpCredits->IsActive()) return Fail("the credits did not start");
        TapKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
        Wait(0.5);
        return true;
      case 25:
        if (mpInit->mpCredits->GetStage() != 1) return Fail("no statistics page after Escape");
        mlPlaySteps += mlDefaultSteps;
        mvLines = creditsrig::StatisticsLines(mpInit);
        Wait(3.0);
        return true;
      case 26:  // the page read, Escape again: the secret, or the end when a collectable is missing
        TapKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
        Wait(0.5);
        return true;
      case 27:
        mbSecretShown = mpInit->mpCredits->IsActive() && mpInit->mpCredits->GetStage() == 2;
        mbMainMenuAfter = mpInit->mpMainMenu->IsActive();
        return Finish();
      default:
        return false;
    }
  }

 private:
  /// One step of a walk to the place with the forward key held, the view steered there by the
  /// mouse; true once the key is let go near it.
  bool WalkTo(const kes::cVector3f& avPlace) {
    const kes::cVector3f vEyes = mpInit->mpPlayer->GetCamera()->GetPosition();
    const bool bFacing = TurnTowards(kes::cVector3f(avPlace.x, vEyes.y, avPlace.z), 0.03f);
    kes::cVector3f vLeft = avPlace - PlayerBody()->GetFeetPosition();
    vLeft.y = 0;
    const bool bThere = vLeft.Length() < kLetGoBefore;
    const bool bWalk = !bThere && (mbWalking || bFacing);
    if (bWalk != mbWalking) playrig::PushKey(SDL_SCANCODE_W, SDLK_w, bWalk);
    mbWalking = bWalk;
    return bThere;
  }
  /// The crosshair shows the pick-up icon over the entity.
  bool PickUpShownOver(const char* asName) {
    cPlayer* pPlayer = mpInit->mpPlayer;
    kes::iPhysicsBody* pBody = pPlayer->GetPickedBody();
    return pPlayer->GetCrossHairState() == eCrossHairState_PickUp && pBody && Entity(asName) &&
           pBody->GetUserData() == static_cast<void*>(Entity(asName));
  }

  bool Fail(const std::string& asWhy) {
    msFailure = asWhy;
    return Finish();
  }

  int mlDefaultSteps = 0;
  bool mbWalking = false;
};

}  // namespace

TEST_CASE(
    "the statistics page shows the play time, the saves, the notes and the collectables a game made, across a load "
    "and a map change") {
  playrig::cPlayRun run("statisticsplay");
  cStatisticsDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  CHECK(driver.msFailure == "");

  // A note taken once; the save point counts its first use only; the save keeps both counts.
  CHECK(driver.mlNotesAfterPickUp == 1);
  CHECK(driver.mlSavesAfterFirst == 1);
  CHECK(driver.mlSavesAfterSecond == 1);
  CHECK(driver.mlSavesAfterLoad == 1);
  CHECK(driver.mlNotesAfterLoad == 1);
  CHECK(driver.mbVaultReached);
  // The coin, taken by the hand in the niche, counts.
  CHECK(driver.mbCoinPickUpShown);
  CHECK(driver.mlCollectablesAfterCoin == 1);

  kes::cConfigFile config(kes::cString::To16Char(kestest::SourcePath("data/config/game.cfg")));
  REQUIRE(config.Load());
  const std::string sNotes = std::to_string(config.GetInt("Player", "Not_M", -1));
  const std::string sCollectables = std::to_string(config.GetInt("Player", "Coll_M", -1));
  REQUIRE(driver.mvLines.size() == 4);
  CHECK(driver.mvLines[1] == "Save artifacts found: 1");
  CHECK(driver.mvLines[2] == "Notes found: 1 / " + sNotes);
  CHECK(driver.mvLines[3] == "Collectables found: 1 / " + sCollectables);

  // The time the game was in play before its save and after its load, within a second.
  CAPTURE(driver.mvLines[0]);
  CHECK(driver.mvLines[0].rfind("Completion Time: ", 0) == 0);
  const int lShown = creditsrig::PlaySeconds(driver.mvLines[0]);
  CHECK(driver.mlPlaySteps > 60 * 10);
  CHECK(std::abs(lShown * 60 - driver.mlPlaySteps) <= 60);

  // The game holds more coins than the one taken: no secret after the page, the main menu instead.
  CHECK(config.GetInt("Player", "Coll_M", -1) > 1);
  CHECK_FALSE(driver.mbSecretShown);
  CHECK(driver.mbMainMenuAfter);
}
