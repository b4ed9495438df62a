#pragma once
// What the play tests that run phase after phase share: a driver that starts a new game, holds
// the player at one place and view and runs the test's phases one after another, taking shots of
// the screen, and the check of shots against references.
#include <doctest/doctest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "EntityRig.h"
#include "GameEntity.h"
#include "Init.h"
#include "MapHandler.h"
#include "PlayRig.h"
#include "Player.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"

namespace phaserig {

/// A driver of phases: RunPhase is called each logic step from the start of play on until it
/// answers true, then with the next phase. The game ends itself after kTimeOut game seconds.
class cPhaseDriver : public kes::iUpdateable {
 public:
  /// The player is held at avFeet with the view's yaw and pitch (radians).
  cPhaseDriver(const char* asName, cInit* apInit, const kes::cVector3f& avFeet, float afYaw, float afPitch)
      : iUpdateable(asName), mpInit(apInit), mvFeet(avFeet), mfYaw(afYaw), mfPitch(afPitch) {}

  void Update(float) override {
    if (!mStarter.Update(mpInit)) return;
    if (PlayTime() >= kTimeOut) {
      mbTimedOut = true;
      mpInit->mpGame->Exit();
      return;
    }
    if (mbHold) Hold();
    if (msShot.empty() && PlayTime() >= mfWaitUntil && RunPhase(mlPhase)) ++mlPhase;
    // A shot that is due is drawn after this step, not after the steps a slow frame would still
    // have to catch up on.
    if (!msShot.empty() && PlayTime() + mpInit->mpGame->GetStepSize() >= mfShotTime)
      playrig::DrawEveryStep(mpInit->mpGame, true);
  }

  void OnPostGUIDraw() override {
    if (msShot.empty() || PlayTime() < mfShotTime) return;
    mShots[msShot] = playrig::Downscale(playrig::ReadBackBuffer());
    msShot.clear();
    playrig::DrawEveryStep(mpInit->mpGame, false);
  }

  void OnPostBufferSwap() override { mThrottle.Swapped(); }

  playrig::cNewGameStarter mStarter;
  bool mbTimedOut = false;
  bool mbDone = false;
  std::map<std::string, playrig::tPixels> mShots;

 protected:
  /// One phase; true when it is done.
  virtual bool RunPhase(int alPhase) = 0;

  iGameEntity* Entity(const char* asName) { return mpInit->mpMapHandler->GetGameEntity(asName, false); }
  /// The player looks at the entity's first body from afDist away.
  bool Pick(iGameEntity* apEntity, float afDist) {
    if (apEntity == nullptr || apEntity->GetBodies().empty()) return false;
    entityrig::PlayerPicks(mpInit->mpPlayer, apEntity->GetBodies()[0], afDist);
    return true;
  }
  /// The player picks the entity up or uses it, standing close.
  bool Interact(const char* asName) {
    iGameEntity* pEntity = Entity(asName);
    if (!Pick(pEntity, 0.8f)) return false;
    pEntity->PlayerInteract();
    return true;
  }
  void Wait(double afSeconds) { mfWaitUntil = PlayTime() + afSeconds; }
  /// The first frame drawn afDelay seconds from now is kept as the shot; no phase runs before.
  void Shot(const std::string& asName, double afDelay) {
    msShot = asName;
    mfShotTime = PlayTime() + afDelay;
  }
  double PlayTime() const { return mpInit->mpGame->GetGameTime() - mStarter.StartTime(); }
  void Finish() {
    mbDone = true;
    mpInit->mpGame->Exit();
  }

  cInit* mpInit;
  int mlPhase = 0;
  /// False lets the player's own movement (or a death) move the camera.
  bool mbHold = true;

 private:
  static constexpr double kTimeOut = 30.0;
  void Hold() {
    kes::iCharacterBody* pBody = mpInit->mpPlayer->GetCharacterBody();
    if (pBody == nullptr) return;
    pBody->SetFeetPosition(mvFeet);
    pBody->SetYaw(mfYaw);
    pBody->SetPitch(mfPitch);
    if (kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera()) {
      pCamera->SetYaw(mfYaw);
      pCamera->SetPitch(mfPitch);
    }
  }

  kes::cVector3f mvFeet;
  float mfYaw, mfPitch;
  double mfWaitUntil = 0.5;
  std::string msShot;
  double mfShotTime = 0;
  playrig::cFrameThrottle mThrottle{1.0 / 15};
};

/// Plays the game with the driver to its end and checks that play began, the driver finished
/// in time and the log has no error lines; returns the log.
inline std::string PlayChecked(playrig::cPlayRun& aRun, cPhaseDriver& aDriver) {
  const std::string sLog = aRun.Play(&aDriver);
  REQUIRE_FALSE(sLog.empty());
  CHECK(aDriver.mStarter.Failure() == "");
  CHECK_FALSE(aDriver.mbTimedOut);
  CHECK(aDriver.mbDone);
  for (const std::string& sLine : playrig::UnexpectedErrorLines(sLog, {})) FAIL_CHECK("unexpected error line: " << sLine);
  return sLog;
}

/// Each shot against its reference under tests/data/<folder>/, or, with KES_UPDATE_REFERENCES=1,
/// written there as the new reference.
inline void CheckShots(const std::map<std::string, playrig::tPixels>& aShots, const std::string& asFolder,
                       std::initializer_list<const char*> alstNames) {
  for (const char* sName : alstNames) {
    auto it = aShots.find(sName);
    REQUIRE_MESSAGE(it != aShots.end(), "no shot " << sName);
    playrig::CheckShot(it->second, asFolder + "/" + sName);
  }
}

}  // namespace phaserig
