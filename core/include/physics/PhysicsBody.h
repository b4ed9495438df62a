#pragma once
// A rigid body of a physics world: a collide shape with mass and a physics material,
// velocities and damping, forces and impulses, sleeping control, buoyancy and the per-step
// bookkeeping of contact sounds. It is a 3D entity, so it has a name and a transform and lives
// in the 3D world's portal container, where shape and sector queries find it.

#include <list>
#include <unordered_map>
#include <vector>

#include "math/MathTypes.h"
#include "physics/PhysicsBodyRef.h"
#include "scene/Entity3D.h"
#include "sound/SoundEntity.h"
#include "system/Container.h"
#include "system/SaveData.h"

namespace kes {

class iPhysicsWorld;
class iPhysicsBody;
class iCollideShape;
class iPhysicsMaterial;
class iPhysicsJoint;
class iCharacterBody;
class cNode3D;
class cSoundEntity;
class iLowLevelGraphics;
class cPhysicsContactData;

//---------------------------------------------------------------------------------------
/// A body's collision listener. Listeners are not owned by the body.
class iPhysicsBodyCallback {
 public:
  virtual ~iPhysicsBodyCallback() {}
  /// Asked when the kit finds apBody and apCollideBody touching in an update; false makes the
  /// pair pass through each other for that update.
  virtual bool OnBeginCollision(iPhysicsBody* apBody, iPhysicsBody* apCollideBody) = 0;
  /// What the pair's contacts added up to in an update.
  virtual void OnCollide(iPhysicsBody* apBody, iPhysicsBody* apCollideBody, cPhysicsContactData* apContactData) = 0;
};

typedef std::list<iPhysicsBodyCallback*> tPhysicsBodyCallbackList;
typedef tPhysicsBodyCallbackList::iterator tPhysicsBodyCallbackListIt;

typedef std::vector<iPhysicsJoint*> tPhysicsJointVec;
typedef std::list<iCharacterBody*> tCharacterBodyList;

//---------------------------------------------------------------------------------------
/// A fluid the body floats in; set whole by the game's liquid areas.
class cPhysicsBody_Buoyancy {
 public:
  bool mbActive = false;
  /// Density of the fluid, kg per cubic metre.
  float mfDensity = 1;
  /// Drag against linear and angular motion while submerged.
  float mfLinearViscosity = 1;
  float mfAngularViscosity = 1;
  /// The fluid surface (normal and distance) in world space.
  cPlanef mSurface;
  /// Flow of the fluid; carried for the areas that read it, not applied by the simulation.
  cVector3f mvFlow;
};

//---------------------------------------------------------------------------------------
/// Save record of one collide shape (or one sub shape of a compound).
class cSaveData_iCollideShape : public iSerializable {
  kSerializableClassInit(cSaveData_iCollideShape)
 public:
  int mType = 0;  // eCollideShapeType
  cMatrixf m_mtxOffset;
  cVector3f mvSize;
};

/// Save record of a body. Recreated in the physics world of the scene's current 3D world.
class cSaveData_iPhysicsBody : public cSaveData_iEntity3D {
  kSerializableClassInit(cSaveData_iPhysicsBody)
 public:
  /// A new body with the recorded shape(s) and name, or null without a usable shape.
  iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  /// 0: bodies come before the joints and characters that refer to them.
  int GetSaveCreatePrio() override;

  cContainerList<cSaveData_iCollideShape> mlstShapes;
  tString msMaterial;
  bool mbBlocksSound = false;
  bool mbIsCharacter = false;
  bool mbCollideCharacter = true;
  cVector3f mvLinearVelocity;
  cVector3f mvAngularVelocity;
  float mfLinearDamping = 0;
  float mfAngularDamping = 0;
  float mfMaxLinearSpeed = 0;
  float mfMaxAngularSpeed = 0;
  float mfMass = 0;
  bool mbEnabled = true;
  bool mbAutoDisable = true;
  bool mbContinuousCollision = true;
  bool mbGravity = true;
  bool mbCollide = true;
};

//---------------------------------------------------------------------------------------
/// Made only by iPhysicsWorld::CreateBody and removed by iPhysicsWorld::DestroyBody.
class iPhysicsBody : public iEntity3D {
 public:
  /// Takes one user of apShape, fits the bounding box to the shape's and takes the world's
  /// material "Default".
  iPhysicsBody(const tString& asName, iPhysicsWorld* apWorld, iCollideShape* apShape);
  virtual ~iPhysicsBody();

  /// The bodies that exist now, by serial, for cPhysicsBodyRef.
  static std::unordered_map<unsigned long long, iPhysicsBody*>& LiveBodies();

  void SaveToSaveData(iSaveData* apSaveData) override;
  void LoadFromSaveData(iSaveData* apSaveData) override;
  iSaveData* CreateSaveData() override;
  void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;

  /// "Body".
  tString GetEntityType() override { return "Body"; }

  /// Run by the world just before it deletes the body: drops the node, gives the shape back,
  /// leaves (and where nothing is left, destroys) the attached joints, destroys the contact
  /// sounds the 3D world still holds and frees the kit body.
  void Destroy();

  //------------------------------------------------------------------------------------
  // Kit-bound properties

  virtual void SetMaterial(iPhysicsMaterial* apMaterial) = 0;
  iPhysicsMaterial* GetMaterial() const { return mpMaterial; }
  iCollideShape* GetShape() const { return mpShape; }

  /// m/s, world space.
  virtual void SetLinearVelocity(const cVector3f& avVel) = 0;
  virtual cVector3f GetLinearVelocity() const = 0;
  /// rad/s, world space.
  virtual void SetAngularVelocity(const cVector3f& avVel) = 0;
  virtual cVector3f GetAngularVelocity() const = 0;
  virtual void SetLinearDamping(float afDamping) = 0;
  virtual float GetLinearDamping() const = 0;
  virtual void SetAngularDamping(float afDamping) = 0;
  virtual float GetAngularDamping() const = 0;
  /// Speed limits applied in every kit update; 0 means no limit.
  virtual void SetMaxLinearSpeed(float afSpeed) = 0;
  virtual float GetMaxLinearSpeed() const = 0;
  virtual void SetMaxAngularSpeed(float afSpeed) = 0;
  virtual float GetMaxAngularSpeed() const = 0;

  /// The inertia tensor in world axes.
  virtual cMatrixf GetInertiaMatrix() = 0;
  /// kg; 0 makes the body static.
  virtual void SetMass(float afMass) = 0;
  virtual float GetMass() const = 0;
  /// Centre of mass in the body's frame.
  virtual void SetMassCentre(const cVector3f& avCentre) = 0;
  virtual cVector3f GetMassCentre() const = 0;

  /// Forces (N) and torques (N m) gathered for the next step; they wake the body.
  virtual void AddForce(const cVector3f& avForce) = 0;
  virtual void AddForceAtPosition(const cVector3f& avForce, const cVector3f& avPos) = 0;
  virtual void AddTorque(const cVector3f& avTorque) = 0;
  /// An impulse at the centre of mass, applied at once.
  virtual void AddImpulse(const cVector3f& avImpulse) = 0;
  virtual void AddImpulseAtPosition(const cVector3f& avImpulse, const cVector3f& avPos) = 0;

  /// Awake (true) or asleep (false).
  virtual void SetEnabled(bool abEnabled) = 0;
  virtual bool GetEnabled() const = 0;
  virtual void SetAutoDisable(bool abEnabled) = 0;
  virtual bool GetAutoDisable() const = 0;
  virtual void SetAutoDisableLinearThreshold(float afThresold) = 0;
  virtual float GetAutoDisableLinearThreshold() const = 0;
  virtual void SetAutoDisableAngularThreshold(float afThresold) = 0;
  virtual float GetAutoDisableAngularThreshold() const = 0;
  virtual void SetAutoDisableNumSteps(int alNum) = 0;
  virtual int GetAutoDisableNumSteps() const = 0;

  virtual void SetContinuousCollision(bool abOn) = 0;
  virtual bool GetContinuousCollision() = 0;

  /// Whether the world's gravity pulls the body.
  virtual void SetGravity(bool abEnabled) = 0;
  virtual bool GetGravity() const = 0;

  /// Outlines every polygon of the body's collision in aColor.
  virtual void RenderDebugGeometry(iLowLevelGraphics* apLowLevel, const cColor& aColor) = 0;

  /// Frees the kit body; part of Destroy.
  virtual void DeleteLowLevel() = 0;

  //------------------------------------------------------------------------------------
  // Kit-independent

  /// Linear velocity plus angular velocity × (avPos − the body's local position).
  cVector3f GetVelocityAtPosition(const cVector3f& avPos);

  /// Joints add and remove themselves.
  void AddJoint(iPhysicsJoint* apJoint);
  /// Removes the first entry equal to apJoint.
  void RemoveJoint(iPhysicsJoint* apJoint);
  iPhysicsJoint* GetJoint(int alIndex);
  int GetJointNum();

  /// An unnamed scene node that then follows the body, made once and owned by the body.
  cNode3D* CreateNode();
  cNode3D* GetNode() const { return mpNode; }

  void AddBodyCallback(iPhysicsBodyCallback* apCallback);
  bool HasBodyCallbacks() const { return !mlstBodyCallbacks.empty(); }
  /// Removes the first entry equal to apCallback.
  void RemoveBodyCallback(iPhysicsBodyCallback* apCallback);
  /// Asks every listener, even after one said no; false when any did.
  bool OnBeginCollision(iPhysicsBody* apBody);
  /// Marks the step as having had a contact and tells every listener.
  void OnCollide(iPhysicsBody* apBody, cPhysicsContactData* apContactData);

  /// Appends the character, moving it to the end when it is already listed.
  void AddAttachedCharacter(iCharacterBody* apChar);
  void RemoveAttachedCharacter(iCharacterBody* apChar);
  const tCharacterBodyList& GetAttachedCharacters() const { return mlstAttachedCharacters; }

  /// Clears the per-step contact flags.
  void UpdateBeforeSimulate(float afTimeStep);
  /// Deferred disabling, the scrape sound's fading and the roll sound.
  void UpdateAfterSimulate(float afTimeStep);

  /// Appends one record for the shape, or one per sub shape of a compound.
  void CreateSaveCollideShapes(cContainerList<cSaveData_iCollideShape>* apShapeList);

  iPhysicsWorld* GetWorld() const { return mpWorld; }

  //------------------------------------------------------------------------------------
  // Contact sound bookkeeping, kept for the surface effects

  iPhysicsBody* GetScrapeBody() const { return mpScrapeBody; }
  void SetScrapeBody(iPhysicsBody* apBody) { mpScrapeBody = apBody; }
  /// The scrape and roll sounds while the body's 3D world still has them; null once the world
  /// has removed them.
  cSoundEntity* GetScrapeSoundEntity() const;
  void SetScrapeSoundEntity(cSoundEntity* apEntity) { mScrapeSoundEntity = apEntity; }
  cSoundEntity* GetRollSoundEntity() const;
  void SetRollSoundEntity(cSoundEntity* apEntity) { mRollSoundEntity = apEntity; }
  const cMatrixf& GetPreveScrapeMatrix() const { return m_mtxPrevScrapeMatrix; }
  void SetPreveScrapeMatrix(const cMatrixf& a_mtxMatrix) { m_mtxPrevScrapeMatrix = a_mtxMatrix; }
  bool HasImpact() const { return mbHasImpact; }
  void SetHasImpact(bool abX) { mbHasImpact = abX; }
  bool HasSlide() const { return mbHasSlide; }
  void SetHasSlide(bool abX) { mbHasSlide = abX; }
  int GetSlideCount() const { return mlSlideCount; }
  bool HasCollision() const { return mbHasCollision; }

  //------------------------------------------------------------------------------------
  // Plain flags

  void SetPushedByCharacterGravity(bool abX) { mbPushedByCharacterGravity = abX; }
  bool GetPushedByCharacterGravity() const { return mbPushedByCharacterGravity; }
  void SetBlocksSound(bool abX) { mbBlocksSound = abX; }
  bool GetBlocksSound() const { return mbBlocksSound; }
  void SetBlocksLight(bool abX) { mbBlocksLight = abX; }
  bool GetBlocksLight() const { return mbBlocksLight; }
  void SetIsCharacter(bool abX) { mbIsCharacter = abX; }
  bool IsCharacter() const { return mbIsCharacter; }
  void SetCollideCharacter(bool abX) { mbCollideCharacter = abX; }
  bool GetCollideCharacter() const { return mbCollideCharacter; }
  void SetIsRagDoll(bool abX) { mbIsRagDoll = abX; }
  bool IsRagDoll() const { return mbIsRagDoll; }
  void SetCollideRagDoll(bool abX) { mbCollideRagDoll = abX; }
  bool GetCollideRagDoll() const { return mbCollideRagDoll; }
  void SetVolatile(bool abX) { mbVolatile = abX; }
  bool IsVolatile() const { return mbVolatile; }
  void SetCanAttachCharacter(bool abX) { mbCanAttachCharacter = abX; }
  bool GetCanAttachCharacter() const { return mbCanAttachCharacter; }
  void SetDisableAfterSimulation(bool abX) { mbDisableAfterSimulation = abX; }
  bool GetDisableAfterSimulation() const { return mbDisableAfterSimulation; }
  void SetCollide(bool abX) { mbCollide = abX; }
  bool GetCollide() const { return mbCollide; }

  void SetBuoyancy(const cPhysicsBody_Buoyancy& aBuoyancy) { mBuoyancy = aBuoyancy; }
  const cPhysicsBody_Buoyancy& GetBuoyancy() const { return mBuoyancy; }

  void SetUserData(void* apUserData) { mpUserData = apUserData; }
  void* GetUserData() const { return mpUserData; }

  void SetCharacterBody(iCharacterBody* apCharBody) { mpCharacterBody = apCharBody; }

  /// Set by the world when the body is destroyed while the kit steps: the body is inactive,
  /// takes no more callbacks and is deleted once the step has ended.
  void SetDestroyPending() { mbDestroyPending = true; }
  bool IsDestroyPending() const { return mbDestroyPending; }
  iCharacterBody* GetCharacterBody() const { return mpCharacterBody; }

 protected:
  iPhysicsWorld* mpWorld;
  iCollideShape* mpShape;
  iPhysicsMaterial* mpMaterial;
  cNode3D* mpNode;
  iCharacterBody* mpCharacterBody;
  tPhysicsJointVec mvJoints;
  tCharacterBodyList mlstAttachedCharacters;

  cPhysicsBodyRef mpScrapeBody;
  cSoundEntityRef mScrapeSoundEntity;
  cSoundEntityRef mRollSoundEntity;
  cMatrixf m_mtxPrevScrapeMatrix;
  bool mbHasImpact;
  bool mbHasSlide;
  int mlSlideCount;

  // What the contact begin reads of both bodies, for every pair whose bounds touch in a kit
  // update: kept within 16 aligned bytes, so that it is one cache line of the body.
  alignas(16) bool mbCollide;
  bool mbIsCharacter;
  bool mbCollideCharacter;
  bool mbIsRagDoll;
  bool mbCollideRagDoll;
  tPhysicsBodyCallbackList mlstBodyCallbacks;

  bool mbPushedByCharacterGravity;
  bool mbBlocksSound;
  bool mbBlocksLight;
  bool mbVolatile;
  bool mbCanAttachCharacter;

  cPhysicsBody_Buoyancy mBuoyancy;

  bool mbDisableAfterSimulation;
  bool mbHasCollision;

  void* mpUserData;
  bool mbDestroyPending = false;
};

typedef std::list<iPhysicsBody*> tPhysicsBodyList;
typedef tPhysicsBodyList::iterator tPhysicsBodyListIt;
typedef std::vector<iPhysicsBody*> tPhysicsBodyVec;
typedef tPhysicsBodyVec::iterator tPhysicsBodyVecIt;

}  // namespace kes
