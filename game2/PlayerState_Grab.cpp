#include "PlayerState_Grab.h"

#include <algorithm>
#include <cmath>

#include "ButtonHandler.h"
#include "GameAreaContents.h"
#include "Init.h"
#include "Player.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/Camera3D.h"
#include "system/ConfigFile.h"

float cPlayerState_Grab::mfMassDiv = 5;

namespace {
// Both controllers average over this many error samples.
constexpr int kPidSamples = 10;
// The wheel moves the hold distance by this much per step it is turned.
constexpr float kWheelStep = 0.1f;
// Mouse movement to rotation while the rotate button is held.
constexpr float kRotateMul = 1.2f;
// The mouse turns the view (or the crosshair) slower while something is held.
constexpr float kLookMul = 0.75f;
// The rotation owed is kept within half a turn about each axis.
constexpr float kPi = 3.14159265f;
// The spin controller's gain on the spin itself with the mass-scaled torque: its p of 0.8 plus
// the extra 0.1 taken off.
constexpr float kSpinGain = 0.8f + 0.1f;

// A held body counts as pressed into static geometry once it sinks in by this share of its
// thinnest size: the contacts hold a body only once it has sunk by their margin (a quarter of a
// thin box's thickness, up to 4 cm), one dragged over an edge or past a door's jamb goes further,
// and its middle is still clear of the face.
constexpr float kMaxSinkShare = 0.4f;

// How far ahead along the hold's drive a body's way is looked at for solid bodies, metres.
constexpr float kLookAhead = 0.01f;
// Beyond this angle (radians) from the crosshair's line a held body is off the view (the
// screen's half width is less). It is let go once it has been off the view this long (seconds)
// without coming back towards it at this rate at least (radians a second).
constexpr float kMaxOffView = 1.0f;
constexpr float kMaxOffViewTime = 1.5f;
constexpr float kMinCatchUp = 0.2f;

float ClampAbs(float afX, float afLimit) { return std::max(-afLimit, std::min(afLimit, afX)); }

/// Solid: a body of mass 0 that things collide with (the map's geometry, static objects and the
/// bodies of characters), not an area.
bool IsSolid(kes::iPhysicsBody* apBody) {
  return apBody->GetMass() == 0 && apBody->GetCollide() && apBody->IsActive();
}

/// Whether static geometry lies on a ray; characters and the held body do not count.
class cStaticBetweenRay : public kes::iPhysicsRayCallback {
 public:
  explicit cStaticBetweenRay(kes::iPhysicsBody* apHeld) : mpHeld(apHeld) {}
  bool OnIntersect(kes::iPhysicsBody* apBody, kes::cPhysicsRayParams* apParams) override {
    (void)apParams;
    if (apBody == mpHeld || apBody->IsCharacter() || !IsSolid(apBody)) return true;
    mbHit = true;
    return false;
  }
  bool mbHit = false;

 private:
  kes::iPhysicsBody* mpHeld;
};

/// Gathers the contacts a shape query finds with solid bodies: their normals, the deepest one
/// into static geometry (a character may stand on a small held body: that is no sign it went in),
/// and whether a character presses the body against static geometry.
class cSolidContacts : public kes::iPhysicsWorldCollisionCallback {
 public:
  void OnCollision(kes::iPhysicsBody* apBody, kes::cCollideData* apCollideData) override {
    if (!IsSolid(apBody)) return;
    std::vector<kes::cVector3f>& vOwn = apBody->IsCharacter() ? mvCharacterNormals : mvStaticNormals;
    for (int i = 0; i < apCollideData->mlNumOfPoints; ++i) {
      const kes::cCollidePoint& point = apCollideData->mvContactPoints[i];
      vOwn.push_back(point.mvNormal);
      if (!apBody->IsCharacter()) mfDepth = std::max(mfDepth, point.mfDepth);
    }
  }
  /// A character on one side and static geometry on the other squeeze the body between them.
  bool Squeezed() const {
    for (const kes::cVector3f& vCharacter : mvCharacterNormals)
      for (const kes::cVector3f& vStatic : mvStaticNormals)
        if (kes::cMath::Vector3Dot(vCharacter, vStatic) < -0.5f) return true;
    return false;
  }
  std::vector<kes::cVector3f> mvStaticNormals, mvCharacterNormals;
  float mfDepth = 0;
};
}  // namespace

cPlayerState_Grab::cPlayerState_Grab(cInit* apInit, cPlayer* apPlayer)
    : iPlayerHoldState(apInit, apPlayer, ePlayerState_Grab) {
  mPositionPid.SetErrorNum(kPidSamples);
  mRotationPid.SetErrorNum(kPidSamples);
  if (kes::cConfigFile* pConfig = apInit->mpGameConfig) {
    mfMaxPidForce = pConfig->GetFloat("Interaction_Grab", "MaxPidForce", 0);
    mfMinThrowMass = pConfig->GetFloat("Interaction_Grab", "MinThrowMass", 0);
    mfMaxThrowMass = pConfig->GetFloat("Interaction_Grab", "MaxThrowMass", 0);
    mfMinThrowImpulse = pConfig->GetFloat("Interaction_Grab", "MinThrowImpulse", 0);
    mfMaxThrowImpulse = pConfig->GetFloat("Interaction_Grab", "MaxThrowImpulse", 0);
  }
}

float cPlayerState_Grab::GrabSpeedMul(float afDividedMass) {
  if (afDividedMass <= 3) return 1;
  // Beyond about 112 the slope would turn the movement keys round.
  return std::max(0.0f, std::min(1 - 0.34f * (afDividedMass - 3) / 37, 0.66f));
}

float cPlayerState_Grab::ThrowImpulse(float afMass) const {
  float fT;
  if (afMass <= mfMinThrowMass) {
    fT = 1;
  } else if (afMass >= mfMaxThrowMass) {
    fT = 0;
  } else {
    fT = 1 - (afMass - mfMinThrowMass) / (mfMaxThrowMass - mfMinThrowMass);
  }
  return mfMinThrowImpulse * (1 - fT) + mfMaxThrowImpulse * fT;
}

void cPlayerState_Grab::EnterState(iPlayerState* apPrevState) {
  if (!TakeInteractBody(apPrevState)) return;
  kes::iPhysicsBody* pBody = mpBody;
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  mbPickAtPoint = mpPlayer->mbPickAtPoint;
  mbRotateWithPlayer = mpPlayer->mbRotateWithPlayer;
  mbReturnToInteractMode = mReturnState == ePlayerState_InteractMode;
  mbRotating = ActionHeld("Rotate");

  mbHadGravity = pBody->GetGravity();
  if (!mbPickAtPoint) pBody->SetGravity(false);
  pBody->SetAutoDisable(false);
  mbHadPushedByCharacterGravity = pBody->GetPushedByCharacterGravity();
  pBody->SetPushedByCharacterGravity(true);

  mpPlayer->SetMass(mpPlayer->GetMass() + pBody->GetMass());
  mfOriginalMass = pBody->GetMass();
  pBody->SetMass(mfOriginalMass / mfMassDiv);
  mfGrabSpeedMul = GrabSpeedMul(mfOriginalMass / mfMassDiv);
  mpPlayer->SetSpeedMul(mfGrabSpeedMul);
  if (mpPlayer->mbUseNormalMass) pBody->SetMass(mfOriginalMass);

  const kes::cVector3f vPicked = mpPlayer->GetPickedPos();
  mfHoldDist = (pCamera->GetPosition() - vPicked).Length();
  mPositionPid.Reset();
  mRotationPid.Reset();
  if (mbPickAtPoint) {
    mvRelPickPos = kes::cMath::MatrixMul(kes::cMath::MatrixInverse(pBody->GetLocalMatrix()), vPicked);
  } else {
    mvRelPickPos = vPicked - kes::cMath::MatrixMul(pBody->GetWorldMatrix(), pBody->GetMassCentre());
  }
  mpPlayer->SetCrossHairState(eCrossHairState_Grab);
  mvRotation = kes::cVector3f(0, 0, 0);
  mfStartYaw = pCamera->GetYaw();
  m_mtxLastClear = pBody->GetLocalMatrix();
  mfOffViewTime = 0;
  mfLastOffView = 0;
}

void cPlayerState_Grab::LeaveState(iPlayerState* apNextState) {
  (void)apNextState;
  if (mpBody) {
    mpBody->SetPushedByCharacterGravity(mbHadPushedByCharacterGravity);
    mpBody->SetGravity(mbHadGravity);
    mpBody->SetEnabled(true);
    mpBody->SetAutoDisable(true);
    mpBody->AddForce(kes::cVector3f(0, mpBody->GetMass(), 0));
    if (!mpPlayer->mbUseNormalMass) mpBody->SetMass(mfOriginalMass);
  }
  mpPlayer->SetMass(mpPlayer->GetDefaultMass());
  mpPlayer->SetSpeedMul(1);
}

kes::cVector3f cPlayerState_Grab::GrabPoint() {
  if (mbPickAtPoint) return kes::cMath::MatrixMul(mpBody->GetLocalMatrix(), mvRelPickPos);
  // The offset from the centre turns with the player.
  const float fTurn = kes::cMath::GetAngleDistanceRad(mfStartYaw, mpPlayer->GetCamera()->GetYaw());
  return kes::cMath::MatrixMul(kes::cMath::MatrixRotateY(fTurn), mvRelPickPos) +
         kes::cMath::MatrixMul(mpBody->GetWorldMatrix(), mpBody->GetMassCentre());
}

void cPlayerState_Grab::OnUpdate(float afTimeStep) {
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  if (mpBody == nullptr || pCamera == nullptr) return;
  const float fReach = mpPlayer->mfCurrentMaxInteractDist;

  if (ActionHeld("WheelUp") && mfHoldDist < 0.8f * fReach) mfHoldDist += kWheelStep;
  if (ActionHeld("WheelDown") && mfHoldDist > mpPlayer->GetSize().x * 0.5f + 0.25f) mfHoldDist -= kWheelStep;

  const kes::cVector3f vPoint = GrabPoint();
  const kes::cVector3f vCamPos = pCamera->GetPosition();
  if ((vPoint - vCamPos).Length() > 1.4f * fReach) {
    mpPlayer->ChangeState(mReturnState);
    return;
  }

  // The hold cannot go on with a body pressed into static geometry or hidden behind it: the body
  // goes back where it last was clear, so that it rests in sight and in reach. One that stays off
  // the view (over the head, behind the player) without coming back towards it is let go where it
  // is; one a fast turn left behind swings round after the view.
  const cSolidTouch touch = TouchedSolids(kes::cVector3f(0, 0, 0));
  if (!StaysClear(touch, vCamPos)) {
    LetGoWhereClear();
    return;
  }
  m_mtxLastClear = mpBody->GetLocalMatrix();
  const float fOffView = OffViewAngle(vCamPos);
  if (fOffView <= kMaxOffView) {
    mfOffViewTime = 0;
  } else if (fOffView > mfLastOffView - kMinCatchUp * afTimeStep) {
    mfOffViewTime += afTimeStep;
  }
  mfLastOffView = fOffView;
  if (mfOffViewTime > kMaxOffViewTime) {
    LetGoWhereClear();
    return;
  }

  // Holding force: the error to the target through the crosshair, gravity cancelled.
  mPositionPid.p = mbPickAtPoint ? 80.0f : 180.0f;
  mPositionPid.i = 0;
  mPositionPid.d = mbPickAtPoint ? 8.0f : 40.0f;
  const kes::cVector3f vTarget = vCamPos + CrossHairDirection() * mfHoldDist;
  kes::cVector3f vForce(0, 0, 0);
  kes::iPhysicsWorld* pWorld = mpPlayer->GetPhysicsWorld();
  if (mpBody->GetGravity() && pWorld) vForce = pWorld->GetGravity() * -1.0f;
  vForce += mPositionPid.Output(vTarget - vPoint, afTimeStep);
  const float fForce = vForce.Length();
  if (fForce > mfMaxPidForce) vForce = fForce > 0 ? vForce * (mfMaxPidForce / fForce) : kes::cVector3f(0, 0, 0);
  // Never into what the body touches, nor into what it meets on its way in the coming step: one
  // that bounced off a wall for a step would be driven back in at full force.
  vForce = WithoutPushInto(vForce, touch);
  const float fDrive = vForce.Length();
  const kes::cVector3f vAhead = mpBody->GetLinearVelocity() * afTimeStep +
                                (fDrive > 0 ? vForce * (kLookAhead / fDrive) : kes::cVector3f(0, 0, 0));
  vForce = WithoutPushInto(vForce, TouchedSolids(vAhead));

  const float fMass = mpBody->GetMass();
  mpBody->AddForce(vForce * fMass * mpPlayer->mfGrabMassMul);
  if (mbPickAtPoint) {
    const kes::cMatrixf& mtxLocal = mpBody->GetLocalMatrix();
    const kes::cVector3f vCentre =
        mtxLocal.GetTranslation() + kes::cMath::MatrixMul(mtxLocal.GetRotation(), mpBody->GetMassCentre());
    const kes::cVector3f vLever = vPoint - vCentre;
    mpBody->AddTorque(kes::cMath::MatrixMul(mpBody->GetInertiaMatrix(), kes::cMath::Vector3Cross(vLever, vForce)));
  }

  // Turning: towards the rotation still owed, else damped to rest.
  const kes::cVector3f vOmega = mpBody->GetAngularVelocity();
  for (float* pComp : {&mvRotation.x, &mvRotation.y, &mvRotation.z}) {
    *pComp = ClampAbs(*pComp, kPi);
    if (std::fabs(*pComp) < 0.0001f) *pComp = 0;
  }
  const bool bRotationLeft = mvRotation.x != 0 || mvRotation.y != 0 || mvRotation.z != 0;
  if ((mbRotateWithPlayer || mbRotating) && bRotationLeft) {
    mRotationPid.p = mbPickAtPoint ? 0.8f : 1.8f;
    mRotationPid.i = 0;
    mRotationPid.d = mbPickAtPoint ? 0.0f : 0.9f;
    const kes::cVector3f vOut = mRotationPid.Output(mvRotation * 6 - vOmega, afTimeStep);
    if (mbPickAtPoint) {
      mpBody->AddTorque(SpinTorque(vOut - vOmega * 0.1f, afTimeStep));
    } else {
      mpBody->AddTorque(kes::cMath::MatrixMul(mpBody->GetInertiaMatrix(), vOut));
    }
    if (mvRotation.y != 0) mvRotation.y -= vOmega.y * afTimeStep;
    if (mvRotation.x != 0) mvRotation.x -= vOmega.x * afTimeStep;
    if (mvRotation.z != 0) mvRotation.z -= vOmega.z * afTimeStep;
  } else {
    mRotationPid.p = 0.8f;
    mRotationPid.i = 0;
    mRotationPid.d = 0;
    const kes::cVector3f vOut = mRotationPid.Output(vOmega * -1.0f, afTimeStep);
    mpBody->AddTorque(SpinTorque(vOut - vOmega * 0.1f, afTimeStep));
  }
}

cPlayerState_Grab::cSolidTouch cPlayerState_Grab::TouchedSolids(const kes::cVector3f& avShift) {
  cSolidTouch touch;
  kes::iPhysicsWorld* pWorld = mpPlayer->GetPhysicsWorld();
  kes::iCollideShape* pShape = mpBody->GetShape();
  if (pWorld == nullptr || pShape == nullptr) return touch;
  cSolidContacts contacts;
  kes::cMatrixf mtxAt = mpBody->GetLocalMatrix();
  mtxAt.SetTranslation(mtxAt.GetTranslation() + avShift);
  pWorld->CheckShapeWorldCollision(nullptr, pShape, mtxAt, mpBody, false, false, &contacts, true);
  touch.mvNormals = std::move(contacts.mvStaticNormals);
  touch.mvNormals.insert(touch.mvNormals.end(), contacts.mvCharacterNormals.begin(), contacts.mvCharacterNormals.end());
  touch.mfDepth = contacts.mfDepth;
  touch.mbSqueezed = contacts.Squeezed();
  return touch;
}

bool cPlayerState_Grab::StaysClear(const cSolidTouch& aTouch, const kes::cVector3f& avCamPos) {
  const kes::cVector3f vSize = mpBody->GetShape() ? mpBody->GetShape()->GetSize() : kes::cVector3f(0, 0, 0);
  const float fThinnest = std::min(vSize.x, std::min(vSize.y, vSize.z));
  if ((fThinnest > 0 && aTouch.mfDepth > fThinnest * kMaxSinkShare) || aTouch.mbSqueezed) return false;
  kes::iPhysicsWorld* pWorld = mpPlayer->GetPhysicsWorld();
  if (pWorld == nullptr) return true;
  cStaticBetweenRay ray(mpBody);
  pWorld->CastRay(&ray, avCamPos, GetBodyMassCentre(mpBody), false, false, false);
  return !ray.mbHit;
}

float cPlayerState_Grab::OffViewAngle(const kes::cVector3f& avCamPos) {
  kes::cVector3f vToCentre = GetBodyMassCentre(mpBody) - avCamPos;
  if (vToCentre.Length() <= 1e-4f) return 0;
  vToCentre.Normalise();
  return std::acos(std::max(-1.0f, std::min(1.0f, kes::cMath::Vector3Dot(vToCentre, CrossHairDirection()))));
}

kes::cVector3f cPlayerState_Grab::WithoutPushInto(kes::cVector3f avForce, const cSolidTouch& aTouch) {
  // Against a triangle of the map a body driven on sinks in until its middle passes the face,
  // and the contact then pushes it through; the solver only has to hold it, never to stop it.
  for (const kes::cVector3f& vNormal : aTouch.mvNormals) {
    const float fInto = kes::cMath::Vector3Dot(avForce, vNormal);
    if (fInto < 0) avForce -= vNormal * fInto;
  }
  return avForce;
}

void cPlayerState_Grab::LetGoWhereClear() {
  kes::iPhysicsBody* pBody = mpBody;
  pBody->SetMatrix(m_mtxLastClear);
  pBody->SetLinearVelocity(kes::cVector3f(0, 0, 0));
  pBody->SetAngularVelocity(kes::cVector3f(0, 0, 0));
  mpPlayer->ChangeState(mReturnState);
}

kes::cVector3f cPlayerState_Grab::SpinTorque(const kes::cVector3f& avPerMass, float afTimeStep) {
  // The torque is the body's mass times a rate against its spin, so the spin changes in a step
  // by mass / inertia times that rate. For a small light body (a fuse, a rock) the inertia is so
  // small against the mass that one step would take off more than twice the spin: turned the
  // other way and larger, it grew each step until the body flew off. About each of the body's
  // own axes the mass counts at most as much as stops that axis' spin within the step; a larger
  // body gets the whole mass, as before.
  const float fMass = mpBody->GetMass();
  if (afTimeStep <= 0) return avPerMass * fMass;
  const kes::cMatrixf mtxRot = mpBody->GetLocalMatrix().GetRotation();
  const kes::cMatrixf mtxInertia = mpBody->GetInertiaMatrix();
  kes::cVector3f vTorque(0, 0, 0);
  for (const kes::cVector3f& vUnit : {kes::cVector3f(1, 0, 0), kes::cVector3f(0, 1, 0), kes::cVector3f(0, 0, 1)}) {
    const kes::cVector3f vAxis = kes::cMath::MatrixMul(mtxRot, vUnit);
    const float fInertia = kes::cMath::Vector3Dot(vAxis, kes::cMath::MatrixMul(mtxInertia, vAxis));
    const float fAxisMass = std::min(fMass, fInertia / (kSpinGain * afTimeStep));
    vTorque += vAxis * (kes::cMath::Vector3Dot(vAxis, avPerMass) * fAxisMass);
  }
  return vTorque;
}

void cPlayerState_Grab::OnStartExamine() {
  kes::iPhysicsBody* pBody = mpBody;
  // Leaving first gives the body back its gravity, mass and flags.
  mpPlayer->ChangeState(mReturnState);
  if (pBody == nullptr || !mpPlayer->mbCanBeThrown) return;

  mpPlayer->SetThrownBody(pBody);
  pBody->SetLinearVelocity(kes::cVector3f(0, 0, 0));
  pBody->SetAngularVelocity(kes::cVector3f(0, 0, 0));
  const kes::cVector3f vImpulse = CrossHairDirection() * ThrowImpulse(pBody->GetMass());
  if (mbPickAtPoint) {
    pBody->AddImpulseAtPosition(vImpulse, kes::cMath::MatrixMul(pBody->GetLocalMatrix(), mvRelPickPos));
  } else {
    pBody->AddImpulse(vImpulse);
  }
}

void cPlayerState_Grab::OnStartInteractMode() {
  mbReturnToInteractMode = !mbReturnToInteractMode;
  if (mbReturnToInteractMode) {
    mReturnState = ePlayerState_InteractMode;
  } else {
    mReturnState = ePlayerState_Normal;
    mpPlayer->SetCrossHairPos(kes::cVector2f(400, 300));
  }
}

bool cPlayerState_Grab::OnAddYaw(float afVal) {
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  if (pCamera == nullptr) return false;
  if (mbRotating) {
    mvRotation += pCamera->GetUp() * (kRotateMul * afVal);
    return false;
  }
  const float fS = mfGrabSpeedMul * kLookMul * afVal;
  if (mbReturnToInteractMode && !mpPlayer->AddCrossHairPos(kes::cVector2f(800 * fS, 0))) return false;
  pCamera->AddYaw(-fS * mpPlayer->GetLookSpeed());
  if (kes::iCharacterBody* pBody = mpPlayer->GetCharacterBody()) pBody->SetYaw(pCamera->GetYaw());
  mvRotation.y -= fS * mpPlayer->GetLookSpeed();
  return false;
}

bool cPlayerState_Grab::OnAddPitch(float afVal) {
  kes::cCamera3D* pCamera = mpPlayer->GetCamera();
  if (pCamera == nullptr) return false;
  if (mbRotating) {
    const kes::cVector3f vRight = pCamera->GetRight();
    mvRotation.x += vRight.x * kRotateMul * afVal;
    mvRotation.z += vRight.z * kRotateMul * afVal;
    return false;
  }
  const float fS = mfGrabSpeedMul * kLookMul * afVal;
  if (mbReturnToInteractMode) {
    if (mpPlayer->AddCrossHairPos(kes::cVector2f(0, 600 * fS))) pCamera->AddPitch(-fS * mpPlayer->GetLookSpeed());
    return false;
  }
  const bool bInvert = mpInit->mpButtonHandler && mpInit->mpButtonHandler->mbInvertMouseY;
  pCamera->AddPitch(-fS * mpPlayer->GetLookSpeed() * (bInvert ? -1.0f : 1.0f));
  return false;
}
