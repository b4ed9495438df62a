#pragma once
// The melee-weapon state: while a melee weapon is held, the attack button and the mouse drive
// its swing (the view stays still while the swing takes the mouse). Also the base of the states
// of held items, which share their movement, crosshair and pick ray handling.

#include "PlayerState.h"

class cHudModel_WeaponMelee;
class iHudModel;

/// A state in which an item is held in hand slot 1: the player moves as usual, the crosshair
/// stays centred and shows only what there is to examine.
class iPlayerState_HeldItem : public iPlayerState {
 public:
  iPlayerState_HeldItem(cInit* apInit, cPlayer* apPlayer, ePlayerState aType) : iPlayerState(apInit, apPlayer, aType) {}

  void OnStartRun() override;
  void OnStopRun() override { StandardStopRun(); }
  void OnStartCrouch() override { StandardStartCrouch(); }
  void OnStopCrouch() override { StandardStopCrouch(); }

 protected:
  /// Crosshair, run button and pick ray; abAttacking hides the examine crosshair.
  void UpdateHeldItem(bool abAttacking);
  /// The picked body's entity is examined.
  void ExaminePicked();
  /// Puts away slot 1 when it holds apModel.
  void PutAway(iHudModel* apModel);
};

class cPlayerState_WeaponMelee : public iPlayerState_HeldItem {
 public:
  cPlayerState_WeaponMelee(cInit* apInit, cPlayer* apPlayer);

  void OnUpdate(float afTimeStep) override;
  void OnPostSceneDraw() override;
  void OnStartInteract() override;
  void OnStopInteract() override;
  void OnStartExamine() override;
  void OnStartHolster() override;
  bool OnAddYaw(float afVal) override;
  bool OnAddPitch(float afVal) override;
  void EnterState(iPlayerState* apPrevState) override;
  void LeaveState(iPlayerState* apNextState) override;

  /// The weapon the state drives; when none was handed over, entering takes slot 1's.
  void SetHudWeapon(cHudModel_WeaponMelee* apWeapon) { mpHudWeapon = apWeapon; }
  cHudModel_WeaponMelee* GetHudWeapon() const { return mpHudWeapon; }

 private:
  cHudModel_WeaponMelee* mpHudWeapon = nullptr;
};
