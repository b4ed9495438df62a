// The medium beam's look and damage.
#include "ShooterPlayerLaserMedium.h"

cShooterPlayerLaserMedium::cShooterPlayerLaserMedium(cShooter* apShooter) : cShooterPlayerLaser(apShooter) {
  SetGfx("schmup_player_laser_medium.bmp", "diffalpha2D");
  mfDamage = 0.2f;
}
