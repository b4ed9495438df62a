// Throws over the pool room's socket in the whole game, headless: a new game is started from the
// main menu, the fuse is put into the socket by the map's script and the player stands before the
// pedestal. For each way of holding it he takes the fuse out with the mouse as a player does (the
// view on it, the left button held), crouches with the crouch key where the way asks it, turns the
// mouse wheel until the fuse hangs as near as the place it is carried to, carries it there and
// throws it with the right button. The socket's box is an area, which nothing collides with: the
// fuse keeps the speed of the throw as it flies into the box and on, and flies out of its far side
// uncaught, thrown from over the collar inside the box or from in front of it.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "GameStickArea.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "PlayerState_Grab.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"

namespace {

const float kPi = 3.14159265f;
/// The top of the collar round the socket's hole, and half the fuse's height.
const float kCollarTop = 0.9f, kFuseHalfHeight = 0.09f;
/// The view is on a point when it is this near its direction (radians).
const float kAimed = 0.002f;
/// The fuse's speed is watched for this long after the throw (seconds), while the socket does not
/// hold it; where it is, and whether the socket holds it, are taken at the end of the flight's
/// watch.
const double kSpeedWatch = 0.1, kFlightWatch = 0.2;
/// The socket's box: 0.56 across x and z about the hole, from inside the pedestal up to 1.45.
const float kBoxFarZ = 11.5f + 0.28f;

/// A way of holding the fuse before the throw: where the player is put facing the pedestal (along
/// +z), whether he crouches, and where the fuse's middle is carried to.
struct cHold {
  const char* msName;
  kes::cVector3f mvFeet;
  bool mbCrouch;
  kes::cVector3f mvAt;
};
const cHold kHolds[] = {
    // Inside the socket's box, which spans the pedestal's top up to 1.45.
    {"crouched, held low over the collar", kes::cVector3f(95, 0, 10.3f), true,
     kes::cVector3f(95, kCollarTop + 0.12f + kFuseHalfHeight, 11.5f)},
    // Before the box's front face (z 11.22), at chest height under its top, brought near: it
    // left the box in the hand and is thrown into it.
    {"held near with the wheel, 0.4 m before the pedestal at 1.4 m", kes::cVector3f(95, 0, 10.05f), false,
     kes::cVector3f(95, 1.4f, 10.8f)},
};
constexpr int kHoldCount = static_cast<int>(sizeof(kHolds) / sizeof(kHolds[0]));

/// What came of one throw.
struct cOutcome {
  bool mbTakenOut = false, mbCrouched = false;
  /// Where the fuse's middle was when it was thrown and the hold's distance then; the lowest
  /// speed of the free fuse in kSpeedWatch from the throw; where it was kFlightWatch after the
  /// throw and whether the socket held it then.
  kes::cVector3f mvThrownAt, mvAfter;
  float mfHoldDist = 0, mfLowestSpeed = 1e9f;
  bool mbTaken = false;
};

class cSocketThrowDriver : public phaserig::cPhaseDriver {
 public:
  explicit cSocketThrowDriver(cInit* apInit) : cPhaseDriver("SocketThrowDriver", apInit, 90) {}

  bool mbReady = false;
  cOutcome mOutcomes[kHoldCount];

 private:
  bool RunPhase(int alPhase) override {
    if (alPhase == 0) {
      mbReady = Socket() && Entity("Fuse1") && !Entity("Fuse1")->GetBodies().empty();
      if (!mbReady) return Finish();
      SetPhaseTimeOut(20);
      return true;
    }
    mlCase = (alPhase - 1) / 5;
    if (mlCase >= kHoldCount) return Finish();
    const cHold& hold = kHolds[mlCase];
    switch ((alPhase - 1) % 5) {
      case 0:  // standing before the pedestal, the fuse seated by the script
        if (Crouched()) {
          TapKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL);
          Wait(0.6);
          return false;
        }
        Place(hold.mvFeet, kPi, -0.3f);
        if (Socket()->GetAttachedBody() != FuseBody())
          mpInit->RunScriptCommand("AttachBodyToStickArea(\"Socket\", \"Fuse1\")");
        Wait(1.0);
        return true;
      case 1:  // the view on the seated fuse, the left button down and held
        if (!TurnTowards(FuseBody()->GetWorldPosition(), kAimed)) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        mvHang = kes::cVector3f(0, 0, 0);
        Wait(0.3);
        return true;
      case 2: {  // crouched where asked, brought near with the wheel, carried to the place, thrown
        if (!mbCarrying) {
          Outcome().mbTakenOut = mpInit->mpPlayer->GetState() == ePlayerState_Grab;
          mbCarrying = true;
        }
        if (mpInit->mpPlayer->GetState() != ePlayerState_Grab) return true;
        if (hold.mbCrouch && !Crouched()) {
          TapKey(SDL_SCANCODE_LCTRL, SDLK_LCTRL);
          Wait(0.6);
          return false;
        }
        const float fWanted = (hold.mvAt - mpInit->mpPlayer->GetCamera()->GetPosition()).Length();
        // The wheel first, to within half a notch; then the feet for the rest.
        if (!mbWheeled && std::fabs(Grab()->GetHoldDist() - fWanted) > 0.05f) {
          TurnWheel(Grab()->GetHoldDist() > fWanted ? -1 : 1);
          Wait(0.1);
          return false;
        }
        mbWheeled = true;
        if (CarryTowards(hold.mvAt) > 0.02f) return false;
        Outcome().mvThrownAt = FuseBody()->GetWorldPosition();
        Outcome().mfHoldDist = Grab()->GetHoldDist();
        Outcome().mbCrouched = Crouched();
        playrig::PushMouseButton(SDL_BUTTON_RIGHT, true);
        mbCarrying = false;
        mbWheeled = false;
        return true;
      }
      case 3:  // the throw done, the right button comes up, then the left
        if (mpInit->mpPlayer->GetState() == ePlayerState_Grab && PhaseTime() < 1) return false;
        playrig::PushMouseButton(SDL_BUTTON_RIGHT, false);
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        mfThrowTime = PlayTime();
        return true;
      default:  // the flight
        if (PlayTime() <= mfThrowTime + kSpeedWatch && Socket()->GetAttachedBody() != FuseBody()) {
          Outcome().mfLowestSpeed = std::min(Outcome().mfLowestSpeed, FuseBody()->GetLinearVelocity().Length());
        }
        if (PlayTime() < mfThrowTime + kFlightWatch) return false;
        Outcome().mvAfter = FuseBody()->GetWorldPosition();
        Outcome().mbTaken = Socket()->GetAttachedBody() == FuseBody();
        return true;
    }
  }

  /// One step of carrying the held fuse towards the point; its distance from the point.
  float CarryTowards(const kes::cVector3f& avPoint) { return CarryHeldTowards(FuseBody(), avPoint, mvHang, mfLastTap); }

  bool Crouched() { return mpInit->mpPlayer->GetMoveState() == ePlayerMoveState_Crouch; }
  cOutcome& Outcome() { return mOutcomes[mlCase]; }
  cGameStickArea* Socket() { return dynamic_cast<cGameStickArea*>(Entity("Socket")); }
  kes::iPhysicsBody* FuseBody() { return Entity("Fuse1")->GetBodies()[0]; }
  cPlayerState_Grab* Grab() {
    return static_cast<cPlayerState_Grab*>(mpInit->mpPlayer->GetStateData(ePlayerState_Grab));
  }

  int mlCase = 0;
  bool mbCarrying = false, mbWheeled = false;
  double mfLastTap = -1, mfThrowTime = 0;
  /// Where the held fuse hangs from the point the crosshair holds it at, as the hand knows it.
  kes::cVector3f mvHang{0, 0, 0};
};

}  // namespace

TEST_CASE("the fuse thrown over the socket, held low over the collar crouched or near before the box, flies through") {
  playrig::cPlayRun run("socketthrow_home");
  cSocketThrowDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  REQUIRE(driver.mbReady);

  for (int i = 0; i < kHoldCount; ++i) {
    const cHold& hold = kHolds[i];
    const cOutcome& outcome = driver.mOutcomes[i];
    const kes::cVector3f vAt = outcome.mvThrownAt, vAfter = outcome.mvAfter;
    INFO(std::string(hold.msName) << ": thrown at " << vAt.x << " " << vAt.y << " " << vAt.z << " held "
                                  << outcome.mfHoldDist << " from the eye; the free fuse's lowest speed "
                                  << outcome.mfLowestSpeed << " m/s; " << kFlightWatch << " s after the throw at "
                                  << vAfter.x << " " << vAfter.y << " " << vAfter.z);
    CHECK(outcome.mbTakenOut);
    CHECK(outcome.mbCrouched == hold.mbCrouch);
    CHECK((vAt - hold.mvAt).Length() < 0.04f);
    // As fast as a throw of a fuse goes, into the box and on, out of its far side uncaught.
    CHECK(outcome.mfLowestSpeed > 3);
    CHECK(outcome.mfLowestSpeed < 1e9f);
    CHECK_FALSE(outcome.mbTaken);
    CHECK(vAfter.z > kBoxFarZ + 0.2f);
  }
}
