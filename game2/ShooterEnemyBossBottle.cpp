// The bottle boss's sway, rings and aimed shots.
#include "ShooterEnemyBossBottle.h"

#include <cmath>

#include "ShooterBossSteps.h"

// Steers itself and runs two separate fire timers in UpdateAI, which the base Update calls after
// the move, so a new velocity acts from the next step on.
cShooterEnemyBossBottle::cShooterEnemyBossBottle(cShooter* apShooter) : cShooterEnemy(apShooter) {
  shooterboss::SetUpBoss(this, "schmup_enemy_boss_bottle.bmp", 150, 5000);
}

void cShooterEnemyBossBottle::OnDestroy(bool abByPlayer) {
  (void)abByPlayer;
  shooterboss::BigDestroy(this);
}

void cShooterEnemyBossBottle::UpdateAI(float afTimeStep) {
  // The sway has no y part, so the height stays put and this branch holds from then on; one full
  // swing takes about 12.6 seconds.
  if (mvPosition.y > 190) mvVel = kes::cVector2f(static_cast<float>(std::sin(0.5 * mfTime)) * 60, 0);
  mfFireCount += afTimeStep;
  if (mfFireCount > 2) {
    mfFireCount = 0;
    FireVolley(
        {{0.001f, 100}, {100, 0.001f}, {0.001f, -100}, {-100, 0.001f}, {-70, 70}, {70, 70}, {70, -70}, {-70, -70}});
  }
  mfAimCount += afTimeStep;
  if (mfAimCount > 1) {
    mfAimCount = 0;
    AimAtPlayer(200);
  }
}
