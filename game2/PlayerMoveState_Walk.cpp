/*
 * Sets the walking values once, at construction, and leaves the behaviour to the base class.
 */
#include "PlayerMoveState_Walk.h"

cPlayerMoveState_Walk::cPlayerMoveState_Walk(cPlayer* apPlayer, cInit* apInit)
    : iPlayerMoveState(apPlayer, apInit, ePlayerMoveState_Walk) {
  ReadSection("Movement_Walk", true);
  mfHeadMoveBackSpeed = 0.23f;
  mfFootStepMul = 1;
  msStepType = "walk";
  mfHeightAddTarget = 0;
  mfHeightAddSpeed = 1.5f;
}
