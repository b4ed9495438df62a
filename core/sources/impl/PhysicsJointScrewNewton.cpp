// The screw (the kit's corkscrew) on the rigid-body kit and its limit callback.
#include "impl/PhysicsJointScrewNewton.h"

namespace kes {

cPhysicsJointScrewNewton::cPhysicsJointScrewNewton(const tString& asName, iPhysicsBody* apParentBody,
                                                   iPhysicsBody* apChildBody, iPhysicsWorld* apWorld,
                                                   const cVector3f& avPivotPoint, const cVector3f& avPinDir)
    : iPhysicsJointNewton<iPhysicsJointScrew>(asName, apParentBody, apChildBody, apWorld, avPivotPoint) {
  // A pin too short to normalise is kept as given.
  mvPin = avPinDir;
  if (mvPin.Length() > 1e-8f) mvPin.Normalise();

  // The kit takes the child first and the parent (or null for the world) second.
  mpNewtonJoint = mpKit->CreateCorkscrew(mpNewtonWorld, avPivotPoint, avPinDir, mpNewtonChildBody, mpNewtonParentBody);
  mpKit->JointSetUserData(mpNewtonJoint, this);
  mpKit->CorkscrewSetUserCallback(mpNewtonJoint, LimitCallback);

  mfMaxDistance = 0;
  mfMinDistance = 0;
  mvPinDir = avPinDir;
  mvPivotPoint = avPivotPoint;
}

cPhysicsJointScrewNewton::~cPhysicsJointScrewNewton() { DestroyNewtonJoint(); }

cVector3f cPhysicsJointScrewNewton::GetVelocity() {
  if (mpNewtonJoint == nullptr) return cVector3f(0, 0, 0);
  return mvPin * mpKit->CorkscrewGetJointVeloc(mpNewtonJoint);
}

cVector3f cPhysicsJointScrewNewton::GetForce() {
  if (mpNewtonJoint == nullptr) return cVector3f(0, 0, 0);
  return mpKit->CorkscrewGetJointForce(mpNewtonJoint);
}

float cPhysicsJointScrewNewton::GetDistance() {
  if (mpNewtonJoint == nullptr) return 0;
  return mpKit->CorkscrewGetJointPosit(mpNewtonJoint);
}

float cPhysicsJointScrewNewton::GetAngle() {
  if (mpNewtonJoint == nullptr) return 0;
  return mpKit->CorkscrewGetJointAngle(mpNewtonJoint);
}

unsigned cPhysicsJointScrewNewton::LimitCallback(physkit::cKitJoint* apJoint, void* apUserData,
                                                 physkit::cKitJointRow* apRows) {
  cPhysicsJointScrewNewton* pJoint = static_cast<cPhysicsJointScrewNewton*>(apUserData);
  if (pJoint == nullptr || pJoint->IsDestroyPending() || pJoint->mpChildBody == nullptr) return 0;

  // Only the sliding row (0) is limited.
  float fDist = pJoint->mpKit->CorkscrewGetJointPosit(apJoint);
  return pJoint->LimitSlidingRow(apJoint, apRows, fDist, &physkit::iPhysicsKit::CorkscrewCalculateStopAccel);
}

}  // namespace kes
