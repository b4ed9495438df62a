/*
 * Charges and throws an item, then uses up one from the inventory. OnAttackDown starts the charge,
 * UpdatePoseMatrix raises it with time and moves the model to match, and OnAttackUp turns it into
 * an impulse. After a throw the model goes back to the equipping state.
 */
#include "HudModel_Throw.h"

#include <algorithm>

#include "Init.h"
#include "Inventory.h"
#include "InventoryItem.h"
#include "Player.h"
#include "PlayerHands.h"
#include "PlayerHidden.h"
#include "PlayerThrower.h"
#include "math/Math.h"

cHudModel_Throw::cHudModel_Throw(const kes::tString& asFile) : iHudModel(ePlayerHandType_Throw), msFile(asFile) {}

void cHudModel_Throw::LoadData(TiXmlElement* apRoot) { ReadThrowElement(apRoot, msFile, mThrow); }

void cHudModel_Throw::ResetExtraData() { OnStart(); }

void cHudModel_Throw::OnStart() {
  mbButtonDown = false;
  mfChargeCount = 0;
}

void cHudModel_Throw::OnAttackDown() {
  // A press is ignored while the model is still equipping, which includes the reload after a
  // throw.
  if (mState != eHudModelState_Idle) return;
  mbButtonDown = true;
  PlaySound(mThrow.msChargeSound);
}

bool cHudModel_Throw::UpdatePoseMatrix(kes::cMatrixf& a_mtxPose, float afTimeStep) {
  if (mbButtonDown) {
    // No charge time: full charge at once, never a division by zero.
    mfChargeCount = mThrow.mfChargeTime > 0 ? std::min(1.0f, mfChargeCount + afTimeStep / mThrow.mfChargeTime) : 1.0f;
  } else {
    // Without the button the charge drains by 4 per second, so a full one is gone in a quarter of
    // a second.
    mfChargeCount = std::max(0.0f, mfChargeCount - 4 * afTimeStep);
  }
  a_mtxPose = kes::cMath::MatrixSlerp(mfChargeCount, mEquipPose.ToMatrix(), mThrow.mChargePose.ToMatrix(), true);
  return true;
}

void cHudModel_Throw::OnAttackUp() {
  // Ignores the release of a press that OnAttackDown turned down.
  if (!mbButtonDown) return;
  mbButtonDown = false;
  PlaySound(mThrow.msThrowSound);

  cPlayer* pPlayer = mpInit ? mpInit->mpPlayer : nullptr;
  if (pPlayer && !mThrow.msThrowEntity.empty())
    pPlayer->GetThrower()->Throw(mThrow.msThrowEntity, ImpulseAtCharge(mfChargeCount), mThrow.mvTorque);

  if (pPlayer) pPlayer->GetHidden()->UnHide();
  // Reset only now, as the impulse above is computed from it.
  mfChargeCount = 0;
  mfTime = -mThrow.mfReloadTime;
  mState = eHudModelState_Equipping;

  if (mpItem == nullptr) return;
  mpItem->SetCount(mpItem->GetCount() - 1);
  if (mpItem->GetCount() > 0) return;
  // With nothing left to throw, the reload wait is dropped.
  mfTime = 0;
  cInventoryItem* pItem = mpItem;
  // Forgotten before the inventory removes it, so the model keeps no pointer to a removed item.
  mpItem = nullptr;
  if (mpInit->mpInventory) mpInit->mpInventory->RemoveItem(pItem);
  if (mpInit->mpPlayerHands) mpInit->mpPlayerHands->SetCurrentModel(1, "");
  if (pPlayer) pPlayer->ChangeState(ePlayerState_Normal);
}
