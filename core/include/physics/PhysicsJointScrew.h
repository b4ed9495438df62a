#pragma once
// A screw: the child slides along and turns about a pin through the pivot; the sliding
// distance stays between a minimum and a maximum (both 0: no limits).

#include "physics/PhysicsJoint.h"

namespace kes {

/// Save record of a screw.
class cSaveData_iPhysicsJointScrew : public cSaveData_iPhysicsJoint {
  kSerializableClassInit(cSaveData_iPhysicsJointScrew)
 public:
  iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  /// 1: after the bodies.
  int GetSaveCreatePrio() override;

  float mfMaxDistance = 0;
  float mfMinDistance = 0;
  cVector3f mvPin;
};

//---------------------------------------------------------------------------------------
class iPhysicsJointScrew : public iPhysicsJoint {
 public:
  iPhysicsJointScrew(const tString& asName, iPhysicsBody* apParentBody, iPhysicsBody* apChildBody,
                     iPhysicsWorld* apWorld, const cVector3f& avPivotPoint)
      : iPhysicsJoint(asName, apParentBody, apChildBody, apWorld, avPivotPoint) {}
  virtual ~iPhysicsJointScrew() {}

  void SaveToSaveData(iSaveData* apSaveData) override;
  void LoadFromSaveData(iSaveData* apSaveData) override;
  iSaveData* CreateSaveData() override;

  ePhysicsJointType GetType() override { return ePhysicsJointType_Screw; }

  /// Metres along the pin from where the joint was made; the minimum is signed on the same
  /// scale. The limits take effect at the next solver step.
  virtual void SetMaxDistance(float afX) = 0;
  virtual void SetMinDistance(float afX) = 0;
  virtual float GetMaxDistance() = 0;
  virtual float GetMinDistance() = 0;

  /// The unit pin (the pin as given when it is too short to normalise).
  const cVector3f& GetPin() const { return mvPin; }

 protected:
  float mfMaxDistance = 0;
  float mfMinDistance = 0;
  cVector3f mvPin;
};

}  // namespace kes
