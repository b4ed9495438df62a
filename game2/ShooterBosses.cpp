// The shooter's bosses and their patterns.
#include "ShooterBosses.h"

#include <cmath>

#include "Shooter.h"
#include "ShooterPlayer.h"

namespace {

/// Bosses sink in at this speed, units per second.
const float kSinkSpeed = 40;
/// The entering bosses stop below this line.
const float kEnterLine = 150;
/// Bullets of a stream: one every 0.05 seconds, straight down at 1200 units per second.
const float kStreamInterval = 0.05f;
const kes::cVector2f kStreamVel(0, 1200);

enum eBossState : int {
  eBossState_Entering = 0,
  eBossState_Swaying = 1,
  eBossState_Charging = 2,
  eBossState_Streaming = 3,
  eBossState_Diving = 4,
  eBossState_Spawning = 5,
};

float Sine(double afX) { return static_cast<float>(std::sin(afX)); }

/// The boss's image, health, points and start: sinking, behind the ordinary enemies.
void SetUpBoss(cShooterEnemy* apBoss, const kes::tString& asImage, float afHealth, int alPoints) {
  apBoss->SetUp(asImage, afHealth, alPoints, kes::cVector2f(0, kSinkSpeed));
  apBoss->mfZ = -0.1f;
}

// Effects only: cShooterEnemy::Damage marks the boss destroyed. A ram also runs this, even when
// the boss survives it.
void BigDestroy(cShooterEnemy* apBoss) {
  apBoss->CreateExplosion02();
  apBoss->mpShooter->PlaySound("schmup_enemy_die_big", 1);
}

/// Entering: sinks until below the line, then stops there and starts swaying.
void EnterStep(cShooterEnemy* apBoss, int& alState) {
  if (apBoss->mvPosition.y <= kEnterLine) return;
  apBoss->mvVel.y = 0;
  alState = eBossState_Swaying;
  apBoss->mfTime = 0;
}

void SwayStep(cShooterEnemy* apBoss) {
  const float t = apBoss->mfTime;
  apBoss->mvVel = kes::cVector2f(Sine(0.5 * t) * 60, Sine(0.25 * t) * 20);
}

/// Charging: rises back above the line, follows the ship sideways and sheds sparks.
void ChargeStep(cShooterEnemy* apBoss) {
  cShooter* pShooter = apBoss->mpShooter;
  if (apBoss->mvPosition.y > kEnterLine) apBoss->mvVel.y = -kSinkSpeed;
  apBoss->mvVel.x = pShooter->mpPlayer->mvPosition.x - apBoss->mvPosition.x;
  pShooter->CreateSparks(apBoss->mvPosition - kes::cVector2f(0, 20), 1);
}

/// Streaming: sits at the ship's x.
void FollowStep(cShooterEnemy* apBoss) {
  apBoss->mvVel = kes::cVector2f(apBoss->mpShooter->mpPlayer->mvPosition.x - apBoss->mvPosition.x, 0);
}

/// One bullet of the stream when its interval is up.
void StreamStep(cShooterEnemy* apBoss, float& afRapidCount, float afTimeStep) {
  afRapidCount += afTimeStep;
  if (afRapidCount < kStreamInterval) return;
  apBoss->Fire(eShooterEnemyBullet_Normal, kStreamVel);
  afRapidCount = 0;
}

void ChangeState(cShooterEnemy* apBoss, int& alState, int alNext) {
  alState = alNext;
  // The durations in the bosses' switches count from 0. A leftover 10 from swaying would end the
  // charge on its first update.
  apBoss->mfTime = 0;
}

}  // namespace

//-----------------------------------------------------------------------------------------

cShooterEnemyBossBottle::cShooterEnemyBossBottle(cShooter* apShooter) : cShooterEnemy(apShooter) {
  SetUpBoss(this, "schmup_enemy_boss_bottle.bmp", 150, 5000);
}

void cShooterEnemyBossBottle::OnDestroy(bool abByPlayer) {
  (void)abByPlayer;
  BigDestroy(this);
}

void cShooterEnemyBossBottle::UpdateAI(float afTimeStep) {
  // Until y passes 190 the sinking speed from SetUpBoss stays in force. Then the vertical speed
  // becomes 0, so y stays put and the condition stays true.
  if (mvPosition.y > 190) mvVel = kes::cVector2f(Sine(0.5 * mfTime) * 60, 0);
  mfFireCount += afTimeStep;
  if (mfFireCount > 2) {
    mfFireCount = 0;
    // The diagonals use 70 because (70, 70) is about 99 long, so the ring spreads almost evenly at
    // 100 units per second.
    FireVolley(
        {{0.001f, 100}, {100, 0.001f}, {0.001f, -100}, {-100, 0.001f}, {-70, 70}, {70, 70}, {70, -70}, {-70, -70}});
  }
  mfAimCount += afTimeStep;
  if (mfAimCount > 1) {
    mfAimCount = 0;
    AimAtPlayer(200);
  }
}

//-----------------------------------------------------------------------------------------

cShooterEnemyBossElGloamfen::cShooterEnemyBossElGloamfen(cShooter* apShooter) : cShooterEnemy(apShooter) {
  SetUpBoss(this, "schmup_enemy_boss2.bmp", 200, 7500);
}

void cShooterEnemyBossElGloamfen::OnDestroy(bool abByPlayer) {
  (void)abByPlayer;
  BigDestroy(this);
}

void cShooterEnemyBossElGloamfen::UpdateAI(float afTimeStep) {
  // cShooterEnemy::Update has already added this step, so the limits below pass in half their
  // number: the sway's 10 takes 5 seconds of step time.
  mfTime += afTimeStep;
  if (mlState == eBossState_Entering || mlState == eBossState_Swaying) {
    // This timer gets the step once, so its 2 is a full 2 seconds. It pauses while charging or
    // streaming and goes on from the same value.
    mfSpreadCount += afTimeStep;
    if (mfSpreadCount >= 2) {
      // Equal y speeds keep the five bullets in one level row that widens as it falls.
      FireVolley({{0, 60}, {-30, 60}, {30, 60}, {-50, 60}, {50, 60}});
      mfSpreadCount = 0;
    }
  }
  if (mlState == eBossState_Streaming) StreamStep(this, mfRapidCount, afTimeStep);

  // After entering, the boss loops through swaying, charging and streaming. A change made here
  // takes effect on the next update, and so do the velocities, since the base moves the boss
  // before it calls UpdateAI.
  switch (mlState) {
    case eBossState_Entering:
      EnterStep(this, mlState);
      break;
    case eBossState_Swaying:
      SwayStep(this);
      if (mfTime > 10) ChangeState(this, mlState, eBossState_Charging);
      break;
    case eBossState_Charging:
      ChargeStep(this);
      if (mfTime > 5) ChangeState(this, mlState, eBossState_Streaming);
      break;
    case eBossState_Streaming:
      FollowStep(this);
      if (mfTime > 2) ChangeState(this, mlState, eBossState_Swaying);
      break;
    default:
      break;
  }
}

//-----------------------------------------------------------------------------------------

cShooterEnemyBossHunterHead::cShooterEnemyBossHunterHead(cShooter* apShooter) : cShooterEnemy(apShooter) {
  SetUpBoss(this, "schmup_enemy_boss_hunter.bmp", 300, 10000);
  // The base refills the allowance only while it is under 2, so these 100 seconds are one budget
  // that all dives draw on.
  mfOutsideTime = 100;
}

void cShooterEnemyBossHunterHead::OnDestroy(bool abByPlayer) {
  (void)abByPlayer;
  BigDestroy(this);
}

void cShooterEnemyBossHunterHead::UpdateAI(float afTimeStep) {
  mfTime += afTimeStep;
  if (mlState == eBossState_Swaying) {
    mfVolleyCount += afTimeStep;
    if (mfVolleyCount >= 1) {
      // The flag starts false, so the first volley is diagonal. Those bullets fly at about 141
      // units per second, the straight ones at 100.
      if (mbVolleyStraight) {
        FireVolley({{0, 100}, {100, 0}, {-100, 0}, {0, -100}});
      } else {
        FireVolley({{100, 100}, {100, -100}, {-100, -100}, {-100, 100}});
      }
      mbVolleyStraight = !mbVolleyStraight;
      mfVolleyCount = 0;
    }
  }

  const kes::cVector2f& vShip = mpShooter->mpPlayer->mvPosition;
  switch (mlState) {
    case eBossState_Entering:
      EnterStep(this, mlState);
      break;
    case eBossState_Swaying:
      SwayStep(this);
      if (mfTime > 10) ChangeState(this, mlState, eBossState_Spawning);
      break;
    case eBossState_Spawning:
      // Clearing the speed each update makes the boss hold its height once ChargeStep has lifted
      // it to the line. Otherwise the last upward speed would carry on.
      mvVel = kes::cVector2f(0, 0);
      // The doubled clock reaches 0.75 after 0.375 seconds of step time, so six spinners take
      // about 2.25 seconds.
      if (mfTime > 0.75f) {
        mpShooter->PlaySound("schmup_enemy_boss3_spawn", 1);
        cShooterEnemySpinner* pSpinner = new cShooterEnemySpinner(mpShooter);
        pSpinner->SetPosition(mvPosition + kes::cVector2f(mbSpawnRight ? 30.0f : -30.0f, 0));
        mbSpawnRight = !mbSpawnRight;
        // The sixth spinner ends the phase, and the count is refilled for the next one.
        if (--mlSpawnsLeft == 0) {
          mlState = eBossState_Charging;
          mlSpawnsLeft = 6;
        }
        // This reset times the next spinner and, after the last one, also starts the charge's
        // clock at 0.
        mfTime = 0;
        mpShooter->AddObject(pSpinner);
      }
      // While it spawns the boss also follows the ship sideways and sheds sparks.
      ChargeStep(this);
      break;
    case eBossState_Charging:
      ChargeStep(this);
      if (mfTime > 5) ChangeState(this, mlState, eBossState_Streaming);
      break;
    case eBossState_Streaming:
      FollowStep(this);
      // Bullets come only in the first 2 clock seconds. From then until 5 the boss just tracks the
      // ship, before it dives.
      if (mfTime < 2) StreamStep(this, mfRapidCount, afTimeStep);
      if (mfTime > 5) {
        // Aimed once, at where the ship is now. An offset of (100, 300) gives (200, 600), which
        // covers the offset in half a second and then flies on past.
        mvVel = (vShip - mvPosition) * 2;
        ChangeState(this, mlState, eBossState_Diving);
      }
      break;
    case eBossState_Diving:
      if (mfTime > 5) {
        // The speed equals the gap to (400, 150), so both axes close in at the same rate. From
        // (700, 550) the boss is about 15 units off in x when y gets down to 170.
        mvVel = kes::cVector2f(400 - mvPosition.x, 150 - mvPosition.y);
        // Only y is tested, and a band is needed because the shrinking speed never lands exactly
        // on 150.
        if (mvPosition.y > 120 && mvPosition.y < 170) ChangeState(this, mlState, eBossState_Swaying);
      }
      break;
    default:
      break;
  }
}
