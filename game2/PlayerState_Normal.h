#pragma once
// The normal state: the player walks about and looks at things. Every step it casts the pick
// ray along the view; it owns the run and crouch buttons and the switch into interact mode.
// Still to be built: the crosshair that the picked entity chooses, its look callback, and the
// interact and examine buttons, which need the game entities' own operations.

#include "PlayerState.h"

class cPlayerState_Normal : public iPlayerState {
 public:
  cPlayerState_Normal(cInit* apInit, cPlayer* apPlayer);

  /// The look step: crosshair at the centre, a held run key, the pick ray.
  void OnUpdate(float afTimeStep) override;
  void OnStartInteract() override {}
  void OnStartExamine() override {}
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
