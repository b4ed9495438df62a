#include "PlayerState.h"

#include "ButtonHandler.h"
#include "Init.h"
#include "Player.h"
#include "PlayerFlare.h"

namespace {
bool ToggleCrouch(cInit* apInit) { return apInit->mpButtonHandler == nullptr || apInit->mpButtonHandler->mbToggleCrouch; }
}  // namespace

void iPlayerState::StandardStartRun() {
  const ePlayerMoveState moveState = mpPlayer->GetMoveState();
  if (moveState == ePlayerMoveState_Walk || moveState == ePlayerMoveState_Crouch) {
    mpPlayer->ChangeMoveState(ePlayerMoveState_Run);
  }
  if (mpPlayer->GetMoveState() == ePlayerMoveState_Jump) mpPlayer->SetPrevMoveState(ePlayerMoveState_Run);
}

void iPlayerState::StandardStopRun() {
  if (mpPlayer->GetMoveState() == ePlayerMoveState_Jump) {
    mpPlayer->SetPrevMoveState(ePlayerMoveState_Walk);
  } else if (mpPlayer->GetMoveState() == ePlayerMoveState_Run) {
    mpPlayer->ChangeMoveState(ePlayerMoveState_Walk);
  }
}

void iPlayerState::StandardStartCrouch() {
  const ePlayerMoveState moveState = mpPlayer->GetMoveState();
  if (moveState == ePlayerMoveState_Jump) return;
  if (ToggleCrouch(mpInit) && moveState == ePlayerMoveState_Crouch) {
    mpPlayer->ChangeMoveState(ePlayerMoveState_Walk);
  } else {
    mpPlayer->ChangeMoveState(ePlayerMoveState_Crouch);
  }
}

void iPlayerState::StandardStopCrouch() {
  if (mpPlayer->GetMoveState() == ePlayerMoveState_Crouch && !ToggleCrouch(mpInit)) {
    mpPlayer->ChangeMoveState(ePlayerMoveState_Walk);
  }
}

void iPlayerState::StandardStartHolster() {
  if (mpPlayer->GetFlare()->IsActive()) mpPlayer->GetFlare()->SetActive(false);
}
