#pragma once
// A hinge on the rigid-body kit, whose limit callback holds the angle between the limits and
// tells the joint when a limit is reached.

#include "impl/PhysicsJointNewton.h"
#include "physics/PhysicsJointHinge.h"

namespace kes {

class cPhysicsJointHingeNewton : public iPhysicsJointNewton<iPhysicsJointHinge> {
 public:
  /// avPivotPoint and avPinDir in world space at the bodies' current placement.
  cPhysicsJointHingeNewton(const tString& asName, iPhysicsBody* apParentBody, iPhysicsBody* apChildBody,
                           iPhysicsWorld* apWorld, const cVector3f& avPivotPoint, const cVector3f& avPinDir);
  ~cPhysicsJointHingeNewton();

  void SetMaxAngle(float afAngle) override { mfMaxAngle = afAngle; }
  void SetMinAngle(float afAngle) override { mfMinAngle = afAngle; }
  float GetMaxAngle() override { return mfMaxAngle; }
  float GetMinAngle() override { return mfMinAngle; }

  cVector3f GetVelocity() override { return cVector3f(0, 0, 0); }
  cVector3f GetAngularVelocity() override;
  cVector3f GetForce() override;
  float GetDistance() override { return 0; }
  float GetAngle() override;

 private:
  /// Called by the kit in every update; returns whether the row was changed.
  static unsigned LimitCallback(physkit::cKitJoint* apJoint, void* apUserData, physkit::cKitJointRow* apRows);

  /// The angle seen by the previous limit callback.
  float mfPreviousAngle;
};

}  // namespace kes
