// The ship's bullet: flight and the hit on an enemy.
#include "ShooterPlayerBullet.h"

#include "Shooter.h"
#include "ShooterEnemy.h"

// Carries a shot along its velocity until it leaves the screen or meets an enemy; both only set
// mbDestroyed, leaving the deletion to the shooter. Derived bullets supply the image, damage and
// box.
cShooterPlayerBullet::cShooterPlayerBullet(cShooter* apShooter)
    : cShooterObject(apShooter, eShooterObject_PlayerBullet) {
  mlCollideMask = eShooterObject_Enemy;
  mbCollides = true;
}

void cShooterPlayerBullet::Update(float afTimeStep) {
  mvPosition += mvVel * afTimeStep;
  if (IsOutSideScreen()) mbDestroyed = true;
}

bool cShooterPlayerBullet::OnCollision(cShooterObject* apObject) {
  // Guards the cast to cShooterEnemy below.
  if (apObject->mType != eShooterObject_Enemy) return false;
  mpShooter->PlaySound("schmup_player_laser_hit", 1);
  static_cast<cShooterEnemy*>(apObject)->Damage(mfDamage * mpShooter->mfDamageMul, true);
  mpShooter->PlaySound("schmup_laser_hit", 1);
  mpShooter->CreateSparks(mvPosition, 3);
  mbDestroyed = true;
  return true;
}
