// The tutorial's low barrier in the whole program, headless: the game starts at the tutorial's
// first start position and the player runs at the barrier with the run and forward keys held
// down through the window system, straight at it and then along it into its corner with the
// wall, where pressing on lifts the body a little; the barrier (0.5 high, above the player's
// 0.35 step) stops him. A run with a press of the jump key carries him over. A walk with a jump
// whose forward key is let go in the air lands him on the barrier's top, where he stands, and
// the forward key walks him on and off it. Fixed random seed, logic steps only.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "DataSetMaps.h"
#include "Init.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "PlayerTypes.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "scene/Camera3D.h"

namespace {

using kes::cVector3f;

const int kRandomSeed = 4321;
// The barrier's faces across the entry room (tools/make_tutorial.py), and its height.
const float kBarrierNear = -53.2f, kBarrierFar = -52.8f, kBarrierHeight = 0.5f;
// The player's body radius and step height (data/config/game.cfg): from this height of the feet
// on, a step climb would take the body up the barrier.
const float kRadius = 0.25f, kMaxStep = 0.35f;

/// How the player meets the barrier.
enum class eBarrierRun { Press, Jump, LandOnTop };

class cBarrierDriver : public phaserig::cPhaseDriver {
 public:
  cBarrierDriver(cInit* apInit, eBarrierRun aRun)
      : cPhaseDriver("BarrierDriver", apInit, 20.0), mRun(aRun), mbJump(aRun == eBarrierRun::Jump) {
    SetPhaseTimeOut(6);
  }

  bool mbRan = false;
  /// The farthest the feet went along the room and the highest they went.
  float mfMaxX = -100, mfMaxY = -100;
  /// After the landing on the top (LandOnTop): the feet there, whether the body stood on ground
  /// in the walk state, and where the forward key took the feet.
  cVector3f mvOnTop{-100, -100, -100};
  bool mbStoodOnTop = false;
  cVector3f mvWalkedTo{-100, -100, -100};

 private:
  void AfterPhase() override {
    const cVector3f vFeet = PlayerBody()->GetFeetPosition();
    mfMaxX = std::max(mfMaxX, vFeet.x);
    mfMaxY = std::max(mfMaxY, vFeet.y);
    mbRan |= mpInit->mpPlayer->GetMoveState() == ePlayerMoveState_Run;
  }
  /// Turns the view along the floor, afDegrees from +x towards +z.
  void LookAlong(float afDegrees) {
    const float fAngle = kes::cMath::ToRad(afDegrees);
    playrig::FacePoint(mpInit->mpPlayer,
                       mpInit->mpPlayer->GetCamera()->GetPosition() + cVector3f(std::cos(fAngle), 0, std::sin(fAngle)));
  }
  static void Key(SDL_Scancode aCode, SDL_Keycode aSym, bool abDown) { playrig::PushKey(aCode, aSym, abDown); }

  bool RunPhase(int alPhase) override {
    if (mRun == eBarrierRun::LandOnTop) return LandOnTop(alPhase);
    const float fX = PlayerBody()->GetFeetPosition().x;
    switch (alPhase) {
      case 0:
        kes::cMath::Randomize(kRandomSeed);
        LookAlong(0);
        return true;
      case 1:
        Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, true);
        Key(SDL_SCANCODE_W, SDLK_w, true);
        return true;
      case 2:
        if (mbJump) {
          // Where the tutorial's lesson has the player jump.
          if (fX < -54.3f) return false;
          Key(SDL_SCANCODE_SPACE, SDLK_SPACE, true);
          return true;
        }
        // Pressed on the barrier, then on it at a slant, sliding along it into the corner with the
        // wall.
        if (PhaseTime() < 2) return false;
        LookAlong(-10);
        return true;
      case 3:
        if (mbJump && PhaseTime() >= 0.1) Key(SDL_SCANCODE_SPACE, SDLK_SPACE, false);
        if (PhaseTime() < 4.5) return false;
        Key(SDL_SCANCODE_W, SDLK_w, false);
        Key(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false);
        return Finish();
      default:
        return false;
    }
  }

  /// Walked at the barrier, a jump where the lesson has it, the forward key let go 0.15 s into
  /// the flight, so that the carried walk ends on the top; then the forward key again.
  bool LandOnTop(int alPhase) {
    const cVector3f vFeet = PlayerBody()->GetFeetPosition();
    switch (alPhase) {
      case 0:
        kes::cMath::Randomize(kRandomSeed);
        LookAlong(0);
        Key(SDL_SCANCODE_W, SDLK_w, true);
        return true;
      case 1:
        if (vFeet.x < -54.3f) return false;
        Key(SDL_SCANCODE_SPACE, SDLK_SPACE, true);
        return true;
      case 2:
        if (PhaseTime() >= 0.1) Key(SDL_SCANCODE_SPACE, SDLK_SPACE, false);
        if (PhaseTime() < 0.15) return false;
        Key(SDL_SCANCODE_W, SDLK_w, false);
        return true;
      case 3:  // come to rest
        if (PhaseTime() < 1.5) return false;
        mvOnTop = vFeet;
        mbStoodOnTop = PlayerBody()->IsOnGround() && mpInit->mpPlayer->GetMoveState() == ePlayerMoveState_Walk;
        Key(SDL_SCANCODE_W, SDLK_w, true);
        return true;
      case 4:
        if (PhaseTime() < 1.5) return false;
        mvWalkedTo = vFeet;
        Key(SDL_SCANCODE_W, SDLK_w, false);
        return Finish();
      default:
        return false;
    }
  }

  eBarrierRun mRun;
  bool mbJump;
};

}  // namespace

TEST_CASE("running at the tutorial's barrier does not carry the player over it; a jump does; landed on it, he walks on") {
  for (eBarrierRun runKind : {eBarrierRun::Press, eBarrierRun::Jump, eBarrierRun::LandOnTop}) {
    CAPTURE(static_cast<int>(runKind));
    playrig::cPlayRun run("barrier_home");
    const std::string sSettings = datasetmaps::StartMapSettings(kestest::SourcePath("data"), "level00_tutorial.dae", "link01");
    REQUIRE_FALSE(sSettings.empty());
    run.WriteSettings(sSettings);
    cBarrierDriver driver(run.Root(), runKind);
    phaserig::PlayChecked(run, driver);
    if (runKind == eBarrierRun::LandOnTop) {
      // Standing on the top, the body's middle over it; then walked off its far side.
      INFO("on top at " << driver.mvOnTop.x << ", " << driver.mvOnTop.y << "; walked to " << driver.mvWalkedTo.x
                        << ", " << driver.mvWalkedTo.y);
      CHECK(driver.mvOnTop.y == doctest::Approx(kBarrierHeight).epsilon(0.02));
      CHECK(driver.mvOnTop.x > kBarrierNear - kRadius);
      CHECK(driver.mvOnTop.x < kBarrierFar + kRadius);
      CHECK(driver.mbStoodOnTop);
      CHECK(driver.mvWalkedTo.x > kBarrierFar + kRadius + 1);
      CHECK(driver.mvWalkedTo.y < 0.05f);
      continue;
    }
    CHECK(driver.mbRan);
    if (runKind == eBarrierRun::Jump) {
      CHECK(driver.mfMaxY > kBarrierHeight);
      CHECK(driver.mfMaxX > kBarrierFar + kRadius);
    } else {
      CHECK(driver.mfMaxX <= kBarrierNear - kRadius + 0.01f);
      CHECK(driver.mfMaxY < kBarrierHeight - kMaxStep);
    }
  }
}
