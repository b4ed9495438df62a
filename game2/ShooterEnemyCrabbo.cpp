// The Crabbo's bursts.
#include "ShooterEnemyCrabbo.h"

#include "Shooter.h"

// Fires in bursts timed by one counter, which serves both as the gap between shots and as the
// pause between bursts.
cShooterEnemyCrabbo::cShooterEnemyCrabbo(cShooter* apShooter, float afDir) : cShooterEnemy(apShooter) {
  SetUp("schmup_enemy_crabbo.bmp", 15, 500, kes::cVector2f(40 * afDir, 100));
}

void cShooterEnemyCrabbo::OnDestroy(bool abByPlayer) {
  (void)abByPlayer;
  CreateExplosion01();
  mpShooter->PlaySound("schmup_enemy_die_small", 1);
}

void cShooterEnemyCrabbo::UpdateAI(float afTimeStep) {
  mfFireCount += afTimeStep;
  if (mfFireCount > 0.5f && mlShotsLeft > 0) {
    AimAtPlayer(300);
    --mlShotsLeft;
    mfFireCount = 0;
  } else if (mfFireCount >= 5) {
    // The first new shot needs another half second, so it comes about 5.5 seconds after the last
    // one.
    mlShotsLeft = 15;
    mfFireCount = 0;
  }
}
