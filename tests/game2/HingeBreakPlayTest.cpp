// The warehouse's lever and wheel in the whole program, headless: the map's script breaks both
// hinges with its own BreakJoint, as a map script's OnStart may. The game plays on, each handle
// falls free of its hinge and neither reports a state; a save taken then and loaded again in the
// same run keeps both hinges broken. And the lever's hinge given a break force, as its entity
// file may give it, which the player's hand pulls past: the hand lets go and the handle falls.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <string>

#include "GameLever.h"
#include "HandMouse.h"
#include "GameWheel.h"
#include "Init.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "SaveHandler.h"
#include "math/Math.h"
#include "Player.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsWorld.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace {

constexpr unsigned kRandomSeed = 151;
const wchar_t* const kSaveFile = L"save/spot/hingebreak.sav";
const char* const kHinged[] = {"WorksLever", "WorksWheel"};

/// What is seen of one hinged entity at a moment of the run.
struct cSeen {
  bool mbFound = false;
  bool mbHinge = false;
  bool mbJointInWorld = false;
  int mlHandleJoints = -1;
  float mfHandleY = 0;
  eGameLeverState mState = eGameLeverState_Middle;
};

class cBreakDriver : public phaserig::cPhaseDriver {
 public:
  explicit cBreakDriver(cInit* apInit) : cPhaseDriver("HingeBreakDriver", apInit, 60) {
    mStarter = playrig::cNewGameStarter(false);
  }

  /// Before the break, just broken, a moment later, and after the load.
  cSeen mvBefore[2], mvBroken[2], mvLater[2], mvLoaded[2];
  bool mbSaved = false;
  bool mbLoaded = false;

 private:
  bool RunPhase(int alPhase) override {
    switch (alPhase) {
      case 0:
        kes::cMath::Randomize(kRandomSeed);
        Look(mvBefore);
        for (const char* sName : kHinged) mpInit->RunScriptCommand("BreakJoint(\"" + std::string(sName) + "_Hinge\")");
        Wait(0.5);
        return true;
      case 1:
        Look(mvBroken);
        Wait(1.5);
        return true;
      case 2:
        Look(mvLater);
        mbSaved = mpInit->mpSaveHandler->SaveGameToFile(kSaveFile);
        Wait(0.5);
        return true;
      case 3:
        mbLoaded = mpInit->mpSaveHandler->LoadGameFromFile(kSaveFile);
        Wait(1.5);
        return true;
      case 4:
        Look(mvLoaded);
        return Finish();
      default:
        return Finish();
    }
  }

  void Look(cSeen* apSeen) {
    kes::iPhysicsWorld* pPhysics = mpInit->mpGame->GetScene()->GetWorld3D()->GetPhysicsWorld();
    for (int i = 0; i < 2; ++i) {
      cSeen& seen = apSeen[i];
      auto* pEntity = dynamic_cast<iGameHingedEntity*>(Entity(kHinged[i]));
      kes::iPhysicsBody* pHandle = playrig::MovingBody(mpInit, kHinged[i]);
      seen.mbFound = pEntity && pHandle;
      if (!seen.mbFound) continue;
      seen.mbHinge = pEntity->GetHinge() != nullptr;
      seen.mbJointInWorld = pPhysics->GetJoint(std::string(kHinged[i]) + "_Hinge") != nullptr;
      seen.mlHandleJoints = pHandle->GetJointNum();
      seen.mfHandleY = pHandle->GetWorldPosition().y;
      seen.mState = pEntity->GetState();
    }
  }
};

}  // namespace

TEST_CASE("the warehouse's lever and wheel broken off their hinges by the map's script stay broken through a save") {
  playrig::cPlayRun run("hingebreak_home");
  cBreakDriver driver(run.Root());
  phaserig::PlayChecked(run, driver);
  CHECK(driver.mbSaved);
  CHECK(driver.mbLoaded);
  for (int i = 0; i < 2; ++i) {
    INFO(kHinged[i]);
    for (const cSeen* pSeen : {&driver.mvBroken[i], &driver.mvLater[i], &driver.mvLoaded[i]}) {
      REQUIRE(pSeen->mbFound);
      CHECK_FALSE(pSeen->mbHinge);
      CHECK_FALSE(pSeen->mbJointInWorld);
      CHECK(pSeen->mlHandleJoints == 0);
      CHECK(pSeen->mState == eGameLeverState_Middle);
    }
    CHECK(driver.mvBefore[i].mbHinge);
    // Off its hinge the handle falls till something stops it.
    CHECK(driver.mvLater[i].mfHandleY < driver.mvBefore[i].mfHandleY - 0.1f);
  }
}

namespace {

/// The player takes hold of the lever's handle with the left button and drags it down at a hand's
/// brisk speed, on against its end, for a second and a half.
class cPullDriver : public phaserig::cPhaseDriver {
 public:
  cPullDriver(cInit* apInit, float afBreakForce) : cPhaseDriver("HingePullDriver", apInit, 60), mfBreakForce(afBreakForce) {
    mStarter = playrig::cNewGameStarter(false);
  }

  bool mbTaken = false;
  bool mbBroke = false;
  cSeen mBefore, mAfter;
  ePlayerState mStateAfter = ePlayerState_Move;

 private:
  bool RunPhase(int alPhase) override {
    kes::iPhysicsBody* pHandle = playrig::MovingBody(mpInit, "WorksLever");
    auto* pLever = dynamic_cast<iGameHingedEntity*>(Entity("WorksLever"));
    if (pHandle == nullptr || pLever == nullptr) return Finish();
    kes::iPhysicsJoint* pHinge = pLever->GetHinge();
    switch (alPhase) {
      case 0:
        kes::cMath::Randomize(kRandomSeed);
        if (pHinge && mfBreakForce > 0) {
          pHinge->SetBreakable(true);
          pHinge->SetBreakForce(mfBreakForce);
        }
        PlayerBody()->SetFeetPosition(kes::cVector3f(76.0f, 0, 0.9f));
        mBefore.mfHandleY = pHandle->GetWorldPosition().y;
        Wait(0.2);
        return true;
      case 1:
        playrig::FacePoint(mpInit->mpPlayer, kes::cMath::MatrixMul(pHandle->GetWorldMatrix(), pHandle->GetMassCentre()) +
                                                  kes::cVector3f(0, 0.15f, 0.03f));
        if (PhaseTime() < 0.4) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        Wait(0.1);
        return true;
      case 2:
        mbTaken = mpInit->mpPlayer->GetState() == ePlayerState_Move && mpInit->mpPlayer->mpInteractBody == pHandle;
        return true;
      case 3:
        mbBroke = mbBroke || pHinge == nullptr;
        mDrag.Step(mpInit->mpGame->GetStepSize(), true);
        if (PhaseTime() < 1.5) return false;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        Wait(1.0);
        return true;
      case 4:
        mAfter.mbHinge = pHinge != nullptr;
        mAfter.mlHandleJoints = pHandle->GetJointNum();
        mAfter.mfHandleY = pHandle->GetWorldPosition().y;
        mAfter.mState = pLever->GetState();
        mStateAfter = mpInit->mpPlayer->GetState();
        return Finish();
      default:
        return Finish();
    }
  }

  float mfBreakForce;
  handmouse::cSteadyDrag mDrag{0, 300};
};

}  // namespace

TEST_CASE("the player's hand pulls the warehouse's lever past its hinge's break force: the hand lets go, the handle falls") {
  playrig::cPlayRun run("hingepull_home");
  // The hinge holds the handle's weight, 20 N, but not the hand's pull against its end, some 65 N.
  cPullDriver driver(run.Root(), 45);
  phaserig::PlayChecked(run, driver);
  CHECK(driver.mbTaken);
  CHECK(driver.mbBroke);
  CHECK_FALSE(driver.mAfter.mbHinge);
  CHECK(driver.mAfter.mlHandleJoints == 0);
  CHECK(driver.mAfter.mState == eGameLeverState_Middle);
  CHECK(driver.mStateAfter == ePlayerState_Normal);
  CHECK(driver.mAfter.mfHandleY < driver.mBefore.mfHandleY - 0.1f);
}
