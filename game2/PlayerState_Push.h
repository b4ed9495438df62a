#pragma once
// The push state: the player pushes a heavy body along the ground, and pulls it back where the
// body allows. The forward and backward keys drive it along the flattened view, the sideways keys
// push it sideways, and the player walks along at the offset it had when the push began. The view
// may look about only a few degrees.

#include "PlayerState.h"
#include "math/MathTypes.h"

namespace kes {
class iPhysicsBody;
}

class cPlayerState_Push : public iPlayerHoldState {
 public:
  cPlayerState_Push(cInit* apInit, cPlayer* apPlayer);

  /// Keeps the player at its offset from the body; lets go out of reach.
  void OnUpdate(float afTimeStep) override;
  /// Shoves the body forwards (when it can be thrown) and lets go.
  void OnStartExamine() override;
  bool OnJump() override { return false; }
  /// Push (afMul > 0) or pull (afMul < 0, only where the body may be pulled).
  bool OnMoveForwards(float afMul, float afTimeStep) override;
  bool OnMoveSideways(float afMul, float afTimeStep) override;
  void EnterState(iPlayerState* apPrevState) override;
  void LeaveState(iPlayerState* apNextState) override;

  float GetMaxSpeed() const { return mfMaxSpeed; }
  const kes::cVector3f& GetPlayerOffset() const { return mvPlayerOffset; }

 private:
  kes::cVector3f mvForward{0, 0, -1};
  kes::cVector3f mvRight{1, 0, 0};
  kes::cVector3f mvPickOffset{0, 0, 0};
  /// The character's position minus the body's.
  kes::cVector3f mvPlayerOffset{0, 0, 0};
  float mfSavedMaxPitch = 0;
  float mfSavedMinPitch = 0;
  bool mbHadPushedByCharacterGravity = false;
  /// Units per second above which no more force is added.
  float mfMaxSpeed = 0;
  /// Last push: 1 forward, −1 backward, 0 none.
  int mlDirection = 0;
  ePlayerMoveState mSavedMoveState = ePlayerMoveState_Walk;
};
