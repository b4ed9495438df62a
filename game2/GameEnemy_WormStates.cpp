// The worm's states: idle (only until the first update, or while penned), hunt (crawl after the
// player and bite at a fixed interval) and dead.

#include <string>

#include "GameEnemy_Worm.h"
#include "Init.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"

// The downcast is unchecked, so these states may only be created for a cGameEnemy_Worm; with
// another enemy type every use of mpWorm would be undefined.
iGameEnemyState_Worm_Base::iGameEnemyState_Worm_Base(int alId, cInit* apInit, iGameEnemy* apEnemy)
    : iGameEnemyState(alId, apInit, apEnemy), mpWorm(static_cast<cGameEnemy_Worm*>(apEnemy)) {}

void iGameEnemyState_Worm_Base::PlayIdle() {
  mpEnemy->PlayAnim("Idle", true, 0.2f, false, 1, false, true);
  mpEnemy->SetupBody();
}

void iGameEnemyState_Worm_Base::OnSeePlayer(const kes::cVector3f& avPosition, float afChance) {
  (void)avPosition;
  // A chance equal to the threshold already counts as seen. Once the player's health is gone, no
  // sighting starts a hunt.
  if (PlayerHealth() > 0 && afChance >= mpWorm->mfIdleMinSeeChance) mpEnemy->ChangeState(eEnemyStateId_Hunt);
}

bool iGameEnemyState_Worm_Base::OnHearNoise(const kes::cVector3f& avPosition, float afVolume) {
  (void)avPosition;
  (void)afVolume;
  return false;
}

void iGameEnemyState_Worm_Base::OnDeath(float afDamage) {
  (void)afDamage;
  mpEnemy->ChangeState(eEnemyStateId_Dead);
}

void iGameEnemyState_Worm_Base::OnFlashlight(const kes::cVector3f& avPosition) {
  (void)avPosition;
  // The beam is a certain sighting of the player, wherever it points.
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  if (pPlayerBody == nullptr) return;
  // Goes through the current state's virtual OnSeePlayer instead of changing state here, so one
  // beam has three results: idle starts the hunt, hunt may regain a lost player, dead ignores it.
  if (iGameEnemyState* pState = mpEnemy->GetState(mpEnemy->GetCurrentStateId()))
    pState->OnSeePlayer(pPlayerBody->GetFeetPosition(), 1);
}

//-----------------------------------------------------------------------------------------
// IDLE

void cGameEnemyState_Worm_Idle::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  PlayIdle();
  mpEnemy->mfFOV = mpWorm->mfIdleFOV;
}

void cGameEnemyState_Worm_Idle::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  // The worm always knows where the player is, but a shut pen keeps it waiting.
  if (!mpEnemy->IsPenned()) mpEnemy->ChangeState(eEnemyStateId_Hunt);
}

//-----------------------------------------------------------------------------------------
// HUNT

void cGameEnemyState_Worm_Hunt::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  PlayIdle();
  SetForwardSpeed(HuntSpeed(mpWorm->mfHuntSpeed, 1.2f));
  mpEnemy->mfFOV = mpWorm->mfHuntFOV;

  // Zero makes the first update look for a way to the player at once; only later checks wait for
  // mfCheckPathTime.
  mfCheckPathCount = 0;
  mfCheckPathTime = 1;
  mbFreePath = false;
  mbLostPlayer = false;
  mfHitSoundCount = 0;
  // Starts at a full interval, so the worm can't bite in the moment the hunt begins.
  mfAttackCount = mpWorm->mfAttackInterval;
  mfHuntSoundCount = kes::cMath::RandRectf(mpWorm->mfHuntSoundMinInterval, mpWorm->mfHuntSoundMaxInterval);
  AddAttacker();
}

void cGameEnemyState_Worm_Hunt::OnUpdate(float afTimeStep) {
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  if (pPlayerBody) mpEnemy->mvLastPlayerPos = pPlayerBody->GetFeetPosition();
  // Past this point the player and both bodies are known to exist, and the code below uses them
  // without further tests. The return matters as well: after the change of state, nothing of the
  // hunt may still run.
  if (PlayerHealth() <= 0 || pPlayerBody == nullptr || pBody == nullptr) {
    mpEnemy->ChangeState(eEnemyStateId_Idle);
    return;
  }
  // A stuck worm gives up this one update: the counter is cleared and neither the timers nor the
  // movement advance until the next.
  if (mpMover->GetStuckCounter() > 2.1f) {
    mpMover->SetStuckCounter(0);
    return;
  }

  UpdateRandomSound(mfHuntSoundCount, afTimeStep, mpWorm->mfHuntSoundMinInterval, mpWorm->mfHuntSoundMaxInterval,
                    mpWorm->msHuntSound);

  // The attack callback runs at every update while the player is close: it is not emptied.
  if (mpMover->DistanceToChar2D(pPlayerBody) < 1.5f) RunRepeatingCallback(mpEnemy->msOnAttackCallback);

  if (mfHitSoundCount > 0) mfHitSoundCount -= afTimeStep;

  // The bite comes on the update after the counter has run out, and the overshoot is dropped. With
  // an interval of 1 and steps of 0.4 it goes 0.6, 0.2, -0.2, and the fourth update bites.
  if (mfAttackCount > 0) {
    mfAttackCount -= afTimeStep;
  } else {
    mfAttackCount = mpWorm->mfAttackInterval;
    // Attack() must stand first in the condition: the bite has to happen even while the hit sound
    // is still waiting for its own interval.
    if (mpWorm->Attack() && mfHitSoundCount <= 0) {
      mpEnemy->PlaySound(mpWorm->mAttack.msHitSound);
      mfHitSoundCount = mpWorm->mfAttackHitSoundInterval;
    }
  }

  if (mfCheckPathCount > 0) {
    mfCheckPathCount -= afTimeStep;
  } else {
    mfCheckPathCount = mfCheckPathTime;
    // A clear line replaces the path, so the mover's old path is stopped before direct steering
    // takes over. Otherwise a new path is requested, and a failed request doubles the wait from 1
    // to 2. A lost player triggers neither.
    if (!mbLostPlayer && mpMover->FreeDirectPathToChar(pPlayerBody)) {
      mbFreePath = true;
      mpMover->Stop();
    } else {
      mbFreePath = false;
      if (!mbLostPlayer && !mpMover->MoveToPos(mpEnemy->mvLastPlayerPos)) mfCheckPathCount *= 2;
    }
  }

  if (mbFreePath) {
    mpMover->MoveDirectToPos(pPlayerBody->GetFeetPosition(), afTimeStep);
    return;
  }
  // Reached only without a free line. While the mover still follows its path, nothing more is
  // needed; when the path has ended or none was found, the player counts as lost and the worm
  // crawls straight ahead from then on.
  if (!mbLostPlayer) {
    if (mpMover->IsMoving()) return;
    mbLostPlayer = true;
  }
  pBody->Move(kes::eCharDir_Forward, 1, afTimeStep);
}

void cGameEnemyState_Worm_Hunt::OnSeePlayer(const kes::cVector3f& avPosition, float afChance) {
  (void)avPosition;
  // Replaces the base handler, which would enter the hunt anew and reset its timers. The hunt's
  // own threshold applies here, not the idle one.
  RegainPlayerBySight(mbLostPlayer, mfCheckPathCount, afChance, mpWorm->mfHuntMinSeeChance);
}

bool cGameEnemyState_Worm_Hunt::OnHearNoise(const kes::cVector3f& avPosition, float afVolume) {
  return RegainPlayerByNoise(mbLostPlayer, mfCheckPathCount, avPosition, afVolume, mpWorm->mfHuntMinHearVolume);
}

void cGameEnemyState_Worm_Hunt::OnPostSceneDraw() {
  mpWorm->DrawAttackBox(mpWorm->mAttack.mvDamageSize, mpWorm->AttackRange());
}

//-----------------------------------------------------------------------------------------
// DEAD

void cGameEnemyState_Worm_Dead::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  PlayIdle();
  RemoveAttacker();
  mpWorm->StopMoveSound();
}

// Nothing here leads out of death: sightings and noises have empty overrides, and the flashlight
// ends in the same empty OnSeePlayer.
void cGameEnemyState_Worm_Dead::OnUpdate(float afTimeStep) { (void)afTimeStep; }
