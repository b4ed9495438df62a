#pragma once
// The move state: the player works a body that stays in the world's hands (a door, a lever, a
// wheel, a drawer). The mouse and the movement keys push it at the point taken hold of; the
// crosshair follows that point and the view turns when it nears the screen edge; releasing
// interact lets go.

#include "PlayerState.h"
#include "math/MathTypes.h"

namespace kes {
class iPhysicsBody;
}

class cPlayerState_Move : public iPlayerHoldState {
 public:
  cPlayerState_Move(cInit* apInit, cPlayer* apPlayer);

  /// Follows the held point with the crosshair, lets go out of reach, holds an idle body still.
  void OnUpdate(float afTimeStep) override;
  /// Shoves the body along the crosshair (when it can be thrown) and lets go.
  void OnStartExamine() override;
  bool OnJump() override { return false; }
  /// The keys push the body at the held point; the player walks too.
  bool OnMoveForwards(float afMul, float afTimeStep) override;
  bool OnMoveSideways(float afMul, float afTimeStep) override;
  /// The mouse pushes the body; the view does not turn (false).
  bool OnAddYaw(float afVal) override;
  bool OnAddPitch(float afVal) override;
  void EnterState(iPlayerState* apPrevState) override;
  void LeaveState(iPlayerState* apNextState) override;

  /// The forces the mouse gives, at the held point: the sideways push for a yaw of afVal, and the
  /// upward and forward push for a pitch of afVal, as the player's interaction settings weigh
  /// them.
  kes::cVector3f YawForce(float afVal) const;
  kes::cVector3f PitchForce(float afVal) const;
  /// The speed (m/s) of the hand behind a mouse movement of afVal in one logic step: the mouse
  /// pushes the held point no faster than this.
  float HandSpeed(float afVal) const;

  int GetMoveCount() const { return mlMoveCount; }

 private:
  /// A push at the held point that keeps a door free for a while, a gripped body for this step;
  /// it fades out as the held point's speed along it nears afHandSpeed (0: no such limit).
  void Push(const kes::cVector3f& avForce, float afHandSpeed);
  /// Pauses or resumes the controllers of every joint of the body.
  void PauseControllers(bool abPaused);

  /// The camera's directions at entry; the forward one flattened.
  kes::cVector3f mvForward{0, 0, -1};
  kes::cVector3f mvRight{1, 0, 0};
  kes::cVector3f mvUp{0, 1, 0};
  kes::cVector3f mvLocalPickPos{0, 0, 0};
  kes::cVector3f mvPickPos{0, 0, 0};
  bool mbPausedGravity = false;
  /// Steps the body stays free after the last push.
  int mlMoveCount = 0;
  /// The body is gripped (anything but a door: a lever's handle, a wheel, a drawer), held still
  /// in every step in which the hand did not move it; mbHandMoved tells whether it did since
  /// the last update.
  bool mbGripped = false;
  bool mbHandMoved = false;
  ePlayerMoveState mSavedMoveState = ePlayerMoveState_Walk;
};
