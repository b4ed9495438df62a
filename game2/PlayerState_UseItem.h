#pragma once
// The use-item state: an inventory item is aimed with a free crosshair that shows the item's
// image, and interact uses it on the entity under the crosshair. Clicking at nothing, or at
// something too far to examine, cancels the use.

#include "PlayerState.h"

class cPlayerState_UseItem : public iPlayerState {
 public:
  cPlayerState_UseItem(cInit* apInit, cPlayer* apPlayer);

  /// Picks through the crosshair and lights the item image while something is within reach.
  void OnUpdate(float afTimeStep) override;
  /// Uses the player's current item on the picked entity within its interaction distance; within
  /// examine distance only, says it is too far; otherwise cancels.
  void OnStartInteract() override;
  /// Examines the picked entity; without one, cancels.
  void OnStartExamine() override;
  void OnStartHolster() override { StandardStartHolster(); }
  void OnStartCrouch() override { StandardStartCrouch(); }
  void OnStopCrouch() override { StandardStopCrouch(); }
  /// Back to the stored state, then the inventory opens.
  bool OnStartInventory() override;
  bool OnAddYaw(float afVal) override;
  bool OnAddPitch(float afVal) override;
  void EnterState(iPlayerState* apPrevState) override;
  void LeaveState(iPlayerState* apNextState) override;

  ePlayerState GetReturnState() const { return mReturnState; }

 private:
  /// Back to the stored state; the melee and throw states give way to the normal state.
  void Return();

  ePlayerState mReturnState = ePlayerState_Normal;
};
