#pragma once
// The base of the laser beams the shooter's ship fires.

#include "ShooterObject.h"

enum eShooterPlayerLaser : int {
  eShooterPlayerLaser_Light = 0,
  eShooterPlayerLaser_Medium = 1,
  eShooterPlayerLaser_Heavy = 2,
};

/// A beam from the top of the screen down to just above the ship, living 1/3 second. It
/// damages every enemy at or above the ship's centre that it overlaps, in every step, and is
/// cut short at each one for the rest of the collision pass.
class cShooterPlayerLaser : public cShooterObject {
 public:
  explicit cShooterPlayerLaser(cShooter* apShooter);

  void Update(float afTimeStep) override;
  bool OnCollision(cShooterObject* apObject) override;

  /// Damage per step of contact.
  float mfDamage = 0;
};
