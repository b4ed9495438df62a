#pragma once
// The interact mode: the mouse moves a free crosshair over the screen and the pick ray follows
// it, so the player can point at things without turning. The view turns only at the screen
// border or while "LookMode" is held. The interact-mode button enters and leaves it.

#include "PlayerState.h"

class cPlayerState_InteractMode : public iPlayerState {
 public:
  cPlayerState_InteractMode(cInit* apInit, cPlayer* apPlayer);

  /// Picks through the crosshair; every crosshair the picked entity asks for shows (none as
  /// inactive), then its PlayerPick.
  void OnUpdate(float afTimeStep) override;
  void OnStartInteract() override;
  void OnStartExamine() override;
  void OnStartHolster() override { StandardStartHolster(); }
  void OnStartCrouch() override { StandardStartCrouch(); }
  void OnStopCrouch() override { StandardStopCrouch(); }
  /// Back to the normal state.
  void OnStartInteractMode() override;
  bool OnAddYaw(float afVal) override;
  bool OnAddPitch(float afVal) override;
  /// A running player walks.
  void EnterState(iPlayerState* apPrevState) override;
  /// Back to the normal state, the crosshair returns to the centre.
  void LeaveState(iPlayerState* apNextState) override;
};
