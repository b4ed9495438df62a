// Thrown things in the whole game, headless: a new game is started from the main menu and the
// player is taken to the items room's start, where he picks up the flares and the rock from the
// floor. With the keyboard and the mouse, as a player does, he opens the inventory (Tab), moves
// the pointer onto an item and double-clicks it, closes the inventory, throws with the left
// button and puts things away with the holster key (X). One run lights a flare and gives no more
// input until it has burnt out in the hand; the other lights a flare, takes the rock (which puts
// the flare away), throws the rock, lights the second flare and puts it away. In both the player
// stands still on the floor and his view holds through every throw, and each thrown thing has a
// name of its own.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameEntity.h"
#include "HandMouse.h"
#include "Inventory.h"
#include "InventoryItem.h"
#include "InventoryWidgets.h"
#include "PhaseRig.h"
#include "PlayerFlare.h"
#include "PlayerHands.h"
#include "SaveHandler.h"
#include "physics/PhysicsBody.h"
#include "scene/Light3D.h"

namespace {

/// The items the runs pick up from the row before the start.
const char* const kPickedUp[] = {"ItemsFlare", "ItemsRock"};

/// A player's hands on the keyboard and the mouse, and notes of where he stood and looked in
/// every step from the moment he was still.
class cHandsDriver : public phaserig::cPhaseDriver {
 public:
  explicit cHandsDriver(cInit* apInit, double afTimeOut) : cPhaseDriver("ThrowPlayDriver", apInit, afTimeOut) {}

  int mlPickedUp = 0;
  /// The farthest the feet went from where they stood, across and up or down, and the largest
  /// turn of the view (radians), in any step from the start of the watch on.
  float mfMaxDrift = 0, mfMaxRise = 0, mfMaxTurn = 0;
  /// The lowest the feet went.
  float mfLowestFeet = 1e9f;
  /// Steps watched.
  int mlWatched = 0;

 protected:
  cPlayer* Player() { return mpInit->mpPlayer; }
  cPlayerFlare* Flare() { return Player()->GetFlare(); }

  /// The player is put at the items room's start (phase 0) and picks the items up (phase 1).
  bool Arrive(int alPhase) {
    if (alPhase == 0) {
      Player()->SetStartPos("ItemsStart");
      Wait(1.0);  // the body settles on the floor
      return true;
    }
    for (const char* sItem : kPickedUp)
      if (Interact(sItem) && Inventory()->GetItem(sItem)) ++mlPickedUp;
    Wait(0.5);
    return true;
  }

  /// The comparisons end (before a load puts the player back where he was saved).
  void StopWatch() { mbWatching = false; }
  /// From now on each step's place and view are compared with this one's.
  void StartWatch() {
    mvFeet = PlayerBody()->GetFeetPosition();
    mfYaw = Player()->GetCamera()->GetYaw();
    mfPitch = Player()->GetCamera()->GetPitch();
    mbWatching = true;
  }

  /// Double-clicks the item in the inventory: the pointer is moved onto its slot at a hand's
  /// speed, then the left button goes down and up twice. Call in every step until it answers
  /// true; the inventory must be open.
  bool DoubleClick(const char* asItem) {
    if (mlClickStep > 0) {
      // Down, up, down, up in four steps: well within the double-click's time.
      playrig::PushMouseButton(SDL_BUTTON_LEFT, mlClickStep % 2 == 1);
      if (++mlClickStep <= 4) return false;
      mlClickStep = 0;
      return true;
    }
    cInventorySlot* pSlot = SlotOf(asItem);
    if (pSlot == nullptr) return true;  // the test's checks tell
    const kes::cRect2f& rect = pSlot->GetRect();
    const kes::cVector2f vTo(rect.x + rect.w / 2, rect.y + rect.h / 2);
    const kes::cVector2f vAt = Inventory()->GetMousePos();
    if (std::fabs(vTo.x - vAt.x) < 4 && std::fabs(vTo.y - vAt.y) < 4) {
      mlClickStep = 1;
      return false;
    }
    // At most 20 pixels a step, 1200 a second.
    handmouse::Move(std::clamp(static_cast<int>(vTo.x - vAt.x), -20, 20),
                    std::clamp(static_cast<int>(vTo.y - vAt.y), -20, 20), false);
    return false;
  }

  /// The flare's model is the one resting in or coming into hand slot 0, and it burns.
  bool FlareInHand() {
    cPlayerHands* pHands = mpInit->mpPlayerHands;
    return Flare()->IsActive() && pHands->GetCurrentModel(0) == pHands->GetModel("Flare") && !pHands->IsUnequipping(0);
  }

  /// The thrown things, by name, made from asFile.
  std::vector<std::string> ThrownFrom(const char* asFile) {
    std::vector<std::string> vNames;
    for (const char* sName : {"Throw", "Throw_2", "Throw_3", "Throw_4"}) {
      iGameEntity* pEntity = Entity(sName);
      if (pEntity && pEntity->GetFileName() == asFile) vNames.push_back(sName);
    }
    return vNames;
  }

  /// The lowest body of the entity stands on the floor (its top at y 0), not below it.
  bool OnFloor(const char* asName) {
    iGameEntity* pEntity = Entity(asName);
    if (pEntity == nullptr || pEntity->GetBodies().empty()) return false;
    const float fY = pEntity->GetBodies()[0]->GetWorldPosition().y;
    return fY > -0.05f && fY < 0.5f;
  }

 private:
  void AfterPhase() override {
    if (!mbWatching || PlayerBody() == nullptr) return;
    const kes::cVector3f vFeet = PlayerBody()->GetFeetPosition();
    const kes::cVector3f vDelta = vFeet - mvFeet;
    mfMaxDrift = std::max(mfMaxDrift, std::sqrt(vDelta.x * vDelta.x + vDelta.z * vDelta.z));
    mfMaxRise = std::max(mfMaxRise, std::fabs(vDelta.y));
    mfLowestFeet = std::min(mfLowestFeet, vFeet.y);
    mfMaxTurn = std::max({mfMaxTurn, std::fabs(Player()->GetCamera()->GetYaw() - mfYaw),
                          std::fabs(Player()->GetCamera()->GetPitch() - mfPitch)});
    ++mlWatched;
  }

  bool mbWatching = false;
  kes::cVector3f mvFeet;
  float mfYaw = 0, mfPitch = 0;
  int mlClickStep = 0;
};

const SDL_Scancode kTab = SDL_SCANCODE_TAB, kHolster = SDL_SCANCODE_X;

/// Lights a flare from the inventory and lets it burn out in the hand; then the game is saved
/// with the quick save key (F4) and loaded with the quick load key (F5).
class cBurnOutDriver : public cHandsDriver {
 public:
  explicit cBurnOutDriver(cInit* apInit) : cHandsDriver(apInit, 70.0) { mbFullShots = true; }

  bool mbLit = false, mbBurning = false, mbBurntOut = false, mbThrownOnFloor = false;
  std::vector<std::string> mvThrownFlares;
  std::string msSave;
  float mfReachSaved = -1, mfReachLoaded = -1;

 private:
  bool RunPhase(int alPhase) override {
    switch (alPhase) {
      case 0:
      case 1:
        return Arrive(alPhase);
      case 2:
        StartWatch();
        TapKey(kTab, SDLK_TAB);
        Wait(0.3);
        return true;
      case 3:
        return DoubleClick("ItemsFlare");
      case 4:
        mbLit = Flare()->IsActive();
        TapKey(kTab, SDLK_TAB);
        Wait(1.0);
        return true;
      case 5:  // burning in the hand, the inventory closed; then no input at all
        mbBurning = FlareInHand() && !Inventory()->IsActive();
        return true;
      case 6:
        if (Flare()->IsActive()) return false;
        mbBurntOut = true;
        Wait(3.0);  // the thrown flare comes to rest
        return true;
      case 7:
        mvThrownFlares = ThrownFrom("items_flare_thrown.ent");
        mbThrownOnFloor = OnFloor("Throw");
        StopWatch();
        mfReachSaved = FlareReach();
        mpInit->mbAllowQuickSave = true;
        Shot("saved", 0);
        return true;
      case 8:
        TapKey(SDL_SCANCODE_F4, SDLK_F4);
        Wait(1.0);
        return true;
      case 9: {
        const kes::tWString sFolder = mpInit->mpSaveHandler->msSavePath + L"save/auto/";
        const kes::tWString sName = mpInit->mpSaveHandler->GetLatest(L"save/auto", L"*.sav");
        if (!sName.empty()) msSave = kestest::ReadFile(kes::cString::To8Char(sFolder + sName));
        TapKey(SDL_SCANCODE_F5, SDLK_F5);
        // The same place a second later, as long after its own load as the first shot was after
        // the flare came to rest.
        Wait(3.0);
        return true;
      }
      case 10:
        mfReachLoaded = FlareReach();
        Shot("loaded", 0);
        return true;
      case 11:
        return Finish();
      default:
        return false;
    }
  }

  /// The thrown flare's light's reach; -1 without one.
  float FlareReach() {
    iGameEntity* pFlare = Entity("Throw");
    if (pFlare == nullptr || pFlare->GetLights().empty()) return -1;
    return pFlare->GetLights()[0]->GetFarAttenuation();
  }
};

/// The largest difference between two full shots in the mean of one channel over a 20-pixel
/// square: a light that shines again shows as a patch, however small against the whole screen.
double LargestPatchChange(const playrig::tPixels& avA, const playrig::tPixels& avB) {
  const int kPatch = 20;
  double fLargest = 0;
  for (int y0 = 0; y0 < playrig::kScreenH; y0 += kPatch)
    for (int x0 = 0; x0 < playrig::kScreenW; x0 += kPatch)
      for (int c = 0; c < 3; ++c) {
        double fSum = 0;
        for (int y = y0; y < y0 + kPatch; ++y)
          for (int x = x0; x < x0 + kPatch; ++x) {
            const size_t i = (static_cast<size_t>(y) * playrig::kScreenW + x) * 3 + c;
            fSum += static_cast<int>(avA[i]) - static_cast<int>(avB[i]);
          }
        fLargest = std::max(fLargest, std::fabs(fSum) / (kPatch * kPatch));
      }
  return fLargest;
}

/// Lights a flare, takes the rock, throws it, lights the other flare and puts it away.
class cRockDriver : public cHandsDriver {
 public:
  explicit cRockDriver(cInit* apInit) : cHandsDriver(apInit, 40.0) {}

  bool mbLit = false, mbRockTaken = false, mbFlarePutAway = false, mbRockThrown = false, mbLitAgain = false;
  bool mbSecondPutAway = false;
  std::vector<std::string> mvThrownFlares, mvThrownRocks;

 private:
  bool RunPhase(int alPhase) override {
    cPlayerHands* pHands = mpInit->mpPlayerHands;
    switch (alPhase) {
      case 0:
      case 1:
        return Arrive(alPhase);
      case 2:
        StartWatch();
        TapKey(kTab, SDLK_TAB);
        Wait(0.3);
        return true;
      case 3:
        return DoubleClick("ItemsFlare");
      case 4:
        mbLit = FlareInHand();
        Wait(0.5);
        return true;
      case 5:  // the rock taken while the flare burns
        return DoubleClick("ItemsRock");
      case 6:
        mbRockTaken = Player()->GetState() == ePlayerState_Throw;
        mbFlarePutAway = !Flare()->IsActive() && pHands->GetCurrentModel(1) == pHands->GetModel("Rock");
        TapKey(kTab, SDLK_TAB);
        Wait(1.0);
        return true;
      case 7:  // charged for half a second, then let go
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        Wait(0.5);
        return true;
      case 8:
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        Wait(2.0);
        return true;
      case 9:
        mbRockThrown = Inventory()->GetItem("ItemsRock") == nullptr;
        TapKey(kTab, SDLK_TAB);
        Wait(0.3);
        return true;
      case 10:
        return DoubleClick("ItemsFlare");
      case 11:
        TapKey(kTab, SDLK_TAB);
        Wait(1.0);
        return true;
      case 12:
        mbLitAgain = FlareInHand();
        TapKey(kHolster, SDLK_x);
        Wait(2.0);
        return true;
      case 13:
        mbSecondPutAway = !Flare()->IsActive();
        mvThrownFlares = ThrownFrom("items_flare_thrown.ent");
        mvThrownRocks = ThrownFrom("item_rock_thrown.ent");
        return Finish();
      default:
        return false;
    }
  }
};

/// The player stood still on the floor and looked where he looked, every step of the watch.
void CheckStoodStill(const cHandsDriver& aDriver) {
  CHECK(aDriver.mlWatched > 100);
  CHECK(aDriver.mfMaxDrift < 0.01f);
  CHECK(aDriver.mfMaxRise < 0.01f);
  CHECK(aDriver.mfLowestFeet > -0.01f);
  CHECK(aDriver.mfMaxTurn < 1e-4f);
}

}  // namespace

TEST_CASE(
    "a flare lit from the inventory burns out in the hand and falls to the floor; the player stands; a quick save "
    "and load bring the flare back as dark") {
  playrig::cPlayRun run("throwplay_burnout_home");
  cBurnOutDriver driver(run.Root());
  const std::string sLog = phaserig::PlayChecked(run, driver);

  CHECK(driver.mlPickedUp == 2);
  CHECK(driver.mbLit);
  CHECK(driver.mbBurning);
  CHECK(driver.mbBurntOut);
  CHECK(driver.mvThrownFlares == std::vector<std::string>{"Throw"});
  CHECK(driver.mbThrownOnFloor);
  CheckStoodStill(driver);

  // The save holds what its reader takes: no time below none, and no warning on the load.
  REQUIRE_FALSE(driver.msSave.empty());
  CHECK(driver.msSave.find("name=\"mfFlareTime\" val=\"-") == std::string::npos);
  CHECK(sLog.find("is outside") == std::string::npos);
  CHECK(driver.mfReachSaved == 0);
  CHECK(driver.mfReachLoaded == 0);
  REQUIRE(driver.mShots.count("saved") == 1);
  REQUIRE(driver.mShots.count("loaded") == 1);
  CHECK(LargestPatchChange(driver.mShots["saved"], driver.mShots["loaded"]) < 3);
}

TEST_CASE("the rock taken puts a burning flare away; the rock and a second flare are thrown; the player stands") {
  playrig::cPlayRun run("throwplay_rock_home");
  cRockDriver driver(run.Root());
  const std::string sLog = phaserig::PlayChecked(run, driver);

  CHECK(driver.mlPickedUp == 2);
  CHECK(driver.mbLit);
  CHECK(driver.mbRockTaken);
  CHECK(driver.mbFlarePutAway);
  CHECK(driver.mbRockThrown);
  CHECK(driver.mbLitAgain);
  CHECK(driver.mbSecondPutAway);
  // Three things thrown, each under a name of its own.
  CHECK(driver.mvThrownFlares == std::vector<std::string>{"Throw", "Throw_3"});
  CHECK(driver.mvThrownRocks == std::vector<std::string>{"Throw_2"});
  CHECK(sLog.find("already taken") == std::string::npos);
  CheckStoodStill(driver);
}
