// PID and spring controllers that drive a joint's child body.
#include "physics/PhysicsController.h"

#include <algorithm>
#include <cmath>

#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"
#include "system/Log.h"
#include "system/SaveObjectHandler.h"

namespace kes {

// clang-format off
kBeginSerializeBase(cSaveData_iPhysicsController)
kSerializeVar(msName, eSerializeType_String)
kSerializeVar(mlBodyId, eSerializeType_Int32)
kSerializeVar(mlJointId, eSerializeType_Int32)
kSerializeVar(mfA, eSerializeType_Float32)
kSerializeVar(mfB, eSerializeType_Float32)
kSerializeVar(mfC, eSerializeType_Float32)
kSerializeVar(mfDestValue, eSerializeType_Float32)
kSerializeVar(mfMaxOutput, eSerializeType_Float32)
kSerializeVar(mbMulMassWithOutput, eSerializeType_Bool)
kSerializeVar(mType, eSerializeType_Int32)
kSerializeVar(mInputType, eSerializeType_Int32)
kSerializeVar(mInputAxis, eSerializeType_Int32)
kSerializeVar(mOutputType, eSerializeType_Int32)
kSerializeVar(mOutputAxis, eSerializeType_Int32)
kSerializeVar(mEndType, eSerializeType_Int32)
kSerializeVar(msNextController, eSerializeType_String)
kSerializeVar(mbActive, eSerializeType_Bool)
kSerializeVar(mbPaused, eSerializeType_Bool)
kEndSerialize()
// clang-format on

iSaveObject* cSaveData_iPhysicsController::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  (void)apSaveObjectHandler;
  (void)apGame;
  // No object comes from this record by itself. A joint's LoadFromSaveData makes its controllers
  // again from the list nested in the joint's own record.
  return nullptr;
}

int cSaveData_iPhysicsController::GetSaveCreatePrio() { return 0; }

//---------------------------------------------------------------------------------------

bool iPhysicsController::mbUseInputMatrixFix = false;

// How close (in the input's unit) the input must come to the destination for an OnDest end.
static constexpr float kDestReachedDistance = 0.0001f;

// PID rings start with this many entries; loaders resize them right after creation.
static constexpr int kDefaultIntegralSize = 10;

// A new controller is inactive, and its input, output and axes hold LastEnum values. With those,
// GetInputValue and GetAxisValue give 0 and AddOutputValue applies nothing, so it has no effect
// until it is set up and activated.
iPhysicsController::iPhysicsController(const tString& asName, iPhysicsWorld* apWorld)
    : mpWorld(apWorld),
      msName(asName),
      mpBody(nullptr),
      mpJoint(nullptr),
      mfA(0),
      mfB(0),
      mfC(0),
      mfDestValue(0),
      mfMaxOutput(0),
      mbMulMassWithOutput(false),
      mType(ePhysicsControllerType_Pid),
      mInputType(ePhysicsControllerInput_LastEnum),
      mInputAxis(ePhysicsControllerAxis_LastEnum),
      mOutputType(ePhysicsControllerOutput_LastEnum),
      mOutputAxis(ePhysicsControllerAxis_LastEnum),
      mEndType(ePhysicsControllerEnd_Null),
      mbActive(false),
      mbPaused(false),
      mbLogInfo(false) {
  mPidController.SetErrorNum(kDefaultIntegralSize);
}

iPhysicsController::~iPhysicsController() {}

//---------------------------------------------------------------------------------------

void iPhysicsController::Update(float afTimeStep) {
  // One step runs from reading the input through picking an axis, forming the error, computing and
  // capping the output, pushing the body and testing for the end. A controller without a body does
  // nothing.
  if (!mbActive || mbPaused || mpBody == nullptr) return;

  cVector3f vInput = GetInputValue(mInputType);

  // The joint's angle and distance are broadcast to all three axes and then, like the body's
  // speeds, turned into the body's frame; with the body rotated the picked component is
  // therefore not the joint value itself. Loaders and the game's tuning rely on this.
  bool bJointInput =
      mInputType == ePhysicsControllerInput_JointAngle || mInputType == ePhysicsControllerInput_JointDist;
  // Speeds are turned into the body's frame either way; the flag exempts joint inputs alone.
  // Without it, a body turned 90 degrees about Z makes a joint angle of 0.5 arrive as 0.5 on one
  // of X and Y and as -0.5 on the other.
  if (!(mbUseInputMatrixFix && bJointInput)) {
    cMatrixf mtxInvRot = cMath::MatrixInverse(mpBody->GetLocalMatrix().GetRotation());
    vInput = cMath::MatrixMul(mtxInvRot, vInput);
  }

  float fInput = GetAxisValue(mInputAxis, vInput);
  float fError = mfDestValue - fInput;

  float fOutput = GetOutputValue(fError, fInput, afTimeStep);
  // The cap is symmetric, and zero or less means no cap. With a maximum of 10, an output of -25
  // becomes -10.
  if (mfMaxOutput > 0) {
    if (fOutput > 0)
      fOutput = std::min(fOutput, mfMaxOutput);
    else
      fOutput = std::max(fOutput, -mfMaxOutput);
  }

  if (mbLogInfo) {
    Log("%s | Input: %f Dest: %f Error: %f OutPut: %f\n", msName.c_str(), fInput, mfDestValue, fError, fOutput);
  }

  // The push comes before the end test, so the step that reaches the destination still applies its
  // output.
  AddOutputValue(mOutputType, mOutputAxis, fOutput);

  if (mEndType == ePhysicsControllerEnd_OnDest && mpJoint != nullptr &&
      std::fabs(fInput - mfDestValue) < kDestReachedDistance) {
    // Ending by itself only stops this controller; its history stays as it is.
    mbActive = false;
    // The joint owns the name lookup, which is why an OnDest end needs mpJoint. A follower that is
    // already running is left alone and keeps its PID history.
    iPhysicsController* pNext = mpJoint->GetController(msNextController);
    if (pNext != nullptr && !pNext->IsActive()) pNext->SetActive(true);
  }
}

//---------------------------------------------------------------------------------------

void iPhysicsController::SetPidIntegralSize(int alSize) { mPidController.SetErrorNum(alSize < 1 ? 1 : alSize); }

// Each real change of state, on or off, clears the PID history so that old errors don't leak into
// the next run. Setting the current state again returns early and keeps the history.
void iPhysicsController::SetActive(bool abX) {
  if (abX == mbActive) return;
  ResetPid();
  mbActive = abX;
}

void iPhysicsController::ResetPid() { mPidController.Reset(); }

//---------------------------------------------------------------------------------------

cVector3f iPhysicsController::GetInputValue(ePhysicsControllerInput aInput) {
  // A joint value is a single number, so it fills all three components and the chosen axis can
  // pick any of them. A missing joint or body reads as zero.
  switch (aInput) {
    case ePhysicsControllerInput_JointAngle: {
      float fA = mpJoint ? mpJoint->GetAngle() : 0;
      return cVector3f(fA, fA, fA);
    }
    case ePhysicsControllerInput_JointDist: {
      float fA = mpJoint ? mpJoint->GetDistance() : 0;
      return cVector3f(fA, fA, fA);
    }
    case ePhysicsControllerInput_LinearSpeed:
      return mpBody ? mpBody->GetLinearVelocity() : cVector3f(0, 0, 0);
    case ePhysicsControllerInput_AngularSpeed:
      return mpBody ? mpBody->GetAngularVelocity() : cVector3f(0, 0, 0);
    default:
      return cVector3f(0, 0, 0);
  }
}

float iPhysicsController::GetAxisValue(ePhysicsControllerAxis aAxis, const cVector3f& avVec) {
  switch (aAxis) {
    case ePhysicsControllerAxis_X:
      return avVec.x;
    case ePhysicsControllerAxis_Y:
      return avVec.y;
    case ePhysicsControllerAxis_Z:
      return avVec.z;
    // An unset axis reads as 0, which makes the error in Update equal to the whole destination
    // value.
    default:
      return 0;
  }
}

float iPhysicsController::GetOutputValue(float afError, float afInput, float afTimeStep) {
  // The spring form pulls by mfA times the error and holds back by mfB times the input itself; mfC
  // plays no part. With mfA 10, mfB 2, an error of 0.5 and an input of 1, the output is 5 - 2 = 3.
  if (mType != ePhysicsControllerType_Pid) return mfA * afError - mfB * afInput;

  // The gains are copied on each call, so a change to mfA, mfB or mfC takes effect on the next
  // step without resetting the history.
  mPidController.p = mfA;
  mPidController.i = mfB;
  mPidController.d = mfC;
  return mPidController.Output(afError, afTimeStep);
}

void iPhysicsController::AddOutputValue(ePhysicsControllerOutput aOutput, ePhysicsControllerAxis aAxis, float afValue) {
  if (mpBody == nullptr) return;

  cVector3f vVec(0, 0, 0);
  switch (aAxis) {
    case ePhysicsControllerAxis_X:
      vVec = cVector3f(afValue, 0, 0);
      break;
    case ePhysicsControllerAxis_Y:
      vVec = cVector3f(0, afValue, 0);
      break;
    case ePhysicsControllerAxis_Z:
      vVec = cVector3f(0, 0, afValue);
      break;
    default:
      break;
  }
  // Scaling by mass makes the gains act alike on light and heavy bodies when the output is a
  // force. The cap in Update came earlier and limits the value before this step: a capped 10 on a
  // body of mass 20 gives 200.
  if (mbMulMassWithOutput) vVec = vVec * mpBody->GetMass();

  // The axis is meant in the body's own frame, so the vector is turned into world space here, the
  // reverse of the inverse rotation in Update.
  vVec = cMath::MatrixMul(mpBody->GetLocalMatrix().GetRotation(), vVec);

  if (aOutput == ePhysicsControllerOutput_Force)
    mpBody->AddForce(vVec);
  else if (aOutput == ePhysicsControllerOutput_Torque)
    mpBody->AddTorque(vVec);
}

//---------------------------------------------------------------------------------------

void iPhysicsController::SaveToSaveData(iSaveData* apSaveData) {
  iSaveObject::SaveToSaveData(apSaveData);
  cSaveData_iPhysicsController* pData = static_cast<cSaveData_iPhysicsController*>(apSaveData);

  pData->msName = msName;
  // Pointers can't be stored, so the record keeps save ids, with -1 for none. SaveDataSetup turns
  // them back into pointers.
  pData->mlBodyId = mpBody ? mpBody->GetSaveObjectId() : -1;
  pData->mlJointId = mpJoint ? mpJoint->GetSaveObjectId() : -1;
  pData->mfA = mfA;
  pData->mfB = mfB;
  pData->mfC = mfC;
  pData->mfDestValue = mfDestValue;
  pData->mfMaxOutput = mfMaxOutput;
  pData->mbMulMassWithOutput = mbMulMassWithOutput;
  pData->mType = mType;
  pData->mInputType = mInputType;
  pData->mInputAxis = mInputAxis;
  pData->mOutputType = mOutputType;
  pData->mOutputAxis = mOutputAxis;
  pData->mEndType = mEndType;
  pData->msNextController = msNextController;
  pData->mbActive = mbActive;
  pData->mbPaused = mbPaused;
}

void iPhysicsController::LoadFromSaveData(iSaveData* apSaveData) {
  iSaveObject::LoadFromSaveData(apSaveData);
  cSaveData_iPhysicsController* pData = static_cast<cSaveData_iPhysicsController*>(apSaveData);

  msName = pData->msName;
  mfA = pData->mfA;
  mfB = pData->mfB;
  mfC = pData->mfC;
  mfDestValue = pData->mfDestValue;
  mfMaxOutput = pData->mfMaxOutput;
  mbMulMassWithOutput = pData->mbMulMassWithOutput;
  mType = static_cast<ePhysicsControllerType>(pData->mType);
  mInputType = static_cast<ePhysicsControllerInput>(pData->mInputType);
  mInputAxis = static_cast<ePhysicsControllerAxis>(pData->mInputAxis);
  mOutputType = static_cast<ePhysicsControllerOutput>(pData->mOutputType);
  mOutputAxis = static_cast<ePhysicsControllerAxis>(pData->mOutputAxis);
  mEndType = static_cast<ePhysicsControllerEnd>(pData->mEndType);
  msNextController = pData->msNextController;
  // The flag is set directly, not through SetActive, so loading does not reset the PID. The record
  // holds no error history either.
  mbActive = pData->mbActive;
  mbPaused = pData->mbPaused;
}

iSaveData* iPhysicsController::CreateSaveData() { return new cSaveData_iPhysicsController(); }

void iPhysicsController::SaveDataSetup(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iSaveObject::SaveDataSetup(apSaveObjectHandler, apGame);
  cSaveData_iPhysicsController* pData = static_cast<cSaveData_iPhysicsController*>(mpSaveData);
  if (pData == nullptr) return;

  // Ids can be resolved only once the objects they name exist, hence this separate step after
  // loading. The dynamic_cast gives null if the id belongs to an object of another kind.
  mpBody = pData->mlBodyId >= 0 ? dynamic_cast<iPhysicsBody*>(apSaveObjectHandler->Get(pData->mlBodyId)) : nullptr;
  mpJoint = pData->mlJointId >= 0 ? dynamic_cast<iPhysicsJoint*>(apSaveObjectHandler->Get(pData->mlJointId)) : nullptr;
}

}  // namespace kes
