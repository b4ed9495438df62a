// The enemy bullet: flight, pulsing glow and the hit on the ship.
#include "ShooterEnemyBullet.h"

#include <cmath>

#include "Shooter.h"
#include "ShooterPlayer.h"

// Carries its own velocity and marks itself destroyed, either on a hit or once it is wholly
// outside any edge, with no time allowed to come back.
cShooterEnemyBullet::cShooterEnemyBullet(cShooter* apShooter) : cShooterObject(apShooter, eShooterObject_EnemyBullet) {
  mbCollides = true;
  mlCollideMask = eShooterObject_Player;
}

void cShooterEnemyBullet::Update(float afTimeStep) {
  mfTime += afTimeStep;
  mvPosition += mvVel * afTimeStep;
  // Overwrites the glow each step with a value from 0 to 1, about three pulses a second.
  if (mbPulse) mfGlowAlpha = (static_cast<float>(std::sin(mfTime * 20.0)) + 1) * 0.5f;
  if (IsOutSideScreen()) mbDestroyed = true;
}

bool cShooterEnemyBullet::OnCollision(cShooterObject* apObject) {
  // The cast below holds only for a ship.
  if (apObject->mType != eShooterObject_Player) return false;
  cShooterPlayer* pPlayer = static_cast<cShooterPlayer*>(apObject);
  if (pPlayer->mbVulnerable) {
    pPlayer->Damage(mlDamage);
    CreateExplosion01();
    mbDestroyed = true;
  }
  return true;
}

void cShooterEnemyBullet::CreateExplosion01() { mpShooter->CreateSparks(mvPosition, 3); }
