// The dog class, its shared state reactions and its calm states (idle, patrol, investigate,
// move-to, attention, eat).

#include "GameEnemy_Dog.h"

#include <tinyxml.h>

#include <algorithm>

#include "AttackHandler.h"
#include "GameMusicHandler.h"
#include "Init.h"
#include "Player.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/AnimationState.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/String.h"

int cGameEnemy_Dog::lAssCount = 0;

cGameEnemy_Dog::cGameEnemy_Dog(cInit* apInit, const kes::tString& asName, TiXmlElement* apGameElem)
    : iGameEnemy(apInit, asName, apGameElem) {
  LoadBaseProperties(apGameElem);
  auto Attr = [apGameElem](const char* asKey) { return apGameElem ? apGameElem->Attribute(asKey) : nullptr; };
  auto Float = [&](const char* asKey, float afDefault = 0) { return kes::cString::ToFloat(Attr(asKey), afDefault); };
  auto Str = [&](const char* asKey) { return kes::cString::ToString(Attr(asKey), ""); };
  auto Angle = [&](const char* asKey) { return kes::cMath::ToRad(Float(asKey)); };
  auto Vec = [&](const char* asKey) { return kes::cString::ToVector3f(Attr(asKey), kes::cVector3f(0, 0, 0)); };
  auto Int = [&](const char* asKey) { return kes::cString::ToInt(Attr(asKey), 0); };

  mfLengthBodyToAss = Float("LengthBodyToAss", 1.5f);
  mfMinKnockDamage = Float("MinKnockDamage");
  mfCertainKnockDamage = Float("CertainKnockDamage");
  mfIdleFOV = Angle("IdleFOV");
  msIdleFoundPlayerSound = Str("IdleFoundPlayerSound");
  mfIdleMinSeeChance = Float("IdleMinSeeChance");
  mfIdleMinHearVolume = Float("IdleMinHearVolume");
  msIdleSound = Str("IdleSound");
  mfIdleSoundMinInteraval = Float("IdleSoundMinInteraval");
  mfIdleSoundMaxInteraval = Float("IdleSoundMaxInteraval");
  mfIdleCallBackupChance = Float("IdleCallBackupChance");
  msInvestigateSound = Str("InvestigateSound");
  msAttentionSound = Str("AttentionSound");
  mfAttentionTime = Float("AttentionTime");
  mfAttentionMinDist = Float("AttentionMinDist");
  mfHuntFOV = Angle("HuntFOV");
  mfHuntSpeed = Float("HuntSpeed");
  mfHuntForLostPlayerTime = Float("HuntForLostPlayerTime");
  // The hunt has no thresholds of its own: it reuses the calm ones.
  mfHuntMinSeeChance = Float("IdleMinSeeChance");
  mfHuntMinHearVolume = Float("IdleMinHearVolume");
  mfAttackDistance = Float("AttackDistance");
  mfAttackSpeed = Float("AttackSpeed");
  mfAttackJumpTime = Float("AttackJumpTime");
  mfAttackDamageTime = Float("AttackDamageTime");
  mvAttackDamageSize = Vec("AttackDamageSize");
  mfAttackDamageRange = Float("AttackDamageRange");
  mfAttackMinDamage = Float("AttackMinDamage");
  mfAttackMaxDamage = Float("AttackMaxDamage");
  msAttackStartSound = Str("AttackStartSound");
  msAttackHitSound = Str("AttackHitSound");
  mfAttackMinMass = Float("AttackMinMass");
  mfAttackMaxMass = Float("AttackMaxMass");
  mfAttackMinImpulse = Float("AttackMinImpulse");
  mfAttackMaxImpulse = Float("AttackMaxImpulse");
  mlAttackStrength = Int("AttackStrength");
  msBreakDoorAnimation = Str("BreakDoorAnimation");
  mfBreakDoorSpeed = Float("BreakDoorSpeed");
  mfBreakDoorDamageTime = Float("BreakDoorDamageTime");
  mvBreakDoorDamageSize = Vec("BreakDoorDamageSize");
  mfBreakDoorDamageRange = Float("BreakDoorDamageRange");
  mfBreakDoorMinDamage = Float("BreakDoorMinDamage");
  mfBreakDoorMaxDamage = Float("BreakDoorMaxDamage");
  msBreakDoorStartSound = Str("BreakDoorStartSound");
  msBreakDoorHitSound = Str("BreakDoorHitSound");
  mfBreakDoorMinMass = Float("BreakDoorMinMass");
  mfBreakDoorMaxMass = Float("BreakDoorMaxMass");
  mfBreakDoorMinImpulse = Float("BreakDoorMinImpulse");
  mfBreakDoorMaxImpulse = Float("BreakDoorMaxImpulse");
  mlBreakDoorStrength = Int("BreakDoorStrength");
  mbBreakDoorRiseAtEnd = kes::cString::ToBool(Attr("BreakDoorRiseAtEnd"), false);
  msKnockDownSound = Str("KnockDownSound");
  msDeathSound = Str("DeathSound");
  mfFleePositionChance = Float("FleePositionChance");
  mfFleePositionMaxTime = Float("FleePositionMaxTime");
  mfFleePositionMinDistance = Float("FleePositionMinDistance");
  mfFleePositionMaxDistance = Float("FleePositionMaxDistance");
  mfFleeBackChance = Float("FleeBackChance");
  mfFleeBackTime = Float("FleeBackTime");
  mfFleeBackSpeed = Float("FleeBackSpeed");
  msCallBackupAnimation = Str("CallBackupAnimation");
  msCallBackupSound = Str("CallBackupSound");
  mfCallBackupRange = Float("CallBackupRange");
  mfEatFOV = Angle("EatFOV");
  mfEatMinSeeChance = Float("EatMinSeeChance");
  mfEatMinHearVolume = Float("EatMinHearVolume");

  for (const kes::tString* pSound : {&msIdleSound, &msInvestigateSound, &msAttentionSound, &msAttackStartSound,
                                     &msAttackHitSound, &msBreakDoorStartSound, &msBreakDoorHitSound,
                                     &msKnockDownSound, &msDeathSound, &msCallBackupSound})
    mvPreloadSounds.push_back(*pSound);

  AddState(new cGameEnemyState_Dog_Idle(apInit, this));
  AddState(new cGameEnemyState_Dog_Hunt(apInit, this));
  AddState(new cGameEnemyState_Dog_Attack(apInit, this));
  AddState(new cGameEnemyState_Dog_Flee(apInit, this));
  AddState(new cGameEnemyState_Dog_KnockDown(apInit, this));
  AddState(new cGameEnemyState_Dog_Dead(apInit, this));
  AddState(new cGameEnemyState_Dog_Patrol(apInit, this));
  AddState(new cGameEnemyState_Dog_Investigate(apInit, this));
  AddState(new cGameEnemyState_Dog_BreakDoor(apInit, this));
  AddState(new cGameEnemyState_Dog_CallBackup(apInit, this));
  AddState(new cGameEnemyState_Dog_MoveTo(apInit, this));
  AddState(new cGameEnemyState_Dog_Eat(apInit, this));
  AddState(new cGameEnemyState_Dog_Attention(apInit, this));
}

void cGameEnemy_Dog::OnLoad() {
  if (kes::iPhysicsWorld* pPhysics = CurrentPhysics()) {
    mpAttackShape = pPhysics->CreateBoxShape(mvAttackDamageSize, nullptr);
    mpBreakDoorShape = pPhysics->CreateBoxShape(mvBreakDoorDamageSize, nullptr);
  }
  ChangeState(eEnemyStateId_Idle);
}

bool cGameEnemy_Dog::MoveToPos(const kes::cVector3f& avPos) {
  if (mlCurrentState != eEnemyStateId_Idle && mlCurrentState != eEnemyStateId_Patrol) return false;
  mvMoveToPos = avPos;
  ChangeState(eEnemyStateId_MoveTo);
  return true;
}

void cGameEnemy_Dog::ShowPlayer(const kes::cVector3f& avPlayerFeetPos) {
  if (mlCurrentState != eEnemyStateId_Idle && mlCurrentState != eEnemyStateId_Patrol &&
      mlCurrentState != eEnemyStateId_Investigate)
    return;
  mvLastPlayerPos = avPlayerFeetPos;
  ChangeState(eEnemyStateId_Hunt);
}

bool cGameEnemy_Dog::IsFighting() {
  if (!mbActive || mfHealth <= 0) return false;
  return mlCurrentState != eEnemyStateId_Idle && mlCurrentState != eEnemyStateId_Patrol &&
         mlCurrentState != eEnemyStateId_Investigate;
}

void cGameEnemy_Dog::OnUpdate(float afTimeStep) {
  if (!mbActive) return;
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
    float fPush = std::min(2 * afTimeStep, mfLengthBodyToAss - mGroundFinder.mfMinDist);
    mpCharBody->SetPosition(mpCharBody->GetPosition() + vFwd * fPush, false);
  }
}

kes::cMatrixf cGameEnemy_Dog::AttackTransform(float afRange) {
  kes::cMatrixf mtx = kes::cMath::MatrixRotate(kes::cVector3f(0, mpCharBody->GetYaw(), 0), kes::eEulerRotationOrder_XYZ);
  mtx.SetTranslation(mpCharBody->GetPosition() + mpCharBody->GetForward() * afRange);
  return mtx;
}

bool cGameEnemy_Dog::ShapeAttack(kes::iCollideShape* apShape, float afRange, float afMinDamage, float afMaxDamage,
                                 float afMinMass, float afMaxMass, float afMinImpulse, float afMaxImpulse,
                                 int alStrength) {
  if (apShape == nullptr || mpCharBody == nullptr || mpInit == nullptr || mpInit->mpAttackHandler == nullptr)
    return false;
  return mpInit->mpAttackHandler->CreateShapeAttack(
      apShape, AttackTransform(afRange), mpCharBody->GetPosition(), kes::cMath::RandRectf(afMinDamage, afMaxDamage),
      afMinMass, afMaxMass, afMinImpulse, afMaxImpulse, alStrength, eAttackTargetFlag_Player | eAttackTargetFlag_Body,
      nullptr);
}

void cGameEnemy_Dog::DrawAttackBox(const kes::cVector3f& avSize, float afRange) {
  if (mpCharBody == nullptr || mpInit == nullptr || mpInit->mpGame == nullptr) return;
  kes::iLowLevelGraphics* pLowLevel = mpInit->mpGame->GetGraphics()->GetLowLevel();
  auto* pCamera = dynamic_cast<kes::cCamera3D*>(mpInit->mpGame->GetScene()->GetCamera());
  if (pLowLevel == nullptr || pCamera == nullptr) return;
  pLowLevel->SetMatrix(kes::eMatrix_ModelView, kes::cMath::MatrixMul(pCamera->GetViewMatrix(), AttackTransform(afRange)));
  pLowLevel->DrawBoxMaxMin(avSize * 0.5f, avSize * -0.5f, kes::cColor(1, 0, 1, 1));
}

//-----------------------------------------------------------------------------------------
// Shared reactions

iGameEnemyState_Dog_Base::iGameEnemyState_Dog_Base(int alId, cInit* apInit, iGameEnemy* apEnemy)
    : iGameEnemyState(alId, apInit, apEnemy), mpEnemyDog(static_cast<cGameEnemy_Dog*>(apEnemy)) {}

kes::iCharacterBody* iGameEnemyState_Dog_Base::PlayerBody() {
  cPlayer* pPlayer = mpInit ? mpInit->mpPlayer : nullptr;
  return pPlayer ? pPlayer->GetCharacterBody() : nullptr;
}

float iGameEnemyState_Dog_Base::PlayerHealth() {
  return mpInit && mpInit->mpPlayer ? mpInit->mpPlayer->GetHealth() : 0;
}

int iGameEnemyState_Dog_Base::Difficulty() { return mpInit ? mpInit->mDifficulty : eGameDifficulty_Normal; }

float iGameEnemyState_Dog_Base::RandomIdleSoundTime() {
  return kes::cMath::RandRectf(mpEnemyDog->mfIdleSoundMinInteraval, mpEnemyDog->mfIdleSoundMaxInteraval);
}

void iGameEnemyState_Dog_Base::UpdateIdleSound(float& afTime, float afTimeStep) {
  if (afTime <= 0) {
    afTime = RandomIdleSoundTime();
    mpEnemy->PlaySound(mpEnemyDog->msIdleSound);
  } else {
    afTime -= afTimeStep;
  }
}

void iGameEnemyState_Dog_Base::RemoveAttacker() {
  if (mpInit && mpInit->mpMusicHandler) mpInit->mpMusicHandler->RemoveAttacker(mpEnemy);
}

void iGameEnemyState_Dog_Base::OnSeePlayer(const kes::cVector3f& avPosition, float afChance) {
  (void)avPosition;
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  if (PlayerHealth() <= 0 || afChance < mpEnemyDog->mfIdleMinSeeChance || pPlayerBody == nullptr) return;
  float fDist = (mpEnemy->GetCharacterBody()->GetFeetPosition() - pPlayerBody->GetFeetPosition()).Length();
  if (fDist >= mpEnemyDog->mfAttentionMinDist) {
    mpEnemy->ChangeState(eEnemyStateId_Attention);
  } else {
    mpEnemy->ChangeState(eEnemyStateId_Hunt);
    mpEnemy->PlaySound(mpEnemyDog->msIdleFoundPlayerSound);
  }
}

bool iGameEnemyState_Dog_Base::OnHearNoise(const kes::cVector3f& avPosition, float afVolume) {
  if (afVolume < mpEnemyDog->mfIdleMinHearVolume) return false;
  if ((mpEnemy->GetCharacterBody()->GetPosition() - avPosition).Length() <= 0.4f) return false;
  mpEnemy->mvMoveToPos = avPosition;
  mpEnemy->ChangeState(eEnemyStateId_Investigate);
  return true;
}

void iGameEnemyState_Dog_Base::OnTakeHit(float afDamage) {
  if (afDamage < mpEnemyDog->mfMinKnockDamage) return;
  bool bMelee = mpInit && mpInit->mbWeaponAttacking;
  float fCertain = mpEnemyDog->mfCertainKnockDamage;
  bool bCertain = !bMelee && afDamage >= fCertain;
  // A zero certain damage knocks down for certain; by chance it would divide by zero.
  bool bChance = fCertain > 0 ? afDamage / fCertain > kes::cMath::RandRectf(0, 1) : afDamage > 0;
  if (bCertain || bChance) mpEnemy->ChangeState(eEnemyStateId_KnockDown);
}

void iGameEnemyState_Dog_Base::OnDeath(float afDamage) {
  (void)afDamage;
  mpEnemy->ChangeState(eEnemyStateId_Dead);
}

void iGameEnemyState_Dog_Base::OnFlashlight(const kes::cVector3f& avPosition) {
  mpEnemy->mvMoveToPos = avPosition;
  mpEnemy->ChangeState(eEnemyStateId_Investigate);
}

//-----------------------------------------------------------------------------------------
// IDLE

void cGameEnemyState_Dog_Idle::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  mpEnemy->mfFOV = mpEnemyDog->mfIdleFOV;
  RemoveAttacker();
}

void cGameEnemyState_Dog_Idle::OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }

void cGameEnemyState_Dog_Idle::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  if (!mpEnemy->mvPatrolNodes.empty()) mpEnemy->ChangeState(eEnemyStateId_Patrol);
}

//-----------------------------------------------------------------------------------------
// PATROL

void cGameEnemyState_Dog_Patrol::WalkToCurrentNode() {
  kes::cAINode* pNode = mpEnemy->GetPatrolAINode(mpEnemy->mlCurrentPatrolNode);
  // A route node that names no path node is passed like one without a path.
  if (pNode == nullptr || !mpMover->MoveToPos(pNode->GetPosition())) {
    mpEnemy->IncCurrentPatrolNode();
    mbWaiting = true;
    mpEnemy->mfPatrolWaitTime = 1;
  }
}

void cGameEnemyState_Dog_Patrol::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  mpEnemy->mfFOV = mpEnemyDog->mfIdleFOV;
  if (mpEnemy->mfDoorBreakCount > 3) mpEnemy->mfDoorBreakCount = 0;
  mbWaiting = false;
  mbAnimation = false;
  mlStuckAtMaxCount = 0;
  mfIdleSoundTime = RandomIdleSoundTime();
  mpMover->SetMaxDoorToughness(-1);
  WalkToCurrentNode();
  RemoveAttacker();
}

void cGameEnemyState_Dog_Patrol::OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }

void cGameEnemyState_Dog_Patrol::OnUpdate(float afTimeStep) {
  UpdateIdleSound(mfIdleSoundTime, afTimeStep);
  if (mbWaiting) {
    if (mpEnemy->mfPatrolWaitCount < mpEnemy->mfPatrolWaitTime) {
      mpEnemy->mfPatrolWaitCount += afTimeStep;
      return;
    }
    if (mbAnimation) {
      if (mpEnemy->GetCurrentAnimation()) mpEnemy->GetCurrentAnimation()->SetLoop(false);
      return;
    }
    mpEnemy->mfPatrolWaitCount = 0;
    mpEnemy->UseMoveStateAnimations();
    mbWaiting = false;
    WalkToCurrentNode();
    return;
  }

  if (mpMover->GetStuckCounter() > 1.7f) {
    if (mpEnemy->CheckForDoor()) {
      mpEnemy->ChangeState(eEnemyStateId_BreakDoor);
    } else if (mlStuckAtMaxCount++ >= 5) {
      mpEnemy->ChangeState(eEnemyStateId_Idle);
      mpEnemy->mfPatrolWaitTime = 1;
      mpEnemy->IncCurrentPatrolNode();
    }
    mpMover->SetStuckCounter(0);
  }
  if (mpMover->IsMoving()) return;
  if (mpEnemy->mvPatrolNodes.empty()) return;

  // A copy: advancing may clear the route.
  cEnemyPatrolNode node = mpEnemy->mvPatrolNodes[mpEnemy->mlCurrentPatrolNode];
  mpEnemy->mfPatrolWaitTime = node.mfWaitTime;
  mpEnemy->IncCurrentPatrolNode();
  if (!node.msAnimation.empty()) {
    mpEnemy->PlayAnim(node.msAnimation, true, 0.2f);
    mbAnimation = true;
  }
  mbWaiting = true;
}

void cGameEnemyState_Dog_Patrol::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  mbAnimation = false;
}

//-----------------------------------------------------------------------------------------
// INVESTIGATE

void cGameEnemyState_Dog_Investigate::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  mpEnemy->mfFOV = mpEnemyDog->mfIdleFOV;
  mpEnemy->PlaySound(mpEnemyDog->msInvestigateSound);

  kes::cAINode* pNode = mpMover->GetAINodeAtPosInRange(mpEnemy->mvMoveToPos, 0, 5, true, 0.1f);
  if (mpEnemy->mfDoorBreakCount > 6) {
    mpEnemy->mfDoorBreakCount = 0;
    mpMover->SetMaxDoorToughness(0);
  }
  if (pNode == nullptr || !mpMover->MoveToPos(pNode->GetPosition())) mpEnemy->ChangeState(eEnemyStateId_Idle);
  mpMover->SetMaxDoorToughness(-1);
  RemoveAttacker();
  mfIdleSoundTime = RandomIdleSoundTime();
  if (mlPreviousState != eEnemyStateId_Investigate) mfHighestVolume = 0;
  mfHearSoundCount = 5;
}

void cGameEnemyState_Dog_Investigate::OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }

void cGameEnemyState_Dog_Investigate::OnUpdate(float afTimeStep) {
  if (mfHearSoundCount > 0) mfHearSoundCount = std::max(0.0f, mfHearSoundCount - afTimeStep);
  UpdateIdleSound(mfIdleSoundTime, afTimeStep);
  if (mpMover->GetStuckCounter() > 1.5f) {
    if (mlStuckAtMaxCount == 1) {
      mpEnemy->ChangeState(eEnemyStateId_Idle);
      mlStuckAtMaxCount = 0;
    } else {
      if (mpEnemy->CheckForDoor()) mpEnemy->ChangeState(eEnemyStateId_BreakDoor);
      mpMover->SetStuckCounter(0);
      ++mlStuckAtMaxCount;
    }
  }
  if (!mpMover->IsMoving()) {
    mlStuckAtMaxCount = 0;
    mpEnemy->ChangeState(eEnemyStateId_Idle);
  }
}

bool cGameEnemyState_Dog_Investigate::OnHearNoise(const kes::cVector3f& avPosition, float afVolume) {
  if (mfHearSoundCount > 0 || afVolume <= mfHighestVolume || afVolume < mpEnemyDog->mfIdleMinHearVolume) return false;
  mfHighestVolume = afVolume;
  mpEnemy->mvMoveToPos = avPosition;
  mlPreviousState = eEnemyStateId_Investigate;
  OnEnterState(this);
  return true;
}

//-----------------------------------------------------------------------------------------
// MOVETO

void cGameEnemyState_Dog_MoveTo::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  mpEnemy->mfFOV = mpEnemyDog->mfIdleFOV;
  mpEnemy->PlaySound(mpEnemyDog->msInvestigateSound);
  if (mpMover->MoveToPos(mpEnemy->mvMoveToPos)) {
    RemoveAttacker();
    mfIdleSoundTime = RandomIdleSoundTime();
    mlStuckAtMaxCount = 0;
  } else {
    mpEnemy->ChangeState(mlPreviousState);
  }
}

void cGameEnemyState_Dog_MoveTo::OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }

void cGameEnemyState_Dog_MoveTo::OnUpdate(float afTimeStep) {
  UpdateIdleSound(mfIdleSoundTime, afTimeStep);
  if (mpMover->GetStuckCounter() > 1.5f) {
    if (mlStuckAtMaxCount == 1) {
      mpEnemy->ChangeState(eEnemyStateId_Idle);
    } else {
      if (mpEnemy->CheckForDoor()) mpEnemy->ChangeState(eEnemyStateId_BreakDoor);
      mpMover->SetStuckCounter(0);
      ++mlStuckAtMaxCount;
    }
  }
  if (!mpMover->IsMoving()) mpEnemy->ChangeState(eEnemyStateId_Idle);
}

//-----------------------------------------------------------------------------------------
// ATTENTION

void cGameEnemyState_Dog_Attention::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->PlayAnim("Angry", true, 0.2f);
  mpEnemy->SetupBody();
  mpEnemy->mfFOV = mpEnemyDog->mfIdleFOV;
  mpMover->Stop();
  if (kes::iCharacterBody* pPlayerBody = PlayerBody()) mpMover->TurnToPos(pPlayerBody->GetFeetPosition());
  mpEnemy->PlaySound(mpEnemyDog->msAttentionSound);
  mfTime = mpEnemyDog->mfAttentionTime * (Difficulty() == eGameDifficulty_Easy ? 1.7f : 1.0f);
}

void cGameEnemyState_Dog_Attention::OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }

void cGameEnemyState_Dog_Attention::OnUpdate(float afTimeStep) {
  if (kes::iCharacterBody* pPlayerBody = PlayerBody()) mpMover->TurnToPos(pPlayerBody->GetFeetPosition());
  mfTime -= afTimeStep;
  if (mfTime > 0) return;
  if (mpEnemy->CanSeePlayer()) {
    mpEnemy->ChangeState(eEnemyStateId_Hunt);
    mpEnemy->PlaySound(mpEnemyDog->msIdleFoundPlayerSound);
  } else {
    bool bBackToSelf = mlPreviousState == eEnemyStateId_Attention || mlPreviousState < 0;
    mpEnemy->ChangeState(bBackToSelf ? eEnemyStateId_Idle : mlPreviousState);
  }
}

void cGameEnemyState_Dog_Attention::OnFlashlight(const kes::cVector3f& avPosition) {
  (void)avPosition;
  mpEnemy->ChangeState(eEnemyStateId_Hunt);
}

//-----------------------------------------------------------------------------------------
// EAT

void cGameEnemyState_Dog_Eat::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->PlayAnim("Eating", true, 0.2f);
  mpEnemy->SetupBody();
  mpEnemy->mfFOV = mpEnemyDog->mfEatFOV;
  mfTime = mpEnemy->mfEatTime;
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody()) pBody->SetMoveSpeed(kes::eCharDir_Forward, 0);
  mpMover->Stop();
}

void cGameEnemyState_Dog_Eat::OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }

void cGameEnemyState_Dog_Eat::OnUpdate(float afTimeStep) {
  mfTime -= afTimeStep;
  if (mfTime <= 0) mpEnemy->ChangeState(mlPreviousState);
}

void cGameEnemyState_Dog_Eat::OnSeePlayer(const kes::cVector3f& avPosition, float afChance) {
  (void)avPosition;
  if (PlayerHealth() <= 0 || afChance < mpEnemyDog->mfEatMinSeeChance) return;
  mpEnemy->ChangeState(eEnemyStateId_Hunt);
  mpEnemy->PlaySound(mpEnemyDog->msIdleFoundPlayerSound);
}

bool cGameEnemyState_Dog_Eat::OnHearNoise(const kes::cVector3f& avPosition, float afVolume) {
  if (afVolume < mpEnemyDog->mfEatMinHearVolume) return false;
  mpEnemy->mvMoveToPos = avPosition;
  mpEnemy->ChangeState(eEnemyStateId_Investigate);
  return true;
}
