#include "PlayerState_Normal.h"

#include "DeathMenu.h"
#include "Init.h"
#include "Inventory.h"
#include "Notebook.h"
#include "NumericalPanel.h"
#include "Player.h"
#include "PlayerPickRayCallback.h"
#include "game/Game.h"
#include "input/Input.h"
#include "scene/Camera3D.h"

namespace {
// True when one of the screens that place the crosshair themselves is open.
bool OverlayOpen(cInit* apInit) {
  return (apInit->mpNotebook && apInit->mpNotebook->IsActive()) ||
         (apInit->mpInventory && apInit->mpInventory->IsActive()) ||
         (apInit->mpNumericalPanel && apInit->mpNumericalPanel->IsActive()) ||
         (apInit->mpDeathMenu && apInit->mpDeathMenu->IsActive());
}
}  // namespace

cPlayerState_Normal::cPlayerState_Normal(cInit* apInit, cPlayer* apPlayer)
    : iPlayerState(apInit, apPlayer, ePlayerState_Normal) {}

void cPlayerState_Normal::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  if (!OverlayOpen(mpInit)) mpPlayer->SetCrossHairPos(kes::cVector2f(400, 300));

  kes::cInput* pInput = mpInit->mpGame ? mpInit->mpGame->GetInput() : nullptr;
  if (pInput && pInput->IsTriggerd("Run") && mpPlayer->GetMoveState() == ePlayerMoveState_Walk) {
    mpPlayer->ChangeMoveState(ePlayerMoveState_Run);
  }

  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  cPlayerPickRayCallback* pPickRay = mpPlayer->GetPickRay();
  if (pCamera) {
    const kes::cVector3f vStart = pCamera->GetPosition();
    pPickRay->Cast(mpPlayer->GetPhysicsWorld(), vStart, vStart + pCamera->GetForward() * pPickRay->mfMaxDistance);
  }
  mpPlayer->SetCrossHairState(eCrossHairState_None);
}

void cPlayerState_Normal::OnStartInteractMode() { mpPlayer->ChangeState(ePlayerState_InteractMode); }

void cPlayerState_Normal::EnterState(iPlayerState* apPrevState) {
  (void)apPrevState;
  mpPlayer->SetCrossHairPos(kes::cVector2f(400, 300));
}
