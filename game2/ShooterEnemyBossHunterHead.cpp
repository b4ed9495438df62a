// The final boss's state machine, with its spinners and its dive.
#include "ShooterEnemyBossHunterHead.h"

#include "Shooter.h"
#include "ShooterBossSteps.h"
#include "ShooterEnemySpinner.h"
#include "ShooterPlayer.h"

using namespace shooterboss;

// Steps through its states on the clock mfTime, which UpdateAI advances before it picks the
// state's move. The loop is swaying, spawning, charging, streaming, diving and swaying again.
// Volleys are handled ahead of the switch and belong to swaying alone.
cShooterEnemyBossHunterHead::cShooterEnemyBossHunterHead(cShooter* apShooter) : cShooterEnemy(apShooter) {
  SetUpBoss(this, "schmup_enemy_boss_hunter.bmp", 300, 10000);
  // The base class refills this allowance only below 2, so the 100 seconds are shared by all the
  // dives.
  mfOutsideTime = 100;
}

void cShooterEnemyBossHunterHead::OnDestroy(bool abByPlayer) {
  (void)abByPlayer;
  BigDestroy(this);
}

void cShooterEnemyBossHunterHead::UpdateAI(float afTimeStep) {
  mfTime += afTimeStep;
  if (mlState == eBossState_Swaying) {
    mfVolleyCount += afTimeStep;
    if (mfVolleyCount >= 1) {
      if (mbVolleyStraight) {
        FireVolley({{0, 100}, {100, 0}, {-100, 0}, {0, -100}});
      } else {
        FireVolley({{100, 100}, {100, -100}, {-100, -100}, {-100, 100}});
      }
      mbVolleyStraight = !mbVolleyStraight;
      mfVolleyCount = 0;
    }
  }

  const kes::cVector2f& vShip = mpShooter->mpPlayer->mvPosition;
  switch (mlState) {
    case eBossState_Entering:
      EnterStep(this, mlState);
      break;
    case eBossState_Swaying:
      SwayStep(this);
      if (mfTime > 10) ChangeState(this, mlState, eBossState_Spawning);
      break;
    case eBossState_Spawning:
      mvVel = kes::cVector2f(0, 0);
      // The clock counts each step twice, so a spinner comes about every 0.375 seconds.
      if (mfTime > 0.75f) {
        mpShooter->PlaySound("schmup_enemy_boss3_spawn", 1);
        cShooterEnemySpinner* pSpinner = new cShooterEnemySpinner(mpShooter);
        pSpinner->SetPosition(mvPosition + kes::cVector2f(mbSpawnRight ? 30.0f : -30.0f, 0));
        mbSpawnRight = !mbSpawnRight;
        // The sixth spinner ends the phase and the count goes back to 6 for the next round; the
        // clock reset below then also starts the charge at 0.
        if (--mlSpawnsLeft == 0) {
          mlState = eBossState_Charging;
          mlSpawnsLeft = 6;
        }
        mfTime = 0;
        mpShooter->AddObject(pSpinner);
      }
      // While it spawns the boss also follows the ship sideways and sheds sparks.
      ChargeStep(this);
      break;
    case eBossState_Charging:
      ChargeStep(this);
      if (mfTime > 5) ChangeState(this, mlState, eBossState_Streaming);
      break;
    case eBossState_Streaming:
      FollowStep(this);
      if (mfTime < 2) StreamStep(this, mfRapidCount, afTimeStep);
      if (mfTime > 5) {
        // Twice the gap as a velocity covers it in half a second: a ship 300 units below gives 600
        // per second. It is worked out once, so the dive does not follow the ship.
        mvVel = (vShip - mvPosition) * 2;
        ChangeState(this, mlState, eBossState_Diving);
      }
      break;
    case eBossState_Diving:
      if (mfTime > 5) {
        // Worked out anew each step, so the boss slows as it nears the point. Only y is tested, so
        // x may still be off 400 when swaying resumes.
        mvVel = kes::cVector2f(400 - mvPosition.x, 150 - mvPosition.y);
        if (mvPosition.y > 120 && mvPosition.y < 170) ChangeState(this, mlState, eBossState_Swaying);
      }
      break;
    default:
      break;
  }
}
