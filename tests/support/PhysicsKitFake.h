#pragma once
// A rigid-body kit without physics, for tests: it remembers what is set and gives it back,
// records every call in order (one line each) and every update's time step, and lets a test
// script what the real kit would report: contacts of body pairs, ray hits, shape-test points,
// joint angles and positions, and which bodies are awake.
//
// An update runs, in this order: the force callbacks of awake dynamic bodies (in creation
// order); the limit callbacks of joints with an awake body (in creation order); the scripted
// contacts, pair by pair (begin, process per point, end); then every awake dynamic body moves
// by its velocity times the step (no rotation) and gets its transform callback. Nothing falls,
// collides or goes to sleep by itself.
//
// Call lines are the operation's name followed by its arguments separated by single blanks:
// numbers with "%g", booleans as 0 or 1, handles as w<n>, c<n>, b<n> and j<n> (their creation
// numbers, counted per kind from 1), null as "-", vectors as three numbers, matrices as their
// position only. Example: "BodyAddForce b2 0 -9.81 0".

#include <map>
#include <string>
#include <vector>

#include "impl/physkit/PhysicsKit.h"

namespace kes {
namespace physkit {

/// One scripted contact point of a body pair (what ContactGet* report for it).
struct cFakeContactPoint {
  float mfNormalSpeed = 0;
  float mfTangentSpeed[2] = {0, 0};
  cVector3f mvForce;
  cVector3f mvPosition;
  cVector3f mvNormal;
};

/// One scripted ray hit.
struct cFakeRayHit {
  cKitBody* mpBody = nullptr;
  float mfT = 0;
  cVector3f mvNormal;
  int mlFaceAttribute = 0;
};

/// One scripted shape-test point.
struct cFakeCollidePoint {
  cVector3f mvPoint;
  cVector3f mvNormal;
  float mfDepth = 0;
};

/// What the joint queries report for one joint.
struct cFakeJointState {
  float mfAngle = 0;     ///< hinge and corkscrew angle
  float mfOmega = 0;     ///< hinge angular speed (also the speed the hinge stop alpha uses)
  float mfPosition = 0;  ///< slider and corkscrew position
  float mfVeloc = 0;     ///< slider and corkscrew speed
  cVector3f mvForce;
  cVector3f mvBallAngle;
  cVector3f mvBallOmega;
};

class cPhysicsKitFake : public iPhysicsKit {
 public:
  cPhysicsKitFake();
  ~cPhysicsKitFake() override;

  //-- Recording ------------------------------------------------------------------------
  const std::vector<std::string>& GetCalls() const { return mvCalls; }
  /// The calls whose name (first word) is asName, in order.
  std::vector<std::string> GetCalls(const std::string& asName) const;
  int CountCalls(const std::string& asName) const;
  void ClearCalls();
  /// The time step of every Update so far, in order.
  const std::vector<float>& GetUpdateSteps() const { return mvUpdateSteps; }

  //-- Scripting ------------------------------------------------------------------------
  /// Makes the pair touch in the next update (every update with abEveryUpdate) with these points.
  void AddContact(cKitBody* apBody0, cKitBody* apBody1, const std::vector<cFakeContactPoint>& avPoints,
                  bool abEveryUpdate = false);
  void ClearContacts();
  /// Hits reported by every later ray cast (sorted by fraction when cast).
  void AddRayHit(const cFakeRayHit& aHit);
  void ClearRayHits();
  /// Points CollisionCollide reports for A against B (in that order of arguments).
  void SetCollideResult(cKitCollision* apCollA, cKitCollision* apCollB, const std::vector<cFakeCollidePoint>& avPoints);
  void ClearCollideResults();
  void SetJointState(cKitJoint* apJoint, const cFakeJointState& aState);
  /// Wakes or sleeps a body as the real kit's auto freeze would (no velocity change).
  void SetBodyAwake(cKitBody* apBody, bool abAwake);

  //-- Inspection -------------------------------------------------------------------------
  /// The force and torque the last update used: everything added to the body before the update's
  /// end (forces added after it wait for the next update).
  cVector3f GetLastForce(cKitBody* apBody) const;
  cVector3f GetLastTorque(cKitBody* apBody) const;
  /// The rows the joint's limit callback left in the last update, and what it returned.
  cKitJointRow GetLastJointRow(cKitJoint* apJoint, int alRow) const;
  unsigned GetLastJointResult(cKitJoint* apJoint) const;
  /// Whether the tree was finished with optimisation (false before TreeEndBuild).
  bool GetTreeOptimised(cKitCollision* apTree) const;
  /// Faces added to a tree (each as its vertices).
  int GetTreeFaceCount(cKitCollision* apTree) const;
  /// References still held on a collision (creator, bodies, compounds); 0 once freed.
  int GetCollisionReferences(cKitCollision* apCollision) const;
  /// Number of bodies, joints and collisions alive.
  int GetBodyCount() const;
  int GetJointCount() const;
  int GetCollisionCount() const;

  //-- iPhysicsKit --------------------------------------------------------------------------
  cKitWorld* CreateWorld() override;
  void DestroyWorld(cKitWorld* apWorld) override;
  void Update(cKitWorld* apWorld, float afTimeStep) override;
  void SetSolverModel(cKitWorld* apWorld, int alModel) override;
  void SetFrictionModel(cKitWorld* apWorld, int alModel) override;
  void SetWorldSize(cKitWorld* apWorld, const cVector3f& avMin, const cVector3f& avMax) override;
  void FreezeBody(cKitWorld* apWorld, cKitBody* apBody) override;
  void UnfreezeBody(cKitWorld* apWorld, cKitBody* apBody) override;

  int MaterialGetDefaultGroupID(cKitWorld* apWorld) override;
  int MaterialCreateGroupID(cKitWorld* apWorld) override;
  void MaterialSetDefaultElasticity(cKitWorld* apWorld, int alGroup0, int alGroup1, float afValue) override;
  void MaterialSetDefaultFriction(cKitWorld* apWorld, int alGroup0, int alGroup1, float afStatic,
                                  float afKinetic) override;
  void MaterialSetContinuousCollisionMode(cKitWorld* apWorld, int alGroup0, int alGroup1, bool abOn) override;
  void MaterialSetCollisionCallback(cKitWorld* apWorld, int alGroup0, int alGroup1, void* apPairData,
                                    tKitContactBeginCallback apBegin, tKitContactProcessCallback apProcess,
                                    tKitContactEndCallback apEnd) override;
  float ContactGetNormalSpeed(const cKitContact* apContact) override;
  float ContactGetTangentSpeed(const cKitContact* apContact, int alIndex) override;
  cVector3f ContactGetForce(const cKitContact* apContact) override;
  void ContactGetPositionAndNormal(const cKitContact* apContact, cVector3f& avPosition, cVector3f& avNormal) override;

  cKitCollision* CreateNull() override;
  cKitCollision* CreateBox(const cVector3f& avSize, const cKitMatrix* apOffset) override;
  cKitCollision* CreateSphere(const cVector3f& avRadii, const cKitMatrix* apOffset) override;
  cKitCollision* CreateCylinder(float afRadius, float afHeight, const cKitMatrix* apOffset) override;
  cKitCollision* CreateCapsule(float afRadius, float afHeight, const cKitMatrix* apOffset) override;
  cKitCollision* CreateCompound(const std::vector<cKitCollision*>& avParts) override;
  cKitCollision* CreateTree() override;
  void TreeBeginBuild(cKitCollision* apTree) override;
  void TreeAddFace(cKitCollision* apTree, int alVertexCount, const float* apVertices, int alStrideFloats,
                   int alFaceAttribute) override;
  void TreeEndBuild(cKitCollision* apTree, bool abOptimise) override;
  void ReleaseCollision(cKitCollision* apCollision) override;
  int CollisionCollide(cKitWorld* apWorld, int alMaxPoints, cKitCollision* apCollA, const cKitMatrix& a_mtxA,
                       cKitCollision* apCollB, const cKitMatrix& a_mtxB, float* apPoints, float* apNormals,
                       float* apDepths) override;
  void ConvexCollisionCalculateInertialMatrix(cKitCollision* apCollision, cVector3f& avInertia,
                                              cVector3f& avOrigin) override;

  cKitBody* CreateBody(cKitWorld* apWorld, cKitCollision* apCollision) override;
  void DestroyBody(cKitWorld* apWorld, cKitBody* apBody) override;
  void BodySetUserData(cKitBody* apBody, void* apData) override;
  void* BodyGetUserData(cKitBody* apBody) override;
  void BodySetForceAndTorqueCallback(cKitBody* apBody, tKitForceAndTorqueCallback apCallback) override;
  void BodySetTransformCallback(cKitBody* apBody, tKitTransformCallback apCallback) override;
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
  void BodySetFreezeThreshold(cKitBody* apBody, float afLinear, float afAngular, int alSteps) override;
  void BodyGetFreezeThreshold(cKitBody* apBody, float& afLinear, float& afAngular, int& alSteps) override;
  bool BodyIsAwake(cKitBody* apBody) override;
  void BodyAddForce(cKitBody* apBody, const cVector3f& avForce) override;
  void BodyAddTorque(cKitBody* apBody, const cVector3f& avTorque) override;
  void BodyAddBuoyancyForce(cKitBody* apBody, float afDensity, float afLinearViscosity, float afAngularViscosity,
                            const cVector3f& avGravity, tKitBuoyancyPlaneCallback apPlaneCallback,
                            void* apContext) override;
  void BodyAddImpulse(cKitBody* apBody, const cVector3f& avDeltaVelocity, const cVector3f& avPoint) override;
  void BodyForEachPolygonDo(cKitBody* apBody, tKitPolygonCallback apCallback, void* apUserData) override;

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
  void CorkscrewSetUserCallback(cKitJoint* apJoint, tKitJointLimitCallback apCallback) override;
  float HingeCalculateStopAlpha(cKitJoint* apJoint, const cKitJointRow* apRow, float afAngle) override;
  float SliderCalculateStopAccel(cKitJoint* apJoint, const cKitJointRow* apRow, float afPosition) override;
  float CorkscrewCalculateStopAccel(cKitJoint* apJoint, const cKitJointRow* apRow, float afPosition) override;
  float HingeGetJointAngle(cKitJoint* apJoint) override;
  float HingeGetJointOmega(cKitJoint* apJoint) override;
  cVector3f HingeGetJointForce(cKitJoint* apJoint) override;
  void BallSetConeLimits(cKitJoint* apJoint, const cVector3f& avPin, float afMaxCone, float afMaxTwist) override;
  cVector3f BallGetJointAngle(cKitJoint* apJoint) override;
  cVector3f BallGetJointOmega(cKitJoint* apJoint) override;
  cVector3f BallGetJointForce(cKitJoint* apJoint) override;
  float SliderGetJointPosit(cKitJoint* apJoint) override;
  float SliderGetJointVeloc(cKitJoint* apJoint) override;
  cVector3f SliderGetJointForce(cKitJoint* apJoint) override;
  float CorkscrewGetJointAngle(cKitJoint* apJoint) override;
  float CorkscrewGetJointPosit(cKitJoint* apJoint) override;
  float CorkscrewGetJointVeloc(cKitJoint* apJoint) override;
  cVector3f CorkscrewGetJointForce(cKitJoint* apJoint) override;

 private:
  struct cWorld;
  struct cCollision;
  struct cBody;
  struct cJoint;
  struct cContact;
  struct cPairScript;

  void Record(const std::string& asLine);
  std::string Name(const cKitWorld* apWorld) const;
  std::string Name(const cKitCollision* apCollision) const;
  std::string Name(const cKitBody* apBody) const;
  std::string Name(const cKitJoint* apJoint) const;
  cCollision* NewPrimitive(const char* asCall, int alKind, const cVector3f& avSize, const cKitMatrix* apOffset);
  void AddReference(cCollision* apCollision);
  void DropReference(cCollision* apCollision);
  cJoint* NewJoint(const char* asCall, int alKind, cKitWorld* apWorld, const cVector3f& avPivot, const cVector3f& avPin,
                   cKitBody* apChild, cKitBody* apParent);
  void SetLimitCallback(const char* asCall, cKitJoint* apJoint, tKitJointLimitCallback apCallback);
  void DeliverContacts(cWorld* apWorld);

  std::vector<std::string> mvCalls;
  std::vector<float> mvUpdateSteps;
  std::vector<cPairScript*> mvPairs;
  std::vector<cFakeRayHit> mvRayHits;
  std::map<std::pair<const cKitCollision*, const cKitCollision*>, std::vector<cFakeCollidePoint>> m_mapCollide;
  std::vector<cCollision*> mvCollisions;
  std::vector<cBody*> mvBodies;
  std::vector<cJoint*> mvJoints;
  std::vector<cWorld*> mvWorlds;
  int mlNextWorld = 1, mlNextCollision = 1, mlNextBody = 1, mlNextJoint = 1;
};

}  // namespace physkit
}  // namespace kes
