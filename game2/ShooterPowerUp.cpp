// The power-up's fall and pick-up.
#include "ShooterPowerUp.h"

#include "Shooter.h"

// Drops a weapon down the screen until the ship touches it or it falls out of view. Derived
// constructors call SetUp to choose the image and weapon.
cShooterPowerUp::cShooterPowerUp(cShooter* apShooter) : cShooterObject(apShooter, eShooterObject_PowerUp) {
  mbCollides = true;
  mlCollideMask = eShooterObject_Player;
}

void cShooterPowerUp::SetUp(const kes::tString& asImage, eShooterWeaponType aWeapon) {
  SetGfx(asImage, "diffalpha2D");
  mvCollideSize = mvSize;
  mWeapon = aWeapon;
}

void cShooterPowerUp::Update(float afTimeStep) {
  mvPosition.y += 120 * afTimeStep;
  if (IsOutSideScreen()) mbDestroyed = true;
}

bool cShooterPowerUp::OnCollision(cShooterObject* apObject) {
  if (apObject->mType != eShooterObject_Player) return false;
  cShooterPlayer* pPlayer = static_cast<cShooterPlayer*>(apObject);
  // The score must be worked out before AddPowerUp, which makes both weapons equal and would turn
  // every 400 into 200.
  mpShooter->CreateScorePopUp(mvPosition, mWeapon == pPlayer->mWeapon ? 200 : 400);
  pPlayer->AddPowerUp(mWeapon);
  mbDestroyed = true;
  return true;
}
