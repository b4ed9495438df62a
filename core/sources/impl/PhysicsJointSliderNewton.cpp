// The slider on the rigid-body kit and its limit callback.
#include "impl/PhysicsJointSliderNewton.h"

namespace kes {

cPhysicsJointSliderNewton::cPhysicsJointSliderNewton(const tString& asName, iPhysicsBody* apParentBody,
                                                     iPhysicsBody* apChildBody, iPhysicsWorld* apWorld,
                                                     const cVector3f& avPivotPoint, const cVector3f& avPinDir)
    : iPhysicsJointNewton<iPhysicsJointSlider>(asName, apParentBody, apChildBody, apWorld, avPivotPoint) {
  // A pin too short to normalise is kept as given.
  mvPin = avPinDir;
  if (mvPin.Length() > 1e-8f) mvPin.Normalise();

  // The kit takes the child first and the parent (or null for the world) second.
  mpNewtonJoint = mpKit->CreateSlider(mpNewtonWorld, avPivotPoint, avPinDir, mpNewtonChildBody, mpNewtonParentBody);
  mpKit->JointSetUserData(mpNewtonJoint, this);
  mpKit->SliderSetUserCallback(mpNewtonJoint, LimitCallback);

  mfMaxDistance = 0;
  mfMinDistance = 0;
  mvPinDir = avPinDir;
  mvPivotPoint = avPivotPoint;
}

cPhysicsJointSliderNewton::~cPhysicsJointSliderNewton() { DestroyNewtonJoint(); }

cVector3f cPhysicsJointSliderNewton::GetVelocity() {
  if (mpNewtonJoint == nullptr) return cVector3f(0, 0, 0);
  return mvPin * mpKit->SliderGetJointVeloc(mpNewtonJoint);
}

cVector3f cPhysicsJointSliderNewton::GetForce() {
  if (mpNewtonJoint == nullptr) return cVector3f(0, 0, 0);
  return mpKit->SliderGetJointForce(mpNewtonJoint);
}

float cPhysicsJointSliderNewton::GetDistance() {
  if (mpNewtonJoint == nullptr) return 0;
  return mpKit->SliderGetJointPosit(mpNewtonJoint);
}

float cPhysicsJointSliderNewton::GetAngle() { return 0; }

unsigned cPhysicsJointSliderNewton::LimitCallback(physkit::cKitJoint* apJoint, void* apUserData,
                                                  physkit::cKitJointRow* apRows) {
  cPhysicsJointSliderNewton* pJoint = static_cast<cPhysicsJointSliderNewton*>(apUserData);
  if (pJoint == nullptr || pJoint->IsDestroyPending() || pJoint->mpChildBody == nullptr) return 0;

  // Only the sliding row (0) is limited.
  float fDist = pJoint->mpKit->SliderGetJointPosit(apJoint);
  return pJoint->LimitSlidingRow(apJoint, apRows, fDist, &physkit::iPhysicsKit::SliderCalculateStopAccel);
}

}  // namespace kes
