/*
 * Holds the handling shared by states with an item in the hand, and the melee state built on it.
 * Each step the derived state calls UpdateHeldItem, which casts the pick ray and sets the
 * crosshair; ExaminePicked later acts on that pick. The melee state forwards buttons and mouse
 * movement to its weapon model and asks it whether a swing is under way. Its weapon pointer may be
 * null, and each use checks for that.
 */
#include "PlayerState_WeaponMelee.h"

#include "GameEntity.h"
#include "HudModel_WeaponMelee.h"
#include "Init.h"
#include "Player.h"
#include "PlayerHands.h"
#include "PlayerPickRayCallback.h"
#include "game/Game.h"
#include "input/Input.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"

//---------------------------------------------------------------------------------------

void iPlayerState_HeldItem::OnStartRun() {
  if (mpPlayer->GetMoveState() == ePlayerMoveState_Walk) mpPlayer->ChangeMoveState(ePlayerMoveState_Run);
  // During a jump, running is stored as the previous move state, so the jump itself is not broken
  // off.
  if (mpPlayer->GetMoveState() == ePlayerMoveState_Jump) mpPlayer->SetPrevMoveState(ePlayerMoveState_Run);
}

void iPlayerState_HeldItem::UpdateHeldItem(bool abAttacking) {
  if (!OverlayOpen()) mpPlayer->SetCrossHairPos(kes::cVector2f(400, 300));
  kes::cInput* pInput = mpInit->mpGame ? mpInit->mpGame->GetInput() : nullptr;
  if (pInput && pInput->IsTriggerd("Run") && mpPlayer->GetMoveState() == ePlayerMoveState_Walk)
    mpPlayer->ChangeMoveState(ePlayerMoveState_Run);

  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  cPlayerPickRayCallback* pPickRay = mpPlayer->GetPickRay();
  if (pCamera) {
    const kes::cVector3f vStart = pCamera->GetPosition();
    pPickRay->Cast(mpPlayer->GetPhysicsWorld(), vStart, vStart + pCamera->GetForward() * pPickRay->mfMaxDistance);
  }
  iGameEntity* pEntity = PickedEntity();
  // The entity's crosshair answer counts only as None or not None: one that answers Active still
  // shows Examine here, provided it has a description and is not yet examined.
  const bool bExamine = pEntity && !abAttacking &&
                        pEntity->GetPickCrossHairState(mpPlayer->GetPickedBody()) != eCrossHairState_None &&
                        !pEntity->msDescription.empty() && !pEntity->mbHasBeenExamined;
  mpPlayer->SetCrossHairState(bExamine ? eCrossHairState_Examine : eCrossHairState_None);
}

void iPlayerState_HeldItem::ExaminePicked() {
  if (iGameEntity* pEntity = PickedEntity()) pEntity->PlayerExamine();
}

void iPlayerState_HeldItem::PutAway(iHudModel* apModel) {
  cPlayerHands* pHands = mpInit->mpPlayerHands;
  // The comparison protects a different model that has already taken the slot from being removed
  // by the state being left.
  if (pHands && apModel && pHands->GetCurrentModel(1) == apModel) pHands->SetCurrentModel(1, "");
}

//---------------------------------------------------------------------------------------

cPlayerState_WeaponMelee::cPlayerState_WeaponMelee(cInit* apInit, cPlayer* apPlayer)
    : iPlayerState_HeldItem(apInit, apPlayer, ePlayerState_WeaponMelee) {}

void cPlayerState_WeaponMelee::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  UpdateHeldItem(mpHudWeapon && mpHudWeapon->IsAttacking());
}

void cPlayerState_WeaponMelee::OnPostSceneDraw() {
  if (mpHudWeapon) mpHudWeapon->PostSceneDraw();
}

void cPlayerState_WeaponMelee::OnStartInteract() {
  if (mpHudWeapon) mpHudWeapon->OnAttackDown();
}

void cPlayerState_WeaponMelee::OnStopInteract() {
  if (mpHudWeapon) mpHudWeapon->OnAttackUp();
}

void cPlayerState_WeaponMelee::OnStartExamine() {
  // No examining in mid-swing, in step with the crosshair that UpdateHeldItem hides.
  if (mpHudWeapon && mpHudWeapon->IsAttacking()) return;
  ExaminePicked();
}

// Changing state is enough, because LeaveState puts the weapon away on the way to the normal
// state.
void cPlayerState_WeaponMelee::OnStartHolster() { mpPlayer->ChangeState(ePlayerState_Normal); }

bool cPlayerState_WeaponMelee::OnAddYaw(float afVal) {
  // Yaw travels as x and pitch as y, one axis a call. The weapon's answer is passed on, and
  // without a weapon the result is true.
  return mpHudWeapon ? mpHudWeapon->OnMouseMove(kes::cVector2f(afVal, 0)) : true;
}

bool cPlayerState_WeaponMelee::OnAddPitch(float afVal) {
  return mpHudWeapon ? mpHudWeapon->OnMouseMove(kes::cVector2f(0, afVal)) : true;
}

void cPlayerState_WeaponMelee::EnterState(iPlayerState* apPrevState) { (void)apPrevState; }

void cPlayerState_WeaponMelee::LeaveState(iPlayerState* apNextState) {
  // The weapon stays in the hand through a message, and a switch to the throw state leaves the
  // slot untouched. The next state must not be null.
  if (apNextState->mType == ePlayerState_Message || apNextState->mType == ePlayerState_Throw) return;
  PutAway(mpHudWeapon);
}
