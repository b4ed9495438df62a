// The character body: walking, gravity, step climbing, pushing and riding by shape queries.
#include "physics/CharacterBody.h"

#include <algorithm>
#include <cmath>

#include "game/Game.h"
#include "math/Math.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"
#include "scene/PortalContainer.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/Log.h"
#include "system/SaveObjectHandler.h"
#include "PushOut.h"

namespace kes {

// clang-format off
kBeginSerialize(cSaveData_iCharacterBody, iSaveData)
kSerializeVar(msName, eSerializeType_String)
kSerializeVar(mfMass, eSerializeType_Float32)
kSerializeVar(mbGravityActive, eSerializeType_Bool)
kSerializeVar(mfMaxGravitySpeed, eSerializeType_Float32)
kSerializeVar(mbActive, eSerializeType_Bool)
kSerializeVar(mbCollideCharacter, eSerializeType_Bool)
kSerializeVar(mvPosition, eSerializeType_Vector3f)
kSerializeVar(mvLastPosition, eSerializeType_Vector3f)
kSerializeVarArray(mfMaxPosMoveSpeed, eSerializeType_Float32, 2)
kSerializeVarArray(mfMaxNegMoveSpeed, eSerializeType_Float32, 2)
kSerializeVarArray(mfMoveSpeed, eSerializeType_Float32, 2)
kSerializeVarArray(mfMoveAcc, eSerializeType_Float32, 2)
kSerializeVarArray(mfMoveDeacc, eSerializeType_Float32, 2)
kSerializeVarArray(mbMoving, eSerializeType_Bool, 2)
kSerializeVar(mfPitch, eSerializeType_Float32)
kSerializeVar(mfYaw, eSerializeType_Float32)
kSerializeVar(mbOnGround, eSerializeType_Bool)
kSerializeVar(mfMaxPushMass, eSerializeType_Float32)
kSerializeVar(mfPushForce, eSerializeType_Float32)
kSerializeVar(mvForce, eSerializeType_Vector3f)
kSerializeVar(mvVelolcity, eSerializeType_Vector3f)
kSerializeVar(mvSize, eSerializeType_Vector3f)
kSerializeVar(m_mtxMove, eSerializeType_Matrixf)
kSerializeVar(mlEntityId, eSerializeType_Int32)
kSerializeVar(m_mtxEntityOffset, eSerializeType_Matrixf)
kSerializeVar(mlEntitySmoothPosNum, eSerializeType_Int32)
kSerializeVar(mfMaxStepHeight, eSerializeType_Float32)
kSerializeVar(mfStepClimbSpeed, eSerializeType_Float32)
kSerializeVar(mfClimbForwardMul, eSerializeType_Float32)
kSerializeVar(mfClimbHeightAdd, eSerializeType_Float32)
kSerializeVar(mbClimbing, eSerializeType_Bool)
kSerializeVar(mfGroundFriction, eSerializeType_Float32)
kSerializeVar(mlBodyId, eSerializeType_Int32)
kSerializeVarContainer(mvExtraBodyIds, eSerializeType_Int32)
kEndSerialize()
// clang-format on

static constexpr float kfPi = 3.14159265f;

// The weight a character puts on a body it stands on uses this gravity (m/s²), whatever the
// world's gravity.
static constexpr float kCharacterWeightGravity = 9.8f;
// Below this the vertical velocity on the ground is treated as resting, so that a character
// does not creep down slopes.
static constexpr float kSlopeCreepSpeed = 0.15f;
// Distance from the start at which a step ray begins counting as empty.
static constexpr float kStepRayNoHit = 10000;
// The deepest a loose body presses a character down in one step (m): what one resting on its
// head does; the floor's push undoes it in the next step.
static constexpr float kRestingPush = 0.01f;
// Margin (m) by which the character's volume is grown when looking for bodies on its head.
static constexpr float kWakeMargin = 0.03f;

//---------------------------------------------------------------------------------------

bool cCharacterBodyRay::OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) {
  if (!apBody->IsCharacter() && apBody->GetCollideCharacter()) {
    if (apParams->mfDist < mfMinDist) {
      mfMinDist = apParams->mfDist;
      mbCollide = true;
    }
  }
  return true;
}

void cCharacterBodyCollideGravity::OnCollision(iPhysicsBody* apBody, cCollideData* apCollideData) {
  if (apBody->GetCanAttachCharacter() && mpCharBody->mpAttachedBody == nullptr) {
    mpCharBody->mpAttachedBody = apBody;
    apBody->AddAttachedCharacter(mpCharBody);
  }

  if (apBody->GetMass() == 0 || !apBody->GetPushedByCharacterGravity()) return;

  cVector3f vPosSum(0, 0, 0);
  int lCount = 0;
  for (int i = 0; i < apCollideData->mlNumOfPoints; ++i) {
    const cCollidePoint& point = apCollideData->mvContactPoints[i];
    if (point.mvNormal.y > 0.001f) {
      vPosSum += point.mvPoint;
      ++lCount;
    }
  }
  if (lCount > 0) {
    cVector3f vWeight(0, mpCharBody->mfMass * -kCharacterWeightGravity, 0);
    apBody->AddForceAtPosition(vWeight, vPosSum / static_cast<float>(lCount));
  }

  if (mpCharBody->mpCallback) mpCharBody->mpCallback->OnGravityCollide(mpCharBody, apBody, apCollideData);
}

void cCharacterBodyCollidePush::OnCollision(iPhysicsBody* apBody, cCollideData* apCollideData) {
  if (mpCharBody->mfMoveSpeed[eCharDir_Forward] == 0 && mpCharBody->mfMoveSpeed[eCharDir_Right] == 0) return;
  if (apBody->GetMass() == 0 || apBody->GetMass() > mpCharBody->mfMaxPushMass) return;
  if (apCollideData->mlNumOfPoints <= 0) return;

  cVector3f vPosSum(0, 0, 0);
  for (int i = 0; i < apCollideData->mlNumOfPoints; ++i) vPosSum += apCollideData->mvContactPoints[i].mvPoint;
  cVector3f vPos = vPosSum / static_cast<float>(apCollideData->mlNumOfPoints);

  cVector3f vDir = apBody->GetWorldPosition() - mpCharBody->mvPosition;
  if (mpCharBody->mbPushIn2D) vDir.y = 0;
  vDir.Normalise();

  // The whole push force for a whole step would give a light body many times the walking speed
  // (400 N on a 0.2 kg note is 33 m/s more each step), flinging it across the room, under doors
  // and through walls. The force is held to what brings the body up to the walk's speed along
  // the push; a heavy body gets the whole force as before.
  float fForce = mpCharBody->mfPushForce;
  const float fT = mpCharBody->mfPushTimeStep;
  if (fT > 0) {
    const float fWalkAlong = cMath::Vector3Dot(mpCharBody->mvPushWalkVelocity, vDir);
    const float fBodyAlong = cMath::Vector3Dot(apBody->GetLinearVelocity(), vDir);
    fForce = cMath::Clamp(apBody->GetMass() * (fWalkAlong - fBodyAlong) / fT, 0.0f, fForce);
  }
  if (fForce <= 0) return;

  apBody->AddForceAtPosition(vDir * fForce, vPos);
}

//---------------------------------------------------------------------------------------

iSaveObject* cSaveData_iCharacterBody::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  cScene* pScene = apGame ? apGame->GetScene() : nullptr;
  cWorld3D* pWorld3D = pScene ? pScene->GetWorld3D() : nullptr;
  iPhysicsWorld* pWorld = pWorld3D ? pWorld3D->GetPhysicsWorld() : nullptr;
  if (pWorld == nullptr) {
    Warning("No physics world to recreate character '%s' in!\n", msName.c_str());
    return nullptr;
  }

  iCharacterBody* pCharBody = pWorld->CreateCharacterBody(msName, mvSize);
  // The saved size bodies come back through SaveDataSetup.
  for (iPhysicsBody* pBody : pCharBody->mvBodies) pWorld->DestroyBody(pBody);
  pCharBody->mvBodies.clear();
  pCharBody->mpBody = nullptr;

  pCharBody->LoadFromSaveData(this);
  apSaveObjectHandler->Add(pCharBody);
  return pCharBody;
}

int cSaveData_iCharacterBody::GetSaveCreatePrio() { return 1; }

//---------------------------------------------------------------------------------------

iCharacterBody::iCharacterBody(const tString& asName, iPhysicsWorld* apWorld, const cVector3f& avSize)
    : msName(asName),
      mfMass(1),
      mbActive(true),
      mbCollideCharacter(true),
      mbMovesItself(true),
      mbGravityActive(true),
      mfMaxGravitySpeed(30),
      mbCustomGravity(false),
      mvCustomGravity(0, 9.8f, 0),
      mfMaxPosMoveSpeed{10, 10},
      mfMaxNegMoveSpeed{-10, -10},
      mfMoveSpeed{0, 0},
      mfMoveAcc{20, 20},
      mfMoveDeacc{20, 20},
      mbMoving{false, false},
      mfPitch(0),
      mfYaw(0),
      mbOnGround(false),
      mfMaxPushMass(0),
      mfPushForce(0),
      mbPushIn2D(true),
      mfCheckStepClimbCount(0),
      mfCheckStepClimbInterval(0.05f),
      mvSize(avSize),
      mpCamera(nullptr),
      mlCameraSmoothPosNum(0),
      mpEntity(nullptr),
      mlEntitySmoothPosNum(0),
      mfGroundFriction(0.1f),
      mfAirFriction(0.01f),
      mpAttachedBody(nullptr),
      mbAttachmentJustAdded(true),
      mpCallback(nullptr),
      mfMaxStepHeight(avSize.y * 0.2f),
      mfStepClimbSpeed(1),
      mfClimbForwardMul(1),
      mfClimbHeightAdd(0.01f),
      mbClimbing(false),
      mbAccurateClimbing(false),
      mbEnableNearbyBodies(false),
      mpBody(nullptr),
      mpWorld(apWorld) {
  iCollideShape* pShape = CreateSizeShape(avSize, true);
  mpBody = CreateSizeBody(pShape);
  mvBodies.push_back(mpBody);

  mpRayCallback = new cCharacterBodyRay();
  mpCollideCallbackGravity = new cCharacterBodyCollideGravity(this);
  mpCollideCallbackPush = new cCharacterBodyCollidePush(this);
}

iCharacterBody::~iCharacterBody() {
  // A body left behind must not keep pointing at a character that is gone.
  if (mpAttachedBody) mpAttachedBody->RemoveAttachedCharacter(this);
  mpAttachedBody = nullptr;

  for (iPhysicsBody* pBody : mvBodies) {
    if (pBody) mpWorld->DestroyBody(pBody);
  }
  mvBodies.clear();
  mpBody = nullptr;

  delete mpRayCallback;
  delete mpCollideCallbackGravity;
  delete mpCollideCallbackPush;
}

iCollideShape* iCharacterBody::CreateSizeShape(const cVector3f& avSize, bool abAllowSphere) {
  float fRadius = std::max(avSize.x, avSize.z) * 0.5f;
  if (abAllowSphere && std::fabs(2 * fRadius - avSize.y) < 0.01f) {
    return mpWorld->CreateSphereShape(cVector3f(fRadius, fRadius, fRadius), nullptr);
  }
  // Cylinders lie along x; turned a quarter about z they stand upright.
  cMatrixf mtxOffset = cMath::MatrixRotateZ(kfPi / 2);
  return mpWorld->CreateCylinderShape(fRadius, avSize.y, &mtxOffset);
}

iPhysicsBody* iCharacterBody::CreateSizeBody(iCollideShape* apShape) {
  iPhysicsBody* pBody = mpWorld->CreateBody(msName, apShape);
  pBody->SetMass(0);
  pBody->SetGravity(false);
  pBody->SetIsCharacter(true);
  pBody->SetCharacterBody(this);
  return pBody;
}

float iCharacterBody::ShapeHeight(iCollideShape* apShape) {
  if (apShape == nullptr) return 0;
  // A sphere's size holds its radii: its height is twice the y radius.
  if (apShape->GetType() == eCollideShapeType_Sphere) return apShape->GetSize().y * 2;
  return apShape->GetSize().y;
}

//---------------------------------------------------------------------------------------

int iCharacterBody::AddExtraSize(const cVector3f& avSize) {
  iPhysicsBody* pBody = CreateSizeBody(CreateSizeShape(avSize, false));
  pBody->SetActive(false);
  mvBodies.push_back(pBody);
  return static_cast<int>(mvBodies.size()) - 1;
}

void iCharacterBody::SetActiveSize(int alNum) {
  if (alNum < 0 || alNum >= static_cast<int>(mvBodies.size()) || mvBodies[alNum] == nullptr) {
    Warning("Character '%s' has no size %d!\n", msName.c_str(), alNum);
    return;
  }
  if (mpBody && mpBody != mvBodies[alNum]) {
    // Bodies resting on the head of the size switched off would stay frozen in the air.
    if (mbEnableNearbyBodies) WakeBodiesAbove();
    mpBody->SetActive(false);
  }
  mpBody = mvBodies[alNum];
  mpBody->SetActive(true);

  iCollideShape* pShape = mpBody->GetShape();
  float fWidth = pShape->GetSize().x * 2;
  mvSize = cVector3f(fWidth, ShapeHeight(pShape), fWidth);
}

iCollideShape* iCharacterBody::GetShape() const { return mpBody ? mpBody->GetShape() : nullptr; }

void iCharacterBody::SetActive(bool abX) {
  if (mbActive == abX) return;
  mbActive = abX;
  for (iPhysicsBody* pBody : mvBodies) {
    if (pBody) pBody->SetActive(abX);
  }
}

void iCharacterBody::SetCollideCharacter(bool abX) {
  if (mbCollideCharacter == abX) return;
  mbCollideCharacter = abX;
  for (iPhysicsBody* pBody : mvBodies) {
    if (pBody) pBody->SetCollideCharacter(abX);
  }
}

//---------------------------------------------------------------------------------------

void iCharacterBody::Move(eCharDir aDir, float afMul, float afTimeStep) {
  mfMoveSpeed[aDir] += mfMoveAcc[aDir] * afMul * afTimeStep;
  mfMoveSpeed[aDir] = cMath::Clamp(mfMoveSpeed[aDir], mfMaxNegMoveSpeed[aDir], mfMaxPosMoveSpeed[aDir]);
  mbMoving[aDir] = true;
}

void iCharacterBody::UpdateMoveMarix() {
  m_mtxMove = cMath::MatrixMul(cMath::MatrixRotateX(-mfPitch), cMath::MatrixRotateY(-mfYaw));
  m_mtxMove.SetTranslation(mvPosition * -1);
}

cVector3f iCharacterBody::GetRight() const {
  return cVector3f(m_mtxMove.m[0][0], m_mtxMove.m[0][1], m_mtxMove.m[0][2]);
}

cVector3f iCharacterBody::GetUp() const { return cVector3f(m_mtxMove.m[1][0], m_mtxMove.m[1][1], m_mtxMove.m[1][2]); }

cVector3f iCharacterBody::GetForward() const {
  return cVector3f(-m_mtxMove.m[2][0], -m_mtxMove.m[2][1], -m_mtxMove.m[2][2]);
}

void iCharacterBody::SetPosition(const cVector3f& avPos, bool abSmooth) {
  mvForce = cVector3f(0, 0, 0);
  mvVelolcity = cVector3f(0, 0, 0);
  mvPosition = avPos;
  mvLastPosition = avPos;
  if (mpBody) PlaceBody(avPos);
  if (!abSmooth) mlstCameraPos.clear();
}

void iCharacterBody::SetFeetPosition(const cVector3f& avPos, bool abSmooth) {
  SetPosition(avPos + cVector3f(0, ShapeHeight(GetShape()) / 2, 0), abSmooth);
}

cVector3f iCharacterBody::GetFeetPosition() const { return mvPosition - cVector3f(0, ShapeHeight(GetShape()) / 2, 0); }

cVector3f iCharacterBody::GetVelocity(float afFrameTime) const {
  if (afFrameTime <= 0) return cVector3f(0, 0, 0);
  return (mvPosition - mvLastPosition) / afFrameTime;
}

void iCharacterBody::SetAttachedBody(iPhysicsBody* apBody) {
  if (apBody == mpAttachedBody) return;
  if (mpAttachedBody) mpAttachedBody->RemoveAttachedCharacter(this);
  mpAttachedBody = apBody;
  if (mpAttachedBody) mpAttachedBody->AddAttachedCharacter(this);
}

void iCharacterBody::UpdateAttachment() {
  if (mpAttachedBody == nullptr) {
    mbAttachmentJustAdded = true;
    return;
  }
  if (mbAttachmentJustAdded) {
    mbAttachmentJustAdded = false;
  } else {
    mvPosition += mpAttachedBody->GetWorldPosition() - m_mtxAttachedPrevMatrix.GetTranslation();
  }
  m_mtxAttachedPrevMatrix = mpAttachedBody->GetWorldMatrix();
}

//---------------------------------------------------------------------------------------

namespace {

// The push out of what a character's shape overlaps, combined as the world combines it, except
// that a loose body (one with mass, or another character) pushes it down by no more than a body
// resting on its head does. Only the largest push per axis counts: a body deep in the head (an
// item made at the eyes of one who crouches, a body fallen on him) would outweigh the floor's
// push up and sink him through a thin floor. So the floor holds him, and the physics shoves the
// body aside.
class cCharacterPushOut : public iPhysicsWorldCollisionCallback {
 public:
  explicit cCharacterPushOut(iPhysicsWorldCollisionCallback* apNext) : mpNext(apNext) {}

  void OnCollision(iPhysicsBody* apBody, cCollideData* apCollideData) override {
    if (mpNext) mpNext->OnCollision(apBody, apCollideData);
    const bool bLoose = apBody->GetMass() != 0 || apBody->IsCharacter();
    for (int i = 0; i < apCollideData->mlNumOfPoints; ++i) {
      const cCollidePoint& point = apCollideData->mvContactPoints[i];
      cVector3f vPush = point.mvNormal * point.mfDepth;
      if (bLoose && vPush.y < -kRestingPush) vPush.y = -kRestingPush;
      KeepLargestPush(mvPush, vPush);
    }
  }

  cVector3f mvPush = cVector3f(0, 0, 0);

 private:
  iPhysicsWorldCollisionCallback* mpNext;
};

}  // namespace

cVector3f iCharacterBody::TestShapeAt(const cVector3f& avPos, bool* apCollided,
                                      iPhysicsWorldCollisionCallback* apCallback) {
  cCharacterPushOut pushOut(apCallback);
  bool bCollided = mpWorld->CheckShapeWorldCollision(nullptr, GetShape(), cMath::MatrixTranslate(avPos), mpBody, false,
                                                     true, &pushOut, mbCollideCharacter, false);
  if (apCollided) *apCollided = bCollided;
  return avPos + pushOut.mvPush;
}

void iCharacterBody::Update(float afTimeStep) {
  if (!mbActive || mpBody == nullptr) return;
  const float fT = afTimeStep;

  // 1. Riding is found anew by this update's vertical move.
  iPhysicsBody* pOldAttached = mpAttachedBody;
  if (mpAttachedBody) mpAttachedBody->RemoveAttachedCharacter(this);
  mpAttachedBody = nullptr;

  // 2.
  UpdateMoveMarix();
  mvLastPosition = mvPosition;

  // 3. Friction slows the horizontal force velocity.
  float fFriction = mbOnGround ? mfGroundFriction : mfAirFriction;
  cVector3f vHorizontal(mvVelolcity.x, 0, mvVelolcity.z);
  float fSpeed = vHorizontal.Length();
  if (fSpeed > 1e-8f) vHorizontal.Normalise();
  float fNewSpeed = std::max(0.0f, fSpeed - fFriction * fT);
  mvVelolcity.x = vHorizontal.x * fNewSpeed;
  mvVelolcity.z = vHorizontal.z * fNewSpeed;

  // 4.
  PlaceBody(mvPosition);

  // 5. Directions not moved in this step slow down towards 0.
  for (int i = 0; i < eCharDir_LastEnum; ++i) {
    if (mbMoving[i]) {
      mbMoving[i] = false;
    } else if (mfMoveSpeed[i] > 0) {
      mfMoveSpeed[i] = std::max(0.0f, mfMoveSpeed[i] - mfMoveDeacc[i] * fT);
    } else {
      mfMoveSpeed[i] = std::min(0.0f, mfMoveSpeed[i] + mfMoveDeacc[i] * fT);
    }
  }

  // 6.
  if (mbClimbing)
    mfCheckStepClimbCount = 0;
  else
    mfCheckStepClimbCount -= fT;
  mbClimbing = false;

  // 7. The forward limits bound the whole walk, so walking diagonally is no faster.
  cVector3f vWalk = GetForward() * mfMoveSpeed[eCharDir_Forward] * fT + GetRight() * mfMoveSpeed[eCharDir_Right] * fT;
  float fLimit = mfMoveSpeed[eCharDir_Forward] >= 0 ? std::fabs(mfMaxPosMoveSpeed[eCharDir_Forward] * fT)
                                                    : std::fabs(mfMaxNegMoveSpeed[eCharDir_Forward] * fT);
  float fWalkLength = vWalk.Length();
  if (fWalkLength > fLimit) vWalk = vWalk * (fLimit / fWalkLength);

  // 8.
  if (!mbMovesItself) {
    FinishWithoutMoving();
    return;
  }

  // 9. Walk.
  mvPushWalkVelocity = fT > 0 ? vWalk / fT : cVector3f(0, 0, 0);
  mfPushTimeStep = fT;
  mvPosition += vWalk;
  cVector3f vResult = mvPosition;
  if (mvPosition.x != mvLastPosition.x || mvPosition.z != mvLastPosition.z) {
    vResult = TestShapeAt(mvPosition, nullptr, mpCollideCallbackPush);
  }

  // 10. Walking into something: maybe a step.
  bool bBlocked =
      vResult.x != mvPosition.x || vResult.z != mvPosition.z || (!mbGravityActive && vResult.y != mvPosition.y);
  if (bBlocked) {
    mvPosition = vResult;
    if (mfCheckStepClimbCount <= 0) ClimbStep(vWalk, fT);
  }

  // 12.
  if (!mbGravityActive) {
    FinishWithoutMoving();
    return;
  }

  // 13. Forces and gravity.
  mvVelolcity += mvForce / mfMass * fT;
  if (!mbClimbing) {
    mvVelolcity += (mbCustomGravity ? mvCustomGravity : mpWorld->GetGravity()) * fT;
    float fVelLength = mvVelolcity.Length();
    if (fVelLength > mfMaxGravitySpeed) mvVelolcity = mvVelolcity * (mfMaxGravitySpeed / fVelLength);
  }
  mvForce = cVector3f(0, 0, 0);

  // 14. Horizontal force velocity.
  if (mvVelolcity.x != 0 || mvVelolcity.z != 0) {
    cVector3f vStart = mvPosition;
    mvPosition += cVector3f(mvVelolcity.x * fT, 0, mvVelolcity.z * fT);
    vResult = TestShapeAt(mvPosition, nullptr, nullptr);
    mvVelolcity.x = (vResult.x - vStart.x) / fT;
    mvVelolcity.z = (vResult.z - vStart.z) / fT;
    mvPosition = vResult;
  }

  // 15. Vertical force velocity: falling, landing, resting.
  cVector3f vVelBefore = mvVelolcity;
  cVector3f vPosBeforeFall = mvPosition;
  bool bWasOnGround = mbOnGround;
  mvPosition.y += mvVelolcity.y * fT;
  bool bCollided = false;
  vResult = TestShapeAt(mvPosition, &bCollided, mpCollideCallbackGravity);

  if (mbClimbing) {
    if (mvVelolcity.y < 0) mvVelolcity.y = 0;
    mvPosition = vResult;
    mbOnGround = true;
  } else {
    float fVel = (vResult.y - vPosBeforeFall.y) / fT;
    if (vVelBefore.y < 0 && fVel > 0) fVel = 0;
    if (vVelBefore.y > 0 && fVel < 0) fVel = 0;
    mvVelolcity.y = fVel;
    mvPosition = vResult;

    mbOnGround = bCollided && vVelBefore.y <= 0 && std::fabs(vVelBefore.y) - 0.001f > std::fabs(fVel);
    if (mbOnGround && !bWasOnGround && mpCallback) mpCallback->OnHitGround(this, vVelBefore);
  }
  if (mbOnGround && mvVelolcity.y > -kSlopeCreepSpeed && mvVelolcity.y < 0) mvPosition = vPosBeforeFall;

  // A map's walls are thin: a shove can carry the character further in one step than its shape
  // reaches, and where rooms meet, the contacts with the next room's walls and floor edges can
  // push the other way and outweigh the wall in front (only the largest push per axis counts).
  // Once the centre is past a wall's face, the wall pushes it on, out of the room and off the
  // floor (a dog pressed into the corner of the cellars' store went 0.6 m through its west wall
  // in one step). So the centre never passes through what stops characters: the step keeps what
  // it can of its move along the other axes (sliding along the wall), else it is undone. Such a
  // step's pushes are not to be trusted downwards either: it sinks no lower than it was.
  if (mvPosition != mvLastPosition && SolidBetween(mvLastPosition, mvPosition)) {
    const cVector3f vMoved = mvPosition;
    const float fY = std::max(vMoved.y, mvLastPosition.y);
    const cVector3f vTries[] = {cVector3f(mvLastPosition.x, fY, vMoved.z), cVector3f(vMoved.x, fY, mvLastPosition.z),
                                cVector3f(mvLastPosition.x, fY, mvLastPosition.z)};
    mvPosition = mvLastPosition;
    for (const cVector3f& vTry : vTries) {
      if (vTry == mvLastPosition || !SolidBetween(mvLastPosition, vTry)) {
        mvPosition = vTry;
        break;
      }
    }
    if (mvPosition.x != vMoved.x) mvVelolcity.x = 0;
    if (mvPosition.y != vMoved.y) mvVelolcity.y = 0;
    if (mvPosition.z != vMoved.z) mvVelolcity.z = 0;
  }

  // 16.
  UpdateCamera();
  UpdateEntity();

  if (mpAttachedBody != pOldAttached) mbAttachmentJustAdded = true;
  UpdateAttachment();

  if (mbEnableNearbyBodies) WakeBodiesAbove();
}

void iCharacterBody::FinishWithoutMoving() {
  PlaceBody(mvPosition);
  UpdateCamera();
  UpdateEntity();
  mvVelolcity = cVector3f(0, 0, 0);
}

void iCharacterBody::ClimbStep(const cVector3f& avWalk, float afTimeStep) {
  float fHeight = ShapeHeight(GetShape());
  float fRadius = GetShape()->GetSize().x;
  float fDist = avWalk.Length();
  cVector3f vDir = fDist > 1e-8f ? avWalk / fDist : avWalk;

  cVector3f vOffsets[3];
  int lRayNum = 0;
  vOffsets[lRayNum++] = vDir * (fRadius + fDist);
  if (mbAccurateClimbing) {
    vOffsets[lRayNum++] = cMath::MatrixMul(cMath::MatrixRotateY(kfPi / 4), vDir) * fRadius + vDir * fDist;
    vOffsets[lRayNum++] = cMath::MatrixMul(cMath::MatrixRotateY(-kfPi / 4), vDir) * fRadius + vDir * fDist;
  }

  // Cast every ray first, then look for the first step that can be climbed.
  bool bFound[3] = {false, false, false};
  float fRayDist[3] = {0, 0, 0};
  cVector3f vHalfHeight(0, fHeight / 2, 0);
  for (int i = 0; i < lRayNum; ++i) {
    mpRayCallback->Reset();
    cVector3f vStart = mvPosition + vOffsets[i] + vHalfHeight;
    cVector3f vEnd = mvPosition + vOffsets[i] - vHalfHeight;
    mpWorld->CastRay(mpRayCallback, vStart, vEnd, true, false, false, false);
    bFound[i] = mpRayCallback->mbCollide;
    fRayDist[i] = mpRayCallback->mbCollide ? mpRayCallback->mfMinDist : kStepRayNoHit;
  }

  for (int i = 0; i < lRayNum; ++i) {
    if (!bFound[i]) continue;
    float fStep = fHeight - fRayDist[i];
    if (fStep > mfMaxStepHeight) continue;

    cVector3f vTestPos = mvPosition + vDir * fDist * mfClimbForwardMul + cVector3f(0, fStep + mfClimbHeightAdd, 0);
    cVector3f vResult = TestShapeAt(vTestPos, nullptr, nullptr);
    if (vResult == vTestPos) {
      mvPosition.y += mfStepClimbSpeed * afTimeStep;
      mbClimbing = true;
      break;
    }
  }

  mfCheckStepClimbCount = mfCheckStepClimbInterval;
}

bool iCharacterBody::SolidBetween(const cVector3f& avFrom, const cVector3f& avTo) {
  mpRayCallback->Reset();
  mpWorld->CastRay(mpRayCallback, avFrom, avTo, true, false, false, false);
  return mpRayCallback->mbCollide;
}

void iCharacterBody::PlaceBody(const cVector3f& avPos) {
  // A body frozen on the head stays frozen in the air once the head has gone from under it. The
  // check after the update finds it only while the head is still within a few centimetres of it; a
  // placing, or a step at a run, takes the head further at once. What rested on the head where it
  // stood is woken before it leaves.
  if (mbEnableNearbyBodies && mpBody->GetWorldPosition() != avPos) WakeBodiesAbove();
  mpBody->SetPosition(avPos);
}

void iCharacterBody::WakeBodiesAbove() {
  cBoundingVolume largeBV = *mpBody->GetBoundingVolume();
  cVector3f vMargin(kWakeMargin, kWakeMargin, kWakeMargin);
  largeBV.SetLocalMinMax(largeBV.GetLocalMin() - vMargin, largeBV.GetLocalMax() + vMargin);

  float fHeadY = mpBody->GetWorldPosition().y + ShapeHeight(GetShape()) / 2 - 0.01f;

  std::vector<iPhysicsBody*> vCandidates;
  cWorld3D* pWorld3D = mpWorld->GetWorld3D();
  if (pWorld3D && pWorld3D->GetPortalContainer()) {
    for (iEntity3D* pEntity : pWorld3D->GetPortalContainer()->GetEntitiesInBV(&largeBV)) {
      if (iPhysicsBody* pBody = dynamic_cast<iPhysicsBody*>(pEntity)) vCandidates.push_back(pBody);
    }
  } else {
    cPhysicsBodyIterator it = mpWorld->GetBodyIterator();
    while (it.HasNext()) vCandidates.push_back(it.Next());
  }

  for (iPhysicsBody* pBody : vCandidates) {
    if (pBody == mpBody || !pBody->IsActive() || pBody->GetLocalPosition().y < fHeadY || pBody->GetEnabled()) continue;
    if (cMath::CheckCollisionBV(*pBody->GetBoundingVolume(), largeBV)) pBody->SetEnabled(true);
  }
}

//---------------------------------------------------------------------------------------

// The average of the remembered positions after adding avPos and keeping at most alNum.
static cVector3f SmoothPosition(std::list<cVector3f>& alstPositions, const cVector3f& avPos, int alNum) {
  alstPositions.push_back(avPos);
  while (static_cast<int>(alstPositions.size()) > alNum) alstPositions.pop_front();
  cVector3f vSum(0, 0, 0);
  for (const cVector3f& vPos : alstPositions) vSum += vPos;
  return vSum / static_cast<float>(alstPositions.size());
}

void iCharacterBody::UpdateCamera() {
  if (mpCamera == nullptr) return;

  float fHalfHeight = ShapeHeight(GetShape()) * 0.5f;
  if (mlCameraSmoothPosNum > 0) {
    cVector3f vAvg = SmoothPosition(mlstCameraPos, mvPosition, mlCameraSmoothPosNum);
    // The smoothed camera sits at the height of the first size, whatever the current one.
    float fFirstHeight = mvBodies.empty() || mvBodies[0] == nullptr ? 0 : ShapeHeight(mvBodies[0]->GetShape());
    mpCamera->SetPosition(cVector3f(vAvg.x, vAvg.y - fHalfHeight + fFirstHeight, vAvg.z) + mvCameraPosAdd);
  } else {
    mpCamera->SetPosition(cVector3f(mvPosition.x, mvPosition.y - fHalfHeight + mvSize.y, mvPosition.z) +
                          mvCameraPosAdd);
  }
}

void iCharacterBody::UpdateEntity() {
  if (mpEntity == nullptr) return;

  if (mlEntitySmoothPosNum > 0) {
    cVector3f vAvg = SmoothPosition(mlstEntityPos, mvPosition, mlEntitySmoothPosNum);
    cMatrixf mtxEntity = cMath::MatrixMul(m_mtxEntityPostOffset, cMath::MatrixInverse(m_mtxMove.GetRotation()));
    mtxEntity.SetTranslation(mtxEntity.GetTranslation() + vAvg);
    mpEntity->SetMatrix(cMath::MatrixMul(mtxEntity, m_mtxEntityOffset));
  } else {
    cMatrixf mtxEntity = cMath::MatrixRotateY(mfYaw);
    mtxEntity.SetTranslation(mvPosition);
    mpEntity->SetMatrix(cMath::MatrixMul(mtxEntity, m_mtxEntityOffset));
  }
}

//---------------------------------------------------------------------------------------

void iCharacterBody::SaveToSaveData(iSaveData* apSaveData) {
  iSaveObject::SaveToSaveData(apSaveData);
  cSaveData_iCharacterBody* pData = static_cast<cSaveData_iCharacterBody*>(apSaveData);

  pData->msName = msName;
  pData->mfMass = mfMass;
  pData->mbGravityActive = mbGravityActive;
  pData->mfMaxGravitySpeed = mfMaxGravitySpeed;
  pData->mbActive = mbActive;
  pData->mbCollideCharacter = mbCollideCharacter;
  pData->mvPosition = mvPosition;
  pData->mvLastPosition = mvLastPosition;
  for (int i = 0; i < 2; ++i) {
    pData->mfMaxPosMoveSpeed[i] = mfMaxPosMoveSpeed[i];
    pData->mfMaxNegMoveSpeed[i] = mfMaxNegMoveSpeed[i];
    pData->mfMoveSpeed[i] = mfMoveSpeed[i];
    pData->mfMoveAcc[i] = mfMoveAcc[i];
    pData->mfMoveDeacc[i] = mfMoveDeacc[i];
    pData->mbMoving[i] = mbMoving[i];
  }
  pData->mfPitch = mfPitch;
  pData->mfYaw = mfYaw;
  pData->mbOnGround = mbOnGround;
  pData->mfMaxPushMass = mfMaxPushMass;
  pData->mfPushForce = mfPushForce;
  pData->mvForce = mvForce;
  pData->mvVelolcity = mvVelolcity;
  pData->mvSize = mvSize;
  pData->m_mtxMove = m_mtxMove;
  pData->mlEntityId = mpEntity ? mpEntity->GetSaveObjectId() : -1;
  pData->m_mtxEntityOffset = m_mtxEntityOffset;
  pData->mlEntitySmoothPosNum = mlEntitySmoothPosNum;
  pData->mfMaxStepHeight = mfMaxStepHeight;
  pData->mfStepClimbSpeed = mfStepClimbSpeed;
  pData->mfClimbForwardMul = mfClimbForwardMul;
  pData->mfClimbHeightAdd = mfClimbHeightAdd;
  pData->mbClimbing = mbClimbing;
  pData->mfGroundFriction = mfGroundFriction;
  pData->mlBodyId = mpBody ? mpBody->GetSaveObjectId() : -1;
  pData->mvExtraBodyIds.Clear();
  for (iPhysicsBody* pBody : mvBodies) pData->mvExtraBodyIds.Add(pBody ? pBody->GetSaveObjectId() : -1);
}

void iCharacterBody::LoadFromSaveData(iSaveData* apSaveData) {
  iSaveObject::LoadFromSaveData(apSaveData);
  cSaveData_iCharacterBody* pData = static_cast<cSaveData_iCharacterBody*>(apSaveData);

  msName = pData->msName;
  mfMass = pData->mfMass;
  mbGravityActive = pData->mbGravityActive;
  mfMaxGravitySpeed = pData->mfMaxGravitySpeed;
  mbActive = pData->mbActive;
  mbCollideCharacter = pData->mbCollideCharacter;
  mvPosition = pData->mvPosition;
  mvLastPosition = pData->mvLastPosition;
  for (int i = 0; i < 2; ++i) {
    mfMaxPosMoveSpeed[i] = pData->mfMaxPosMoveSpeed[i];
    mfMaxNegMoveSpeed[i] = pData->mfMaxNegMoveSpeed[i];
    mfMoveSpeed[i] = pData->mfMoveSpeed[i];
    mfMoveAcc[i] = pData->mfMoveAcc[i];
    mfMoveDeacc[i] = pData->mfMoveDeacc[i];
    mbMoving[i] = pData->mbMoving[i];
  }
  mfPitch = pData->mfPitch;
  mfYaw = pData->mfYaw;
  mbOnGround = pData->mbOnGround;
  mfMaxPushMass = pData->mfMaxPushMass;
  mfPushForce = pData->mfPushForce;
  mvForce = pData->mvForce;
  mvVelolcity = pData->mvVelolcity;
  mvSize = pData->mvSize;
  m_mtxMove = pData->m_mtxMove;
  m_mtxEntityOffset = pData->m_mtxEntityOffset;
  mlEntitySmoothPosNum = pData->mlEntitySmoothPosNum;
  mfMaxStepHeight = pData->mfMaxStepHeight;
  mfStepClimbSpeed = pData->mfStepClimbSpeed;
  mfClimbForwardMul = pData->mfClimbForwardMul;
  mfClimbHeightAdd = pData->mfClimbHeightAdd;
  mbClimbing = pData->mbClimbing;
  mfGroundFriction = pData->mfGroundFriction;
}

iSaveData* iCharacterBody::CreateSaveData() { return new cSaveData_iCharacterBody(); }

void iCharacterBody::SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iSaveObject::SaveDataSetup(apSaveObjectHandler, apGame);
  cSaveData_iCharacterBody* pData = static_cast<cSaveData_iCharacterBody*>(mpSaveData);
  if (pData == nullptr) return;

  mpEntity = pData->mlEntityId >= 0 ? dynamic_cast<iEntity3D*>(apSaveObjectHandler->Get(pData->mlEntityId)) : nullptr;
  mpBody = pData->mlBodyId >= 0 ? dynamic_cast<iPhysicsBody*>(apSaveObjectHandler->Get(pData->mlBodyId)) : nullptr;

  mvBodies.clear();
  for (size_t i = 0; i < pData->mvExtraBodyIds.Size(); ++i) {
    int lId = pData->mvExtraBodyIds[i];
    mvBodies.push_back(lId >= 0 ? dynamic_cast<iPhysicsBody*>(apSaveObjectHandler->Get(lId)) : nullptr);
  }
}

}  // namespace kes
