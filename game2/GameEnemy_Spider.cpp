// The spider class, its shared state reactions and its calm state (IDLE); the fight states are
// in GameEnemy_SpiderStates.cpp.

#include "GameEnemy_Spider.h"

#include <tinyxml.h>

#include "Init.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/MeshEntity.h"
#include "system/String.h"
#include "system/XmlFile.h"

// Reads the spider's tuning from its entity keys, registers its states, and runs it while nothing
// disturbs it. Loading makes the bite shape and enters IDLE, which alternates a timed pause with a
// walk to a path node. Sight, hits, death and the flashlight reach the current state through the
// shared base class, which answers them with ChangeState. The states keep only timers and flags of
// their own; distances, thresholds and sounds are read from the enemy through mpEnemySpider.
cGameEnemy_Spider::cGameEnemy_Spider(cInit* apInit, const kes::tString& asName, TiXmlElement* apGameElem)
    : iGameEnemy(apInit, asName, apGameElem) {
  LoadBaseProperties(apGameElem);
  // apGameElem may be null; the null result then makes Str and Bool fall back to their defaults.
  auto Attr = [apGameElem](const char* asKey) { return apGameElem ? apGameElem->Attribute(asKey) : nullptr; };
  auto Float = [&](const char* asKey) { return kes::XmlFloat(apGameElem, asKey, 0); };
  auto Str = [&](const char* asKey) { return kes::cString::ToString(Attr(asKey), ""); };
  auto Bool = [&](const char* asKey, bool abDefault) { return kes::cString::ToBool(Attr(asKey), abDefault); };

  mbPathFind = Bool("PathFind", true);
  LoadSenseKeys(apGameElem);
  mfIdleMinWaitLength = Float("IdleMinWaitLength");
  mfIdleMaxWaitLength = Float("IdleMaxWaitLength");
  // The hunt has no thresholds of its own: it reuses the calm ones.
  mfHuntMinSeeChance = mfIdleMinSeeChance;
  mfHuntMinHearVolume = mfIdleMinHearVolume;
  mfAttackDistance = Float("AttackDistance");
  mfAttackForce = Float("AttackForce");
  mfAttackJumpTime = Float("AttackJumpTime");
  mAttack.Read(apGameElem, "Attack");
  mfFleeMinDistance = Float("FleeMinDistance");
  mfFleeMaxDistance = Float("FleeMaxDistance");
  mbFleeFromFlashlight = Bool("FleeFromFlashlight", true);
  msKnockDownSound = Str("KnockDownSound");
  msDeathSound = Str("DeathSound");

  // Has to follow the reads above, because the names are taken as they stand now.
  for (const kes::tString* pSound : {&mAttack.msStartSound, &mAttack.msHitSound, &msKnockDownSound, &msDeathSound})
    mvPreloadSounds.push_back(*pSound);

  // Each state hands its own eEnemyStateId to the base constructor; those ids are what the
  // ChangeState calls name.
  AddState(new cGameEnemyState_Spider_Idle(apInit, this));
  AddState(new cGameEnemyState_Spider_Hunt(apInit, this));
  AddState(new cGameEnemyState_Spider_Attack(apInit, this));
  AddState(new cGameEnemyState_Spider_Flee(apInit, this));
  AddState(new cGameEnemyState_Spider_KnockDown(apInit, this));
  AddState(new cGameEnemyState_Spider_Dead(apInit, this));
}

cGameEnemy_Spider::~cGameEnemy_Spider() = default;

void cGameEnemy_Spider::OnLoad() {
  // Without a physics world no bite shape is made, but the spider still enters IDLE.
  if (kes::iPhysicsWorld* pPhysics = CurrentPhysics())
    mAttack.mpShape = pPhysics->CreateBoxShape(mAttack.mvDamageSize, nullptr);
  ChangeState(eEnemyStateId_Idle);
}

void cGameEnemy_Spider::OnUpdate(float afTimeStep) { (void)afTimeStep; }

bool cGameEnemy_Spider::MoveToPos(const kes::cVector3f& avPos) {
  (void)avPos;
  return false;
}

void cGameEnemy_Spider::ShowPlayer(const kes::cVector3f& avPlayerFeetPos) {
  // In any other state the hint is dropped, so it cannot break off a flight, a knock-down or a
  // running attack.
  if (mlCurrentState != eEnemyStateId_Idle || IsPenned()) return;
  // Stored before the change of state, because the hunt finds its path to mvLastPlayerPos.
  mvLastPlayerPos = avPlayerFeetPos;
  ChangeState(eEnemyStateId_Hunt);
}

bool cGameEnemy_Spider::IsFighting() {
  // Health is tested before the state, so a killed spider still in its ragdoll no longer counts as
  // fighting.
  if (!mbActive || mfHealth <= 0) return false;
  switch (mlCurrentState) {
    case eEnemyStateId_Hunt:
    case eEnemyStateId_Attack:
    case eEnemyStateId_Flee:
    case eEnemyStateId_KnockDown:
    case eEnemyStateId_Dead:
      return true;
    default:
      return false;
  }
}

bool cGameEnemy_Spider::PlaySpiderAnim(const kes::tString& asName, bool abLoop, float afFadeTime) {
  if (mpMeshEntity == nullptr) return false;
  // Checked first so that the caller learns of a missing animation: the attack then knows that no
  // animation end will come.
  if (mpMeshEntity->GetAnimationStateFromName(asName) == nullptr) {
    ReportMissingAnimation(asName);
    return false;
  }
  PlayAnim(asName, abLoop, afFadeTime);
  return true;
}

//-----------------------------------------------------------------------------------------
// Shared reactions

iGameEnemyState_Spider_Base::iGameEnemyState_Spider_Base(int alId, cInit* apInit, iGameEnemy* apEnemy)
    : iGameEnemyState(alId, apInit, apEnemy), mpEnemySpider(static_cast<cGameEnemy_Spider*>(apEnemy)) {}

// Of the six states only IDLE uses this version; the others override it.
void iGameEnemyState_Spider_Base::OnSeePlayer(const kes::cVector3f& avPosition, float afChance) {
  (void)avPosition;
  // A chance equal to the minimum is enough: with 0.3 set, 0.3 starts the hunt and 0.29 does not.
  if (PlayerHealth() <= 0 || afChance < mpEnemySpider->mfIdleMinSeeChance) return;
  mpEnemy->ChangeState(eEnemyStateId_Hunt);
  mpEnemy->PlaySound(mpEnemySpider->msIdleFoundPlayerSound);
}

bool iGameEnemyState_Spider_Base::OnHearNoise(const kes::cVector3f& avPosition, float afVolume) {
  // A loud enough noise away from the spider is taken (no other trigger is offered), but the
  // spider does not react to it.
  if (afVolume < mpEnemySpider->mfIdleMinHearVolume) return false;
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  if (pBody == nullptr) return false;
  return (pBody->GetPosition() - avPosition).Length() > 0.4f;
}

void iGameEnemyState_Spider_Base::OnTakeHit(float afDamage) {
  // A hit of 4.9 changes no state, one of exactly 5 knocks the spider down.
  if (afDamage >= 5) mpEnemy->ChangeState(eEnemyStateId_KnockDown);
}

void iGameEnemyState_Spider_Base::OnDeath(float afDamage) {
  (void)afDamage;
  // The spider dies through the ragdoll: the knock-down ends in DEAD.
  mpEnemy->ChangeState(eEnemyStateId_KnockDown);
}

void iGameEnemyState_Spider_Base::OnFlashlight(const kes::cVector3f& avPosition) {
  (void)avPosition;
  // A flash during the ragdoll is ignored, so the knock-down runs its course.
  if (mpEnemy->GetCurrentStateId() == eEnemyStateId_KnockDown || !mpEnemySpider->mbFleeFromFlashlight) return;
  mpEnemy->ChangeState(eEnemyStateId_Flee);
}

//-----------------------------------------------------------------------------------------
// IDLE

void cGameEnemyState_Spider_Idle::StartWait(float afFadeTime) {
  mbWaiting = true;
  mpEnemySpider->PlaySpiderAnim("Idle", false, afFadeTime);
  mfTime = kes::cMath::RandRectf(mpEnemySpider->mfIdleMinWaitLength, mpEnemySpider->mfIdleMaxWaitLength);
}

void cGameEnemyState_Spider_Idle::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->SetupBody();
  mpEnemy->mfFOV = mpEnemySpider->mfIdleFOV;
  // The hunt adds the attacker and does not remove it on leaving, so the return to calm has to.
  RemoveAttacker();
  StartWait(0.2f);
}

void cGameEnemyState_Spider_Idle::OnUpdate(float afTimeStep) {
  if (mpMover->IsMoving() && mpMover->GetStuckCounter() <= 2) return;
  // Left above 2, the counter would cut off the next walk at its first update.
  mpMover->SetStuckCounter(0);

  // Waiting and walking exclude each other: a walk just started is not taken for an arrival.
  if (!mbWaiting) {
    // Arrived, stuck for good, or no node was found: a fresh pause.
    StartWait(0.9f);
    return;
  }
  // With 0.05 s left and a step of 0.1 the time falls to -0.05, and the walk starts on the next
  // update.
  if (mfTime > 0) {
    mfTime -= afTimeStep;
    return;
  }
  // Cleared before the search for a node: if none is found, the next update sees no movement and
  // starts a new pause.
  mbWaiting = false;
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  SetForwardSpeed(mpEnemySpider->mfHuntSpeed);

  kes::cAINode* pNode = nullptr;
  const std::vector<cEnemyPatrolNode>& vRoute = mpEnemy->mvPatrolNodes;
  if (vRoute.empty()) {
    pNode = mpMover->GetAINodeInRange(1, 5);
  } else {
    // Only the route's node names count: its waits and animations are not the spider's.
    int lIdx = kes::cMath::RandRectl(0, static_cast<int>(vRoute.size()) - 1);
    // The route's order is ignored: any of its nodes may be drawn, even the same one twice
    // running.
    pNode = mpMover->GetNodeFromName(vRoute[lIdx].msNodeName);
  }
  if (pNode) mpMover->MoveToPos(pNode->GetPosition());
}
