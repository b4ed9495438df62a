#pragma once
// The Crabbo, an enemy of the shooter that fires bursts of aimed shots.

#include "ShooterEnemy.h"

/// Sinks while drifting sideways, aiming bursts at the ship: one shot every half second while
/// shots are left, and a new burst of fifteen 5 seconds after the last.
class cShooterEnemyCrabbo : public cShooterEnemy {
 public:
  /// afDir: the horizontal direction, -1 leftwards or 1 rightwards.
  cShooterEnemyCrabbo(cShooter* apShooter, float afDir);
  void OnDestroy(bool abByPlayer) override;
  void UpdateAI(float afTimeStep) override;

  int mlShotsLeft = 8;
};
