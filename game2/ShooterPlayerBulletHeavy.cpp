// The heavy bullet's look and damage.
#include "ShooterPlayerBulletHeavy.h"

cShooterPlayerBulletHeavy::cShooterPlayerBulletHeavy(cShooter* apShooter) : cShooterPlayerBullet(apShooter) {
  SetGfx("schmup_player_bullet_heavy.bmp", "diffadditive2d");
  mfDamage = 2;
  mvCollideSize = kes::cVector2f(2, 2);
}
