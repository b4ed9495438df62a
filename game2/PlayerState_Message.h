#pragma once
// The message state: a message is on the screen and the player can only click it away. The
// player stands still and neither looks about nor opens the inventory.

#include "PlayerState.h"

class cPlayerState_Message : public iPlayerState {
 public:
  cPlayerState_Message(cInit* apInit, cPlayer* apPlayer);

  void OnUpdate(float afTimeStep) override;
  /// Both buttons show the next message.
  void OnStartInteract() override;
  void OnStartExamine() override;
  bool OnJump() override { return false; }
  bool OnStartInventory() override { return false; }
  bool OnStartInventoryShortCut(int alSlot) override {
    (void)alSlot;
    return false;
  }
  bool OnMoveForwards(float afMul, float afTimeStep) override;
  bool OnMoveSideways(float afMul, float afTimeStep) override;
  bool OnAddYaw(float afVal) override {
    (void)afVal;
    return false;
  }
  bool OnAddPitch(float afVal) override {
    (void)afVal;
    return false;
  }
  /// Keeps the movement state; no crosshair.
  void EnterState(iPlayerState* apPrevState) override;
  /// Back to the movement state kept on entering (run or jump as walk).
  void LeaveState(iPlayerState* apNextState) override;

 private:
  ePlayerMoveState mSavedMoveState = ePlayerMoveState_Walk;
};
