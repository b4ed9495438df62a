// The player through the whole game, headless: the root starts from a clean user folder with the
// shipped data set, a new game is started from the main menu, the player is placed on the start
// map's course, and a driver in the updater
// presses the keys a person would (forward, crouch, jump) through the window system's events:
// the player walks into a low beam, crouches under it and cannot stand up beneath it, stands
// again beyond it, jumps onto a crate, and falls from a ledge, taking fall damage. The log is
// checked for error lines and for tuning the shipped data lacks. A second run stands in the
// course's unlit room with the flashlight switched on and off by its key (shots of both, the
// light's cone brighter), and then lets the player die: the death menu comes up and its Escape
// takes the game back to the main menu.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DeathMenu.h"
#include "Init.h"
#include "Inventory.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "PlayerDeath.h"
#include "PlayerFlashLight.h"
#include "Player.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "physics/CharacterBody.h"
#include "scene/Scene.h"

namespace {

// The game runs at most this long in game time; the driver presses the quit key when the course
// is done and ends the game itself (which fails the test) when it is not done by then.
const double kMaxSeconds = 40.0;

/// The course's driver: one phase after another, each ended by where the body is.
class cCourseDriver : public phaserig::cPhaseDriver {
 public:
  explicit cCourseDriver(cInit* apInit) : cPhaseDriver("PlayerCourseDriver", apInit, kMaxSeconds) {
    StartPhasesAt(0);
  }

  float mfStoppedAtX = 0;
  bool mbCrouchedUnderBeam = false;
  bool mbStayedDown = false;
  bool mbStoodUp = false;
  float mfPeakY = 0;
  kes::cVector3f mvOnCrate;
  bool mbLandedFromJump = false;
  float mfHealthBeforeFall = 0;
  float mfHealthAfterFall = 1000;
  kes::cVector3f mvAfterFall;

 private:
  /// One phase after another, each ended by where the body is; the last presses the quit key.
  bool RunPhase(int alPhase) override {
    cPlayer* pPlayer = mpInit->mpPlayer;
    kes::iCharacterBody* pBody = pPlayer->GetCharacterBody();
    if (pBody == nullptr || mbDone) return false;
    const kes::cVector3f vFeet = pBody->GetFeetPosition();
    const double fPhaseTime = PhaseTime();
    switch (alPhase) {
      case 0:  // placed at the course's start, facing the beam along +x
        pPlayer->SetStartPos("CourseStart");
        Key(SDL_SCANCODE_W, SDLK_w, true);
        return true;
      case 1:  // standing, the beam stops the walk
        if (fPhaseTime < 3) return false;
        mfStoppedAtX = vFeet.x;
        TapCrouch();  // toggle-crouch: a press crouches
        return true;
      case 2:  // crouched, under the beam
        if (vFeet.x < 22.75f) return false;
        mbCrouchedUnderBeam = pPlayer->GetMoveState() == ePlayerMoveState_Crouch;
        TapCrouch();  // a second press asks to stand
        return true;
      case 3:  // the beam above kept the player down
        if (fPhaseTime < 0.2) return false;
        mbStayedDown = pPlayer->GetMoveState() == ePlayerMoveState_Crouch && pBody->GetSize().y < 1.2f;
        if (vFeet.x < 23.6f) return false;
        TapCrouch();  // clear of it: stand
        return true;
      case 4:  // standing again, walking to the crate
        if (fPhaseTime < 0.2) return false;
        mbStoodUp = pPlayer->GetMoveState() == ePlayerMoveState_Walk && pBody->GetSize().y > 1.7f;
        if (vFeet.x < 24.1f) return false;
        Key(SDL_SCANCODE_SPACE, SDLK_SPACE, true);
        return true;
      case 5:  // in the air, then on the crate
        if (fPhaseTime > 0.25) Key(SDL_SCANCODE_SPACE, SDLK_SPACE, false);
        mfPeakY = std::max(mfPeakY, vFeet.y);
        if (vFeet.x > 25.4f) Key(SDL_SCANCODE_W, SDLK_w, false);
        if (fPhaseTime < 1.5) return false;
        mvOnCrate = vFeet;
        mbLandedFromJump = pPlayer->GetMoveState() == ePlayerMoveState_Walk;
        pPlayer->SetStartPos("CourseLedge");
        mfHealthBeforeFall = pPlayer->GetHealth();
        Key(SDL_SCANCODE_W, SDLK_w, true);
        return true;
      case 6:  // off the ledge, along −x
        // The lowest health is the landing's: health grows back a little every step after it.
        mfHealthAfterFall = std::min(mfHealthAfterFall, pPlayer->GetHealth());
        if (fPhaseTime < 3) return false;
        Key(SDL_SCANCODE_W, SDLK_w, false);
        mvAfterFall = vFeet;
        playrig::PressQuit();
        mbDone = true;
        return true;
      default:
        return false;
    }
  }

  void TapCrouch() { TapKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL); }

  static void Key(SDL_Scancode aCode, SDL_Keycode aSym, bool abDown) { playrig::PushKey(aCode, aSym, abDown); }
};

/// The unlit room (x 30..34, z 1..5): the flashlight on and off, then the player's death. The
/// player faces the room's far wall (east) from its west side, a little down.
class cDarkRoomDriver : public phaserig::cPhaseDriver {
 public:
  explicit cDarkRoomDriver(cInit* apInit) : cPhaseDriver("PlayerDarkRoomDriver", apInit, 30.0) {
    HoldAt(kes::cVector3f(30.8f, 0, 3), -1.5707963f, -0.2f);
  }

  bool mbLitByKey = false;
  bool mbOutByKey = false;
  float mfPowerLit = 0;
  float mfPowerLater = 0;
  bool mbDying = false;
  bool mbDeathMenu = false;
  bool mbMainMenu = false;

 private:
  bool RunPhase(int alPhase) override {
    cPlayer* pPlayer = mpInit->mpPlayer;
    switch (alPhase) {
      case 0:  // the flashlight is carried, and its key switches it on
        mpInit->mpInventory->AddItemFromFile("flashlight", "item_flashlight.ent", -1);
        Key(SDL_SCANCODE_F, SDLK_f, true);
        Wait(0.1);
        return true;
      case 1:
        Key(SDL_SCANCODE_F, SDLK_f, false);
        mbLitByKey = pPlayer->GetFlashLight()->IsActive();
        mfPowerLit = pPlayer->GetPower();
        Shot("dark_flashlight_on", 1.0);
        return true;
      case 2:
        Wait(2.0);
        return true;
      case 3:
        mfPowerLater = pPlayer->GetPower();
        Key(SDL_SCANCODE_F, SDLK_f, true);
        Wait(0.1);
        return true;
      case 4:
        Key(SDL_SCANCODE_F, SDLK_f, false);
        mbOutByKey = !pPlayer->GetFlashLight()->IsActive();
        Shot("dark_flashlight_off", 1.0);
        return true;
      case 5:  // a blow no one survives; the camera sinks as it will
        LetGo();
        pPlayer->Damage(500, ePlayerDamageType_BloodSplash);
        mbDying = pPlayer->GetDeath()->IsActive();
        return true;
      case 6:
        if (!mpInit->mpDeathMenu->IsActive()) return false;
        mbDeathMenu = true;
        Shot("death_menu", 1.0);
        return true;
      case 7:
        Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
        return true;
      case 8:
        Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
        Wait(0.5);
        return true;
      case 9:
        mbMainMenu = mpInit->mpMainMenu->IsActive() && !mpInit->mpDeathMenu->IsActive();
        Finish();
        return true;
      default:
        return false;
    }
  }

  static void Key(SDL_Scancode aCode, SDL_Keycode aSym, bool abDown) { playrig::PushKey(aCode, aSym, abDown); }
};

/// The mean of every channel over the middle third of the shot, where the cone falls.
double CentreBrightness(const playrig::tPixels& avShot) {
  double fSum = 0;
  int lCount = 0;
  for (int y = playrig::kShotH / 3; y < playrig::kShotH * 2 / 3; ++y)
    for (int x = playrig::kShotW / 3; x < playrig::kShotW * 2 / 3; ++x)
      for (int c = 0; c < 3; ++c, ++lCount) fSum += avShot[(static_cast<size_t>(y) * playrig::kShotW + x) * 3 + c];
  return fSum / lCount;
}

}  // namespace

TEST_CASE("the flashlight lights the unlit room and drains the battery; a dead player gets the death menu") {
  playrig::cPlayRun run("player_dark_home");
  cDarkRoomDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);

  CHECK(driver.mbLitByKey);
  CHECK(driver.mbOutByKey);
  // About 0.6 a second while lit.
  CHECK(driver.mfPowerLater < driver.mfPowerLit - 1);
  REQUIRE(driver.mShots.count("dark_flashlight_on"));
  REQUIRE(driver.mShots.count("dark_flashlight_off"));
  const double fLit = CentreBrightness(driver.mShots["dark_flashlight_on"]);
  const double fDark = CentreBrightness(driver.mShots["dark_flashlight_off"]);
  INFO("centre brightness lit " << fLit << ", dark " << fDark);
  CHECK(fLit > fDark + 10);

  CHECK(driver.mbDying);
  CHECK(driver.mbDeathMenu);
  CHECK(driver.mbMainMenu);
  phaserig::CheckShots(driver.mShots, "playerplay", {"dark_flashlight_on", "dark_flashlight_off", "death_menu"});
}

TEST_CASE("the player walks, crouches under a beam, jumps onto a crate and falls from a ledge") {
  playrig::cPlayRun run("player_play_home");
  cCourseDriver driver(run.Root());
  // Done once the quit key is pressed: the game ends through its own binding.
  const std::string sLog = phaserig::PlayChecked(run, driver);
  // The shipped tuning gives every key the player reads.
  CHECK(sLog.find("in 'config/game.cfg'") == std::string::npos);

  // Standing, the beam (from x 22.5, 1.3 up) stopped the body (radius 0.25) before it.
  CHECK(driver.mfStoppedAtX > 21.8f);
  CHECK(driver.mfStoppedAtX < 22.3f);
  CHECK(driver.mbCrouchedUnderBeam);
  CHECK(driver.mbStayedDown);
  CHECK(driver.mbStoodUp);
  // The crate's top is 0.5 up, higher than a step: the jump put the player on it.
  CHECK(driver.mfPeakY > 0.5f);
  CHECK(driver.mbLandedFromJump);
  CHECK(driver.mvOnCrate.y == doctest::Approx(0.5f).epsilon(0.05));
  CHECK(driver.mvOnCrate.x > 24.9f);
  // Off the 2.5 high ledge: on the floor again, hurt by the light fall.
  CHECK(driver.mvAfterFall.y == doctest::Approx(0).epsilon(0.05));
  CHECK(driver.mvAfterFall.x < 27.3f);
  CHECK(driver.mfHealthBeforeFall == 100);
  CHECK(driver.mfHealthAfterFall == doctest::Approx(90).epsilon(0.001));
}
