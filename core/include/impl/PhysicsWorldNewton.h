#pragma once
// The physics world over our rigid-body kit: sub-stepping, shapes, bodies, joints,
// controllers, character bodies, materials, ray casts and shape queries.

#include <vector>

#include "physics/PhysicsMaterial.h"
#include "physics/PhysicsWorld.h"

namespace kes {

namespace physkit {
class iPhysicsKit;
class cKitWorld;
class cKitBody;
class cKitCollision;
}  // namespace physkit

/// The body pair the kit's contact callbacks are handling in a world (one pair at a time).
struct cPhysicsContactPairState {
  iPhysicsBody* mpBody1 = nullptr;
  iPhysicsBody* mpBody2 = nullptr;
  int mlContactNum = 0;
  /// False when nothing reads the pair's contact data (no surface, no listener, no saved
  /// points): the points are then only counted.
  bool mbGather = false;
  /// True from an accepted begin until the pair's first contact settles mbGather.
  bool mbGatherPending = false;
  cPhysicsContactData mContactData;
};

class cPhysicsWorldNewton : public iPhysicsWorld {
 public:
  /// Makes the kit world and the material "Default" on the kit's default group. The kit is
  /// not owned.
  explicit cPhysicsWorldNewton(physkit::iPhysicsKit* apKit);
  /// DestroyAll, then the kit world.
  ~cPhysicsWorldNewton() override;

  /// The most kit updates one step is cut into.
  static constexpr int kMaxSubSteps = 64;

  /// Kit updates of the maximum step while more than one step remains, then one of the rest
  /// (a step of exactly the maximum is one update); then every body's gathered force is
  /// cleared. A step that would take more than kMaxSubSteps updates is cut into kMaxSubSteps
  /// updates of equal length; a maximum step not above 0 gives one update of the whole step,
  /// and an infinite or undefined step none.
  void Simulate(float afTimeStep) override;
  void SetMaxTimeStep(float afTimeStep) override { mfMaxTimeStep = afTimeStep; }
  float GetMaxTimeStep() override { return mfMaxTimeStep; }

  void SetWorldSize(const cVector3f& avMin, const cVector3f& avMax) override;
  cVector3f GetWorldSizeMin() override { return mvWorldSizeMin; }
  cVector3f GetWorldSizeMax() override { return mvWorldSizeMax; }

  void SetGravity(const cVector3f& avGravity) override { mvGravity = avGravity; }
  cVector3f GetGravity() override { return mvGravity; }

  /// Low: fast solver (8 passes) and adaptive friction; medium: adaptive both; high: exact
  /// both. Reported as medium until set.
  void SetAccuracyLevel(ePhysicsAccuracy aAccuracy) override;
  ePhysicsAccuracy GetAccuracyLevel() override { return mAccuracy; }

  iCollideShape* CreateNullShape() override;
  iCollideShape* CreateBoxShape(const cVector3f& avSize, cMatrixf* apOffsetMtx) override;
  iCollideShape* CreateSphereShape(const cVector3f& avRadii, cMatrixf* apOffsetMtx) override;
  iCollideShape* CreateCylinderShape(float afRadius, float afHeight, cMatrixf* apOffsetMtx) override;
  iCollideShape* CreateCapsuleShape(float afRadius, float afHeight, cMatrixf* apOffsetMtx) override;
  iCollideShape* CreateMeshShape(iVertexBuffer* apVtxBuffer) override;
  iCollideShape* CreateCompundShape(tCollideShapeVec& avShapes) override;

  iPhysicsJointBall* CreateJointBall(const tString& asName, const cVector3f& avPivotPoint, iPhysicsBody* apParentBody,
                                     iPhysicsBody* apChildBody) override;
  iPhysicsJointHinge* CreateJointHinge(const tString& asName, const cVector3f& avPivotPoint, const cVector3f& avPinDir,
                                       iPhysicsBody* apParentBody, iPhysicsBody* apChildBody) override;
  iPhysicsJointSlider* CreateJointSlider(const tString& asName, const cVector3f& avPivotPoint,
                                         const cVector3f& avPinDir, iPhysicsBody* apParentBody,
                                         iPhysicsBody* apChildBody) override;
  iPhysicsJointScrew* CreateJointScrew(const tString& asName, const cVector3f& avPivotPoint, const cVector3f& avPinDir,
                                       iPhysicsBody* apParentBody, iPhysicsBody* apChildBody) override;

  iPhysicsMaterial* CreateMaterial(const tString& asName) override;
  iPhysicsBody* CreateBody(const tString& asName, iCollideShape* apShape) override;
  iCharacterBody* CreateCharacterBody(const tString& asName, const cVector3f& avSize) override;
  iPhysicsController* CreateController(const tString& asName) override;

  void CastRay(iPhysicsRayCallback* apCallback, const cVector3f& avOrigin, const cVector3f& avEnd, bool abCalcDist,
               bool abCalcNormal, bool abCalcPoint, bool abUsePrefilter = false) override;

  bool CheckShapeCollision(iCollideShape* apShapeA, const cMatrixf& a_mtxA, iCollideShape* apShapeB,
                           const cMatrixf& a_mtxB, cCollideData& aCollideData, int alMaxPoints) override;

  /// Draws every body's collision outline.
  void RenderDebugGeometry(iLowLevelGraphics* apLowLevel, const cColor& aColor) override;

  physkit::iPhysicsKit* GetKit() const { return mpKit; }
  physkit::cKitWorld* GetKitWorld() const { return mpKitWorld; }
  /// Written by the materials' contact callbacks, whose pair data is this world.
  cPhysicsContactPairState& GetContactState() { return mContactState; }

  /// Room in the scratch arrays of the shape queries, in points.
  static constexpr int kMaxScratchPoints = 500;

 private:
  physkit::iPhysicsKit* mpKit;
  physkit::cKitWorld* mpKitWorld;
  std::vector<float> mvTempPoints;   // 3 floats per point
  std::vector<float> mvTempNormals;  // 3 floats per point
  std::vector<float> mvTempDepths;   // 1 float per point
  cVector3f mvWorldSizeMin;
  cVector3f mvWorldSizeMax;
  cVector3f mvGravity;
  float mfMaxTimeStep;
  ePhysicsAccuracy mAccuracy;
  cPhysicsContactPairState mContactState;
};

}  // namespace kes
