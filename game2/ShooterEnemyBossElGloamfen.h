#pragma once
// The shooter's second boss.

#include "ShooterEnemy.h"

/// States: 0 entering, 1 swaying with fans of five, 2 charging at the ship's x, 3 streaming
/// bullets straight down. Its state clock mfTime runs at twice the step.
class cShooterEnemyBossElGloamfen : public cShooterEnemy {
 public:
  explicit cShooterEnemyBossElGloamfen(cShooter* apShooter);
  /// The big explosion and its sound; no drop.
  void OnDestroy(bool abByPlayer) override;
  void UpdateAI(float afTimeStep) override;

  int mlState = 0;
  float mfSpreadCount = 0;
  float mfRapidCount = 0;
};
