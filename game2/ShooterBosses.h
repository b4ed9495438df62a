#pragma once
// The shooter's three bosses. Each sinks in from above the screen and then runs its own
// pattern; they use the enemy base for health, hit flash, ramming and leaving the screen.

#include "ShooterEnemies.h"

/// Sways sideways below y 190, firing a ring of eight every 2 seconds and an aimed shot every
/// second (timers run from its creation).
class cShooterEnemyBossBottle : public cShooterEnemy {
 public:
  explicit cShooterEnemyBossBottle(cShooter* apShooter);
  /// The big explosion and its sound; no drop.
  void OnDestroy(bool abByPlayer) override;
  void UpdateAI(float afTimeStep) override;

  /// Seconds since the last aimed shot.
  float mfAimCount = 0;
};

/// States: 0 entering, 1 swaying with fans of five, 2 charging at the ship's x, 3 streaming
/// bullets straight down. Its state clock mfTime runs at twice the step.
class cShooterEnemyBossElGloamfen : public cShooterEnemy {
 public:
  explicit cShooterEnemyBossElGloamfen(cShooter* apShooter);
  void OnDestroy(bool abByPlayer) override;
  void UpdateAI(float afTimeStep) override;

  int mlState = 0;
  float mfSpreadCount = 0;
  float mfRapidCount = 0;
};

/// States: 0 entering, 1 swaying with volleys of four, 5 spawning six spinners, 2 charging,
/// 3 streaming, 4 diving at the ship and steering back to (400, 150). Its state clock mfTime
/// runs at twice the step; it may stay off the screen for 100 seconds, since its dive often
/// leaves it.
class cShooterEnemyBossHunterHead : public cShooterEnemy {
 public:
  explicit cShooterEnemyBossHunterHead(cShooter* apShooter);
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
