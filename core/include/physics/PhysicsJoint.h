#pragma once
// The kind-independent part of every joint that links a child body to a parent body (or to
// the static world): limit listener, limit sounds, the move sound that follows the joint's
// speed, breakage, resting at a limit, sticky ends and the named controllers that drive the
// child and hand over to each other at a limit or destination.

#include <list>
#include <map>
#include <unordered_map>

#include "math/MathTypes.h"
#include "physics/PhysicsController.h"
#include "sound/SoundEntity.h"
#include "system/Container.h"
#include "system/SaveData.h"
#include "system/SaveObject.h"
#include "system/String.h"

namespace kes {

class iPhysicsJoint;
class iPhysicsBody;
class iPhysicsWorld;
class iPhysicsController;
class cSoundEntity;

/// The value GetType returns.
enum ePhysicsJointType : int {
  ePhysicsJointType_Ball = 0,
  ePhysicsJointType_Hinge = 1,
  ePhysicsJointType_Slider = 2,
  ePhysicsJointType_Screw = 3,
  ePhysicsJointType_LastEnum
};

/// Which relative speed of the two bodies drives the move sound.
enum ePhysicsJointSpeed : int {
  ePhysicsJointSpeed_Linear = 0,
  ePhysicsJointSpeed_Angular = 1,
  ePhysicsJointSpeed_LastEnum
};

//---------------------------------------------------------------------------------------
/// What is heard when a joint hits a limit.
class cJointLimitEffect : public iSerializable {
  kSerializableClassInit(cJointLimitEffect)
 public:
  /// Sound-entity data to play; empty for none.
  tString msSound;
  /// Relative speed (m/s) below which nothing plays.
  float mfMinSpeed = 0;
  /// Relative speed (m/s) at which the sound reaches full volume; faster counts as this.
  float mfMaxSpeed = 0;
};

//---------------------------------------------------------------------------------------
/// Told when a joint arrives at one of its limits (once per contact with the limit).
class iPhysicsJointCallback {
 public:
  virtual ~iPhysicsJointCallback() {}
  virtual void OnMinLimit(iPhysicsJoint* apJoint) = 0;
  virtual void OnMaxLimit(iPhysicsJoint* apJoint) = 0;
  /// True for the script listener, whose two function names the joint's save record keeps.
  virtual bool IsScript() = 0;
};

//---------------------------------------------------------------------------------------
/// Save record of a joint; only the kinds' records are created.
class cSaveData_iPhysicsJoint : public iSaveData {
  kSerializableClassInit(cSaveData_iPhysicsJoint)
 public:
  tString msName;
  int mlParentBodyId = -1;
  int mlChildBodyId = -1;
  cMatrixf m_mtxParentBodySetup;
  cMatrixf m_mtxChildBodySetup;
  cVector3f mvPinDir;
  cVector3f mvStartPivotPoint;
  cContainerList<cSaveData_iPhysicsController> mlstControllers;
  cJointLimitEffect mMaxLimit;
  cJointLimitEffect mMinLimit;
  tString msMoveSound;
  float mfMinMoveSpeed = 0;
  float mfMinMoveFreq = 0;
  float mfMinMoveFreqSpeed = 0;
  float mfMinMoveVolume = 0;
  float mfMaxMoveFreq = 0;
  float mfMaxMoveFreqSpeed = 0;
  float mfMaxMoveVolume = 0;
  float mfMiddleMoveSpeed = 0;
  float mfMiddleMoveVolume = 0;
  int mMoveSpeedType = 0;
  bool mbBreakable = false;
  float mfBreakForce = 0;
  tString msBreakSound;
  bool mbBroken = false;
  tString msCallbackMaxFunc;
  tString msCallbackMinFunc;
  bool mbAutoDeleteCallback = false;

 protected:
  /// Makes the kind's joint in apWorld from the record's name, start pivot and pin.
  typedef iPhysicsJoint* (*tCreateJointFunc)(cSaveData_iPhysicsJoint* apData, iPhysicsWorld* apWorld,
                                             iPhysicsBody* apParentBody, iPhysicsBody* apChildBody);
  /// What every kind's CreateSaveObject does: finds the bodies, places them as they were when
  /// the joint was first made, lets aCreate make the joint there and puts them back. Null when
  /// the child body cannot be found or there is no current physics world.
  iSaveObject* CreateJointFromRecord(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame, tCreateJointFunc aCreate);
};

//---------------------------------------------------------------------------------------
typedef std::map<tString, iPhysicsController*> tPhysicsControllerMap;
typedef tPhysicsControllerMap::iterator tPhysicsControllerMapIt;
typedef cSTLMapIterator<iPhysicsController*, tPhysicsControllerMap, tPhysicsControllerMapIt> cPhysicsControllerIterator;

/// Made and destroyed only by the physics world, which also runs OnPhysicsUpdate and
/// CheckBreakage once per step. Loaders and the game set the plain properties directly.
class iPhysicsJoint : public iSaveObject {
 public:
  /// Joins both bodies (apParentBody may be null: the static world) and remembers their
  /// placement; avPivot is in world space.
  iPhysicsJoint(const tString& asName, iPhysicsBody* apParentBody, iPhysicsBody* apChildBody, iPhysicsWorld* apWorld,
                const cVector3f& avPivotPoint);
  /// Deletes an owned callback, destroys the controllers through the world, leaves both
  /// bodies and destroys the move sound.
  virtual ~iPhysicsJoint();

  void SaveToSaveData(iSaveData* apSaveData) override;
  void LoadFromSaveData(iSaveData* apSaveData) override;
  /// Null: only the kinds have records.
  iSaveData* CreateSaveData() override;
  void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;

  //------------------------------------------------------------------------------------
  // Implemented by every kind

  virtual ePhysicsJointType GetType() = 0;
  /// Whether the two bodies still collide with each other.
  virtual void SetCollideBodies(bool abX) = 0;
  virtual bool GetCollideBodies() = 0;
  virtual void SetStiffness(float afX) = 0;
  virtual float GetStiffness() = 0;
  /// Sliding velocity along the pin (m/s, world space); zero for turning kinds.
  virtual cVector3f GetVelocity() = 0;
  /// Turning velocity about the pin (rad/s, world space); zero for sliding kinds.
  virtual cVector3f GetAngularVelocity() = 0;
  /// Force the joint applied in the last kit update (N).
  virtual cVector3f GetForce() = 0;
  /// Slider and screw position along the pin (m); 0 for the other kinds.
  virtual float GetDistance() = 0;
  /// Hinge and screw angle (radians); 0 for the other kinds.
  virtual float GetAngle() = 0;
  /// Frees the kit constraint at once; run when one of the joint's bodies is destroyed, so
  /// the constraint never refers to a body that is gone.
  virtual void ReleaseLowLevel() = 0;
  /// Set by the world when the joint is destroyed while the kit steps: the joint does nothing
  /// more and is deleted once the step has ended.
  void SetDestroyPending() { mbDestroyPending = true; }
  bool IsDestroyPending() const { return mbDestroyPending; }
  /// Counts up with every joint made in the run, from 1; never given twice.
  unsigned long long GetSerial() const { return mlSerial; }
  /// Every joint of every world that is not yet deleted, by serial (cPhysicsJointRef reads it).
  static std::unordered_map<unsigned long long, iPhysicsJoint*>& LiveJoints();

  //------------------------------------------------------------------------------------
  // Bodies

  /// Forgets apBody as parent or child; called by a body that is being destroyed. Once the
  /// child is gone the joint does nothing in its per-step work.
  void RemoveBody(iPhysicsBody* apBody);
  iPhysicsBody* GetParentBody() const { return mpParentBody; }
  iPhysicsBody* GetChildBody() const { return mpChildBody; }
  iPhysicsWorld* GetWorld() const { return mpWorld; }

  //------------------------------------------------------------------------------------
  // Controllers

  /// Files the controller under its name (an existing name keeps its controller) and binds it
  /// to the child body and this joint either way.
  void AddController(iPhysicsController* apController);
  iPhysicsController* GetController(const tString& asName);
  /// Makes the named controller the only active one; false when there is none of that name.
  bool ChangeController(const tString& asName);
  void SetAllControllersPaused(bool abX);
  /// The controllers in ascending name order.
  cPhysicsControllerIterator GetControllerIterator();

  //------------------------------------------------------------------------------------
  // Per step (run by the world)

  /// After the simulation: moves the pivot with the child and runs the move sound.
  void OnPhysicsUpdate();
  /// True when the joint has broken and the world must delete it (the break sound plays).
  bool CheckBreakage();
  /// Breaks the joint at the next CheckBreakage, breakable or not.
  void Break();

  //------------------------------------------------------------------------------------
  // Limits, called by the kinds' limit callbacks while the kit solves a step

  void OnMaxLimit();
  void OnMinLimit();
  /// The joint is inside its limits: the next limit contact counts as a new one.
  void OnNoLimit();
  /// Plays the effect's sound once per limit contact, louder with the bodies' relative speed.
  void LimitEffect(cJointLimitEffect* apEffect);
  /// The move sound's frequency factor and volume for a speed.
  void CalcSoundFreq(float afSpeed, float* apFreq, float* apVol);
  /// Counts limit callbacks close to a limit and sends the child to sleep after enough of them.
  static void CheckLimitAutoSleep(iPhysicsJoint* apJoint, float afMin, float afMax, float afValue);

  //------------------------------------------------------------------------------------
  // Plain properties

  const tString& GetName() const { return msName; }

  const cVector3f& GetPivotPoint() const { return mvPivotPoint; }
  const cVector3f& GetStartPivotPoint() const { return mvStartPivotPoint; }
  const cVector3f& GetLocalPivot() const { return mvLocalPivot; }
  const cVector3f& GetPinDir() const { return mvPinDir; }
  const cMatrixf& GetParentBodySetup() const { return m_mtxParentBodySetup; }
  const cMatrixf& GetChildBodySetup() const { return m_mtxChildBodySetup; }

  void SetMoveSound(const tString& asName) { msMoveSound = asName; }
  const tString& GetMoveSound() const { return msMoveSound; }
  void SetMoveSpeedType(ePhysicsJointSpeed aType) { mMoveSpeedType = aType; }
  ePhysicsJointSpeed GetMoveSpeedType() const { return mMoveSpeedType; }
  void SetMinMoveSpeed(float afX) { mfMinMoveSpeed = afX; }
  float GetMinMoveSpeed() const { return mfMinMoveSpeed; }
  void SetMinMoveFreq(float afX) { mfMinMoveFreq = afX; }
  float GetMinMoveFreq() const { return mfMinMoveFreq; }
  void SetMinMoveFreqSpeed(float afX) { mfMinMoveFreqSpeed = afX; }
  float GetMinMoveFreqSpeed() const { return mfMinMoveFreqSpeed; }
  void SetMinMoveVolume(float afX) { mfMinMoveVolume = afX; }
  float GetMinMoveVolume() const { return mfMinMoveVolume; }
  void SetMaxMoveFreq(float afX) { mfMaxMoveFreq = afX; }
  float GetMaxMoveFreq() const { return mfMaxMoveFreq; }
  void SetMaxMoveFreqSpeed(float afX) { mfMaxMoveFreqSpeed = afX; }
  float GetMaxMoveFreqSpeed() const { return mfMaxMoveFreqSpeed; }
  void SetMaxMoveVolume(float afX) { mfMaxMoveVolume = afX; }
  float GetMaxMoveVolume() const { return mfMaxMoveVolume; }
  void SetMiddleMoveSpeed(float afX) { mfMiddleMoveSpeed = afX; }
  float GetMiddleMoveSpeed() const { return mfMiddleMoveSpeed; }
  void SetMiddleMoveVolume(float afX) { mfMiddleMoveVolume = afX; }
  float GetMiddleMoveVolume() const { return mfMiddleMoveVolume; }

  cJointLimitEffect* GetMaxLimit() { return &mMaxLimit; }
  cJointLimitEffect* GetMinLimit() { return &mMinLimit; }

  /// 0 switches a sticky end off; otherwise the distance (radians or m) from the limit within
  /// which a joint on a static parent holds its child still.
  void SetStickyMinDistance(float afX) { mfStickyMinDistance = afX; }
  float GetStickyMinDistance() const { return mfStickyMinDistance; }
  void SetStickyMaxDistance(float afX) { mfStickyMaxDistance = afX; }
  float GetStickyMaxDistance() const { return mfStickyMaxDistance; }

  void SetBreakable(bool abX) { mbBreakable = abX; }
  bool IsBreakable() const { return mbBreakable; }
  /// N; the joint breaks when the length of GetForce reaches it.
  void SetBreakForce(float afForce) { mfBreakForce = afForce; }
  float GetBreakForce() const { return mfBreakForce; }
  void SetBreakSound(const tString& asSound) { msBreakSound = asSound; }
  const tString& GetBreakSound() const { return msBreakSound; }
  bool IsBroken() const { return mbBroken; }

  void SetLimitAutoSleep(bool abX) { mbLimitAutoSleep = abX; }
  bool GetLimitAutoSleep() const { return mbLimitAutoSleep; }
  void SetLimitAutoSleepDist(float afX) { mfLimitAutoSleepDist = afX; }
  float GetLimitAutoSleepDist() const { return mfLimitAutoSleepDist; }
  void SetLimitAutoSleepNumSteps(int alX) { mlLimitAutoSleepNumSteps = alX; }
  int GetLimitAutoSleepNumSteps() const { return mlLimitAutoSleepNumSteps; }

  /// With abAutoDelete the joint deletes the callback when it is destroyed.
  void SetCallback(iPhysicsJointCallback* apCallback, bool abAutoDelete) {
    mpCallback = apCallback;
    mbAutoDeleteCallback = abAutoDelete;
  }
  iPhysicsJointCallback* GetCallback() const { return mpCallback; }
  bool GetAutoDeleteCallback() const { return mbAutoDeleteCallback; }

  /// The playing move sound; the 3D world clears it when it deletes its sound entities.
  void SetSound(cSoundEntity* apSound) { mSound = apSound; }
  /// The move sound while the 3D world still has it; null once the world has removed it.
  cSoundEntity* GetSound() const;

  bool IsLimitReached() const { return mbLimitReached; }
  int GetSpeedCount() const { return mlSpeedCount; }
  int GetLimitStepCount() const { return mlLimitStepCount; }

 protected:
  /// Whether the per-step work has a child to act on.
  bool HasChild() const { return mpChildBody != nullptr; }
  /// The relative velocity of child and parent of the given kind.
  cVector3f RelativeVelocity(bool abAngular) const;
  /// Creates a sound entity in the physics world's 3D world (null without one).
  cSoundEntity* CreateSoundEntity(const tString& asName, const tString& asData);
  /// A limit was reached: every active controller that ends there hands over to its next one.
  void HandOverControllersAt(ePhysicsControllerEnd aEnd);

  tString msName;

  iPhysicsBody* mpParentBody;
  iPhysicsBody* mpChildBody;
  iPhysicsWorld* mpWorld;

  cMatrixf m_mtxParentBodySetup;
  cMatrixf m_mtxChildBodySetup;

  cVector3f mvPinDir;
  cVector3f mvPivotPoint;
  cVector3f mvStartPivotPoint;
  cVector3f mvLocalPivot;

  float mfStickyMinDistance;
  float mfStickyMaxDistance;

  tPhysicsControllerMap m_mapControllers;

  cJointLimitEffect mMaxLimit;
  cJointLimitEffect mMinLimit;

  int mlSpeedCount;
  cMatrixf m_mtxPrevChild;
  cMatrixf m_mtxPrevParent;

  tString msMoveSound;
  float mfMinMoveSpeed;
  float mfMinMoveFreq;
  float mfMinMoveFreqSpeed;
  float mfMinMoveVolume;
  float mfMaxMoveFreq;
  float mfMaxMoveFreqSpeed;
  float mfMaxMoveVolume;
  float mfMiddleMoveSpeed;
  float mfMiddleMoveVolume;
  ePhysicsJointSpeed mMoveSpeedType;

  bool mbBreakable;
  float mfBreakForce;
  tString msBreakSound;
  bool mbBroken;

  bool mbLimitAutoSleep;
  float mfLimitAutoSleepDist;
  int mlLimitAutoSleepNumSteps;

  cSoundEntityRef mSound;

  bool mbLimitReached;

  iPhysicsJointCallback* mpCallback;
  bool mbAutoDeleteCallback;

  int mlLimitStepCount;

 private:
  bool mbDestroyPending = false;
  const unsigned long long mlSerial;
};

typedef std::list<iPhysicsJoint*> tPhysicsJointList;
typedef tPhysicsJointList::iterator tPhysicsJointListIt;

}  // namespace kes
