#pragma once
// The power-up that gives the ship the laser weapon.

#include "ShooterPowerUp.h"

class cShooterPowerUpLaser : public cShooterPowerUp {
 public:
  explicit cShooterPowerUpLaser(cShooter* apShooter);
};
