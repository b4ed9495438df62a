// The infected's fight states (hunt, attack, break door, call backup) and the states that take it
// out of the fight (flee, knock-down, dead).

#include "AttackHandler.h"
#include "GameEnemy_Infected.h"
#include "GameMusicHandler.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "PlayerLookAt.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "scene/AnimationState.h"
#include "scene/MeshEntity.h"

//-----------------------------------------------------------------------------------------
// HUNT

void cGameEnemyState_Infected_Hunt::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  float fSpeed = mpEnemyInfected->mfHuntSpeed;
  if (Difficulty() == eGameDifficulty_Easy) fSpeed *= 0.7f;
  else if (Difficulty() != eGameDifficulty_Normal) fSpeed *= 1.25f;
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody())
    pBody->SetMaxPositiveMoveSpeed(kes::eCharDir_Forward, fSpeed);
  // A growl still due from an earlier hunt comes when it was due.
  if (mfHuntSoundCount <= 0)
    mfHuntSoundCount =
        kes::cMath::RandRectf(mpEnemyInfected->mfHuntSoundMinInteraval, mpEnemyInfected->mfHuntSoundMaxInteraval);
  mpEnemy->mfFOV = mpEnemyInfected->mfHuntFOV;
  mfUpdatePathCount = 0;
  mfUpdateFreq = 1;
  mbFreePath = false;
  mbFoundNoPath = false;
  mbLostPlayer = false;
  mfLostPlayerCount = 0;
  mfMaxLostPlayerCount = mpEnemyInfected->mfHuntForLostPlayerTime;
  mlStuckAtMaxCount = 0;
  if (mpInit && mpInit->mpMusicHandler) mpInit->mpMusicHandler->AddAttacker(mpEnemy);
  // The hunt callback runs on every hunt: it is not emptied.
  RunRepeatingCallback(mpEnemy->msOnHuntCallback);
}

void cGameEnemyState_Infected_Hunt::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  mpMover->SetMaxDoorToughness(-1);
}

void cGameEnemyState_Infected_Hunt::OnUpdate(float afTimeStep) {
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  if (PlayerHealth() <= 0 || pPlayerBody == nullptr || pBody == nullptr) {
    mpEnemy->ChangeState(eEnemyStateId_Idle);
    return;
  }

  if (mfHuntSoundCount <= 0) {
    mfHuntSoundCount =
        kes::cMath::RandRectf(mpEnemyInfected->mfHuntSoundMinInteraval, mpEnemyInfected->mfHuntSoundMaxInteraval);
    mpEnemy->PlaySound(mpEnemyInfected->msHuntSound);
  } else {
    mfHuntSoundCount -= afTimeStep;
  }

  if (mpMover->GetStuckCounter() > 0.6f) {
    if (mpEnemy->CheckForDoor()) {
      mpEnemy->ChangeState(eEnemyStateId_BreakDoor);
      mpMover->SetStuckCounter(0);
      return;
    }
    if (mlStuckAtMaxCount++ >= 5) {
      mpEnemy->ChangeState(eEnemyStateId_Idle);
      mpMover->SetStuckCounter(0);
      mlStuckAtMaxCount = 0;
      return;
    }
    mpMover->SetStuckCounter(0);
  }

  if (mfAttackLockCount > 0) mfAttackLockCount -= afTimeStep;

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
    float fDist = mpMover->DistanceToChar2D(pPlayerBody);
    if (mfAttackLockCount > 0 && fDist > mpEnemyInfected->mfAttackStillDistance) return;
    if (fDist >= mpEnemyInfected->mfAttackDistance) return;
    float fHeight = pBody->GetPosition().y - pPlayerBody->GetPosition().y;
    bool bReach = fHeight >= 0 || fHeight + pBody->GetSize().y * 0.5f > -mpEnemyInfected->mvAttackDamageSize.y;
    if (!bReach && kes::cMath::RandRectf(0, 1) >= 0.2f) {
      mpEnemy->ChangeState(eEnemyStateId_Flee);
      return;
    }
    mpEnemy->ChangeState(eEnemyStateId_Attack);
    if (fDist > mpEnemyInfected->mfAttackStillDistance) mfAttackLockCount = 1;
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

void cGameEnemyState_Infected_Hunt::OnSeePlayer(const kes::cVector3f& avPosition, float afChance) {
  (void)avPosition;
  if (mbLostPlayer && afChance >= mpEnemyInfected->mfHuntMinSeeChance) {
    mbLostPlayer = false;
    mfUpdatePathCount = 0;
  }
}

bool cGameEnemyState_Infected_Hunt::OnHearNoise(const kes::cVector3f& avPosition, float afVolume) {
  if (!mbLostPlayer || afVolume < mpEnemyInfected->mfHuntMinHearVolume) return false;
  kes::cAINode* pNode = mpMover->GetAINodeAtPosInRange(avPosition, 0, 5, true, 0.1f);
  if (pNode == nullptr) return false;
  mbLostPlayer = false;
  mfUpdatePathCount = 0;
  mpEnemy->mvLastPlayerPos = pNode->GetPosition();
  return true;
}

//-----------------------------------------------------------------------------------------
// ATTACK

void cGameEnemyState_Infected_Attack::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  cGameEnemy_Infected* pInf = mpEnemyInfected;
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  float fDist = pPlayerBody ? mpMover->DistanceToChar2D(pPlayerBody) : 0;
  float fChance = kes::cMath::RandRectf(0, 1);

  // Two grabs never follow each other.
  if (!mbGrabThroat && pInf->mbAttackGrabThroat && fDist < pInf->mfAttackGrabThroatDist &&
      fChance < pInf->mfAttackGrabThroatChance) {
    mbGrabThroat = true;
    mfGrabCount = 0;
    mfJumpCount = 0;
  } else {
    mbGrabThroat = false;
    mfJumpCount = fDist < pInf->mfAttackStillDistance ? 0 : pInf->mfAttackJumpTime;
  }

  mpEnemy->SetupBody();
  if (pInf->mfAttackSpeed > 0) {
    if (pBody) pBody->SetMaxPositiveMoveSpeed(kes::eCharDir_Forward, pInf->mfAttackSpeed);
    mpMover->SetMaxTurnSpeed(10000);
  }

  cPlayer* pPlayer = mpInit ? mpInit->mpPlayer : nullptr;
  if (mbGrabThroat) {
    mpAnimState = PlaySpecialAnim("GrabThroat", false, 0.2f);
    if (pPlayer) {
      pPlayer->SetActive(false);
      if (cPlayerLookAt* pLook = pPlayer->GetLookAt()) {
        kes::cVector3f vTarget = pBody ? pBody->GetPosition() + kes::cVector3f(0, pBody->GetSize().y * 0.5f, 0)
                                       : mpEnemy->GetPosition();
        pLook->SetTarget(vTarget, 12, 30);
        pLook->SetActive(true);
        pLook->SetZoomTarget(0.61f, 0.075f, 1);
      }
      if (pPlayer->GetMoveState() == ePlayerMoveState_Crouch) pPlayer->ChangeMoveState(ePlayerMoveState_Walk, false);
    }
    mfLookCount = 3;
  } else {
    kes::tString sAnim;
    bool bStill = mfJumpCount <= 0;
    if (bStill) {
      sAnim = (pInf->HasWeapon() ? "SwingStill_0" : "SwingClawsStill_0") +
              kes::cString::ToString(kes::cMath::RandRectl(1, 3));
    } else {
      sAnim = pInf->HasWeapon() ? "SwingLaunch" : "SwingClawsLaunch";
    }
    mpAnimState = PlaySpecialAnim(sAnim, false, 0.2f);
    mpEnemy->PlaySound(pInf->msAttackStartSound);
  }

  mbAttacked = false;
  // The attack callback runs on every attack: it is not emptied.
  RunRepeatingCallback(mpEnemy->msOnAttackCallback);
}

void cGameEnemyState_Infected_Attack::ReleasePlayer() {
  cPlayer* pPlayer = mpInit ? mpInit->mpPlayer : nullptr;
  if (pPlayer == nullptr) return;
  pPlayer->SetActive(true);
  if (cPlayerLookAt* pLook = pPlayer->GetLookAt()) pLook->SetActive(false);
}

void cGameEnemyState_Infected_Attack::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  mpEnemy->mfHearPauseTime = 2;
  mpMover->SetStuckCounter(0);
  if (mbGrabThroat && mfGrabCount < mpEnemyInfected->mfAttackGrabThroatLength) ReleasePlayer();
}

void cGameEnemyState_Infected_Attack::OnUpdate(float afTimeStep) {
  cGameEnemy_Infected* pInf = mpEnemyInfected;
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();

  if (mbGrabThroat) {
    if (mfGrabCount < pInf->mfAttackGrabThroatLength) {
      mfGrabCount += afTimeStep;
      mfLookCount -= 2.5f * afTimeStep;
      cPlayer* pPlayer = mpInit ? mpInit->mpPlayer : nullptr;
      if (mfLookCount <= 0 && pPlayer && pPlayer->GetLookAt() && pBody) {
        const kes::cVector3f vShake(0.1f, 0.1f, 0.1f);
        kes::cVector3f vTarget = pBody->GetPosition() + kes::cVector3f(0, pBody->GetSize().y * 0.5f, 0) +
                                 kes::cMath::RandRectVector3f(vShake * -1, vShake);
        pPlayer->GetLookAt()->SetTarget(vTarget, 4, 30);
        mfLookCount = 1;
      }
      if (!mbAttacked && mfGrabCount >= pInf->mfAttackGrabThroatDamageTime) {
        if (pPlayer) pPlayer->Damage(pInf->mfAttackGrabThroatDamage, static_cast<ePlayerDamageType>(0));
        mbAttacked = true;
      }
      if (mfGrabCount >= pInf->mfAttackGrabThroatLength) ReleasePlayer();
    } else if (mpAnimState == nullptr) {
      // Without the grab's animation nothing would end the attack.
      mpEnemy->ChangeState(eEnemyStateId_Hunt);
    }
    return;
  }

  if (pInf->mfAttackSpeed > 0 && pPlayerBody) {
    if (mfJumpCount > 0) {
      mpMover->MoveDirectToPos(pPlayerBody->GetFeetPosition(), afTimeStep);
      mfJumpCount -= afTimeStep;
    } else {
      mpMover->TurnToPos(pPlayerBody->GetFeetPosition());
    }
  }
  if (mpAnimState == nullptr) {
    // A model without the swing's animation gives no blow and no end of it: back to the hunt.
    mpEnemy->ChangeState(eEnemyStateId_Hunt);
    return;
  }
  if (mbAttacked || !mpAnimState->IsAfterSpecialEvent()) return;

  float fDamage = kes::cMath::RandRectf(pInf->mfAttackMinDamage, pInf->mfAttackMaxDamage);
  if (pInf->HasWeapon()) fDamage += pInf->GetWeaponDamage();
  if (pInf->ShapeAttack(pInf->mpAttackShape, pInf->mfAttackDamageRange, fDamage, pInf->mfAttackMinMass,
                        pInf->mfAttackMaxMass, pInf->mfAttackMinImpulse, pInf->mfAttackMaxImpulse,
                        pInf->mlAttackStrength))
    mpEnemy->PlaySound(pInf->msAttackHitSound);
  mbAttacked = true;
}

void cGameEnemyState_Infected_Attack::OnPostSceneDraw() {
  mpEnemyInfected->DrawAttackBox(mpEnemyInfected->mvAttackDamageSize, mpEnemyInfected->mfAttackDamageRange);
}

void cGameEnemyState_Infected_Attack::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  mpEnemy->ChangeState(eEnemyStateId_Hunt);
}

//-----------------------------------------------------------------------------------------
// BREAKDOOR

void cGameEnemyState_Infected_BreakDoor::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->SetupBody();
  if (mpEnemyInfected->mfBreakDoorSpeed > 0 && mpEnemy->GetCharacterBody())
    mpEnemy->GetCharacterBody()->SetMaxPositiveMoveSpeed(kes::eCharDir_Forward, mpEnemyInfected->mfBreakDoorSpeed);
  mbHasAnim = PlaySpecialAnim(mpEnemyInfected->msBreakDoorAnimation, false, 0.2f) != nullptr;
  mpEnemy->PlaySound(mpEnemyInfected->msBreakDoorStartSound);
  mfDamageCount = mpEnemyInfected->mfBreakDoorDamageTime;
  mbAttacked = false;
  mbStopped = false;
}

void cGameEnemyState_Infected_BreakDoor::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  mpEnemy->mfHearPauseTime = 2;
  mpMover->SetStuckCounter(0);
}

void cGameEnemyState_Infected_BreakDoor::OnUpdate(float afTimeStep) {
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
    if (!mbHasAnim) OnAnimationOver("");
    return;
  }
  cGameEnemy_Infected* pInf = mpEnemyInfected;
  if (pInf->ShapeAttack(pInf->mpBreakDoorShape, pInf->mfBreakDoorDamageRange,
                        kes::cMath::RandRectf(pInf->mfBreakDoorMinDamage, pInf->mfBreakDoorMaxDamage),
                        pInf->mfBreakDoorMinMass, pInf->mfBreakDoorMaxMass, pInf->mfBreakDoorMinImpulse,
                        pInf->mfBreakDoorMaxImpulse, pInf->mlBreakDoorStrength)) {
    mpEnemy->PlaySound(pInf->msBreakDoorHitSound);
    if (mpInit && mpInit->mpAttackHandler && mpInit->mpAttackHandler->GetLastSwingDoor())
      mpEnemy->mfDoorBreakCount += 2;
  }
  mbAttacked = true;
}

void cGameEnemyState_Infected_BreakDoor::OnPostSceneDraw() {
  mpEnemyInfected->DrawAttackBox(mpEnemyInfected->mvBreakDoorDamageSize, mpEnemyInfected->mfBreakDoorDamageRange);
}

void cGameEnemyState_Infected_BreakDoor::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  mpEnemy->ChangeState(mlPreviousState < 0 || mlPreviousState == eEnemyStateId_BreakDoor ? eEnemyStateId_Idle
                                                                                         : mlPreviousState);
}

//-----------------------------------------------------------------------------------------
// CALLBACKUP

void cGameEnemyState_Infected_CallBackup::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mbHasAnim = PlaySpecialAnim(mpEnemyInfected->msCallBackupAnimation, false, 0.2f) != nullptr;
  mpEnemy->PlaySound(mpEnemyInfected->msCallBackupSound);
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  if (mpInit && mpInit->mpMapHandler && pBody) {
    kes::cVector3f vFeet = pBody->GetFeetPosition();
    tGameEnemyIterator it = mpInit->mpMapHandler->GetGameEnemyIterator();
    while (it.HasNext()) {
      iGameEnemy* pOther = it.Next();
      if (pOther == mpEnemy || pOther->msEnemyType != mpEnemy->msEnemyType || !pOther->IsActive() ||
          pOther->GetHealth() <= 0)
        continue;
      if ((pOther->GetPosition() - vFeet).Length() > mpEnemyInfected->mfCallBackupRange) continue;
      pOther->ShowPlayer(mpEnemy->mvLastPlayerPos);
      break;
    }
  }
  mpMover->Stop();
  if (pBody) pBody->SetMoveSpeed(kes::eCharDir_Forward, 0);
}

void cGameEnemyState_Infected_CallBackup::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  mpMover->SetStuckCounter(0);
}

void cGameEnemyState_Infected_CallBackup::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  if (!mbHasAnim) OnAnimationOver("");
}

void cGameEnemyState_Infected_CallBackup::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  mpEnemy->ChangeState(eEnemyStateId_Hunt);
}

//-----------------------------------------------------------------------------------------
// FLEE

void cGameEnemyState_Infected_Flee::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->UseMoveStateAnimations();
  mpEnemy->SetupBody();
  if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody()) {
    pBody->SetMaxPositiveMoveSpeed(kes::eCharDir_Forward, mpEnemyInfected->mfHuntSpeed);
    pBody->SetMaxNegativeMoveSpeed(kes::eCharDir_Forward, -mpEnemyInfected->mfFleeBackSpeed);
  }
  kes::cAINode* pNode = mpMover->GetAINodeInRange(mpEnemyInfected->mfFleePositionMinDistance,
                                                  mpEnemyInfected->mfFleePositionMaxDistance);
  if (pNode) mpMover->MoveToPos(pNode->GetPosition());
  else mpEnemy->ChangeState(eEnemyStateId_Hunt);
  mfTimeCount = mpEnemyInfected->mfFleePositionMaxTime;
}

void cGameEnemyState_Infected_Flee::OnLeaveState(iGameEnemyState* apNextState) {
  (void)apNextState;
  mpMover->SetStuckCounter(0);
}

void cGameEnemyState_Infected_Flee::OnUpdate(float afTimeStep) {
  mfTimeCount -= afTimeStep;
  if (mpMover->IsMoving() && mpMover->GetStuckCounter() <= 0.3f && mfTimeCount > 0) return;
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  if (!mpEnemy->CheckForTeamMate(mpEnemyInfected->mfCallBackupRange * 1.5f, false)) {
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
// KNOCKDOWN

void cGameEnemyState_Infected_KnockDown::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->SetHealth(mpEnemyInfected->GetMaxHealth());
  mbHasAnim = PlaySpecialAnim("Flinch", false, 0.2f) != nullptr;
  mpEnemy->PlaySound(mpEnemyInfected->msKnockDownSound);
  mpEnemy->SetupBody();
}

void cGameEnemyState_Infected_KnockDown::OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }

void cGameEnemyState_Infected_KnockDown::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  if (!mbHasAnim) OnAnimationOver("");
}

void cGameEnemyState_Infected_KnockDown::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  mpEnemy->ChangeState(eEnemyStateId_Hunt);
}

//-----------------------------------------------------------------------------------------
// DEAD

void cGameEnemyState_Infected_Dead::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->SetupBody();
  mpMover->Stop();
  mbHasAnim = PlaySpecialAnim("DeathStart", false, 0.7f) != nullptr;
  if (!mpEnemy->mbRestoringDead) mpEnemy->PlaySound(mpEnemyInfected->msDeathSound);
  RemoveAttacker();
  mlAnimOverCount = 0;
}

void cGameEnemyState_Infected_Dead::OnLeaveState(iGameEnemyState* apNextState) { (void)apNextState; }

void cGameEnemyState_Infected_Dead::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  // Without the first death animation the body still has to come down.
  if (!mbHasAnim && mlAnimOverCount == 0) OnAnimationOver("");
}

void cGameEnemyState_Infected_Dead::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  if (mlAnimOverCount == 0) {
    mpEnemy->PlayAnim("DeathMid", false, 0.7f);
    if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody()) {
      pBody->SetEntity(nullptr);
      pBody->SetActive(false);
    }
  }
  ++mlAnimOverCount;
}
