// Physics bodies on the rigid-body kit: the kit body, its callbacks and the gathered forces.
#include "impl/PhysicsBodyNewton.h"

#include "graphics/LowLevelGraphics.h"
#include "impl/CollideShapeNewton.h"
#include "impl/PhysicsMaterialNewton.h"
#include "impl/PhysicsWorldNewton.h"
#include "impl/physkit/PhysicsKit.h"
#include "math/Math.h"
#include "scene/Node3D.h"

namespace kes {

// Keeps an engine physics body and its kit body in step. Moves made through the entity reach the
// kit by OnTransformUpdate; moves made by the kit come back by OnTransformCallback, which clears
// this flag meanwhile so that they are not sent round again. The flag is static, so it silences
// the callback for all bodies during that time. Forces and torques are gathered in totals, which
// OnUpdateCallback passes to the kit together with gravity and buoyancy before it applies the
// speed limits.
bool cPhysicsBodyNewton::mbUseCallback = true;

// The kit hands body callbacks the body's user data: the body as an iPhysicsBody.
static cPhysicsBodyNewton* BodyFromUserData(void* apUserData) {
  // The way back from void must name the type that went in. The constructor stores an iPhysicsBody
  // pointer, so a direct cast to the derived class could give a wrong address. Null stays null.
  return static_cast<cPhysicsBodyNewton*>(static_cast<iPhysicsBody*>(apUserData));
}

//---------------------------------------------------------------------------------------

void cPhysicsBodyNewtonCallback::OnTransformUpdate(iEntity3D* apEntity) {
  if (!cPhysicsBodyNewton::mbUseCallback) return;

  cPhysicsBodyNewton* pBody = static_cast<cPhysicsBodyNewton*>(apEntity);
  // DeleteLowLevel nulls the kit body before it removes this callback, so the pointer can be null
  // here.
  if (pBody->mpNewtonBody == nullptr) return;
  pBody->mpKit->BodySetMatrix(pBody->mpNewtonBody, physkit::cKitMatrix::FromEngine(pBody->GetLocalMatrix()));
  if (pBody->GetNode()) pBody->GetNode()->SetMatrix(pBody->GetLocalMatrix());
}

//---------------------------------------------------------------------------------------

cPhysicsBodyNewton::cPhysicsBodyNewton(const tString& asName, iPhysicsWorld* apWorld, iCollideShape* apShape)
    : iPhysicsBody(asName, apWorld, apShape),
      mbGravity(true),
      mfMaxLinearSpeed(0),
      mfMaxAngularSpeed(0),
      mfMass(0),
      mfAutoDisableLinearThreshold(0.01f),
      mfAutoDisableAngularThreshold(0.01f),
      mlAutoDisableNumSteps(10) {
  cPhysicsWorldNewton* pWorld = static_cast<cPhysicsWorldNewton*>(apWorld);
  mpKit = pWorld->GetKit();
  mpNewtonWorld = pWorld->GetKitWorld();

  cCollideShapeNewton* pShape = static_cast<cCollideShapeNewton*>(apShape);
  mpNewtonBody = mpKit->CreateBody(mpNewtonWorld, pShape->GetKitCollision());

  mpCallback = new cPhysicsBodyNewtonCallback();
  // The entity takes over the callback and deletes it on removal, which is why DeleteLowLevel
  // never deletes it directly.
  AddCallback(mpCallback);

  mpKit->BodySetForceAndTorqueCallback(mpNewtonBody, OnUpdateCallback);
  mpKit->BodySetTransformCallback(mpNewtonBody, OnTransformCallback);
  mpKit->BodySetUserData(mpNewtonBody, static_cast<iPhysicsBody*>(this));
}

cPhysicsBodyNewton::~cPhysicsBodyNewton() {
  // The world runs Destroy first; this only covers a body deleted without it.
  if (mpNewtonBody) DeleteLowLevel();
}

//---------------------------------------------------------------------------------------

void cPhysicsBodyNewton::SetMaterial(iPhysicsMaterial* apMaterial) {
  mpMaterial = apMaterial;
  // Without a material there is no group id to hand over, so the kit body keeps the group it had.
  if (apMaterial == nullptr) return;
  mpKit->BodySetMaterialGroupID(mpNewtonBody, static_cast<cPhysicsMaterialNewton*>(apMaterial)->GetId());
}

void cPhysicsBodyNewton::SetLinearVelocity(const cVector3f& avVel) { mpKit->BodySetVelocity(mpNewtonBody, avVel); }
cVector3f cPhysicsBodyNewton::GetLinearVelocity() const { return mpKit->BodyGetVelocity(mpNewtonBody); }

void cPhysicsBodyNewton::SetAngularVelocity(const cVector3f& avVel) { mpKit->BodySetOmega(mpNewtonBody, avVel); }
cVector3f cPhysicsBodyNewton::GetAngularVelocity() const { return mpKit->BodyGetOmega(mpNewtonBody); }

void cPhysicsBodyNewton::SetLinearDamping(float afDamping) { mpKit->BodySetLinearDamping(mpNewtonBody, afDamping); }
float cPhysicsBodyNewton::GetLinearDamping() const { return mpKit->BodyGetLinearDamping(mpNewtonBody); }

void cPhysicsBodyNewton::SetAngularDamping(float afDamping) {
  mpKit->BodySetAngularDamping(mpNewtonBody, cVector3f(afDamping, afDamping, afDamping));
}
// The setter gives all three axes the same damping, so one component is enough.
float cPhysicsBodyNewton::GetAngularDamping() const { return mpKit->BodyGetAngularDamping(mpNewtonBody).x; }

void cPhysicsBodyNewton::SetMassCentre(const cVector3f& avCentre) {
  mpKit->BodySetCentreOfMass(mpNewtonBody, avCentre);
}
cVector3f cPhysicsBodyNewton::GetMassCentre() const { return mpKit->BodyGetCentreOfMass(mpNewtonBody); }

//---------------------------------------------------------------------------------------

void cPhysicsBodyNewton::SetMass(float afMass) {
  cCollideShapeNewton* pShape = static_cast<cCollideShapeNewton*>(mpShape);
  cVector3f vInertia, vOrigin;
  // The shape's inertia comes back for a mass of one and is scaled by the real mass: 0.4 about an
  // axis becomes 4 for a mass of 10.
  mpKit->ConvexCollisionCalculateInertialMatrix(pShape->GetKitCollision(), vInertia, vOrigin);
  vInertia = vInertia * afMass;

  // This replaces the centre of mass with the shape's own, so a centre chosen with SetMassCentre
  // has to be set after the mass.
  mpKit->BodySetCentreOfMass(mpNewtonBody, vOrigin);
  mpKit->BodySetMassMatrix(mpNewtonBody, afMass, vInertia.x, vInertia.y, vInertia.z);
  mfMass = afMass;
}

cMatrixf cPhysicsBodyNewton::GetInertiaMatrix() {
  float fMass, fIxx, fIyy, fIzz;
  mpKit->BodyGetMassMatrix(mpNewtonBody, fMass, fIxx, fIyy, fIzz);

  // The kit keeps the inertia along the body's own axes. Rotation times inertia times transposed
  // rotation turns it to the axes the body is placed in; for a pure rotation the transpose is the
  // inverse. With moments 1, 2 and 3, a quarter turn about z gives 2, 1 and 3.
  cMatrixf mtxRot = GetLocalMatrix().GetRotation();
  cMatrixf mtxTransRot = mtxRot;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) mtxTransRot.m[r][c] = mtxRot.m[c][r];
  }
  cMatrixf mtxInertia(fIxx, 0, 0, 0, 0, fIyy, 0, 0, 0, 0, fIzz, 0, 0, 0, 0, 1);
  return cMath::MatrixMul(cMath::MatrixMul(mtxRot, mtxInertia), mtxTransRot);
}

//---------------------------------------------------------------------------------------

void cPhysicsBodyNewton::AddForce(const cVector3f& avForce) {
  // Forces add up here until OnUpdateCallback passes the sum to the kit. The body is woken so that
  // a resting one reacts.
  mvTotalForce += avForce;
  SetEnabled(true);
}

void cPhysicsBodyNewton::AddForceAtPosition(const cVector3f& avForce, const cVector3f& avPos) {
  mvTotalForce += avForce;

  // The lever arm runs from the centre of mass to the point of attack. The mass centre is stored
  // in body space, so it is rotated before being subtracted. A force of (0, 10, 0) applied 2 units
  // along x from the centre adds a torque of (0, 0, 20).
  cVector3f vArm = avPos - GetLocalPosition();
  cVector3f vMassCentre = GetMassCentre();
  if (vMassCentre != cVector3f(0, 0, 0)) {
    vArm -= cMath::MatrixMul(GetLocalMatrix().GetRotation(), vMassCentre);
  }
  mvTotalTorque += cMath::Vector3Cross(vArm, avForce);

  SetEnabled(true);
}

void cPhysicsBodyNewton::AddTorque(const cVector3f& avTorque) {
  mvTotalTorque += avTorque;
  SetEnabled(true);
}

void cPhysicsBodyNewton::AddImpulse(const cVector3f& avImpulse) {
  // Aims the impulse at the centre of mass, so that it pushes the body without spinning it. Unlike
  // forces, impulses go to the kit at once and are not part of the totals.
  cVector3f vPoint = GetWorldPosition();
  cVector3f vMassCentre = GetMassCentre();
  if (vMassCentre != cVector3f(0, 0, 0)) {
    vPoint += cMath::MatrixMul(GetWorldMatrix().GetRotation(), vMassCentre);
  }
  mpKit->BodyAddImpulse(mpNewtonBody, avImpulse, vPoint);
}

void cPhysicsBodyNewton::AddImpulseAtPosition(const cVector3f& avImpulse, const cVector3f& avPos) {
  mpKit->BodyAddImpulse(mpNewtonBody, avImpulse, avPos);
}

//---------------------------------------------------------------------------------------

void cPhysicsBodyNewton::SetEnabled(bool abEnabled) {
  if (abEnabled)
    mpKit->UnfreezeBody(mpNewtonWorld, mpNewtonBody);
  else
    mpKit->FreezeBody(mpNewtonWorld, mpNewtonBody);
}

bool cPhysicsBodyNewton::GetEnabled() const { return mpKit->BodyIsAwake(mpNewtonBody); }

void cPhysicsBodyNewton::SetAutoDisable(bool abEnabled) { mpKit->BodySetAutoFreeze(mpNewtonBody, abEnabled); }
bool cPhysicsBodyNewton::GetAutoDisable() const { return mpKit->BodyGetAutoFreeze(mpNewtonBody); }

void cPhysicsBodyNewton::SetAutoDisableLinearThreshold(float afThresold) {
  mfAutoDisableLinearThreshold = afThresold;
  // The kit takes both thresholds and the step count in one call, so each of the three setters
  // resends the two stored values it doesn't change. A linear threshold of 0.05 on a new body
  // sends 0.05, 0.01 and 10.
  mpKit->BodySetFreezeThreshold(mpNewtonBody, mfAutoDisableLinearThreshold, mfAutoDisableAngularThreshold,
                                mlAutoDisableNumSteps);
}

void cPhysicsBodyNewton::SetAutoDisableAngularThreshold(float afThresold) {
  mfAutoDisableAngularThreshold = afThresold;
  mpKit->BodySetFreezeThreshold(mpNewtonBody, mfAutoDisableLinearThreshold, mfAutoDisableAngularThreshold,
                                mlAutoDisableNumSteps);
}

void cPhysicsBodyNewton::SetAutoDisableNumSteps(int alNum) {
  mlAutoDisableNumSteps = alNum;
  mpKit->BodySetFreezeThreshold(mpNewtonBody, mfAutoDisableLinearThreshold, mfAutoDisableAngularThreshold,
                                mlAutoDisableNumSteps);
}

void cPhysicsBodyNewton::SetContinuousCollision(bool abOn) {
  mpKit->BodySetContinuousCollisionMode(mpNewtonBody, abOn);
}
bool cPhysicsBodyNewton::GetContinuousCollision() { return mpKit->BodyGetContinuousCollisionMode(mpNewtonBody); }

//---------------------------------------------------------------------------------------

namespace {
// What the polygon visit of one RenderDebugGeometry call draws with.
struct cDebugDrawTarget {
  iLowLevelGraphics* mpLowLevel;
  cColor mColor;
};

void DrawPolygonOutline(void* apUserData, int alVertexCount, const cVector3f* apVertices, int alFaceAttribute) {
  (void)alFaceAttribute;
  // A count of zero would make the closing line below read index -1, and a single point has no
  // edge.
  if (alVertexCount < 2) return;
  cDebugDrawTarget* pTarget = static_cast<cDebugDrawTarget*>(apUserData);
  // The closing edge is drawn first, then the rest in order: a triangle gives 2-0, 0-1 and 1-2.
  pTarget->mpLowLevel->DrawLine(apVertices[alVertexCount - 1], apVertices[0], pTarget->mColor);
  for (int i = 0; i + 1 < alVertexCount; ++i) {
    pTarget->mpLowLevel->DrawLine(apVertices[i], apVertices[i + 1], pTarget->mColor);
  }
}
}  // namespace

void cPhysicsBodyNewton::RenderDebugGeometry(iLowLevelGraphics* apLowLevel, const cColor& aColor) {
  // The target lives on the stack, so the pointer given to the visitor is valid only during this
  // call.
  cDebugDrawTarget target{apLowLevel, aColor};
  mpKit->BodyForEachPolygonDo(mpNewtonBody, DrawPolygonOutline, &target);
}

// OnUpdateCallback reads the totals without resetting them, so the same force acts in every update
// until this is called.
void cPhysicsBodyNewton::ClearForces() {
  mvTotalForce = cVector3f(0, 0, 0);
  mvTotalTorque = cVector3f(0, 0, 0);
}

// Both pointers are nulled once released, so a second call does nothing. The destructor relies on
// the same null test.
void cPhysicsBodyNewton::DeleteLowLevel() {
  if (mpNewtonBody) {
    mpKit->DestroyBody(mpNewtonWorld, mpNewtonBody);
    mpNewtonBody = nullptr;
  }
  if (mpCallback) {
    // Removing a callback from an entity deletes it.
    RemoveCallback(mpCallback);
    mpCallback = nullptr;
  }
}

//---------------------------------------------------------------------------------------

// The fluid surface of the body being pushed, for every piece of its collision.
static bool BuoyancyPlaneCallback(int alPieceIndex, void* apContext, const physkit::cKitMatrix& a_mtxPiece,
                                  cPlanef& aPlane) {
  (void)alPieceIndex;
  (void)a_mtxPiece;
  // The context is the derived pointer that OnUpdateCallback passed in, so no step through
  // iPhysicsBody is needed here.
  cPhysicsBodyNewton* pBody = static_cast<cPhysicsBodyNewton*>(apContext);
  aPlane = pBody->GetBuoyancy().mSurface;
  return true;
}

void cPhysicsBodyNewton::OnUpdateCallback(physkit::cKitBody* apBody, void* apUserData) {
  cPhysicsBodyNewton* pBody = BodyFromUserData(apUserData);
  // An inactive body gets no gravity, buoyancy or gathered forces, and its speed isn't limited
  // either.
  if (pBody == nullptr || !pBody->IsActive()) return;
  physkit::iPhysicsKit* pKit = pBody->mpKit;

  cVector3f vGravity = pBody->mpWorld->GetGravity();

  if (pBody->mbGravity) {
    float fMass, fIxx, fIyy, fIzz;
    pKit->BodyGetMassMatrix(apBody, fMass, fIxx, fIyy, fIzz);
    // Gravity is an acceleration, so it is multiplied by the mass to get a force: (0, -9.8, 0) on
    // a mass of 5 gives (0, -49, 0).
    pKit->BodyAddForce(apBody, vGravity * fMass);
  }

  const cPhysicsBody_Buoyancy& buoyancy = pBody->mBuoyancy;
  // Buoyancy uses the world's gravity even when the body's own gravity is switched off.
  if (buoyancy.mbActive) {
    pKit->BodyAddBuoyancyForce(apBody, buoyancy.mfDensity, buoyancy.mfLinearViscosity, buoyancy.mfAngularViscosity,
                               vGravity, BuoyancyPlaneCallback, pBody);
  }

  if (pBody->mvTotalForce != cVector3f(0, 0, 0)) pKit->BodyAddForce(apBody, pBody->mvTotalForce);
  if (pBody->mvTotalTorque != cVector3f(0, 0, 0)) pKit->BodyAddTorque(apBody, pBody->mvTotalTorque);

  // A limit of zero, the starting value, means unlimited. Otherwise the direction is kept and only
  // the length is cut: (6, 8, 0) has length 10, so a limit of 5 turns it into (3, 4, 0).
  if (pBody->mfMaxLinearSpeed > 0) {
    cVector3f vVel = pBody->GetLinearVelocity();
    float fSpeed = vVel.Length();
    if (fSpeed > pBody->mfMaxLinearSpeed) {
      vVel.Normalise();
      pBody->SetLinearVelocity(vVel * pBody->mfMaxLinearSpeed);
    }
  }

  if (pBody->mfMaxAngularSpeed > 0) {
    cVector3f vVel = pBody->GetAngularVelocity();
    float fSpeed = vVel.Length();
    if (fSpeed > pBody->mfMaxAngularSpeed) {
      vVel.Normalise();
      pBody->SetAngularVelocity(vVel * pBody->mfMaxAngularSpeed);
    }
  }
}

void cPhysicsBodyNewton::OnTransformCallback(physkit::cKitBody* apBody, void* apUserData,
                                             const physkit::cKitMatrix& a_mtxMatrix) {
  (void)apBody;
  cPhysicsBodyNewton* pBody = BodyFromUserData(apUserData);
  if (pBody == nullptr || pBody->IsDestroyPending()) return;

  // The matrix is written straight to the member, and the listeners are told separately below.
  pBody->m_mtxLocalTransform = a_mtxMatrix.ToEngine();

  // The kit already has this placement: tell the entity's listeners without echoing it back.
  mbUseCallback = false;
  pBody->SetTransformUpdated(true);
  mbUseCallback = true;

  // OnTransformUpdate normally moves the node, but it returned early while the flag was off, so
  // the node is moved here.
  if (pBody->GetNode()) pBody->GetNode()->SetMatrix(pBody->m_mtxLocalTransform);
}

}  // namespace kes
