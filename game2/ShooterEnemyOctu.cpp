// The Octu's sway and shots.
#include "ShooterEnemyOctu.h"

#include <cmath>

#include "Shooter.h"

// Keeps its fall speed while UpdateAI rewrites only the sideways one from the age.
cShooterEnemyOctu::cShooterEnemyOctu(cShooter* apShooter) : cShooterEnemy(apShooter) {
  SetUp("schmup_enemy_octu.bmp", 4, 100, kes::cVector2f(0, 100));
  // Matters only with a path set: the path parameter mfTime / 3 reaches 1 after 3 seconds.
  mfTimeOnPath = 3;
}

void cShooterEnemyOctu::OnDestroy(bool abByPlayer) {
  (void)abByPlayer;
  CreateExplosion01();
  mpShooter->PlaySound("schmup_enemy_die_small", 1);
}

void cShooterEnemyOctu::UpdateAI(float afTimeStep) {
  // Starting from age 0, this carries it about 323 units (2 * 210 / 1.3) to the right and back
  // again.
  mvVel.x = static_cast<float>(std::sin(1.3 * mfTime)) * 210;
  mfFireCount += afTimeStep;
  if (mfFireCount > 2) {
    mfFireCount = 0;
    Fire(eShooterEnemyBullet_Normal, kes::cVector2f(0, 300));
  }
}
