#pragma once
// The ship's medium laser beam.

#include "ShooterPlayerLaser.h"

/// A beam dealing 0.2 damage per step of contact.
class cShooterPlayerLaserMedium : public cShooterPlayerLaser {
 public:
  explicit cShooterPlayerLaserMedium(cShooter* apShooter);
};
