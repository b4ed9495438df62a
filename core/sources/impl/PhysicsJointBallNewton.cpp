// The ball and socket on the rigid-body kit.
#include "impl/PhysicsJointBallNewton.h"

namespace kes {

// The base constructor runs first and must leave mpKit, mpNewtonWorld and both kit bodies ready,
// because the body uses them at once. The kit takes the child before the parent.
cPhysicsJointBallNewton::cPhysicsJointBallNewton(const tString& asName, iPhysicsBody* apParentBody,
                                                 iPhysicsBody* apChildBody, iPhysicsWorld* apWorld,
                                                 const cVector3f& avPivotPoint)
    : iPhysicsJointNewton<iPhysicsJointBall>(asName, apParentBody, apChildBody, apWorld, avPivotPoint) {
  mpNewtonJoint = mpKit->CreateBall(mpNewtonWorld, avPivotPoint, mpNewtonChildBody, mpNewtonParentBody);

  mvPinDir = cVector3f(0, 0, 0);
  mvPivotPoint = avPivotPoint;
  mfMaxConeAngle = 0;
  mfMaxTwistAngle = 0;
  mvConePin = cVector3f(0, 0, 0);
}

cPhysicsJointBallNewton::~cPhysicsJointBallNewton() { DestroyNewtonJoint(); }

// The limits go straight to the kit, so this joint registers no limit callback as the hinge,
// slider and screw do. Without a kit joint the values are still stored but have no effect on any
// simulation.
void cPhysicsJointBallNewton::SetConeLimits(const cVector3f& avPin, float afMaxConeAngle, float afMaxTwistAngle) {
  if (mpNewtonJoint) mpKit->BallSetConeLimits(mpNewtonJoint, avPin, afMaxConeAngle, afMaxTwistAngle);
  mvConePin = avPin;
  mvPinDir = avPin;
  mfMaxConeAngle = afMaxConeAngle;
  mfMaxTwistAngle = afMaxTwistAngle;
}

cVector3f cPhysicsJointBallNewton::GetAngles() {
  if (mpNewtonJoint == nullptr) return cVector3f(0, 0, 0);
  return mpKit->BallGetJointAngle(mpNewtonJoint);
}

cVector3f cPhysicsJointBallNewton::GetAngularVelocity() {
  // A zero vector stands for a missing kit joint too, so callers cannot tell that from a joint at
  // rest.
  if (mpNewtonJoint == nullptr) return cVector3f(0, 0, 0);
  return mpKit->BallGetJointOmega(mpNewtonJoint);
}

cVector3f cPhysicsJointBallNewton::GetForce() {
  if (mpNewtonJoint == nullptr) return cVector3f(0, 0, 0);
  return mpKit->BallGetJointForce(mpNewtonJoint);
}

}  // namespace kes
