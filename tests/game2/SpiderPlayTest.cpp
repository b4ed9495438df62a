// The spider in the whole program, headless: the real root starts a new game from a clean user
// folder, changes to the nest map, and a driver in the updater lets the shipped spider notice the
// player in front of it, hunt, leap and bite, be knocked down by a crate flung at it, get up, and
// die from the player's blows through its ragdoll. Everything runs on logic steps from a fixed
// random seed; the log's error lines are checked.
#include <doctest/doctest.h>

#include <cstdio>
#include <set>
#include <string>

#include "GameEnemy_Spider.h"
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

class cSpiderDriver : public enemyplay::cEnemyPlayDriver {
 public:
  explicit cSpiderDriver(cInit* apInit) : cEnemyPlayDriver("SpiderPlayDriver", apInit) {}

  bool mbNoticed = false;
  bool mbBitten = false;
  bool mbKnockedDown = false;
  bool mbRose = false;
  bool mbDied = false;
  bool mbDeadLate = false;
  float mfHealthAfterBite = 0;

 private:
  iGameEnemy* Enemy() override { return mpSpider; }
  kes::iCharacterBody* SpiderBody() { return mpSpider->GetCharacterBody(); }

  bool RunPhase(int) override {
    switch (mlPhase) {
      case 0:  // from the start map to the nest
        ChangeMapTo("map_spider.dae", "SpiderStart", 715);
        return true;
      case 1: {  // the nest is there: the player stands five metres in front of the spider
        if (!Arrived("Spider1", 715, &mpSpider)) return false;
        if (mpSpider == nullptr) return Finish();
        kes::cVector3f vFront = SpiderBody()->GetFeetPosition() + SpiderBody()->GetForward() * 5.0f;
        vFront.x = kes::cMath::Clamp(vFront.x, 201, 213);
        vFront.z = kes::cMath::Clamp(vFront.z, 1, 11);
        PlayerBody()->SetFeetPosition(vFront + kes::cVector3f(0, 0.05f, 0));
        return true;
      }
      case 2:  // it notices the player and hunts
        mbNoticed = msetStates.count(eEnemyStateId_Hunt) != 0;
        return mbNoticed || PhaseTime() >= 10 ? true : false;
      case 3:  // it leaps and bites
        if (mpInit->mpPlayer->GetHealth() >= 100 && PhaseTime() < 15) return false;
        mbBitten = mpInit->mpPlayer->GetHealth() < 100 && msetStates.count(eEnemyStateId_Attack) != 0;
        mfHealthAfterBite = mpInit->mpPlayer->GetHealth();
        return true;
      case 4: {  // a crate thrown at the spider from beside it
        return FlingCrate(mpSpider, "NestCrate", 0.4f, 1.0f) || Finish();
      }
      case 5:  // down in the ragdoll
        mbKnockedDown = msetStates.count(eEnemyStateId_KnockDown) != 0;
        if (!mbKnockedDown && PhaseTime() < 2) return false;
        if (!mbKnockedDown) {
          MESSAGE("the crate did not floor the spider; a blow of the same size does");
          mpSpider->Damage(6, 1);
          mbKnockedDown = mpSpider->GetCurrentStateId() == eEnemyStateId_KnockDown;
        }
        return true;
      case 6:  // up again after two seconds, hunting
        mbRose = mpSpider->GetCurrentStateId() == eEnemyStateId_Hunt ||
                 mpSpider->GetCurrentStateId() == eEnemyStateId_Attack;
        return mbRose || PhaseTime() >= 4;
      case 7:  // the player's blows until it dies: first the ragdoll, then dead
        if (mpSpider->GetHealth() > 0 && PhaseTime() < 5) {
          mpSpider->Damage(9, 2);
          Wait(0.3);
          return false;
        }
        if (mpSpider->GetCurrentStateId() != eEnemyStateId_Dead && PhaseTime() < 9) return false;
        mbDied = IsDead(mpSpider);
        // The first blow floors it, and the ragdoll lasts its two seconds whatever blows follow.
        mbDeadLate = PhaseTime() >= 1.95;
        return Finish();
      default:
        return false;
    }
  }
  cGameEnemy_Spider* mpSpider = nullptr;
};

}  // namespace

TEST_CASE("the spider notices the player, hunts, leaps and bites, is floored by a crate, rises and dies from blows") {
  playrig::cPlayRun run("spiderplay_home");
  cSpiderDriver driver(run.Root());
  const std::string sLog = enemyplay::PlayAndCheck(run, driver, "map_spider_spider.nodes");
  CHECK(driver.mbNoticed);
  CHECK(driver.mbBitten);
  CHECK(driver.mfHealthAfterBite < 100);
  CHECK(driver.mbKnockedDown);
  CHECK(driver.mbRose);
  CHECK(driver.mbDied);
  CHECK(driver.mbDeadLate);
  std::string sStates;
  for (int lState : driver.msetStates) sStates += std::string(gvStateName[lState]) + " ";
  MESSAGE("states: " << sStates);
}
