// The spread shot power-up's image and weapon.
#include "ShooterPowerUpSpreadShot.h"

cShooterPowerUpSpreadShot::cShooterPowerUpSpreadShot(cShooter* apShooter) : cShooterPowerUp(apShooter) {
  SetUp("schmup_powerup_spread.bmp", eShooterWeaponType_SpreadShot);
}
