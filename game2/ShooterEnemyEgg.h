#pragma once
// The Egg, a slow and tough enemy of the shooter.

#include "ShooterEnemy.h"

/// Sinks slowly, firing a volley of four every 3 seconds, diagonal and straight in turn; it
/// may drop a power-up.
class cShooterEnemyEgg : public cShooterEnemy {
 public:
  explicit cShooterEnemyEgg(cShooter* apShooter);
  void OnDestroy(bool abByPlayer) override;
  void UpdateAI(float afTimeStep) override;

  /// 0: the next volley is diagonal, otherwise straight.
  int mlFireType = 0;
};
