// The tutorial through the whole game, headless: from a clean user folder the main menu's "New
// Game" asks the tutorial question and "Yes" loads the tutorial map at "link01". A driver in the
// updater then plays it with keys sent through the window system (walking, running, jumping over
// the barrier, crouching under the pipe, leaning, the inventory, the flashlight, the notebook and
// climbing the ladder), the mouse (its button held on the door and a drag at a hand's speed
// pushing it open, clicks to pick up the flashlight and take hold of the ladder, the left button
// held on the crate and the right one throwing it), and walks up to the link on the loft until the
// crosshair shows the way on and clicks it, which loads the start map. Every lesson's subtitle is
// checked by its text, and a line for something
// done first (throwing, the inventory, the flashlight, climbing) only once it is done; shots of the start, the dark store in the
// flashlight's beam and the view from the loft are compared with references under
// tests/data/tutorial/. After the game ends the settings file no longer asks the question.
//
// KES_UPDATE_REFERENCES=1 rewrites the references from this run instead of comparing.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EffectHandler.h"
#include "Effect_SubTitle.h"
#include "GameEntity.h"
#include "HandMouse.h"
#include "Init.h"
#include "Inventory.h"
#include "MapHandler.h"
#include "Notebook.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "PlayerFlashLight.h"
#include "PlayerLean.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "input/Action.h"
#include "input/Input.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "resources/Resources.h"
#include "system/ConfigFile.h"
#include "scene/Camera3D.h"

namespace {

using kes::cVector3f;

const double kMaxSeconds = 120.0;
const int kRandomSeed = 4321;
// Most steps wait for the player to reach a place; one that takes longer than this is stuck.
const double kStuckSeconds = 12.0;

// The lessons' subtitles: the text entry and the key names the script adds after it.
struct cLesson {
  const char* msEntry;
  const char* msKeys;
};
const cLesson kLessons[] = {
    {"Welcome", nullptr},
    {"Walk", "W A S D"},
    {"Look", nullptr},
    {"Run", "Left Shift"},
    {"Jump", "Space"},
    {"Crouch", "Left Ctrl"},
    {"LeanLeft", "Q"},
    {"LeanRight", "E"},
    {"Grab", "Left mouse button"},
    {"Throw", "Right mouse button"},
    {"Door", "Left mouse button"},
    {"Item", "Left mouse button"},
    {"Inventory", "Tab"},
    {"Flashlight", "F"},
    {"Note", "N"},
    {"Ladder", "Left mouse button"},
    {"Climb", "W"},
};

struct cKey {
  SDL_Scancode mCode;
  SDL_Keycode mSym;
};
const cKey kForward{SDL_SCANCODE_W, SDLK_w}, kRun{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT},
    kJump{SDL_SCANCODE_SPACE, SDLK_SPACE}, kCrouch{SDL_SCANCODE_LCTRL, SDLK_LCTRL}, kLeanLeft{SDL_SCANCODE_Q, SDLK_q},
    kInventory{SDL_SCANCODE_TAB, SDLK_TAB}, kFlashlight{SDL_SCANCODE_F, SDLK_f}, kNotebook{SDL_SCANCODE_N, SDLK_n};

class cTutorialDriver : public phaserig::cPhaseDriver {
 public:
  explicit cTutorialDriver(cInit* apInit) : cPhaseDriver("TutorialDriver", apInit, kMaxSeconds) {
    mStarter = playrig::cNewGameStarter(true);
    StartPhasesAt(0);
    SetPhaseTimeOut(kStuckSeconds);
  }

  std::set<kes::tWString> mSeen;
  /// What the player had done when a line first came up: held the crate, taken an item, held the
  /// ladder.
  struct cDone {
    bool mbHeld, mbTaken, mbOnLadder;
  };
  std::map<kes::tWString, cDone> mFirstSeen;
  /// Each lesson's entry with the text its subtitle should show.
  std::vector<std::pair<std::string, kes::tWString>> mvExpected;

  std::string msFirstMap, msMissing;
  bool mbMapNamed = false;
  cVector3f mvStart, mvStuck;
  bool mbRan = false, mbOverBarrier = false, mbUnderPipe = false, mbGrabbed = false, mbDoorTaken = false;
  bool mbFlashlightTaken = false, mbInventoryOpened = false, mbInventoryClosed = false, mbFlashlightOn = false;
  bool mbNoteAdded = false, mbNotebookOpened = false, mbNotebookClosed = false, mbClimbing = false;
  float mfJumpTop = 0, mfLean = 0, mfThrowSpeed = 0, mfDoorAngle = 0, mfLoftY = 0;
  std::string msEndMap;
  cVector3f mvEnd;
  bool mbHallFlashlightPutAway = false;

 private:
  static constexpr int kLastPhase = 34;

  void EveryStep(bool abPlaying) override {
    if (!abPlaying) return;
    const ePlayerState state = mpInit->mpPlayer->GetState();
    mDone.mbHeld = mDone.mbHeld || state == ePlayerState_Grab;
    mDone.mbOnLadder = mDone.mbOnLadder || state == ePlayerState_Climb;
    mDone.mbTaken = mDone.mbTaken || mpInit->mpInventory->GetItem("flashlight") != nullptr ||
                    mpInit->mpInventory->GetItem("TutBattery") != nullptr;
    for (const cSubTitle& line : mpInit->mpEffectHandler->GetSubTitle()->GetSubTitles()) {
      mSeen.insert(line.msMessage);
      mFirstSeen.emplace(line.msMessage, mDone);
    }
    if (kes::iCharacterBody* pBody = PlayerBody()) mvStuck = pBody->GetFeetPosition();
  }

  /// One step of the phase; true when the phase is done.
  bool RunPhase(int alPhase) override {
    mpPlayer = mpInit->mpPlayer;
    mpBody = mpPlayer->GetCharacterBody();
    if (mpBody == nullptr || mbDone) return false;
    const double afIn = PhaseTime();
    switch (alPhase) {
      case 0:
        kes::cMath::Randomize(kRandomSeed);
        msFirstMap = mpInit->mpMapHandler->GetCurrentMapName();
        mbMapNamed = !mpInit->mpMapHandler->GetMapGameName().empty() &&
                     mpInit->mpMapHandler->GetMapGameName() == mpInit->mpGame->GetResources()->Translate("Levels", "Tutorial");
        mvStart = mpBody->GetFeetPosition();
        for (const cLesson& lesson : kLessons) {
          kes::tWString sText = mpInit->mpGame->GetResources()->Translate("Tutorial", lesson.msEntry);
          if (lesson.msKeys) sText += L" [" + kes::cString::To16Char(lesson.msKeys) + L"]";
          mvExpected.emplace_back(lesson.msEntry, sText);
        }
        Look(cVector3f(1, 0, 0));
        return true;
      case 1:  // the first room with the welcome
        if (afIn < 1.0) return false;
        Shot("start", 0);
        return true;
      case 2:  // run to the barrier and jump over it
        Key(kForward, true);
        Key(kRun, true);
        return true;
      case 3:
        if (X() < -54.3f) return false;
        mbRan = mpPlayer->GetMoveState() == ePlayerMoveState_Run;
        Key(kJump, true);
        return true;
      case 4:
        mfJumpTop = std::max(mfJumpTop, mpBody->GetFeetPosition().y);
        if (afIn > 0.1) Key(kJump, false);
        if (X() < -52.4f) return false;
        mbOverBarrier = true;
        Key(kRun, false);
        return true;
      case 5:  // crouch under the pipe and stand up behind it
        if (X() < -48.4f) return false;
        Key(kCrouch, true);
        return true;
      case 6:
        if (afIn < 0.15) return false;
        Key(kCrouch, false);
        return true;
      case 7:
        if (X() < -46.4f) return false;
        mbUnderPipe = mpPlayer->GetMoveState() == ePlayerMoveState_Crouch;
        Key(kCrouch, true);
        return true;
      case 8:
        if (afIn < 0.15) return false;
        Key(kCrouch, false);
        return true;
      case 9:  // lean
        if (X() < -45.6f) return false;
        Key(kForward, false);
        Key(kLeanLeft, true);
        return true;
      case 10:
        if (afIn < 0.6) return false;
        mfLean = mpPlayer->GetLean()->mfMovement;
        Key(kLeanLeft, false);
        Key(kForward, true);
        return true;
      case 11:  // pick up the crate and throw it
        if (X() < -44.2f) return false;
        Key(kForward, false);
        return true;
      case 12:
        if (afIn < 0.5) return false;
        if ((mpCrate = Body("TutCrate")) == nullptr) return false;
        Face(mpCrate->GetWorldPosition());
        return true;
      case 13:  // the left button held on it takes hold
        if (afIn < 0.2) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        return true;
      case 14:
        if (afIn < 0.2) return false;
        mbGrabbed = mbGrabbed || mpPlayer->GetState() == ePlayerState_Grab;
        Look(cVector3f(1, 0.2f, 0));
        if (afIn < 1.0) return false;
        playrig::PushMouseButton(SDL_BUTTON_RIGHT, true);  // throws
        return true;
      case 15:  // flying off along the view
        if (mfThrowSpeed == 0) mfThrowSpeed = mpCrate->GetLinearVelocity().x;
        if (afIn < 0.1) return false;
        playrig::PushMouseButton(SDL_BUTTON_RIGHT, false);
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        return afIn >= 1.5;
      case 16:  // push the door open with the mouse
        return WalkTo(-41.3f, 3.0f);
      case 17:
        if (afIn < 0.5) return false;
        if ((mpDoor = Body("TutDoor")) == nullptr) return false;
        mvDoorStart = playrig::AxisX(mpDoor);
        Face(kes::cMath::MatrixMul(mpDoor->GetWorldMatrix(), mpDoor->GetMassCentre()));
        return true;
      case 18:  // the left button held on the door, and the mouse pushed up at a hand's speed
        if (afIn < 0.2) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        mDoorHand = handmouse::cSteadyDrag(0, -300);
        return true;
      case 19:
        if (afIn < 0.1) return false;
        mbDoorTaken = mbDoorTaken || mpPlayer->GetState() == ePlayerState_Move;
        if (afIn < 0.6) {
          mDoorHand.Step(mpInit->mpGame->GetStepSize(), true);
          return false;
        }
        if (afIn < 1.1) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        return true;
      case 20:
        if (afIn < 0.3) return false;
        mfDoorAngle = std::acos(std::min(1.0f, kes::cMath::Vector3Dot(mvDoorStart, playrig::AxisX(mpDoor))));
        return true;
      case 21:  // through, beside the open door, and on to the flashlight
        return WalkTo(-38.0f, 3.3f);
      case 22:
        if (afIn < 0.3) return false;
        // Where it lay: taking it removes its body.
        if (mpFlashlight == nullptr) {
          if ((mpFlashlight = Body("flashlight")) == nullptr) return false;
          mvFlashlight = mpFlashlight->GetWorldPosition();
        }
        Face(mvFlashlight);
        if (afIn < 0.6) return false;
        if (!mbClicked) {
          Click();
          mbClicked = true;
        }
        if (afIn < 0.8) return false;
        mbClicked = false;
        mbFlashlightTaken = mpInit->mpInventory->GetItem("flashlight") != nullptr;
        Key(kInventory, true);
        return true;
      case 23:
        if (afIn < 0.3) return false;
        Key(kInventory, false);
        mbInventoryOpened = mpInit->mpInventory->IsActive();
        return true;
      case 24:  // a new press closes it
        if (afIn < 0.3) return false;
        Key(kInventory, true);
        return true;
      case 25:
        if (afIn < 0.3) return false;
        Key(kInventory, false);
        mbInventoryClosed = !mpInit->mpInventory->IsActive();
        return true;
      case 26:  // round the bench to the flashlight lesson
        if (mlWaypoint == 0 && WalkTo(-37.9f, 4.5f)) ++mlWaypoint;
        if (mlWaypoint != 1 || !WalkTo(-35.6f, 4.5f)) return false;
        Key(kFlashlight, true);
        return true;
      case 27:
        if (afIn < 0.2) return false;
        Key(kFlashlight, false);
        mbFlashlightOn = mpPlayer->GetFlashLight()->IsActive();
        Look(cVector3f(1, -0.3f, -0.4f));
        return true;
      case 28:  // the dark store in the beam
        if (afIn < 0.8) return false;
        Shot("flashlight", 0);
        return true;
      case 29:  // the note in the notebook
        if (!WalkTo(-32.6f, 3.0f)) return false;
        mbNoteAdded = mpInit->mpNotebook->NoteExists("Tutorial", "NoteText");
        Key(kNotebook, true);
        return true;
      case 30:
        if (afIn < 0.3) return false;
        Key(kNotebook, false);
        mbNotebookOpened = mpInit->mpNotebook->IsActive();
        return true;
      case 31:
        if (afIn < 0.3) return false;
        Key(kNotebook, true);
        return true;
      case 32:
        if (afIn < 0.3) return false;
        Key(kNotebook, false);
        mbNotebookClosed = !mpInit->mpNotebook->IsActive();
        return true;
      case 33:  // up the ladder onto the loft
        if (mlClimb == 0 && !WalkTo(-24.0f, 3.0f)) return false;
        return Climb(afIn);
      case kLastPhase:  // and through the link into the warehouse, on a click once it shows
        SetPhaseTimeOut(0);
        if (!mbLinkClicked) {
          if (mpPlayer->GetCrossHairState() != eCrossHairState_DoorLink) return false;
          Key(kForward, false);
          Click();
          mbLinkClicked = true;
          mfLinkClickedAt = afIn;
          return false;
        }
        if (afIn < mfLinkClickedAt + 0.5) return false;
        if (mpInit->mpMapHandler->GetCurrentMapName() != "map01_warehouse") return false;
        msEndMap = mpInit->mpMapHandler->GetCurrentMapName();
        mvEnd = mpBody->GetFeetPosition();
        // The tutorial's flashlight came along: the warehouse has put its own away.
        if (iGameEntity* pFlashlight = Entity("HallFlashlight")) mbHallFlashlightPutAway = !pFlashlight->IsActive();
        // Done: the quit key ends the game through its own binding.
        playrig::PressQuit();
        mbDone = true;
        return false;
      default:
        return false;
    }
  }

  /// The ladder in steps of its own, each timed from the last: take hold, climb, look back from
  /// the top, walk on.
  bool Climb(double afIn) {
    const double fIn = afIn - mfClimbMark;
    bool bNext = false;
    switch (mlClimb) {
      case 0:
        Face(cVector3f(-23.1f, mpBody->GetPosition().y + 0.7f, 3.0f));
        bNext = true;
        break;
      case 1:
        if (fIn < 0.5) break;
        if (!mbClicked) {
          Click();
          mbClicked = true;
        }
        if (fIn < 0.7) break;
        mbClicked = false;
        mbClimbing = mpPlayer->GetState() == ePlayerState_Climb;
        Key(kForward, true);
        bNext = true;
        break;
      case 2:
        if (mpPlayer->GetState() == ePlayerState_Climb) break;
        Key(kForward, false);
        bNext = true;
        break;
      case 3:
        if (fIn < 1.0) break;
        mfLoftY = mpBody->GetFeetPosition().y;
        Look(cVector3f(-4, -1.5f, 0));
        bNext = true;
        break;
      case 4:
        if (fIn < 0.3) break;
        Shot("loft", 0);
        bNext = true;
        break;
      default:
        Look(cVector3f(1, 0, 0));
        Key(kForward, true);
        return true;
    }
    if (bNext) {
      ++mlClimb;
      mfClimbMark = afIn;
    }
    return false;
  }

  /// Walks towards the point on the floor, facing it; true once there, standing.
  bool WalkTo(float afX, float afZ) {
    const cVector3f vFeet = mpBody->GetFeetPosition();
    if (std::hypot(afX - vFeet.x, afZ - vFeet.z) < 0.15f) {
      Key(kForward, false);
      mbWalking = false;
      return true;
    }
    Face(cVector3f(afX, mpBody->GetPosition().y, afZ));
    if (!mbWalking) Key(kForward, true);
    mbWalking = true;
    return false;
  }
  static void Key(const cKey& aKey, bool abDown) { playrig::PushKey(aKey.mCode, aKey.mSym, abDown); }
  float X() const { return mpBody->GetFeetPosition().x; }

  /// The moving body of the map's entity of that name; a missing one ends the game, noted.
  kes::iPhysicsBody* Body(const std::string& asName) {
    kes::iPhysicsBody* pBody = playrig::MovingBody(mpInit, asName);
    if (pBody == nullptr) {
      msMissing = asName;
      mpInit->mpGame->Exit();
    }
    return pBody;
  }
  void Face(const cVector3f& avTarget) { playrig::FacePoint(mpPlayer, avTarget); }
  /// Turns the view (and the body) along the direction from the eyes.
  void Look(const cVector3f& avDir) { Face(mpPlayer->GetCamera()->GetPosition() + avDir); }

  cPlayer* mpPlayer = nullptr;
  kes::iCharacterBody* mpBody = nullptr;
  kes::iPhysicsBody* mpCrate = nullptr;
  kes::iPhysicsBody* mpDoor = nullptr;
  kes::iPhysicsBody* mpFlashlight = nullptr;
  cVector3f mvDoorStart, mvFlashlight;
  handmouse::cSteadyDrag mDoorHand{0, 0};
  bool mbLinkClicked = false;
  double mfLinkClickedAt = 0;
  int mlClimb = 0, mlWaypoint = 0;
  bool mbWalking = false, mbClicked = false;
  double mfClimbMark = 0;
  cDone mDone{false, false, false};
};

}  // namespace

TEST_CASE("the tutorial teaches every control on the way to the warehouse") {
  playrig::cPlayRun run("tutorial_play_home");
  cTutorialDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  // Written at exit into the user folder, which the run keeps while it lives.
  kes::cConfigFile settings(
      kestest::W(std::string(std::getenv("XDG_CONFIG_HOME")) + "/Brassmoth/Gloamfen/Cindervale/settings.cfg"));
  REQUIRE(settings.Load());

  CHECK(driver.msMissing == "");
  INFO("ended in phase " << driver.Phase() << " at " << driver.mvStuck.x << ", " << driver.mvStuck.y << ", "
                         << driver.mvStuck.z);

  // "Yes" went straight from the menu into the tutorial, without the intro.
  const std::vector<std::string>& vScreens = driver.mStarter.Screens();
  REQUIRE(vScreens.size() >= 2);
  CHECK(vScreens[0] == "PreMenu");
  CHECK(vScreens[1] == "MainMenu");
  CHECK(std::find(vScreens.begin(), vScreens.end(), "Intro") == vScreens.end());
  CHECK(driver.msFirstMap == "level00_tutorial");
  CHECK(driver.mbMapNamed);
  CHECK(driver.mvStart.x == doctest::Approx(-58.5f).epsilon(0.01));
  CHECK(driver.mvStart.z == doctest::Approx(3.0f).epsilon(0.02));

  // Every lesson's line was shown, with the key bound to it.
  for (const auto& expected : driver.mvExpected) {
    INFO("lesson " << expected.first);
    CHECK_FALSE(expected.second.empty());
    CHECK(driver.mSeen.count(expected.second) == 1);
  }
  // A line for something done first came up only once it was done.
  auto DoneWhenShown = [&](const char* asEntry, bool cTutorialDriver::cDone::*apDone) {
    for (const auto& expected : driver.mvExpected) {
      if (expected.first != asEntry) continue;
      INFO("lesson " << asEntry);
      auto it = driver.mFirstSeen.find(expected.second);
      REQUIRE(it != driver.mFirstSeen.end());
      CHECK(it->second.*apDone);
    }
  };
  DoneWhenShown("Throw", &cTutorialDriver::cDone::mbHeld);
  DoneWhenShown("Inventory", &cTutorialDriver::cDone::mbTaken);
  DoneWhenShown("Flashlight", &cTutorialDriver::cDone::mbTaken);
  DoneWhenShown("Climb", &cTutorialDriver::cDone::mbOnLadder);

  // What the player did on the way.
  CHECK(driver.mbRan);
  CHECK(driver.mfJumpTop > 0.3f);
  CHECK(driver.mbOverBarrier);
  CHECK(driver.mbUnderPipe);
  CHECK(driver.mfLean != 0);
  CHECK(driver.mbGrabbed);
  CHECK(driver.mfThrowSpeed > 0.5f);
  CHECK(driver.mbDoorTaken);
  // Half a second of the mouse at 300 pixels a second swung it well open.
  CHECK(driver.mfDoorAngle > kes::cMath::ToRad(45));
  CHECK(driver.mbFlashlightTaken);
  CHECK(driver.mbInventoryOpened);
  CHECK(driver.mbInventoryClosed);
  CHECK(driver.mbFlashlightOn);
  CHECK(driver.mbNoteAdded);
  CHECK(driver.mbNotebookOpened);
  CHECK(driver.mbNotebookClosed);
  CHECK(driver.mbClimbing);
  CHECK(driver.mfLoftY == doctest::Approx(2.5f).epsilon(0.04));

  // The link on the loft led to the warehouse's start position.
  CHECK(driver.msEndMap == "map01_warehouse");
  CHECK(driver.mvEnd.x == doctest::Approx(4.0f).epsilon(0.05));
  CHECK(driver.mvEnd.z == doctest::Approx(6.5f).epsilon(0.05));
  CHECK(driver.mbHallFlashlightPutAway);

  // Answered once, the question is not asked again.
  CHECK_FALSE(settings.GetBool("Game", "AskTutorial", true));

  phaserig::CheckShots(driver.mShots, "tutorial", {"start", "flashlight", "loft"});
}
