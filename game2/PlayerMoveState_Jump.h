#pragma once
// The jump state: throws the character body up, lifts it further while the jump button is
// held, and returns to the state the jump started from on landing.

#include "PlayerMoveState.h"

class cPlayerMoveState_Jump : public iPlayerMoveState {
 public:
  cPlayerMoveState_Jump(cPlayer* apPlayer, cInit* apInit);

  /// Carries the walking speed over into the jump and adds the start force; from a crouch
  /// with 0.6 of the air speeds and half the force.
  void EnterState(iPlayerMoveState* apPrevState) override;
  /// The body keeps 0.3 of its velocity.
  void LeaveState(iPlayerMoveState* apNextState) override;
  /// Lift while the button is held, a pull down once let go, and the landing test.
  void OnUpdate(float afTimeStep) override;

  /// The first update after entry only clears this, so a jump never lands at once.
  bool mbJustEntered = false;
  /// Multiplier of the player's mass for the start force ("Player"/"JumpStartForce").
  float mfStartForce = 1;
  /// The air speeds as read; entry may scale the working speeds.
  float mfJumpForwardSpeed = 0;
  float mfJumpSidewaySpeed = 0;
};
