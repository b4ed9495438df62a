// The infected's hunt with its growls and attack lock, the swing and the throat grab, the door
// blow's end, the flinch and death.

#include "GameEnemy_Infected.h"
#include "Init.h"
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
  EnterHunt();
  auto* pInf = static_cast<cGameEnemy_Infected*>(mpEnemy);
  // A growl still due from an earlier hunt comes when it was due.
  if (mfHuntSoundCount <= 0)
    mfHuntSoundCount = kes::cMath::RandRectf(pInf->mfHuntSoundMinInteraval, pInf->mfHuntSoundMaxInteraval);
  StartTrack();
  // The hunt callback runs on every hunt: it is not emptied.
  RunRepeatingCallback(mpEnemy->msOnHuntCallback);
}

// An update goes from sounds to being stuck, then to the attack lock, the path and the chase. The
// search for a lost player at the end is reached when ChaseDirectly answers false; most other ways
// out return early because the state has changed.
void cGameEnemyState_Infected_Hunt::OnUpdate(float afTimeStep) {
  kes::iCharacterBody *pPlayerBody, *pBody;
  if (!BodiesToHunt(pPlayerBody, pBody)) return;
  auto* pInf = static_cast<cGameEnemy_Infected*>(mpEnemy);
  UpdateRandomSound(mfHuntSoundCount, afTimeStep, pInf->mfHuntSoundMinInteraval, pInf->mfHuntSoundMaxInteraval,
                    pInf->msHuntSound);

  if (mpMover->GetStuckCounter() > 0.6f) {
    if (mpEnemy->CheckForDoor()) {
      mpEnemy->ChangeState(eEnemyStateId_BreakDoor);
      // The counter is cleared after each reaction, so the next one needs more than 0.6 to build
      // up again.
      mpMover->SetStuckCounter(0);
      return;
    }
    // The count is compared before it is raised. Starting from 0, the first five times stuck
    // without a door let the hunt go on, and the sixth gives up and goes idle.
    if (mlStuckAtMaxCount++ >= 5) {
      mpEnemy->ChangeState(eEnemyStateId_Idle);
      mpMover->SetStuckCounter(0);
      mlStuckAtMaxCount = 0;
      return;
    }
    mpMover->SetStuckCounter(0);
  }

  if (mfAttackLockCount > 0) mfAttackLockCount -= afTimeStep;

  PlanPath(pPlayerBody, afTimeStep);
  if (ChaseDirectly(pPlayerBody, afTimeStep)) {
    float fDist = mpMover->DistanceToChar2D(pPlayerBody);
    // The lock holds back another launch from afar but not a swing at close range. With a still
    // distance of 1.5 and an attack distance of 3, a player at 2 is merely chased while the lock
    // runs, and a player at 1.2 is attacked.
    if (mfAttackLockCount > 0 && fDist > pInf->mfAttackStillDistance) return;
    if (fDist >= pInf->mfAttackDistance) return;
    // A player who is near enough but can't be reached makes the infected flee in about four of
    // five cases; a roll below 0.2 attacks anyway.
    if (!CanReach(pBody, pPlayerBody) && kes::cMath::RandRectf(0, 1) >= 0.2f) {
      mpEnemy->ChangeState(eEnemyStateId_Flee);
      return;
    }
    mpEnemy->ChangeState(eEnemyStateId_Attack);
    // The lock counts down in this state's OnUpdate alone, so its second starts to run when the
    // hunt resumes, not during the attack.
    if (fDist > pInf->mfAttackStillDistance) mfAttackLockCount = 1;
    return;
  }
  SearchForLostPlayer(mbLostPlayer, mfLostPlayerCount, mfMaxLostPlayerCount, true, afTimeStep);
}

//-----------------------------------------------------------------------------------------
// ATTACK

void cGameEnemyState_Infected_Attack::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  cGameEnemy_Infected* pInf = Infected();
  kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody();
  kes::iCharacterBody* pPlayerBody = PlayerBody();
  // Without a player body the distance counts as 0, as if the player stood right in front.
  float fDist = pPlayerBody ? mpMover->DistanceToChar2D(pPlayerBody) : 0;
  // mbGrabThroat still tells what the last attack was when the test below reads it. After a grab
  // the other branch clears it, so a swing comes next and the attack after that may grab again.
  float fChance = kes::cMath::RandRectf(0, 1);

  // Two grabs never follow each other.
  if (!mbGrabThroat && pInf->mbAttackGrabThroat && fDist < pInf->mfAttackGrabThroatDist &&
      fChance < pInf->mfAttackGrabThroatChance) {
    mbGrabThroat = true;
    mfGrabCount = 0;
    mfJumpCount = 0;
  } else {
    mbGrabThroat = false;
    // The jump time also decides the kind of swing. With a still distance of 2, a player at 1.5
    // gives 0 and a standing swing, while one at 2.5 gives mfAttackJumpTime and a launch.
    mfJumpCount = fDist < pInf->mfAttackStillDistance ? 0 : pInf->mfAttackJumpTime;
  }

  mpEnemy->SetupBody();
  if (pInf->mAttack.mfSpeed > 0) {
    SetForwardSpeed(pInf->mAttack.mfSpeed);
    mpMover->SetMaxTurnSpeed(10000);
  }

  cPlayer* pPlayer = mpInit ? mpInit->mpPlayer : nullptr;
  if (mbGrabThroat) {
    mpAnimState = Infected()->PlaySpecialAnim("GrabThroat", false, 0.2f);
    if (pPlayer) {
      // The player loses control here, and ReleasePlayer has to give it back: from OnUpdate when
      // the grab has run its length, or from OnLeaveState when it is cut short.
      pPlayer->SetActive(false);
      if (cPlayerLookAt* pLook = pPlayer->GetLookAt()) {
        // The view is drawn to a point half the body's height above its position, or to the
        // enemy's own position when it has no character body.
        kes::cVector3f vTarget = pBody ? pBody->GetPosition() + kes::cVector3f(0, pBody->GetSize().y * 0.5f, 0)
                                       : mpEnemy->GetPosition();
        pLook->SetTarget(vTarget, 12, 30);
        pLook->SetActive(true);
        pLook->SetZoomTarget(0.61f, 0.075f, 1);
      }
      if (pPlayer->GetMoveState() == ePlayerMoveState_Crouch) pPlayer->ChangeMoveState(ePlayerMoveState_Walk, false);
    }
    // OnUpdate takes 2.5 per second off this count, so the view first shakes after 3 / 2.5 = 1.2
    // seconds. It is then set to 1, which gives a new shake every 0.4 seconds or so.
    mfLookCount = 3;
  } else {
    kes::tString sAnim;
    bool bStill = mfJumpCount <= 0;
    if (bStill) {
      // The number completes the animation's name: a roll of 2 plays SwingStill_02 with a weapon
      // and SwingClawsStill_02 without.
      sAnim = (pInf->HasWeapon() ? "SwingStill_0" : "SwingClawsStill_0") +
              kes::cString::ToString(kes::cMath::RandRectl(1, 3));
    } else {
      sAnim = pInf->HasWeapon() ? "SwingLaunch" : "SwingClawsLaunch";
    }
    mpAnimState = Infected()->PlaySpecialAnim(sAnim, false, 0.2f);
    mpEnemy->PlaySound(pInf->mAttack.msStartSound);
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
  EndBlow();
  // A count below the length means the grab was interrupted, by a flinch or death for example.
  // Otherwise OnUpdate has already released the player, and doing it again could undo a look-at or
  // inactive state set since.
  if (mbGrabThroat && mfGrabCount < Infected()->mfAttackGrabThroatLength) ReleasePlayer();
}

void cGameEnemyState_Infected_Attack::OnUpdate(float afTimeStep) {
  cGameEnemy_Infected* pInf = Infected();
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
      // The damage falls once, on the first update at or after the damage time. That time should
      // lie within the grab's length, because this branch stops running when the length is
      // reached.
      if (!mbAttacked && mfGrabCount >= pInf->mfAttackGrabThroatDamageTime) {
        if (pPlayer) pPlayer->Damage(pInf->mfAttackGrabThroatDamage, static_cast<ePlayerDamageType>(0));
        mbAttacked = true;
      }
      // The player is free from here on, but the state lasts until the grab's animation ends.
      if (mfGrabCount >= pInf->mfAttackGrabThroatLength) ReleasePlayer();
    } else if (mpAnimState == nullptr) {
      // Without the grab's animation nothing would end the attack.
      mpEnemy->ChangeState(eEnemyStateId_Hunt);
    }
    return;
  }

  if (pInf->mAttack.mfSpeed > 0 && pPlayerBody) {
    // A launch runs at the player while the jump time lasts; after that, and in a standing swing,
    // the infected just keeps turning to the player.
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
  // The blow waits for the special event in the swing's animation, so its timing comes from the
  // model rather than from mfDamageTime.
  if (mbAttacked || !mpAnimState->IsAfterSpecialEvent()) return;

  const cEnemyAttackSettings& swing = pInf->mAttack;
  // The weapon's damage is added to the random part: a roll of 15 with a weapon of 5 strikes for
  // 20, and claws alone for 15.
  if (pInf->ShapeAttack(swing, swing.mfDamageRange, swing.RandomDamage() + (pInf->HasWeapon() ? pInf->GetWeaponDamage() : 0)))
    mpEnemy->PlaySound(swing.msHitSound);
  // Set even when nothing was hit, so a swing that misses isn't tried again on the next update.
  mbAttacked = true;
}

void cGameEnemyState_Infected_Attack::OnPostSceneDraw() {
  mpHunter->DrawAttackBox(mpHunter->mAttack.mvDamageSize, mpHunter->mAttack.mfDamageRange);
}

void cGameEnemyState_Infected_Attack::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  // Swings and grabs both end here. Leaving the state then runs OnLeaveState, which ends the blow.
  mpEnemy->ChangeState(eEnemyStateId_Hunt);
}

//-----------------------------------------------------------------------------------------
// BREAKDOOR

void cGameEnemyState_Infected_BreakDoor::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  // Unlike the dog, the infected doesn't flee after a door. Idle stands in when there is no
  // earlier state or when it is BreakDoor itself, which would start the blow over again.
  mpEnemy->ChangeState(mlPreviousState < 0 || mlPreviousState == eEnemyStateId_BreakDoor ? eEnemyStateId_Idle
                                                                                         : mlPreviousState);
}

//-----------------------------------------------------------------------------------------
// KNOCKDOWN

void cGameEnemyState_Infected_KnockDown::OnEnterState(iGameEnemyState* apPrevState) {
  (void)apPrevState;
  mpEnemy->SetHealth(static_cast<cGameEnemy_Infected*>(mpEnemy)->GetMaxHealth());
  // The result is kept because a model without "Flinch" sends no animation end; the first OnUpdate
  // then ends the state in its place.
  mbHasAnim = mpHunter->PlayStateAnim("Flinch", false, 0.2f);
  mpEnemy->PlaySound(mpHunter->msKnockDownSound);
  mpEnemy->SetupBody();
}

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
  mbHasAnim = mpHunter->PlayStateAnim("DeathStart", false, 0.7f);
  if (!mpEnemy->mbRestoringDead) mpEnemy->PlaySound(mpHunter->msDeathSound);
  RemoveAttacker();
  // The count starts at 0 so that the next animation end, or OnUpdate when there is no
  // "DeathStart", is taken as the end of the first death animation.
  mlAnimOverCount = 0;
}

void cGameEnemyState_Infected_Dead::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  // Without the first death animation the body still has to come down.
  if (!mbHasAnim && mlAnimOverCount == 0) OnAnimationOver("");
}

void cGameEnemyState_Infected_Dead::OnAnimationOver(const kes::tString& asName) {
  (void)asName;
  // The first end starts "DeathMid" and switches the character body off, so it stands in nobody's
  // way and no longer points to this enemy. Later ends just raise the count.
  if (mlAnimOverCount == 0) {
    mpEnemy->PlayAnim("DeathMid", false, 0.7f);
    if (kes::iCharacterBody* pBody = mpEnemy->GetCharacterBody()) {
      pBody->SetEntity(nullptr);
      pBody->SetActive(false);
    }
  }
  // Raising the count also stops OnUpdate from calling this again on each update when the first
  // animation is lacking.
  ++mlAnimOverCount;
}
