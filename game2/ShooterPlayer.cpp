// The shooter's ship: blinking, respawning, firing, taking hits and power-ups.
#include "ShooterPlayer.h"

#include <cmath>
#include <vector>

#include "Shooter.h"
#include "ShooterPlayerBulletHeavy.h"
#include "ShooterPlayerBulletNormal.h"
#include "ShooterPlayerLaserHeavy.h"
#include "ShooterPlayerLaserLight.h"
#include "ShooterPlayerLaserMedium.h"

namespace {
/// Seconds dead before a respawn, and the length of the blink after it.
const float kRespawnDelay = 2;
const float kBlinkLength = 2;
/// The laser's cool-down, as long as a beam lives.
const float kLaserCoolDown = 1.0f / 3;

/// One bullet of a volley: kind, velocity (a zero component keeps the default) and offset.
struct cVolleyBullet {
  eShooterPlayerBullet mType;
  kes::cVector2f mvVel;
  kes::cVector2f mvOffset;
};
const eShooterPlayerBullet N = eShooterPlayerBullet_Normal;
const eShooterPlayerBullet H = eShooterPlayerBullet_Heavy;
// CreateBullet reads a zero component as "leave the bullet's own speed", so a row cannot ask for a
// speed of exactly 0.
const kes::cVector2f kDefault(0, 0);

/// The volleys of the two guns by weapon (Normal, SpreadShot) and level.
const std::vector<cVolleyBullet> kVolleys[2][3] = {
    {{{N, kDefault, {0, 0}}},
     {{N, kDefault, {10, 0}}, {N, kDefault, {-10, 0}}},
     {{H, kDefault, {10, 0}}, {H, kDefault, {-10, 0}}}},
    {{{N, kDefault, {0, 0}}, {N, {-100, 0}, {-10, 0}}, {N, {100, 0}, {10, 0}}},
     {{H, kDefault, {0, 0}}, {N, {-100, 0}, {-10, 0}}, {N, {100, 0}, {10, 0}}},
     {{H, kDefault, {0, 0}},
      {N, {-100, 0}, {-10, 0}},
      {N, {100, 0}, {10, 0}},
      {N, {-200, 0}, {-10, 10}},
      {N, {200, 0}, {10, 10}}}},
};
}  // namespace

cShooterPlayer::cShooterPlayer(cShooter* apShooter) : cShooterObject(apShooter, eShooterObject_Player) {
  SetGfx("schmup_player.bmp", "diffalpha2d");
  mvCollideSize = kes::cVector2f(20, 20);
  mvPosition = kes::cVector2f(400, 400);
  mfZ = 1;
  // Joins the collision pass so that others can find the ship; mlCollideMask stays 0, so it reacts
  // to none itself.
  mbCollides = true;
}

void cShooterPlayer::Update(float afTimeStep) {
  // One clock serves both the wait while dead and the blink, so each of them has to start by
  // setting it to 0.
  mfTime += afTimeStep;
  if (mfFireCount > 0) mfFireCount -= afTimeStep;
  if (mfGlowAlpha > 0) mfGlowAlpha -= afTimeStep;

  // The test on mlLives keeps the ship dead once the last life is lost.
  if (mbDead && mlLives > 0 && mfTime >= kRespawnDelay) {
    mbDead = false;
    mbVisible = true;
    mbBlinking = true;
    // Must come before the blink test below, which runs in this same call: a clock still at 2
    // would end the new blink at once and make the ship vulnerable.
    mfTime = 0;
    mfBlinkLength = kBlinkLength;
  }

  if (!mbBlinking) return;
  if (mfTime >= mfBlinkLength) {
    mbVulnerable = true;
    mbBlinking = false;
    mColor.a = 1;
    return;
  }
  // Faster in the blink's last second.
  const double k = mfTime >= mfBlinkLength - 1 ? 60 : 30;
  // Maps the sine's -1 to 1 onto an alpha of 0 to 1.
  mColor.a = static_cast<float>((std::sin(mfTime * k) + 1) * 0.5);
}

void cShooterPlayer::Fire() {
  if (mbDead || mlLives <= 0) return;
  // The laser has to leave before the table lookup: kVolleys has rows for weapons 0 and 1 only,
  // and the laser is 2.
  if (mWeapon == eShooterWeaponType_Laser) {
    if (mfFireCount > 0) return;
    mfFireCount = kLaserCoolDown;
    mpShooter->PlaySound("schmup_player_fire_laser", 1);
    // Weapon levels 0 to 2 have the same numbers as the Light, Medium and Heavy beams.
    CreateLaser(static_cast<eShooterPlayerLaser>(mlWeaponLevel));
    return;
  }
  mpShooter->PlaySound("schmup_player_fire_gun", 1);
  for (const cVolleyBullet& bullet : kVolleys[mWeapon][mlWeaponLevel])
    CreateBullet(bullet.mType, bullet.mvVel, bullet.mvOffset);
}

void cShooterPlayer::CreateBullet(eShooterPlayerBullet aType, const kes::cVector2f& avVel,
                                  const kes::cVector2f& avOffset) {
  // The muzzle's height is measured with the image's width.
  const kes::cVector2f vMuzzle(mvPosition.x + avOffset.x, mvPosition.y - 0.5f * mvSize.x + 10 + avOffset.y);
  cShooterPlayerBullet* pBullet = nullptr;
  if (aType == eShooterPlayerBullet_Heavy) {
    pBullet = new cShooterPlayerBulletHeavy(mpShooter);
  } else if (aType == eShooterPlayerBullet_Normal) {
    pBullet = new cShooterPlayerBulletNormal(mpShooter);
  } else {
    return;
  }
  pBullet->SetPosition(vMuzzle);
  // A spread bullet given (-100, 0) flies at (-100, -600).
  if (avVel.x != 0) pBullet->mvVel.x = avVel.x;
  if (avVel.y != 0) pBullet->mvVel.y = avVel.y;
  mpShooter->AddObject(pBullet);
}

// Sets no position on the beam, because the beam's own Update places it from the ship's position
// in each step.
void cShooterPlayer::CreateLaser(eShooterPlayerLaser aType) {
  cShooterPlayerLaser* pLaser = nullptr;
  switch (aType) {
    case eShooterPlayerLaser_Light:
      pLaser = new cShooterPlayerLaserLight(mpShooter);
      break;
    case eShooterPlayerLaser_Medium:
      pLaser = new cShooterPlayerLaserMedium(mpShooter);
      break;
    case eShooterPlayerLaser_Heavy:
      pLaser = new cShooterPlayerLaserHeavy(mpShooter);
      break;
    default:
      return;
  }
  mpShooter->AddObject(pLaser);
}

// Tests neither mbVulnerable nor mbDead, so each call costs a life whatever state the ship is in.
void cShooterPlayer::Damage(int alAmount) {
  (void)alAmount;
  --mlLives;
  mpShooter->PlaySound("schmup_player_hit", 1);
  mpShooter->CreateExplosion(mvPosition, 5, 2, 20);
  mbDead = true;
  mbVisible = false;
  // Starts the respawn delay that Update measures.
  mfTime = 0;
  // Stays off through the wait and the blink; Update turns it on again when the blink ends.
  mbVulnerable = false;
  mWeapon = eShooterWeaponType_Normal;
  mlWeaponLevel = 0;
  if (mlLives <= 0) mpShooter->StartGameOver();
}

void cShooterPlayer::AddPowerUp(eShooterWeaponType aWeapon) {
  mfGlowAlpha = 1;
  mpShooter->PlaySound("schmup_gun_powerup", 1);
  if (aWeapon == mWeapon) {
    if (mlWeaponLevel <= 1) ++mlWeaponLevel;
    return;
  }
  mWeapon = aWeapon;
  // A level 2 gun that picks up the laser gets the Medium beam, while levels 0 and 1 carry over
  // unchanged.
  if (mlWeaponLevel == 2) mlWeaponLevel = 1;
}

void cShooterPlayer::AddPos(const kes::cVector2f& avDelta) {
  // Nothing else moves a dead ship here, so it reappears where it was hit.
  if (mbDead) return;
  mvPosition += avDelta * mfMoveMul;
  // Works on the 20 by 20 collision box, so the centre stays 10 units inside the screen while the
  // image may stick out.
  CheckAndCorrectBoundaries();
}
