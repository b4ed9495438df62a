/*
 * Gives the player states shared answers to running, crouching, picking and looking, so that a
 * state can call the standard behaviour. Running and crouching go through the player's movement
 * state, with jumps treated apart. The picking helper casts a ray from the camera along the
 * crosshair's direction, and the free look either moves the crosshair or turns the camera. States
 * that hold a body take it over on entry and go back to a remembered state when the interaction
 * stops.
 */
#include "PlayerState.h"

#include "ButtonHandler.h"
#include "DeathMenu.h"
#include "GameStickArea.h"
#include "Init.h"
#include "Inventory.h"
#include "MapHandler.h"
#include "Notebook.h"
#include "NumericalPanel.h"
#include "Player.h"
#include "PlayerFlare.h"
#include "PlayerPickRayCallback.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "input/Input.h"
#include "math/Math.h"
#include "physics/PhysicsWorld.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"

namespace {
// Without a button handler crouching counts as a toggle.
bool ToggleCrouch(cInit* apInit) { return apInit->mpButtonHandler == nullptr || apInit->mpButtonHandler->mbToggleCrouch; }
}  // namespace

// A result other than avPos means that the body's shape overlapped something there. The body must
// not be null.
kes::cVector3f CharacterPushedClear(kes::iCharacterBody* apBody, const kes::cVector3f& avPos) {
  kes::cVector3f vClear = avPos;
  apBody->GetWorld()->CheckShapeWorldCollision(&vClear, apBody->GetShape(), kes::cMath::MatrixTranslate(avPos),
                                               apBody->GetBody(), false, true, nullptr, true);
  return vClear;
}

void iPlayerState::StandardStartRun() {
  const ePlayerMoveState moveState = mpPlayer->GetMoveState();
  if (moveState == ePlayerMoveState_Walk || moveState == ePlayerMoveState_Crouch) {
    mpPlayer->ChangeMoveState(ePlayerMoveState_Run);
  }
  // In the air the jump goes on, and only the state to land in changes.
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
  // In toggle mode a second press stands up; in hold mode the release does, through
  // StandardStopCrouch.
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

void iPlayerState::RestoreMoveState(ePlayerMoveState aSaved) {
  // Entering the jump state again would throw the body up anew, so a saved jump comes back as
  // walking, and so does a run.
  if (aSaved == ePlayerMoveState_Run || aSaved == ePlayerMoveState_Jump) aSaved = ePlayerMoveState_Walk;
  mpPlayer->ChangeMoveState(aSaved);
}

// A message shown over a state must not become the place to return to: coming from one keeps
// aStored, coming from any other state takes that state's type.
ePlayerState iPlayerState::ReturnStateAfter(iPlayerState* apPrevState, ePlayerState aStored) {
  return apPrevState->mType == ePlayerState_Message ? aStored : apPrevState->mType;
}

bool iPlayerState::FreeFromStickArea(kes::iPhysicsBody* apBody) {
  // True means that the body may be taken, which also holds when there is no area to ask.
  if (apBody == nullptr || mpInit->mpMapHandler == nullptr) return true;
  cGameStickArea* pArea = mpInit->mpMapHandler->GetBodyStickArea(apBody);
  if (pArea == nullptr) return true;
  // A body that a stick area holds leaves it only once the area lets it go.
  if (!pArea->GetCanDeatch()) return false;
  pArea->DetachBodyIntoHand();
  return true;
}

bool iPlayerState::OverlayOpen() {
  return (mpInit->mpNotebook && mpInit->mpNotebook->IsActive()) ||
         (mpInit->mpInventory && mpInit->mpInventory->IsActive()) ||
         (mpInit->mpNumericalPanel && mpInit->mpNumericalPanel->IsActive()) ||
         (mpInit->mpDeathMenu && mpInit->mpDeathMenu->IsActive());
}

iGameEntity* iPlayerState::PickedEntity() {
  // The pick ray keeps only bodies that lead to a game entity.
  kes::iPhysicsBody* pBody = mpPlayer->GetPickedBody();
  return pBody ? static_cast<iGameEntity*>(pBody->GetUserData()) : nullptr;
}

kes::cInput* iPlayerState::Input() { return mpInit->mpGame ? mpInit->mpGame->GetInput() : nullptr; }

bool iPlayerState::ActionHeld(const char* asAction) {
  kes::cInput* pInput = Input();
  return pInput && pInput->IsTriggerd(asAction);
}

kes::cVector3f iPlayerState::CrossHairDirection() {
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  if (pCamera == nullptr) return kes::cVector3f(0, 0, -1);
  if (mpInit->mpGame == nullptr) return pCamera->GetForward();
  return pCamera->UnProject(mpPlayer->GetCrossHairPos(), mpInit->mpGame->GetGraphics()->GetLowLevel());
}

void iPlayerState::CrossHairPick() {
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  if (pCamera == nullptr) return;
  cPlayerPickRayCallback* pPickRay = mpPlayer->GetPickRay();
  const kes::cVector3f vStart = pCamera->GetPosition();
  // The direction needs unit length for the ray to reach exactly mfMaxDistance.
  pPickRay->Cast(mpPlayer->GetPhysicsWorld(), vStart, vStart + CrossHairDirection() * pPickRay->mfMaxDistance);
}

void iPlayerState::FreeCrossHairYaw(float afVal) {
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  float fTurn = 0;
  if (ActionHeld("LookMode")) {
    // Look mode turns twice as fast as the border push: with a look speed of 1, an afVal of 0.01
    // gives −0.02 against −0.01.
    fTurn = -2 * afVal * mpPlayer->GetLookSpeed();
  } else if (mpPlayer->AddCrossHairPos(kes::cVector2f(800 * afVal, 0))) {
    fTurn = -afVal * mpPlayer->GetLookSpeed();
  }
  if (pCamera == nullptr || fTurn == 0) return;
  pCamera->AddYaw(fTurn);
  // The body takes the camera's yaw so that walking follows the view.
  if (kes::iCharacterBody* pBody = mpPlayer->GetCharacterBody()) pBody->SetYaw(pCamera->GetYaw());
}

void iPlayerState::FreeCrossHairPitch(float afVal) {
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  if (ActionHeld("LookMode")) {
    // Only the free look follows the invert setting; the border push moves as the crosshair did.
    const bool bInvert = mpInit->mpButtonHandler && mpInit->mpButtonHandler->mbInvertMouseY;
    if (pCamera) pCamera->AddPitch(-2 * afVal * mpPlayer->GetLookSpeed() * (bInvert ? -1.0f : 1.0f));
  } else if (mpPlayer->AddCrossHairPos(kes::cVector2f(0, 600 * afVal))) {
    if (pCamera) pCamera->AddPitch(-afVal * mpPlayer->GetLookSpeed());
  }
}

void iPlayerHoldState::OnStopInteract() { mpPlayer->ChangeState(mReturnState); }

bool iPlayerHoldState::TakeInteractBody(iPlayerState* apPrevState) {
  kes::iPhysicsBody* pBody = mpPlayer->mpInteractBody;
  // The stick area is asked last because a yes has already detached the body; without a body or
  // camera nothing gets detached.
  if (pBody == nullptr || mpPlayer->GetCamera() == nullptr || !FreeFromStickArea(pBody)) {
    mpBody = nullptr;
    // The player is sent back to the state just left, so a caller that gets false must not go on
    // with its entry: mpBody is null.
    mpPlayer->ChangeState(apPrevState->mType);
    return false;
  }
  mpBody = pBody;
  mReturnState = ReturnStateAfter(apPrevState, mReturnState);
  return true;
}
