#pragma once
// What every joint kind shares on the rigid-body kit: the kit joint with its world and bodies,
// the collision state between the two bodies and the stiffness.

#include "impl/PhysicsBodyNewton.h"
#include "impl/PhysicsWorldNewton.h"
#include "impl/physkit/PhysicsKit.h"
#include "physics/PhysicsJoint.h"

namespace kes {

/// The kit's limit callbacks give only the kit joint; these find the joint object made on it.
/// A kit joint is registered by its kind right after it is made and unregistered when it is
/// released.
void RegisterNewtonJoint(physkit::cKitJoint* apKitJoint, iPhysicsJoint* apJoint);
void UnregisterNewtonJoint(physkit::cKitJoint* apKitJoint);
/// Null for a kit joint that is not (or no longer) registered.
iPhysicsJoint* FindNewtonJoint(physkit::cKitJoint* apKitJoint);

/// T is the kind's interface (iPhysicsJointHinge, ...), which this derives from.
template <class T>
class iPhysicsJointNewton : public T {
 public:
  /// Binds the kit world and bodies; the concrete kind then makes the kit joint.
  iPhysicsJointNewton(const tString& asName, iPhysicsBody* apParentBody, iPhysicsBody* apChildBody,
                      iPhysicsWorld* apWorld, const cVector3f& avPivotPoint)
      : T(asName, apParentBody, apChildBody, apWorld, avPivotPoint), mpNewtonJoint(nullptr) {
    cPhysicsWorldNewton* pWorld = static_cast<cPhysicsWorldNewton*>(apWorld);
    mpKit = pWorld->GetKit();
    mpNewtonWorld = pWorld->GetKitWorld();
    mpNewtonParentBody = apParentBody ? static_cast<cPhysicsBodyNewton*>(apParentBody)->GetNewtonBody() : nullptr;
    mpNewtonChildBody = static_cast<cPhysicsBodyNewton*>(apChildBody)->GetNewtonBody();
  }
  /// The concrete kind releases the kit joint first (DestroyNewtonJoint).
  virtual ~iPhysicsJointNewton() {}

  void SetCollideBodies(bool abX) override {
    if (mpNewtonJoint) mpKit->JointSetCollisionState(mpNewtonJoint, abX);
  }
  bool GetCollideBodies() override { return mpNewtonJoint ? mpKit->JointGetCollisionState(mpNewtonJoint) : false; }
  void SetStiffness(float afX) override {
    if (mpNewtonJoint) mpKit->JointSetStiffness(mpNewtonJoint, afX);
  }
  float GetStiffness() override { return mpNewtonJoint ? mpKit->JointGetStiffness(mpNewtonJoint) : 0; }

  /// Releases the kit joint now (a body of it is going away); later queries read zero and the
  /// kind's destructor leaves the kit alone.
  void ReleaseLowLevel() override {
    if (mpNewtonJoint == nullptr) return;
    UnregisterNewtonJoint(mpNewtonJoint);
    mpKit->DestroyJoint(mpNewtonWorld, mpNewtonJoint);
    mpNewtonJoint = nullptr;
  }

  physkit::cKitJoint* GetNewtonJoint() const { return mpNewtonJoint; }

 protected:
  /// Run by the kind's destructor: the kit joint is released while a body still holds it.
  void DestroyNewtonJoint() {
    if (this->mpParentBody || this->mpChildBody) ReleaseLowLevel();
    mpNewtonJoint = nullptr;
  }

  physkit::iPhysicsKit* mpKit;
  physkit::cKitJoint* mpNewtonJoint;
  physkit::cKitWorld* mpNewtonWorld;
  physkit::cKitBody* mpNewtonParentBody;
  physkit::cKitBody* mpNewtonChildBody;
};

}  // namespace kes
