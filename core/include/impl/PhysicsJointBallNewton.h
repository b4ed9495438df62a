#pragma once
// A ball and socket on the rigid-body kit; its cone and twist limits are the kit's own.

#include "impl/PhysicsJointNewton.h"
#include "physics/PhysicsJointBall.h"

namespace kes {

class cPhysicsJointBallNewton : public iPhysicsJointNewton<iPhysicsJointBall> {
 public:
  /// avPivotPoint in world space at the bodies' current placement.
  cPhysicsJointBallNewton(const tString& asName, iPhysicsBody* apParentBody, iPhysicsBody* apChildBody,
                          iPhysicsWorld* apWorld, const cVector3f& avPivotPoint);
  ~cPhysicsJointBallNewton();

  void SetConeLimits(const cVector3f& avPin, float afMaxConeAngle, float afMaxTwistAngle) override;
  cVector3f GetAngles() override;

  cVector3f GetVelocity() override { return cVector3f(0, 0, 0); }
  cVector3f GetAngularVelocity() override;
  cVector3f GetForce() override;
  float GetDistance() override { return 0; }
  float GetAngle() override { return 0; }
};

}  // namespace kes
