// The slider on the rigid-body kit and its limit callback.
#include "impl/PhysicsJointSliderNewton.h"

#include <cmath>

#include "physics/PhysicsBody.h"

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
  RegisterNewtonJoint(mpNewtonJoint, this);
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

unsigned cPhysicsJointSliderNewton::LimitCallback(physkit::cKitJoint* apJoint, physkit::cKitJointRow* apRows) {
  cPhysicsJointSliderNewton* pJoint = static_cast<cPhysicsJointSliderNewton*>(FindNewtonJoint(apJoint));
  if (pJoint == nullptr || pJoint->mpChildBody == nullptr) return 0;

  physkit::iPhysicsKit* pKit = pJoint->mpKit;
  float fDist = pKit->SliderGetJointPosit(apJoint);
  if (pJoint->mfMaxDistance == 0 && pJoint->mfMinDistance == 0) return 0;

  CheckLimitAutoSleep(pJoint, pJoint->mfMinDistance, pJoint->mfMaxDistance, fDist);

  // Only the sliding row (0) is limited.
  if (fDist < pJoint->mfMinDistance) {
    pJoint->OnMinLimit();
    apRows[0].mfAccel = pKit->SliderCalculateStopAccel(apJoint, &apRows[0], pJoint->mfMinDistance);
    apRows[0].mfMinFriction = 0;
    return 1;
  }
  if (fDist > pJoint->mfMaxDistance) {
    pJoint->OnMaxLimit();
    apRows[0].mfAccel = pKit->SliderCalculateStopAccel(apJoint, &apRows[0], pJoint->mfMaxDistance);
    apRows[0].mfMaxFriction = 0;
    return 1;
  }

  // Sticky ends only hold a child that hangs on the static world.
  iPhysicsBody* pParent = pJoint->mpParentBody;
  if (pParent == nullptr || pParent->GetMass() == 0) {
    float fStickyMax = pJoint->mfStickyMaxDistance;
    float fStickyMin = pJoint->mfStickyMinDistance;
    if ((fStickyMax != 0 && fStickyMax > std::fabs(fDist - pJoint->mfMaxDistance)) ||
        (fStickyMin != 0 && fStickyMin > std::fabs(fDist - pJoint->mfMinDistance))) {
      pJoint->mpChildBody->SetAngularVelocity(cVector3f(0, 0, 0));
      pJoint->mpChildBody->SetLinearVelocity(cVector3f(0, 0, 0));
    }
  }

  pJoint->OnNoLimit();
  return 0;
}

}  // namespace kes
