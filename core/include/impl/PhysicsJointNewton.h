#pragma once
// What every joint kind shares on the rigid-body kit: the kit joint with its world and bodies,
// the collision state between the two bodies and the stiffness.

#include <cmath>

#include "impl/PhysicsBodyNewton.h"
#include "impl/PhysicsWorldNewton.h"
#include "impl/physkit/PhysicsKit.h"
#include "physics/PhysicsJoint.h"

namespace kes {

/// T is the kind's interface (iPhysicsJointHinge, ...), which this derives from. The kinds with
/// a limit callback give the kit joint their own object as user data, which the kit hands back
/// to the callback.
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

  /// Sticky ends: a child hanging on the static world (no parent, or a massless one) is held
  /// still while afValue is within the sticky distance of a limit.
  void HoldStickyEnds(float afValue, float afMin, float afMax) {
    iPhysicsBody* pParent = this->mpParentBody;
    if (pParent != nullptr && pParent->GetMass() != 0) return;
    float fStickyMax = this->mfStickyMaxDistance;
    float fStickyMin = this->mfStickyMinDistance;
    if ((fStickyMax != 0 && fStickyMax > std::fabs(afValue - afMax)) ||
        (fStickyMin != 0 && fStickyMin > std::fabs(afValue - afMin))) {
      this->mpChildBody->SetAngularVelocity(cVector3f(0, 0, 0));
      this->mpChildBody->SetLinearVelocity(cVector3f(0, 0, 0));
    }
  }

  /// The limit callback of the kinds that slide along their pin (T has mfMinDistance and
  /// mfMaxDistance): holds afDist, the position on the pin, between the limits through the
  /// sliding row (0), stopping it with the kind's apStopAccel. Returns the rows changed.
  unsigned LimitSlidingRow(physkit::cKitJoint* apJoint, physkit::cKitJointRow* apRows, float afDist,
                           float (physkit::iPhysicsKit::*apStopAccel)(physkit::cKitJoint*, const physkit::cKitJointRow*,
                                                                      float)) {
    const float fMin = this->mfMinDistance;
    const float fMax = this->mfMaxDistance;
    if (fMax == 0 && fMin == 0) return 0;

    T::CheckLimitAutoSleep(this, fMin, fMax, afDist);

    if (afDist < fMin) {
      this->OnMinLimit();
      apRows[0].mfAccel = (mpKit->*apStopAccel)(apJoint, &apRows[0], fMin);
      apRows[0].mfMinFriction = 0;
      return 1;
    }
    if (afDist > fMax) {
      this->OnMaxLimit();
      apRows[0].mfAccel = (mpKit->*apStopAccel)(apJoint, &apRows[0], fMax);
      apRows[0].mfMaxFriction = 0;
      return 1;
    }

    HoldStickyEnds(afDist, fMin, fMax);
    this->OnNoLimit();
    return 0;
  }

  physkit::iPhysicsKit* mpKit;
  physkit::cKitJoint* mpNewtonJoint;
  physkit::cKitWorld* mpNewtonWorld;
  physkit::cKitBody* mpNewtonParentBody;
  physkit::cKitBody* mpNewtonChildBody;
};

}  // namespace kes
