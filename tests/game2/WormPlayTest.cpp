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
        kes::cMath::Randomize(1307);
        mpWorld = mpInit->mpGame->GetScene()->GetWorld3D();
        mpInit->RunScriptCommand(
            "ChangeMap(\"map_worm.dae\", \"WormStart\", \"\", \"\", 0.1f, 0.1f, \"\", \"\", \"\")");
        return true;
      case 1: {  // the burrow is there: the player waits in the worm's way
        if (mpInit->mpGame->GetScene()->GetWorld3D() == mpWorld) return false;
        mpWorm = dynamic_cast<cGameEnemy_Worm*>(mpInit->mpMapHandler->GetGameEntity("Worm1", false));
        if (mpWorm == nullptr) return Finish();
        kes::cMath::Randomize(1307);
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
        iGameEntity* pCrate = mpInit->mpMapHandler->GetGameEntity("WormCrate1", false);
        if (pCrate == nullptr || pCrate->GetBodies().empty()) return Finish();
        mfHealthBeforeCrate = mpWorm->GetHealth();
        kes::iPhysicsBody* pBody = pCrate->GetBodies()[0];
        kes::iCharacterBody* pWormBody = mpWorm->GetCharacterBody();
        kes::cVector3f vAt = pWormBody->GetPosition();
        kes::cVector3f vFrom = vAt + kes::cVector3f(0, 0.3f, 0) - pWormBody->GetRight() * 1.2f;
        pBody->SetMatrix(kes::cMath::MatrixTranslate(vFrom));
        kes::cVector3f vDir = vAt - vFrom;
        vDir.Normalise();
        pBody->SetEnabled(true);
        pBody->AddImpulse(vDir * 14.0f);
        return true;
      }
      case 4:  // the crate struck
        mbHitByCrate = mpWorm->GetHealth() < mfHealthBeforeCrate;
        if (!mbHitByCrate && PhaseTime() < 1.5) return false;
        return true;
      case 5:  // the player's blows, until it dies
        if (mpWorm->GetCurrentStateId() != eEnemyStateId_Dead && PhaseTime() < 5) {
          mpWorm->Damage(15, 2);
          Wait(0.3);
          return false;
        }
        mbDied = mpWorm->GetCurrentStateId() == eEnemyStateId_Dead && mpWorm->GetHealth() <= 0;
        return Finish();
      default:
        return false;
    }
  }
  bool Finish() {
    mbDone = true;
    mpInit->mpGame->Exit();
    return true;
  }

  kes::cWorld3D* mpWorld = nullptr;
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
