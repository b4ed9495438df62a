#pragma once
// The base of the shooter's enemy bullets.

#include "ShooterObject.h"

enum eShooterEnemyBullet : int {
  eShooterEnemyBullet_Normal = 0,
};

/// A bullet of an enemy: it flies straight, its glow pulses, and it hits the ship only while the
/// ship is vulnerable (otherwise it flies on). Times are in the shooter's scaled step.
class cShooterEnemyBullet : public cShooterObject {
 public:
  explicit cShooterEnemyBullet(cShooter* apShooter);

  void Update(float afTimeStep) override;
  bool OnCollision(cShooterObject* apObject) override;
  /// Three small particles at the bullet.
  void CreateExplosion01();

  /// Units per second.
  kes::cVector2f mvVel;
  int mlDamage = 1;
  /// Seconds alive.
  float mfTime = 0;
  bool mbPulse = true;
};
