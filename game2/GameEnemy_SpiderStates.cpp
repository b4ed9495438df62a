// The spider's fight states (hunt, attack) and the states that take it out of the fight (flee,
// knock-down, dead).

#include <cmath>

#include "AttackHandler.h"
#include "GameEnemy_Spider.h"
#include "Init.h"
#include "Player.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"
#include "scene/MeshEntity.h"
#include "scene/Scene.h"

//-----------------------------------------------------------------------------------------
// HUNT

void cGameEnemyState_Spider_Hunt::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  float fSpeed = mpEnemySpider->mfHuntSpeed;
  int lDifficulty = mpInit ? mpInit->mDifficulty : eGameDifficulty_Normal;
  if (lDifficulty == eGameDifficulty_Easy)
    fSpeed *= 0.7f;
  else if (lDifficulty != eGameDifficulty_Normal)
    fSpeed *= 1.2f;
  SetForwardSpeed(fSpeed);
  mpEnemy->mfFOV = mpEnemySpider->mfHuntFOV;
  mfUpdatePathCount = 0;
  mfUpdateFreq = 1;
  mbFreePath = false;
  mbLostPlayer = false;
  mfLostPlayerCount = 0;
  mfMaxLostPlayerCount = mpEnemySpider->mfHuntForLostPlayerTime;
  AddAttacker();
  if (!mpEnemySpider->mbPathFind) mpMover->Stop();
}

void cGameEnemyState_Spider_Hunt::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  mpMover->SetMaxDoorToughness(-1);
}

void cGameEnemyState_Spider_Hunt::OnUpdate(float afTimeStep) {
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  if (PlayerHealth() <= 0 || pPlayerBody == nullptr || pBody == nullptr) {
    mpEnemy->ChangeState(eEnemyStateId_Idle);
    return;
  }
  if (mpMover->GetStuckCounter() > 2.1f) {
    mpEnemy->ChangeState(eEnemyStateId_Flee);
    mpMover->SetStuckCounter(0);
    return;
  }
  // The update goes on after this change: the rest still runs on this state's data.
  if (mpMover->DistanceToChar2D(pPlayerBody) < mpEnemySpider->mfAttackDistance)
    mpEnemy->ChangeState(eEnemyStateId_Attack);

  if (mpEnemySpider->mbPathFind) {
    if (mfUpdatePathCount > 0) {
      mfUpdatePathCount -= afTimeStep;
    } else {
      mfUpdatePathCount = mfUpdateFreq;
      if (!mbLostPlayer && mpMover->FreeDirectPathToChar(pPlayerBody)) {
        mbFreePath = true;
        mpMover->Stop();
      } else {
        mbFreePath = false;
        if (!mbLostPlayer && !mpMover->MoveToPos(mpEnemy->mvLastPlayerPos)) mfUpdatePathCount = 5 * mfUpdateFreq;
      }
    }
  } else {
    mbFreePath = true;
    if (mpEnemy->CanSeePlayer()) {
      mfLostPlayerCount = 2 * mfMaxLostPlayerCount;
    } else {
      mfLostPlayerCount -= afTimeStep;
      if (mfLostPlayerCount <= 0 || mpMover->GetStuckCounter() > 0.5f) mpEnemy->ChangeState(eEnemyStateId_Idle);
    }
  }

  if (mbFreePath) {
    mpMover->MoveDirectToPos(pPlayerBody->GetFeetPosition(), afTimeStep);
    return;
  }
  if (!mbLostPlayer) {
    if (mpMover->IsMoving()) return;
    mbLostPlayer = true;
    mfLostPlayerCount = mfMaxLostPlayerCount;
  }
  pBody->Move(kes::eCharDir_Forward, 1, afTimeStep);
  mfLostPlayerCount -= afTimeStep;
  if (mfLostPlayerCount <= 0 || mpMover->GetStuckCounter() > 0.5f) mpEnemy->ChangeState(eEnemyStateId_Idle);
}

void cGameEnemyState_Spider_Hunt::OnSeePlayer(const kes::cVector3f& avPosition, float afChance) {
  (void)avPosition;
  if (mbLostPlayer && afChance >= mpEnemySpider->mfHuntMinSeeChance) {
    mbLostPlayer = false;
    mfUpdatePathCount = 0;
  }
}

bool cGameEnemyState_Spider_Hunt::OnHearNoise(const kes::cVector3f& avPosition, float afVolume) {
  if (!mbLostPlayer || afVolume < mpEnemySpider->mfHuntMinHearVolume) return false;
  kes::cAINode* pNode = mpMover->GetAINodeAtPosInRange(avPosition, 0, 5, true, 0.1f);
  if (pNode == nullptr) return false;
  mbLostPlayer = false;
  mfUpdatePathCount = 0;
  mpEnemy->mvLastPlayerPos = pNode->GetPosition();
  return true;
}

//-----------------------------------------------------------------------------------------
// ATTACK

void cGameEnemyState_Spider_Attack::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->SetupBody();
  SetForwardSpeed(mpEnemySpider->mfHuntSpeed);
  mbNoAnimation = !mpEnemySpider->PlaySpiderAnim("Attack", false, 0.2f);
  mpEnemy->PlaySound(mpEnemySpider->msAttackStartSound);
  mfJumpTimer = mpEnemySpider->mfAttackJumpTime;
  mfDamageTimer = mpEnemySpider->mfAttackDamageTime;
  mbAttacked = false;
  // The attack callback runs on every attack: it is not emptied.
  if (!mpEnemy->msOnAttackCallback.empty() && mpInit)
    mpInit->RunScriptCommand(mpEnemy->msOnAttackCallback + "(\"" + mpEnemy->GetName() + "\")");
}

void cGameEnemyState_Spider_Attack::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  mpEnemy->mfHearPauseTime = 2;
  mpMover->SetStuckCounter(0);
}

void cGameEnemyState_Spider_Attack::OnUpdate(float afTimeStep) {
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  if (pPlayerBody == nullptr || pBody == nullptr) return;

  // The leap: once, in the step the jump timer runs out (a zero jump time never leaps).
  if (mfJumpTimer > 0) {
    mfJumpTimer -= afTimeStep;
    if (mfJumpTimer <= 0) {
      cPlayer* pPlayer = mpInit->mpPlayer;
      kes::cVector3f vTarget = pPlayer->GetCamera() ? pPlayer->GetCamera()->GetPosition() : pPlayerBody->GetPosition();
      kes::cVector3f vDiff = vTarget - pBody->GetPosition();
      float fLength = vDiff.Length();
      kes::cVector3f vForce = fLength > 1e-8f ? vDiff / fLength : vDiff;
      vForce = vForce * mpEnemySpider->mfAttackForce;
      // Upwards by the raw height difference, so a higher player is leapt at harder.
      vForce.y = std::fabs(vDiff.y) * 0.5f * mpEnemySpider->mfAttackForce;
      pBody->AddForce(vForce);
    }
  }

  kes::cVector3f vFlat = pPlayerBody->GetPosition() - pBody->GetPosition();
  vFlat.y = 0;
  bool bInReach = vFlat.Length() <= mpEnemySpider->mfAttackDamageRange + 0.4f;
  if (bInReach && mfDamageTimer <= 0) {
    if (!mbAttacked) {
      cAttackHandler* pAttacks = mpInit ? mpInit->mpAttackHandler : nullptr;
      float fDamage = kes::cMath::RandRectf(mpEnemySpider->mfAttackMinDamage, mpEnemySpider->mfAttackMaxDamage);
      if (pAttacks && mpEnemySpider->mpAttackShape &&
          pAttacks->CreateShapeAttack(
              mpEnemySpider->mpAttackShape, mpEnemySpider->AttackTransform(mpEnemySpider->mfAttackDamageRange),
              pBody->GetPosition(), fDamage, mpEnemySpider->mfAttackMinMass, mpEnemySpider->mfAttackMaxMass,
              mpEnemySpider->mfAttackMinImpulse, mpEnemySpider->mfAttackMaxImpulse, mpEnemySpider->mlAttackStrength,
              eAttackTargetFlag_Player | eAttackTargetFlag_Body, nullptr))
        mpEnemy->PlaySound(mpEnemySpider->msAttackHitSound);
      mbAttacked = true;
    }
  } else if (mfDamageTimer > 0) {
    mfDamageTimer -= afTimeStep;
  }

  // Without its animation no end of it will come: the attack ends once the leap is made and the
  // bite has landed or its time has passed out of reach.
  if (mbNoAnimation && mfJumpTimer <= 0 && mfDamageTimer <= 0 && (mbAttacked || !bInReach))
    mpEnemy->ChangeState(eEnemyStateId_Hunt);
}

void cGameEnemyState_Spider_Attack::OnFlashlight(const kes::cVector3f& avPosition) {
  (void)avPosition;
  if (mfJumpTimer > 0 && mpEnemySpider->mbFleeFromFlashlight) mpEnemy->ChangeState(eEnemyStateId_Flee);
}

void cGameEnemyState_Spider_Attack::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  mpEnemy->ChangeState(eEnemyStateId_Hunt);
}

void cGameEnemyState_Spider_Attack::OnPostSceneDraw() {
  if (mpEnemy->GetCharacterBody() == nullptr || mpInit == nullptr || mpInit->mpGame == nullptr) return;
  kes::iLowLevelGraphics* pLowLevel = mpInit->mpGame->GetGraphics()->GetLowLevel();
  auto* pCamera = dynamic_cast<kes::cCamera3D*>(mpInit->mpGame->GetScene()->GetCamera());
  if (pLowLevel == nullptr || pCamera == nullptr) return;
  kes::cMatrixf mtxBite = mpEnemySpider->AttackTransform(mpEnemySpider->mfAttackDamageRange);
  pLowLevel->SetMatrix(kes::eMatrix_ModelView, kes::cMath::MatrixMul(pCamera->GetViewMatrix(), mtxBite));
  const kes::cVector3f& vSize = mpEnemySpider->mvAttackDamageSize;
  pLowLevel->DrawBoxMaxMin(vSize * 0.5f, vSize * -0.5f, kes::cColor(1, 0, 1, 1));
}

//-----------------------------------------------------------------------------------------
// FLEE

void cGameEnemyState_Spider_Flee::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  SetForwardSpeed(mpEnemySpider->mfHuntSpeed);
  kes::cVector3f vAway(0, 0, 0);
  if (kes::iCharacterBody* pPlayerBody = PlayerBody()) vAway = mpEnemy->GetPosition() - pPlayerBody->GetPosition();
  float fLength = vAway.Length();
  if (fLength > 1e-8f) vAway = vAway / fLength;
  kes::cVector3f vTarget = mpEnemy->GetPosition() + vAway * mpEnemySpider->mfFleeMaxDistance;
  kes::cAINode* pNode = mpMover->GetAINodeAtPosInRange(vTarget, mpEnemySpider->mfFleeMinDistance,
                                                       mpEnemySpider->mfFleeMaxDistance, false, 0);
  if (pNode)
    mpMover->MoveToPos(pNode->GetPosition());
  else
    mpEnemy->ChangeState(eEnemyStateId_Hunt);
}

void cGameEnemyState_Spider_Flee::OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }

void cGameEnemyState_Spider_Flee::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  if (mpMover->IsMoving() && mpMover->GetStuckCounter() <= 2.3f) return;
  mpMover->SetStuckCounter(0);
  bool bHunt = mlPreviousState == eEnemyStateId_Attack || mlPreviousState == eEnemyStateId_Flee || mlPreviousState < 0;
  mpEnemy->ChangeState(bHunt ? eEnemyStateId_Hunt : mlPreviousState);
}

//-----------------------------------------------------------------------------------------
// KNOCKDOWN

void cGameEnemyState_Spider_KnockDown::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemySpider->PlaySpiderAnim("Idle", true, 0.7f);
  mpEnemy->PlaySound(mpEnemySpider->msKnockDownSound);
  mpEnemy->SetupBody();
  if (kes::cMeshEntity* pMesh = mpEnemy->GetMeshEntity()) {
    pMesh->AlignBodiesToSkeleton(false);
    pMesh->SetSkeletonPhysicsActive(true);
    pMesh->Stop();
  }
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody()) {
    pBody->SetEntity(nullptr);
    pBody->SetActive(false);
  }
  mpMover->Stop();
  mfTimer = 2;
  mbRising = false;
}

void cGameEnemyState_Spider_KnockDown::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody()) {
    pBody->SetEntity(mpEnemy->GetMeshEntity());
    pBody->SetActive(true);
  }
  mpMover->SetStuckCounter(0);
}

void cGameEnemyState_Spider_KnockDown::OnUpdate(float afTimeStep) {
  if (mbRising) return;
  mfTimer -= afTimeStep;
  if (mfTimer > 0) return;

  mbRising = true;
  bool bAlive = mpEnemy->GetHealth() > 0;
  kes::cMeshEntity* pMesh = mpEnemy->GetMeshEntity();
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  if (pMesh) pMesh->Stop();
  mpEnemySpider->PlaySpiderAnim(bAlive ? "Walk" : "Death", false, 0.7f);

  if (pBody) {
    kes::cVector3f vSkelPos = pBody->GetPosition();
    kes::cVector3f vAngles(0, pBody->GetYaw() + mpEnemy->mvModelOffsetAngles.y, 0);
    if (pMesh) {
      pMesh->FadeSkeletonPhysicsWeight(0.7f);
      pMesh->CalculateTransformFromSkeleton(&vSkelPos, &vAngles);
    }
    kes::cVector3f vFeet = vSkelPos;
    mpEnemy->mGroundFinder.GetGround(mpEnemy->CurrentPhysics(), vSkelPos, kes::cVector3f(0, -1, 0), &vFeet, nullptr,
                                     10);
    // The model offset's z (not y) is taken off here, as the rise always has: with the usual
    // offsets, which have no z, it changes nothing.
    vFeet.z -= pBody->GetEntityOffset().GetTranslation().z;
    pBody->SetFeetPosition(vFeet, false);
    pBody->SetYaw(vAngles.y - mpEnemy->mvModelOffsetAngles.y);
    pBody->SetEntity(pMesh);
    pBody->SetActive(true);
    for (int i = 0; i < 3; ++i) {
      pBody->Update(1.0f / 60.0f);
      if (pMesh) {
        pMesh->UpdateLogic(1.0f / 60.0f);
        pMesh->UpdateGraphics(nullptr, 1.0f / 60.0f, nullptr);
      }
    }
  }
  mpEnemy->ChangeState(bAlive ? eEnemyStateId_Hunt : eEnemyStateId_Dead);
}

void cGameEnemyState_Spider_KnockDown::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  mpEnemy->ChangeState(mpEnemy->GetHealth() > 0 ? eEnemyStateId_Hunt : eEnemyStateId_Dead);
}

//-----------------------------------------------------------------------------------------
// DEAD

void cGameEnemyState_Spider_Dead::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemySpider->PlaySpiderAnim("Death", false, 0.7f);
  mpEnemy->PlaySound(mpEnemySpider->msDeathSound);
  mpEnemy->SetupBody();
  RemoveAttacker();
  // The spider lies as the animation leaves it: no ragdoll, and its body no longer collides.
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody()) {
    if (pBody->GetBody()) pBody->GetBody()->SetActive(false);
  }
  mpMover->Stop();
}

void cGameEnemyState_Spider_Dead::OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }

void cGameEnemyState_Spider_Dead::OnUpdate(float afTimeStep) { (void)afTimeStep; }
