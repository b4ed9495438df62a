// The light beam's look and damage.
#include "ShooterPlayerLaserLight.h"

cShooterPlayerLaserLight::cShooterPlayerLaserLight(cShooter* apShooter) : cShooterPlayerLaser(apShooter) {
  SetGfx("schmup_player_laser_light.bmp", "diffalpha2D");
  mfDamage = 0.1f;
}
