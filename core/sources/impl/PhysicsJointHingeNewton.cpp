// The hinge on the rigid-body kit and its limit callback.
#include "impl/PhysicsJointHingeNewton.h"

#include <cmath>

#include "physics/PhysicsBody.h"

namespace kes {

// A change of angle larger than this between two callbacks is the angle wrapping around at
// +-pi, not a real motion: 300 degrees.
static constexpr float kLargestAngleJump = 5.2359877f;
// How far inside its limits the hinge must turn to have left a limit: one degree.
static constexpr float kLimitMarginAngle = 0.0174533f;

cPhysicsJointHingeNewton::cPhysicsJointHingeNewton(const tString& asName, iPhysicsBody* apParentBody,
                                                   iPhysicsBody* apChildBody, iPhysicsWorld* apWorld,
                                                   const cVector3f& avPivotPoint, const cVector3f& avPinDir)
    : iPhysicsJointNewton<iPhysicsJointHinge>(asName, apParentBody, apChildBody, apWorld, avPivotPoint),
      mfPreviousAngle(0) {
  // The kit takes the child first and the parent (or null for the world) second.
  mpNewtonJoint = mpKit->CreateHinge(mpNewtonWorld, avPivotPoint, avPinDir, mpNewtonChildBody, mpNewtonParentBody);
  mpKit->JointSetUserData(mpNewtonJoint, this);
  mpKit->HingeSetUserCallback(mpNewtonJoint, LimitCallback);

  mvPinDir = avPinDir;
  mvPivotPoint = avPivotPoint;
  mfMaxAngle = 0;
  mfMinAngle = 0;
}

cPhysicsJointHingeNewton::~cPhysicsJointHingeNewton() { DestroyNewtonJoint(); }

cVector3f cPhysicsJointHingeNewton::GetAngularVelocity() {
  if (mpNewtonJoint == nullptr) return cVector3f(0, 0, 0);
  return mvPinDir * mpKit->HingeGetJointOmega(mpNewtonJoint);
}

cVector3f cPhysicsJointHingeNewton::GetForce() {
  if (mpNewtonJoint == nullptr) return cVector3f(0, 0, 0);
  return mpKit->HingeGetJointForce(mpNewtonJoint);
}

float cPhysicsJointHingeNewton::GetAngle() {
  if (mpNewtonJoint == nullptr) return 0;
  return mpKit->HingeGetJointAngle(mpNewtonJoint);
}

unsigned cPhysicsJointHingeNewton::LimitCallback(physkit::cKitJoint* apJoint, void* apUserData,
                                                 physkit::cKitJointRow* apRows) {
  cPhysicsJointHingeNewton* pJoint = static_cast<cPhysicsJointHingeNewton*>(apUserData);
  if (pJoint == nullptr || pJoint->IsDestroyPending() || pJoint->mpChildBody == nullptr) return 0;
  if (pJoint->mfMaxAngle == 0 && pJoint->mfMinAngle == 0) return 0;

  physkit::iPhysicsKit* pKit = pJoint->mpKit;
  float fAngle = pKit->HingeGetJointAngle(apJoint);
  CheckLimitAutoSleep(pJoint, pJoint->mfMinAngle, pJoint->mfMaxAngle, fAngle);

  float fJump = std::fabs(pJoint->mfPreviousAngle - fAngle);

  if (fAngle > pJoint->mfMaxAngle && fJump <= kLargestAngleJump) {
    pJoint->StopAtMax();
    apRows[0].mfAccel = pKit->HingeCalculateStopAlpha(apJoint, &apRows[0], pJoint->mfMaxAngle);
    apRows[0].mfMaxFriction = 0;
    pJoint->mfPreviousAngle = fAngle;
    return 1;
  }
  if (fAngle < pJoint->mfMinAngle && fJump <= kLargestAngleJump) {
    pJoint->StopAtMin();
    apRows[0].mfAccel = pKit->HingeCalculateStopAlpha(apJoint, &apRows[0], pJoint->mfMinAngle);
    apRows[0].mfMinFriction = 0;
    pJoint->mfPreviousAngle = fAngle;
    return 1;
  }

  pJoint->InsideLimits(fAngle, pJoint->mfMinAngle, pJoint->mfMaxAngle, kLimitMarginAngle);
  pJoint->mfPreviousAngle = fAngle;
  return 0;
}

}  // namespace kes
