#pragma once
// The normal state: the player walks about, looks at things and uses them. Every step it casts
// the pick ray along the view and lets the picked entity choose the crosshair and run its look
// callback; interact and examine go to that entity. It owns the run and crouch buttons and the
// switch into interact mode.

#include "PlayerState.h"

class cPlayerState_Normal : public iPlayerState {
 public:
  cPlayerState_Normal(cInit* apInit, cPlayer* apPlayer);

  /// The look step: crosshair at the centre, a held run key, the pick ray, the picked entity's
  /// crosshair (only active, or examine until examined) and its PlayerPick.
  void OnUpdate(float afTimeStep) override;
  /// The picked entity's PlayerInteract; nothing without a pick.
  void OnStartInteract() override;
  /// The picked entity's PlayerExamine; nothing without a pick.
  void OnStartExamine() override;
  void OnStartHolster() override { StandardStartHolster(); }
  void OnStartRun() override { StandardStartRun(); }
  void OnStopRun() override { StandardStopRun(); }
  void OnStartCrouch() override { StandardStartCrouch(); }
  void OnStopCrouch() override { StandardStopCrouch(); }
  void OnStartInteractMode() override;
  /// Puts the crosshair at the screen centre.
  void EnterState(iPlayerState* apPrevState) override;
  void LeaveState(iPlayerState* apNextState) override { (void)apNextState; }
};
