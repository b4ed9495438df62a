// The bosses' shared steps.
#include "ShooterBossSteps.h"

#include <cmath>

#include "Shooter.h"
#include "ShooterEnemy.h"
#include "ShooterPlayer.h"

namespace shooterboss {

namespace {

/// Bosses sink in at this speed, units per second.
const float kSinkSpeed = 40;
/// The entering bosses stop below this line.
const float kEnterLine = 150;
/// Bullets of a stream: one every 0.05 seconds, straight down at 1200 units per second.
const float kStreamInterval = 0.05f;
const kes::cVector2f kStreamVel(0, 1200);

float Sine(double afX) { return static_cast<float>(std::sin(afX)); }

}  // namespace

void SetUpBoss(cShooterEnemy* apBoss, const kes::tString& asImage, float afHealth, int alPoints) {
  apBoss->SetUp(asImage, afHealth, alPoints, kes::cVector2f(0, kSinkSpeed));
  apBoss->mfZ = -0.1f;
}

void BigDestroy(cShooterEnemy* apBoss) {
  apBoss->CreateExplosion02();
  apBoss->mpShooter->PlaySound("schmup_enemy_die_big", 1);
}

void EnterStep(cShooterEnemy* apBoss, int& alState) {
  if (apBoss->mvPosition.y <= kEnterLine) return;
  apBoss->mvVel.y = 0;
  alState = eBossState_Swaying;
  apBoss->mfTime = 0;
}

// Both speeds start from 0, because the state clock is 0 when swaying begins. The vertical sine
// stays positive until t is about 12.6, so a sway of ten clock seconds sinks all the way.
void SwayStep(cShooterEnemy* apBoss) {
  const float t = apBoss->mfTime;
  apBoss->mvVel = kes::cVector2f(Sine(0.5 * t) * 60, Sine(0.25 * t) * 20);
}

void ChargeStep(cShooterEnemy* apBoss) {
  cShooter* pShooter = apBoss->mpShooter;
  // Y grows downwards. At or above the line this leaves the vertical speed as it was.
  if (apBoss->mvPosition.y > kEnterLine) apBoss->mvVel.y = -kSinkSpeed;
  // The speed equals the remaining gap: 100 units away gives 100 units per second, easing off as
  // the boss closes in.
  apBoss->mvVel.x = pShooter->mpPlayer->mvPosition.x - apBoss->mvPosition.x;
  pShooter->CreateSparks(apBoss->mvPosition - kes::cVector2f(0, 20), 1);
}

void FollowStep(cShooterEnemy* apBoss) {
  apBoss->mvVel = kes::cVector2f(apBoss->mpShooter->mpPlayer->mvPosition.x - apBoss->mvPosition.x, 0);
}

void StreamStep(cShooterEnemy* apBoss, float& afRapidCount, float afTimeStep) {
  afRapidCount += afTimeStep;
  // The count goes back to 0 rather than down by the interval, so a call fires at most one bullet.
  // With steps of 0.02 the third call fires, at 0.06.
  if (afRapidCount < kStreamInterval) return;
  apBoss->Fire(eShooterEnemyBullet_Normal, kStreamVel);
  afRapidCount = 0;
}

void ChangeState(cShooterEnemy* apBoss, int& alState, int alNext) {
  alState = alNext;
  apBoss->mfTime = 0;
}

}  // namespace shooterboss
