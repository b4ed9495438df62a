#pragma once
// The shooter's first boss.

#include "ShooterEnemy.h"

/// Sinks in, then sways sideways below y 190, firing a ring of eight every 2 seconds and an
/// aimed shot every second (timers run from its creation).
class cShooterEnemyBossBottle : public cShooterEnemy {
 public:
  explicit cShooterEnemyBossBottle(cShooter* apShooter);
  /// The big explosion and its sound; no drop.
  void OnDestroy(bool abByPlayer) override;
  void UpdateAI(float afTimeStep) override;

  /// Seconds since the last aimed shot.
  float mfAimCount = 0;
};
