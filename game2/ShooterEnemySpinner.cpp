// The Spinner's homing, burning out and last volley.
#include "ShooterEnemySpinner.h"

#include "Shooter.h"
#include "ShooterPlayer.h"

// Speeds up towards the ship rather than turning to it at once, so it can overshoot and swing
// back. Shots, a ram and the burning near the ship all go through the base Damage, which calls
// OnDestroy for the ring.
cShooterEnemySpinner::cShooterEnemySpinner(cShooter* apShooter) : cShooterEnemy(apShooter) {
  SetUp("schmup_enemy_spinner.bmp", 4, 500, kes::cVector2f(0, 0));
}

void cShooterEnemySpinner::OnDestroy(bool abByPlayer) {
  CreateExplosion01();
  if (abByPlayer) DropPowerUp(2);
  FireVolley({{0.001f, 200},
              {200, 0.001f},
              {0.001f, -200},
              {-200, 0.001f},
              {-130, 130},
              {130, 130},
              {130, -130},
              {-130, -130}});
  mpShooter->PlaySound("schmup_enemy_die_small", 1);
}

void cShooterEnemySpinner::UpdateAI(float afTimeStep) {
  const float fDistance = (mpShooter->mpPlayer->mvPosition - mvPosition).Length();
  mvVel += GetDirectionToPlayer() * 200 * afTimeStep;
  const float fSpeed = mvVel.Length();
  // Scaling both parts keeps the direction and holds the speed to 200.
  if (fSpeed > 200) mvVel = mvVel * (200 / fSpeed);
  // Close to the ship the spinner burns out.
  if (fDistance < 250) {
    mfDamageCount += afTimeStep;
    if (mfDamageCount > 0.2f) {
      mfDamageCount = 0;
      // With 4 health, four burns kill it in a little over 0.8 seconds near the ship, without
      // score or drop.
      Damage(1, false);
    }
  }
}
