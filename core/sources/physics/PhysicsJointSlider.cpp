// The slider's limits and save record.
#include "physics/PhysicsJointSlider.h"

#include "physics/PhysicsWorld.h"
#include "system/SaveObjectHandler.h"

namespace kes {

// clang-format off
kBeginSerialize(cSaveData_iPhysicsJointSlider, cSaveData_iPhysicsJoint)
kSerializeVar(mfMaxDistance, eSerializeType_Float32)
kSerializeVar(mfMinDistance, eSerializeType_Float32)
kSerializeVar(mvPin, eSerializeType_Vector3f)
kEndSerialize()
// clang-format on

static iPhysicsJoint* CreateSliderFromRecord(cSaveData_iPhysicsJoint* apData, iPhysicsWorld* apWorld,
                                             iPhysicsBody* apParentBody, iPhysicsBody* apChildBody) {
  // The distance limits are not among the arguments. They reach the joint when CreateSaveObject
  // calls LoadFromSaveData on the result.
  return apWorld->CreateJointSlider(apData->msName, apData->mvStartPivotPoint, apData->mvPinDir, apParentBody,
                                    apChildBody);
}

iSaveObject* cSaveData_iPhysicsJointSlider::CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) {
  iSaveObject* pJoint = CreateJointFromRecord(apSaveObjectHandler, apGame, CreateSliderFromRecord);
  // A failed creation ends here, before the load below would dereference the null pointer.
  if (pJoint == nullptr) return nullptr;
  pJoint->LoadFromSaveData(this);
  apSaveObjectHandler->Add(pJoint);
  return pJoint;
}

int cSaveData_iPhysicsJointSlider::GetSaveCreatePrio() { return 1; }

//---------------------------------------------------------------------------------------

void iPhysicsJointSlider::SaveToSaveData(iSaveData* apSaveData) {
  iPhysicsJoint::SaveToSaveData(apSaveData);
  cSaveData_iPhysicsJointSlider* pData = static_cast<cSaveData_iPhysicsJointSlider*>(apSaveData);
  // Both distances and the pin are copied unchanged, and LoadFromSaveData mirrors the three lines.
  // Keep the two methods and the serialize list in step when a field is added or removed.
  pData->mfMaxDistance = mfMaxDistance;
  pData->mfMinDistance = mfMinDistance;
  pData->mvPin = mvPin;
}

void iPhysicsJointSlider::LoadFromSaveData(iSaveData* apSaveData) {
  iPhysicsJoint::LoadFromSaveData(apSaveData);
  cSaveData_iPhysicsJointSlider* pData = static_cast<cSaveData_iPhysicsJointSlider*>(apSaveData);
  mfMaxDistance = pData->mfMaxDistance;
  mfMinDistance = pData->mfMinDistance;
  mvPin = pData->mvPin;
}

// Returns an empty record of the matching type, which SaveToSaveData then fills. The casts in the
// save and load methods depend on this pairing.
iSaveData* iPhysicsJointSlider::CreateSaveData() { return new cSaveData_iPhysicsJointSlider(); }

}  // namespace kes
