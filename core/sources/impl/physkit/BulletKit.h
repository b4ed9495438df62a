#pragma once
// The objects behind the Bullet kit's handles, and the conversions between kit and Bullet types.
// Private to the kit's sources.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "KitGeometry.h"
#include "impl/physkit/PhysicsKit.h"
#include "impl/physkit/PhysicsKitBullet.h"

namespace kes {
namespace physkit {
namespace bulletkit {

struct cWorld;
struct cBody;
struct cJoint;

//---------------------------------------------------------------------------------------
// Conversions.

inline btDefaultCollisionConstructionInfo CollisionConstructionInfo() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = kBulletCollisionPoolSize;
  info.m_defaultMaxCollisionAlgorithmPoolSize = kBulletCollisionPoolSize;
  return info;
}

inline btVector3 ToBt(const cVector3f& v) { return btVector3(v.x, v.y, v.z); }
inline cVector3f FromBt(const btVector3& v) { return cVector3f(v.x(), v.y(), v.z()); }
/// A rigid transform from a kit matrix; scale and shear are dropped.
btTransform ToBt(const cKitMatrix& a_mtxMatrix);
cKitMatrix FromBt(const btTransform& aTransform);

//---------------------------------------------------------------------------------------
/// A collision: the Bullet shape bodies use, what it is made of, and what buoyancy and the
/// polygon visit need of it.
struct cCollision : public cKitCollision {
  cKitShapeInfo mInfo;
  int mlReferences = 1;
  /// The shape given to bodies and shape tests (a one-part compound when there is an offset).
  btCollisionShape* mpShape = nullptr;
  /// The primitive before its offset (null for null, tree and compound collisions).
  btConvexShape* mpPrimitive = nullptr;
  std::vector<std::unique_ptr<btCollisionShape>> mvOwnedShapes;
  /// Compound: the primitive collisions it is made of (flattened), each holding a reference.
  std::vector<cCollision*> mvPieces;

  // Triangle tree.
  std::unique_ptr<btTriangleMesh> mpMesh;
  std::vector<std::unique_ptr<btTriangleMesh>> mvRetiredMeshes;
  /// Per Bullet triangle: the face attribute, and the vertices in the kit's winding.
  std::vector<int> mvTriangleAttributes;
  std::vector<cVector3f> mvTriangleVertices;
  bool mbOptimised = false;

  // Made on first use.
  bool mbSamplesMade = false;
  cKitVolumeSamples mSamples;
  bool mbHullMade = false;
  std::vector<cVector3f> mvHullTriangles;

  ~cCollision() override;
  bool IsTree() const { return mInfo.mType == eKitShape_Tree; }
  /// The primitive pieces buoyancy and the polygon visit walk: itself, or a compound's parts.
  std::vector<cCollision*> Pieces();
};

/// Gives back one reference; the last one frees the collision and its compound pieces' references.
void DropCollision(cCollision* apCollision);

//---------------------------------------------------------------------------------------
/// The settings and callbacks of one pair of material groups.
struct cPairSettings {
  float mfElasticity = 0.4f;
  float mfStaticFriction = 0.9f;
  float mfKineticFriction = 0.5f;
  bool mbContinuous = false;
  tKitContactBeginCallback mpBegin = nullptr;
  tKitContactProcessCallback mpProcess = nullptr;
  tKitContactEndCallback mpEnd = nullptr;
  void* mpPairData = nullptr;
};

/// The dispatcher of a world, so that its near callback can find the world.
class cDispatcher : public btCollisionDispatcher {
 public:
  cDispatcher(btCollisionConfiguration* apConfig, cWorld* apWorld)
      : btCollisionDispatcher(apConfig), mpWorld(apWorld) {}
  cWorld* mpWorld;
};

/// Bullet's world with its own continuous sweep: extended to bodies whose shape is a compound (an
/// item of several pieces, or one whose centre of mass is off its origin), which Bullet does not
/// sweep, and exact for small spheres against triangle trees, where Bullet's sweep misses large
/// triangles. Each convex piece is swept as a sphere inside it, as Bullet sweeps a convex body,
/// and a flat or long one about its ends too.
class cDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  /// Scratch for a sweep: the triangle trees near its path.
  std::vector<const btCollisionObject*>& ScratchTrees() { return mvScratchTrees; }

 protected:
  void createPredictiveContacts(btScalar afStep) override;
  void integrateTransforms(btScalar afStep) override;

 private:
  /// Scratch: the bodies Bullet's own integration moves.
  btAlignedObjectArray<btRigidBody*> mvPlainBodies;
  std::vector<const btCollisionObject*> mvScratchTrees;
};

struct cWorld : public cKitWorld {
  btDefaultCollisionConfiguration mConfig{CollisionConstructionInfo()};
  cDispatcher mDispatcher;
  btDbvtBroadphase mBroadphase;
  btSequentialImpulseConstraintSolver mSolver;
  cDynamicsWorld mWorld;

  int mlGroups = 1;
  /// mlGroups x mlGroups settings, symmetric.
  std::vector<cPairSettings> mvPairs;
  std::vector<cBody*> mvBodies;
  std::vector<cJoint*> mvJoints;
  /// Length of the update in progress (or the last one), seconds.
  float mfStep = 1.0f / 60.0f;
  cVector3f mvWorldMin, mvWorldMax;
  /// Scratch objects for shape tests, and the manifolds of the pair the near callback handles.
  btCollisionObject mTestA, mTestB;
  btManifoldArray mvScratchManifolds;
  /// Per island tag, during auto freezing: -1 not seen, 0 an awake body still moves, 1 ready.
  std::vector<signed char> mvIslandReady;

  cWorld();
  ~cWorld() override;
  const cPairSettings& Pair(int alGroup0, int alGroup1) const;
  cPairSettings& EditPair(int alGroup0, int alGroup1);
};

//---------------------------------------------------------------------------------------
/// Aligned to a cache line, which holds what the near callback and the per-update walks over
/// the bodies read: the Bullet body, user data, group, awake and freeze state and callbacks.
struct alignas(64) cBody : public cKitBody {
  std::unique_ptr<btRigidBody> mpRigid;
  void* mpUserData = nullptr;
  int mlGroup = 0;
  /// mfMass > 0 and not a tree; set with the mass (the collision never changes).
  bool mbDynamic = false;
  bool mbWasAwake = false;
  bool mbAutoFreeze = true;
  int mlRestSteps = 0;
  int mlFreezeSteps = 10;
  float mfFreezeLinear = 0.01f;
  float mfFreezeAngular = 0.01f;
  tKitForceAndTorqueCallback mpForceCallback = nullptr;
  tKitTransformCallback mpTransformCallback = nullptr;

  cWorld* mpWorld = nullptr;
  cCollision* mpCollision = nullptr;
  /// The collision moved so that the centre of mass is Bullet's body origin (null when the
  /// centre of mass is the body's origin).
  std::unique_ptr<btCompoundShape> mpShifted;
  cVector3f mvCentreOfMass;
  float mfMass = 0;
  cVector3f mvInertia;
  bool mbContinuous = false;
  float mfLinearDamping = 0.1f;
  cVector3f mvAngularDamping = cVector3f(0.1f, 0.1f, 0.1f);
  std::vector<cJoint*> mvJoints;

  bool IsDynamic() const { return mbDynamic; }
  bool IsAwake() const { return IsDynamic() && mpRigid->isActive(); }
  /// The body's own placement (origin, not centre of mass).
  btTransform GetFrame() const;
  void SetFrame(const btTransform& aFrame);
  /// In the header: the near callback asks it twice for every contact point.
  btVector3 VelocityAt(const btVector3& avPoint) const {
    if (mpRigid->isStaticObject()) return btVector3(0, 0, 0);
    return mpRigid->getVelocityInLocalPoint(avPoint - mpRigid->getCenterOfMassPosition());
  }
};

//---------------------------------------------------------------------------------------
enum eJointKind { eJointKind_Ball, eJointKind_Hinge, eJointKind_Slider, eJointKind_Corkscrew };

class cConstraint;

struct cJoint : public cKitJoint {
  cWorld* mpWorld = nullptr;
  eJointKind mKind = eJointKind_Ball;
  cBody* mpChild = nullptr;
  cBody* mpParent = nullptr;
  void* mpUserData = nullptr;
  bool mbCollide = true;
  float mfStiffness = 0.9f;
  tKitJointLimitCallback mpCallback = nullptr;
  cKitJointRow mvRows[kKitMaxJointRows];
  unsigned mlApplied = 0;

  // The frame of the joint in each body's own frame (in world space when there is no parent).
  btVector3 mvPivotInChild, mvPivotInParent;
  btVector3 mvPinInChild, mvPinInParent;
  btVector3 mvRefInChild, mvRefInParent;
  /// Parent's rotation inverted times the child's, when the joint was made.
  btQuaternion mRelative0;

  // Ball limits.
  bool mbHasCone = false;
  float mfMaxCone = 0, mfMaxTwist = 0;
  btVector3 mvConeInChild, mvConeInParent, mvTwistRefInChild, mvTwistRefInParent;

  std::unique_ptr<cConstraint> mpConstraint;
  btJointFeedback mFeedback;

  ~cJoint() override;
  bool IsActive() const { return mpConstraint != nullptr; }
  btTransform ChildFrame() const;
  btTransform ParentFrame() const;
  btVector3 PinWorld() const;
  float Angle() const;
  float Omega() const;
  float Position() const;
  float Veloc() const;
  /// After the solver: a stop row (one bounded on one side) may have moved the joint back
  /// towards its limit; that correction speed is taken back, so the stop mends the position
  /// without throwing the joint off the limit.
  void SettleStops();
  /// Takes the constraint out of the Bullet world and frees it (the handle stays).
  void Detach();
  /// Puts the constraint in the Bullet world with the current collision state.
  void Attach();
};

/// The Bullet constraint of a joint: point, pin and limit rows built from the joint's frames.
class cConstraint : public btTypedConstraint {
 public:
  cConstraint(cJoint* apJoint, btRigidBody& aChild, btRigidBody& aParent);
  void getInfo1(btConstraintInfo1* apInfo) override;
  void getInfo2(btConstraintInfo2* apInfo) override;
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

 private:
  cJoint* mpJoint;
  // Limit rows found by getInfo1 for getInfo2.
  bool mbConeRow = false, mbTwistRow = false;
  btVector3 mvConeAxis;
  /// Gaps left to the cone and to the nearer twist end (negative beyond them).
  float mfConeError = 0, mfTwistError = 0;
  float mfTwistSign = 1;
};

/// Swing and twist of a ball joint with cone limits: the axis and angle by which the child's pin
/// has left the parent's, and the child's turn about the parent's pin.
void BallSwingTwist(const cJoint& aJoint, btVector3& avSwingAxis, float& afSwing, float& afTwist);

}  // namespace bulletkit
}  // namespace physkit
}  // namespace kes
