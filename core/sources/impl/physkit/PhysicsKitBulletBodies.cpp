// The Bullet kit's bodies: placement with a centre of mass apart from the origin, mass and
// inertia, sleeping, forces, buoyancy and impulses.
#include <algorithm>
#include <cmath>

#include "BulletKit.h"
#include "impl/physkit/PhysicsKitBullet.h"

namespace kes {
namespace physkit {

using namespace bulletkit;

namespace {

// The cast is unchecked: a handle must come from this kit's CreateBody.
cBody* Body(cKitBody* apBody) { return static_cast<cBody*>(apBody); }

/// Takes a body out of the Bullet world and puts it back, so that a new shape, mass or kind
/// (static or dynamic) reaches the broadphase and the body lists.
template <class F>
void Rebuild(cBody* apBody, F aChange) {
  btDiscreteDynamicsWorld& world = apBody->mpWorld->mWorld;
  // The body is out of the world while the change runs, because Bullet picks its static or moving
  // list and its default collision filter when a body is added.
  world.removeRigidBody(apBody->mpRigid.get());
  aChange();
  world.addRigidBody(apBody->mpRigid.get());
}

/// Sweeps every dynamic body that moves more than a quarter of its thickness in a step, whatever
/// its continuous mode (off unless a map asks). A body that sinks into a floor triangle by more
/// than half its thickness in one step is pushed out below it: a thin item (a note, a key, a
/// coin) dropped from its placement height fell through the floor.
void ApplyContinuous(cBody* apBody) {
  btRigidBody* pRigid = apBody->mpRigid.get();
  if (!apBody->IsDynamic()) {
    // A threshold of 0 turns Bullet's sweep off.
    pRigid->setCcdMotionThreshold(0);
    return;
  }
  btVector3 vMin, vMax;
  // The box is taken with an identity transform, so the result depends on the shape alone and not
  // on how the body is turned at the moment.
  pRigid->getCollisionShape()->getAabb(btTransform::getIdentity(), vMin, vMax);
  btVector3 vHalf = (vMax - vMin) * 0.5f;
  // The floor of 0.001 keeps the threshold above 0 for a flat shape, as 0 would disable the sweep.
  // A plate 0.02 thick has a smallest half extent of 0.01, which gives a threshold of 0.005 and a
  // swept radius of 0.008.
  float fSmallest = std::max(std::min(vHalf.x(), std::min(vHalf.y(), vHalf.z())), 0.001f);
  pRigid->setCcdMotionThreshold(fSmallest * 0.5f);
  pRigid->setCcdSweptSphereRadius(fSmallest * 0.8f);
}

// Clears the kit's own rest count together with Bullet's timer, so a woken body starts counting
// afresh. The state is forced because Bullet's plain setter refuses to leave some of its states.
void Wake(cBody* apBody) {
  if (!apBody->IsDynamic()) return;
  apBody->mlRestSteps = 0;
  apBody->mpRigid->forceActivationState(ACTIVE_TAG);
  apBody->mpRigid->setDeactivationTime(0);
}

}  // namespace

//---------------------------------------------------------------------------------------

namespace bulletkit {

btTransform cBody::GetFrame() const {
  // The centre-of-mass frame moved back by the centre, in its own axes.
  const btTransform& centre = mpRigid->getCenterOfMassTransform();
  // With a centre of (0, 1, 0) and no rotation, a Bullet position of (0, 3, 0) gives a frame
  // origin of (0, 2, 0).
  return btTransform(centre.getBasis(), centre.getOrigin() - centre.getBasis() * ToBt(mvCentreOfMass));
}

// The inverse of GetFrame: callers place the body's origin, Bullet stores the centre of mass. The
// interpolation transform is set too, so Bullet does not blend from the old place, and the box in
// the broadphase is refreshed at once instead of at the next step.
void cBody::SetFrame(const btTransform& aFrame) {
  btTransform centre = aFrame * btTransform(btQuaternion::getIdentity(), ToBt(mvCentreOfMass));
  mpRigid->setWorldTransform(centre);
  mpRigid->setInterpolationWorldTransform(centre);
  mpWorld->mWorld.updateSingleAabb(mpRigid.get());
}

}  // namespace bulletkit

//---------------------------------------------------------------------------------------

cKitBody* cPhysicsKitBullet::CreateBody(cKitWorld* apWorld, cKitCollision* apCollision) {
  cBody* pBody = new cBody();
  pBody->mpWorld = static_cast<cWorld*>(apWorld);
  pBody->mpCollision = static_cast<cCollision*>(apCollision);
  // This reference keeps the shape alive for as long as the rigid body points at it; DestroyBody
  // gives it back.
  pBody->mpCollision->mlReferences++;
  // Mass 0 makes the Bullet body static at first; BodySetMassMatrix can turn it into a moving one
  // later.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, pBody->mpCollision->mpShape, btVector3(0, 0, 0));
  pBody->mpRigid.reset(new btRigidBody(info));
  btRigidBody* pRigid = pBody->mpRigid.get();
  pRigid->setUserPointer(pBody);
  // The flag must be set before addRigidBody, which otherwise gives the body the world's gravity.
  pRigid->setFlags(pRigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Bullet's own sleeping stays off: the kit freezes bodies itself (per-body step counts).
  pRigid->setSleepingThresholds(0, 0);
  pRigid->setDamping(pBody->mfLinearDamping, pBody->mvAngularDamping.x);
  pBody->mpWorld->mWorld.addRigidBody(pRigid);
  pBody->mpWorld->mvBodies.push_back(pBody);
  return pBody;
}

void cPhysicsKitBullet::DestroyBody(cKitWorld*, cKitBody* apBody) {
  cBody* pBody = Body(apBody);
  // Joints outlive their bodies, so each is detached and loses its pointer to this body before the
  // body goes. The loop walks mvJoints itself, so Detach must leave that list unchanged.
  for (cJoint* pJoint : pBody->mvJoints) {
    pJoint->Detach();
    if (pJoint->mpChild == pBody) pJoint->mpChild = nullptr;
    if (pJoint->mpParent == pBody) pJoint->mpParent = nullptr;
  }
  cWorld* pWorld = pBody->mpWorld;
  pWorld->mWorld.removeRigidBody(pBody->mpRigid.get());
  pWorld->mvBodies.erase(std::remove(pWorld->mvBodies.begin(), pWorld->mvBodies.end(), pBody), pWorld->mvBodies.end());
  // The collision is remembered before the delete and dropped after it, since the rigid body
  // refers to the shape until it is destroyed.
  cCollision* pCollision = pBody->mpCollision;
  delete pBody;
  DropCollision(pCollision);
}

void cPhysicsKitBullet::BodySetUserData(cKitBody* apBody, void* apData) { Body(apBody)->mpUserData = apData; }
void* cPhysicsKitBullet::BodyGetUserData(cKitBody* apBody) { return Body(apBody)->mpUserData; }

void cPhysicsKitBullet::BodySetForceAndTorqueCallback(cKitBody* apBody, tKitForceAndTorqueCallback apCallback) {
  Body(apBody)->mpForceCallback = apCallback;
}

void cPhysicsKitBullet::BodySetTransformCallback(cKitBody* apBody, tKitTransformCallback apCallback) {
  Body(apBody)->mpTransformCallback = apCallback;
}

// Moves the body without changing its velocities and without waking it.
void cPhysicsKitBullet::BodySetMatrix(cKitBody* apBody, const cKitMatrix& a_mtxMatrix) {
  Body(apBody)->SetFrame(ToBt(a_mtxMatrix));
}

void cPhysicsKitBullet::BodyGetMatrix(cKitBody* apBody, cKitMatrix& a_mtxMatrix) {
  a_mtxMatrix = FromBt(Body(apBody)->GetFrame());
}

void cPhysicsKitBullet::BodySetVelocity(cKitBody* apBody, const cVector3f& avVel) {
  cBody* pBody = Body(apBody);
  if (!pBody->IsDynamic()) return;
  pBody->mpRigid->setLinearVelocity(ToBt(avVel));
  // Writing a zero velocity leaves a frozen body frozen; only real motion wakes it.
  if (avVel.SqrLength() > 0 && !pBody->IsAwake()) Wake(pBody);
}

cVector3f cPhysicsKitBullet::BodyGetVelocity(cKitBody* apBody) {
  return FromBt(Body(apBody)->mpRigid->getLinearVelocity());
}

void cPhysicsKitBullet::BodySetOmega(cKitBody* apBody, const cVector3f& avOmega) {
  cBody* pBody = Body(apBody);
  if (!pBody->IsDynamic()) return;
  pBody->mpRigid->setAngularVelocity(ToBt(avOmega));
  if (avOmega.SqrLength() > 0 && !pBody->IsAwake()) Wake(pBody);
}

cVector3f cPhysicsKitBullet::BodyGetOmega(cKitBody* apBody) {
  return FromBt(Body(apBody)->mpRigid->getAngularVelocity());
}

void cPhysicsKitBullet::BodySetLinearDamping(cKitBody* apBody, float afDamping) {
  cBody* pBody = Body(apBody);
  pBody->mfLinearDamping = afDamping;
  const cVector3f& a = pBody->mvAngularDamping;
  // Bullet has a single angular damping, so it gets the mean of the three axes: (0.1, 0.2, 0.3)
  // becomes 0.2. The full vector is kept for the getter. Both values go in one call, which is why
  // each damping setter passes the other's stored value again.
  pBody->mpRigid->setDamping(afDamping, (a.x + a.y + a.z) / 3);
}

float cPhysicsKitBullet::BodyGetLinearDamping(cKitBody* apBody) { return Body(apBody)->mfLinearDamping; }

void cPhysicsKitBullet::BodySetAngularDamping(cKitBody* apBody, const cVector3f& avDamping) {
  cBody* pBody = Body(apBody);
  pBody->mvAngularDamping = avDamping;
  pBody->mpRigid->setDamping(pBody->mfLinearDamping, (avDamping.x + avDamping.y + avDamping.z) / 3);
}

cVector3f cPhysicsKitBullet::BodyGetAngularDamping(cKitBody* apBody) { return Body(apBody)->mvAngularDamping; }

void cPhysicsKitBullet::BodySetCentreOfMass(cKitBody* apBody, const cVector3f& avCentre) {
  cBody* pBody = Body(apBody);
  // Taking a body out of the world and back costs its broadphase pairs: only a real change does.
  if (avCentre == pBody->mvCentreOfMass && (avCentre == cVector3f()) == !pBody->mpShifted) return;
  // Must be read before mvCentreOfMass changes, because GetFrame subtracts the current centre.
  // Setting it again afterwards keeps the body's origin where it was.
  btTransform frame = pBody->GetFrame();
  Rebuild(pBody, [&]() {
    pBody->mvCentreOfMass = avCentre;
    if (avCentre == cVector3f()) {
      // The rigid body is pointed back at the plain shape before the wrapper it used is freed.
      pBody->mpRigid->setCollisionShape(pBody->mpCollision->mpShape);
      pBody->mpShifted.reset();
    } else {
      // Bullet takes a shape's origin as the centre of mass, so the shape is wrapped in a compound
      // and shifted by minus the centre. The compound does not own its child, which stays with the
      // collision. The new wrapper is set on the body before reset frees the old one.
      btCompoundShape* pShifted = new btCompoundShape(false, 1);
      pShifted->addChildShape(btTransform(btQuaternion::getIdentity(), -ToBt(avCentre)), pBody->mpCollision->mpShape);
      pBody->mpRigid->setCollisionShape(pShifted);
      pBody->mpShifted.reset(pShifted);
    }
  });
  // Rebuild added the body while its transform still followed the old centre; this corrects the
  // transform and the broadphase box.
  pBody->SetFrame(frame);
  ApplyContinuous(pBody);
}

cVector3f cPhysicsKitBullet::BodyGetCentreOfMass(cKitBody* apBody) { return Body(apBody)->mvCentreOfMass; }

void cPhysicsKitBullet::BodySetMassMatrix(cKitBody* apBody, float afMass, float afIxx, float afIyy, float afIzz) {
  cBody* pBody = Body(apBody);
  btRigidBody* pRigid = pBody->mpRigid.get();
  pBody->mfMass = afMass > 0 ? afMass : 0;
  // A tree collision stays static whatever mass it is given, though the mass is still stored and
  // BodyGetMassMatrix returns it. A negative mass counts as 0.
  pBody->mbDynamic = pBody->mfMass > 0 && !pBody->mpCollision->IsTree();
  pBody->mvInertia = cVector3f(std::fabs(afIxx), std::fabs(afIyy), std::fabs(afIzz));
  bool bDynamic = pBody->IsDynamic();
  Rebuild(pBody, [&]() {
    if (bDynamic) {
      pRigid->setMassProps(pBody->mfMass, ToBt(pBody->mvInertia));
    } else {
      // Mass 0 marks the body static for Bullet. The velocities are cleared so that no leftover
      // motion is reported by the getters.
      pRigid->setMassProps(0, btVector3(0, 0, 0));
      pRigid->setLinearVelocity(btVector3(0, 0, 0));
      pRigid->setAngularVelocity(btVector3(0, 0, 0));
    }
    // setMassProps changes only the local inertia; this derives the world-space inverse from it,
    // which BodyAddImpulse reads.
    pRigid->updateInertiaTensor();
  });
  // Bullet puts a static body to sleep when it is added, so one that has just become dynamic has
  // to be woken.
  if (bDynamic) Wake(pBody);
  ApplyContinuous(pBody);
}

void cPhysicsKitBullet::BodyGetMassMatrix(cKitBody* apBody, float& afMass, float& afIxx, float& afIyy, float& afIzz) {
  cBody* pBody = Body(apBody);
  afMass = pBody->mfMass;
  afIxx = pBody->mvInertia.x;
  afIyy = pBody->mvInertia.y;
  afIzz = pBody->mvInertia.z;
}

void cPhysicsKitBullet::BodySetMaterialGroupID(cKitBody* apBody, int alGroup) { Body(apBody)->mlGroup = alGroup; }
int cPhysicsKitBullet::BodyGetMaterialGroupID(cKitBody* apBody) { return Body(apBody)->mlGroup; }

void cPhysicsKitBullet::BodySetContinuousCollisionMode(cKitBody* apBody, bool abOn) {
  Body(apBody)->mbContinuous = abOn;
  // ApplyContinuous does not read the flag: the sweep settings come from the shape and from
  // whether the body is dynamic.
  ApplyContinuous(Body(apBody));
}

bool cPhysicsKitBullet::BodyGetContinuousCollisionMode(cKitBody* apBody) { return Body(apBody)->mbContinuous; }

void cPhysicsKitBullet::BodySetAutoFreeze(cKitBody* apBody, bool abOn) { Body(apBody)->mbAutoFreeze = abOn; }
bool cPhysicsKitBullet::BodyGetAutoFreeze(cKitBody* apBody) { return Body(apBody)->mbAutoFreeze; }

void cPhysicsKitBullet::BodySetFreezeThreshold(cKitBody* apBody, float afLinear, float afAngular, int alSteps) {
  cBody* pBody = Body(apBody);
  pBody->mfFreezeLinear = afLinear;
  pBody->mfFreezeAngular = afAngular;
  pBody->mlFreezeSteps = alSteps;
}

void cPhysicsKitBullet::BodyGetFreezeThreshold(cKitBody* apBody, float& afLinear, float& afAngular, int& alSteps) {
  cBody* pBody = Body(apBody);
  afLinear = pBody->mfFreezeLinear;
  afAngular = pBody->mfFreezeAngular;
  alSteps = pBody->mlFreezeSteps;
}

bool cPhysicsKitBullet::BodyIsAwake(cKitBody* apBody) { return Body(apBody)->IsAwake(); }

// The force acts through the centre of mass, adds up with others until Bullet clears them, and
// does not wake a frozen body.
void cPhysicsKitBullet::BodyAddForce(cKitBody* apBody, const cVector3f& avForce) {
  if (Body(apBody)->IsDynamic()) Body(apBody)->mpRigid->applyCentralForce(ToBt(avForce));
}

void cPhysicsKitBullet::BodyAddTorque(cKitBody* apBody, const cVector3f& avTorque) {
  if (Body(apBody)->IsDynamic()) Body(apBody)->mpRigid->applyTorque(ToBt(avTorque));
}

// Asks the callback for a water plane per piece of the collision, weighs the piece's cells against
// it, and sums lift and torque over the pieces. Drag is then added once for the whole body, scaled
// by its wet share.
void cPhysicsKitBullet::BodyAddBuoyancyForce(cKitBody* apBody, float afDensity, float afLinearViscosity,
                                             float afAngularViscosity, const cVector3f& avGravity,
                                             tKitBuoyancyPlaneCallback apPlaneCallback, void* apContext) {
  cBody* pBody = Body(apBody);
  if (!pBody->IsDynamic() || !apPlaneCallback) return;
  btRigidBody* pRigid = pBody->mpRigid.get();
  // Piece offsets refer to the body's origin, while torque arms are measured from the centre of
  // mass, so both are needed.
  cKitMatrix mtxBody = FromBt(pBody->GetFrame());
  btVector3 vCentre = pRigid->getCenterOfMassPosition();

  std::vector<cCollision*> vPieces = pBody->mpCollision->Pieces();
  float fTotalVolume = 0, fWetVolume = 0;
  btVector3 vForce(0, 0, 0), vTorque(0, 0, 0);
  for (size_t i = 0; i < vPieces.size(); ++i) {
    cCollision* pPiece = vPieces[i];
    // Cells are cut once per piece and kept. A flag is tested rather than an empty list, since a
    // piece without volume has no cells at all.
    if (!pPiece->mbSamplesMade) {
      pPiece->mbSamplesMade = true;
      pPiece->mSamples = MakeVolumeSamples(pPiece->mInfo);
    }
    const cKitVolumeSamples& samples = pPiece->mSamples;
    float fPieceVolume = samples.mfCellVolume * static_cast<float>(samples.mvCentres.size());
    // Added before any skip, so pieces that stay dry still lower the wet share used for drag.
    fTotalVolume += fPieceVolume;
    cKitMatrix mtxPiece = KitMatrixMul(mtxBody, pPiece->mInfo.m_mtxOffset);
    cPlanef plane;
    if (fPieceVolume <= 0 || !apPlaneCallback(static_cast<int>(i), apContext, mtxPiece, plane)) continue;
    cVector3f vNormal(plane.a, plane.b, plane.c);
    float fLength = vNormal.Length();
    if (fLength <= 1e-8f) continue;
    vNormal /= fLength;
    // The distance is scaled with the normal: (0, 2, 0) with d = -4 becomes (0, 1, 0) with d = -2,
    // the same surface at y = 2.
    float fD = plane.d / fLength;

    // A cell counts in proportion to how much of its height along the normal is below the surface.
    float fHalfHeight = 0;
    const cVector3f& h = samples.mvHalfCell;
    // Each term projects one half edge of the cell onto the normal, using the piece's axes in
    // world space. Their sum is half the cell's height across the surface, however the piece is
    // turned.
    fHalfHeight += std::fabs(vNormal.x * mtxPiece.m[0] + vNormal.y * mtxPiece.m[1] + vNormal.z * mtxPiece.m[2]) * h.x;
    fHalfHeight += std::fabs(vNormal.x * mtxPiece.m[4] + vNormal.y * mtxPiece.m[5] + vNormal.z * mtxPiece.m[6]) * h.y;
    fHalfHeight += std::fabs(vNormal.x * mtxPiece.m[8] + vNormal.y * mtxPiece.m[9] + vNormal.z * mtxPiece.m[10]) * h.z;
    fHalfHeight = std::max(fHalfHeight, 1e-6f);

    float fWet = 0;
    cVector3f vWetCentre;
    for (const cVector3f& vCell : samples.mvCentres) {
      cVector3f p = mtxPiece.TransformPoint(vCell);
      float fDist = vNormal.x * p.x + vNormal.y * p.y + vNormal.z * p.z + fD;
      // The normal points out of the water. With a half height of 0.1, a cell centre 0.1 below the
      // surface counts fully, one on it counts 0.5, one 0.05 above counts 0.25, and one 0.1 above
      // counts nothing.
      float fShare = std::min(std::max(0.5f - fDist / (2 * fHalfHeight), 0.0f), 1.0f);
      if (fShare <= 0) continue;
      fWet += fShare;
      vWetCentre += p * fShare;
    }
    if (fWet <= 0) continue;
    float fVolume = fWet * samples.mfCellVolume;
    fWetVolume += fVolume;
    // Lift is the weight of the displaced fluid, against gravity: density 1000, a wet volume of
    // 0.002 and gravity of -9.8 give 19.6 upwards.
    btVector3 vLift = -ToBt(avGravity) * (afDensity * fVolume);
    vForce += vLift;
    // The lift acts at the mean of the wet cells, weighted by their shares, so a tilted body is
    // turned by the offset from its centre of mass.
    vTorque += (ToBt(vWetCentre / fWet) - vCentre).cross(vLift);
  }
  if (fWetVolume <= 0 || fTotalVolume <= 0) return;

  float fShare = std::min(fWetVolume / fTotalVolume, 1.0f);
  // Scaling by mass makes the slowdown independent of it: a viscosity of 0.5 on a half wet body
  // decelerates it by 0.25 times its velocity.
  vForce -= pRigid->getLinearVelocity() * (afLinearViscosity * pBody->mfMass * fShare);
  const btMatrix3x3& basis = pRigid->getWorldTransform().getBasis();
  // The stored inertia belongs to the body's own axes, so the spin is turned into them, multiplied
  // per axis, and turned back as angular momentum. Drag against that momentum slows the spin about
  // each axis at the same rate.
  btVector3 vLocalOmega = basis.transpose() * pRigid->getAngularVelocity();
  btVector3 vMomentum = basis * (vLocalOmega * ToBt(pBody->mvInertia));
  vTorque -= vMomentum * (afAngularViscosity * fShare);
  pRigid->applyCentralForce(vForce);
  pRigid->applyTorque(vTorque);
}

void cPhysicsKitBullet::BodyAddImpulse(cKitBody* apBody, const cVector3f& avDeltaVelocity, const cVector3f& avPoint) {
  cBody* pBody = Body(apBody);
  if (!pBody->IsDynamic()) return;
  btRigidBody* pRigid = pBody->mpRigid.get();
  btVector3 r = ToBt(avPoint) - pRigid->getCenterOfMassPosition();
  // The impulse J that changes the point's velocity by dv: dv = (E / m - [r] I^-1 [r]) J.
  btMatrix3x3 skew;
  btVector3 row0, row1, row2;
  // The rows form the matrix whose product with a vector v is r cross v.
  r.getSkewSymmetricMatrix(&row0, &row1, &row2);
  skew.setValue(row0.x(), row0.y(), row0.z(), row1.x(), row1.y(), row1.z(), row2.x(), row2.y(), row2.z());
  // For a push at the centre of mass r is 0 and k vanishes, leaving J = m dv: a change of (0, 3,
  // 0) on a mass of 2 needs (0, 6, 0). Further out, the body also turns, so a smaller impulse can
  // give the point the same velocity.
  btMatrix3x3 k = skew * pRigid->getInvInertiaTensorWorld() * skew;
  btScalar invMass = pRigid->getInvMass();
  btMatrix3x3 effective(invMass - k[0][0], -k[0][1], -k[0][2], -k[1][0], invMass - k[1][1], -k[1][2], -k[2][0],
                        -k[2][1], invMass - k[2][2]);
  // A matrix this close to singular is not inverted; the push is dropped and the body is not
  // woken.
  if (std::fabs(effective.determinant()) < 1e-12f) return;
  // Bullet expects the point relative to the centre of mass in world axes, which is what r holds,
  // and changes both linear and angular velocity.
  pRigid->applyImpulse(effective.inverse() * ToBt(avDeltaVelocity), r);
  Wake(pBody);
}

}  // namespace physkit
}  // namespace kes
