// The Egg's volleys and drop.
#include "ShooterEnemyEgg.h"

#include "Shooter.h"

cShooterEnemyEgg::cShooterEnemyEgg(cShooter* apShooter) : cShooterEnemy(apShooter) {
  SetUp("schmup_enemy_egg.bmp", 14, 300, kes::cVector2f(0, 50));
}

void cShooterEnemyEgg::OnDestroy(bool abByPlayer) {
  (void)abByPlayer;
  CreateExplosion01();
  DropPowerUp(3);
  mpShooter->PlaySound("schmup_enemy_die_small", 1);
}

void cShooterEnemyEgg::UpdateAI(float afTimeStep) {
  mfFireCount += afTimeStep;
  if (mfFireCount <= 3) return;
  mfFireCount = 0;
  // Near-zero rather than zero components, as every straight volley of the game has.
  if (mlFireType != 0) {
    FireVolley({{200, 0.001f}, {0.001f, -200}, {-200, 0.001f}, {0.001f, 200}});
  } else {
    FireVolley({{200, 200}, {200, -200}, {-200, -200}, {-200, 200}});
  }
  mlFireType = mlFireType == 0 ? 1 : 0;
}
