// The heavy beam's look and damage.
#include "ShooterPlayerLaserHeavy.h"

cShooterPlayerLaserHeavy::cShooterPlayerLaserHeavy(cShooter* apShooter) : cShooterPlayerLaser(apShooter) {
  SetGfx("schmup_player_laser_heavy.bmp", "diffalpha2D");
  mfDamage = 0.55f;
}
