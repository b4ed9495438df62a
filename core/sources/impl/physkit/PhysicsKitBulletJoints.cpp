// The Bullet kit's joints: one constraint class whose rows hold the pivot, the pin and the
// limits that the joint's callback (or the ball's cone) asks for in each update.
#include <algorithm>
#include <cmath>

#include "BulletKit.h"
#include "impl/physkit/PhysicsKitBullet.h"

namespace kes {
namespace physkit {

using namespace bulletkit;

namespace {

/// Share of the joint's stiffness used as the solver's error reduction per step: at the
/// default stiffness of 0.9 a drift is 72% corrected each step, which keeps chains of joints
/// steady at 60 updates a second without springing.
const float kStiffnessToErp = 0.8f;

// The cast is unchecked, so a handle passed here must be a joint that NewJoint made.
cJoint* Joint(cKitJoint* apJoint) { return static_cast<cJoint*>(apJoint); }

/// A unit vector along avPin, or x when the pin has no length.
btVector3 UnitPin(const cVector3f& avPin) {
  btVector3 v = ToBt(avPin);
  // The test is on the squared length, so a pin shorter than about 1e-8 counts as having none and
  // is not divided by its length.
  if (v.length2() <= 1e-16f) return btVector3(1, 0, 0);
  return v.normalized();
}

// Angle from avFrom to avTo, counter-clockwise about avAxis, between -pi and pi. Sine and cosine
// carry the same length factor, so the two vectors need not be unit, but avAxis must be. From x to
// y about z the cross product is z and the dot product 0, which gives atan2(1, 0), a quarter turn.
float SignedAngle(const btVector3& avFrom, const btVector3& avTo, const btVector3& avAxis) {
  return std::atan2(avFrom.cross(avTo).dot(avAxis), avFrom.dot(avTo));
}

}  // namespace

//---------------------------------------------------------------------------------------

namespace bulletkit {

// The world holds a bare pointer to the constraint, so it has to be taken out before the member is
// freed. After DestroyJoint, which detaches first, this does nothing.
cJoint::~cJoint() { Detach(); }

btTransform cJoint::ChildFrame() const { return mpChild ? mpChild->GetFrame() : btTransform::getIdentity(); }

// Without a parent the joint hangs on the world: the frame is identity, and all the InParent
// members are then world coordinates.
btTransform cJoint::ParentFrame() const { return mpParent ? mpParent->GetFrame() : btTransform::getIdentity(); }

btVector3 cJoint::PinWorld() const { return ParentFrame().getBasis() * mvPinInParent; }

// Turn of the child against the parent about the pin. Both references were cut from one world
// vector in NewJoint, so the angle starts at 0. Full turns are not counted: 190 degrees reads as
// -170.
float cJoint::Angle() const {
  if (!IsActive()) return 0;
  btVector3 vRefChild = ChildFrame().getBasis() * mvRefInChild;
  btVector3 vRefParent = ParentFrame().getBasis() * mvRefInParent;
  return SignedAngle(vRefParent, vRefChild, PinWorld());
}

float cJoint::Omega() const {
  if (!IsActive()) return 0;
  btVector3 vOmega = mpChild->mpRigid->getAngularVelocity();
  if (mpParent) vOmega -= mpParent->mpRigid->getAngularVelocity();
  return vOmega.dot(PinWorld());
}

// How far the child's pivot has moved from the parent's along the pin; 0 in the pose the joint was
// made in.
float cJoint::Position() const {
  if (!IsActive()) return 0;
  return (ChildFrame() * mvPivotInChild - ParentFrame() * mvPivotInParent).dot(PinWorld());
}

float cJoint::Veloc() const {
  if (!IsActive()) return 0;
  btVector3 vPoint = ChildFrame() * mvPivotInChild;
  btVector3 vVel = mpChild->VelocityAt(vPoint);
  // The parent's speed is taken at the child's pivot, not at its own, so that a turning parent
  // carries the point along without that counting as sliding.
  if (mpParent) vVel -= mpParent->VelocityAt(vPoint);
  return vVel.dot(PinWorld());
}

// Takes away speed that leads away from a one-sided stop, so that a joint pushed back by its limit
// comes to rest there instead of rebounding. With bounds of -100 and 0 the side is -1: a speed of
// -0.5 is cancelled, while +0.5, still heading into the stop, is left to the row.
void cJoint::SettleStops() {
  if (!mlApplied || !IsActive()) return;
  btRigidBody* pChild = mpChild->mpRigid.get();
  // A parent that is missing or not dynamic takes no impulse and adds nothing to fK, so the child
  // makes the whole change.
  btRigidBody* pParent = mpParent && mpParent->IsDynamic() ? mpParent->mpRigid.get() : nullptr;
  btVector3 vPin = PinWorld();
  for (int i = 0; i < kKitMaxJointRows; ++i) {
    if (!(mlApplied & (1u << i))) continue;
    const cKitJointRow& row = mvRows[i];
    // The side a stop may push towards; rows bounded on both sides or on neither are left alone.
    float fSide = 0;
    if (row.mfMaxFriction <= 0 && row.mfMinFriction < 0) fSide = -1;
    if (row.mfMinFriction >= 0 && row.mfMaxFriction > 0) fSide = 1;
    // This has to agree with getInfo2: a hinge's row turns, a slider's row slides, and a corkscrew
    // slides on row 0 and turns on row 1.
    bool bTurning = mKind == eJointKind_Hinge || (mKind == eJointKind_Corkscrew && i == 1);
    float fSpeed = bTurning ? Omega() : Veloc();
    if (fSide == 0 || fSpeed * fSide <= 0) continue;
    if (bTurning) {
      // Change of relative turning speed for a unit of angular impulse about the pin. With inverse
      // inertias of 2 and 3, fK is 5: a speed of 1 needs an impulse of -0.2, which changes the
      // child by -0.4 and the parent by +0.6, and the difference is gone.
      float fK = vPin.dot(pChild->getInvInertiaTensorWorld() * vPin);
      if (pParent) fK += vPin.dot(pParent->getInvInertiaTensorWorld() * vPin);
      if (fK <= 0) continue;
      btVector3 vImpulse = vPin * (-fSpeed / fK);
      pChild->applyTorqueImpulse(vImpulse);
      if (pParent) pParent->applyTorqueImpulse(-vImpulse);
    } else {
      btVector3 vPoint = ChildFrame() * mvPivotInChild;
      btVector3 vRelA = vPoint - pChild->getCenterOfMassPosition();
      btVector3 vArmA = vRelA.cross(vPin);
      // An impulse off the centre of mass also spins the body, and the arm term counts the speed
      // this adds at the pivot. Without it the impulse would be too large.
      float fK = pChild->getInvMass() + vArmA.dot(pChild->getInvInertiaTensorWorld() * vArmA);
      // Left unset without a dynamic parent, and read below only under the same test.
      btVector3 vRelB;
      if (pParent) {
        vRelB = vPoint - pParent->getCenterOfMassPosition();
        btVector3 vArmB = vRelB.cross(vPin);
        fK += pParent->getInvMass() + vArmB.dot(pParent->getInvInertiaTensorWorld() * vArmB);
      }
      if (fK <= 0) continue;
      btVector3 vImpulse = vPin * (-fSpeed / fK);
      // Both bodies get opposite impulses at one world point, each with its arm from its own
      // centre of mass, so the pair's total momentum is unchanged.
      pChild->applyImpulse(vImpulse, vRelA);
      if (pParent) pParent->applyImpulse(-vImpulse, vRelB);
    }
  }
}

// The constraint must leave the world before it is freed. Calling this again, or on a joint that
// never had a constraint, is harmless.
void cJoint::Detach() {
  if (!mpConstraint) return;
  mpWorld->mWorld.removeConstraint(mpConstraint.get());
  mpConstraint.reset();
}

void cJoint::Attach() {
  // Bullet's flag means the reverse of mbCollide: true turns off collisions between the two linked
  // bodies.
  if (mpConstraint) mpWorld->mWorld.addConstraint(mpConstraint.get(), !mbCollide);
}

// Splits the ball's turn into a swing of the cone axis, from 0 to pi, and a twist about that axis,
// from -pi to pi. The swing axis is a world unit vector, and turning the child positively about it
// widens the swing.
void BallSwingTwist(const cJoint& aJoint, btVector3& avSwingAxis, float& afSwing, float& afTwist) {
  btTransform child = aJoint.ChildFrame(), parent = aJoint.ParentFrame();
  btVector3 vConeChild = child.getBasis() * aJoint.mvConeInChild;
  btVector3 vConeParent = parent.getBasis() * aJoint.mvConeInParent;
  // Rounding can carry the dot product of two unit vectors just past 1, where acos gives NaN.
  afSwing = std::acos(std::min(std::max(vConeChild.dot(vConeParent), -1.0f), 1.0f));
  avSwingAxis = vConeParent.cross(vConeChild);
  // With the axes in line the cross product vanishes and has no direction; any axis square to the
  // cone then serves for the row.
  if (avSwingAxis.length2() > 1e-12f) {
    avSwingAxis.normalize();
  } else {
    btVector3 vOther;
    btPlaneSpace1(vConeParent, avSwingAxis, vOther);
  }
  // The child's twist reference, carried back along the swing, against the parent's.
  btQuaternion back = shortestArcQuat(vConeChild, vConeParent);
  btVector3 vRefChild = quatRotate(back, child.getBasis() * aJoint.mvTwistRefInChild);
  btVector3 vRefParent = parent.getBasis() * aJoint.mvTwistRefInParent;
  // With the swing undone, both references lie square to the parent's cone axis, so the angle left
  // between them is twist alone.
  afTwist = SignedAngle(vRefParent, vRefChild, vConeParent);
}

//---------------------------------------------------------------------------------------

cConstraint::cConstraint(cJoint* apJoint, btRigidBody& aChild, btRigidBody& aParent)
    : btTypedConstraint(D6_CONSTRAINT_TYPE, aChild, aParent), mpJoint(apJoint) {}

// Bullet asks here for the number of rows and then has getInfo2 fill them, so both must decide
// alike on each row. The cone and twist findings are kept in members for that reason. A corkscrew
// with both callback rows has 4 + 1 + 1 = 6 rows.
void cConstraint::getInfo1(btConstraintInfo1* apInfo) {
  const cJoint& joint = *mpJoint;
  int lRows = 0;
  switch (joint.mKind) {
    case eJointKind_Ball:
      lRows = 3;
      break;
    case eJointKind_Hinge:
    case eJointKind_Slider:
      // The fixed five are three linear and two angular rows for a hinge, two linear and three
      // angular for a slider. Bit 0 of mlApplied adds the callback's row along or about the pin.
      lRows = 5 + ((joint.mlApplied & 1) ? 1 : 0);
      break;
    case eJointKind_Corkscrew:
      lRows = 4 + ((joint.mlApplied & 1) ? 1 : 0) + ((joint.mlApplied & 2) ? 1 : 0);
      break;
  }
  // Cone and twist rows stand whenever the limits do: short of a limit they only cap the speed
  // towards it (so the limit is never crossed within a step), beyond it they push back.
  mbConeRow = mbTwistRow = false;
  if (joint.mKind == eJointKind_Ball && joint.mbHasCone) {
    float fSwing, fTwist;
    BallSwingTwist(joint, mvConeAxis, fSwing, fTwist);
    // A maximum of 0 or less means that this limit is off, not that the joint is locked.
    mbConeRow = joint.mfMaxCone > 0;
    // The room left before the limit: a cone of 0.5 with a swing of 0.6 gives -0.1, which is past
    // it.
    mfConeError = joint.mfMaxCone - fSwing;
    mbTwistRow = joint.mfMaxTwist > 0;
    // The nearer end: towards +max the row turns about +pin, towards -max about -pin.
    mfTwistSign = fTwist >= 0 ? 1.0f : -1.0f;
    mfTwistError = joint.mfMaxTwist - std::fabs(fTwist);
    lRows += (mbConeRow ? 1 : 0) + (mbTwistRow ? 1 : 0);
  }
  apInfo->m_numConstraintRows = lRows;
  apInfo->nub = std::max(0, 6 - lRows);
}

// Writes the rows in world axes, with the child as body A and the parent as body B. Each row asks
// for a relative speed of A against B, and its limits bound the impulse the solver may spend on it
// in one step.
void cConstraint::getInfo2(btConstraintInfo2* apInfo) {
  const cJoint& joint = *mpJoint;
  const int lSkip = apInfo->rowskip;
  const float fStep = apInfo->fps > 0 ? 1.0f / apInfo->fps : joint.mpWorld->mfStep;
  // Turns a drift into the speed that corrects it. At 60 updates and a stiffness of 0.9 this is 60
  // * 0.8 * 0.9 = 43.2, so a drift of 0.01 asks for 0.432 and shrinks by 0.0072 in the step.
  const float k = apInfo->fps * kStiffnessToErp * std::min(std::max(joint.mfStiffness, 0.0f), 1.0f);
  int lRow = 0;

  // Adds a row that acts on turning only. The linear axes are not written, so the row relies on
  // the solver having zeroed them.
  auto angularRow = [&](const btVector3& avAxis, float afTarget, float afLow, float afHigh) {
    int i = lRow++ * lSkip;
    for (int c = 0; c < 3; ++c) {
      apInfo->m_J1angularAxis[i + c] = avAxis[c];
      apInfo->m_J2angularAxis[i + c] = -avAxis[c];
    }
    apInfo->m_constraintError[i] = afTarget;
    apInfo->m_lowerLimit[i] = afLow;
    apInfo->m_upperLimit[i] = afHigh;
  };
  auto linearRow = [&](const btVector3& avAxis, const btVector3& avRelA, const btVector3& avRelB, float afTarget,
                       float afLow, float afHigh) {
    int i = lRow++ * lSkip;
    // A point's speed along an axis is the body's speed along it plus the spin dotted with arm
    // cross axis; these are the spin parts for both bodies.
    btVector3 vAngA = avRelA.cross(avAxis), vAngB = avRelB.cross(avAxis);
    for (int c = 0; c < 3; ++c) {
      apInfo->m_J1linearAxis[i + c] = avAxis[c];
      apInfo->m_J1angularAxis[i + c] = vAngA[c];
      apInfo->m_J2linearAxis[i + c] = -avAxis[c];
      apInfo->m_J2angularAxis[i + c] = -vAngB[c];
    }
    apInfo->m_constraintError[i] = afTarget;
    apInfo->m_lowerLimit[i] = afLow;
    apInfo->m_upperLimit[i] = afHigh;
  };
  const float kFree = SIMD_INFINITY;
  // Turns a callback row into solver terms: acceleration becomes a target speed, and force bounds
  // become impulse bounds. With a speed of 2, an acceleration of -120 and a step of 1/60 the
  // target is 0, and a lower bound of -600 becomes -10.
  auto userRow = [&](int alIndex, float afSpeed) {
    const cKitJointRow& row = joint.mvRows[alIndex];
    return std::make_pair(afSpeed + row.mfAccel * fStep,
                          std::make_pair(row.mfMinFriction * fStep, row.mfMaxFriction * fStep));
  };

  btTransform child = joint.ChildFrame(), parent = joint.ParentFrame();
  btVector3 vComA = m_rbA.getCenterOfMassPosition(), vComB = m_rbB.getCenterOfMassPosition();
  btVector3 vPivotA = child * joint.mvPivotInChild, vPivotB = parent * joint.mvPivotInParent;
  btVector3 vPinA = child.getBasis() * joint.mvPinInChild, vPinB = parent.getBasis() * joint.mvPinInParent;
  btVector3 vRelA = vPivotA - vComA;

  if (joint.mKind == eJointKind_Ball || joint.mKind == eJointKind_Hinge) {
    btVector3 vRelB = vPivotB - vComB;
    for (int c = 0; c < 3; ++c) {
      btVector3 vAxis(0, 0, 0);
      vAxis[c] = 1;
      linearRow(vAxis, vRelA, vRelB, k * (vPivotB[c] - vPivotA[c]), -kFree, kFree);
    }
  } else {
    // Slider and corkscrew: the child's pivot stays on the parent's pin line.
    btVector3 vRelB = vPivotA - vComB, p, q;
    btPlaneSpace1(vPinB, p, q);
    // Only the drift along p and q, both square to the pin, is corrected, so sliding along the pin
    // meets no resistance here.
    linearRow(p, vRelA, vRelB, k * (vPivotB - vPivotA).dot(p), -kFree, kFree);
    linearRow(q, vRelA, vRelB, k * (vPivotB - vPivotA).dot(q), -kFree, kFree);
  }

  if (joint.mKind == eJointKind_Hinge || joint.mKind == eJointKind_Corkscrew) {
    // The cross product is the axis that turns the child's pin onto the parent's, with the sine of
    // the angle as its length. It has no part along the pin, so two rows hold the tilt and leave
    // the turn about the pin free.
    btVector3 p, q, vError = vPinA.cross(vPinB);
    btPlaneSpace1(vPinA, p, q);
    angularRow(p, k * vError.dot(p), -kFree, kFree);
    angularRow(q, k * vError.dot(q), -kFree, kFree);
  } else if (joint.mKind == eJointKind_Slider) {
    // The rotation the child should have: the parent's present one with the relation from NewJoint
    // applied. The error is the turn from the child's rotation to this target.
    btQuaternion target = parent.getRotation() * joint.mRelative0;
    btQuaternion error = target * child.getRotation().inverse();
    // A quaternion and its negative are the same rotation; a positive w picks the shorter way
    // round.
    if (error.w() < 0) error = -error;
    btVector3 vError(error.x(), error.y(), error.z());
    float fSin = vError.length();
    // The vector part has the sine of half the angle as its length and is rescaled to the full
    // angle. For a sine of 0.6 and w of 0.8 the angle is 2 * atan2(0.6, 0.8), about 1.287. Near
    // zero the division is skipped.
    if (fSin > 1e-7f) vError *= 2 * std::atan2(fSin, error.w()) / fSin;
    for (int c = 0; c < 3; ++c) {
      btVector3 vAxis(0, 0, 0);
      vAxis[c] = 1;
      angularRow(vAxis, k * vError[c], -kFree, kFree);
    }
  }

  btVector3 vOmegaRel = m_rbA.getAngularVelocity() - m_rbB.getAngularVelocity();
  if (joint.mKind == eJointKind_Hinge && (joint.mlApplied & 1)) {
    auto row = userRow(0, vOmegaRel.dot(vPinB));
    angularRow(vPinB, row.first, row.second.first, row.second.second);
  }
  if ((joint.mKind == eJointKind_Slider || joint.mKind == eJointKind_Corkscrew) && (joint.mlApplied & 1)) {
    btVector3 vRelB = vPivotA - vComB;
    // Both velocities are taken at the child's pivot, with arms from each centre of mass in world
    // axes.
    float fSpeed = (m_rbA.getVelocityInLocalPoint(vRelA) - m_rbB.getVelocityInLocalPoint(vRelB)).dot(vPinB);
    auto row = userRow(0, fSpeed);
    linearRow(vPinB, vRelA, vRelB, row.first, row.second.first, row.second.second);
  }
  if (joint.mKind == eJointKind_Corkscrew && (joint.mlApplied & 2)) {
    auto row = userRow(1, vOmegaRel.dot(vPinB));
    angularRow(vPinB, row.first, row.second.first, row.second.second);
  }

  // A gap left to a limit may be closed within this step; a limit already passed is corrected
  // like any other drift.
  auto gapSpeed = [&](float afGap) { return afGap >= 0 ? afGap * apInfo->fps : k * afGap; };
  // The upper bound of 0 makes the target a ceiling: the row can slow or reverse the swing but
  // never drive it towards the limit.
  if (mbConeRow) angularRow(mvConeAxis, gapSpeed(mfConeError), -kFree, 0);
  if (mbTwistRow) {
    // The sign turns the axis so that a positive speed about it always takes the twist further
    // from zero, and one row serves both ends.
    angularRow(parent.getBasis() * joint.mvConeInParent * mfTwistSign, gapSpeed(mfTwistError), -kFree, 0);
  }
}

}  // namespace bulletkit

//---------------------------------------------------------------------------------------

namespace {

// Makes a joint whose present pose is its rest pose. Pivot and pin come in world space and are
// stored in the frames of both bodies, so later differences between the two copies are the joint's
// drift or its free motion.
cJoint* NewJoint(eJointKind aKind, cKitWorld* apWorld, const cVector3f& avPivot, const cVector3f& avPin,
                 cKitBody* apChild, cKitBody* apParent) {
  cJoint* pJoint = new cJoint();
  pJoint->mpWorld = static_cast<cWorld*>(apWorld);
  pJoint->mKind = aKind;
  pJoint->mpChild = static_cast<cBody*>(apChild);
  pJoint->mpParent = static_cast<cBody*>(apParent);
  pJoint->mpWorld->mvJoints.push_back(pJoint);
  // Without a child the joint is listed in the world but has no constraint and no anchors.
  if (!pJoint->mpChild) return pJoint;

  btTransform child = pJoint->ChildFrame(), parent = pJoint->ParentFrame();
  btVector3 vPivot = ToBt(avPivot), vPin = UnitPin(avPin), vRef, vOther;
  btPlaneSpace1(vPin, vRef, vOther);
  pJoint->mvPivotInChild = child.inverse() * vPivot;
  pJoint->mvPivotInParent = parent.inverse() * vPivot;
  // Directions need only the rotation undone, and for a rotation matrix the transpose is the
  // inverse.
  pJoint->mvPinInChild = child.getBasis().transpose() * vPin;
  pJoint->mvPinInParent = parent.getBasis().transpose() * vPin;
  pJoint->mvRefInChild = child.getBasis().transpose() * vRef;
  pJoint->mvRefInParent = parent.getBasis().transpose() * vRef;
  pJoint->mRelative0 = parent.getRotation().inverse() * child.getRotation();

  // A constraint always needs two bodies, so Bullet's shared fixed body stands in for a missing
  // parent.
  btRigidBody& parentRigid = pJoint->mpParent ? *pJoint->mpParent->mpRigid : btTypedConstraint::getFixedBody();
  pJoint->mpConstraint.reset(new cConstraint(pJoint, *pJoint->mpChild->mpRigid, parentRigid));
  // The solver writes the applied forces into the joint's own mFeedback, which Force reads, so the
  // joint must outlive its constraint's time in the world.
  pJoint->mpConstraint->setJointFeedback(&pJoint->mFeedback);
  pJoint->mpConstraint->enableFeedback(true);
  pJoint->mpChild->mvJoints.push_back(pJoint);
  if (pJoint->mpParent) pJoint->mpParent->mvJoints.push_back(pJoint);
  pJoint->Attach();
  return pJoint;
}

// The force on body A, which is the child; zero for an inactive joint.
cVector3f Force(cKitJoint* apJoint) {
  cJoint* pJoint = Joint(apJoint);
  return pJoint->IsActive() ? FromBt(pJoint->mFeedback.m_appliedForceBodyA) : cVector3f();
}

}  // namespace

cKitJoint* cPhysicsKitBullet::CreateBall(cKitWorld* apWorld, const cVector3f& avPivot, cKitBody* apChild,
                                         cKitBody* apParent) {
  // A ball has no pin of its own; x only fills the fields, and none of the ball's rows use it.
  return NewJoint(eJointKind_Ball, apWorld, avPivot, cVector3f(1, 0, 0), apChild, apParent);
}

cKitJoint* cPhysicsKitBullet::CreateHinge(cKitWorld* apWorld, const cVector3f& avPivot, const cVector3f& avPin,
                                          cKitBody* apChild, cKitBody* apParent) {
  return NewJoint(eJointKind_Hinge, apWorld, avPivot, avPin, apChild, apParent);
}

cKitJoint* cPhysicsKitBullet::CreateSlider(cKitWorld* apWorld, const cVector3f& avPivot, const cVector3f& avPin,
                                           cKitBody* apChild, cKitBody* apParent) {
  return NewJoint(eJointKind_Slider, apWorld, avPivot, avPin, apChild, apParent);
}

cKitJoint* cPhysicsKitBullet::CreateCorkscrew(cKitWorld* apWorld, const cVector3f& avPivot, const cVector3f& avPin,
                                              cKitBody* apChild, cKitBody* apParent) {
  return NewJoint(eJointKind_Corkscrew, apWorld, avPivot, avPin, apChild, apParent);
}

void cPhysicsKitBullet::DestroyJoint(cKitWorld*, cKitJoint* apJoint) {
  cJoint* pJoint = Joint(apJoint);
  // The constraint leaves the world first, while the joint is still whole. Then both bodies and
  // the world drop their pointers, and only after that is the joint deleted, so none of these
  // lists keeps a dead one.
  pJoint->Detach();
  for (cBody* pBody : {pJoint->mpChild, pJoint->mpParent}) {
    if (pBody)
      pBody->mvJoints.erase(std::remove(pBody->mvJoints.begin(), pBody->mvJoints.end(), pJoint), pBody->mvJoints.end());
  }
  std::vector<cJoint*>& vJoints = pJoint->mpWorld->mvJoints;
  vJoints.erase(std::remove(vJoints.begin(), vJoints.end(), pJoint), vJoints.end());
  delete pJoint;
}

void cPhysicsKitBullet::JointSetUserData(cKitJoint* apJoint, void* apData) { Joint(apJoint)->mpUserData = apData; }
void* cPhysicsKitBullet::JointGetUserData(cKitJoint* apJoint) { return Joint(apJoint)->mpUserData; }

void cPhysicsKitBullet::JointSetCollisionState(cKitJoint* apJoint, bool abCollide) {
  cJoint* pJoint = Joint(apJoint);
  if (pJoint->mbCollide == abCollide) return;
  pJoint->mbCollide = abCollide;
  if (!pJoint->IsActive()) return;
  // Bullet takes the collision flag when a constraint is added, so a change needs it removed and
  // added again.
  pJoint->mpWorld->mWorld.removeConstraint(pJoint->mpConstraint.get());
  pJoint->Attach();
}

bool cPhysicsKitBullet::JointGetCollisionState(cKitJoint* apJoint) { return Joint(apJoint)->mbCollide; }

void cPhysicsKitBullet::JointSetStiffness(cKitJoint* apJoint, float afStiffness) {
  // Stored as given; getInfo2 clamps it to the range 0 to 1 when it is used.
  Joint(apJoint)->mfStiffness = afStiffness;
}

float cPhysicsKitBullet::JointGetStiffness(cKitJoint* apJoint) { return Joint(apJoint)->mfStiffness; }

void cPhysicsKitBullet::HingeSetUserCallback(cKitJoint* apJoint, tKitJointLimitCallback apCallback) {
  // The hinge, slider and corkscrew setters share this one field, so the last callback set
  // replaces any before it.
  Joint(apJoint)->mpCallback = apCallback;
}

void cPhysicsKitBullet::SliderSetUserCallback(cKitJoint* apJoint, tKitJointLimitCallback apCallback) {
  Joint(apJoint)->mpCallback = apCallback;
}

void cPhysicsKitBullet::CorkscrewSetUserCallback(cKitJoint* apJoint, tKitJointLimitCallback apCallback) {
  Joint(apJoint)->mpCallback = apCallback;
}

float cPhysicsKitBullet::HingeCalculateStopAlpha(cKitJoint* apJoint, const cKitJointRow* apRow, float afAngle) {
  cJoint* pJoint = Joint(apJoint);
  // Only the time step is read from the row; angle and speed come from the joint as it stands now.
  return CalcStopAcceleration(pJoint->Angle(), pJoint->Omega(), afAngle, apRow->mfTimeStep);
}

float cPhysicsKitBullet::SliderCalculateStopAccel(cKitJoint* apJoint, const cKitJointRow* apRow, float afPosition) {
  cJoint* pJoint = Joint(apJoint);
  return CalcStopAcceleration(pJoint->Position(), pJoint->Veloc(), afPosition, apRow->mfTimeStep);
}

float cPhysicsKitBullet::CorkscrewCalculateStopAccel(cKitJoint* apJoint, const cKitJointRow* apRow, float afPosition) {
  return SliderCalculateStopAccel(apJoint, apRow, afPosition);
}

float cPhysicsKitBullet::HingeGetJointAngle(cKitJoint* apJoint) { return Joint(apJoint)->Angle(); }
float cPhysicsKitBullet::HingeGetJointOmega(cKitJoint* apJoint) { return Joint(apJoint)->Omega(); }
cVector3f cPhysicsKitBullet::HingeGetJointForce(cKitJoint* apJoint) { return Force(apJoint); }

// Limits are in radians. Each call on an active joint also makes the present pose the new zero for
// swing and twist, so calling it on a joint that has already swung moves the centre of the cone.
void cPhysicsKitBullet::BallSetConeLimits(cKitJoint* apJoint, const cVector3f& avPin, float afMaxCone,
                                          float afMaxTwist) {
  cJoint* pJoint = Joint(apJoint);
  pJoint->mfMaxCone = afMaxCone;
  pJoint->mfMaxTwist = afMaxTwist;
  pJoint->mbHasCone = afMaxCone > 0 || afMaxTwist > 0;
  // An inactive joint keeps the limits but gets no axes.
  if (!pJoint->IsActive()) return;
  btTransform child = pJoint->ChildFrame(), parent = pJoint->ParentFrame();
  btVector3 vPin = UnitPin(avPin), vRef, vOther;
  btPlaneSpace1(vPin, vRef, vOther);
  pJoint->mvConeInChild = child.getBasis().transpose() * vPin;
  pJoint->mvConeInParent = parent.getBasis().transpose() * vPin;
  pJoint->mvTwistRefInChild = child.getBasis().transpose() * vRef;
  pJoint->mvTwistRefInParent = parent.getBasis().transpose() * vRef;
}

// The child's turn away from its rest pose, as a world axis scaled by the angle in radians. A
// quarter turn about z has a vector part and w of 0.7071 each and returns about (0, 0, 1.571).
cVector3f cPhysicsKitBullet::BallGetJointAngle(cKitJoint* apJoint) {
  cJoint* pJoint = Joint(apJoint);
  if (!pJoint->IsActive()) return cVector3f();
  btQuaternion rest = pJoint->ParentFrame().getRotation() * pJoint->mRelative0;
  btQuaternion turn = pJoint->ChildFrame().getRotation() * rest.inverse();
  if (turn.w() < 0) turn = -turn;
  btVector3 vAxis(turn.x(), turn.y(), turn.z());
  float fSin = vAxis.length();
  // For tiny turns the sine of half the angle equals the half angle, so doubling is exact enough
  // and avoids dividing by nearly zero.
  if (fSin <= 1e-7f) return FromBt(vAxis * 2.0f);
  return FromBt(vAxis * (2 * std::atan2(fSin, turn.w()) / fSin));
}

cVector3f cPhysicsKitBullet::BallGetJointOmega(cKitJoint* apJoint) {
  cJoint* pJoint = Joint(apJoint);
  if (!pJoint->IsActive()) return cVector3f();
  btVector3 vOmega = pJoint->mpChild->mpRigid->getAngularVelocity();
  if (pJoint->mpParent) vOmega -= pJoint->mpParent->mpRigid->getAngularVelocity();
  return FromBt(vOmega);
}

cVector3f cPhysicsKitBullet::BallGetJointForce(cKitJoint* apJoint) { return Force(apJoint); }

float cPhysicsKitBullet::SliderGetJointPosit(cKitJoint* apJoint) { return Joint(apJoint)->Position(); }
float cPhysicsKitBullet::SliderGetJointVeloc(cKitJoint* apJoint) { return Joint(apJoint)->Veloc(); }
cVector3f cPhysicsKitBullet::SliderGetJointForce(cKitJoint* apJoint) { return Force(apJoint); }

float cPhysicsKitBullet::CorkscrewGetJointAngle(cKitJoint* apJoint) { return Joint(apJoint)->Angle(); }
float cPhysicsKitBullet::CorkscrewGetJointPosit(cKitJoint* apJoint) { return Joint(apJoint)->Position(); }
float cPhysicsKitBullet::CorkscrewGetJointVeloc(cKitJoint* apJoint) { return Joint(apJoint)->Veloc(); }
cVector3f cPhysicsKitBullet::CorkscrewGetJointForce(cKitJoint* apJoint) { return Force(apJoint); }

}  // namespace physkit
}  // namespace kes
