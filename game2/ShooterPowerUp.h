#pragma once
// The base of the shooter's power-ups: dropped by enemies, they fall down the screen and give
// the ship a weapon when it touches them.

#include "ShooterObject.h"
#include "ShooterPlayer.h"

class cShooterPowerUp : public cShooterObject {
 public:
  explicit cShooterPowerUp(cShooter* apShooter);

  /// Falls at 120 units per second until it leaves the screen.
  void Update(float afTimeStep) override;
  /// Touching the ship (dead or alive): 200 points when it grants the ship's current weapon,
  /// 400 otherwise (times the score factor), then the ship collects it.
  bool OnCollision(cShooterObject* apObject) override;

  /// The weapon it grants.
  eShooterWeaponType mWeapon = eShooterWeaponType_Normal;

 protected:
  /// The image, with the collision box of its size.
  void SetUp(const kes::tString& asImage, eShooterWeaponType aWeapon);
};
