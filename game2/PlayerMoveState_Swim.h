#pragma once
// The swim state: in water the body's own gravity is nearly gone, the body moves along the
// view, the jump button lifts it toward the surface and the swimming sound plays.

#include "PlayerMoveState.h"

class cPlayerMoveState_Swim : public iPlayerMoveState {
 public:
  cPlayerMoveState_Swim(cPlayer* apPlayer, cInit* apInit);

  /// Slows the body, weak gravity, the body pitched like the camera.
  void EnterState(iPlayerMoveState* apPrevState) override;
  /// Full gravity and no pitch again.
  void LeaveState(iPlayerMoveState* apNextState) override;
  /// Leaves when out of the water; gravity, sound, fall braking and lift.
  void OnUpdate(float afTimeStep) override;
  bool OnMoveForwards(float afMul, float afTimeStep) override;
  bool OnMoveSideways(float afMul, float afTimeStep) override;
  /// No jumping in water.
  bool OnJump() override { return false; }

  bool mbMovingForward = false;
  bool mbMovingSideways = false;
  /// Seconds to the next swimming sound.
  float mfSwimSoundCount = 0;
};
