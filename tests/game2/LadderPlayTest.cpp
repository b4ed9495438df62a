// The tutorial's ladder as players meet it, through the whole game, headless: the tutorial is
// started from the main menu, the player is put on the loft room's floor at the places players
// take hold of a ladder from (in front of it near and far, off to a side, walking into it
// until the loft stops them) looking where players look (at its middle, at a rung low down or
// up, level ahead), and the interact button is clicked through the window system. Every try
// must show the ladder crosshair before the click and end in the climb state.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameEntity.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "Player.h"
#include "game/Game.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"

namespace {

using kes::cVector3f;

const int kRandomSeed = 4321;
// The face of the tutorial's ladder that players climb from (x), on the loft room's east side.
const float kLadderFaceX = -23.2f;
// Where a standing player's eyes are: looking at this height is looking level.
const float kEyeHeight = 1.65f;

/// Where a player stands (feet, x and z), where they look, and whether they walk ahead into the
/// ladder before clicking.
struct cApproach {
  const char* msName;
  float mfX, mfZ;
  cVector3f mvLook;
  float mfWalkSeconds;
};
const cApproach kApproaches[] = {
    {"a metre in front, at its middle", -24.2f, 3.0f, cVector3f(kLadderFaceX, 1.5f, 3.0f), 0},
    {"at arm's length, at a rung at the chest", -23.8f, 3.0f, cVector3f(kLadderFaceX, 1.2f, 3.0f), 0},
    {"as far as the reach, at a low rung", -24.45f, 3.0f, cVector3f(kLadderFaceX, 0.6f, 3.0f), 0},
    {"close, at a rung above the head", -23.7f, 3.0f, cVector3f(kLadderFaceX, 1.95f, 3.0f), 0},
    {"off to the left, at a rail", -23.9f, 2.2f, cVector3f(kLadderFaceX, 1.4f, 2.65f), 0},
    {"off to the right, at a rail", -23.9f, 3.8f, cVector3f(kLadderFaceX, 1.4f, 3.35f), 0},
    {"a metre in front, looking level", -24.2f, 3.0f, cVector3f(kLadderFaceX, kEyeHeight, 3.0f), 0},
    {"walked into it, looking level", -24.5f, 3.0f, cVector3f(kLadderFaceX, kEyeHeight, 3.0f), 1.5f},
    {"walked into it, looking a little up", -24.5f, 3.0f, cVector3f(kLadderFaceX, 2.0f, 3.0f), 1.5f},
    {"walked into it off the middle", -24.5f, 2.8f, cVector3f(kLadderFaceX, 1.5f, 2.8f), 1.5f},
};

struct cTry {
  std::string msName;
  bool mbCrossHair = false;
  bool mbClimbing = false;
  float mfPickedDist = -1;
  cVector3f mvFeet;
};

class cLadderDriver : public phaserig::cPhaseDriver {
 public:
  explicit cLadderDriver(cInit* apInit) : cPhaseDriver("LadderDriver", apInit, 90.0) {
    mStarter = playrig::cNewGameStarter(true);
  }

  std::vector<cTry> mvTries;
  std::string msMap;

 private:
  // Phase 0 seeds the numbers; then kStepsPerTry phases for each approach.
  bool RunPhase(int alPhase) override {
    mpPlayer = mpInit->mpPlayer;
    mpBody = mpPlayer ? mpPlayer->GetCharacterBody() : nullptr;
    if (mpBody == nullptr) return false;
    if (alPhase == 0) {
      kes::cMath::Randomize(kRandomSeed);
      msMap = mpInit->mpMapHandler->GetCurrentMapName();
      return true;
    }
    const int lStep = alPhase - 1;
    const size_t lTry = static_cast<size_t>(lStep / kStepsPerTry);
    if (lTry >= sizeof(kApproaches) / sizeof(kApproaches[0])) return Finish();
    const cApproach& approach = kApproaches[lTry];
    const double fIn = PhaseTime();
    switch (lStep % kStepsPerTry) {
      case 0:  // put the player on the floor there, looking at the ladder
        if (mpPlayer->GetState() != ePlayerState_Normal) mpPlayer->ChangeState(ePlayerState_Normal);
        mpBody->SetFeetPosition(cVector3f(approach.mfX, 0.05f, approach.mfZ));
        mvTries.push_back(cTry());
        mvTries.back().msName = approach.msName;
        return true;
      case 1:  // settle, then walk ahead if the approach does
        if (fIn < 0.5) return false;
        Face(approach.mvLook);
        if (approach.mfWalkSeconds > 0) Key(true);
        return true;
      case 2:
        if (approach.mfWalkSeconds > 0) Face(approach.mvLook);
        if (fIn < approach.mfWalkSeconds + 0.3) return false;
        Key(false);
        return true;
      case 3:  // a few steps standing, then click
        if (fIn < 0.3) return false;
        mvTries.back().mbCrossHair = mpPlayer->GetCrossHairState() == eCrossHairState_Ladder;
        mvTries.back().mfPickedDist = mpPlayer->GetPickedBody() ? mpPlayer->GetPickedDist() : -1;
        mvTries.back().mvFeet = mpBody->GetFeetPosition();
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        return true;
      case 4:
        if (fIn < 0.1) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        return true;
      case 5:
        if (fIn < 0.2) return false;
        mvTries.back().mbClimbing = mpPlayer->GetState() == ePlayerState_Climb;
        return true;
      default:  // let the attaching finish before the player is put elsewhere
        return fIn >= 1.0;
    }
  }

  void Face(const cVector3f& avTarget) { playrig::FacePoint(mpPlayer, avTarget); }
  static void Key(bool abDown) { playrig::PushKey(SDL_SCANCODE_W, SDLK_w, abDown); }

  static constexpr int kStepsPerTry = 7;
  cPlayer* mpPlayer = nullptr;
  kes::iCharacterBody* mpBody = nullptr;
};

}  // namespace

TEST_CASE("the tutorial's ladder is taken hold of from where players stand and look") {
  playrig::cPlayRun run("ladder_play_home");
  cLadderDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  CHECK(driver.msMap == "level00_tutorial");
  REQUIRE(driver.mvTries.size() == sizeof(kApproaches) / sizeof(kApproaches[0]));
  for (const cTry& attempt : driver.mvTries) {
    INFO(attempt.msName << ": feet at " << attempt.mvFeet.x << ", " << attempt.mvFeet.y << ", " << attempt.mvFeet.z
                        << ", picked at " << attempt.mfPickedDist);
    CHECK(attempt.mbCrossHair);
    CHECK(attempt.mbClimbing);
  }
}
