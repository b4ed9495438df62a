// The dog class and the states in which it differs from the infected: the investigation's
// start, the hunt with its door count, and the bite.

#include "GameEnemy_Dog.h"

#include <tinyxml.h>

#include <algorithm>

#include "Init.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"

// Builds the dog from its keys and states, and runs its investigation, hunt and bite. The
// constructor reads the settings first, then adds the states, which reach those settings through
// mpHunter. In the hunt the dog follows a path, goes to the door state when stuck at a door, and
// attacks once the player is near. The bite ends in eating or a flight. Flags kept in the hunt
// state survive the visit to the door state and are judged when the hunt is entered again.
int cGameEnemy_Dog::lAssCount = 0;

cGameEnemy_Dog::cGameEnemy_Dog(cInit* apInit, const kes::tString& asName, TiXmlElement* apGameElem)
    : iGameEnemy_PackHunter(apInit, asName, apGameElem) {
  LoadBaseProperties(apGameElem);
  LoadPackKeys(apGameElem);
  // The hunt has no thresholds of its own: it reuses the calm ones.
  mfHuntMinSeeChance = mfIdleMinSeeChance;
  // Copied after both loads; any earlier, the values from the keys would be missed.
  mfHuntMinHearVolume = mfIdleMinHearVolume;
  msAttentionAnimation = "Angry";

  // Copies the names as they stand now, so this too has to follow the loads. A sound that was not
  // set adds an empty name.
  for (const kes::tString* pSound :
       {&msIdleSound, &msInvestigateSound, &msAttentionSound, &mAttack.msStartSound, &mAttack.msHitSound,
        &mBreakDoor.msStartSound, &mBreakDoor.msHitSound, &msKnockDownSound, &msDeathSound, &msCallBackupSound})
    mvPreloadSounds.push_back(*pSound);

  // ChangeState picks a state by its id, so each id that the dog's states change to needs its
  // state in this list.
  AddState(new cGameEnemyState_PackHunter_Idle(apInit, this));
  AddState(new cGameEnemyState_Dog_Hunt(apInit, this));
  AddState(new cGameEnemyState_Dog_Attack(apInit, this));
  AddState(new cGameEnemyState_Dog_Flee(apInit, this));
  AddState(new cGameEnemyState_Dog_KnockDown(apInit, this));
  AddState(new cGameEnemyState_Dog_Dead(apInit, this));
  AddState(new cGameEnemyState_PackHunter_Patrol(apInit, this));
  AddState(new cGameEnemyState_Dog_Investigate(apInit, this));
  AddState(new cGameEnemyState_Dog_BreakDoor(apInit, this));
  AddState(new cGameEnemyState_PackHunter_CallBackup(apInit, this));
  AddState(new cGameEnemyState_PackHunter_MoveTo(apInit, this));
  AddState(new cGameEnemyState_PackHunter_Eat(apInit, this));
  AddState(new cGameEnemyState_PackHunter_Attention(apInit, this));
}

void cGameEnemy_Dog::OnUpdate(float afTimeStep) {
  if (!mbActive) return;
  // Heals one point in six seconds, and only up to just past half: with a maximum of 100, a dog at
  // 50 still gains and then stops. A dead dog does not heal.
  if (mfHealth > 0 && mpInit && mpInit->mDifficulty != eGameDifficulty_Easy && mfHealth <= mfMaxHealth * 0.5f)
    mfHealth += afTimeStep / 6.0f;
  if (mfHealth <= 0 || mpCharBody == nullptr || !mpCharBody->IsActive()) return;

  ++lAssCount;
  if (lAssCount % 2 != 0) return;

  // Keep the rear out of walls: the body is short in front and long behind.
  kes::cVector3f vFwd = mpCharBody->GetForward();
  if (mGroundFinder.GetGround(CurrentPhysics(), mpCharBody->GetPosition(), vFwd * -1, nullptr, nullptr,
                              mfLengthBodyToAss) &&
      mGroundFinder.mfMinDist < mfLengthBodyToAss) {
    // Slides the dog forward at no more than 2 units per second of step time and never further
    // than needed. With a length of 1 and a wall 0.7 behind, 0.3 is missing and is closed over
    // several checks.
    float fPush = std::min(2 * afTimeStep, mfLengthBodyToAss - mGroundFinder.mfMinDist);
    mpCharBody->SetPosition(mpCharBody->GetPosition() + vFwd * fPush, false);
  }
}

//-----------------------------------------------------------------------------------------
// INVESTIGATE: the sound at every start, and the set-up goes on when no path is found.

void cGameEnemyState_Dog_Investigate::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  EnterWalkingState(mpHunter->mfIdleFOV);
  mpEnemy->PlaySound(mpHunter->msInvestigateSound);
  if (!WalkToInvestigatedPoint()) mpEnemy->ChangeState(eEnemyStateId_Idle);
  mpMover->SetMaxDoorToughness(-1);
  RemoveAttacker();
  mfIdleSoundTime = RandomIdleSoundTime();
  // A new noise during an investigation enters this state again; the loudest volume so far is kept
  // then and only forgotten when coming from another state.
  if (mlPreviousState != eEnemyStateId_Investigate) mfHighestVolume = 0;
  mfHearSoundCount = 5;
}

//-----------------------------------------------------------------------------------------
// HUNT: a dog that keeps running into doors without seeing the player gives up.

void cGameEnemyState_Dog_Hunt::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  EnterHunt();
  // The flag was set by OnUpdate before it left for the door, so here it tells that the hunt
  // resumes after a door.
  if (mbBreakingDoor && !mpEnemy->CanSeePlayer()) {
    // Compares before it adds: the counts 0 and 1 let the hunt go on, and the third return in a
    // row without seeing the player ends it.
    if (mlBreakDoorCount++ >= 2) {
      mpEnemy->ChangeState(eEnemyStateId_Idle);
      return;
    }
  } else {
    // Seeing the player, or entering the hunt without a door before it, starts the count afresh.
    mlBreakDoorCount = 0;
  }
  mbBreakingDoor = false;
  StartTrack();
}

void cGameEnemyState_Dog_Hunt::OnUpdate(float afTimeStep) {
  kes::iCharacterBody *pPlayerBody, *pBody;
  if (!BodiesToHunt(pPlayerBody, pBody)) return;

  // The update goes on after a change: the rest still runs on this state's data.
  if (mpMover->GetStuckCounter() > 1.1f) {
    if (mpEnemy->CheckForDoor()) {
      mbBreakingDoor = true;
      mpEnemy->ChangeState(eEnemyStateId_BreakDoor);
    } else if (mlStuckAtMaxCount++ >= 5) {
      mpEnemy->ChangeState(eEnemyStateId_Idle);
    }
    // Starts the stuck time again, so the next try gets its full 1.1 seconds.
    mpMover->SetStuckCounter(0);
  }

  PlanPath(pPlayerBody, afTimeStep);
  if (ChaseDirectly(pPlayerBody, afTimeStep)) {
    if (mpMover->DistanceToChar2D(pPlayerBody) < mpHunter->mfAttackDistance) {
      if (CanReach(pBody, pPlayerBody)) {
        mpEnemy->ChangeState(eEnemyStateId_Attack);
      } else {
        // Near but out of reach, for example with something in between, the dog leaps anyway one
        // time in five and otherwise backs off.
        mpEnemy->ChangeState(kes::cMath::RandRectf(0, 1) < 0.2f ? eEnemyStateId_Attack : eEnemyStateId_Flee);
      }
    }
    // While the dog chases the player directly he is not lost, so the search below is left out.
    return;
  }
  SearchForLostPlayer(mbLostPlayer, mfLostPlayerCount, mfMaxLostPlayerCount, true, afTimeStep);
}

//-----------------------------------------------------------------------------------------
// ATTACK: a leap at the player, one bite when within reach, then eating a dead player or a
// flight.

void cGameEnemyState_Dog_Attack::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->SetupBody();
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  const cEnemyAttackSettings& bite = mpHunter->mAttack;
  // A bite speed of 0 means a bite on the spot: neither the turn nor the run in OnUpdate takes
  // place.
  if (bite.mfSpeed > 0) {
    SetForwardSpeed(bite.mfSpeed);
    // So high that the turn is practically instant and the dog keeps facing a player who dodges.
    mpMover->SetMaxTurnSpeed(10000);
  }
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  // The high leap needs a player whose centre is more than 0.1 above the dog's; without a player
  // the low one is used.
  bool bHigh = pBody && pPlayerBody && pPlayerBody->GetPosition().y > pBody->GetPosition().y + 0.1f;
  mpEnemy->PlayAnim(bHigh ? "Attack" : "AttackLow", false, 0.2f);
  mpEnemy->PlaySound(bite.msStartSound);
  mfDamageTimer = bite.mfDamageTime;
  mfJumpTimer = mpHunter->mfAttackJumpTime;
  mbAttacked = false;
  // The attack callback runs on every attack: it is not emptied.
  RunRepeatingCallback(mpEnemy->msOnAttackCallback);
}

void cGameEnemyState_Dog_Attack::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  EndBlow();
}

void cGameEnemyState_Dog_Attack::OnUpdate(float afTimeStep) {
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  if (pPlayerBody == nullptr || pBody == nullptr) return;
  const cEnemyAttackSettings& bite = mpHunter->mAttack;
  if (bite.mfSpeed > 0) {
    // The dog first only turns with the player, and runs straight at him once the jump time has
    // passed.
    if (mfJumpTimer > 0) {
      mpMover->TurnToPos(pPlayerBody->GetFeetPosition());
      mfJumpTimer -= afTimeStep;
    } else {
      mpMover->MoveDirectToPos(pPlayerBody->GetFeetPosition(), afTimeStep);
    }
  }
  if (mbAttacked) return;
  kes::cVector3f vDiff = pPlayerBody->GetPosition() - pBody->GetPosition();
  // Height is left out, so a player on a step is as near as one on the floor.
  vDiff.y = 0;
  // The bite needs both the time run down and the player in range. The timer keeps running while
  // he is too far, so once it is used up the bite comes the moment he is near enough.
  if (vDiff.Length() > bite.mfDamageRange || mfDamageTimer > 0) {
    mfDamageTimer -= afTimeStep;
    return;
  }
  if (mpHunter->ShapeAttack(bite, bite.mfDamageRange, bite.RandomDamage())) mpEnemy->PlaySound(bite.msHitSound);
  // Set whether or not the blow hit: each attack gets one bite.
  mbAttacked = true;
}

void cGameEnemyState_Dog_Attack::OnPostSceneDraw() {
  mpHunter->DrawAttackBox(mpHunter->mAttack.mvDamageSize, mpHunter->mAttack.mfDamageRange);
}

void cGameEnemyState_Dog_Attack::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  // Only a dead player lying near is eaten. In every other case, even after a miss, the dog flees
  // before it can attack again.
  if (PlayerHealth() <= 0 && pPlayerBody && mpMover->DistanceToChar2D(pPlayerBody) < 2.3f) {
    mpEnemy->mfEatTime = 60;
    mpEnemy->ChangeState(eEnemyStateId_Eat);
  } else {
    mpEnemy->ChangeState(eEnemyStateId_Flee);
  }
}
