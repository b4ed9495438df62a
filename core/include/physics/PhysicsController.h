#pragma once
// A named PID or spring controller that drives the child body of a joint towards a
// destination value: each physics step it reads one input (joint angle or distance, or one
// axis of the body's linear or angular speed), compares it with the destination and applies
// the law's output as a force or torque along one of the body's own axes.

#include <list>

#include "math/MathTypes.h"
#include "math/PidController.h"
#include "physics/PhysicsBodyRef.h"
#include "physics/PhysicsJointRef.h"
#include "system/SaveData.h"
#include "system/SaveObject.h"
#include "system/String.h"

namespace kes {

class iPhysicsWorld;
class iPhysicsBody;
class iPhysicsJoint;

/// The control law; any value other than Pid acts as a spring.
enum ePhysicsControllerType : int {
  ePhysicsControllerType_Pid = 0,
  ePhysicsControllerType_Spring = 1,
  ePhysicsControllerType_LastEnum = 2
};

/// What is measured; LastEnum reads zero.
enum ePhysicsControllerInput : int {
  ePhysicsControllerInput_JointAngle = 0,
  ePhysicsControllerInput_JointDist = 1,
  ePhysicsControllerInput_LinearSpeed = 2,
  ePhysicsControllerInput_AngularSpeed = 3,
  ePhysicsControllerInput_LastEnum = 4
};

/// A component of a vector; LastEnum selects none (input 0, no output).
enum ePhysicsControllerAxis : int {
  ePhysicsControllerAxis_X = 0,
  ePhysicsControllerAxis_Y = 1,
  ePhysicsControllerAxis_Z = 2,
  ePhysicsControllerAxis_LastEnum = 3
};

/// What the output is applied as; LastEnum applies nothing.
enum ePhysicsControllerOutput : int {
  ePhysicsControllerOutput_Force = 0,
  ePhysicsControllerOutput_Torque = 1,
  ePhysicsControllerOutput_LastEnum = 2
};

/// When the controller hands over to its next one: never, at its destination (by itself),
/// or when its joint reaches the minimum or maximum limit (done by the joint).
enum ePhysicsControllerEnd : int {
  ePhysicsControllerEnd_Null = 0,
  ePhysicsControllerEnd_OnDest = 1,
  ePhysicsControllerEnd_OnMin = 2,
  ePhysicsControllerEnd_OnMax = 3,
  ePhysicsControllerEnd_LastEnum
};

//---------------------------------------------------------------------------------------
/// Save record of a controller; it lives only inside a joint's record, so recreating it on
/// its own gives nothing.
class cSaveData_iPhysicsController : public iSaveData {
  kSerializableClassInit(cSaveData_iPhysicsController)
 public:
  /// Null: the joint's record recreates its controllers.
  iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  int GetSaveCreatePrio() override;

  tString msName;
  int mlBodyId = -1;
  int mlJointId = -1;
  float mfA = 0;
  float mfB = 0;
  float mfC = 0;
  float mfDestValue = 0;
  float mfMaxOutput = 0;
  bool mbMulMassWithOutput = false;
  int mType = 0;
  int mInputType = 0;
  int mInputAxis = 0;
  int mOutputType = 0;
  int mOutputAxis = 0;
  int mEndType = 0;
  tString msNextController;
  bool mbActive = false;
  bool mbPaused = false;
};

//---------------------------------------------------------------------------------------
/// Made by iPhysicsWorld::CreateController, which updates it at the start of every physics
/// step; owned by the joint it is added to (which destroys it through the world).
class iPhysicsController : public iSaveObject {
 public:
  /// Inactive, not paused, unbound; PID ring of 10 entries. Gains, destination and the kinds
  /// are left for the creator to set.
  iPhysicsController(const tString& asName, iPhysicsWorld* apWorld);
  virtual ~iPhysicsController();

  void SaveToSaveData(iSaveData* apSaveData) override;
  void LoadFromSaveData(iSaveData* apSaveData) override;
  iSaveData* CreateSaveData() override;
  /// Binds the recorded body and joint.
  void SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;

  /// One control step of afTimeStep seconds (> 0).
  void Update(float afTimeStep);

  /// Resizes the PID rings to alSize entries (at least 1); new entries are 0.
  void SetPidIntegralSize(int alSize);

  /// A change resets the PID history; setting the current value does nothing.
  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }
  /// A paused controller applies nothing and keeps its history.
  void SetPaused(bool abX) { mbPaused = abX; }
  bool IsPaused() const { return mbPaused; }

  /// The measured vector: (a, a, a) for a joint angle or distance, the body's velocity in
  /// world space for speeds, zero otherwise.
  cVector3f GetInputValue(ePhysicsControllerInput aInput);
  /// The vector's component for the axis; 0 for an axis outside X, Y, Z.
  float GetAxisValue(ePhysicsControllerAxis aAxis, const cVector3f& avVec);
  /// The law's output for an error and input over afTimeStep seconds (the PID law updates its
  /// history).
  float GetOutputValue(float afError, float afInput, float afTimeStep);
  /// Applies afValue along the body's own axis as a force or a torque.
  void AddOutputValue(ePhysicsControllerOutput aOutput, ePhysicsControllerAxis aAxis, float afValue);

  //------------------------------------------------------------------------------------
  // Plain properties

  const tString& GetName() const { return msName; }
  iPhysicsWorld* GetWorld() const { return mpWorld; }

  void SetBody(iPhysicsBody* apBody) { mpBody = apBody; }
  iPhysicsBody* GetBody() const { return mpBody; }
  void SetJoint(iPhysicsJoint* apJoint) { mpJoint = apJoint; }
  iPhysicsJoint* GetJoint() const { return mpJoint; }

  /// PID: proportional gain; spring: factor of the error.
  void SetA(float afA) { mfA = afA; }
  float GetA() const { return mfA; }
  /// PID: integral gain; spring: factor of the input (subtracted).
  void SetB(float afB) { mfB = afB; }
  float GetB() const { return mfB; }
  /// PID: derivative gain; unused by the spring.
  void SetC(float afC) { mfC = afC; }
  float GetC() const { return mfC; }

  /// Radians for a joint angle, m for a distance, m/s or rad/s for speeds.
  void SetDestValue(float afX) { mfDestValue = afX; }
  float GetDestValue() const { return mfDestValue; }
  /// 0 or less: unlimited.
  void SetMaxOutput(float afX) { mfMaxOutput = afX; }
  float GetMaxOutput() const { return mfMaxOutput; }
  void SetMulMassWithOutput(bool abX) { mbMulMassWithOutput = abX; }
  bool GetMulMassWithOutput() const { return mbMulMassWithOutput; }

  void SetType(ePhysicsControllerType aType) { mType = aType; }
  ePhysicsControllerType GetType() const { return mType; }
  void SetInputType(ePhysicsControllerInput aInput, ePhysicsControllerAxis aAxis) {
    mInputType = aInput;
    mInputAxis = aAxis;
  }
  ePhysicsControllerInput GetInputType() const { return mInputType; }
  ePhysicsControllerAxis GetInputAxis() const { return mInputAxis; }
  void SetOutputType(ePhysicsControllerOutput aOutput, ePhysicsControllerAxis aAxis) {
    mOutputType = aOutput;
    mOutputAxis = aAxis;
  }
  ePhysicsControllerOutput GetOutputType() const { return mOutputType; }
  ePhysicsControllerAxis GetOutputAxis() const { return mOutputAxis; }
  void SetEndType(ePhysicsControllerEnd aEnd) { mEndType = aEnd; }
  ePhysicsControllerEnd GetEndType() const { return mEndType; }
  void SetNextController(const tString& asName) { msNextController = asName; }
  const tString& GetNextController() const { return msNextController; }

  /// Logs one line per update.
  void SetLogInfo(bool abX) { mbLogInfo = abX; }
  bool GetLogInfo() const { return mbLogInfo; }

  /// Class-wide: when true, joint inputs are not turned into the body's frame. Nothing in the
  /// engine sets it.
  static bool mbUseInputMatrixFix;

 protected:
  /// Clears the PID history: no previous sample, every time step 0.
  void ResetPid();

  iPhysicsWorld* mpWorld;
  tString msName;
  cPhysicsBodyRef mpBody;
  /// The joint owns the controller, but a controller is read from its own world list: the hold
  /// reads null should its joint go first.
  cPhysicsJointRef mpJoint;

  float mfA;
  float mfB;
  float mfC;
  float mfDestValue;
  float mfMaxOutput;
  bool mbMulMassWithOutput;

  ePhysicsControllerType mType;
  ePhysicsControllerInput mInputType;
  ePhysicsControllerAxis mInputAxis;
  ePhysicsControllerOutput mOutputType;
  ePhysicsControllerAxis mOutputAxis;
  ePhysicsControllerEnd mEndType;
  tString msNextController;

  cPidController<float> mPidController;

  bool mbActive;
  bool mbPaused;
  bool mbLogInfo;
};

typedef std::list<iPhysicsController*> tPhysicsControllerList;
typedef tPhysicsControllerList::iterator tPhysicsControllerListIt;

}  // namespace kes
