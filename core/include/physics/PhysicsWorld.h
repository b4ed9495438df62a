#pragma once
// A physics world: everything that takes part in one rigid-body simulation (collide shapes,
// bodies, joints, controllers, character bodies and materials), stepped once per engine step,
// with ray casts, shape queries and debug drawing. iPhysicsWorld holds the bookkeeping that
// does not depend on the kit; cPhysicsWorldNewton implements the rest.

#include <list>
#include <map>
#include <vector>

#include "math/BoundingVolume.h"
#include "math/MathTypes.h"
#include "physics/CollideData.h"
#include "system/Container.h"
#include "system/String.h"

namespace kes {

class iCollideShape;
class iPhysicsBody;
class iCharacterBody;
class iPhysicsMaterial;
class iPhysicsJoint;
class iPhysicsJointBall;
class iPhysicsJointHinge;
class iPhysicsJointSlider;
class iPhysicsJointScrew;
class iPhysicsController;
class iVertexBuffer;
class iLowLevelGraphics;
class cWorld3D;
class cSaveDataHandler;

typedef std::list<iCollideShape*> tCollideShapeList;
typedef tCollideShapeList::iterator tCollideShapeListIt;
typedef std::vector<iCollideShape*> tCollideShapeVec;

typedef std::list<iPhysicsBody*> tPhysicsBodyList;
typedef tPhysicsBodyList::iterator tPhysicsBodyListIt;
typedef cSTLIterator<iPhysicsBody*, tPhysicsBodyList, tPhysicsBodyListIt> cPhysicsBodyIterator;

typedef std::list<iCharacterBody*> tCharacterBodyList;
typedef tCharacterBodyList::iterator tCharacterBodyListIt;

typedef std::list<iPhysicsJoint*> tPhysicsJointList;
typedef tPhysicsJointList::iterator tPhysicsJointListIt;
typedef cSTLIterator<iPhysicsJoint*, tPhysicsJointList, tPhysicsJointListIt> cPhysicsJointIterator;

typedef std::list<iPhysicsController*> tPhysicsControllerList;
typedef tPhysicsControllerList::iterator tPhysicsControllerListIt;

typedef std::map<tString, iPhysicsMaterial*> tPhysicsMaterialMap;
typedef tPhysicsMaterialMap::iterator tPhysicsMaterialMapIt;
typedef cSTLMapIterator<iPhysicsMaterial*, tPhysicsMaterialMap, tPhysicsMaterialMapIt> cPhysicsMaterialIterator;

typedef std::vector<cCollidePoint> tCollidePointVec;

//---------------------------------------------------------------------------------------
/// One ray-cast hit. Distance, normal and point are written only when the cast asked for
/// them; otherwise they keep the values of an earlier hit.
class cPhysicsRayParams {
 public:
  /// Fraction of the ray from origin (0) to end (1).
  float mfT = 0;
  /// Distance from the origin, metres.
  float mfDist = 0;
  /// Surface normal at the hit, facing the ray's origin.
  cVector3f mvNormal;
  cVector3f mvPoint;
};

/// Receives ray-cast hits. Hits arrive in the kit's order; a caller that needs the nearest
/// compares mfT. No ray cast may be started from inside these calls.
class iPhysicsRayCallback {
 public:
  virtual ~iPhysicsRayCallback() {}
  /// Asked (only when the cast uses the prefilter) before a body is tested; false skips it.
  virtual bool BeforeIntersect(iPhysicsBody* /*apBody*/) { return true; }
  /// One hit; false stops the cast.
  virtual bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) = 0;
};

/// Told of every body a shape-against-world query touches.
class iPhysicsWorldCollisionCallback {
 public:
  virtual ~iPhysicsWorldCollisionCallback() {}
  virtual void OnCollision(iPhysicsBody* apBody, cCollideData* apCollideData) = 0;
};

enum ePhysicsAccuracy : int {
  ePhysicsAccuracy_Low = 0,
  ePhysicsAccuracy_Medium = 1,
  ePhysicsAccuracy_High = 2,
  ePhysicsAccuracy_LastEnum
};

//---------------------------------------------------------------------------------------
/// Objects made by a world belong to it until their destroy operation or DestroyAll. Lookups
/// by name compare the exact name; the first object in creation order wins.
class iPhysicsWorld {
 public:
  iPhysicsWorld();
  /// The implementation's destructor runs DestroyAll.
  virtual ~iPhysicsWorld();

  //------------------------------------------------------------------------------------
  // Stepping

  /// One engine step of afTimeStep seconds: controllers, character bodies, bodies' pre-step,
  /// Simulate, joints (broken ones deleted at once), bodies' post-step. Bodies, joints and
  /// character bodies destroyed during it (from a kit callback, a listener or a script run from
  /// one) leave the world when it ends, never under the kit's feet.
  void Update(float afTimeStep);
  /// Advances the kit in sub-steps of at most the maximum step.
  virtual void Simulate(float afTimeStep) = 0;
  /// Longest sub-step, seconds (1/60 unless set).
  virtual void SetMaxTimeStep(float afTimeStep) = 0;
  virtual float GetMaxTimeStep() = 0;

  /// The box the world lives in. Stored and reported as given; an empty or inverted box never
  /// limits the simulation.
  virtual void SetWorldSize(const cVector3f& avMin, const cVector3f& avMax) = 0;
  virtual cVector3f GetWorldSizeMin() = 0;
  virtual cVector3f GetWorldSizeMax() = 0;

  /// m/s²; applied by the bodies' force callback.
  virtual void SetGravity(const cVector3f& avGravity) = 0;
  virtual cVector3f GetGravity() = 0;

  virtual void SetAccuracyLevel(ePhysicsAccuracy aAccuracy) = 0;
  virtual ePhysicsAccuracy GetAccuracyLevel() = 0;

  //------------------------------------------------------------------------------------
  // Shapes. Each create operation adds the new shape to the world's list; sizes in metres,
  // offsets place the shape in its body's space (null for none).

  virtual iCollideShape* CreateNullShape() = 0;
  virtual iCollideShape* CreateBoxShape(const cVector3f& avSize, cMatrixf* apOffsetMtx) = 0;
  /// avRadii: radius along each axis (an ellipsoid when they differ).
  virtual iCollideShape* CreateSphereShape(const cVector3f& avRadii, cMatrixf* apOffsetMtx) = 0;
  /// Along the local x axis.
  virtual iCollideShape* CreateCylinderShape(float afRadius, float afHeight, cMatrixf* apOffsetMtx) = 0;
  /// Along the local x axis; afHeight is the total length, caps included.
  virtual iCollideShape* CreateCapsuleShape(float afRadius, float afHeight, cMatrixf* apOffsetMtx) = 0;
  /// A static triangle mesh from the buffer's positions and indices.
  virtual iCollideShape* CreateMeshShape(iVertexBuffer* apVtxBuffer) = 0;
  /// A compound of the given shapes, in order. Null entries are skipped; the compound holds a
  /// user of each sub shape and gives it back when it is deleted.
  virtual iCollideShape* CreateCompundShape(tCollideShapeVec& avShapes) = 0;
  /// Removes one user; at none, takes the shape out of the list and deletes it.
  void DestroyShape(iCollideShape* apShape);

  //------------------------------------------------------------------------------------
  // Joints, bodies, characters, controllers, materials

  virtual iPhysicsJointBall* CreateJointBall(const tString& asName, const cVector3f& avPivotPoint,
                                             iPhysicsBody* apParentBody, iPhysicsBody* apChildBody) = 0;
  virtual iPhysicsJointHinge* CreateJointHinge(const tString& asName, const cVector3f& avPivotPoint,
                                               const cVector3f& avPinDir, iPhysicsBody* apParentBody,
                                               iPhysicsBody* apChildBody) = 0;
  virtual iPhysicsJointSlider* CreateJointSlider(const tString& asName, const cVector3f& avPivotPoint,
                                                 const cVector3f& avPinDir, iPhysicsBody* apParentBody,
                                                 iPhysicsBody* apChildBody) = 0;
  virtual iPhysicsJointScrew* CreateJointScrew(const tString& asName, const cVector3f& avPivotPoint,
                                               const cVector3f& avPinDir, iPhysicsBody* apParentBody,
                                               iPhysicsBody* apChildBody) = 0;
  /// Removes the first entry holding the joint (if any) and deletes it (null is ignored).
  void DestroyJoint(iPhysicsJoint* apJoint);
  iPhysicsJoint* GetJoint(const tString& asName);
  cPhysicsJointIterator GetJointIterator() { return cPhysicsJointIterator(&mlstJoints); }

  /// A new material under its name; when the name is taken, the existing entry stays, a
  /// warning is logged and the existing material is returned.
  virtual iPhysicsMaterial* CreateMaterial(const tString& asName) = 0;
  /// The material of that name or null. The first lookup of a material that has surface data
  /// preloads the surface's sounds and particle systems.
  iPhysicsMaterial* GetMaterialFromName(const tString& asName);
  cPhysicsMaterialIterator GetMaterialIterator() { return cPhysicsMaterialIterator(&m_mapMaterials); }

  /// A body on the shape, which gets one more user.
  virtual iPhysicsBody* CreateBody(const tString& asName, iCollideShape* apShape) = 0;
  /// Takes a body of this world out of the 3D world's portal container, lets it release what
  /// it holds and deletes it. A body that is not in the list is left alone.
  void DestroyBody(iPhysicsBody* apBody);
  iPhysicsBody* GetBody(const tString& asName);
  cPhysicsBodyIterator GetBodyIterator() { return cPhysicsBodyIterator(&mlstBodies); }
  /// Appends every body with mass above 0 whose volume overlaps apBV.
  void GetBodiesInBV(cBoundingVolume* apBV, std::list<iPhysicsBody*>* apBodyList);
  /// SetEnabled on every body with mass above 0 whose volume overlaps apBV.
  void EnableBodiesInBV(cBoundingVolume* apBV, bool abEnabled);

  /// avSize: the character's width, height and depth in metres.
  virtual iCharacterBody* CreateCharacterBody(const tString& asName, const cVector3f& avSize) = 0;
  void DestroyCharacterBody(iCharacterBody* apCharBody);
  iCharacterBody* GetCharacterBody(const tString& asName);

  virtual iPhysicsController* CreateController(const tString& asName) = 0;
  void DestroyController(iPhysicsController* apController);

  //------------------------------------------------------------------------------------
  // Queries

  /// Casts a ray from avOrigin to avEnd and hands every hit to the callback; the three flags
  /// ask for distance, normal and point; with abUsePrefilter the callback's BeforeIntersect
  /// decides per body. Inactive bodies are never reported. Not re-entrant.
  virtual void CastRay(iPhysicsRayCallback* apCallback, const cVector3f& avOrigin, const cVector3f& avEnd,
                       bool abCalcDist, bool abCalcNormal, bool abCalcPoint, bool abUsePrefilter = false) = 0;

  /// Contact points of shape A at a_mtxA against shape B at a_mtxB, at most alMaxPoints (clamped
  /// to the world's scratch size of 500 and to apCollideData's size). True on contact.
  virtual bool CheckShapeCollision(iCollideShape* apShapeA, const cMatrixf& a_mtxA, iCollideShape* apShapeB,
                                   const cMatrixf& a_mtxB, cCollideData& aCollideData, int alMaxPoints) = 0;

  /// Tests a shape placed at a_mtxTransform against the bodies near it. apNewPos (when given)
  /// receives the translation pushed out of what it hit: per axis the signed push of largest
  /// magnitude over all contact points (pushes are not summed); exactly the translation when
  /// nothing was hit. The callback hears of every body hit. Returns whether any body was hit.
  /// Without a 3D world every body of this world is a candidate.
  bool CheckShapeWorldCollision(cVector3f* apNewPos, iCollideShape* apShape, const cMatrixf& a_mtxTransform,
                                iPhysicsBody* apSkipBody = nullptr, bool abSkipStatic = false,
                                bool abIsCharacter = false, iPhysicsWorldCollisionCallback* apCallback = nullptr,
                                bool abCollideCharacter = true, bool abDebug = false);

  //------------------------------------------------------------------------------------
  // Debug, saving, teardown

  virtual void RenderDebugGeometry(iLowLevelGraphics* apLowLevel, const cColor& aColor) = 0;
  void RenderContactPoints(iLowLevelGraphics* apLowLevel, const cColor& aPointColor, const cColor& aNormalColor);
  /// While on, every contact of the contact callbacks is kept until the next Update.
  void SetSaveContactPoints(bool abX) { mbSaveContactPoints = abX; }
  bool GetSaveContactPoints() const { return mbSaveContactPoints; }
  tCollidePointVec* GetContactPoints() { return &mvContactPoints; }

  /// Records of every saved body, character body and joint.
  void AddSaveData(cSaveDataHandler* apHandler);

  /// Deletes character bodies, bodies, shapes, joints, controllers and materials, in that order.
  void DestroyAll();

  /// The 3D world that owns this physics world; set by cWorld3D::SetPhysicsWorld.
  cWorld3D* GetWorld3D() const { return mpWorld3D; }
  void SetWorld3D(cWorld3D* apWorld) { mpWorld3D = apWorld; }

  /// True while Update or Simulate runs.
  bool IsStepping() const { return mlStepDepth > 0; }
  /// Deletes the world once the running step has ended (what destroying a stepping world does);
  /// the rest of the step is skipped.
  void DeleteAfterStep() { mbDeleteAfterStep = true; }
  bool IsDeletePending() const { return mbDeleteAfterStep; }

  iPhysicsWorld(const iPhysicsWorld&) = delete;
  iPhysicsWorld& operator=(const iPhysicsWorld&) = delete;

 protected:
  /// Room for the points of one body in a shape-against-world query.
  static constexpr int kWorldCollisionPoints = 32;

  tCollideShapeList mlstShapes;
  tPhysicsBodyList mlstBodies;
  tCharacterBodyList mlstCharBodies;
  tPhysicsMaterialMap m_mapMaterials;
  tPhysicsJointList mlstJoints;
  tPhysicsControllerList mlstControllers;
  cWorld3D* mpWorld3D;
  tCollidePointVec mvContactPoints;
  bool mbSaveContactPoints;

  /// Bracket every kit step. LeaveStep destroys what was destroyed during the outermost step
  /// and returns true when the world itself must now be deleted by the caller (delete this,
  /// touching nothing after).
  void EnterStep() { ++mlStepDepth; }
  bool LeaveStep();

 private:
  /// Destroys what waited for the end of the step.
  void DestroyPending();

  int mlStepDepth = 0;
  bool mbDeleteAfterStep = false;
  std::vector<iPhysicsBody*> mvPendingBodies;
  std::vector<iPhysicsJoint*> mvPendingJoints;
  std::vector<iCharacterBody*> mvPendingCharBodies;

  // The shape-against-world query keeps one collide data for every body it tests.
  cCollideData mWorldCollideData;
};

}  // namespace kes
