#pragma once
// The ship's normal bullet.

#include "ShooterPlayerBullet.h"

/// A bullet dealing 1 damage, with a collision box of 2 by 2 units.
class cShooterPlayerBulletNormal : public cShooterPlayerBullet {
 public:
  explicit cShooterPlayerBulletNormal(cShooter* apShooter);
};
