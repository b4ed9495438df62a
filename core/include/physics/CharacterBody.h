#pragma once
// The kinematic body that carries the player and the enemies through a physics world: placed
// by hand every step and pushed out of what it touches by shape queries, not moved by the
// solver. It walks with its own speeds per direction, falls under gravity, climbs steps,
// pushes light bodies, rides bodies it stands on and carries a camera and a model along.

#include <list>
#include <vector>

#include "math/MathTypes.h"
#include "physics/PhysicsWorld.h"
#include "system/Container.h"
#include "system/SaveData.h"
#include "system/SaveObject.h"
#include "system/String.h"

namespace kes {

class iPhysicsWorld;
class iPhysicsBody;
class iCollideShape;
class iEntity3D;
class cCamera3D;
class iCharacterBody;

/// Walking directions; every per-direction member is indexed by them.
enum eCharDir : int { eCharDir_Forward = 0, eCharDir_Right = 1, eCharDir_LastEnum = 2 };

//---------------------------------------------------------------------------------------
/// What a user of a character is told; not owned by the character.
class iCharacterBodyCallback {
 public:
  virtual ~iCharacterBodyCallback() {}
  /// The character found ground after an update without; avVel is its velocity from before
  /// the contact (y negative when falling).
  virtual void OnHitGround(iCharacterBody* apCharBody, const cVector3f& avVel) = 0;
  /// The character's vertical move touched apBody.
  virtual void OnGravityCollide(iCharacterBody* apCharBody, iPhysicsBody* apCollideBody,
                                cCollideData* apCollideData) = 0;
};

//---------------------------------------------------------------------------------------
/// The step rays' callback: the nearest hit on a body the character can stand on.
class cCharacterBodyRay : public iPhysicsRayCallback {
 public:
  /// Starts a new cast: nothing found yet.
  void Reset() {
    mfMinDist = 10000;
    mbCollide = false;
  }
  /// Counts bodies that are not characters' and collide with characters; always goes on.
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override;

  float mfMinDist = 10000;
  bool mbCollide = false;
};

/// Told of every body the character's vertical move touches: riding, weight and the user's
/// callback.
class cCharacterBodyCollideGravity : public iPhysicsWorldCollisionCallback {
 public:
  explicit cCharacterBodyCollideGravity(iCharacterBody* apCharBody) : mpCharBody(apCharBody) {}
  void OnCollision(iPhysicsBody* apBody, cCollideData* apCollideData) override;

 private:
  iCharacterBody* mpCharBody;
};

/// Told of every body the character's walk touches: pushes light bodies away, up to the speed of
/// the walk.
class cCharacterBodyCollidePush : public iPhysicsWorldCollisionCallback {
 public:
  explicit cCharacterBodyCollidePush(iCharacterBody* apCharBody) : mpCharBody(apCharBody) {}
  void OnCollision(iPhysicsBody* apBody, cCollideData* apCollideData) override;

 private:
  iCharacterBody* mpCharBody;
};

//---------------------------------------------------------------------------------------
/// Save record of a character; recreated in the physics world of the scene's current world.
class cSaveData_iCharacterBody : public iSaveData {
  kSerializableClassInit(cSaveData_iCharacterBody)
 public:
  iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  /// 1: after the bodies.
  int GetSaveCreatePrio() override;

  tString msName;
  float mfMass = 0;
  bool mbGravityActive = true;
  float mfMaxGravitySpeed = 0;
  bool mbActive = true;
  bool mbCollideCharacter = true;
  cVector3f mvPosition;
  cVector3f mvLastPosition;
  float mfMaxPosMoveSpeed[2] = {0, 0};
  float mfMaxNegMoveSpeed[2] = {0, 0};
  float mfMoveSpeed[2] = {0, 0};
  float mfMoveAcc[2] = {0, 0};
  float mfMoveDeacc[2] = {0, 0};
  bool mbMoving[2] = {false, false};
  float mfPitch = 0;
  float mfYaw = 0;
  bool mbOnGround = false;
  float mfMaxPushMass = 0;
  float mfPushForce = 0;
  cVector3f mvForce;
  cVector3f mvVelolcity;
  cVector3f mvSize;
  cMatrixf m_mtxMove;
  int mlEntityId = -1;
  cMatrixf m_mtxEntityOffset;
  int mlEntitySmoothPosNum = 0;
  float mfMaxStepHeight = 0;
  float mfStepClimbSpeed = 0;
  float mfClimbForwardMul = 0;
  float mfClimbHeightAdd = 0;
  bool mbClimbing = false;
  float mfGroundFriction = 0;
  int mlBodyId = -1;
  cContainerVec<int> mvExtraBodyIds;
};

//---------------------------------------------------------------------------------------
/// Made only by iPhysicsWorld::CreateCharacterBody, which updates it once per physics step
/// before the bodies move, and deletes it with the world or DestroyCharacterBody.
class iCharacterBody : public iSaveObject {
 public:
  /// avSize is (width, height, depth); the first size body is made in apWorld.
  iCharacterBody(const tString& asName, iPhysicsWorld* apWorld, const cVector3f& avSize);
  /// Destroys every size body through the world.
  virtual ~iCharacterBody();

  void SaveToSaveData(iSaveData* apSaveData) override;
  void LoadFromSaveData(iSaveData* apSaveData) override;
  iSaveData* CreateSaveData() override;
  void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;

  /// One movement step of afTimeStep seconds (> 0); nothing while inactive.
  void Update(float afTimeStep);

  const tString& GetName() const { return msName; }

  //------------------------------------------------------------------------------------
  // Walking

  /// speed[dir] += acceleration[dir] × afMul × afTimeStep within the direction's limits, and
  /// marks the direction as moved in this step (so it does not decelerate).
  void Move(eCharDir aDir, float afMul, float afTimeStep);

  void SetMoveSpeed(eCharDir aDir, float afX) { mfMoveSpeed[aDir] = afX; }
  float GetMoveSpeed(eCharDir aDir) const { return mfMoveSpeed[aDir]; }
  /// Units per second per second.
  void SetMoveAcc(eCharDir aDir, float afX) { mfMoveAcc[aDir] = afX; }
  float GetMoveAcc(eCharDir aDir) const { return mfMoveAcc[aDir]; }
  void SetMoveDeacc(eCharDir aDir, float afX) { mfMoveDeacc[aDir] = afX; }
  float GetMoveDeacc(eCharDir aDir) const { return mfMoveDeacc[aDir]; }
  /// Units per second; the negative limit is given as a negative number.
  void SetMaxPositiveMoveSpeed(eCharDir aDir, float afX) { mfMaxPosMoveSpeed[aDir] = afX; }
  float GetMaxPositiveMoveSpeed(eCharDir aDir) const { return mfMaxPosMoveSpeed[aDir]; }
  void SetMaxNegativeMoveSpeed(eCharDir aDir, float afX) { mfMaxNegMoveSpeed[aDir] = afX; }
  float GetMaxNegativeMoveSpeed(eCharDir aDir) const { return mfMaxNegMoveSpeed[aDir]; }

  /// Radians.
  void SetYaw(float afX) { mfYaw = afX; }
  void AddYaw(float afX) { mfYaw += afX; }
  float GetYaw() const { return mfYaw; }
  void SetPitch(float afX) { mfPitch = afX; }
  void AddPitch(float afX) { mfPitch += afX; }
  float GetPitch() const { return mfPitch; }

  /// Rebuilds the move matrix from yaw, pitch and position.
  void UpdateMoveMarix();
  /// Rows: right, up, backward.
  const cMatrixf& GetMoveMatrix() const { return m_mtxMove; }
  cVector3f GetRight() const;
  cVector3f GetUp() const;
  cVector3f GetForward() const;

  //------------------------------------------------------------------------------------
  // Placement

  /// Puts the centre at avPos with no force or velocity; without abSmooth the camera forgets
  /// its smoothing positions and jumps there.
  void SetPosition(const cVector3f& avPos, bool abSmooth = false);
  /// As SetPosition with the feet at avPos.
  void SetFeetPosition(const cVector3f& avPos, bool abSmooth = false);
  const cVector3f& GetPosition() const { return mvPosition; }
  const cVector3f& GetLastPosition() const { return mvLastPosition; }
  /// The centre lowered by half the height of the current shape.
  cVector3f GetFeetPosition() const;
  /// (position − last position) / afFrameTime; zero for a time of 0 or less.
  cVector3f GetVelocity(float afFrameTime) const;

  //------------------------------------------------------------------------------------
  // Forces and gravity

  /// N, applied (divided by the mass) at the next update.
  void SetForce(const cVector3f& avForce) { mvForce = avForce; }
  void AddForce(const cVector3f& avForce) { mvForce += avForce; }
  const cVector3f& GetForce() const { return mvForce; }
  /// kg; must not be 0 while a force is applied.
  void SetMass(float afMass) { mfMass = afMass; }
  float GetMass() const { return mfMass; }

  void SetGravityActive(bool abX) { mbGravityActive = abX; }
  bool GravityIsActive() const { return mbGravityActive; }
  /// Limit on the length of the velocity, units per second.
  void SetMaxGravitySpeed(float afX) { mfMaxGravitySpeed = afX; }
  float GetMaxGravitySpeed() const { return mfMaxGravitySpeed; }
  void SetCustomGravityActive(bool abX) { mbCustomGravity = abX; }
  bool GetCustomGravityActive() const { return mbCustomGravity; }
  void SetCustomGravity(const cVector3f& avX) { mvCustomGravity = avX; }
  const cVector3f& GetCustomGravity() const { return mvCustomGravity; }

  /// The velocity built up by gravity, pushes and forces (not the walking).
  void SetForceVelocity(const cVector3f& avVel) { mvVelolcity = avVel; }
  const cVector3f& GetForceVelocity() const { return mvVelolcity; }

  //------------------------------------------------------------------------------------
  // State

  /// Copied to the size bodies' active flag when it changes.
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }
  /// Copied to the size bodies' collide-character flag when it changes.
  void SetCollideCharacter(bool abX);
  bool GetCollideCharacter() const { return mbCollideCharacter; }
  /// When false, Update only places the body, camera and entity.
  void SetMovesItself(bool abX) { mbMovesItself = abX; }
  bool GetMovesItself() const { return mbMovesItself; }
  bool IsOnGround() const { return mbOnGround; }
  bool IsClimbing() const { return mbClimbing; }

  //------------------------------------------------------------------------------------
  // Sizes

  /// Adds an upright cylinder body for avSize (inactive) and returns its index.
  int AddExtraSize(const cVector3f& avSize);
  /// Makes the size body at alNum current (and active) and the previous one inactive.
  void SetActiveSize(int alNum);
  const cVector3f& GetSize() const { return mvSize; }
  iCollideShape* GetShape() const;
  /// The current size body.
  iPhysicsBody* GetBody() const { return mpBody; }
  iPhysicsBody* GetExtraBody(int alIdx) const { return mvBodies[alIdx]; }
  int GetExtraBodyNum() const { return static_cast<int>(mvBodies.size()); }

  //------------------------------------------------------------------------------------
  // Pushing and stepping

  /// Bodies heavier than this (kg) are not pushed.
  void SetMaxPushMass(float afX) { mfMaxPushMass = afX; }
  float GetMaxPushMass() const { return mfMaxPushMass; }
  /// N.
  void SetPushForce(float afX) { mfPushForce = afX; }
  float GetPushForce() const { return mfPushForce; }
  void SetPushIn2D(bool abX) { mbPushIn2D = abX; }
  bool GetPushIn2D() const { return mbPushIn2D; }

  void SetMaxStepSize(float afX) { mfMaxStepHeight = afX; }
  float GetMaxStepSize() const { return mfMaxStepHeight; }
  /// Units per second.
  void SetStepClimbSpeed(float afX) { mfStepClimbSpeed = afX; }
  float GetStepClimbSpeed() const { return mfStepClimbSpeed; }
  void SetClimbForwardMul(float afX) { mfClimbForwardMul = afX; }
  float GetClimbForwardMul() const { return mfClimbForwardMul; }
  void SetClimbHeightAdd(float afX) { mfClimbHeightAdd = afX; }
  float GetClimbHeightAdd() const { return mfClimbHeightAdd; }
  /// Also look for steps 45 degrees to either side of the motion.
  void SetAccurateClimbing(bool abX) { mbAccurateClimbing = abX; }
  bool GetAccurateClimbing() const { return mbAccurateClimbing; }
  /// Wake sleeping bodies resting on the character's head.
  void SetEnableNearbyBodies(bool abX) { mbEnableNearbyBodies = abX; }
  bool GetEnableNearbyBodies() const { return mbEnableNearbyBodies; }

  /// Units per second per second of horizontal slowing of the force velocity.
  void SetGroundFriction(float afX) { mfGroundFriction = afX; }
  float GetGroundFriction() const { return mfGroundFriction; }
  void SetAirFriction(float afX) { mfAirFriction = afX; }
  float GetAirFriction() const { return mfAirFriction; }

  //------------------------------------------------------------------------------------
  // Camera and entity that follow

  void SetCamera(cCamera3D* apCam) { mpCamera = apCam; }
  cCamera3D* GetCamera() const { return mpCamera; }
  void SetCameraPosAdd(const cVector3f& avAdd) { mvCameraPosAdd = avAdd; }
  const cVector3f& GetCameraPosAdd() const { return mvCameraPosAdd; }
  /// Positions averaged for the camera (0: none).
  void SetCameraSmoothPosNum(int alNum) { mlCameraSmoothPosNum = alNum; }
  int GetCameraSmoothPosNum() const { return mlCameraSmoothPosNum; }

  void SetEntity(iEntity3D* apEntity) { mpEntity = apEntity; }
  iEntity3D* GetEntity() const { return mpEntity; }
  void SetEntityOffset(const cMatrixf& a_mtxOffset) { m_mtxEntityOffset = a_mtxOffset; }
  const cMatrixf& GetEntityOffset() const { return m_mtxEntityOffset; }
  void SetEntityPostOffset(const cMatrixf& a_mtxOffset) { m_mtxEntityPostOffset = a_mtxOffset; }
  const cMatrixf& GetEntityPostOffset() const { return m_mtxEntityPostOffset; }
  void SetEntitySmoothPosNum(int alNum) { mlEntitySmoothPosNum = alNum; }
  int GetEntitySmoothPosNum() const { return mlEntitySmoothPosNum; }

  void UpdateCamera();
  void UpdateEntity();

  //------------------------------------------------------------------------------------
  // Riding

  /// Leaves the old body's attached characters and joins the new one's.
  void SetAttachedBody(iPhysicsBody* apBody);
  iPhysicsBody* GetAttachedBody() const { return mpAttachedBody; }
  /// Moves with the attached body's translation since the last update.
  void UpdateAttachment();

  void SetCallback(iCharacterBodyCallback* apCallback) { mpCallback = apCallback; }
  iCharacterBodyCallback* GetCallback() const { return mpCallback; }

  iPhysicsWorld* GetWorld() const { return mpWorld; }

 protected:
  friend class cCharacterBodyCollideGravity;
  friend class cCharacterBodyCollidePush;
  friend class cSaveData_iCharacterBody;

  /// A shape for avSize: a sphere when it is as high as it is wide, else an upright cylinder.
  iCollideShape* CreateSizeShape(const cVector3f& avSize, bool abAllowSphere);
  /// A size body on apShape with the character fields set.
  iPhysicsBody* CreateSizeBody(iCollideShape* apShape);
  /// Height of a shape: its full vertical extent (a sphere's is twice its radius).
  static float ShapeHeight(iCollideShape* apShape);
  /// The current shape at avPos tested against the world; returns the pushed-out point.
  cVector3f TestShapeAt(const cVector3f& avPos, bool* apCollided, iPhysicsWorldCollisionCallback* apCallback);
  /// Looks for a step low enough to climb ahead of the walk and starts climbing it.
  void ClimbStep(const cVector3f& avWalk, float afTimeStep);
  /// True when a wall, floor or other body that stops characters lies between the two points.
  bool SolidBetween(const cVector3f& avFrom, const cVector3f& avTo);
  /// The end of an update that does not move by itself: places body, camera and entity.
  void FinishWithoutMoving();
  /// Wakes the sleeping bodies that rest on the character's head.
  void WakeBodiesAbove();
  /// Puts the current size body at avPos.
  void PlaceBody(const cVector3f& avPos);

  tString msName;

  float mfMass;
  bool mbActive;
  bool mbCollideCharacter;
  bool mbMovesItself;

  bool mbGravityActive;
  float mfMaxGravitySpeed;
  bool mbCustomGravity;
  cVector3f mvCustomGravity;

  cVector3f mvPosition;
  cVector3f mvLastPosition;

  float mfMaxPosMoveSpeed[2];
  float mfMaxNegMoveSpeed[2];
  float mfMoveSpeed[2];
  float mfMoveAcc[2];
  float mfMoveDeacc[2];
  bool mbMoving[2];

  float mfPitch;
  float mfYaw;

  bool mbOnGround;

  float mfMaxPushMass;
  float mfPushForce;
  bool mbPushIn2D;
  /// The walk of the update under way per second, and its time step: a push gives a body no
  /// more speed than the walk has.
  cVector3f mvPushWalkVelocity{0, 0, 0};
  float mfPushTimeStep = 0;

  float mfCheckStepClimbCount;
  float mfCheckStepClimbInterval;

  cVector3f mvForce;
  cVector3f mvVelolcity;

  cVector3f mvSize;

  cMatrixf m_mtxMove;

  cCamera3D* mpCamera;
  cVector3f mvCameraPosAdd;
  int mlCameraSmoothPosNum;
  std::list<cVector3f> mlstCameraPos;

  iEntity3D* mpEntity;
  cMatrixf m_mtxEntityOffset;
  cMatrixf m_mtxEntityPostOffset;
  int mlEntitySmoothPosNum;
  std::list<cVector3f> mlstEntityPos;

  float mfGroundFriction;
  float mfAirFriction;

  iPhysicsBody* mpAttachedBody;
  cMatrixf m_mtxAttachedPrevMatrix;
  bool mbAttachmentJustAdded;

  iCharacterBodyCallback* mpCallback;

  cCharacterBodyRay* mpRayCallback;
  cCharacterBodyCollideGravity* mpCollideCallbackGravity;
  cCharacterBodyCollidePush* mpCollideCallbackPush;

  float mfMaxStepHeight;
  float mfStepClimbSpeed;
  float mfClimbForwardMul;
  float mfClimbHeightAdd;
  bool mbClimbing;
  bool mbAccurateClimbing;
  bool mbEnableNearbyBodies;

  iPhysicsBody* mpBody;
  iPhysicsWorld* mpWorld;
  std::vector<iPhysicsBody*> mvBodies;
};

typedef std::list<iCharacterBody*> tCharacterBodyList;
typedef tCharacterBodyList::iterator tCharacterBodyListIt;

}  // namespace kes
