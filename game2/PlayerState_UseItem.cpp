/*
 * Aims the player's current item with the mouse and applies it to the picked entity. OnUpdate
 * refreshes the pick, and the button handlers judge its distance against the entity's own interact
 * and examine limits. The state to go back to is recorded on entry, and a use or a cancel leaves
 * through it.
 */
#include "PlayerState_UseItem.h"

#include "EffectHandler.h"
#include "Effect_SubTitle.h"
#include "GameEntity.h"
#include "GameItemType.h"
#include "Init.h"
#include "Inventory.h"
#include "InventoryItem.h"
#include "Player.h"
#include "game/Game.h"
#include "physics/PhysicsBody.h"
#include "resources/Resources.h"
#include "system/Log.h"

namespace {
// How long the too-far line shows, seconds.
constexpr float kTooFarTime = 2;

}  // namespace

cPlayerState_UseItem::cPlayerState_UseItem(cInit* apInit, cPlayer* apPlayer)
    : iPlayerState(apInit, apPlayer, ePlayerState_UseItem) {}

void cPlayerState_UseItem::OnUpdate(float afTimeStep) {
  (void)afTimeStep;
  CrossHairPick();
  iGameEntity* pEntity = PickedEntity();
  mpPlayer->mbItemFlash = pEntity && mpPlayer->GetPickedDist() <= pEntity->mfMaxInteractDist;
}

void cPlayerState_UseItem::Return() {
  // The melee and throw states put their model away when they give way to this one, so going
  // straight back would find the hand without it.
  const bool bHandState = mReturnState == ePlayerState_WeaponMelee || mReturnState == ePlayerState_Throw;
  mpPlayer->ChangeState(bHandState ? ePlayerState_Normal : mReturnState);
}

void cPlayerState_UseItem::OnStartInteract() {
  iGameEntity* pEntity = PickedEntity();
  const float fDist = mpPlayer->GetPickedDist();
  // The examine limit is tested first. With limits of 2 to interact and 4 to examine, a pick at 5
  // cancels, at 3 shows the too-far line and keeps aiming, and at 1 uses the item.
  if (pEntity == nullptr || fDist > pEntity->mfMaxExamineDist) {
    Return();
    return;
  }
  if (fDist > pEntity->mfMaxInteractDist) {
    if (mpInit->mpGame && mpInit->mpEffectHandler) {
      const kes::tWString sText = mpInit->mpGame->GetResources()->Translate("Player", "UseItemTooFar");
      mpInit->mpEffectHandler->GetSubTitle()->Add(sText, kTooFarTime, true);
    }
    return;
  }
  // The item is read before the state is left, and OnUse runs after it, so a state change made by
  // the use is not undone by Return.
  cInventoryItem* pItem = mpPlayer->mpCurrentItem;
  Return();
  if (pItem == nullptr) return;
  cGameItemType* pType = mpInit->mpInventory ? mpInit->mpInventory->GetItemType(pItem->GetItemType()) : nullptr;
  if (pType == nullptr) {
    kes::Warning("Item '%s' has no kind that can be used\n", pItem->GetName().c_str());
    return;
  }
  pType->OnUse(pItem, pEntity);
}

void cPlayerState_UseItem::OnStartExamine() {
  iGameEntity* pEntity = PickedEntity();
  if (pEntity == nullptr) {
    Return();
    return;
  }
  // A pick beyond examine distance is ignored and aiming goes on, whereas interact would cancel.
  if (mpPlayer->GetPickedDist() <= pEntity->mfMaxExamineDist) pEntity->PlayerExamine();
}

bool cPlayerState_UseItem::OnStartInventory() {
  mpPlayer->ChangeState(mReturnState);
  return true;
}

bool cPlayerState_UseItem::OnAddYaw(float afVal) {
  FreeCrossHairYaw(afVal);
  return false;
}

bool cPlayerState_UseItem::OnAddPitch(float afVal) {
  FreeCrossHairPitch(afVal);
  return false;
}

void cPlayerState_UseItem::EnterState(iPlayerState* apPrevState) {
  // Needs a previous state; a null pointer would be dereferenced here.
  mReturnState = apPrevState->mType;
  mpPlayer->SetCrossHairState(eCrossHairState_Item);
}

void cPlayerState_UseItem::LeaveState(iPlayerState* apNextState) {
  (void)apNextState;
  mpPlayer->SetCrossHairState(eCrossHairState_None);
}
