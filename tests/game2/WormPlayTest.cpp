// The worm in the whole program, headless: the real root starts a new game from a clean user
// folder and changes to the worm's map; a driver in the updater lets the shipped worm wake, crawl
// to the player and bite, then a crate flung at it and the player's blows kill it. Fixed random
// seed, logic steps only; the log's error lines are checked.
#include <doctest/doctest.h>

#include <cstdio>
#include <set>
#include <string>

#include "GameEnemy_Worm.h"
#include "Init.h"
#include "MapHandler.h"
#include "EnemyPlayRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace {

class cWormDriver : public enemyplay::cEnemyPlayDriver {
 public:
  explicit cWormDriver(cInit* apInit) : cEnemyPlayDriver("WormPlayDriver", apInit) {}

  bool mbTailed = false;
  bool mbCrawled = false;
  bool mbBitten = false;
  bool mbHitByCrate = false;
  bool mbDied = false;
  float mfHealthAfterBites = 100;

 private:
  iGameEnemy* Enemy() override { return mpWorm; }
  float FlatDistance() {
    kes::cVector3f vDiff = mpWorm->GetCharacterBody()->GetFeetPosition() - PlayerBody()->GetFeetPosition();
    vDiff.y = 0;
    return vDiff.Length();
  }

  bool RunPhase(int) override {
    switch (mlPhase) {
      case 0:  // from the start map to the burrow
        ChangeMapTo("map_worm.dae", "WormStart", 1307);
        return true;
      case 1: {  // the burrow is there: the player waits in the worm's way
        if (!Arrived("Worm1", 1307, &mpWorm)) return false;
        if (mpWorm == nullptr) return Finish();
        mbTailed = mpWorm->GetTailSegments().size() == 7;
        PlayerBody()->SetFeetPosition(kes::cVector3f(422.0f, 0.05f, 7.0f));
        mfStartDistance = FlatDistance();
        return true;
      }
      case 2:  // the worm crawls up and bites
        if (mpInit->mpPlayer->GetHealth() >= 100 && PhaseTime() < 20) return false;
        mbCrawled = FlatDistance() < mfStartDistance - 5;
        mbBitten = mpInit->mpPlayer->GetHealth() < 100;
        mfHealthAfterBites = mpInit->mpPlayer->GetHealth();
        return true;
      case 3: {  // a crate flung at the worm from beside it
        mfHealthBeforeCrate = mpWorm->GetHealth();
        return FlingCrate(mpWorm, "WormCrate1") || Finish();
      }
      case 4:  // the crate struck
        mbHitByCrate = mpWorm->GetHealth() < mfHealthBeforeCrate;
        if (!mbHitByCrate && PhaseTime() < 1.5) return false;
        return true;
      case 5:  // the player's blows, until it dies
        if (!BlowsUntilDead(mpWorm, 15, 2, 5)) return false;
        mbDied = IsDead(mpWorm);
        return Finish();
      default:
        return false;
    }
  }
  cGameEnemy_Worm* mpWorm = nullptr;
  float mfStartDistance = 0;
  float mfHealthBeforeCrate = 0;
};

}  // namespace

TEST_CASE("the worm wakes, crawls to the player, bites, and dies from a flung crate and blows in its burrow") {
  playrig::cPlayRun run("wormplay_home");
  cWormDriver driver(run.Root());
  const std::string sLog = enemyplay::PlayAndCheck(run, driver, "map_worm_worm.nodes");
  CHECK(driver.mbTailed);
  CHECK(driver.mbCrawled);
  CHECK(driver.mbBitten);
  CHECK(driver.mbHitByCrate);
  CHECK(driver.mbDied);
  CHECK(driver.msetStates.count(eEnemyStateId_Hunt) == 1);
  // One bite of 15 lands before the phase ends, for the fixed seed and steps.
  CHECK(driver.mfHealthAfterBites == doctest::Approx(85).epsilon(0.01));
}
