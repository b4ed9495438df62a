// The player's hands through the whole game, headless: the root starts from a clean user folder
// with the shipped data set, a new game is started from the main menu, the player is placed in
// the start map's workshop, and a driver in the updater aims the view and uses what is there as
// the button handler would: it grabs a crate, holds it up and drops it, drags a door open and a
// drawer out with the mouse, pushes a heavy crate with the forward key, climbs the ladder to the
// loft and comes down again. Shots of the held crate and of the view from the loft are compared
// with references under tests/data/interaction/.
//
// KES_UPDATE_REFERENCES=1 rewrites the references from this run instead of comparing.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <cmath>
#include <map>
#include <string>

#include "GameEntity.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"

namespace {

using kes::cVector3f;

const double kMaxSeconds = 60.0;
const int kRandomSeed = 1234;
// A shot matches its reference when the mean channel difference and the share of pixels off
// stay within these.
const double kMeanTolerance = 2.0;
const double kOffPixelShare = 0.02;

class cInteractionDriver : public phaserig::cPhaseDriver {
 public:
  explicit cInteractionDriver(cInit* apInit) : cPhaseDriver("InteractionDriver", apInit, kMaxSeconds) {
    StartPhasesAt(0);
    mbFullShots = true;
  }

  /// The entity the workshop lacked, when one was missing.
  std::string msMissing;
  bool mbGrabbed = false, mbDropped = false, mbDoorTaken = false, mbDrawerTaken = false, mbPushing = false;
  bool mbClimbing = false, mbClimbingDown = false;
  float mfHeldY = 0, mfDroppedY = 0, mfDoorAngle = 0, mfDrawerPulled = 0, mfHeavyPushed = 0;
  cVector3f mvOnLoft, mvDown;

 private:
  bool RunPhase(int alPhase) override {
    cPlayer* pPlayer = mpInit->mpPlayer;
    mpBody = pPlayer->GetCharacterBody();
    if (mpBody == nullptr || mbDone) return false;
    const double fPhase = PhaseTime();

    switch (alPhase) {
      case 0:
        kes::cMath::Randomize(kRandomSeed);
        pPlayer->SetStartPos("WorkshopStart");
        return true;
      case 1:  // face the crate on the floor and take it
        if (fPhase < 0.5) return false;
        if ((mpCrate = Body("WorkCrate")) == nullptr) return false;
        Face(mpCrate->GetWorldPosition());
        return true;
      case 2:
        if (fPhase < 0.2) return false;
        pPlayer->StartInteract();
        mbGrabbed = pPlayer->GetState() == ePlayerState_Grab;
        Face(mpBody->GetPosition() + cVector3f(1.2f, 1.4f, 0));
        return true;
      case 3:  // held up in front of the eyes
        if (fPhase < 1.5) return false;
        mfHeldY = mpCrate->GetWorldPosition().y;
        Shot("holding", 0);
        return true;
      case 4:
        pPlayer->StopInteract();
        mbDropped = pPlayer->GetState() == ePlayerState_Normal;
        return true;
      case 5:  // fallen back to the floor; on to the door
        if (fPhase < 2.5) return false;
        mfDroppedY = mpCrate->GetWorldPosition().y;
        if ((mpDoor = Body("WorkDoor")) == nullptr) return false;
        mvDoorStart = playrig::AxisX(mpDoor);
        StandAt(cVector3f(45.55f, 0, 6.3f));
        return true;
      case 6:
        if (fPhase < 0.3) return false;
        Face(kes::cMath::MatrixMul(mpDoor->GetWorldMatrix(), mpDoor->GetMassCentre()));
        return true;
      case 7:
        if (fPhase < 0.2) return false;
        pPlayer->StartInteract();
        mbDoorTaken = pPlayer->GetState() == ePlayerState_Move;
        return true;
      case 8:  // the mouse pulls the door open
        pPlayer->AddPitch(0.3f);
        if (fPhase < 1.5) return false;
        pPlayer->StopInteract();
        mfDoorAngle = std::acos(std::min(1.0f, kes::cMath::Vector3Dot(mvDoorStart, playrig::AxisX(mpDoor))));
        if ((mpDrawer = Body("WorkDrawer")) == nullptr) return false;
        mfDrawerStartZ = mpDrawer->GetWorldPosition().z;
        StandAt(cVector3f(43.8f, 0, 2.6f));
        return true;
      case 9:
        if (fPhase < 0.3) return false;
        Face(mpDrawer->GetWorldPosition());
        return true;
      case 10:
        if (fPhase < 0.2) return false;
        pPlayer->StartInteract();
        mbDrawerTaken = pPlayer->GetState() == ePlayerState_Move;
        return true;
      case 11:  // the mouse pulls the drawer out
        pPlayer->AddPitch(0.5f);
        if (fPhase < 1.0) return false;
        pPlayer->StopInteract();
        mfDrawerPulled = mpDrawer->GetWorldPosition().z - mfDrawerStartZ;
        if ((mpHeavy = Body("WorkHeavy")) == nullptr) return false;
        mfHeavyStartX = mpHeavy->GetWorldPosition().x;
        StandAt(cVector3f(46.8f, 0, 5.0f));
        return true;
      case 12:
        if (fPhase < 0.3) return false;
        Face(mpHeavy->GetWorldPosition());
        return true;
      case 13:
        if (fPhase < 0.2) return false;
        pPlayer->StartInteract();
        mbPushing = pPlayer->GetState() == ePlayerState_Push;
        Key(SDL_SCANCODE_W, SDLK_w, true);
        return true;
      case 14:  // pushed along with the forward key
        if (fPhase < 2.0) return false;
        Key(SDL_SCANCODE_W, SDLK_w, false);
        pPlayer->StopInteract();
        mfHeavyPushed = mpHeavy->GetWorldPosition().x - mfHeavyStartX;
        StandAt(cVector3f(50.7f, 0, 5.0f));
        return true;
      case 15:  // up the ladder to the loft
        if (fPhase < 0.3) return false;
        Face(cVector3f(51.9f, mpBody->GetPosition().y + 0.7f, 5.0f));
        return true;
      case 16:
        if (fPhase < 0.2) return false;
        pPlayer->StartInteract();
        mbClimbing = pPlayer->GetState() == ePlayerState_Climb;
        Key(SDL_SCANCODE_W, SDLK_w, true);
        return true;
      case 17:
        if (pPlayer->GetState() == ePlayerState_Climb && fPhase < 10) return false;
        Key(SDL_SCANCODE_W, SDLK_w, false);
        return true;
      case 18:  // on the loft, looking back over the workshop
        if (fPhase < 1.0) return false;
        mvOnLoft = mpBody->GetFeetPosition();
        Face(mpBody->GetPosition() + cVector3f(-4, -1.5f, 0));
        return true;
      case 19:
        if (fPhase < 0.2) return false;
        Shot("loft", 0);
        return true;
      case 20:  // and down again, backwards
        Face(cVector3f(51.9f, 2.7f, 5.0f));
        return true;
      case 21:
        if (fPhase < 0.2) return false;
        pPlayer->StartInteract();
        mbClimbingDown = pPlayer->GetState() == ePlayerState_Climb;
        Key(SDL_SCANCODE_S, SDLK_s, true);
        return true;
      case 22:
        if (pPlayer->GetState() == ePlayerState_Climb && fPhase < 10) return false;
        Key(SDL_SCANCODE_S, SDLK_s, false);
        return true;
      case 23:
        if (fPhase < 1.0) return false;
        mvDown = mpBody->GetFeetPosition();
        playrig::PressQuit();
        mbDone = true;
        return true;
      default:
        return false;
    }
  }

  static void Key(SDL_Scancode aCode, SDL_Keycode aSym, bool abDown) { playrig::PushKey(aCode, aSym, abDown); }

  /// The moving body of the map's entity of that name; a missing one ends the game, noted.
  kes::iPhysicsBody* Body(const std::string& asName) {
    iGameEntity* pEntity = mpInit->mpMapHandler->GetGameEntity(asName, false);
    if (pEntity) {
      for (kes::iPhysicsBody* pBody : pEntity->GetBodies()) {
        if (pBody->GetMass() != 0) return pBody;
      }
    }
    msMissing = asName;
    mpInit->mpGame->Exit();
    return nullptr;
  }
  void StandAt(const cVector3f& avFeet) { mpBody->SetFeetPosition(avFeet); }
  void Face(const cVector3f& avTarget) { playrig::FacePoint(mpInit->mpPlayer, avTarget); }

  kes::iCharacterBody* mpBody = nullptr;

  kes::iPhysicsBody* mpCrate = nullptr;
  kes::iPhysicsBody* mpDoor = nullptr;
  kes::iPhysicsBody* mpDrawer = nullptr;
  kes::iPhysicsBody* mpHeavy = nullptr;
  cVector3f mvDoorStart;
  float mfDrawerStartZ = 0, mfHeavyStartX = 0;
};

}  // namespace

TEST_CASE("the player carries, drags, pulls, pushes and climbs in the workshop") {
  playrig::cPlayRun run("interaction_play_home");
  cInteractionDriver driver(run.Root());
  // Done once the quit key is pressed: the game ends through its own binding.
  phaserig::PlayChecked(run, driver);
  CHECK(driver.msMissing == "");

  // The crate (0.35 up when resting) was held up before the eyes (2.4 up) and fell back when let
  // go.
  CHECK(driver.mbGrabbed);
  CHECK(driver.mfHeldY > 1.5f);
  CHECK(driver.mbDropped);
  // Resting on a face its centre is 0.35 up; it may still tumble a little.
  CHECK(driver.mfDroppedY < 0.6f);
  // The door swung on its hinge, the drawer came out towards the player, the heavy crate moved
  // along the view.
  CHECK(driver.mbDoorTaken);
  CHECK(driver.mfDoorAngle > 0.3f);
  CHECK(driver.mbDrawerTaken);
  CHECK(driver.mfDrawerPulled > 0.1f);
  CHECK(driver.mbPushing);
  CHECK(driver.mfHeavyPushed > 0.3f);
  // Up the ladder onto the loft (2.5 up) and down to the floor again.
  CHECK(driver.mbClimbing);
  CHECK(driver.mvOnLoft.y == doctest::Approx(2.5f).epsilon(0.04));
  CHECK(driver.mvOnLoft.x > 52.0f);
  CHECK(driver.mbClimbingDown);
  CHECK(driver.mvDown.y == doctest::Approx(0).epsilon(0.05));

  for (const std::string sShot : {"holding", "loft"}) {
    REQUIRE_MESSAGE(driver.mShots.count(sShot), "no shot " << sShot);
    playrig::CheckShot(playrig::Downscale(driver.mShots[sShot]), "interaction/" + sShot, kMeanTolerance, kOffPixelShare);
  }
}
