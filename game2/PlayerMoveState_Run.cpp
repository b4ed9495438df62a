/*
 * Fills in the running values once, at construction, and leaves the behaviour to the base class.
 */
#include "PlayerMoveState_Run.h"

cPlayerMoveState_Run::cPlayerMoveState_Run(cPlayer* apPlayer, cInit* apInit)
    : iPlayerMoveState(apPlayer, apInit, ePlayerMoveState_Run) {
  ReadSection("Movement_Run", true);
  mfHeadMoveBackSpeed = 0.23f;
  mfFootStepMul = 1;
  msStepType = "run";
  mfHeightAddTarget = 0;
  mfHeightAddSpeed = 1.5f;
}
