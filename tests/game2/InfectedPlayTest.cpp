// The infected in the whole program, headless: the real root starts a new game from a clean user
// folder, changes to the ward map, arms the shipped infected through the map's script functions,
// lets it notice the player, hunt and strike the player, and then the player's hits and a thrown
// crate kill it. The player's health after the first blow is pinned for the fixed random seed; the
// log's error lines are checked.
#include <doctest/doctest.h>

#include <cstdio>
#include <set>
#include <string>

#include "GameEnemy_Infected.h"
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

class cInfectedDriver : public enemyplay::cEnemyPlayDriver {
 public:
  explicit cInfectedDriver(cInit* apInit) : cEnemyPlayDriver("InfectedPlayDriver", apInit) {}

  bool mbArmed = false;
  bool mbNoticed = false;
  bool mbStruck = false;
  bool mbDied = false;
  float mfHealthAfterBlow = 0;

 private:
  iGameEnemy* Enemy() override { return mpInfected; }

  bool RunPhase(int) override {
    switch (mlPhase) {
      case 0:  // from the start map to the ward
        ChangeMapTo("map_infected.dae", "InfectedStart", 1213);
        return true;
      case 1: {  // the ward is there: the map's script arms the infected; the player stands before it
        if (!Arrived("Infected1", 1213, &mpInfected)) return false;
        if (mpInfected == nullptr) return Finish();
        mpInit->RunScriptCommand("SetInfectedWeapon(\"Infected1\", \"infected_pipe.dae\", 3, 0, 0, 90, 0, 0, 0)");
        mpInit->RunScriptCommand("AddInfectedFlashlight(\"Infected1\")");
        mbArmed = mpInfected->HasWeapon() && mpInfected->HasFlashlight() && mpInfected->GetWeaponDamage() == 3;
        kes::cVector3f vFeet = mpInfected->GetCharacterBody()->GetFeetPosition();
        kes::cVector3f vAhead = mpInfected->GetCharacterBody()->GetForward();
        vAhead.y = 0;
        vAhead.Normalise();
        PlayerBody()->SetFeetPosition(vFeet + vAhead * 4.5f + kes::cVector3f(0, 0.05f, 0));
        return true;
      }
      case 2:  // it notices the player
        mbNoticed = msetStates.count(eEnemyStateId_Hunt) || msetStates.count(eEnemyStateId_Attention);
        if (!mbNoticed && PhaseTime() < 10) return false;
        return true;
      case 3:  // it hunts the player down and strikes
        if (mpInit->mpPlayer->GetHealth() >= 100 && PhaseTime() < 15) return false;
        mbStruck = mpInit->mpPlayer->GetHealth() < 100;
        mfHealthAfterBlow = mpInit->mpPlayer->GetHealth();
        return true;
      case 4: {  // a crate thrown at it from beside
        if (!FlingCrate(mpInfected, "WardCrate1")) return Finish();
        Wait(1);
        return true;
      }
      case 5:  // the player's blows, each too light to floor it, until it dies
        if (!BlowsUntilDead(mpInfected, 15, 5, 8)) return false;
        mbDied = IsDead(mpInfected);
        return Finish();
      default:
        return false;
    }
  }
  cGameEnemy_Infected* mpInfected = nullptr;
};

}  // namespace

TEST_CASE("the armed infected notices the player in the ward, strikes it and dies from a crate and blows") {
  playrig::cPlayRun run("infectedplay_home");
  cInfectedDriver driver(run.Root());
  const std::string sLog = enemyplay::PlayAndCheck(run, driver, "map_infected_infected.nodes");
  CHECK(driver.mbArmed);
  CHECK(driver.mbNoticed);
  CHECK(driver.mbStruck);
  CHECK(driver.mbDied);
  std::string sStates;
  for (int lState : driver.msetStates) sStates += std::string(gvStateName[lState]) + " ";
  MESSAGE("states: " << sStates << "; health after the first blow " << driver.mfHealthAfterBlow);
  CHECK(driver.msetStates.count(eEnemyStateId_Attack));
  // The first blow for the fixed seed and fixed steps: the swing's damage plus the pipe's 3.
  CHECK(driver.mfHealthAfterBlow == doctest::Approx(86.5418f).epsilon(0.0005));
}
