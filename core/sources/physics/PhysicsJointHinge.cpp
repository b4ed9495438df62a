// The hinge's limits and save record.
#include "physics/PhysicsJointHinge.h"

#include "physics/PhysicsWorld.h"
#include "system/SaveObjectHandler.h"

namespace kes {

// clang-format off
kBeginSerialize(cSaveData_iPhysicsJointHinge, cSaveData_iPhysicsJoint)
kSerializeVar(mfMaxAngle, eSerializeType_Float32)
kSerializeVar(mfMinAngle, eSerializeType_Float32)
kEndSerialize()
// clang-format on

static iPhysicsJoint* CreateHingeFromRecord(cSaveData_iPhysicsJoint* apData, iPhysicsWorld* apWorld,
                                            iPhysicsBody* apParentBody, iPhysicsBody* apChildBody) {
  // Name, pivot and pin come from the base part of the record, so no cast is needed. The angle
  // limits are not part of creation; LoadFromSaveData fills them in afterwards.
  return apWorld->CreateJointHinge(apData->msName, apData->mvStartPivotPoint, apData->mvPinDir, apParentBody,
                                   apChildBody);
}

iSaveObject* cSaveData_iPhysicsJointHinge::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iSaveObject* pJoint = CreateJointFromRecord(apSaveObjectHandler, apGame, CreateHingeFromRecord);
  if (pJoint == nullptr) return nullptr;
  // Runs on the finished joint and before it is registered, so the handler receives an object that
  // already holds its saved limits.
  pJoint->LoadFromSaveData(this);
  apSaveObjectHandler->Add(pJoint);
  return pJoint;
}

int cSaveData_iPhysicsJointHinge::GetSaveCreatePrio() { return 1; }

//---------------------------------------------------------------------------------------

void iPhysicsJointHinge::SaveToSaveData(iSaveData* apSaveData) {
  iPhysicsJoint::SaveToSaveData(apSaveData);
  // Valid for a record made by this class's CreateSaveData; a record of another joint kind would
  // be written through the wrong layout.
  cSaveData_iPhysicsJointHinge* pData = static_cast<cSaveData_iPhysicsJointHinge*>(apSaveData);
  pData->mfMaxAngle = mfMaxAngle;
  pData->mfMinAngle = mfMinAngle;
}

void iPhysicsJointHinge::LoadFromSaveData(iSaveData* apSaveData) {
  // The base class restores its share of the record first, then the hinge adds its two angles.
  iPhysicsJoint::LoadFromSaveData(apSaveData);
  cSaveData_iPhysicsJointHinge* pData = static_cast<cSaveData_iPhysicsJointHinge*>(apSaveData);
  mfMaxAngle = pData->mfMaxAngle;
  mfMinAngle = pData->mfMinAngle;
}

iSaveData* iPhysicsJointHinge::CreateSaveData() { return new cSaveData_iPhysicsJointHinge(); }

}  // namespace kes
