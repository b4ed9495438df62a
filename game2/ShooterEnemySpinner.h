#pragma once
// The Spinner, an enemy of the shooter that hunts the ship.

#include "ShooterEnemy.h"

/// Steers towards the ship and burns out close to it; it sends a ring of eight bullets when it
/// is destroyed and may drop a power-up when shot.
class cShooterEnemySpinner : public cShooterEnemy {
 public:
  explicit cShooterEnemySpinner(cShooter* apShooter);
  void OnDestroy(bool abByPlayer) override;
  void UpdateAI(float afTimeStep) override;

  /// Seconds spent close to the ship since it last burnt.
  float mfDamageCount = 0;
};
