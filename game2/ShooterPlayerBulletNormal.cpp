// The normal bullet's look and damage.
#include "ShooterPlayerBulletNormal.h"

cShooterPlayerBulletNormal::cShooterPlayerBulletNormal(cShooter* apShooter) : cShooterPlayerBullet(apShooter) {
  SetGfx("schmup_player_bullet_normal.bmp", "diffadditive2d");
  mfDamage = 1;
  mvCollideSize = kes::cVector2f(2, 2);
}
