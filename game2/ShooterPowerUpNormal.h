#pragma once
// The power-up that gives the ship the normal weapon.

#include "ShooterPowerUp.h"

class cShooterPowerUpNormal : public cShooterPowerUp {
 public:
  explicit cShooterPowerUpNormal(cShooter* apShooter);
};
