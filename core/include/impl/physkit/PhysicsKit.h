#pragma once
// The rigid-body kit: the small set of operations the physics back end builds on (worlds,
// material pairs with contact callbacks, collisions, bodies, ray casts, shape tests and joints
// with limit callbacks). Two kits implement it: cPhysicsKitBullet for the game and
// cPhysicsKitFake, a scripted stand-in the tests build in.
//
// Conventions that hold for every operation:
// - Units are metres, kilograms, seconds and radians; vectors are in world space unless a call
//   says otherwise.
// - Matrices cross this interface in the kit layout (cKitMatrix): the engine matrix transposed,
//   so a body's x, y and z axes are its first three rows and its position is the fourth row.
//   Callers convert with cKitMatrix::FromEngine and ToEngine; nothing else transposes.
// - Handles (worlds, collisions, bodies, joints) are owned by the kit. A world owns its bodies
//   and joints and frees whatever is left of them when it is destroyed. Collisions are counted:
//   the creator holds one reference (given back with ReleaseCollision), every body and every
//   compound made from a collision holds another.
// - Everything runs on the main thread. Callbacks run inside Update, one at a time; from inside
//   a callback no body, joint or world may be created or destroyed and no ray cast started
//   (callers that must destroy something from a callback keep it until Update has returned).
// - Every callback is handed its context: body and joint callbacks the user data of their body
//   or joint, contact callbacks the pair data given with them, so no caller needs a table from
//   handles to its own objects.

#include <vector>

#include "math/MathTypes.h"

namespace kes {
namespace physkit {

//---------------------------------------------------------------------------------------
/// A placement in the kit layout: m[0..2] the x axis, m[4..6] the y axis, m[8..10] the z axis,
/// m[12..14] the position, m[15] 1. It is exactly the engine's row-major matrix transposed.
struct cKitMatrix {
  float m[16];

  static cKitMatrix Identity();
  /// The kit form of an engine matrix (the transpose).
  static cKitMatrix FromEngine(const cMatrixf& a_mtxEngine);
  /// The engine form of this matrix (the transpose).
  cMatrixf ToEngine() const;

  cVector3f GetPosition() const { return cVector3f(m[12], m[13], m[14]); }
  void SetPosition(const cVector3f& avPos) {
    m[12] = avPos.x;
    m[13] = avPos.y;
    m[14] = avPos.z;
  }
  /// Axis 0 (x), 1 (y) or 2 (z) of the placement, in world space.
  cVector3f GetAxis(int alAxis) const { return cVector3f(m[alAxis * 4], m[alAxis * 4 + 1], m[alAxis * 4 + 2]); }
  /// A point given in the placement's own frame, moved into world space.
  cVector3f TransformPoint(const cVector3f& avLocal) const;
  /// A direction given in the placement's own frame, turned into world space (no translation).
  cVector3f RotateVector(const cVector3f& avLocal) const;
};

//---------------------------------------------------------------------------------------
// Handles. Each kit derives its own objects from these; callers only pass them back.

class cKitWorld {
 public:
  virtual ~cKitWorld() = default;

 protected:
  cKitWorld() = default;
};

class cKitCollision {
 public:
  virtual ~cKitCollision() = default;

 protected:
  cKitCollision() = default;
};

class cKitBody {
 public:
  virtual ~cKitBody() = default;

 protected:
  cKitBody() = default;
};

class cKitJoint {
 public:
  virtual ~cKitJoint() = default;

 protected:
  cKitJoint() = default;
};

/// One contact point of a material pair, valid only inside the pair's process callback.
class cKitContact {
 public:
  virtual ~cKitContact() = default;

 protected:
  cKitContact() = default;
};

//---------------------------------------------------------------------------------------
/// One constrained motion of a joint, handed to its limit callback each update. The callback
/// may write the three first fields and ask for the row to be applied through its return value.
/// A row bounded on one side only is a stop: any speed it leaves towards that side after the
/// update is taken back, so a stop mends the joint's position without throwing it off the limit.
struct cKitJointRow {
  /// Acceleration (rad/s^2 for a turning row, m/s^2 for a sliding one) the kit gives the child
  /// relative to the parent along the joint's pin in this update; 0 on entry.
  float mfAccel = 0;
  /// Least and greatest force (N, or N m for a turning row) the row may use to reach the
  /// acceleration. On entry the row is unbounded (-1e20 and 1e20); a limit that may only push
  /// the child back sets the other side to 0.
  float mfMinFriction = -1e20f;
  float mfMaxFriction = 1e20f;
  /// Length of the update in seconds (read only).
  float mfTimeStep = 0;
};

/// Highest number of rows a limit callback receives (the corkscrew: sliding row 0, turning row 1).
const int kKitMaxJointRows = 2;

//---------------------------------------------------------------------------------------
// Callbacks. All run inside iPhysicsKit::Update unless said otherwise.

/// Once per update for every awake dynamic body that has one, before anything moves. Forces and
/// torques are added here (BodyAddForce, BodyAddTorque, BodyAddBuoyancyForce); velocities may be
/// set.
/// apUserData is the body's user data (BodySetUserData).
typedef void (*tKitForceAndTorqueCallback)(cKitBody* apBody, void* apUserData);
/// After the update for every dynamic body that moved in it, with its new placement and the
/// body's user data.
typedef void (*tKitTransformCallback)(cKitBody* apBody, void* apUserData, const cKitMatrix& a_mtxMatrix);
/// A pair of bodies whose bounds touch in this update; 0 makes the kit ignore the pair in this
/// update (no contacts, no process or end callbacks), anything else lets it go on. The continuous
/// sweep of a fast body asks it too, without process or end callbacks, for each body its way
/// meets: 0 lets the body pass through that one. apPairData is what
/// MaterialSetCollisionCallback was given for the pair of material groups.
typedef int (*tKitContactBeginCallback)(cKitWorld* apWorld, void* apPairData, cKitBody* apBody0, cKitBody* apBody1);
/// Once per contact point of an accepted pair, right after its begin callback; 0 drops the
/// point, anything else keeps it.
typedef int (*tKitContactProcessCallback)(cKitWorld* apWorld, void* apPairData, const cKitContact* apContact);
/// Once after the last process callback of a pair that had at least one contact point.
typedef void (*tKitContactEndCallback)(cKitWorld* apWorld, void* apPairData);
/// Ray filter: one call per hit, in order of increasing fraction. afT is the hit's fraction of
/// the ray (0 at the start, 1 at the end), avNormal the surface normal facing the ray's start,
/// alFaceAttribute the face attribute of a triangle-tree hit (0 for other collisions). The
/// return value is the new upper bound of the fraction: hits beyond it are not reported, so 1
/// goes on over the whole ray and 0 ends the cast.
typedef float (*tKitRayFilterCallback)(cKitBody* apBody, const cVector3f& avNormal, int alFaceAttribute,
                                       void* apUserData, float afT);
/// Ray prefilter: once per body whose bounds the ray reaches, before it is tested; false skips
/// the body.
typedef bool (*tKitRayPrefilterCallback)(cKitBody* apBody, cKitCollision* apCollision, void* apUserData);
/// Asked once per collision piece (the single piece of a primitive, each part of a compound,
/// in order) by BodyAddBuoyancyForce: fills the fluid surface and returns true when that piece
/// is in the fluid. The plane is a x + b y + c z + d = 0 in world space with the fluid on its
/// negative side (the normal (a, b, c), of unit length, points out of the fluid).
typedef bool (*tKitBuoyancyPlaneCallback)(int alPieceIndex, void* apContext, const cKitMatrix& a_mtxPiece,
                                          cPlanef& aPlane);
/// Joint limit callback: once per update for every joint that has one and an awake body, after
/// the force callbacks and before the solver runs. Row i is applied when bit i of the return
/// value is set (hinge and slider have row 0 only; the corkscrew row 0 slides, row 1 turns).
/// apUserData is the joint's user data (JointSetUserData).
typedef unsigned (*tKitJointLimitCallback)(cKitJoint* apJoint, void* apUserData, cKitJointRow* apRows);
/// Polygon visit: one call per polygon of a body's collision, vertices in world space.
typedef void (*tKitPolygonCallback)(void* apUserData, int alVertexCount, const cVector3f* apVertices,
                                    int alFaceAttribute);

//---------------------------------------------------------------------------------------
/// The kit. One instance serves any number of worlds.
class iPhysicsKit {
 public:
  virtual ~iPhysicsKit() = default;

  //-- Worlds ---------------------------------------------------------------------------

  /// A new, empty world without gravity (the force callbacks apply it). Never null.
  virtual cKitWorld* CreateWorld() = 0;
  /// Frees the world with every body and joint still in it. Collisions stay with their holders.
  virtual void DestroyWorld(cKitWorld* apWorld) = 0;
  /// Advances the world by afTimeStep seconds as one step: force callbacks, joint limit
  /// callbacks, contact callbacks (begin, process, end per pair, with speeds measured before the
  /// solver), the solver, auto freezing, then transform callbacks. Forces added during the step
  /// are cleared at its end. A step of 0 or less does nothing.
  virtual void Update(cKitWorld* apWorld, float afTimeStep) = 0;
  /// Solver accuracy: 0 exact (most work), 1 adaptive, n >= 2 a fixed n passes (8 is the fast
  /// setting). The default is 1.
  virtual void SetSolverModel(cKitWorld* apWorld, int alModel) = 0;
  /// Friction accuracy: 0 exact (two friction directions per contact, the default), 1 adaptive
  /// (one direction).
  virtual void SetFrictionModel(cKitWorld* apWorld, int alModel) = 0;
  /// The box the world's bodies live in. Kept for reference only: bodies outside it, and an
  /// empty or inverted box, change nothing.
  virtual void SetWorldSize(cKitWorld* apWorld, const cVector3f& avMin, const cVector3f& avMax) = 0;
  /// Puts a body to sleep now (velocities zeroed); it wakes when touched by an awake body, when
  /// unfrozen or when an impulse reaches it.
  virtual void FreezeBody(cKitWorld* apWorld, cKitBody* apBody) = 0;
  /// Wakes a body and restarts its auto-freeze count.
  virtual void UnfreezeBody(cKitWorld* apWorld, cKitBody* apBody) = 0;

  //-- Material groups and contacts --------------------------------------------------------

  /// The group every new body starts in: 0.
  virtual int MaterialGetDefaultGroupID(cKitWorld* apWorld) = 0;
  /// A new material group id of the world (1, 2, ...).
  virtual int MaterialCreateGroupID(cKitWorld* apWorld) = 0;
  /// Elasticity of the pair (0 no bounce, 1 full bounce); 0.4 until set. Pairs are unordered.
  virtual void MaterialSetDefaultElasticity(cKitWorld* apWorld, int alGroup0, int alGroup1, float afValue) = 0;
  /// Friction coefficients of the pair; 0.9 and 0.5 until set. The static value holds while the
  /// two bodies' relative speed is below 0.1 m/s, the kinetic one above.
  virtual void MaterialSetDefaultFriction(cKitWorld* apWorld, int alGroup0, int alGroup1, float afStatic,
                                          float afKinetic) = 0;
  /// Continuous collision for the pair (off until set). Kept for reference: the kit sweeps every
  /// body whose own mode is on (BodySetContinuousCollisionMode), whatever its pairs say.
  virtual void MaterialSetContinuousCollisionMode(cKitWorld* apWorld, int alGroup0, int alGroup1, bool abOn) = 0;
  /// The three contact callbacks of the pair (null for none) and the pair data they are handed;
  /// with no callbacks the pair still collides silently.
  virtual void MaterialSetCollisionCallback(cKitWorld* apWorld, int alGroup0, int alGroup1, void* apPairData,
                                            tKitContactBeginCallback apBegin, tKitContactProcessCallback apProcess,
                                            tKitContactEndCallback apEnd) = 0;
  /// Approach speed along the contact normal, measured before the solver: positive when the
  /// bodies move towards each other, in m/s.
  virtual float ContactGetNormalSpeed(const cKitContact* apContact) = 0;
  /// Sliding speed along the contact's first (0) or second (1) tangent. The first tangent
  /// follows the sliding direction of body 0 against body 1, so speed 0 carries the whole slide
  /// and speed 1 is (nearly) 0. Measured before the solver, in m/s.
  virtual float ContactGetTangentSpeed(const cKitContact* apContact, int alIndex) = 0;
  /// Force in N that the solver applied to body 0 at this point in the previous update (0 for a
  /// new contact).
  virtual cVector3f ContactGetForce(const cKitContact* apContact) = 0;
  /// Contact position and unit normal; the normal points from body 1 towards body 0.
  virtual void ContactGetPositionAndNormal(const cKitContact* apContact, cVector3f& avPosition,
                                           cVector3f& avNormal) = 0;

  //-- Collisions --------------------------------------------------------------------------
  // An offset (null for none) places the collision in its body's frame. Cylinders and capsules
  // lie along their local x axis.

  /// A collision that touches nothing.
  virtual cKitCollision* CreateNull() = 0;
  /// A box with the edge lengths avSize, centred on its origin.
  virtual cKitCollision* CreateBox(const cVector3f& avSize, const cKitMatrix* apOffset) = 0;
  /// A sphere, or an ellipsoid when the three radii differ.
  virtual cKitCollision* CreateSphere(const cVector3f& avRadii, const cKitMatrix* apOffset) = 0;
  /// A cylinder of radius afRadius and length afHeight along x, centred on its origin.
  virtual cKitCollision* CreateCylinder(float afRadius, float afHeight, const cKitMatrix* apOffset) = 0;
  /// A capsule of radius afRadius and total length afHeight (caps included) along x. A length
  /// below 2 radii makes a sphere.
  virtual cKitCollision* CreateCapsule(float afRadius, float afHeight, const cKitMatrix* apOffset) = 0;
  /// A compound of the given collisions (each keeps its own offset); it takes a reference to
  /// each. Null entries are skipped.
  virtual cKitCollision* CreateCompound(const std::vector<cKitCollision*>& avParts) = 0;
  /// A static triangle tree, filled between TreeBeginBuild and TreeEndBuild. Bodies made from it
  /// stay static whatever mass they are given.
  virtual cKitCollision* CreateTree() = 0;
  virtual void TreeBeginBuild(cKitCollision* apTree) = 0;
  /// Adds a convex polygon of alVertexCount (>= 3) vertices, each the first three floats of a
  /// record of alStrideFloats floats. The front of a face is the side from which its vertices
  /// run counter-clockwise; rays only hit faces from the front, contacts come from both sides.
  virtual void TreeAddFace(cKitCollision* apTree, int alVertexCount, const float* apVertices, int alStrideFloats,
                           int alFaceAttribute) = 0;
  /// Finishes the tree. With abOptimise the kit may merge faces; a tree without faces touches
  /// nothing.
  virtual void TreeEndBuild(cKitCollision* apTree, bool abOptimise) = 0;
  /// Gives back the creator's reference.
  virtual void ReleaseCollision(cKitCollision* apCollision) = 0;
  /// Contact points of collision A placed at a_mtxA with collision B placed at a_mtxB, written to
  /// the caller's arrays (three floats per point and normal, one per depth); returns how many
  /// (at most alMaxPoints). Each normal is a unit vector such that moving A by normal x depth
  /// separates it from B at that point. Separated collisions, and two triangle trees, give 0.
  virtual int CollisionCollide(cKitWorld* apWorld, int alMaxPoints, cKitCollision* apCollA, const cKitMatrix& a_mtxA,
                               cKitCollision* apCollB, const cKitMatrix& a_mtxB, float* apPoints, float* apNormals,
                               float* apDepths) = 0;
  /// Principal moments of inertia of the collision for a mass of 1 (kg m^2), about its centre of
  /// mass, and that centre (avOrigin) in the collision's frame. Null and tree collisions give
  /// zero inertia and origin.
  virtual void ConvexCollisionCalculateInertialMatrix(cKitCollision* apCollision, cVector3f& avInertia,
                                                      cVector3f& avOrigin) = 0;

  //-- Bodies ----------------------------------------------------------------------------

  /// A new static body (mass 0) at the identity placement, in group 0, with auto freeze on
  /// (thresholds 0.01 and 0.01 over 10 steps) and damping 0.1. Takes a reference to the collision.
  virtual cKitBody* CreateBody(cKitWorld* apWorld, cKitCollision* apCollision) = 0;
  /// Frees the body. Joints on it stop acting; their handles stay valid until DestroyJoint or the
  /// world's destruction.
  virtual void DestroyBody(cKitWorld* apWorld, cKitBody* apBody) = 0;
  virtual void BodySetUserData(cKitBody* apBody, void* apData) = 0;
  virtual void* BodyGetUserData(cKitBody* apBody) = 0;
  virtual void BodySetForceAndTorqueCallback(cKitBody* apBody, tKitForceAndTorqueCallback apCallback) = 0;
  virtual void BodySetTransformCallback(cKitBody* apBody, tKitTransformCallback apCallback) = 0;
  /// Places the body (its origin, not its centre of mass). Scale in the matrix is dropped. Does
  /// not wake the body and calls no callback.
  virtual void BodySetMatrix(cKitBody* apBody, const cKitMatrix& a_mtxMatrix) = 0;
  virtual void BodyGetMatrix(cKitBody* apBody, cKitMatrix& a_mtxMatrix) = 0;
  /// Linear velocity of the centre of mass, m/s. Static bodies keep zero; a non-zero velocity
  /// wakes a sleeping body.
  virtual void BodySetVelocity(cKitBody* apBody, const cVector3f& avVel) = 0;
  virtual cVector3f BodyGetVelocity(cKitBody* apBody) = 0;
  /// Angular velocity, rad/s, world frame; as the linear velocity for static and sleeping bodies.
  virtual void BodySetOmega(cKitBody* apBody, const cVector3f& avOmega) = 0;
  virtual cVector3f BodyGetOmega(cKitBody* apBody) = 0;
  /// Share of the linear velocity lost per second (0 to 1).
  virtual void BodySetLinearDamping(cKitBody* apBody, float afDamping) = 0;
  virtual float BodyGetLinearDamping(cKitBody* apBody) = 0;
  /// Share of the angular velocity lost per second, per body axis (the kit applies their mean).
  virtual void BodySetAngularDamping(cKitBody* apBody, const cVector3f& avDamping) = 0;
  virtual cVector3f BodyGetAngularDamping(cKitBody* apBody) = 0;
  /// Centre of mass in the body's frame; forces and velocities refer to it. The body keeps its
  /// placement when it changes.
  virtual void BodySetCentreOfMass(cKitBody* apBody, const cVector3f& avCentre) = 0;
  virtual cVector3f BodyGetCentreOfMass(cKitBody* apBody) = 0;
  /// Mass in kg and principal moments of inertia in kg m^2 (body axes). Mass 0 or less makes the
  /// body static (velocities zeroed); a positive mass makes it dynamic and wakes it.
  virtual void BodySetMassMatrix(cKitBody* apBody, float afMass, float afIxx, float afIyy, float afIzz) = 0;
  virtual void BodyGetMassMatrix(cKitBody* apBody, float& afMass, float& afIxx, float& afIyy, float& afIzz) = 0;
  virtual void BodySetMaterialGroupID(cKitBody* apBody, int alGroup) = 0;
  virtual int BodyGetMaterialGroupID(cKitBody* apBody) = 0;
  virtual void BodySetContinuousCollisionMode(cKitBody* apBody, bool abOn) = 0;
  virtual bool BodyGetContinuousCollisionMode(cKitBody* apBody) = 0;
  /// With auto freeze on, a body falls asleep once it and every awake body touching it have
  /// stayed below their thresholds for their step counts.
  virtual void BodySetAutoFreeze(cKitBody* apBody, bool abOn) = 0;
  virtual bool BodyGetAutoFreeze(cKitBody* apBody) = 0;
  /// Auto-freeze thresholds: squared linear speed (m^2/s^2) and squared angular speed
  /// (rad^2/s^2) below which a step counts as resting, and the resting steps in a row needed.
  virtual void BodySetFreezeThreshold(cKitBody* apBody, float afLinear, float afAngular, int alSteps) = 0;
  virtual void BodyGetFreezeThreshold(cKitBody* apBody, float& afLinear, float& afAngular, int& alSteps) = 0;
  /// True while the body is awake (simulated). Static bodies are never awake.
  virtual bool BodyIsAwake(cKitBody* apBody) = 0;
  /// Adds a force (N) at the centre of mass for the current update; meant for the force
  /// callback (a force added between updates counts in the next one).
  virtual void BodyAddForce(cKitBody* apBody, const cVector3f& avForce) = 0;
  /// Adds a torque (N m), as BodyAddForce.
  virtual void BodyAddTorque(cKitBody* apBody, const cVector3f& avTorque) = 0;
  /// Adds the force of a fluid, meant for the force callback: for each piece of the collision in
  /// the fluid (tKitBuoyancyPlaneCallback) the weight of the displaced fluid, afDensity (kg/m^3)
  /// times the submerged volume times -avGravity, at the submerged centre; and drag on the
  /// submerged share s of the body: -afLinearViscosity x mass x s x velocity and
  /// -afAngularViscosity x s x (inertia x angular velocity).
  virtual void BodyAddBuoyancyForce(cKitBody* apBody, float afDensity, float afLinearViscosity,
                                    float afAngularViscosity, const cVector3f& avGravity,
                                    tKitBuoyancyPlaneCallback apPlaneCallback, void* apContext) = 0;
  /// Changes the velocity of the body's point avPoint (world space) by avDeltaVelocity (m/s) at
  /// once, turning the body as a real push there would; wakes the body. Static bodies ignore it.
  virtual void BodyAddImpulse(cKitBody* apBody, const cVector3f& avDeltaVelocity, const cVector3f& avPoint) = 0;
  /// Visits the polygons of the body's collision at its placement (debug drawing).
  virtual void BodyForEachPolygonDo(cKitBody* apBody, tKitPolygonCallback apCallback, void* apUserData) = 0;

  //-- Ray casts ----------------------------------------------------------------------------

  /// Casts a ray from avP0 to avP1 through every body of the world, sleeping and static ones
  /// included. Each body gives at most one hit per surface it crosses: convex bodies and
  /// compounds their entry point, triangle trees each front face crossed (hits closer than
  /// 1e-4 of the ray merged). With apPrefilter null every body is tested.
  virtual void WorldRayCast(cKitWorld* apWorld, const cVector3f& avP0, const cVector3f& avP1,
                            tKitRayFilterCallback apFilter, void* apUserData, tKitRayPrefilterCallback apPrefilter) = 0;

  //-- Joints -------------------------------------------------------------------------------
  // Pivot and pin are in world space at the bodies' current placement; the joint holds the
  // child (first body) to the parent, or to the world when the parent is null. New joints let
  // their two bodies collide and have stiffness 0.9.

  virtual cKitJoint* CreateBall(cKitWorld* apWorld, const cVector3f& avPivot, cKitBody* apChild,
                                cKitBody* apParent) = 0;
  virtual cKitJoint* CreateHinge(cKitWorld* apWorld, const cVector3f& avPivot, const cVector3f& avPin,
                                 cKitBody* apChild, cKitBody* apParent) = 0;
  virtual cKitJoint* CreateSlider(cKitWorld* apWorld, const cVector3f& avPivot, const cVector3f& avPin,
                                  cKitBody* apChild, cKitBody* apParent) = 0;
  /// Slides along and turns about the pin.
  virtual cKitJoint* CreateCorkscrew(cKitWorld* apWorld, const cVector3f& avPivot, const cVector3f& avPin,
                                     cKitBody* apChild, cKitBody* apParent) = 0;
  virtual void DestroyJoint(cKitWorld* apWorld, cKitJoint* apJoint) = 0;
  virtual void JointSetUserData(cKitJoint* apJoint, void* apData) = 0;
  virtual void* JointGetUserData(cKitJoint* apJoint) = 0;
  /// Whether the two bodies of the joint collide with each other.
  virtual void JointSetCollisionState(cKitJoint* apJoint, bool abCollide) = 0;
  virtual bool JointGetCollisionState(cKitJoint* apJoint) = 0;
  /// Share (0 to 1) of the joint's drift the solver removes each update; 0.9 by default.
  virtual void JointSetStiffness(cKitJoint* apJoint, float afStiffness) = 0;
  virtual float JointGetStiffness(cKitJoint* apJoint) = 0;

  /// Limit callbacks (null removes it). Hinge: one turning row; slider: one sliding row;
  /// corkscrew: a sliding row and a turning row.
  virtual void HingeSetUserCallback(cKitJoint* apJoint, tKitJointLimitCallback apCallback) = 0;
  virtual void SliderSetUserCallback(cKitJoint* apJoint, tKitJointLimitCallback apCallback) = 0;
  virtual void CorkscrewSetUserCallback(cKitJoint* apJoint, tKitJointLimitCallback apCallback) = 0;
  /// The acceleration to put in a row to stop the joint at afAngle (radians) or afPosition (m):
  /// it ends the motion along the pin within the update and takes back a fifth of the way from
  /// where the joint is to the target, (0.2 (target - now) / dt - speed) / dt, so that a joint
  /// pushed past a limit stays just past it without bouncing off.
  virtual float HingeCalculateStopAlpha(cKitJoint* apJoint, const cKitJointRow* apRow, float afAngle) = 0;
  virtual float SliderCalculateStopAccel(cKitJoint* apJoint, const cKitJointRow* apRow, float afPosition) = 0;
  virtual float CorkscrewCalculateStopAccel(cKitJoint* apJoint, const cKitJointRow* apRow, float afPosition) = 0;

  /// Angle of the child about the pin relative to the parent since the joint was made, in
  /// (-pi, pi], growing when the child turns about +pin (right hand).
  virtual float HingeGetJointAngle(cKitJoint* apJoint) = 0;
  /// Angular speed of the child about the pin relative to the parent, rad/s.
  virtual float HingeGetJointOmega(cKitJoint* apJoint) = 0;
  /// Force (N) the joint applied to the child in the last update, world space.
  virtual cVector3f HingeGetJointForce(cKitJoint* apJoint) = 0;

  /// Cone and twist limits about avPin (world space, unit): the angle between the pin fixed in
  /// the child and the pin fixed in the parent stays at most afMaxCone, and the child's turn
  /// about the pin within +-afMaxTwist. A limit of 0 or less leaves that motion free.
  virtual void BallSetConeLimits(cKitJoint* apJoint, const cVector3f& avPin, float afMaxCone, float afMaxTwist) = 0;
  /// Rotation of the child relative to the parent since the joint was made, as a rotation vector
  /// (unit axis times angle in radians, world space).
  virtual cVector3f BallGetJointAngle(cKitJoint* apJoint) = 0;
  /// Angular velocity of the child relative to the parent, rad/s, world space.
  virtual cVector3f BallGetJointOmega(cKitJoint* apJoint) = 0;
  virtual cVector3f BallGetJointForce(cKitJoint* apJoint) = 0;

  /// Offset of the child's pivot from the parent's along the pin, m (0 when made).
  virtual float SliderGetJointPosit(cKitJoint* apJoint) = 0;
  /// Sliding speed of the child relative to the parent along the pin, m/s.
  virtual float SliderGetJointVeloc(cKitJoint* apJoint) = 0;
  virtual cVector3f SliderGetJointForce(cKitJoint* apJoint) = 0;

  /// As the hinge angle and the slider position and speed.
  virtual float CorkscrewGetJointAngle(cKitJoint* apJoint) = 0;
  virtual float CorkscrewGetJointPosit(cKitJoint* apJoint) = 0;
  virtual float CorkscrewGetJointVeloc(cKitJoint* apJoint) = 0;
  virtual cVector3f CorkscrewGetJointForce(cKitJoint* apJoint) = 0;
};

}  // namespace physkit
}  // namespace kes
