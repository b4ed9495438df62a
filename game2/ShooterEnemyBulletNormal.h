#pragma once
// The shooter's one kind of enemy bullet.

#include "ShooterEnemyBullet.h"

/// A glowing bullet falling at 300 units per second unless its firer gives another velocity.
class cShooterEnemyBulletNormal : public cShooterEnemyBullet {
 public:
  explicit cShooterEnemyBulletNormal(cShooter* apShooter);
};
