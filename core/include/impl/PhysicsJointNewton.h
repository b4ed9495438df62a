#pragma once
// What every joint kind shares on the rigid-body kit: the kit joint with its world and bodies,
// the collision state between the two bodies and the stiffness.

#include <algorithm>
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

  /// A stop at a limit: the contact starts here (the base runs the callback, the hand-over and
  /// the sound only on arrival).
  void StopAtMax() {
    mlStoppedAt = 1;
    this->OnMaxLimit();
  }
  void StopAtMin() {
    mlStoppedAt = -1;
    this->OnMinLimit();
  }

  /// afValue lies between the limits: sticky ends, and the end of a limit contact once the
  /// joint has clearly left the limit it was stopped at. A joint held against a limit wavers
  /// across it by a hair as the solver corrects it, and that must not count as leaving and
  /// arriving again; afMargin is how far inside counts as clearly away (at most a quarter of
  /// the range, so that a narrow joint still leaves its limits).
  void InsideLimits(float afValue, float afMin, float afMax, float afMargin) {
    HoldStickyEnds(afValue, afMin, afMax);
    if (this->IsLimitReached()) {
      const float fMargin = std::min(afMargin, 0.25f * std::fabs(afMax - afMin));
      if (mlStoppedAt > 0 && afValue > afMax - fMargin) return;
      if (mlStoppedAt < 0 && afValue < afMin + fMargin) return;
    }
    mlStoppedAt = 0;
    this->OnNoLimit();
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
      StopAtMin();
      apRows[0].mfAccel = (mpKit->*apStopAccel)(apJoint, &apRows[0], fMin);
      apRows[0].mfMinFriction = 0;
      return 1;
    }
    if (afDist > fMax) {
      StopAtMax();
      apRows[0].mfAccel = (mpKit->*apStopAccel)(apJoint, &apRows[0], fMax);
      apRows[0].mfMaxFriction = 0;
      return 1;
    }

    InsideLimits(afDist, fMin, fMax, kLimitMarginDistance);
    return 0;
  }

  /// How far inside its limits a sliding joint must come to have left a limit (m).
  static constexpr float kLimitMarginDistance = 0.01f;

  physkit::iPhysicsKit* mpKit;
  physkit::cKitJoint* mpNewtonJoint;
  physkit::cKitWorld* mpNewtonWorld;
  physkit::cKitBody* mpNewtonParentBody;
  physkit::cKitBody* mpNewtonChildBody;
  /// The limit of the current contact: 1 the maximum, -1 the minimum, 0 none.
  int mlStoppedAt = 0;
};

}  // namespace kes
