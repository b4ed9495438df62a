// The dog's fight states (hunt, attack, break door, call backup) and the states that take it out
// of the fight (flee, knock-down, dead).

#include <algorithm>
#include <cmath>
#include <vector>

#include "AttackHandler.h"
#include "GameEnemy_Dog.h"
#include "GameMusicHandler.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/MeshEntity.h"
#include "scene/Node3D.h"

//-----------------------------------------------------------------------------------------
// HUNT

void cGameEnemyState_Dog_Hunt::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  float fSpeed = mpEnemyDog->mfHuntSpeed;
  if (Difficulty() == eGameDifficulty_Easy) fSpeed *= 0.7f;
  else if (Difficulty() != eGameDifficulty_Normal) fSpeed *= 1.25f;
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody())
    pBody->SetMaxPositiveMoveSpeed(kes::eCharDir_Forward, fSpeed);
  mpEnemy->mfFOV = mpEnemyDog->mfHuntFOV;
  mfUpdatePathCount = 0;
  mfUpdateFreq = 1;
  mbFreePath = false;

  if (mbBreakingDoor && !mpEnemy->CanSeePlayer()) {
    if (mlBreakDoorCount++ >= 2) {
      mpEnemy->ChangeState(eEnemyStateId_Idle);
      return;
    }
  } else {
    mlBreakDoorCount = 0;
  }
  mbBreakingDoor = false;
  mbFoundNoPath = false;
  mbLostPlayer = false;
  mfLostPlayerCount = 0;
  mfMaxLostPlayerCount = mpEnemyDog->mfHuntForLostPlayerTime;
  mlStuckAtMaxCount = 0;
  if (mpInit && mpInit->mpMusicHandler) mpInit->mpMusicHandler->AddAttacker(mpEnemy);
}

void cGameEnemyState_Dog_Hunt::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  mpMover->SetMaxDoorToughness(-1);
}

void cGameEnemyState_Dog_Hunt::OnUpdate(float afTimeStep) {
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  if (PlayerHealth() <= 0 || pPlayerBody == nullptr || pBody == nullptr) {
    mpEnemy->ChangeState(eEnemyStateId_Idle);
    return;
  }

  // The update goes on after a change: the rest still runs on this state's data.
  if (mpMover->GetStuckCounter() > 1.1f) {
    if (mpEnemy->CheckForDoor()) {
      mbBreakingDoor = true;
      mpEnemy->ChangeState(eEnemyStateId_BreakDoor);
    } else if (mlStuckAtMaxCount++ >= 5) {
      mpEnemy->ChangeState(eEnemyStateId_Idle);
    }
    mpMover->SetStuckCounter(0);
  }

  if (mfUpdatePathCount > 0) {
    mfUpdatePathCount -= afTimeStep;
  } else {
    mbFoundNoPath = false;
    mfUpdatePathCount = mfUpdateFreq;
    if (!mbLostPlayer && mpMover->FreeDirectPathToChar(pPlayerBody)) {
      mbFreePath = true;
      mpMover->Stop();
      mpMover->SetMaxDoorToughness(-1);
    } else {
      mbFreePath = false;
      if (!mbLostPlayer) {
        if (mpEnemy->mfDoorBreakCount > 6) mpMover->SetMaxDoorToughness(0);
        if (!mpMover->MoveToPos(mpEnemy->mvLastPlayerPos)) {
          mfUpdatePathCount = 5 * mfUpdateFreq;
          mpMover->Stop();
          mbFoundNoPath = true;
        }
      }
    }
  }

  if (mbFreePath || (mbFoundNoPath && !mpMover->IsMoving())) {
    mpMover->MoveDirectToPos(pPlayerBody->GetFeetPosition(), afTimeStep);
    if (mpMover->DistanceToChar2D(pPlayerBody) < mpEnemyDog->mfAttackDistance) {
      float fHeight = pBody->GetPosition().y - pPlayerBody->GetPosition().y;
      if (fHeight >= 0 || fHeight + pBody->GetSize().y * 0.5f > -mpEnemyDog->mvAttackDamageSize.y) {
        mpEnemy->ChangeState(eEnemyStateId_Attack);
      } else {
        mpEnemy->ChangeState(kes::cMath::RandRectf(0, 1) < 0.2f ? eEnemyStateId_Attack : eEnemyStateId_Flee);
      }
    }
    return;
  }

  if (!mbLostPlayer) {
    if (mpMover->IsMoving() || mpEnemy->CanSeePlayer()) return;
    mbLostPlayer = true;
    mfLostPlayerCount = mfMaxLostPlayerCount;
  }
  pBody->Move(kes::eCharDir_Forward, 1, afTimeStep);
  mfLostPlayerCount -= afTimeStep;
  if (mfLostPlayerCount <= 0 || mpMover->GetStuckCounter() > 0.5f) mpEnemy->ChangeState(eEnemyStateId_Idle);
}

void cGameEnemyState_Dog_Hunt::OnSeePlayer(const kes::cVector3f& avPosition, float afChance) {
  (void)avPosition;
  if (mbLostPlayer && afChance >= mpEnemyDog->mfHuntMinSeeChance) {
    mbLostPlayer = false;
    mfUpdatePathCount = 0;
  }
}

bool cGameEnemyState_Dog_Hunt::OnHearNoise(const kes::cVector3f& avPosition, float afVolume) {
  if (!mbLostPlayer || afVolume < mpEnemyDog->mfHuntMinHearVolume) return false;
  kes::cAINode* pNode = mpMover->GetAINodeAtPosInRange(avPosition, 0, 5, true, 0.1f);
  if (pNode == nullptr) return false;
  mbLostPlayer = false;
  mfUpdatePathCount = 0;
  mpEnemy->mvLastPlayerPos = pNode->GetPosition();
  return true;
}

//-----------------------------------------------------------------------------------------
// ATTACK

void cGameEnemyState_Dog_Attack::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->SetupBody();
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  if (mpEnemyDog->mfAttackSpeed > 0) {
    if (pBody) pBody->SetMaxPositiveMoveSpeed(kes::eCharDir_Forward, mpEnemyDog->mfAttackSpeed);
    mpMover->SetMaxTurnSpeed(10000);
  }
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  bool bHigh = pBody && pPlayerBody && pPlayerBody->GetPosition().y > pBody->GetPosition().y + 0.1f;
  mpEnemy->PlayAnim(bHigh ? "Attack" : "AttackLow", false, 0.2f);
  mpEnemy->PlaySound(mpEnemyDog->msAttackStartSound);
  mfDamageTimer = mpEnemyDog->mfAttackDamageTime;
  mfJumpTimer = mpEnemyDog->mfAttackJumpTime;
  mbAttacked = false;
  // The attack callback runs on every attack: it is not emptied.
  if (!mpEnemy->msOnAttackCallback.empty() && mpInit)
    mpInit->RunScriptCommand(mpEnemy->msOnAttackCallback + "(\"" + mpEnemy->GetName() + "\")");
}

void cGameEnemyState_Dog_Attack::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  mpEnemy->mfHearPauseTime = 2;
  mpMover->SetStuckCounter(0);
}

void cGameEnemyState_Dog_Attack::OnUpdate(float afTimeStep) {
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  if (pPlayerBody == nullptr || pBody == nullptr) return;
  if (mpEnemyDog->mfAttackSpeed > 0) {
    if (mfJumpTimer > 0) {
      mpMover->TurnToPos(pPlayerBody->GetFeetPosition());
      mfJumpTimer -= afTimeStep;
    } else {
      mpMover->MoveDirectToPos(pPlayerBody->GetFeetPosition(), afTimeStep);
    }
  }
  if (mbAttacked) return;
  kes::cVector3f vDiff = pPlayerBody->GetPosition() - pBody->GetPosition();
  vDiff.y = 0;
  if (vDiff.Length() > mpEnemyDog->mfAttackDamageRange || mfDamageTimer > 0) {
    mfDamageTimer -= afTimeStep;
    return;
  }
  if (mpEnemyDog->ShapeAttack(mpEnemyDog->mpAttackShape, mpEnemyDog->mfAttackDamageRange,
                              mpEnemyDog->mfAttackMinDamage, mpEnemyDog->mfAttackMaxDamage,
                              mpEnemyDog->mfAttackMinMass, mpEnemyDog->mfAttackMaxMass,
                              mpEnemyDog->mfAttackMinImpulse, mpEnemyDog->mfAttackMaxImpulse,
                              mpEnemyDog->mlAttackStrength))
    mpEnemy->PlaySound(mpEnemyDog->msAttackHitSound);
  mbAttacked = true;
}

void cGameEnemyState_Dog_Attack::OnPostSceneDraw() {
  mpEnemyDog->DrawAttackBox(mpEnemyDog->mvAttackDamageSize, mpEnemyDog->mfAttackDamageRange);
}

void cGameEnemyState_Dog_Attack::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  if (PlayerHealth() <= 0 && pPlayerBody && mpMover->DistanceToChar2D(pPlayerBody) < 2.3f) {
    mpEnemy->mfEatTime = 60;
    mpEnemy->ChangeState(eEnemyStateId_Eat);
  } else {
    mpEnemy->ChangeState(eEnemyStateId_Flee);
  }
}

//-----------------------------------------------------------------------------------------
// BREAKDOOR

void cGameEnemyState_Dog_BreakDoor::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->SetupBody();
  if (mpEnemyDog->mfBreakDoorSpeed > 0 && mpEnemy->GetCharacterBody())
    mpEnemy->GetCharacterBody()->SetMaxPositiveMoveSpeed(kes::eCharDir_Forward, mpEnemyDog->mfBreakDoorSpeed);
  mpEnemy->PlayAnim(mpEnemyDog->msBreakDoorAnimation, false, 0.2f);
  mpEnemy->PlaySound(mpEnemyDog->msBreakDoorStartSound);
  mfDamageTimer = mpEnemyDog->mfBreakDoorDamageTime;
  mbAttacked = false;
  mbStopped = false;
  mlAnimOverCount = 0;
}

void cGameEnemyState_Dog_BreakDoor::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  mpEnemy->mfHearPauseTime = 2;
  mpMover->SetStuckCounter(0);
}

void cGameEnemyState_Dog_BreakDoor::OnUpdate(float afTimeStep) {
  if (mfDamageTimer > 0) {
    mfDamageTimer -= afTimeStep;
  } else if (!mbStopped) {
    mpMover->Stop();
    mbStopped = true;
  }
  // The wind-up counts twice per step.
  if (mfDamageTimer > 0) {
    mfDamageTimer -= afTimeStep;
    return;
  }
  if (mbAttacked) return;
  if (mpEnemyDog->ShapeAttack(mpEnemyDog->mpBreakDoorShape, mpEnemyDog->mfBreakDoorDamageRange,
                              mpEnemyDog->mfBreakDoorMinDamage, mpEnemyDog->mfBreakDoorMaxDamage,
                              mpEnemyDog->mfBreakDoorMinMass, mpEnemyDog->mfBreakDoorMaxMass,
                              mpEnemyDog->mfBreakDoorMinImpulse, mpEnemyDog->mfBreakDoorMaxImpulse,
                              mpEnemyDog->mlBreakDoorStrength)) {
    mpEnemy->PlaySound(mpEnemyDog->msBreakDoorHitSound);
    if (mpInit && mpInit->mpAttackHandler && mpInit->mpAttackHandler->GetLastSwingDoor())
      mpEnemy->mfDoorBreakCount += 2;
  }
  mbAttacked = true;
}

void cGameEnemyState_Dog_BreakDoor::OnPostSceneDraw() {
  mpEnemyDog->DrawAttackBox(mpEnemyDog->mvBreakDoorDamageSize, mpEnemyDog->mfBreakDoorDamageRange);
}

void cGameEnemyState_Dog_BreakDoor::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  if (mlAnimOverCount == 0 && mpEnemyDog->mbBreakDoorRiseAtEnd) {
    mpEnemy->PlayAnim("RiseRight", false, 0.2f);
    ++mlAnimOverCount;
    return;
  }
  int lBeforeDoor = mlPreviousState;
  mpEnemy->ChangeState(eEnemyStateId_Flee);
  // The flight ends in the state that was active before the door.
  if (iGameEnemyState* pFlee = mpEnemy->GetState(eEnemyStateId_Flee)) pFlee->SetPreviousState(lBeforeDoor);
}

//-----------------------------------------------------------------------------------------
// CALLBACKUP

void cGameEnemyState_Dog_CallBackup::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->PlayAnim(mpEnemyDog->msCallBackupAnimation, false, 0.2f);
  mpEnemy->PlaySound(mpEnemyDog->msCallBackupSound);
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  if (mpInit && mpInit->mpMapHandler && pBody) {
    kes::cVector3f vFeet = pBody->GetFeetPosition();
    tGameEnemyIterator it = mpInit->mpMapHandler->GetGameEnemyIterator();
    while (it.HasNext()) {
      iGameEnemy* pOther = it.Next();
      if (pOther == mpEnemy || pOther->msEnemyType != mpEnemy->msEnemyType || !pOther->IsActive() ||
          pOther->GetHealth() <= 0)
        continue;
      if ((pOther->GetPosition() - vFeet).Length() > mpEnemyDog->mfCallBackupRange) continue;
      pOther->ShowPlayer(mpEnemy->mvLastPlayerPos);
      break;
    }
  }
  mpMover->Stop();
  if (pBody) pBody->SetMoveSpeed(kes::eCharDir_Forward, 0);
}

void cGameEnemyState_Dog_CallBackup::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  mpMover->SetStuckCounter(0);
}

void cGameEnemyState_Dog_CallBackup::OnUpdate(float afTimeStep) { (void)afTimeStep; }

void cGameEnemyState_Dog_CallBackup::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  mpEnemy->ChangeState(eEnemyStateId_Hunt);
}

//-----------------------------------------------------------------------------------------
// FLEE

void cGameEnemyState_Dog_Flee::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody()) {
    pBody->SetMaxPositiveMoveSpeed(kes::eCharDir_Forward, mpEnemyDog->mfHuntSpeed);
    pBody->SetMaxNegativeMoveSpeed(kes::eCharDir_Forward, -mpEnemyDog->mfFleeBackSpeed);
  }
  float fMul = mlPreviousState == eEnemyStateId_KnockDown ? 4.0f : 1.0f;
  mbBreakingDoor = false;

  if (mlPreviousState == eEnemyStateId_Hunt || mlPreviousState == eEnemyStateId_KnockDown) {
    kes::cAINode* pNode = mpMover->GetAINodeInRange(mpEnemyDog->mfFleePositionMinDistance * fMul,
                                                    mpEnemyDog->mfFleePositionMaxDistance * fMul);
    if (pNode) mpMover->MoveToPos(pNode->GetPosition());
    else mpEnemy->ChangeState(eEnemyStateId_Hunt);
    mfTimer = mpEnemyDog->mfFleePositionMaxTime;
    mbBackwards = false;
    return;
  }
  if (mlPreviousState == eEnemyStateId_BreakDoor) {
    mbBreakingDoor = true;
  } else if (kes::cMath::RandRectf(0, 1) >= mpEnemyDog->mfFleeBackChance) {
    mpEnemy->ChangeState(eEnemyStateId_Hunt);
    return;
  }
  mbBackwards = true;
  mfTimer = mpEnemyDog->mfFleeBackTime;
  mfCheckBehindTime = 0.1f;
}

void cGameEnemyState_Dog_Flee::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  mpMover->SetStuckCounter(0);
}

void cGameEnemyState_Dog_Flee::OnUpdate(float afTimeStep) {
  mfTimer -= afTimeStep;
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  if (pBody == nullptr) return;

  if (!mbBackwards) {
    if (mpMover->IsMoving() && mpMover->GetStuckCounter() <= 0.3f && mfTimer > 0) return;
    kes::iCharacterBody* pPlayerBody = PlayerBody();
    if (!mpEnemy->CheckForTeamMate(mpEnemyDog->mfCallBackupRange * 1.5f, false)) {
      mpEnemy->ChangeState(eEnemyStateId_Hunt);
    } else if (mpEnemy->CheckForTeamMate(8, true)) {
      mpEnemy->ChangeState(eEnemyStateId_Hunt);
    } else if (pPlayerBody && mpMover->DistanceToChar(pPlayerBody) > 8) {
      mpEnemy->ChangeState(eEnemyStateId_CallBackup);
    } else {
      mpEnemy->ChangeState(eEnemyStateId_Hunt);
    }
    return;
  }

  // Steps below all run even after one of them has changed the state.
  auto Done = [this]() {
    int lNext = mbBreakingDoor ? mlPreviousState : eEnemyStateId_Hunt;
    if (lNext == eEnemyStateId_Flee || lNext < 0) lNext = eEnemyStateId_Hunt;
    mpEnemy->ChangeState(lNext);
  };
  if (mfCheckBehindTime > 0) {
    mfCheckBehindTime -= afTimeStep;
  } else {
    mfCheckBehindTime = 0.05f;
    if (mpEnemy->mGroundFinder.GetGround(mpEnemy->CurrentPhysics(), pBody->GetPosition(),
                                         pBody->GetForward() * -1, nullptr, nullptr, 1.9f))
      Done();
  }
  if (mfTimer <= 0) Done();
  pBody->Move(kes::eCharDir_Forward, -1, afTimeStep);
  if (kes::iCharacterBody* pPlayerBody = PlayerBody()) mpMover->TurnToPos(pPlayerBody->GetFeetPosition());
}

//-----------------------------------------------------------------------------------------
// KNOCKDOWN

void cGameEnemyState_Dog_KnockDown::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->PlayAnim("Idle", true, 0.7f);
  mpEnemy->PlaySound(mpEnemyDog->msKnockDownSound);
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
  mlPrevToughness = mpEnemy->mlToughness;
  mpEnemy->mlToughness = 12;
}

void cGameEnemyState_Dog_KnockDown::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  mpEnemy->mlToughness = mlPrevToughness;
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody()) {
    pBody->SetEntity(mpEnemy->GetMeshEntity());
    pBody->SetActive(true);
  }
  mpMover->SetStuckCounter(0);
}

void cGameEnemyState_Dog_KnockDown::OnUpdate(float afTimeStep) {
  if (mbRising) {
    PushOverlappingBodies();
    return;
  }
  mfTimer -= afTimeStep;
  if (mfTimer > 0) return;

  kes::cMeshEntity* pMesh = mpEnemy->GetMeshEntity();
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  kes::tString sAnim = "RiseLeft";
  if (pMesh && pMesh->GetRootNode()) {
    kes::cNodeIterator it = pMesh->GetRootNode()->GetChildIterator();
    if (it.HasNext()) {
      auto* pBone = static_cast<kes::cNode3D*>(it.Next());
      kes::cMatrixf mtxInv = kes::cMath::MatrixInverse(pBone->GetWorldMatrix());
      if (mtxInv.m[2][1] < 0) sAnim = "RiseRight";
    }
  }
  mbRising = true;
  kes::cVector3f vCentre = pBody ? pBody->GetPosition() : kes::cVector3f(0, 0, 0);
  kes::cVector3f vAngles(0, pBody ? pBody->GetYaw() : 0, 0);
  if (pMesh) {
    pMesh->Stop();
    mpEnemy->PlayAnim(sAnim, false, 1);
    pMesh->FadeSkeletonPhysicsWeight(1);
    kes::cVector3f vSkelPos;
    pMesh->CalculateTransformFromSkeleton(&vSkelPos, &vAngles);
    vCentre = pMesh->GetBoundingVolume()->GetWorldCenter();
  }
  if (pBody == nullptr) return;
  kes::cVector3f vFeet = vCentre;
  mpEnemy->mGroundFinder.GetGround(mpEnemy->CurrentPhysics(), vCentre, kes::cVector3f(0, -1, 0), &vFeet, nullptr, 10);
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

void cGameEnemyState_Dog_KnockDown::PushOverlappingBodies() {
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  kes::iPhysicsWorld* pPhysics = mpEnemy->CurrentPhysics();
  if (pBody == nullptr || pBody->GetBody() == nullptr || pPhysics == nullptr) return;
  kes::iPhysicsBody* pOwn = pBody->GetBody();
  kes::iPhysicsBody* pHeld = nullptr;
  if (mpInit && mpInit->mpPlayer && mpInit->mpPlayer->GetState() == ePlayerState_Grab)
    pHeld = mpInit->mpPlayer->GetHeldBody();

  // A copy: forces may wake bodies, and nothing here may change the world's list under us.
  std::vector<kes::iPhysicsBody*> vBodies;
  kes::cPhysicsBodyIterator it = pPhysics->GetBodyIterator();
  while (it.HasNext()) vBodies.push_back(it.Next());
  for (kes::iPhysicsBody* pOther : vBodies) {
    if (!pOther->GetCollide() || !pOther->IsActive() || pOther == pOwn) continue;
    if (!kes::cMath::CheckCollisionBV(*pOwn->GetBoundingVolume(), *pOther->GetBoundingVolume())) continue;
    kes::cVector3f vDir = pOther->GetWorldPosition() - pBody->GetPosition();
    float fDist = vDir.Length();
    if (fDist > 1e-8f) vDir = vDir / fDist;
    float fForce = std::min(300.0f, fDist > 0 ? 2 / fDist : 1999.9999f);
    if (pOther == pHeld) fForce *= 40;
    if (pOther->IsCharacter()) {
      // Bodies flagged as characters without a character body (a worm's tail) get their own push.
      if (kes::iCharacterBody* pChar = pOther->GetCharacterBody()) {
        pChar->AddForce(vDir * fForce * 10 * pChar->GetMass());
        continue;
      }
    }
    pOther->AddForce(vDir * fForce * pOther->GetMass());
  }
}

void cGameEnemyState_Dog_KnockDown::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody()) pBody->SetActive(true);
  mpEnemy->ChangeState(eEnemyStateId_Flee);
}

//-----------------------------------------------------------------------------------------
// DEAD

void cGameEnemyState_Dog_Dead::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->PlayAnim("Idle", true, 0.7f);
  if (!mpEnemy->mbRestoringDead) mpEnemy->PlaySound(mpEnemyDog->msDeathSound);
  mpEnemy->SetupBody();
  if (kes::cMeshEntity* pMesh = mpEnemy->GetMeshEntity()) {
    if (!mpEnemy->mbRestoringDead) pMesh->AlignBodiesToSkeleton(false);
    pMesh->SetSkeletonPhysicsActive(true);
    pMesh->Stop();
  }
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody()) {
    pBody->SetEntity(nullptr);
    pBody->SetActive(false);
  }
  mpMover->Stop();
  RemoveAttacker();
}

void cGameEnemyState_Dog_Dead::OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }

void cGameEnemyState_Dog_Dead::OnUpdate(float afTimeStep) { (void)afTimeStep; }
