#pragma once
// A throwable item held in the hands: holding the attack button charges it toward its charge
// pose, releasing throws a new object from its entity file with an impulse by the charge. The
// item's count falls with each throw; the last one puts the model away.

#include "HudModel.h"
#include "HudModelWeaponFile.h"

class cInventoryItem;

class cHudModel_Throw : public iHudModel {
 public:
  /// asFile: the ".hud" file, named in load errors.
  explicit cHudModel_Throw(const kes::tString& asFile = "");

  void LoadData(TiXmlElement* apRoot) override;
  void ResetExtraData() override;
  bool UpdatePoseMatrix(kes::cMatrixf& a_mtxPose, float afTimeStep) override;

  /// Button up, no charge.
  void OnStart();
  void OnAttackDown();
  /// The throw, when the button was held.
  void OnAttackUp();

  /// The inventory item the throws use up.
  void SetItem(cInventoryItem* apItem) { mpItem = apItem; }
  cInventoryItem* GetItem() const { return mpItem; }
  float GetChargeCount() const { return mfChargeCount; }
  bool IsButtonDown() const { return mbButtonDown; }
  /// The impulse a throw at charge afCharge gives.
  float ImpulseAtCharge(float afCharge) const {
    return (1 - afCharge) * mThrow.mfMinImpulse + afCharge * mThrow.mfMaxImpulse;
  }

  cHudModelThrowData mThrow;

 private:
  kes::tString msFile;
  bool mbButtonDown = false;
  float mfChargeCount = 0;
  cInventoryItem* mpItem = nullptr;
};
