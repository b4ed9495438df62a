// The ball joint's cone limits and save record.
#include "physics/PhysicsJointBall.h"

#include "physics/PhysicsWorld.h"
#include "system/SaveObjectHandler.h"

namespace kes {

// clang-format off
kBeginSerialize(cSaveData_iPhysicsJointBall, cSaveData_iPhysicsJoint)
kSerializeVar(mfMaxConeAngle, eSerializeType_Float32)
kSerializeVar(mfMaxTwistAngle, eSerializeType_Float32)
kSerializeVar(mvConePin, eSerializeType_Vector3f)
kEndSerialize()
// clang-format on

static iPhysicsJoint* CreateBallFromRecord(cSaveData_iPhysicsJoint* apData, iPhysicsWorld* apWorld,
                                           iPhysicsBody* apParentBody, iPhysicsBody* apChildBody) {
  // The cast relies on the ball record's own CreateSaveObject being what passes this function to
  // CreateJointFromRecord, so apData has to be a ball record.
  cSaveData_iPhysicsJointBall* pData = static_cast<cSaveData_iPhysicsJointBall*>(apData);
  iPhysicsJointBall* pJoint =
      apWorld->CreateJointBall(pData->msName, pData->mvStartPivotPoint, apParentBody, apChildBody);
  // CreateJointBall takes no limits, so they are handed over separately. LoadFromSaveData later
  // assigns the same three fields but does not call SetConeLimits, so dropping this line would
  // leave the saved cone out of the joint's setup.
  if (pJoint) pJoint->SetConeLimits(pData->mvConePin, pData->mfMaxConeAngle, pData->mfMaxTwistAngle);
  return pJoint;
}

iSaveObject* cSaveData_iPhysicsJointBall::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iSaveObject* pJoint = CreateJointFromRecord(apSaveObjectHandler, apGame, CreateBallFromRecord);
  // Without a joint there is nothing to fill or register, so the handler is left untouched.
  if (pJoint == nullptr) return nullptr;
  pJoint->LoadFromSaveData(this);
  apSaveObjectHandler->Add(pJoint);
  return pJoint;
}

// The hinge, screw and slider records return the same value, so these joint kinds share one place
// in the creation order.
int cSaveData_iPhysicsJointBall::GetSaveCreatePrio() { return 1; }

//---------------------------------------------------------------------------------------

void iPhysicsJointBall::SaveToSaveData(iSaveData* apSaveData) {
  iPhysicsJoint::SaveToSaveData(apSaveData);
  cSaveData_iPhysicsJointBall* pData = static_cast<cSaveData_iPhysicsJointBall*>(apSaveData);
  pData->mfMaxConeAngle = mfMaxConeAngle;
  pData->mfMaxTwistAngle = mfMaxTwistAngle;
  pData->mvConePin = mvConePin;
}

void iPhysicsJointBall::LoadFromSaveData(iSaveData* apSaveData) {
  iPhysicsJoint::LoadFromSaveData(apSaveData);
  cSaveData_iPhysicsJointBall* pData = static_cast<cSaveData_iPhysicsJointBall*>(apSaveData);
  // A further saved field needs a line here, in SaveToSaveData and in the serialize list above, or
  // its value is lost between save and load.
  mfMaxConeAngle = pData->mfMaxConeAngle;
  mfMaxTwistAngle = pData->mfMaxTwistAngle;
  mvConePin = pData->mvConePin;
}

iSaveData* iPhysicsJointBall::CreateSaveData() { return new cSaveData_iPhysicsJointBall(); }

}  // namespace kes
