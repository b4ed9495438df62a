// The physics world on our rigid-body kit: sub-steps, factories, ray casts and shape tests.
#include "impl/PhysicsWorldNewton.h"

#include <algorithm>
#include <cmath>

#include "graphics/VertexBuffer.h"
#include "impl/CharacterBodyNewton.h"
#include "impl/CollideShapeNewton.h"
#include "impl/PhysicsBodyNewton.h"
#include "impl/PhysicsControllerNewton.h"
#include "impl/PhysicsJointBallNewton.h"
#include "impl/PhysicsJointHingeNewton.h"
#include "impl/PhysicsJointScrewNewton.h"
#include "impl/PhysicsJointSliderNewton.h"
#include "impl/PhysicsMaterialNewton.h"
#include "impl/physkit/PhysicsKit.h"
#include "math/Math.h"
#include "scene/PortalContainer.h"
#include "scene/World3D.h"
#include "system/Log.h"

namespace kes {

using physkit::cKitBody;
using physkit::cKitCollision;
using physkit::cKitMatrix;
using physkit::iPhysicsKit;

namespace {

// One ray cast's request.
struct cRayCastState {
  iPhysicsKit* mpKit;
  iPhysicsRayCallback* mpCallback;
  cVector3f mvOrigin;
  // The whole vector from origin to end, not normalised, so that a hit at fraction T lies at the
  // origin plus this vector times T.
  cVector3f mvDelta;
  float mfLength;
  bool mbCalcDist;
  bool mbCalcNormal;
  bool mbCalcPoint;
};

// Shared by every cast: values a cast did not ask for keep those of an earlier hit.
cPhysicsRayParams gRayParams;

// The kit body's user data is read back as iPhysicsBody, so it has to be stored as a pointer of
// that type. A null result means a kit body that is none of ours.
iPhysicsBody* BodyOf(iPhysicsKit* apKit, cKitBody* apKitBody) {
  return static_cast<iPhysicsBody*>(apKit->BodyGetUserData(apKitBody));
}

// Runs for each hit the kit reports. A skipped body returns 1, the same as a callback that wants
// to go on; 0 is returned only when OnIntersect answers false.
float RayCastFilterFunc(cKitBody* apKitBody, const cVector3f& avNormal, int alFaceAttribute, void* apUserData,
                        float afT) {
  (void)alFaceAttribute;
  cRayCastState* pState = static_cast<cRayCastState*>(apUserData);
  iPhysicsBody* pBody = BodyOf(pState->mpKit, apKitBody);
  if (pBody == nullptr || !pBody->IsActive()) return 1;

  // The fraction runs along the full ray: for a ray of length 10, a hit at 0.25 gives a distance
  // of 2.5.
  gRayParams.mfT = afT;
  if (pState->mbCalcDist) gRayParams.mfDist = pState->mfLength * afT;
  if (pState->mbCalcNormal) gRayParams.mvNormal = avNormal;
  if (pState->mbCalcPoint) gRayParams.mvPoint = pState->mvOrigin + pState->mvDelta * afT;

  // The callback gets the shared gRayParams, which the next hit overwrites, so values that must
  // outlive the call have to be copied.
  return pState->mpCallback->OnIntersect(pBody, &gRayParams) ? 1.0f : 0.0f;
}

bool RayCastPrefilterFunc(cKitBody* apKitBody, cKitCollision* apCollision, void* apUserData) {
  (void)apCollision;
  cRayCastState* pState = static_cast<cRayCastState*>(apUserData);
  iPhysicsBody* pBody = BodyOf(pState->mpKit, apKitBody);
  // A foreign kit body passes here and is then skipped by RayCastFilterFunc, so it never reaches
  // the callback.
  if (pBody == nullptr) return true;
  if (!pBody->IsActive()) return false;
  return pState->mpCallback->BeforeIntersect(pBody);
}

}  // namespace

cPhysicsWorldNewton::cPhysicsWorldNewton(iPhysicsKit* apKit)
    : mpKit(apKit),
      mpKitWorld(apKit->CreateWorld()),
      mvTempPoints(kMaxScratchPoints * 3),
      mvTempNormals(kMaxScratchPoints * 3),
      mvTempDepths(kMaxScratchPoints),
      mvWorldSizeMin(0, 0, 0),
      mvWorldSizeMax(0, 0, 0),
      mvGravity(0, -9.81f, 0),
      mfMaxTimeStep(1.0f / 60.0f),
      mAccuracy(ePhysicsAccuracy_Medium) {
  // The default material adopts the kit's own default group instead of creating a new one. The kit
  // world must exist by now, which the initialiser list sees to.
  cPhysicsMaterialNewton* pDefault =
      new cPhysicsMaterialNewton("Default", mpKit, mpKitWorld, this, mpKit->MaterialGetDefaultGroupID(mpKitWorld));
  // The material has to be in the map before UpdateMaterials runs, or the walk would miss it and
  // its pair with itself would get no settings or callbacks.
  m_mapMaterials.insert(tPhysicsMaterialMap::value_type("Default", pDefault));
  pDefault->UpdateMaterials();
}

cPhysicsWorldNewton::~cPhysicsWorldNewton() {
  // The world's objects go first, because their destructors still call into the kit, as the joints
  // do, and need a living kit world.
  DestroyAll();
  mpKit->DestroyWorld(mpKitWorld);
}

//---------------------------------------------------------------------------------------
// Stepping and settings

void cPhysicsWorldNewton::Simulate(float afTimeStep) {
  // Between EnterStep and LeaveStep a request to delete the world is only noted, so that a
  // callback inside a kit update cannot destroy the world under the running loop.
  EnterStep();
  // An infinite or undefined time would leave every moving body undefined.
  const bool bTimeUsable = std::isfinite(afTimeStep);
  float fRemaining = afTimeStep;
  if (mfMaxTimeStep > 0 && bTimeUsable) {
    // A maximum step far below the time would cost more kit updates than any frame can pay
    // for, and one below the float resolution of the time would not shorten it at all: the
    // time is then cut into the most updates allowed, of equal length. The count bounds the
    // loop whatever the rounding does.
    float fSubStep = mfMaxTimeStep;
    if (afTimeStep / fSubStep > static_cast<float>(kMaxSubSteps)) fSubStep = afTimeStep / kMaxSubSteps;
    // Counting from 1 leaves room for the final update after the loop, so the total never exceeds
    // kMaxSubSteps. A time of 0.04 with a maximum of 1/60 makes two updates of 0.0167 here and
    // leaves about 0.0067, if the cap allows three updates.
    for (int i = 1; i < kMaxSubSteps && fRemaining > fSubStep && !IsDeletePending(); ++i) {
      mpKit->Update(mpKitWorld, fSubStep);
      fRemaining -= fSubStep;
    }
  }
  // Spends what the loop left over. When the maximum step is zero or negative the loop is skipped
  // and this one update takes the whole time.
  if (!IsDeletePending() && bTimeUsable) mpKit->Update(mpKitWorld, fRemaining);

  // Forces are cleared once per call and not per sub-step, so a force added before Simulate acts
  // through all of its updates. This happens even when the time was unusable and no update ran.
  for (iPhysicsBody* pBody : mlstBodies) static_cast<cPhysicsBodyNewton*>(pBody)->ClearForces();
  // This must stay the last statement: after the delete no member may be touched. It also requires
  // the world to have been made with new.
  if (LeaveStep()) delete this;
}

void cPhysicsWorldNewton::SetWorldSize(const cVector3f& avMin, const cVector3f& avMax) {
  mvWorldSizeMin = avMin;
  mvWorldSizeMax = avMax;
  mpKit->SetWorldSize(mpKitWorld, avMin, avMax);
}

void cPhysicsWorldNewton::SetAccuracyLevel(ePhysicsAccuracy aAccuracy) {
  mAccuracy = aAccuracy;
  // An unlisted level is remembered in mAccuracy but leaves the kit's solver and friction models
  // as they were.
  switch (aAccuracy) {
    case ePhysicsAccuracy_Low:
      mpKit->SetSolverModel(mpKitWorld, 8);
      mpKit->SetFrictionModel(mpKitWorld, 1);
      Log("SETTING LOW!\n");
      break;
    case ePhysicsAccuracy_Medium:
      mpKit->SetSolverModel(mpKitWorld, 1);
      mpKit->SetFrictionModel(mpKitWorld, 1);
      break;
    case ePhysicsAccuracy_High:
      mpKit->SetSolverModel(mpKitWorld, 0);
      mpKit->SetFrictionModel(mpKitWorld, 0);
      break;
    default:
      break;
  }
}

//---------------------------------------------------------------------------------------
// Shapes

iCollideShape* cPhysicsWorldNewton::CreateNullShape() {
  iCollideShape* pShape =
      new cCollideShapeNewton(eCollideShapeType_Null, cVector3f(0, 0, 0), nullptr, mpKit, mpKitWorld, this);
  mlstShapes.push_back(pShape);
  return pShape;
}

iCollideShape* cPhysicsWorldNewton::CreateBoxShape(const cVector3f& avSize, cMatrixf* apOffsetMtx) {
  iCollideShape* pShape = new cCollideShapeNewton(eCollideShapeType_Box, avSize, apOffsetMtx, mpKit, mpKitWorld, this);
  mlstShapes.push_back(pShape);
  return pShape;
}

iCollideShape* cPhysicsWorldNewton::CreateSphereShape(const cVector3f& avRadii, cMatrixf* apOffsetMtx) {
  iCollideShape* pShape =
      new cCollideShapeNewton(eCollideShapeType_Sphere, avRadii, apOffsetMtx, mpKit, mpKitWorld, this);
  mlstShapes.push_back(pShape);
  return pShape;
}

iCollideShape* cPhysicsWorldNewton::CreateCylinderShape(float afRadius, float afHeight, cMatrixf* apOffsetMtx) {
  // The size vector carries the radius in x and z and the height in y. The capsule below packs its
  // size the same way.
  iCollideShape* pShape = new cCollideShapeNewton(eCollideShapeType_Cylinder, cVector3f(afRadius, afHeight, afRadius),
                                                  apOffsetMtx, mpKit, mpKitWorld, this);
  mlstShapes.push_back(pShape);
  return pShape;
}

iCollideShape* cPhysicsWorldNewton::CreateCapsuleShape(float afRadius, float afHeight, cMatrixf* apOffsetMtx) {
  iCollideShape* pShape = new cCollideShapeNewton(eCollideShapeType_Capsule, cVector3f(afRadius, afHeight, afRadius),
                                                  apOffsetMtx, mpKit, mpKitWorld, this);
  mlstShapes.push_back(pShape);
  return pShape;
}

iCollideShape* cPhysicsWorldNewton::CreateMeshShape(iVertexBuffer* apVtxBuffer) {
  cCollideShapeNewton* pShape =
      new cCollideShapeNewton(eCollideShapeType_Mesh, cVector3f(0, 0, 0), nullptr, mpKit, mpKitWorld, this);
  if (apVtxBuffer) {
    // The element table is indexed by bit position while the vertex flags are single bits, so the
    // flag is turned into its logarithm first: a flag of 8 would pick entry 3. The result tells
    // how many values each position takes in the array.
    const int lPosElements = kvVertexElements[cMath::Log2ToInt(eVertexFlag_Position)];
    pShape->CreateFromVertices(apVtxBuffer->GetIndices(), apVtxBuffer->GetIndexNum(),
                               apVtxBuffer->GetArray(eVertexFlag_Position), lPosElements, apVtxBuffer->GetVertexNum());
  } else {
    Warning("Mesh shape made without a vertex buffer; it touches nothing\n");
    // Even without a buffer the shape is built, from zero indices and vertices, so the caller gets
    // a valid pointer and not null.
    pShape->CreateFromVertices(nullptr, 0, nullptr, 4, 0);
  }
  mlstShapes.push_back(pShape);
  return pShape;
}

iCollideShape* cPhysicsWorldNewton::CreateCompundShape(tCollideShapeVec& avShapes) {
  cCollideShapeNewton* pShape =
      new cCollideShapeNewton(eCollideShapeType_Compound, cVector3f(0, 0, 0), nullptr, mpKit, mpKitWorld, this);
  // The parts are collide shapes that already exist; CheckShapeCollision later reaches them
  // through GetSubShape.
  pShape->CreateFromShapeVec(avShapes);
  mlstShapes.push_back(pShape);
  return pShape;
}

//---------------------------------------------------------------------------------------
// Joints, materials, bodies, characters, controllers

namespace {

// A joint moves its child body; without one it has nothing to act on.
bool CheckJointChild(const tString& asName, iPhysicsBody* apChildBody) {
  // Only the child is checked. A null parent is allowed and ties the joint to the world.
  if (apChildBody != nullptr) return true;
  Warning("Joint '%s' has no child body and is not created!\n", asName.c_str());
  return false;
}

}  // namespace

iPhysicsJointBall* cPhysicsWorldNewton::CreateJointBall(const tString& asName, const cVector3f& avPivotPoint,
                                                        iPhysicsBody* apParentBody, iPhysicsBody* apChildBody) {
  // The check comes before the constructor, which hands the child to the kit at once. Callers of
  // all four joint factories must be ready for a null result.
  if (!CheckJointChild(asName, apChildBody)) return nullptr;
  // The constructor takes the bodies before the pivot, the reverse of this method's own order.
  // Parent and child have the same type, so the compiler would not notice if they were swapped.
  cPhysicsJointBallNewton* pJoint = new cPhysicsJointBallNewton(asName, apParentBody, apChildBody, this, avPivotPoint);
  mlstJoints.push_back(pJoint);
  return pJoint;
}

iPhysicsJointHinge* cPhysicsWorldNewton::CreateJointHinge(const tString& asName, const cVector3f& avPivotPoint,
                                                          const cVector3f& avPinDir, iPhysicsBody* apParentBody,
                                                          iPhysicsBody* apChildBody) {
  if (!CheckJointChild(asName, apChildBody)) return nullptr;
  cPhysicsJointHingeNewton* pJoint =
      new cPhysicsJointHingeNewton(asName, apParentBody, apChildBody, this, avPivotPoint, avPinDir);
  mlstJoints.push_back(pJoint);
  return pJoint;
}

iPhysicsJointSlider* cPhysicsWorldNewton::CreateJointSlider(const tString& asName, const cVector3f& avPivotPoint,
                                                            const cVector3f& avPinDir, iPhysicsBody* apParentBody,
                                                            iPhysicsBody* apChildBody) {
  if (!CheckJointChild(asName, apChildBody)) return nullptr;
  cPhysicsJointSliderNewton* pJoint =
      new cPhysicsJointSliderNewton(asName, apParentBody, apChildBody, this, avPivotPoint, avPinDir);
  mlstJoints.push_back(pJoint);
  return pJoint;
}

iPhysicsJointScrew* cPhysicsWorldNewton::CreateJointScrew(const tString& asName, const cVector3f& avPivotPoint,
                                                          const cVector3f& avPinDir, iPhysicsBody* apParentBody,
                                                          iPhysicsBody* apChildBody) {
  if (!CheckJointChild(asName, apChildBody)) return nullptr;
  cPhysicsJointScrewNewton* pJoint =
      new cPhysicsJointScrewNewton(asName, apParentBody, apChildBody, this, avPivotPoint, avPinDir);
  mlstJoints.push_back(pJoint);
  return pJoint;
}

iPhysicsMaterial* cPhysicsWorldNewton::CreateMaterial(const tString& asName) {
  // A second request for a name returns the existing material with its current settings, so two
  // users of one name share every later change.
  tPhysicsMaterialMapIt it = m_mapMaterials.find(asName);
  if (it != m_mapMaterials.end()) {
    Warning("Physics material '%s' already exists; the first one is kept\n", asName.c_str());
    return it->second;
  }
  cPhysicsMaterialNewton* pMaterial = new cPhysicsMaterialNewton(asName, mpKit, mpKitWorld, this, -1);
  m_mapMaterials.insert(tPhysicsMaterialMap::value_type(asName, pMaterial));
  // Writes the new material's pairs with all the materials present, itself included, so the older
  // ones need no update of their own.
  pMaterial->UpdateMaterials();
  return pMaterial;
}

iPhysicsBody* cPhysicsWorldNewton::CreateBody(const tString& asName, iCollideShape* apShape) {
  cPhysicsBodyNewton* pBody = new cPhysicsBodyNewton(asName, this, apShape);
  mlstBodies.push_back(pBody);
  // Without a scene world the body is kept only in the physics list. One created before mpWorld3D
  // is set is not entered in the portal container here.
  if (mpWorld3D) mpWorld3D->GetPortalContainer()->AddEntity(pBody);
  return pBody;
}

iCharacterBody* cPhysicsWorldNewton::CreateCharacterBody(const tString& asName, const cVector3f& avSize) {
  cCharacterBodyNewton* pCharBody = new cCharacterBodyNewton(asName, this, avSize);
  mlstCharBodies.push_back(pCharBody);
  return pCharBody;
}

iPhysicsController* cPhysicsWorldNewton::CreateController(const tString& asName) {
  cPhysicsControllerNewton* pController = new cPhysicsControllerNewton(asName, this);
  mlstControllers.push_back(pController);
  return pController;
}

//---------------------------------------------------------------------------------------
// Queries

void cPhysicsWorldNewton::CastRay(iPhysicsRayCallback* apCallback, const cVector3f& avOrigin, const cVector3f& avEnd,
                                  bool abCalcDist, bool abCalcNormal, bool abCalcPoint, bool abUsePrefilter) {
  // The state lives on the stack, so the kit must have made its last callback by the time
  // WorldRayCast returns.
  cRayCastState state;
  state.mpKit = mpKit;
  state.mpCallback = apCallback;
  state.mvOrigin = avOrigin;
  state.mvDelta = avEnd - avOrigin;
  state.mfLength = state.mvDelta.Length();
  state.mbCalcDist = abCalcDist;
  state.mbCalcNormal = abCalcNormal;
  state.mbCalcPoint = abCalcPoint;

  // Without the prefilter BeforeIntersect is never called, but inactive bodies are still skipped
  // in the filter function.
  mpKit->WorldRayCast(mpKitWorld, avOrigin, avEnd, RayCastFilterFunc, &state,
                      abUsePrefilter ? RayCastPrefilterFunc : nullptr);
}

bool cPhysicsWorldNewton::CheckShapeCollision(iCollideShape* apShapeA, const cMatrixf& a_mtxA, iCollideShape* apShapeB,
                                              const cMatrixf& a_mtxB, cCollideData& aCollideData, int alMaxPoints) {
  // The scratch arrays and the caller's array bound every query.
  const int lMaxPoints = std::min(std::min(alMaxPoints, kMaxScratchPoints), aCollideData.GetMaxSize());
  // The count is cleared before the early return, so a caller never reads points of an earlier
  // query. With no room for points the answer is false even if the shapes touch.
  aCollideData.mlNumOfPoints = 0;
  if (lMaxPoints <= 0) return false;

  const cKitMatrix mtxKitA = cKitMatrix::FromEngine(a_mtxA);
  const cKitMatrix mtxKitB = cKitMatrix::FromEngine(a_mtxB);

  // Copies from the start of the scratch arrays to position alFirst of the caller's array. Points
  // and normals take three floats each, so point 2 is read from floats 6, 7 and 8, while its depth
  // is entry 2.
  auto copyPoints = [&](int alCount, int alFirst) {
    for (int i = 0; i < alCount; ++i) {
      cCollidePoint& point = aCollideData.mvContactPoints[alFirst + i];
      point.mvPoint = cVector3f(mvTempPoints[i * 3], mvTempPoints[i * 3 + 1], mvTempPoints[i * 3 + 2]);
      point.mvNormal = cVector3f(mvTempNormals[i * 3], mvTempNormals[i * 3 + 1], mvTempNormals[i * 3 + 2]);
      point.mfDepth = mvTempDepths[i];
    }
  };

  // Two simple shapes need a single kit query; the loop over parts is for when at least one is a
  // compound.
  if (apShapeA->GetType() != eCollideShapeType_Compound && apShapeB->GetType() != eCollideShapeType_Compound) {
    cKitCollision* pCollA = static_cast<cCollideShapeNewton*>(apShapeA)->GetKitCollision();
    cKitCollision* pCollB = static_cast<cCollideShapeNewton*>(apShapeB)->GetKitCollision();
    int lNum = mpKit->CollisionCollide(mpKitWorld, lMaxPoints, pCollA, mtxKitA, pCollB, mtxKitB, mvTempPoints.data(),
                                       mvTempNormals.data(), mvTempDepths.data());
    if (lNum <= 0) return false;
    // Guards the copy in case the kit reports more contacts than the limit it was given.
    lNum = std::min(lNum, lMaxPoints);
    copyPoints(lNum, 0);
    aCollideData.mlNumOfPoints = lNum;
    return true;
  }

  // A compound is tested part by part (any other shape counts as its own only part), sharing
  // one budget of points.
  bool bCollide = false;
  // With room for 10 points, a first pair of parts that yields 4 leaves 6 for the pairs after it.
  // Both loops end once nothing is left.
  int lBudget = lMaxPoints;
  for (int i = 0; i < apShapeA->GetSubShapeNum() && lBudget > 0; ++i) {
    cCollideShapeNewton* pSubA = static_cast<cCollideShapeNewton*>(apShapeA->GetSubShape(i));
    for (int j = 0; j < apShapeB->GetSubShapeNum() && lBudget > 0; ++j) {
      cCollideShapeNewton* pSubB = static_cast<cCollideShapeNewton*>(apShapeB->GetSubShape(j));
      // Every part is tested with the matrix of its whole shape, so any offset of a part has to be
      // contained in its own kit collision.
      int lNum =
          mpKit->CollisionCollide(mpKitWorld, lBudget, pSubA->GetKitCollision(), mtxKitA, pSubB->GetKitCollision(),
                                  mtxKitB, mvTempPoints.data(), mvTempNormals.data(), mvTempDepths.data());
      if (lNum <= 0) continue;
      lNum = std::min(lNum, lBudget);
      // Each query starts writing the scratch arrays anew, so its points must be moved behind
      // those already collected before the next one runs.
      copyPoints(lNum, aCollideData.mlNumOfPoints);
      aCollideData.mlNumOfPoints += lNum;
      lBudget -= lNum;
      bCollide = true;
    }
  }
  // Once the budget is spent the remaining parts go untested, so a full result need not hold every
  // contact.
  return bCollide;
}

void cPhysicsWorldNewton::RenderDebugGeometry(iLowLevelGraphics* apLowLevel, const cColor& aColor) {
  for (iPhysicsBody* pBody : mlstBodies) pBody->RenderDebugGeometry(apLowLevel, aColor);
}

}  // namespace kes
