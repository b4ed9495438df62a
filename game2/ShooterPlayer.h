#pragma once
// The player's ship of the shooter.

#include "ShooterObject.h"
#include "ShooterPlayerBullet.h"
#include "ShooterPlayerLaser.h"

enum eShooterWeaponType : int {
  eShooterWeaponType_Normal = 0,
  eShooterWeaponType_SpreadShot = 1,
  eShooterWeaponType_Laser = 2,
};

/// The ship: moved by the mouse, firing on a click, three lives. A new ship blinks for 2
/// seconds (already vulnerable); after a hit it is dead and hidden for 2 seconds, then respawns
/// blinking and invulnerable until the blink ends. It never receives collision calls: enemies,
/// enemy bullets and power-ups react to it.
class cShooterPlayer : public cShooterObject {
 public:
  explicit cShooterPlayer(cShooter* apShooter);

  /// Timers, the pick-up flash, respawn and blink.
  void Update(float afTimeStep) override;
  /// Fires the current weapon once; nothing while dead or out of lives, or while the laser
  /// cools down. The guns have no rate limit.
  void Fire();
  /// One bullet of that kind at the muzzle shifted by avOffset; a zero velocity component
  /// keeps the bullet's own (0, -600).
  void CreateBullet(eShooterPlayerBullet aType, const kes::cVector2f& avVel, const kes::cVector2f& avOffset);
  /// A beam of that strength; other values make nothing.
  void CreateLaser(eShooterPlayerLaser aType);
  /// A hit: one life whatever alAmount says, the weapon back to Normal level 0, and game over
  /// at the last life.
  void Damage(int alAmount);
  /// The same weapon levels up (at most 2); another one is taken with its level kept, but at
  /// most 1.
  void AddPowerUp(eShooterWeaponType aWeapon);
  /// Moves by the mouse movement, kept inside the screen; ignored while dead.
  void AddPos(const kes::cVector2f& avDelta);

  float mfMoveMul = 1;
  bool mbVulnerable = true;
  /// Laser cool-down left, seconds.
  float mfFireCount = 0;
  bool mbBlinking = true;
  bool mbDead = false;
  /// Seconds since the ship died or since its blink began.
  float mfTime = 0;
  float mfBlinkLength = 2;
  int mlLives = 3;
  eShooterWeaponType mWeapon = eShooterWeaponType_Normal;
  /// 0 to 2.
  int mlWeaponLevel = 0;
};
