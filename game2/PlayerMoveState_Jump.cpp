/*
 * Throws the body up on entry, shapes the flight on each update and hands back to the earlier
 * movement state on landing. The state remembered on entry decides both the strength of the jump
 * and where the landing leads. The player's jump count and button state are read here but not
 * advanced.
 */
#include "PlayerMoveState_Jump.h"

#include "Player.h"
#include "PlayerTuning.h"
#include "physics/CharacterBody.h"

namespace {
// A jump from a crouch: share of the air speeds and of the start force.
constexpr float kCrouchSpeedMul = 0.6f;
constexpr float kCrouchForceMul = 0.5f;
// Pull down, times the mass, once the button is let go while still rising.
constexpr float kReleasePull = 20;
}  // namespace

cPlayerMoveState_Jump::cPlayerMoveState_Jump(cPlayer* apPlayer, cInit* apInit)
    : iPlayerMoveState(apPlayer, apInit, ePlayerMoveState_Jump) {
  mfStartForce = cPlayerTuning(mpGameConfig).GetPositive("Player", "JumpStartForce", 1);
  ReadSection("Movement_Jump", false);
  // Kept apart from the working speeds so that each crouched jump scales the values as read;
  // scaling the working speeds themselves would give 0.6 of them, then 0.36.
  mfJumpForwardSpeed = mfForwardSpeed;
  mfJumpSidewaySpeed = mfSidewaySpeed;
  mfMaxHeadMove = 0;
  mfMinHeadMove = 0;
  mfHeadMoveSpeed = 0;
  mfHeadMoveBackSpeed = 0.33f;
  mfFootStepMul = 0;
  msStepType = "run";
  mfHeightAddTarget = 0;
  mfHeightAddSpeed = 1.5f;
}

void cPlayerMoveState_Jump::EnterState(iPlayerMoveState* apPrevState) {
  mPrevMoveState = apPrevState ? apPrevState->mType : ePlayerMoveState_Walk;

  float fForce = mfStartForce;
  if (mPrevMoveState == ePlayerMoveState_Crouch) {
    mfForwardSpeed = kCrouchSpeedMul * mfJumpForwardSpeed;
    mfSidewaySpeed = kCrouchSpeedMul * mfJumpSidewaySpeed;
    fForce *= kCrouchForceMul;
  } else {
    mfForwardSpeed = mfJumpForwardSpeed;
    mfSidewaySpeed = mfJumpSidewaySpeed;
  }

  mbJustEntered = true;
  kes::iCharacterBody* pBody = Body();
  if (pBody == nullptr) return;

  // The walk goes on as flight: the walking speeds become velocity.
  const kes::cMatrixf& mtxMove = pBody->GetMoveMatrix();
  const kes::cVector3f vRight(mtxMove.m[0][0], mtxMove.m[0][1], mtxMove.m[0][2]);
  const kes::cVector3f vBack(mtxMove.m[2][0], mtxMove.m[2][1], mtxMove.m[2][2]);
  // The third row of the move matrix points backwards, so a positive forward speed is subtracted
  // along it.
  pBody->SetForceVelocity(pBody->GetForceVelocity() - vBack * pBody->GetMoveSpeed(kes::eCharDir_Forward) +
                          vRight * pBody->GetMoveSpeed(kes::eCharDir_Right));
  // Cleared because the velocity now carries this motion, which would otherwise count twice.
  pBody->SetMoveSpeed(kes::eCharDir_Forward, 0);
  pBody->SetMoveSpeed(kes::eCharDir_Right, 0);

  pBody->AddForce(kes::cVector3f(0, fForce * mpPlayer->GetDefaultMass(), 0));
}

void cPlayerMoveState_Jump::LeaveState(iPlayerMoveState* apNextState) {
  (void)apNextState;
  if (kes::iCharacterBody* pBody = Body()) pBody->SetForceVelocity(pBody->GetForceVelocity() * 0.3f);
}

void cPlayerMoveState_Jump::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  if (mbJustEntered) {
    mbJustEntered = false;
    return;
  }
  kes::iCharacterBody* pBody = Body();
  if (pBody == nullptr) return;

  const float fMass = pBody->GetMass();
  const float fCount = mpPlayer->GetJumpCount();
  const float fMaxCount = mpPlayer->GetMaxJumpCount();
  if (mpPlayer->GetJumpButtonDown() && fCount < fMaxCount) {
    // From 0.9 of the weight at the start of the hold down to 0.4 at its end.
    const float fK = 0.4f + 0.5f * (1 - fCount / fMaxCount);
    // Gravity's y is negative, so the force points up. Halfway through the hold fK is 0.4 + 0.5 *
    // 0.5 = 0.65, which leaves 0.35 of the weight pulling down.
    pBody->AddForce(kes::cVector3f(0, -pBody->GetCustomGravity().y * fMass * fK, 0));
  } else if (pBody->GetForceVelocity().y > 0) {
    pBody->AddForce(kes::cVector3f(0, -kReleasePull * fMass, 0));
  }

  // Touching the ground is not enough: a body with vertical velocity left is still taking off or
  // coming down.
  bool bLanded = pBody->IsOnGround() && pBody->GetForceVelocity().y == 0;
  if (!bLanded && (mpPlayer->GetJumpLanded() || mpPlayer->IsUnderWater())) {
    bLanded = true;
    // Cleared once used, so that this landing does not also end the next jump.
    mpPlayer->SetJumpLanded(false);
  }
  if (bLanded && mpPlayer->GetMoveState() != mPrevMoveState) mpPlayer->ChangeMoveStateSteps(mPrevMoveState);
}
