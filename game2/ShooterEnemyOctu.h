#pragma once
// The Octu, the shooter's most common enemy.

#include "ShooterEnemy.h"

/// Sinks slowly while swaying sideways, firing straight down every 2 seconds.
class cShooterEnemyOctu : public cShooterEnemy {
 public:
  explicit cShooterEnemyOctu(cShooter* apShooter);
  void OnDestroy(bool abByPlayer) override;
  void UpdateAI(float afTimeStep) override;
};
