// The whole game as a player goes through it, headless, from a clean user folder: the first
// screens and the main menu, the tutorial, the start map with a trip through the hall's links to one of its
// rooms and back, the vault, the cellars (the key on the locked door, the code from the pump
// terminal on the keypad, the exit), the last mails, the credits and the main menu again. Between
// the planned places of each map the driver moves the player directly, but every way on is taken
// as a player takes it. Shots at planned moments are checked against tests/data/scenario/. The
// way up to the vault, played with other numbers of logic steps per drawn frame and on a busy
// machine, leaves the game in the same state at every point.
#include <doctest/doctest.h>

#include <cmath>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "Credits.h"
#include "Ending.h"
#include "GameEnemy.h"
#include "GameGuiHandler.h"
#include "GameItemType.h"
#include "GameLink.h"
#include "GameSwingDoor.h"
#include "Inventory.h"
#include "InventoryItem.h"
#include "Notebook.h"
#include "NumericalPanel.h"
#include "PhaseRig.h"
#include "StepRig.h"
#include "math/Math.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace {

const float kPi = 3.14159265f;
// The random numbers are seeded anew at each map's first step.
const int kRandomSeed = 4321;
// The game ends itself, failing the test, after this many seconds of game time.
const double kTimeOut = 90.0;
// Logic steps a key is held down, and then left up, so that each press counts once.
const int kKeySteps = 3;

/// A place of the player: feet position and the view's yaw (0 looks along -z, -pi/2 along +x).
struct cPlace {
  kes::cVector3f mvFeet;
  float mfYaw;
};

// Planned places (rooms in tools/make_maps.py and tools/make_cellars.py).
const cPlace kTutorialStart = {kes::cVector3f(-58.5f, 0, 3.0f), -kPi / 2};
const cPlace kTutorialLoft = {kes::cVector3f(-21.6f, 2.55f, 3.0f), -kPi / 2};
const cPlace kHallLinks = {kes::cVector3f(0.9f, 0, 3.5f), kPi / 2};
const cPlace kWorkshop = {kes::cVector3f(42.0f, 0, 5.0f), -kPi / 2};
const cPlace kStoreExit = {kes::cVector3f(7.0f, 0, -2.0f), -kPi / 2};
const cPlace kNiche = {kes::cVector3f(6.4f, 0, 3.0f), -kPi / 2};
const cPlace kVaultCorner = {kes::cVector3f(5.0f, 0, 1.0f), -kPi / 2};
const cPlace kCellarsEntry = {kes::cVector3f(503.0f, 0, 5.0f), -kPi / 2};
const cPlace kDiary = {kes::cVector3f(507.5f, 0, 1.6f), 0};
const cPlace kLockedDoor = {kes::cVector3f(522.5f, 0, 3.0f), -kPi / 2};
const cPlace kTerminal = {kes::cVector3f(530.0f, 0, 7.6f), kPi};
const cPlace kKeypad = {kes::cVector3f(534.8f, 0, 5.8f), -kPi / 2};
const cPlace kExitRoom = {kes::cVector3f(538.5f, 0, 7.0f), -kPi / 2};
const cPlace kExitArea = {kes::cVector3f(543.0f, 0, 7.0f), -kPi / 2};

const std::vector<std::string> kMapsInOrder = {"level00_tutorial", "map01_warehouse", "map01_warehouse",
                                               "map01_warehouse", "map02_vault", "map03_cellars"};
const std::deque<int> kDoorCode = {5, 2, 8, 1};

class cScenarioDriver : public phaserig::cPhaseDriver {
 public:
  /// alLastPhase ends the game once that phase is done; -1 plays to the end.
  explicit cScenarioDriver(cInit* apInit, int alLastPhase = -1)
      : cPhaseDriver("ScenarioDriver", apInit, kTimeOut), mlLastPhase(alLastPhase) {
    // New Game asks whether to play the tutorial first, as on a player's first start: "Yes".
    mStarter = playrig::cNewGameStarter(true);
    Go(kHallLinks);
  }

  std::vector<std::string> mvMaps;
  float mfHallReturnDist = 100;
  std::string msBrokenHallLinks = "(not checked)";
  bool mbDogPatrols = false;
  bool mbDiaryNoted = false;
  bool mbKeyTaken = false;
  bool mbDoorUnlocked = false;
  float mfLockedDoorAngle = 0;
  bool mbGuiOpen = false;
  bool mbGuiClosed = false;
  float mfCodeDoorAngle = 0;
  bool mbEndingShown = false;
  bool mbCreditsShown = false;
  bool mbBackInMenu = false;

 private:
  void EveryStep(bool abPlaying) override {
    NoteMap();
    if (abPlaying && mlKeySteps > 0 && --mlKeySteps == kKeySteps)
      playrig::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
  }
  /// No phase runs while a key is pressed and let go.
  bool RunPhase(int alPhase) override {
    if (mlKeySteps != 0) return false;
    const bool bDone = PlayPhase(alPhase);
    if (bDone && alPhase == mlLastPhase) Finish();
    return bDone;
  }
  /// One step of the scenario; true when it is done and the next may start.
  bool PlayPhase(int alPhase) {
    switch (alPhase) {
      case 0:  // the tutorial's first room, its first lessons on the screen
        Go(kTutorialStart);
        Shot("tutorial", 1.0);
        return true;
      case 1:  // up on the loft before the link to the start map, and through it
        if (!mbOnLoft) {
          Go(kTutorialLoft);
          mbOnLoft = true;
          Wait(0.5);
          return false;
        }
        return UseLink("ToWarehouse");
      case 2:
        if (!MapChanged()) return false;
        Go(kHallLinks);
        return UseLink("ToWorkshop");
      case 3:
        if (!MapChanged()) return false;
        Go(kWorkshop);
        Shot("workshop", 1.0);
        return true;
      case 4:
        return UseLink("WorkshopToHall");
      case 5:
        if (!MapChanged()) return false;
        mfHallReturnDist = std::hypot(Feet().x - 1.6f, Feet().z - 4.0f);
        CheckHallLinks();
        Go(kStoreExit);
        return UseLink("ToVault");
      case 6:
        if (!MapChanged()) return false;
        Go(kNiche);
        Shot("vault", 1.0);
        return true;
      case 7:
        Go(kVaultCorner);
        return UseLink("ToCellars");
      case 8:
        if (!MapChanged()) return false;
        Go(kCellarsEntry);
        Shot("cellars", 1.5);
        return true;
      case 9: {
        // The dog goes its round in the kennels behind their shut door.
        auto* pDog = dynamic_cast<iGameEnemy*>(Entity("CellarsDog"));
        mbDogPatrols = pDog != nullptr && pDog->GetCurrentStateId() == eEnemyStateId_Patrol;
        Go(kDiary);
        const size_t lNotes = mpInit->mpNotebook->GetNotes().size();
        if (!Interact("CellarsDiary")) return false;
        mbDiaryNoted = mpInit->mpNotebook->GetNotes().size() == lNotes + 1;
        Go(kLockedDoor);
        mbKeyTaken = Interact("CellarsKey") && mpInit->mpInventory->GetItem("CellarsKey") != nullptr;
        Wait(0.5);
        return true;
      }
      case 10: {  // the key taken out of the inventory and used on the door
        cInventoryItem* pKey = mpInit->mpInventory->GetItem("CellarsKey");
        if (pKey == nullptr || Door("CellarsLockedDoor") == nullptr) return true;
        mpInit->mpInventory->GetItemType(pKey->GetItemType())->OnUse(pKey, Door("CellarsLockedDoor"));
        Wait(2.0);
        return true;
      }
      case 11:
        mbDoorUnlocked = Door("CellarsLockedDoor") != nullptr && !Door("CellarsLockedDoor")->GetLocked();
        mfLockedDoorAngle = HingeAngle("CellarsLockedDoor_Hinge");
        Go(kTerminal);
        Interact("CellarsTerminal");
        Shot("screen", 1.0);
        return true;
      case 12:
        mbGuiOpen = mpInit->mpGameGuiHandler->HasOpenScreenGui();
        TapEscape();
        return true;
      case 13:
        mbGuiClosed = !mpInit->mpGameGuiHandler->HasOpenScreenGui();
        Go(kKeypad);
        Interact("CellarsKeypad");
        TypeOnKeypad(kDoorCode);
        Wait(0.5);
        return true;
      case 14:
        if (!TypeKeys()) return false;
        Wait(2.0);
        return true;
      case 15:
        mfCodeDoorAngle = HingeAngle("CellarsCodeDoor_Hinge");
        Go(kExitRoom);
        Wait(0.5);
        return true;
      case 16:  // a step into the exit
        Go(kExitArea);
        return true;
      case 17:
        if (!mpInit->mpEnding->IsActive()) return false;
        mbEndingShown = Container() == "Ending";
        TapEscape();  // the first mail shows whole
        Shot("ending", 0.5);
        return true;
      case 18:  // each press shows the rest of a mail or ends it, up to the credits
        if (!mpInit->mpCredits->IsActive()) {
          TapEscape();
          return false;
        }
        mbCreditsShown = Container() == "Ending" && !mpInit->mpEnding->IsActive();
        Shot("credits", 6.0);
        return true;
      case 19:  // to the statistics, and after a while on to the main menu
        TapEscape();
        Wait(3.5);
        return true;
      case 20:
        // With every collectable found the secret and the code come first, each for a while.
        if (!mpInit->mpCredits->IsActive()) return true;
        TapEscape();
        Wait(2.5);
        return false;
      case 21:
        mbBackInMenu = mpInit->mpMainMenu->IsActive() && !mpInit->mpCredits->IsActive();
        return Finish();
      default:
        return false;
    }
  }

  /// At each map's first step, its name noted and the random numbers seeded anew. A change to the
  /// map the player is in keeps its world.
  void NoteMap() {
    kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
    const bool bChanging = mpInit->mpMapHandler->IsChangingMap();
    const bool bChanged = mbWasChanging && !bChanging;
    mbWasChanging = bChanging;
    if (pWorld == nullptr || bChanging || (pWorld == mpWorld && !bChanged)) return;
    mpWorld = pWorld;
    mvMaps.push_back(mpInit->mpMapHandler->GetCurrentMapName());
    kes::cMath::Randomize(kRandomSeed);
  }
  bool MapChanged() {
    if (mvMaps.size() == mlMapsBefore) return false;
    mlMapsBefore = mvMaps.size();
    return true;
  }

  /// The player held at the place, looking a little down.
  void Go(const cPlace& aPlace) { HoldAt(aPlace.mvFeet, aPlace.mfYaw, -0.1f); }
  kes::cVector3f Feet() { return mpInit->mpPlayer->GetCharacterBody()->GetFeetPosition(); }

  cGameSwingDoor* Door(const char* asName) { return dynamic_cast<cGameSwingDoor*>(Entity(asName)); }
  /// Uses a link; the player is let go until the next Go, so that the start position it leads to
  /// shows.
  bool UseLink(const char* asName) {
    mlMapsBefore = mvMaps.size();
    LetGo();
    return Interact(asName);
  }
  /// Each link of the hall's row and each link back leads to a start position of this map.
  void CheckHallLinks() {
    kes::cWorld3D* pWorld = mpInit->mpGame->GetScene()->GetWorld3D();
    msBrokenHallLinks.clear();
    for (const std::string sRoom : {"Course", "Workshop", "Armory", "Works", "Areas", "Items"}) {
      for (const std::string& sLink : {"To" + sRoom, sRoom + "ToHall"}) {
        auto* pLink = dynamic_cast<cGameLink*>(Entity(sLink.c_str()));
        if (pLink == nullptr || pLink->msMapFile != "map01_warehouse.dae" ||
            pWorld->GetStartPosEntity(pLink->msMapPos) == nullptr)
          msBrokenHallLinks += sLink + " ";
      }
    }
  }
  float HingeAngle(const char* asJoint) {
    kes::iPhysicsJoint* pHinge = mpInit->mpGame->GetScene()->GetWorld3D()->GetPhysicsWorld()->GetJoint(asJoint);
    return pHinge ? std::fabs(pHinge->GetAngle()) : 0;
  }

  void TapEscape() {
    playrig::PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
    mlKeySteps = 2 * kKeySteps;
  }

  std::string Container() { return mpInit->mpGame->GetUpdater()->GetCurrentContainerName(); }

  int mlLastPhase;
  kes::cWorld3D* mpWorld = nullptr;
  size_t mlMapsBefore = 0;
  bool mbOnLoft = false;
  bool mbWasChanging = false;
  int mlKeySteps = 0;
};

}  // namespace

// The warning and error lines a whole play through may log, each with the behaviour that demands
// it. The log is where a modder finds their own mistakes, so the shipped game adds none: keep
// this list short.
const std::vector<playrig::cExpectedError> kAllowedLogLines = {};

/// The log's warning and error lines that kAllowedLogLines does not name.
std::vector<std::string> UnexpectedWarnings(const std::string& asLog) {
  std::vector<std::string> vLines;
  std::istringstream in(asLog);
  std::string sLine;
  while (std::getline(in, sLine)) {
    if (sLine.find("WARNING: ") == std::string::npos && sLine.find("ERROR: ") == std::string::npos) continue;
    bool bAllowed = false;
    for (const playrig::cExpectedError& allowed : kAllowedLogLines)
      if (sLine.find(allowed.msText) != std::string::npos) bAllowed = true;
    if (!bAllowed) vLines.push_back(sLine);
  }
  return vLines;
}

TEST_CASE("the whole game plays from the first screen through every map to the credits and back to the menu") {
  playrig::cPlayRun run("scenario_home");
  cScenarioDriver driver(run.Root());
  const std::string sLog = phaserig::PlayChecked(run, driver);

  std::string sMaps;
  for (const std::string& sMap : driver.mvMaps) sMaps += sMap + " ";
  INFO("maps " << sMaps);
  CHECK(driver.mvMaps == kMapsInOrder);
  // The link back from the workshop put the player before the hall's row of links.
  CHECK(driver.mfHallReturnDist < 1.0f);
  CHECK(driver.msBrokenHallLinks == "");

  // The cellars: the dog on its round, the diary noted, the key taken and used, the code typed.
  CHECK(driver.mbDogPatrols);
  CHECK(driver.mbDiaryNoted);
  CHECK(driver.mbKeyTaken);
  CHECK(driver.mbDoorUnlocked);
  CHECK(driver.mfLockedDoorAngle > 0.8f);
  CHECK(sLog.find("Unlocked 'CellarsLockedDoor'") != std::string::npos);
  CHECK(driver.mbGuiOpen);
  CHECK(driver.mbGuiClosed);
  CHECK(sLog.find("Keypad 'CellarsKeypad': right code") != std::string::npos);
  CHECK(driver.mfCodeDoorAngle > 0.8f);

  CHECK(driver.mbEndingShown);
  CHECK(driver.mbCreditsShown);
  CHECK(driver.mbBackInMenu);

  phaserig::CheckShots(driver.mShots, "scenario",
                       {"tutorial", "workshop", "vault", "cellars", "screen", "ending", "credits"});

  // The shipped game logs no warning or error of its own.
  for (const std::string& sLine : UnexpectedWarnings(sLog)) FAIL_CHECK("log line: " << sLine);
}

TEST_CASE("the way through the tutorial and the start map into the vault plays the same however the steps fall on frames") {
  // The phase in which the player stands in the vault's niche.
  const int kInVault = 6;
  steprig::PlayEveryPattern("scenario_steps_home", 60, [&](playrig::cPlayRun& run, bool) {
    cScenarioDriver driver(run.Root(), kInVault);
    phaserig::PlayChecked(run, driver);
    CHECK(driver.mvMaps == std::vector<std::string>(kMapsInOrder.begin(), kMapsInOrder.begin() + 5));
  });
}
