#pragma once
// What the enemies' whole-program play tests share: the phase driver with the states of the enemy
// a test watches noted in every step, and the run's checks.
#include <doctest/doctest.h>

#include <cstdio>
#include <set>
#include <string>

#include "GameEnemy.h"
#include "Init.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "TestSupport.h"

namespace enemyplay {

/// The phases of an enemy's play test, 60 game seconds at most; frames are drawn as the clock
/// gives them.
class cEnemyPlayDriver : public phaserig::cPhaseDriver {
 public:
  cEnemyPlayDriver(const char* asName, cInit* apInit) : cPhaseDriver(asName, apInit, 60.0) { ThrottleFrames(0); }

  /// Every state the enemy was in at the start of a step of play.
  std::set<int> msetStates;

 protected:
  /// The enemy the test watches, once it is found.
  virtual iGameEnemy* Enemy() = 0;

 private:
  void EveryStep(bool abPlaying) override {
    if (!abPlaying) return;
    if (iGameEnemy* pEnemy = Enemy()) msetStates.insert(pEnemy->GetCurrentStateId());
  }
};

/// Plays the game with the driver (made with aRun's root) and checks it as every play run is
/// checked. The path nodes' edge cache the run writes beside the map (asNodesFile, under
/// data/maps) is removed: the data set does not ship it. Returns the log.
inline std::string PlayAndCheck(playrig::cPlayRun& aRun, cEnemyPlayDriver& aDriver, const char* asNodesFile) {
  struct cRemoveAfter {
    std::string msPath;
    ~cRemoveAfter() { std::remove(msPath.c_str()); }
  } nodes{kestest::SourcePath(std::string("data/maps/") + asNodesFile)};
  return phaserig::PlayChecked(aRun, aDriver);
}

}  // namespace enemyplay
