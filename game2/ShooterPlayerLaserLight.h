#pragma once
// The ship's light laser beam.

#include "ShooterPlayerLaser.h"

/// A beam dealing 0.1 damage per step of contact.
class cShooterPlayerLaserLight : public cShooterPlayerLaser {
 public:
  explicit cShooterPlayerLaserLight(cShooter* apShooter);
};
