/*
 * Passes the attack button's press and release to the held model, while crosshair, pick ray and
 * examining come from the held-item base. Without a model the button does nothing.
 */
#include "PlayerState_Throw.h"

#include "HudModel_Throw.h"
#include "Init.h"
#include "Player.h"
#include "PlayerHands.h"

cPlayerState_Throw::cPlayerState_Throw(cInit* apInit, cPlayer* apPlayer)
    : iPlayerState_HeldItem(apInit, apPlayer, ePlayerState_Throw) {}

void cPlayerState_Throw::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  UpdateHeldItem(false);
}

void cPlayerState_Throw::OnStartInteract() {
  if (mpHudObject) mpHudObject->OnAttackDown();
}

void cPlayerState_Throw::OnStopInteract() {
  if (mpHudObject) mpHudObject->OnAttackUp();
}

void cPlayerState_Throw::OnStartHolster() {
  if (mpInit->mpPlayerHands) mpInit->mpPlayerHands->SetCurrentModel(1, "");
  mpPlayer->ChangeState(ePlayerState_Normal);
}

void cPlayerState_Throw::EnterState(iPlayerState* apPrevState) {
  (void)apPrevState;
  if (mpHudObject) mpHudObject->OnStart();
}

void cPlayerState_Throw::LeaveState(iPlayerState* apNextState) {
  // These two states leave hand slot 1 as it is; for others PutAway clears it if it still holds
  // this model.
  if (apNextState->mType == ePlayerState_Message || apNextState->mType == ePlayerState_WeaponMelee) return;
  PutAway(mpHudObject);
}
