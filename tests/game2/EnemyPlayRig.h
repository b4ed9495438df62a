#pragma once
// What the enemies' whole-program play tests share: a new game started as a player does, then the
// test's phases one after another in game time, the enemy's states noted in every step, a time-out,
// and the checks every such run must pass.
#include <doctest/doctest.h>

#include <cstdio>
#include <set>
#include <string>

#include "GameEnemy.h"
#include "Init.h"
#include "PlayRig.h"
#include "Player.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "physics/CharacterBody.h"

namespace enemyplay {

class cEnemyPlayDriver : public kes::iUpdateable {
 public:
  cEnemyPlayDriver(const char* asName, cInit* apInit) : iUpdateable(asName), mpInit(apInit) {}

  void Update(float) override {
    if (!mStarter.Update(mpInit)) return;
    if (PlayTime() >= kTimeOut) {
      mbTimedOut = true;
      mpInit->mpGame->Exit();
      return;
    }
    if (iGameEnemy* pEnemy = Enemy()) msetStates.insert(pEnemy->GetCurrentStateId());
    if (PlayTime() >= mfWaitUntil && RunPhase()) {
      ++mlPhase;
      mfPhaseStart = PlayTime();
    }
  }

  playrig::cNewGameStarter mStarter;
  bool mbTimedOut = false;
  bool mbDone = false;
  /// Every state the enemy was in at the start of a step.
  std::set<int> msetStates;

 protected:
  static constexpr double kTimeOut = 60.0;
  /// The phase mlPhase; true when it is done (the next one starts in the next step).
  virtual bool RunPhase() = 0;
  /// The enemy the test watches, once it is found.
  virtual iGameEnemy* Enemy() = 0;

  double PlayTime() const { return mpInit->mpGame->GetGameTime() - mStarter.StartTime(); }
  double PhaseTime() const { return PlayTime() - mfPhaseStart; }
  kes::iCharacterBody* PlayerBody() { return mpInit->mpPlayer->GetCharacterBody(); }

  cInit* mpInit;
  int mlPhase = 0;
  /// No phase runs before this play time.
  double mfWaitUntil = 0.5;
  double mfPhaseStart = 0;
};

/// Plays the game with the driver (made with aRun's root) and checks what every
/// enemy play run must: a log, a start without failure, no time-out, the driver done and no
/// unexpected error line. The path nodes' edge cache the run writes beside the map (asNodesFile,
/// under data/maps) is removed: the data set does not ship it. Returns the log.
inline std::string PlayAndCheck(playrig::cPlayRun& aRun, cEnemyPlayDriver& aDriver, const char* asNodesFile) {
  const std::string sLog = aRun.Play(&aDriver);
  std::remove(kestest::SourcePath(std::string("data/maps/") + asNodesFile).c_str());
  REQUIRE_FALSE(sLog.empty());
  CHECK(aDriver.mStarter.Failure() == "");
  CHECK_FALSE(aDriver.mbTimedOut);
  CHECK(aDriver.mbDone);
  for (const std::string& sLine : playrig::UnexpectedErrorLines(sLog, {})) FAIL_CHECK("unexpected error line: " << sLine);
  return sLog;
}

}  // namespace enemyplay
