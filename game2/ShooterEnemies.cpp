// The shooter's enemy base, its five ordinary kinds and the enemy bullet.
#include "ShooterEnemies.h"

#include <cmath>

#include "Shooter.h"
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

/// The direction from avFrom to avTo, normalised unless it is about zero long.
kes::cVector2f Direction(const kes::cVector2f& avFrom, const kes::cVector2f& avTo) {
  kes::cVector2f vDir = avTo - avFrom;
  const float fLength = vDir.Length();
  // An offset of (30, 40) is 50 long and becomes (0.6, 0.8). Without the test, a zero offset would
  // divide by zero and put NaN into velocities and positions.
  if (fLength > kMinAimLength) vDir = vDir / fLength;
  return vDir;
}

float Sine(double afX) { return static_cast<float>(std::sin(afX)); }

}  // namespace

//-----------------------------------------------------------------------------------------
// Enemy bullets

cShooterEnemyBullet::cShooterEnemyBullet(cShooter* apShooter) : cShooterObject(apShooter, eShooterObject_EnemyBullet) {
  mbCollides = true;
  mlCollideMask = eShooterObject_Player;
}

void cShooterEnemyBullet::Update(float afTimeStep) {
  mfTime += afTimeStep;
  mvPosition += mvVel * afTimeStep;
  // Shifts the sine from -1..1 into 0..1; one pulse takes about 0.31 seconds.
  if (mbPulse) mfGlowAlpha = (Sine(mfTime * 20.0) + 1) * 0.5f;
  if (IsOutSideScreen()) mbDestroyed = true;
}

bool cShooterEnemyBullet::OnCollision(cShooterObject* apObject) {
  if (apObject->mType != eShooterObject_Player) return false;
  cShooterPlayer* pPlayer = static_cast<cShooterPlayer*>(apObject);
  // The bullet is used up only when it does damage.
  if (pPlayer->mbVulnerable) {
    pPlayer->Damage(mlDamage);
    CreateExplosion01();
    mbDestroyed = true;
  }
  return true;
}

void cShooterEnemyBullet::CreateExplosion01() { mpShooter->CreateSparks(mvPosition, 3); }

cShooterEnemyBulletNormal::cShooterEnemyBulletNormal(cShooter* apShooter) : cShooterEnemyBullet(apShooter) {
  SetGfx("schmup_enemy_bullet_normal.bmp", "diffadditive2d");
  mvVel = kes::cVector2f(0, 300);
  // Read after SetGfx, so that the box matches the image.
  mvCollideSize = mvSize;
}

//-----------------------------------------------------------------------------------------
// The enemy base

cShooterEnemy::cShooterEnemy(cShooter* apShooter) : cShooterObject(apShooter, eShooterObject_Enemy) {
  mfZ = 1;
  mbCollides = true;
  mlCollideMask = eShooterObject_Player;
}

void cShooterEnemy::Update(float afTimeStep) {
  mfTime += afTimeStep;
  if (mpPath != nullptr) {
    // The path takes the fraction of the travel time: 1.5 of 3 seconds gives 0.5. It overrides
    // mvVel, and mfTimeOnPath must be set to a non-zero value first, as its default is 0.
    mvPosition = mpPath->GetPos(mfTime / mfTimeOnPath);
  } else {
    mvPosition += mvVel * afTimeStep;
  }
  if (mfGlowAlpha > 0) {
    // Damage sets the glow to 1, so a flash fades out in an eighth of a second.
    mfGlowAlpha -= 8 * afTimeStep;
    if (mfGlowAlpha < 0) mfGlowAlpha = 0;
  }
  // Runs after the move, so a velocity set by UpdateAI counts from the next update, while a
  // position it writes is what the edge check below sees.
  UpdateAI(afTimeStep);

  // Enemies wait above the top edge before they enter, so only the other edges count.
  if (mvPosition.y > 0 && IsOutSideScreen()) {
    mfOutsideTime -= afTimeStep;
    // Leaving the screen skips OnDestroy, so there is no explosion, drop or score.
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
  // Enemies with at most 100 health die here. A boss with more survives: 150 leaves 50. Passing
  // false also withholds the drops that some kinds keep for the player's kills.
  Damage(kRamDamage, false);
  return true;
}

void cShooterEnemy::Damage(float afAmount, bool abByPlayer) {
  // Keeps a second hit in the same update from running the effects and the score twice.
  if (mbDestroyed) return;
  mfGlowAlpha = 1;
  mfHealth -= afAmount;
  if (mfHealth > 0) return;
  // mbDestroyed is still false during this call, so an OnDestroy that called Damage on its own
  // enemy would recurse.
  OnDestroy(abByPlayer);
  if (abByPlayer) mpShooter->CreateScorePopUp(mvPosition, mlPoints);
  mbDestroyed = true;
}

void cShooterEnemy::Fire(eShooterEnemyBullet aType, const kes::cVector2f& avVel) {
  if (aType != eShooterEnemyBullet_Normal) return;
  cShooterEnemyBullet* pBullet = new cShooterEnemyBulletNormal(mpShooter);
  pBullet->SetPosition(mvPosition);
  // Replaces the default velocity set by the bullet's constructor.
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

void cShooterEnemy::AimAtPlayer(float afSpeed) {
  // Aims at the ship's present position, without leading it. A direction of (0.6, 0.8) at speed
  // 300 gives (180, 240).
  Fire(eShooterEnemyBullet_Normal, Direction(mvPosition, mpShooter->mpPlayer->mvPosition) * afSpeed);
}

void cShooterEnemy::CreateExplosion01() { mpShooter->CreateExplosion(mvPosition, 5, 2, 20); }

void cShooterEnemy::CreateExplosion02() { mpShooter->CreateExplosion(mvPosition, 20, 40, 50); }

void cShooterEnemy::DropPowerUp(int alChance) {
  // alChance must be at least 1: 1 drops every time, 3 draws from 0 to 2 and drops on one draw in
  // three.
  if (kes::cMath::RandRectl(0, alChance - 1) != 0) return;
  mpShooter->CreatePowerUp(static_cast<eShooterPowerUpType>(kes::cMath::RandRectl(0, 2)), mvPosition);
}

//-----------------------------------------------------------------------------------------
// The ordinary kinds

cShooterEnemyOctu::cShooterEnemyOctu(cShooter* apShooter) : cShooterEnemy(apShooter) {
  SetUp("schmup_enemy_octu.bmp", 4, 100, kes::cVector2f(0, 100));
  mfTimeOnPath = 3;
}

void cShooterEnemyOctu::OnDestroy(bool abByPlayer) {
  (void)abByPlayer;
  CreateExplosion01();
  mpShooter->PlaySound("schmup_enemy_die_small", 1);
}

void cShooterEnemyOctu::UpdateAI(float afTimeStep) {
  // The sine starts at 0 with the enemy's age, so the octu swings from its starting x to about 323
  // units to the right and back. On a path this has no effect.
  mvVel.x = Sine(1.3 * mfTime) * 210;
  mfFireCount += afTimeStep;
  if (mfFireCount > 2) {
    mfFireCount = 0;
    Fire(eShooterEnemyBullet_Normal, kes::cVector2f(0, 300));
  }
}

cShooterEnemyEgg::cShooterEnemyEgg(cShooter* apShooter) : cShooterEnemy(apShooter) {
  SetUp("schmup_enemy_egg.bmp", 14, 300, kes::cVector2f(0, 50));
}

void cShooterEnemyEgg::OnDestroy(bool abByPlayer) {
  (void)abByPlayer;
  CreateExplosion01();
  // Unlike the banana and the spinner, the egg may drop whoever destroys it.
  DropPowerUp(3);
  mpShooter->PlaySound("schmup_enemy_die_small", 1);
}

void cShooterEnemyEgg::UpdateAI(float afTimeStep) {
  mfFireCount += afTimeStep;
  if (mfFireCount <= 3) return;
  mfFireCount = 0;
  // Near-zero rather than zero components, as every straight volley of the game has.
  if (mlFireType != 0) {
    FireVolley({{200, 0.001f}, {0.001f, -200}, {-200, 0.001f}, {0.001f, 200}});
  } else {
    FireVolley({{200, 200}, {200, -200}, {-200, -200}, {-200, 200}});
  }
  // Alternates the two patterns, beginning with the diagonal one.
  mlFireType = mlFireType == 0 ? 1 : 0;
}

cShooterEnemyBanana::cShooterEnemyBanana(cShooter* apShooter, float afDir) : cShooterEnemy(apShooter) {
  SetUp("schmup_enemy_banana.bmp", 12, 100, kes::cVector2f(40 * afDir, 0));
}

void cShooterEnemyBanana::OnDestroy(bool abByPlayer) {
  CreateExplosion01();
  if (abByPlayer) DropPowerUp(2);
  mpShooter->PlaySound("schmup_enemy_die_small", 1);
}

void cShooterEnemyBanana::UpdateAI(float afTimeStep) {
  // Overwrites y on each update, so the spawn height is lost. The banana starts near 275 and
  // swings between 0 and 550 in about 6.3 seconds.
  mvPosition.y = (Sine(mfTime) + 1) * 0.5f * 550;
  mfFireCount += afTimeStep;
  // The count keeps growing while the banana is low on the screen, so the shot comes as soon as it
  // rises above 30. It stays there for under a second, too short for a second shot.
  if (mfFireCount > 2 && mvPosition.y < 30) {
    mfFireCount = 0;
    AimAtPlayer(300);
  }
}

cShooterEnemySpinner::cShooterEnemySpinner(cShooter* apShooter) : cShooterEnemy(apShooter) {
  SetUp("schmup_enemy_spinner.bmp", 4, 500, kes::cVector2f(0, 0));
}

void cShooterEnemySpinner::OnDestroy(bool abByPlayer) {
  CreateExplosion01();
  if (abByPlayer) DropPowerUp(2);
  // The last ring flies however the spinner dies, burning out included.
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
  const kes::cVector2f& vShip = mpShooter->mpPlayer->mvPosition;
  const float fDistance = (vShip - mvPosition).Length();
  // Steers by acceleration, so the spinner swings round in curves: reversing from full speed takes
  // 2 seconds.
  mvVel += Direction(mvPosition, vShip) * 200 * afTimeStep;
  const float fSpeed = mvVel.Length();
  // Cuts the length and keeps the direction: a speed of 250 is scaled by 0.8. Being above 200,
  // fSpeed cannot be zero here.
  if (fSpeed > 200) mvVel = mvVel * (200 / fSpeed);
  // Close to the ship the spinner burns out.
  if (fDistance < 250) {
    mfDamageCount += afTimeStep;
    if (mfDamageCount > 0.2f) {
      mfDamageCount = 0;
      // One health per 0.2 seconds uses up the spinner's 4 in a little over 0.8 seconds. False
      // means neither score nor power-up.
      Damage(1, false);
    }
  }
}

cShooterEnemyCrabbo::cShooterEnemyCrabbo(cShooter* apShooter, float afDir) : cShooterEnemy(apShooter) {
  SetUp("schmup_enemy_crabbo.bmp", 15, 500, kes::cVector2f(40 * afDir, 100));
}

void cShooterEnemyCrabbo::OnDestroy(bool abByPlayer) {
  (void)abByPlayer;
  CreateExplosion01();
  mpShooter->PlaySound("schmup_enemy_die_small", 1);
}

void cShooterEnemyCrabbo::UpdateAI(float afTimeStep) {
  mfFireCount += afTimeStep;
  // The first burst has 8 shots, half a second apart. With none left the count runs on to 5, which
  // loads 15 more.
  if (mfFireCount > 0.5f && mlShotsLeft > 0) {
    AimAtPlayer(300);
    --mlShotsLeft;
    mfFireCount = 0;
  } else if (mfFireCount >= 5) {
    mlShotsLeft = 15;
    mfFireCount = 0;
  }
}
