/*
 * The class declared here has no data members, so the objects behind the world, collision, body
 * and joint handles carry what later calls work on. Setup runs in that order, because a body needs
 * a world and a collision, and a joint needs a body. Control comes back to the caller through
 * function pointers during Update, WorldRayCast, BodyAddBuoyancyForce and BodyForEachPolygonDo.
 */
#pragma once
// The rigid-body kit on Bullet (single precision), the one the game runs on. Bullet supplies the
// collision detection, the solver and the broadphase; this kit adds what the engine expects
// beyond them: material-pair elasticity and friction with contact callbacks that see the
// approach speed before the solver, our own auto freeze with per-body step counts, buoyancy,
// a centre of mass apart from the body's origin, joints whose limits a callback decides each
// update, one ray hit per body and surface, and shape tests whose normals push the first shape
// out of the second.

#include "impl/physkit/PhysicsKit.h"

namespace kes {
namespace physkit {

/// Room in a world's pools of contact manifolds and of collision algorithms; pairs beyond it
/// are allocated one by one. Bullet's own 4,096 of each take 4.4 MB per world, all touched when
/// made, for piles of bodies far beyond any map.
constexpr int kBulletCollisionPoolSize = 1024;

// A pure virtual added to iPhysicsKit must be overridden here too, or this class turns abstract
// and can't be created. The override marks make the compiler reject a signature that has drifted
// from the interface.
class cPhysicsKitBullet : public iPhysicsKit {
 public:
  cPhysicsKitBullet();
  ~cPhysicsKitBullet() override;

  cKitWorld* CreateWorld() override;
  // Body and joint handles of this world end here, so drop them first; collisions still need their
  // ReleaseCollision.
  void DestroyWorld(cKitWorld* apWorld) override;
  // Forces are cleared at the end of each step, so gravity must be added again by the force
  // callbacks in every call. The whole time is one step: 0.05 s at 1/60 s per step takes three
  // calls.
  void Update(cKitWorld* apWorld, float afTimeStep) override;
  void SetSolverModel(cKitWorld* apWorld, int alModel) override;
  void SetFrictionModel(cKitWorld* apWorld, int alModel) override;
  void SetWorldSize(cKitWorld* apWorld, const cVector3f& avMin, const cVector3f& avMax) override;
  // The velocities are lost, not stored: to resume the motion after UnfreezeBody, read them before
  // freezing and set them again.
  void FreezeBody(cKitWorld* apWorld, cKitBody* apBody) override;
  void UnfreezeBody(cKitWorld* apWorld, cKitBody* apBody) override;

  int MaterialGetDefaultGroupID(cKitWorld* apWorld) override;
  int MaterialCreateGroupID(cKitWorld* apWorld) override;
  void MaterialSetDefaultElasticity(cKitWorld* apWorld, int alGroup0, int alGroup1, float afValue) override;
  void MaterialSetDefaultFriction(cKitWorld* apWorld, int alGroup0, int alGroup1, float afStatic,
                                  float afKinetic) override;
  void MaterialSetContinuousCollisionMode(cKitWorld* apWorld, int alGroup0, int alGroup1, bool abOn) override;
  // A pair can get its begin callback and then have no contact points, in which case the end
  // callback doesn't come. Reset per-pair state in begin instead of relying on end.
  void MaterialSetCollisionCallback(cKitWorld* apWorld, int alGroup0, int alGroup1, void* apPairData,
                                    tKitContactBeginCallback apBegin, tKitContactProcessCallback apProcess,
                                    tKitContactEndCallback apEnd) override;
  // With body 0 falling at 3 m/s onto a static floor, the normal is (0, 1, 0) and the relative
  // velocity (0, -3, 0), giving +3.
  float ContactGetNormalSpeed(const cKitContact* apContact) override;
  float ContactGetTangentSpeed(const cKitContact* apContact, int alIndex) override;
  cVector3f ContactGetForce(const cKitContact* apContact) override;
  void ContactGetPositionAndNormal(const cKitContact* apContact, cVector3f& avPosition, cVector3f& avNormal) override;

  cKitCollision* CreateNull() override;
  cKitCollision* CreateBox(const cVector3f& avSize, const cKitMatrix* apOffset) override;
  cKitCollision* CreateSphere(const cVector3f& avRadii, const cKitMatrix* apOffset) override;
  cKitCollision* CreateCylinder(float afRadius, float afHeight, const cKitMatrix* apOffset) override;
  // Radius 0.5 and height 2 leave a straight middle part of length 1; height 0.8 is below 2 x 0.5
  // and gives a sphere.
  cKitCollision* CreateCapsule(float afRadius, float afHeight, const cKitMatrix* apOffset) override;
  cKitCollision* CreateCompound(const std::vector<cKitCollision*>& avParts) override;
  cKitCollision* CreateTree() override;
  void TreeBeginBuild(cKitCollision* apTree) override;
  void TreeAddFace(cKitCollision* apTree, int alVertexCount, const float* apVertices, int alStrideFloats,
                   int alFaceAttribute) override;
  void TreeEndBuild(cKitCollision* apTree, bool abOptimise) override;
  // With two bodies made from a collision the count is 3; this call leaves 2, so the creator may
  // release it as soon as the bodies exist.
  void ReleaseCollision(cKitCollision* apCollision) override;
  // For alMaxPoints 4 the caller provides 12 floats each for points and normals, and 4 for depths.
  int CollisionCollide(cKitWorld* apWorld, int alMaxPoints, cKitCollision* apCollA, const cKitMatrix& a_mtxA,
                       cKitCollision* apCollB, const cKitMatrix& a_mtxB, float* apPoints, float* apNormals,
                       float* apDepths) override;
  // Scale the result by the mass before passing it to BodySetMassMatrix: a unit cube gives 1/6 per
  // axis, so 6 kg needs 1.
  void ConvexCollisionCalculateInertialMatrix(cKitCollision* apCollision, cVector3f& avInertia,
                                              cVector3f& avOrigin) override;

  cKitBody* CreateBody(cKitWorld* apWorld, cKitCollision* apCollision) override;
  void DestroyBody(cKitWorld* apWorld, cKitBody* apBody) override;
  void BodySetUserData(cKitBody* apBody, void* apData) override;
  void* BodyGetUserData(cKitBody* apBody) override;
  void BodySetForceAndTorqueCallback(cKitBody* apBody, tKitForceAndTorqueCallback apCallback) override;
  void BodySetTransformCallback(cKitBody* apBody, tKitTransformCallback apCallback) override;
  // A sleeping body stays asleep at its new place, so call UnfreezeBody if it should react there.
  void BodySetMatrix(cKitBody* apBody, const cKitMatrix& a_mtxMatrix) override;
  void BodyGetMatrix(cKitBody* apBody, cKitMatrix& a_mtxMatrix) override;
  void BodySetVelocity(cKitBody* apBody, const cVector3f& avVel) override;
  cVector3f BodyGetVelocity(cKitBody* apBody) override;
  void BodySetOmega(cKitBody* apBody, const cVector3f& avOmega) override;
  cVector3f BodyGetOmega(cKitBody* apBody) override;
  void BodySetLinearDamping(cKitBody* apBody, float afDamping) override;
  float BodyGetLinearDamping(cKitBody* apBody) override;
  void BodySetAngularDamping(cKitBody* apBody, const cVector3f& avDamping) override;
  cVector3f BodyGetAngularDamping(cKitBody* apBody) override;
  void BodySetCentreOfMass(cKitBody* apBody, const cVector3f& avCentre) override;
  cVector3f BodyGetCentreOfMass(cKitBody* apBody) override;
  void BodySetMassMatrix(cKitBody* apBody, float afMass, float afIxx, float afIyy, float afIzz) override;
  void BodyGetMassMatrix(cKitBody* apBody, float& afMass, float& afIxx, float& afIyy, float& afIzz) override;
  void BodySetMaterialGroupID(cKitBody* apBody, int alGroup) override;
  int BodyGetMaterialGroupID(cKitBody* apBody) override;
  void BodySetContinuousCollisionMode(cKitBody* apBody, bool abOn) override;
  bool BodyGetContinuousCollisionMode(cKitBody* apBody) override;
  void BodySetAutoFreeze(cKitBody* apBody, bool abOn) override;
  bool BodyGetAutoFreeze(cKitBody* apBody) override;
  // Limits are squared: 0.01 means 0.1 m/s, and 10 steps of 1/60 s are about 0.17 s of rest.
  void BodySetFreezeThreshold(cKitBody* apBody, float afLinear, float afAngular, int alSteps) override;
  void BodyGetFreezeThreshold(cKitBody* apBody, float& afLinear, float& afAngular, int& alSteps) override;
  bool BodyIsAwake(cKitBody* apBody) override;
  void BodyAddForce(cKitBody* apBody, const cVector3f& avForce) override;
  void BodyAddTorque(cKitBody* apBody, const cVector3f& avTorque) override;
  // Density 1000 with 0.01 m^3 submerged and gravity (0, -9.8, 0) lifts with 98 N, before drag.
  void BodyAddBuoyancyForce(cKitBody* apBody, float afDensity, float afLinearViscosity, float afAngularViscosity,
                            const cVector3f& avGravity, tKitBuoyancyPlaneCallback apPlaneCallback,
                            void* apContext) override;
  void BodyAddImpulse(cKitBody* apBody, const cVector3f& avDeltaVelocity, const cVector3f& avPoint) override;
  void BodyForEachPolygonDo(cKitBody* apBody, tKitPolygonCallback apCallback, void* apUserData) override;

  // Hits arrive nearest first, so a filter wanting only the closest one returns 0 after accepting
  // it, and 1 to look past a hit.
  void WorldRayCast(cKitWorld* apWorld, const cVector3f& avP0, const cVector3f& avP1, tKitRayFilterCallback apFilter,
                    void* apUserData, tKitRayPrefilterCallback apPrefilter) override;

  cKitJoint* CreateBall(cKitWorld* apWorld, const cVector3f& avPivot, cKitBody* apChild, cKitBody* apParent) override;
  cKitJoint* CreateHinge(cKitWorld* apWorld, const cVector3f& avPivot, const cVector3f& avPin, cKitBody* apChild,
                         cKitBody* apParent) override;
  cKitJoint* CreateSlider(cKitWorld* apWorld, const cVector3f& avPivot, const cVector3f& avPin, cKitBody* apChild,
                          cKitBody* apParent) override;
  cKitJoint* CreateCorkscrew(cKitWorld* apWorld, const cVector3f& avPivot, const cVector3f& avPin, cKitBody* apChild,
                             cKitBody* apParent) override;
  void DestroyJoint(cKitWorld* apWorld, cKitJoint* apJoint) override;
  void JointSetUserData(cKitJoint* apJoint, void* apData) override;
  void* JointGetUserData(cKitJoint* apJoint) override;
  void JointSetCollisionState(cKitJoint* apJoint, bool abCollide) override;
  bool JointGetCollisionState(cKitJoint* apJoint) override;
  void JointSetStiffness(cKitJoint* apJoint, float afStiffness) override;
  float JointGetStiffness(cKitJoint* apJoint) override;
  void HingeSetUserCallback(cKitJoint* apJoint, tKitJointLimitCallback apCallback) override;
  void SliderSetUserCallback(cKitJoint* apJoint, tKitJointLimitCallback apCallback) override;
  // Returning 1 applies the sliding row, 2 the turning row and 3 both; values written to a row
  // whose bit is clear have no effect.
  void CorkscrewSetUserCallback(cKitJoint* apJoint, tKitJointLimitCallback apCallback) override;
  // Target 1.0, angle 1.1, speed 0.5 and dt 0.02 give (0.2 x -0.1 / 0.02 - 0.5) / 0.02 = -75
  // rad/s^2. The callback stores this in mfAccel and sets its row bit.
  float HingeCalculateStopAlpha(cKitJoint* apJoint, const cKitJointRow* apRow, float afAngle) override;
  float SliderCalculateStopAccel(cKitJoint* apJoint, const cKitJointRow* apRow, float afPosition) override;
  float CorkscrewCalculateStopAccel(cKitJoint* apJoint, const cKitJointRow* apRow, float afPosition) override;
  // The angle wraps: a turn of 190 degrees reads as -170, so limits beyond half a turn need the
  // caller to count turns.
  float HingeGetJointAngle(cKitJoint* apJoint) override;
  float HingeGetJointOmega(cKitJoint* apJoint) override;
  cVector3f HingeGetJointForce(cKitJoint* apJoint) override;
  // Zero frees a motion instead of locking it, so a tight limit needs a small positive value. A
  // twist of 0.5 allows 1 radian in total, from -0.5 to 0.5.
  void BallSetConeLimits(cKitJoint* apJoint, const cVector3f& avPin, float afMaxCone, float afMaxTwist) override;
  cVector3f BallGetJointAngle(cKitJoint* apJoint) override;
  cVector3f BallGetJointOmega(cKitJoint* apJoint) override;
  cVector3f BallGetJointForce(cKitJoint* apJoint) override;
  float SliderGetJointPosit(cKitJoint* apJoint) override;
  float SliderGetJointVeloc(cKitJoint* apJoint) override;
  cVector3f SliderGetJointForce(cKitJoint* apJoint) override;
  float CorkscrewGetJointAngle(cKitJoint* apJoint) override;
  float CorkscrewGetJointPosit(cKitJoint* apJoint) override;
  // This covers sliding only. The turning speed can be had from the two bodies' BodyGetOmega
  // difference along the pin.
  float CorkscrewGetJointVeloc(cKitJoint* apJoint) override;
  cVector3f CorkscrewGetJointForce(cKitJoint* apJoint) override;
};

}  // namespace physkit
}  // namespace kes
