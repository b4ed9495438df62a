#pragma once
// The power-up that gives the ship the spread shot weapon.

#include "ShooterPowerUp.h"

class cShooterPowerUpSpreadShot : public cShooterPowerUp {
 public:
  explicit cShooterPowerUpSpreadShot(cShooter* apShooter);
};
