// The Banana's bobbing, aimed shots and drop.
#include "ShooterEnemyBanana.h"

#include <cmath>

#include "Shooter.h"

// Lets the base move carry it sideways, then has UpdateAI set the height outright from the age, so
// the y velocity plays no part.
cShooterEnemyBanana::cShooterEnemyBanana(cShooter* apShooter, float afDir) : cShooterEnemy(apShooter) {
  SetUp("schmup_enemy_banana.bmp", 12, 100, kes::cVector2f(40 * afDir, 0));
}

void cShooterEnemyBanana::OnDestroy(bool abByPlayer) {
  CreateExplosion01();
  if (abByPlayer) DropPowerUp(2);
  mpShooter->PlaySound("schmup_enemy_die_small", 1);
}

void cShooterEnemyBanana::UpdateAI(float afTimeStep) {
  mvPosition.y = (static_cast<float>(std::sin(static_cast<double>(mfTime))) + 1) * 0.5f * 550;
  mfFireCount += afTimeStep;
  // The timer runs on away from the top, and a visit above y 30 lasts about a second, too short
  // for a second shot.
  if (mfFireCount > 2 && mvPosition.y < 30) {
    mfFireCount = 0;
    AimAtPlayer(300);
  }
}
