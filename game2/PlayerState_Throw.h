#pragma once
// The throw state: while a throwable item is held, the attack button charges and throws it;
// the view turns as usual.

#include "PlayerState_WeaponMelee.h"

class cHudModel_Throw;

class cPlayerState_Throw : public iPlayerState_HeldItem {
 public:
  cPlayerState_Throw(cInit* apInit, cPlayer* apPlayer);

  void OnUpdate(float afTimeStep) override;
  void OnStartInteract() override;
  void OnStopInteract() override;
  void OnStartExamine() override { ExaminePicked(); }
  void OnStartHolster() override;
  void EnterState(iPlayerState* apPrevState) override;
  void LeaveState(iPlayerState* apNextState) override;

  /// The model the state drives; when none was handed over, entering takes slot 1's.
  void SetHudObject(cHudModel_Throw* apModel) { mpHudObject = apModel; }
  cHudModel_Throw* GetHudObject() const { return mpHudObject; }

 private:
  cHudModel_Throw* mpHudObject = nullptr;
};
