// The laser power-up's image and weapon.
#include "ShooterPowerUpLaser.h"

cShooterPowerUpLaser::cShooterPowerUpLaser(cShooter* apShooter) : cShooterPowerUp(apShooter) {
  SetUp("schmup_powerup_laser.bmp", eShooterWeaponType_Laser);
}
