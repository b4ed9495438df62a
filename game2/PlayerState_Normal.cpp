/*
 * Centres the crosshair, casts the pick ray and routes button presses to whatever entity the ray
 * found. OnUpdate does the casting; the interact and examine handlers only read the resulting
 * pick, so they act on what the latest cast left behind. Each of them looks the entity up afresh
 * and holds no pointer between calls.
 */
#include "PlayerState_Normal.h"

#include "GameEntity.h"
#include "Init.h"
#include "Player.h"
#include "PlayerPickRayCallback.h"
#include "game/Game.h"
#include "input/Input.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"

cPlayerState_Normal::cPlayerState_Normal(cInit* apInit, cPlayer* apPlayer)
    : iPlayerState(apInit, apPlayer, ePlayerState_Normal) {}

void cPlayerState_Normal::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  if (!OverlayOpen()) mpPlayer->SetCrossHairPos(kes::cVector2f(400, 300));

  kes::cInput* pInput = mpInit->mpGame ? mpInit->mpGame->GetInput() : nullptr;
  // Polled each step besides the OnStartRun event, so a button still held when the move state
  // comes back to Walk starts the run. Other move states are left alone.
  if (pInput && pInput->IsTriggerd("Run") && mpPlayer->GetMoveState() == ePlayerMoveState_Walk) {
    mpPlayer->ChangeMoveState(ePlayerMoveState_Run);
  }

  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  cPlayerPickRayCallback* pPickRay = mpPlayer->GetPickRay();
  if (pCamera) {
    const kes::cVector3f vStart = pCamera->GetPosition();
    pPickRay->Cast(mpPlayer->GetPhysicsWorld(), vStart, vStart + pCamera->GetForward() * pPickRay->mfMaxDistance);
  }
  iGameEntity* pEntity = PickedEntity();
  if (pEntity == nullptr) {
    mpPlayer->SetCrossHairState(eCrossHairState_None);
    return;
  }
  // Only the active crosshair and the examine crosshair of what is yet to be examined show here.
  const eCrossHairState crossHair = pEntity->GetPickCrossHairState(mpPlayer->GetPickedBody());
  // An Examine answer from an entity already examined ends as None, while Active is shown however
  // often it was examined.
  const bool bShown =
      crossHair == eCrossHairState_Active || (crossHair == eCrossHairState_Examine && !pEntity->mbHasBeenExamined);
  mpPlayer->SetCrossHairState(bShown ? crossHair : eCrossHairState_None);
  // Its look callback and the entity's own choice of crosshair come last.
  pEntity->PlayerPick();
}

void cPlayerState_Normal::OnStartInteract() {
  if (iGameEntity* pEntity = PickedEntity()) pEntity->PlayerInteract();
}

void cPlayerState_Normal::OnStartExamine() {
  if (iGameEntity* pEntity = PickedEntity()) pEntity->PlayerExamine();
}

void cPlayerState_Normal::OnStartInteractMode() { mpPlayer->ChangeState(ePlayerState_InteractMode); }

void cPlayerState_Normal::EnterState(iPlayerState* apPrevState) {
  (void)apPrevState;
  // Unlike OnUpdate, this centres without asking whether an overlay is open.
  mpPlayer->SetCrossHairPos(kes::cVector2f(400, 300));
}
