/*
 * Swallows movement while a message shows and turns interact or examine into a request for the
 * next one; the movement state is kept from entry to exit.
 */
#include "PlayerState_Message.h"

#include "GameMessageHandler.h"
#include "Init.h"
#include "Player.h"

cPlayerState_Message::cPlayerState_Message(cInit* apInit, cPlayer* apPlayer)
    : iPlayerState(apInit, apPlayer, ePlayerState_Message) {}

void cPlayerState_Message::OnUpdate(float afTimeStep) { (void)afTimeStep; }

void cPlayerState_Message::OnStartInteract() {
  // Without a message handler the click does nothing.
  if (mpInit->mpGameMessageHandler) mpInit->mpGameMessageHandler->ShowNext();
}

void cPlayerState_Message::OnStartExamine() { OnStartInteract(); }

bool cPlayerState_Message::OnMoveForwards(float afMul, float afTimeStep) {
  (void)afMul;
  (void)afTimeStep;
  return false;
}

bool cPlayerState_Message::OnMoveSideways(float afMul, float afTimeStep) {
  (void)afMul;
  (void)afTimeStep;
  return false;
}

void cPlayerState_Message::EnterState(iPlayerState* apPrevState) {
  (void)apPrevState;
  // Overwritten on every entry, so LeaveState restores what the latest entry found.
  mSavedMoveState = mpPlayer->GetMoveState();
  mpPlayer->SetCrossHairState(eCrossHairState_None);
}

void cPlayerState_Message::LeaveState(iPlayerState* apNextState) {
  (void)apNextState;
  RestoreMoveState(mSavedMoveState);
}
