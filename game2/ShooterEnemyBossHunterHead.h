#pragma once
// The shooter's final boss.

#include "ShooterEnemy.h"

/// States: 0 entering, 1 swaying with volleys of four, 5 spawning six spinners, 2 charging,
/// 3 streaming, 4 diving at the ship and steering back to (400, 150). Its state clock mfTime
/// runs at twice the step; it may stay off the screen for 100 seconds, since its dive often
/// leaves it.
class cShooterEnemyBossHunterHead : public cShooterEnemy {
 public:
  explicit cShooterEnemyBossHunterHead(cShooter* apShooter);
  /// The big explosion and its sound; no drop.
  void OnDestroy(bool abByPlayer) override;
  void UpdateAI(float afTimeStep) override;

  int mlState = 0;
  float mfVolleyCount = 0;
  float mfRapidCount = 0;
  /// The next spinner comes to the right of the boss.
  bool mbSpawnRight = false;
  /// The next volley flies along the axes instead of diagonally.
  bool mbVolleyStraight = false;
  /// Spinners still to come in the current spawning phase.
  int mlSpawnsLeft = 6;
};
