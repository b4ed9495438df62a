#pragma once
// The Banana, an enemy of the shooter that crosses the screen sideways.

#include "ShooterEnemy.h"

/// Drifts sideways while bobbing between the top and the bottom of the screen, aiming at the
/// ship near the top; it may drop a power-up when shot.
class cShooterEnemyBanana : public cShooterEnemy {
 public:
  /// afDir: the horizontal direction, -1 leftwards or 1 rightwards.
  cShooterEnemyBanana(cShooter* apShooter, float afDir);
  void OnDestroy(bool abByPlayer) override;
  void UpdateAI(float afTimeStep) override;
};
