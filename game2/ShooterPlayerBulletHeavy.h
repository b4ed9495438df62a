#pragma once
// The ship's heavy bullet.

#include "ShooterPlayerBullet.h"

/// A bullet dealing 2 damage, with a collision box of 2 by 2 units.
class cShooterPlayerBulletHeavy : public cShooterPlayerBullet {
 public:
  explicit cShooterPlayerBulletHeavy(cShooter* apShooter);
};
