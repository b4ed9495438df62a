// The normal power-up's image and weapon.
#include "ShooterPowerUpNormal.h"

cShooterPowerUpNormal::cShooterPowerUpNormal(cShooter* apShooter) : cShooterPowerUp(apShooter) {
  SetUp("schmup_powerup_normal.bmp", eShooterWeaponType_Normal);
}
