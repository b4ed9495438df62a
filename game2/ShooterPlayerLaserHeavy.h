#pragma once
// The ship's heavy laser beam.

#include "ShooterPlayerLaser.h"

/// A beam dealing 0.55 damage per step of contact.
class cShooterPlayerLaserHeavy : public cShooterPlayerLaser {
 public:
  explicit cShooterPlayerLaserHeavy(cShooter* apShooter);
};
