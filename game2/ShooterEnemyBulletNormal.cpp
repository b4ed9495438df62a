// The normal enemy bullet's look and default velocity.
#include "ShooterEnemyBulletNormal.h"

cShooterEnemyBulletNormal::cShooterEnemyBulletNormal(cShooter* apShooter) : cShooterEnemyBullet(apShooter) {
  SetGfx("schmup_enemy_bullet_normal.bmp", "diffadditive2d");
  mvVel = kes::cVector2f(0, 300);
  mvCollideSize = mvSize;
}
