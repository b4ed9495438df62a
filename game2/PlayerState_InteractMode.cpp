/*
 * Each update picks through the crosshair and lets the picked entity choose how the crosshair
 * looks. Interact and examine go straight to the entity picked at that moment and do nothing when
 * there is none, while mouse movement goes to the free crosshair.
 */
#include "PlayerState_InteractMode.h"

#include "GameEntity.h"
#include "Player.h"
#include "physics/PhysicsBody.h"

cPlayerState_InteractMode::cPlayerState_InteractMode(cInit* apInit, cPlayer* apPlayer)
    : iPlayerState(apInit, apPlayer, ePlayerState_InteractMode) {}

void cPlayerState_InteractMode::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  CrossHairPick();
  iGameEntity* pEntity = PickedEntity();
  if (pEntity == nullptr) {
    mpPlayer->SetCrossHairState(eCrossHairState_Inactive);
    return;
  }
  const eCrossHairState crossHair = pEntity->GetPickCrossHairState(mpPlayer->GetPickedBody());
  // An entity with no crosshair of its own still gets the inactive one, so the pointer stays
  // visible.
  mpPlayer->SetCrossHairState(crossHair == eCrossHairState_None ? eCrossHairState_Inactive : crossHair);
  pEntity->PlayerPick();
}

void cPlayerState_InteractMode::OnStartInteract() {
  if (iGameEntity* pEntity = PickedEntity()) pEntity->PlayerInteract();
}

void cPlayerState_InteractMode::OnStartExamine() {
  if (iGameEntity* pEntity = PickedEntity()) pEntity->PlayerExamine();
}

void cPlayerState_InteractMode::OnStartInteractMode() { mpPlayer->ChangeState(ePlayerState_Normal); }

bool cPlayerState_InteractMode::OnAddYaw(float afVal) {
  FreeCrossHairYaw(afVal);
  return false;
}

bool cPlayerState_InteractMode::OnAddPitch(float afVal) {
  FreeCrossHairPitch(afVal);
  return false;
}

void cPlayerState_InteractMode::EnterState(iPlayerState* apPrevState) {
  (void)apPrevState;
  if (mpPlayer->GetMoveState() == ePlayerMoveState_Run) mpPlayer->ChangeMoveState(ePlayerMoveState_Walk);
}

void cPlayerState_InteractMode::LeaveState(iPlayerState* apNextState) {
  // Half of the 800 by 600 screen; any other next state finds the crosshair where it was.
  if (apNextState->mType == ePlayerState_Normal) mpPlayer->SetCrossHairPos(kes::cVector2f(400, 300));
}
