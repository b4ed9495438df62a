// The dog's and the infected's common keys and shared reactions, their calm states, and the
// parts of the hunt, the door blow and the call for help that are the same for both.

#include "GameEnemy_PackHunter.h"

#include <tinyxml.h>

#include <algorithm>

#include "AttackHandler.h"
#include "Init.h"
#include "MapHandler.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/AnimationState.h"
#include "system/String.h"
#include "system/XmlFile.h"

// Runs two kinds of enemy as a set of states: the enemy holds the settings and the target, and its
// current state reacts to time, sight, noise, light, hits and death, often by asking the enemy for
// another state. Calm states lead through ATTENTION or directly to HUNT, and most finished walks
// return to IDLE, which resumes a patrol route if there is one. States hand data on through the
// enemy: mvMoveToPos, mvLastPlayerPos and mfDoorBreakCount. They also share the mover's stuck
// counter and door limit, so a state that changes these affects the next one. Settings must be
// read before OnLoad builds the attack boxes.
iGameEnemy_PackHunter::iGameEnemy_PackHunter(cInit* apInit, const kes::tString& asName, TiXmlElement* apGameElem)
    : iGameEnemy(apInit, asName, apGameElem) {}

// Numbers and angles pass the member's present value as the default, so a kind can set its own
// default before this call. Strings default to empty instead.
void iGameEnemy_PackHunter::LoadPackKeys(TiXmlElement* apGameElem) {
  auto Attr = [apGameElem](const char* asKey) { return apGameElem ? apGameElem->Attribute(asKey) : nullptr; };
  auto Float = [&](const char* asKey, float& afValue) { afValue = kes::XmlFloat(apGameElem, asKey, afValue); };
  auto Str = [&](const char* asKey, kes::tString& asValue) { asValue = kes::cString::ToString(Attr(asKey), ""); };
  LoadSenseKeys(apGameElem);
  Float("LengthBodyToAss", mfLengthBodyToAss);
  Float("MinKnockDamage", mfMinKnockDamage);
  Float("CertainKnockDamage", mfCertainKnockDamage);
  Str("IdleSound", msIdleSound);
  // This spelling is the key looked up in the entity file. Changing it here alone would leave
  // files that use it with the default interval.
  Float("IdleSoundMinInteraval", mfIdleSoundMinInteraval);
  Float("IdleSoundMaxInteraval", mfIdleSoundMaxInteraval);
  Float("IdleCallBackupChance", mfIdleCallBackupChance);
  Str("InvestigateSound", msInvestigateSound);
  Str("InvestigateOverSound", msInvestigateOverSound);
  Str("AttentionSound", msAttentionSound);
  Float("AttentionTime", mfAttentionTime);
  Float("AttentionMinDist", mfAttentionMinDist);
  Float("AttackDistance", mfAttackDistance);
  Float("AttackJumpTime", mfAttackJumpTime);
  mAttack.Read(apGameElem, "Attack");
  Str("BreakDoorAnimation", msBreakDoorAnimation);
  mBreakDoor.Read(apGameElem, "BreakDoor");
  mbBreakDoorRiseAtEnd = kes::cString::ToBool(Attr("BreakDoorRiseAtEnd"), mbBreakDoorRiseAtEnd);
  Str("KnockDownSound", msKnockDownSound);
  Str("DeathSound", msDeathSound);
  Float("FleePositionChance", mfFleePositionChance);
  Float("FleePositionMaxTime", mfFleePositionMaxTime);
  Float("FleePositionMinDistance", mfFleePositionMinDistance);
  Float("FleePositionMaxDistance", mfFleePositionMaxDistance);
  Float("FleeBackChance", mfFleeBackChance);
  Float("FleeBackTime", mfFleeBackTime);
  Float("FleeBackSpeed", mfFleeBackSpeed);
  Str("CallBackupAnimation", msCallBackupAnimation);
  Str("CallBackupSound", msCallBackupSound);
  Float("CallBackupRange", mfCallBackupRange);
  ReadAngle(apGameElem, "EatFOV", mfEatFOV);
  Float("EatMinSeeChance", mfEatMinSeeChance);
  Float("EatMinHearVolume", mfEatMinHearVolume);
}

void iGameEnemy_PackHunter::OnLoad() {
  if (kes::iPhysicsWorld* pPhysics = CurrentPhysics()) {
    // The box takes its size from the attack settings at this moment, so the keys must already be
    // loaded; a later change of mvDamageSize does not resize it.
    mAttack.mpShape = pPhysics->CreateBoxShape(mAttack.mvDamageSize, nullptr);
    mBreakDoor.mpShape = pPhysics->CreateBoxShape(mBreakDoor.mvDamageSize, nullptr);
  }
  ChangeState(eEnemyStateId_Idle);
}

bool iGameEnemy_PackHunter::MoveToPos(const kes::cVector3f& avPos) {
  // A refusal leaves mvMoveToPos untouched, because an investigation under way uses the same
  // member as its target.
  if (mlCurrentState != eEnemyStateId_Idle && mlCurrentState != eEnemyStateId_Patrol) return false;
  // Stored before the state change, since MOVETO reads it on entry. The true returned below means
  // the order was taken, not that a path exists: MOVETO turns back when it finds none.
  mvMoveToPos = avPos;
  ChangeState(eEnemyStateId_MoveTo);
  return true;
}

//-----------------------------------------------------------------------------------------
// Shared reactions

iGameEnemyState_PackHunter::iGameEnemyState_PackHunter(int alId, cInit* apInit, iGameEnemy* apEnemy)
    : iGameEnemyState(alId, apInit, apEnemy), mpHunter(static_cast<iGameEnemy_PackHunter*>(apEnemy)) {}

float iGameEnemyState_PackHunter::RandomIdleSoundTime() {
  return kes::cMath::RandRectf(mpHunter->mfIdleSoundMinInteraval, mpHunter->mfIdleSoundMaxInteraval);
}

void iGameEnemyState_PackHunter::UpdateIdleSound(float& afTime, float afTimeStep) {
  UpdateRandomSound(afTime, afTimeStep, mpHunter->mfIdleSoundMinInteraval, mpHunter->mfIdleSoundMaxInteraval,
                    mpHunter->msIdleSound);
}

void iGameEnemyState_PackHunter::OnSeePlayer(const kes::cVector3f& avPosition, float afChance) {
  (void)avPosition;
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  // The body test has to come before the distance is taken. A dead player or a glimpse below the
  // idle threshold changes nothing.
  if (PlayerHealth() <= 0 || afChance < mpHunter->mfIdleMinSeeChance || pPlayerBody == nullptr) return;
  float fDist = (mpEnemy->GetCharacterBody()->GetFeetPosition() - pPlayerBody->GetFeetPosition()).Length();
  // Far players are watched first, near ones hunted at once. With AttentionMinDist 10, a player at
  // 12 leads to ATTENTION and one at 6 to HUNT; with the default 0, every distance leads to
  // ATTENTION.
  if (fDist >= mpHunter->mfAttentionMinDist) {
    mpEnemy->ChangeState(eEnemyStateId_Attention);
  } else {
    mpEnemy->ChangeState(eEnemyStateId_Hunt);
    mpEnemy->PlaySound(mpHunter->msIdleFoundPlayerSound);
  }
}

bool iGameEnemyState_PackHunter::OnHearNoise(const kes::cVector3f& avPosition, float afVolume) {
  return InvestigateNoise(avPosition, afVolume, mpHunter->mfIdleMinHearVolume);
}

void iGameEnemyState_PackHunter::OnTakeHit(float afDamage) {
  KnockDownByHit(afDamage, mpHunter->mfMinKnockDamage, mpHunter->mfCertainKnockDamage);
}

void iGameEnemyState_PackHunter::OnDeath(float afDamage) {
  (void)afDamage;
  mpEnemy->ChangeState(eEnemyStateId_Dead);
}

void iGameEnemyState_PackHunter::OnFlashlight(const kes::cVector3f& avPosition) {
  // Set before the change of state, because the investigation walks to mvMoveToPos. No chance or
  // distance is tested here: light always draws this reaction unless a state overrides it.
  mpEnemy->mvMoveToPos = avPosition;
  mpEnemy->ChangeState(eEnemyStateId_Investigate);
}

// With alCount at 0, the first 1.5 s of being stuck checks for a door and raises the count to 1;
// the next time the walk is stuck, it gives up. The count stays 1 after that, so the caller must
// clear it before another walk. False does not mean the state is unchanged, as a door ahead has
// already led to BREAKDOOR.
bool iGameEnemyState_PackHunter::GiveUpWhenStuck(int& alCount) {
  if (mpMover->GetStuckCounter() <= 1.5f) return false;
  if (alCount == 1) {
    mpEnemy->ChangeState(eEnemyStateId_Idle);
    return true;
  }
  if (mpEnemy->CheckForDoor()) mpEnemy->ChangeState(eEnemyStateId_BreakDoor);
  // Without this the counter would still be above 1.5 at the next update, and the second chance
  // would be gone at once.
  mpMover->SetStuckCounter(0);
  ++alCount;
  return false;
}

//-----------------------------------------------------------------------------------------
// IDLE

void cGameEnemyState_PackHunter_Idle::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  EnterWalkingState(mpHunter->mfIdleFOV);
  // The counterpart of AddAttacker in StartTrack. Calm states do this on entry, since leaving HUNT
  // does not.
  RemoveAttacker();
}

void cGameEnemyState_PackHunter_Idle::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  // IDLE is only a stopover for an enemy with a route, so states that end in IDLE need not know
  // about patrols.
  if (!mpEnemy->mvPatrolNodes.empty()) mpEnemy->ChangeState(eEnemyStateId_Patrol);
}

//-----------------------------------------------------------------------------------------
// PATROL

void cGameEnemyState_PackHunter_Patrol::WalkToCurrentNode() {
  // Both failures advance the route and use the ordinary wait, after which OnUpdate calls this
  // again for the next node.
  kes::cAINode* pNode = mpEnemy->GetPatrolAINode(mpEnemy->mlCurrentPatrolNode);
  // A route node that names no path node is passed like one without a path.
  if (pNode == nullptr || !mpMover->MoveToPos(pNode->GetPosition())) {
    mpEnemy->IncCurrentPatrolNode();
    mbWaiting = true;
    // The pause keeps a route with several unreachable nodes from being searched at every update.
    mpEnemy->mfPatrolWaitTime = 1;
  }
}

void cGameEnemyState_PackHunter_Patrol::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  EnterWalkingState(mpHunter->mfIdleFOV);
  // BREAKDOOR adds 2 for each blow that meets a swing door, so one blow (2) is remembered and two
  // (4) start the count anew.
  if (mpEnemy->mfDoorBreakCount > 3) mpEnemy->mfDoorBreakCount = 0;
  mbWaiting = false;
  mbAnimation = false;
  mlStuckAtMaxCount = 0;
  mfIdleSoundTime = RandomIdleSoundTime();
  // Undoes the limit of 0 that INVESTIGATE or HUNT may have set, before the route's path is
  // searched.
  mpMover->SetMaxDoorToughness(-1);
  // Must follow the clearing of the flags: a failed walk sets mbWaiting, and clearing it
  // afterwards would lose the wait.
  WalkToCurrentNode();
  RemoveAttacker();
}

void cGameEnemyState_PackHunter_Patrol::OnUpdate(float afTimeStep) {
  UpdateIdleSound(mfIdleSoundTime, afTimeStep);
  // A stop has two stages. First the wait time runs while the node's animation loops, then the
  // loop is switched off and the animation finishes. Only after both does the enemy walk on.
  if (mbWaiting) {
    if (mpEnemy->mfPatrolWaitCount < mpEnemy->mfPatrolWaitTime) {
      mpEnemy->mfPatrolWaitCount += afTimeStep;
      return;
    }
    if (mbAnimation) {
      // Let the node's animation play out; OnAnimationOver clears the flag.
      kes::cAnimationState* pAnim = mpEnemy->GetCurrentAnimation();
      if (pAnim)
        pAnim->SetLoop(false);
      else
        mbAnimation = false;
      return;
    }
    mpEnemy->mfPatrolWaitCount = 0;
    // The node's animation may have replaced the walking ones, so they are restored before the
    // next walk starts.
    mpEnemy->UseMoveStateAnimations();
    mbWaiting = false;
    WalkToCurrentNode();
    return;
  }

  // Being stuck at a door leads to a blow and is not counted. Otherwise the old count is compared
  // with 5, so the first five times (0 to 4) only clear the counter and the sixth gives up, after
  // roughly 6 x 1.7 = 10 s stuck in all. The count runs from entering PATROL, not from each node.
  if (mpMover->GetStuckCounter() > 1.7f) {
    if (mpEnemy->CheckForDoor()) {
      mpEnemy->ChangeState(eEnemyStateId_BreakDoor);
    } else if (mlStuckAtMaxCount++ >= 5) {
      mpEnemy->ChangeState(eEnemyStateId_Idle);
      mpEnemy->mfPatrolWaitTime = 1;
      // Moves past the node that could not be reached; otherwise IDLE would send the patrol
      // straight back to it.
      mpEnemy->IncCurrentPatrolNode();
    }
    mpMover->SetStuckCounter(0);
  }
  // From here on the mover has stopped, which is taken as having arrived at the node.
  if (mpMover->IsMoving()) return;
  if (mpEnemy->mvPatrolNodes.empty()) return;

  // A copy: advancing may clear the route.
  cEnemyPatrolNode node = mpEnemy->mvPatrolNodes[mpEnemy->mlCurrentPatrolNode];
  mpEnemy->mfPatrolWaitTime = node.mfWaitTime;
  if (!node.msAnimation.empty()) {
    mpEnemy->PlayAnim(node.msAnimation, true, 0.2f);
    // An animation the model lacks is not waited for.
    mbAnimation = mpEnemy->GetCurrentAnimation() && mpEnemy->GetCurrentAnimation()->GetName() == node.msAnimation;
  }
  mbWaiting = true;
  // Last: the route's end runs its callback, which may change the state.
  mpEnemy->IncCurrentPatrolNode();
}

void cGameEnemyState_PackHunter_Patrol::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  // The name is not compared, so the end of whichever animation is playing releases the wait.
  mbAnimation = false;
}

//-----------------------------------------------------------------------------------------
// INVESTIGATE

bool cGameEnemyState_PackHunter_Investigate::WalkToInvestigatedPoint() {
  // The walk ends at a path node within 5 m of the point, not at the point itself.
  kes::cAINode* pNode = mpMover->GetAINodeAtPosInRange(mpEnemy->mvMoveToPos, 0, 5, true, 0.1f);
  // With 2 added per swing door blow, the fourth (8) is the first to pass 6. The limit is set
  // ahead of MoveToPos so that it holds for this search, and the count starts again from zero.
  if (mpEnemy->mfDoorBreakCount > 6) {
    mpEnemy->mfDoorBreakCount = 0;
    mpMover->SetMaxDoorToughness(0);
  }
  return pNode && mpMover->MoveToPos(pNode->GetPosition());
}

void cGameEnemyState_PackHunter_Investigate::OnUpdate(float afTimeStep) {
  // While this runs, OnHearNoise turns down new noises. It is held at 0 so that it never goes
  // negative.
  if (mfHearSoundCount > 0) mfHearSoundCount = std::max(0.0f, mfHearSoundCount - afTimeStep);
  UpdateIdleSound(mfIdleSoundTime, afTimeStep);
  if (GiveUpWhenStuck(mlStuckAtMaxCount)) {
    mpEnemy->PlaySound(mpHunter->msInvestigateOverSound);
    // GiveUpWhenStuck leaves the count at 1, and it outlives the state; uncleared, the next
    // investigation would give up the first time it got stuck.
    mlStuckAtMaxCount = 0;
  }
  if (!mpMover->IsMoving()) {
    mlStuckAtMaxCount = 0;
    mpEnemy->ChangeState(eEnemyStateId_Idle);
    mpEnemy->PlaySound(mpHunter->msInvestigateOverSound);
  }
}

bool cGameEnemyState_PackHunter_Investigate::OnHearNoise(const kes::cVector3f& avPosition, float afVolume) {
  // The noise must be strictly louder than the loudest so far: after one of 0.4, another of 0.4 is
  // ignored and one of 0.6 is followed. This keeps a steady sound from restarting the walk over
  // and over.
  if (mfHearSoundCount > 0 || afVolume <= mfHighestVolume || afVolume < mpHunter->mfIdleMinHearVolume) return false;
  mfHighestVolume = afVolume;
  mpEnemy->mvMoveToPos = avPosition;
  // The restart calls OnEnterState directly instead of ChangeState, so no leaving step runs and
  // the previous state is set by hand. The target above has to be in place first, because entering
  // starts the walk.
  mlPreviousState = eEnemyStateId_Investigate;
  OnEnterState(this);
  return true;
}

//-----------------------------------------------------------------------------------------
// MOVETO

void cGameEnemyState_PackHunter_MoveTo::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  EnterWalkingState(mpHunter->mfIdleFOV);
  mpEnemy->PlaySound(mpHunter->msInvestigateSound);
  if (mpMover->MoveToPos(mpEnemy->mvMoveToPos)) {
    RemoveAttacker();
    mfIdleSoundTime = RandomIdleSoundTime();
    mlStuckAtMaxCount = 0;
  } else {
    // Without a path the order is dropped and the enemy resumes what it did before. A negative
    // mlPreviousState names no state to go back to, so IDLE takes its place.
    mpEnemy->ChangeState(mlPreviousState < 0 ? eEnemyStateId_Idle : mlPreviousState);
  }
}

void cGameEnemyState_PackHunter_MoveTo::OnUpdate(float afTimeStep) {
  UpdateIdleSound(mfIdleSoundTime, afTimeStep);
  // The result can be ignored, since giving up and arriving both end in IDLE and the count is
  // cleared on the next entry.
  GiveUpWhenStuck(mlStuckAtMaxCount);
  if (!mpMover->IsMoving()) mpEnemy->ChangeState(eEnemyStateId_Idle);
}

//-----------------------------------------------------------------------------------------
// ATTENTION

void cGameEnemyState_PackHunter_Attention::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  if (!mpHunter->msAttentionAnimation.empty()) mpEnemy->PlayAnim(mpHunter->msAttentionAnimation, true, 0.2f);
  mpEnemy->SetupBody();
  mpEnemy->mfFOV = mpHunter->mfIdleFOV;
  mpMover->Stop();
  if (kes::iCharacterBody* pPlayerBody = PlayerBody()) mpMover->TurnToPos(pPlayerBody->GetFeetPosition());
  mpEnemy->PlaySound(mpHunter->msAttentionSound);
  // On easy the player gets more time to slip away: an AttentionTime of 2 s becomes 3.4 s.
  mfTimeCount = mpHunter->mfAttentionTime * (Difficulty() == eGameDifficulty_Easy ? 1.7f : 1.0f);
}

void cGameEnemyState_PackHunter_Attention::OnUpdate(float afTimeStep) {
  // Turned anew at each update, so that the enemy keeps facing a player who moves.
  if (kes::iCharacterBody* pPlayerBody = PlayerBody()) mpMover->TurnToPos(pPlayerBody->GetFeetPosition());
  mfTimeCount -= afTimeStep;
  if (mfTimeCount > 0) return;
  // Sight is ignored during the pause and tested once here, so a player who hides before the time
  // is up escapes the hunt.
  if (mpEnemy->CanSeePlayer()) {
    mpEnemy->ChangeState(eEnemyStateId_Hunt);
    mpEnemy->PlaySound(mpHunter->msIdleFoundPlayerSound);
  } else {
    // Going back to ATTENTION would begin the same pause again, so IDLE is used in that case too.
    bool bBackToSelf = mlPreviousState == eEnemyStateId_Attention || mlPreviousState < 0;
    mpEnemy->ChangeState(bBackToSelf ? eEnemyStateId_Idle : mlPreviousState);
  }
}

void cGameEnemyState_PackHunter_Attention::OnFlashlight(const kes::cVector3f& avPosition) {
  (void)avPosition;
  mpEnemy->ChangeState(eEnemyStateId_Hunt);
}

//-----------------------------------------------------------------------------------------
// EAT

void cGameEnemyState_PackHunter_Eat::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->PlayAnim("Eating", true, 0.2f);
  mpEnemy->SetupBody();
  mpEnemy->mfFOV = mpHunter->mfEatFOV;
  // Read only on entry, so mfEatTime must be set before the enemy is sent here.
  mfTimeCount = mpEnemy->mfEatTime;
  // The speed is zeroed as well as the path dropped, so that the body does not slide on while
  // eating.
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody()) pBody->SetMoveSpeed(kes::eCharDir_Forward, 0);
  mpMover->Stop();
}

void cGameEnemyState_PackHunter_Eat::OnUpdate(float afTimeStep) {
  mfTimeCount -= afTimeStep;
  if (mfTimeCount <= 0) mpEnemy->ChangeState(mlPreviousState < 0 ? eEnemyStateId_Idle : mlPreviousState);
}

void cGameEnemyState_PackHunter_Eat::OnSeePlayer(const kes::cVector3f& avPosition, float afChance) {
  (void)avPosition;
  // EAT has thresholds of its own, and unlike the shared reaction it goes straight to HUNT at any
  // distance, without the pause of ATTENTION.
  if (PlayerHealth() <= 0 || afChance < mpHunter->mfEatMinSeeChance) return;
  mpEnemy->ChangeState(eEnemyStateId_Hunt);
  mpEnemy->PlaySound(mpHunter->msIdleFoundPlayerSound);
}

bool cGameEnemyState_PackHunter_Eat::OnHearNoise(const kes::cVector3f& avPosition, float afVolume) {
  if (afVolume < mpHunter->mfEatMinHearVolume) return false;
  mpEnemy->mvMoveToPos = avPosition;
  mpEnemy->ChangeState(eEnemyStateId_Investigate);
  return true;
}

//-----------------------------------------------------------------------------------------
// HUNT

void cGameEnemyState_PackHunter_Hunt::EnterHunt() {
  EnterWalkingState(mpHunter->mfHuntFOV);
  SetForwardSpeed(HuntSpeed(mpHunter->mfHuntSpeed, 1.25f));
}

void cGameEnemyState_PackHunter_Hunt::StartTrack() {
  // Zero makes the next PlanPath check at once instead of waiting out an interval left from an
  // earlier hunt.
  mfUpdatePathCount = 0;
  mfUpdateFreq = 1;
  mbFreePath = false;
  mbFoundNoPath = false;
  mbLostPlayer = false;
  mfLostPlayerCount = 0;
  mfMaxLostPlayerCount = mpHunter->mfHuntForLostPlayerTime;
  mlStuckAtMaxCount = 0;
  // Not undone in OnLeaveState: an enemy that leaves to flee, break a door or call for help still
  // counts as attacking until a calm state removes it.
  AddAttacker();
}

void cGameEnemyState_PackHunter_Hunt::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  // The door limit belongs to the mover, so a 0 set by PlanPath would otherwise carry over into
  // the next state's walks.
  mpMover->SetMaxDoorToughness(-1);
}

// Between checks the last decision stands, and the flags keep their values for ChaseDirectly. With
// mfUpdateFreq 1 the checks come about 1 s apart, or 5 s after a failed search.
void cGameEnemyState_PackHunter_Hunt::PlanPath(kes::iCharacterBody* apPlayerBody, float afTimeStep) {
  if (mfUpdatePathCount > 0) {
    mfUpdatePathCount -= afTimeStep;
    return;
  }
  mbFoundNoPath = false;
  mfUpdatePathCount = mfUpdateFreq;
  if (!mbLostPlayer && mpMover->FreeDirectPathToChar(apPlayerBody)) {
    mbFreePath = true;
    // Drops the old path, because ChaseDirectly now steers and the two would pull in different
    // directions.
    mpMover->Stop();
    mpMover->SetMaxDoorToughness(-1);
    return;
  }
  mbFreePath = false;
  // Once the player is lost, no path is planned here, and a walk already under way is left alone.
  if (mbLostPlayer) return;
  // Placed before MoveToPos so the search below obeys the limit. The count is not cleared here, so
  // later searches in this hunt set it again; PATROL and INVESTIGATE are where it goes back to
  // zero.
  if (mpEnemy->mfDoorBreakCount > 6) mpMover->SetMaxDoorToughness(0);
  if (!mpMover->MoveToPos(mpEnemy->mvLastPlayerPos)) {
    mfUpdatePathCount = 5 * mfUpdateFreq;
    mpMover->Stop();
    mbFoundNoPath = true;
  }
}

bool cGameEnemyState_PackHunter_Hunt::ChaseDirectly(kes::iCharacterBody* apPlayerBody, float afTimeStep) {
  // A failed search alone is not enough: while the mover still walks somewhere, steering directly
  // would interfere with it. The player's body must exist, as it is used without a test.
  if (!mbFreePath && !(mbFoundNoPath && !mpMover->IsMoving())) return false;
  mpMover->MoveDirectToPos(apPlayerBody->GetFeetPosition(), afTimeStep);
  return true;
}

bool cGameEnemyState_PackHunter_Hunt::CanReach(kes::iCharacterBody* apBody, kes::iCharacterBody* apPlayerBody) {
  float fHeight = apBody->GetPosition().y - apPlayerBody->GetPosition().y;
  // A player at the same height or lower always counts as reachable. For a higher one the limit is
  // half the enemy's height plus the box's height: with a body 1 m tall and a box 1 m high, 1.4 m
  // up gives -1.4 + 0.5 = -0.9 > -1 and is reachable, while 1.6 m gives -1.1 and is not.
  return fHeight >= 0 || fHeight + apBody->GetSize().y * 0.5f > -mpHunter->mAttack.mvDamageSize.y;
}

// Replaces the shared reaction, which would break off the hunt for ATTENTION whenever a far player
// came into view.
void cGameEnemyState_PackHunter_Hunt::OnSeePlayer(const kes::cVector3f& avPosition, float afChance) {
  (void)avPosition;
  RegainPlayerBySight(mbLostPlayer, mfUpdatePathCount, afChance, mpHunter->mfHuntMinSeeChance);
}

bool cGameEnemyState_PackHunter_Hunt::OnHearNoise(const kes::cVector3f& avPosition, float afVolume) {
  return RegainPlayerByNoise(mbLostPlayer, mfUpdatePathCount, avPosition, afVolume, mpHunter->mfHuntMinHearVolume);
}

//-----------------------------------------------------------------------------------------
// BREAKDOOR

void cGameEnemyState_PackHunter_BreakDoor::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->SetupBody();
  // A speed of 0 in the settings means that the enemy keeps the speed it came with.
  if (mpHunter->mBreakDoor.mfSpeed > 0) SetForwardSpeed(mpHunter->mBreakDoor.mfSpeed);
  mbHasAnim = mpHunter->PlayStateAnim(mpHunter->msBreakDoorAnimation, false, 0.2f);
  mpEnemy->PlaySound(mpHunter->mBreakDoor.msStartSound);
  mfDamageCount = mpHunter->mBreakDoor.mfDamageTime;
  mbAttacked = false;
  mbStopped = false;
  mlAnimOverCount = 0;
}

void cGameEnemyState_PackHunter_BreakDoor::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  EndBlow();
}

// The enemy moves on during the wind-up and is stopped once the time has run out. A
// BreakDoorDamageTime of 0.5 s with steps of 0.125 s falls to 0.25, then 0, and the third update
// stops and strikes, so the wind-up takes about half the set time.
void cGameEnemyState_PackHunter_BreakDoor::OnUpdate(float afTimeStep) {
  if (mfDamageCount > 0) {
    mfDamageCount -= afTimeStep;
  } else if (!mbStopped) {
    mpMover->Stop();
    mbStopped = true;
  }
  // The wind-up counts twice per step.
  if (mfDamageCount > 0) {
    mfDamageCount -= afTimeStep;
    return;
  }
  if (mbAttacked) {
    // No animation will report its end in this case, so the handler is called by hand to let the
    // state finish.
    if (!mbHasAnim) OnAnimationOver("");
    return;
  }
  const cEnemyAttackSettings& door = mpHunter->mBreakDoor;
  if (mpHunter->ShapeAttack(door, door.mfDamageRange, door.RandomDamage())) {
    mpEnemy->PlaySound(door.msHitSound);
    // Only blows that met a swing door count towards the limits that PATROL, INVESTIGATE and HUNT
    // test.
    if (mpInit && mpInit->mpAttackHandler && mpInit->mpAttackHandler->GetLastSwingDoor())
      mpEnemy->mfDoorBreakCount += 2;
  }
  // Set whether or not the blow hit, so each entry into the state strikes once.
  mbAttacked = true;
}

void cGameEnemyState_PackHunter_BreakDoor::OnPostSceneDraw() {
  mpHunter->DrawAttackBox(mpHunter->mBreakDoor.mvDamageSize, mpHunter->mBreakDoor.mfDamageRange);
}

//-----------------------------------------------------------------------------------------
// FLEE

void cGameEnemyState_PackHunter_Flee::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  EnterFlight();
  FleeToNode(1);
}

void cGameEnemyState_PackHunter_Flee::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  // A flight can end because it got stuck; the next state would otherwise start with part of its
  // own stuck time used up.
  mpMover->SetStuckCounter(0);
}

void cGameEnemyState_PackHunter_Flee::OnUpdate(float afTimeStep) {
  mfTimeCount -= afTimeStep;
  // The run goes on only while all three hold, so arriving, 0.3 s of being stuck, or the time
  // limit each end it.
  if (mpMover->IsMoving() && mpMover->GetStuckCounter() <= 0.3f && mfTimeCount > 0) return;
  HuntOrCallBackup();
}

void cGameEnemyState_PackHunter_Flee::EnterFlight() {
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody()) {
    pBody->SetMaxPositiveMoveSpeed(kes::eCharDir_Forward, mpHunter->mfHuntSpeed);
    // Backward movement is the negative side of the same axis, so the positive setting is negated.
    pBody->SetMaxNegativeMoveSpeed(kes::eCharDir_Forward, -mpHunter->mfFleeBackSpeed);
  }
}

void cGameEnemyState_PackHunter_Flee::FleeToNode(float afDistMul) {
  // Both ends of the range are scaled: distances of 4 and 10 with afDistMul 2 look for a node
  // between 8 and 20 away.
  kes::cAINode* pNode = mpMover->GetAINodeInRange(mpHunter->mfFleePositionMinDistance * afDistMul,
                                                  mpHunter->mfFleePositionMaxDistance * afDistMul);
  // The result of MoveToPos is not tested: if it leaves the mover standing, the next OnUpdate ends
  // the flight.
  if (pNode)
    mpMover->MoveToPos(pNode->GetPosition());
  else
    mpEnemy->ChangeState(eEnemyStateId_Hunt);
  mfTimeCount = mpHunter->mfFleePositionMaxTime;
}

// The order of the tests matters. With a CallBackupRange of 20, no mate within 30 means a call is
// pointless, and a mate already fighting within 8 makes it needless. Only then does the player's
// distance decide, since calling takes time standing still.
void cGameEnemyState_PackHunter_Flee::HuntOrCallBackup() {
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  if (!mpEnemy->CheckForTeamMate(mpHunter->mfCallBackupRange * 1.5f, false)) {
    mpEnemy->ChangeState(eEnemyStateId_Hunt);
  } else if (mpEnemy->CheckForTeamMate(8, true)) {
    mpEnemy->ChangeState(eEnemyStateId_Hunt);
  } else if (pPlayerBody && mpMover->DistanceToChar(pPlayerBody) > 8) {
    mpEnemy->ChangeState(eEnemyStateId_CallBackup);
  } else {
    mpEnemy->ChangeState(eEnemyStateId_Hunt);
  }
}

//-----------------------------------------------------------------------------------------
// CALLBACKUP

void cGameEnemyState_PackHunter_CallBackup::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mbHasAnim = mpHunter->PlayStateAnim(mpHunter->msCallBackupAnimation, false, 0.2f);
  mpEnemy->PlaySound(mpHunter->msCallBackupSound);
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  if (mpInit && mpInit->mpMapHandler && pBody) {
    kes::cVector3f vFeet = pBody->GetFeetPosition();
    tGameEnemyIterator it = mpInit->mpMapHandler->GetGameEnemyIterator();
    while (it.HasNext()) {
      iGameEnemy* pOther = it.Next();
      // Skips the caller itself, which the iterator also yields, and mates that could not answer.
      if (pOther == mpEnemy || pOther->msEnemyType != mpEnemy->msEnemyType || !pOther->IsActive() ||
          pOther->GetHealth() <= 0)
        continue;
      // This uses the plain range, while HuntOrCallBackup looks 1.5 times as far, so a mate in
      // between can prompt a call that tells nobody.
      if ((pOther->GetPosition() - vFeet).Length() > mpHunter->mfCallBackupRange) continue;
      pOther->ShowPlayer(mpEnemy->mvLastPlayerPos);
      // One mate is told per call: the first that fits in the iterator's order, which need not be
      // the nearest.
      break;
    }
  }
  mpMover->Stop();
  if (pBody) pBody->SetMoveSpeed(kes::eCharDir_Forward, 0);
}

void cGameEnemyState_PackHunter_CallBackup::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  mpMover->SetStuckCounter(0);
}

void cGameEnemyState_PackHunter_CallBackup::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  // Without an animation nothing would end the call, so it is over at the first update.
  if (!mbHasAnim) OnAnimationOver("");
}

void cGameEnemyState_PackHunter_CallBackup::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  mpEnemy->ChangeState(eEnemyStateId_Hunt);
}
