#pragma once
// The grab state: a body is held in front of the camera. A controller drives the point where it
// was taken towards the crosshair at a hold distance the mouse wheel changes, a second one turns
// it with the rotate button or with the player; examine throws it and releasing interact drops
// it. While held the body weighs a fifth of its mass; every way out restores it. The hold never
// drives the body into a solid body (static geometry or a character), and a body that cannot
// follow (sunk into one, hidden from the eye by the map, or kept off the view) is let go where it
// last was clear, so that it can always be seen and taken again.

#include <vector>

#include "PlayerState.h"
#include "math/MathTypes.h"
#include "math/PidController.h"

namespace kes {
class iPhysicsBody;
}

class cPlayerState_Grab : public iPlayerHoldState {
 public:
  cPlayerState_Grab(cInit* apInit, cPlayer* apPlayer);

  /// The hold step: wheel distance, drop out of reach, holding force and turning.
  void OnUpdate(float afTimeStep) override;
  /// Throws the body (drops it when it cannot be thrown).
  void OnStartExamine() override;
  void OnStartRotate() override { mbRotating = true; }
  void OnStopRotate() override { mbRotating = false; }
  void OnStartRun() override { StandardStartRun(); }
  void OnStopRun() override { StandardStopRun(); }
  void OnStartCrouch() override { StandardStartCrouch(); }
  void OnStopCrouch() override { StandardStopCrouch(); }
  /// Toggles where the grab returns to: interact mode (free crosshair) or the normal state.
  void OnStartInteractMode() override;
  /// Turn the body (rotate held) or the view; always false.
  bool OnAddYaw(float afVal) override;
  bool OnAddPitch(float afVal) override;
  /// Takes the player's interaction body; refused (back to apPrevState) for a body a stick area
  /// keeps.
  void EnterState(iPlayerState* apPrevState) override;
  /// Gives the body back its gravity, mass and flags, and the player its mass and speed.
  void LeaveState(iPlayerState* apNextState) override;

  /// The player's speed while holding a body of mass afDividedMass (its mass over mfMassDiv):
  /// 1 up to 3, then falling from 0.66, never below 0.
  static float GrabSpeedMul(float afDividedMass);
  /// The size of a throw's impulse for a body of mass afMass: the maximum impulse at or below
  /// the minimum mass, the minimum at or above the maximum mass, linear between.
  float ThrowImpulse(float afMass) const;

  /// While held, a body weighs its mass divided by this.
  static float mfMassDiv;

  float GetHoldDist() const { return mfHoldDist; }
  float GetGrabSpeedMul() const { return mfGrabSpeedMul; }

 private:
  /// Where the held body touches solid bodies (mass 0: static geometry and characters).
  struct cSolidTouch {
    /// Out of the solid bodies, towards the held body.
    std::vector<kes::cVector3f> mvNormals;
    /// The deepest the held body reaches into static geometry, metres.
    float mfDepth = 0;
    /// A character (the player walking on) presses it against static geometry.
    bool mbSqueezed = false;
  };
  /// The solid bodies the held body touches as it lies now, moved by avShift.
  cSolidTouch TouchedSolids(const kes::cVector3f& avShift);
  /// Whether the held body stays clear of what is solid: sunk no deeper than a small depth into
  /// static geometry, not squeezed against it by a character, and seen from the eye past the
  /// static geometry.
  bool StaysClear(const cSolidTouch& aTouch, const kes::cVector3f& avCamPos);
  /// The angle from the crosshair's line to the held body's centre, radians.
  float OffViewAngle(const kes::cVector3f& avCamPos);
  /// The hold's acceleration without what would drive the body into the solid bodies it touches.
  static kes::cVector3f WithoutPushInto(kes::cVector3f avForce, const cSolidTouch& aTouch);
  /// Ends the grab with the body put back, at rest, where it last was clear.
  void LetGoWhereClear();

  /// The grab point in the world as the body lies now.
  kes::cVector3f GrabPoint();
  /// The spin controller's torque, avPerMass times the body's mass, with the mass held about each
  /// of the body's axes to what stops its spin there within afTimeStep.
  kes::cVector3f SpinTorque(const kes::cVector3f& avPerMass, float afTimeStep);

  kes::cVector3f mvRelPickPos{0, 0, 0};
  kes::cPidController<kes::cVector3f> mPositionPid;
  kes::cPidController<kes::cVector3f> mRotationPid;
  bool mbHadGravity = false;
  bool mbReturnToInteractMode = false;
  /// Units from the camera to the point the body is drawn to.
  float mfHoldDist = 0;
  float mfOriginalMass = 0;
  bool mbHadPushedByCharacterGravity = false;
  bool mbPickAtPoint = false;
  bool mbRotateWithPlayer = false;
  bool mbRotating = false;
  /// Camera yaw when the body was taken, radians.
  float mfStartYaw = 0;
  float mfGrabSpeedMul = 1;
  /// Rotation still to apply, radians about each world axis.
  kes::cVector3f mvRotation{0, 0, 0};
  /// The body's placement in the last step it was clear of what is solid.
  kes::cMatrixf m_mtxLastClear;
  /// Seconds the body has been off the view without coming back towards it, and its angle from
  /// the crosshair's line in the last step.
  float mfOffViewTime = 0;
  float mfLastOffView = 0;

  /// Interaction_Grab tuning: the longest holding acceleration, and the throw's mass range and
  /// impulses.
  float mfMaxPidForce = 0;
  float mfMinThrowMass = 0;
  float mfMaxThrowMass = 0;
  float mfMinThrowImpulse = 0;
  float mfMaxThrowImpulse = 0;
};
