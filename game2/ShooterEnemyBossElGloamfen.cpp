// The second boss's state machine.
#include "ShooterEnemyBossElGloamfen.h"

#include "ShooterBossSteps.h"

using namespace shooterboss;

// Runs a loop of states on one clock, mfTime: once swaying, the boss charges, streams and sways
// again until it is killed. The fan and the stream each keep a count of their own beside that
// clock.
cShooterEnemyBossElGloamfen::cShooterEnemyBossElGloamfen(cShooter* apShooter) : cShooterEnemy(apShooter) {
  SetUpBoss(this, "schmup_enemy_boss2.bmp", 200, 7500);
}

void cShooterEnemyBossElGloamfen::OnDestroy(bool abByPlayer) {
  (void)abByPlayer;
  BigDestroy(this);
}

void cShooterEnemyBossElGloamfen::UpdateAI(float afTimeStep) {
  // The base Update has already added this step, so 10 on the clock stands for 5 seconds.
  mfTime += afTimeStep;
  if (mlState == eBossState_Entering || mlState == eBossState_Swaying) {
    // The fan's count stands still while the boss charges or streams, and goes on from there.
    mfSpreadCount += afTimeStep;
    if (mfSpreadCount >= 2) {
      FireVolley({{0, 60}, {-30, 60}, {30, 60}, {-50, 60}, {50, 60}});
      mfSpreadCount = 0;
    }
  }
  if (mlState == eBossState_Streaming) StreamStep(this, mfRapidCount, afTimeStep);

  switch (mlState) {
    case eBossState_Entering:
      EnterStep(this, mlState);
      break;
    case eBossState_Swaying:
      SwayStep(this);
      if (mfTime > 10) ChangeState(this, mlState, eBossState_Charging);
      break;
    case eBossState_Charging:
      ChargeStep(this);
      if (mfTime > 5) ChangeState(this, mlState, eBossState_Streaming);
      break;
    case eBossState_Streaming:
      FollowStep(this);
      if (mfTime > 2) ChangeState(this, mlState, eBossState_Swaying);
      break;
    default:
      break;
  }
}
