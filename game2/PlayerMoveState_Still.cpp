/*
 * Holds the player in place with zero speeds and accelerations, leaving only deceleration to use
 * up remaining movement.
 */
#include "PlayerMoveState_Still.h"

cPlayerMoveState_Still::cPlayerMoveState_Still(cPlayer* apPlayer, cInit* apInit)
    : iPlayerMoveState(apPlayer, apInit, ePlayerMoveState_Still) {
  mfForwardSpeed = 0;
  mfBackwardSpeed = 0;
  mfSidewaySpeed = 0;
  mfForwardAcc = 0;
  mfForwardDeacc = 6;
  mfSidewayAcc = 0;
  mfSidewayDeacc = 6;
  mfMaxHeadMove = 0.03f;
  mfMinHeadMove = -0.03f;
  mfHeadMoveSpeed = 0.12f;
  mfHeadMoveBackSpeed = 0.23f;
  mfFootStepMul = 0.6f;
  msStepType = "walk";
}

void cPlayerMoveState_Still::EnterState(iPlayerMoveState* apPrevState) {
  // When a map is entered there is no earlier state, and the present height values stay.
  if (apPrevState == nullptr) return;
  mfHeightAddTarget = apPrevState->mfHeightAddTarget;
  mfHeightAddSpeed = apPrevState->mfHeightAddSpeed;
}
