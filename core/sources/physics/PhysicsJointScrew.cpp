// The screw's limits and save record.
#include "physics/PhysicsJointScrew.h"

#include "physics/PhysicsWorld.h"
#include "system/SaveObjectHandler.h"

namespace kes {

// clang-format off
kBeginSerialize(cSaveData_iPhysicsJointScrew, cSaveData_iPhysicsJoint)
kSerializeVar(mfMaxDistance, eSerializeType_Float32)
kSerializeVar(mfMinDistance, eSerializeType_Float32)
kSerializeVar(mvPin, eSerializeType_Vector3f)
kEndSerialize()
// clang-format on

static iPhysicsJoint* CreateScrewFromRecord(cSaveData_iPhysicsJoint* apData, iPhysicsWorld* apWorld,
                                            iPhysicsBody* apParentBody, iPhysicsBody* apChildBody) {
  // The axis used for creation is the base record's mvPinDir. The screw's own mvPin is a separate
  // saved value that LoadFromSaveData restores later.
  return apWorld->CreateJointScrew(apData->msName, apData->mvStartPivotPoint, apData->mvPinDir, apParentBody,
                                   apChildBody);
}

iSaveObject* cSaveData_iPhysicsJointScrew::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  // The shared helper makes the joint through the callback given here, so this method just handles
  // what follows: the null check, loading and registration.
  iSaveObject* pJoint = CreateJointFromRecord(apSaveObjectHandler, apGame, CreateScrewFromRecord);
  if (pJoint == nullptr) return nullptr;
  pJoint->LoadFromSaveData(this);
  apSaveObjectHandler->Add(pJoint);
  return pJoint;
}

int cSaveData_iPhysicsJointScrew::GetSaveCreatePrio() { return 1; }

//---------------------------------------------------------------------------------------

void iPhysicsJointScrew::SaveToSaveData(iSaveData* apSaveData) {
  // The base part is written by the base class, so leaving out this call would save a record
  // without the values that CreateScrewFromRecord reads back, such as name and pivot.
  iPhysicsJoint::SaveToSaveData(apSaveData);
  cSaveData_iPhysicsJointScrew* pData = static_cast<cSaveData_iPhysicsJointScrew*>(apSaveData);
  pData->mfMaxDistance = mfMaxDistance;
  pData->mfMinDistance = mfMinDistance;
  pData->mvPin = mvPin;
}

void iPhysicsJointScrew::LoadFromSaveData(iSaveData* apSaveData) {
  iPhysicsJoint::LoadFromSaveData(apSaveData);
  cSaveData_iPhysicsJointScrew* pData = static_cast<cSaveData_iPhysicsJointScrew*>(apSaveData);
  // These are plain assignments with no range check or swap, so a minimum above the maximum would
  // be restored just as it was saved.
  mfMaxDistance = pData->mfMaxDistance;
  mfMinDistance = pData->mfMinDistance;
  mvPin = pData->mvPin;
}

iSaveData* iPhysicsJointScrew::CreateSaveData() { return new cSaveData_iPhysicsJointScrew(); }

}  // namespace kes
