#pragma once
// The base of the bullets the shooter's ship fires.

#include "ShooterObject.h"

enum eShooterPlayerBullet : int {
  eShooterPlayerBullet_Normal = 0,
  eShooterPlayerBullet_Heavy = 1,
};

/// A bullet of the ship: flies straight and damages the first enemies it overlaps.
class cShooterPlayerBullet : public cShooterObject {
 public:
  explicit cShooterPlayerBullet(cShooter* apShooter);

  void Update(float afTimeStep) override;
  bool OnCollision(cShooterObject* apObject) override;

  /// Units per second.
  kes::cVector2f mvVel{0, -600};
  float mfDamage = 1;
};
