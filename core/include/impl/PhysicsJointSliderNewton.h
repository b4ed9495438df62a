#pragma once
// A slider on the rigid-body kit, whose limit callback holds the position between the limits
// and tells the joint when a limit is reached.

#include "impl/PhysicsJointNewton.h"
#include "physics/PhysicsJointSlider.h"

namespace kes {

class cPhysicsJointSliderNewton : public iPhysicsJointNewton<iPhysicsJointSlider> {
 public:
  /// avPivotPoint and avPinDir in world space at the bodies' current placement.
  cPhysicsJointSliderNewton(const tString& asName, iPhysicsBody* apParentBody, iPhysicsBody* apChildBody,
                            iPhysicsWorld* apWorld, const cVector3f& avPivotPoint, const cVector3f& avPinDir);
  ~cPhysicsJointSliderNewton();

  void SetMaxDistance(float afX) override { mfMaxDistance = afX; }
  void SetMinDistance(float afX) override { mfMinDistance = afX; }
  float GetMaxDistance() override { return mfMaxDistance; }
  float GetMinDistance() override { return mfMinDistance; }

  cVector3f GetVelocity() override;
  cVector3f GetAngularVelocity() override { return cVector3f(0, 0, 0); }
  cVector3f GetForce() override;
  float GetDistance() override;
  float GetAngle() override;

 private:
  /// Called by the kit in every update; returns which rows were changed.
  static unsigned LimitCallback(physkit::cKitJoint* apJoint, void* apUserData, physkit::cKitJointRow* apRows);
};

}  // namespace kes
