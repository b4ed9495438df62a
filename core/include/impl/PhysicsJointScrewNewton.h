#pragma once
// A screw on the rigid-body kit (the kit's corkscrew): its limit callback holds the sliding
// position between the limits and tells the joint when a limit is reached; the turning is free.

#include "impl/PhysicsJointNewton.h"
#include "physics/PhysicsJointScrew.h"

namespace kes {

class cPhysicsJointScrewNewton : public iPhysicsJointNewton<iPhysicsJointScrew> {
 public:
  /// avPivotPoint and avPinDir in world space at the bodies' current placement.
  cPhysicsJointScrewNewton(const tString& asName, iPhysicsBody* apParentBody, iPhysicsBody* apChildBody,
                           iPhysicsWorld* apWorld, const cVector3f& avPivotPoint, const cVector3f& avPinDir);
  ~cPhysicsJointScrewNewton();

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
