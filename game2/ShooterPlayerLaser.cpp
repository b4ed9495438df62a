// The ship's laser beam: following the ship, fading, and cutting enemies.
#include "ShooterPlayerLaser.h"

#include "Shooter.h"
#include "ShooterEnemy.h"
#include "ShooterPlayer.h"

namespace {
/// Beams end this far above the ship's centre.
const float kBeamGap = 20;
}  // namespace

cShooterPlayerLaser::cShooterPlayerLaser(cShooter* apShooter) : cShooterObject(apShooter, eShooterObject_PlayerBullet) {
  mlCollideMask = eShooterObject_Enemy;
  mbCollides = true;
  mColor.a = 1;
}

void cShooterPlayerLaser::Update(float afTimeStep) {
  const kes::cVector2f& vShip = mpShooter->mpPlayer->mvPosition;
  const float fLength = vShip.y - kBeamGap;
  mvPosition = kes::cVector2f(vShip.x, fLength / 2);
  mvSize.y = fLength;
  mvCollideSize = kes::cVector2f(mvSize.x, fLength);

  mColor.a -= 3 * afTimeStep;
  if (mColor.a <= 0) mbDestroyed = true;
}

bool cShooterPlayerLaser::OnCollision(cShooterObject* apObject) {
  const kes::cVector2f& vShip = mpShooter->mpPlayer->mvPosition;
  if (apObject->mType != eShooterObject_Enemy || apObject->mvPosition.y > vShip.y) return true;
  static_cast<cShooterEnemy*>(apObject)->Damage(mfDamage * mpShooter->mfDamageMul, true);

  // The beam ends at the enemy's lower edge for the rest of this collision pass.
  const float fEnd = apObject->mvPosition.y + 0.5f * apObject->mvCollideSize.y;
  const float fLength = vShip.y - fEnd;
  mvPosition.y = vShip.y - fLength / 2;
  mvSize.y = fLength;
  mvCollideSize = kes::cVector2f(mvSize.x, fLength);
  mpShooter->CreateSparks(kes::cVector2f(mvPosition.x, mvPosition.y - 0.5f * mvSize.y), 1);
  return true;
}
