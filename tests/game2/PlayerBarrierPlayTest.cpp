// The tutorial's low barrier in the whole program, headless: the game starts at the tutorial's
// first start position and the player runs at the barrier with the run and forward keys held
// down through the window system, straight at it and then along it into its corner with the
// wall, where pressing on lifts the body a little; the barrier (0.5 high, above the player's
// 0.35 step) stops him. A run with a press of the jump key carries him over. Fixed random seed,
// logic steps only.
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

class cBarrierDriver : public phaserig::cPhaseDriver {
 public:
  cBarrierDriver(cInit* apInit, bool abJump) : cPhaseDriver("BarrierDriver", apInit, 20.0), mbJump(abJump) {
    SetPhaseTimeOut(6);
  }

  bool mbRan = false;
  /// The farthest the feet went along the room and the highest they went.
  float mfMaxX = -100, mfMaxY = -100;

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

  bool mbJump;
};

}  // namespace

TEST_CASE("running at the tutorial's barrier does not carry the player over it; a jump does") {
  for (bool bJump : {false, true}) {
    CAPTURE(bJump);
    playrig::cPlayRun run("barrier_home");
    const std::string sSettings = datasetmaps::StartMapSettings(kestest::SourcePath("data"), "level00_tutorial.dae", "link01");
    REQUIRE_FALSE(sSettings.empty());
    run.WriteSettings(sSettings);
    cBarrierDriver driver(run.Root(), bJump);
    phaserig::PlayChecked(run, driver);
    CHECK(driver.mbRan);
    if (bJump) {
      CHECK(driver.mfMaxY > kBarrierHeight);
      CHECK(driver.mfMaxX > kBarrierFar + kRadius);
    } else {
      CHECK(driver.mfMaxX <= kBarrierNear - kRadius + 0.01f);
      CHECK(driver.mfMaxY < kBarrierHeight - kMaxStep);
    }
  }
}
