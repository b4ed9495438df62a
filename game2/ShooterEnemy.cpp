// The enemy base: moving, leaving the screen, damage, ramming, firing and explosions.
#include "ShooterEnemy.h"

#include "Shooter.h"
#include "ShooterEnemyBulletNormal.h"
#include "ShooterObjectPath.h"
#include "ShooterPlayer.h"
#include "math/Math.h"

namespace {

/// An enemy off the screen is given this many seconds to come back; the allowance refills up to
/// it while the enemy is on the screen.
const float kOutsideAllowance = 2;
/// Damage an enemy takes from ramming the ship: more than any ordinary kind's health.
const float kRamDamage = 100;
/// Directions shorter than this are not normalised (the enemy sits on the ship).
const float kMinAimLength = 1e-8f;

}  // namespace

cShooterEnemy::cShooterEnemy(cShooter* apShooter) : cShooterObject(apShooter, eShooterObject_Enemy) {
  mfZ = 1;
  mbCollides = true;
  mlCollideMask = eShooterObject_Player;
}

void cShooterEnemy::Update(float afTimeStep) {
  mfTime += afTimeStep;
  if (mpPath != nullptr) {
    mvPosition = mpPath->GetPos(mfTime / mfTimeOnPath);
  } else {
    mvPosition += mvVel * afTimeStep;
  }
  if (mfGlowAlpha > 0) {
    mfGlowAlpha -= 8 * afTimeStep;
    if (mfGlowAlpha < 0) mfGlowAlpha = 0;
  }
  UpdateAI(afTimeStep);

  // Enemies wait above the top edge before they enter, so only the other edges count.
  if (mvPosition.y > 0 && IsOutSideScreen()) {
    mfOutsideTime -= afTimeStep;
    if (mfOutsideTime < 0) mbDestroyed = true;
  } else if (mfOutsideTime < kOutsideAllowance) {
    mfOutsideTime += afTimeStep;
  }
}

bool cShooterEnemy::OnCollision(cShooterObject* apObject) {
  if (apObject->mType != eShooterObject_Player) return true;
  cShooterPlayer* pPlayer = static_cast<cShooterPlayer*>(apObject);
  if (!pPlayer->mbVulnerable) return true;
  pPlayer->Damage(1);
  // The ram shows the destruction effects, and the kill by the ram shows them again.
  OnDestroy(false);
  Damage(kRamDamage, false);
  return true;
}

void cShooterEnemy::Damage(float afAmount, bool abByPlayer) {
  if (mbDestroyed) return;
  mfGlowAlpha = 1;
  mfHealth -= afAmount;
  if (mfHealth > 0) return;
  OnDestroy(abByPlayer);
  if (abByPlayer) mpShooter->CreateScorePopUp(mvPosition, mlPoints);
  mbDestroyed = true;
}

void cShooterEnemy::Fire(eShooterEnemyBullet aType, const kes::cVector2f& avVel) {
  if (aType != eShooterEnemyBullet_Normal) return;
  cShooterEnemyBullet* pBullet = new cShooterEnemyBulletNormal(mpShooter);
  pBullet->SetPosition(mvPosition);
  pBullet->mvVel = avVel;
  mpShooter->AddObject(pBullet);
}

void cShooterEnemy::FireVolley(std::initializer_list<kes::cVector2f> avVels) {
  for (const kes::cVector2f& vVel : avVels) Fire(eShooterEnemyBullet_Normal, vVel);
}

void cShooterEnemy::SetUp(const kes::tString& asImage, float afHealth, int alPoints, const kes::cVector2f& avVel) {
  SetGfx(asImage, "diffalpha2d");
  mvCollideSize = mvSize;
  mfHealth = afHealth;
  mlPoints = alPoints;
  mvVel = avVel;
}

kes::cVector2f cShooterEnemy::GetDirectionToPlayer() const {
  kes::cVector2f vDir = mpShooter->mpPlayer->mvPosition - mvPosition;
  const float fLength = vDir.Length();
  if (fLength > kMinAimLength) vDir = vDir / fLength;
  return vDir;
}

void cShooterEnemy::AimAtPlayer(float afSpeed) { Fire(eShooterEnemyBullet_Normal, GetDirectionToPlayer() * afSpeed); }

void cShooterEnemy::CreateExplosion01() { mpShooter->CreateExplosion(mvPosition, 5, 2, 20); }

void cShooterEnemy::CreateExplosion02() { mpShooter->CreateExplosion(mvPosition, 20, 40, 50); }

void cShooterEnemy::DropPowerUp(int alChance) {
  if (kes::cMath::RandRectl(0, alChance - 1) != 0) return;
  mpShooter->CreatePowerUp(static_cast<eShooterPowerUpType>(kes::cMath::RandRectl(0, 2)), mvPosition);
}
