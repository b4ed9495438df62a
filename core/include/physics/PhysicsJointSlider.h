#pragma once
// A slider: the child slides along a pin through the pivot, between a minimum and a maximum
// distance (both 0: no limits).

#include "physics/PhysicsJoint.h"

namespace kes {

/// Save record of a slider.
class cSaveData_iPhysicsJointSlider : public cSaveData_iPhysicsJoint {
  kSerializableClassInit(cSaveData_iPhysicsJointSlider)
 public:
  iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  /// 1: after the bodies.
  int GetSaveCreatePrio() override;

  float mfMaxDistance = 0;
  float mfMinDistance = 0;
  cVector3f mvPin;
};

//---------------------------------------------------------------------------------------
class iPhysicsJointSlider : public iPhysicsJoint {
 public:
  iPhysicsJointSlider(const tString& asName, iPhysicsBody* apParentBody, iPhysicsBody* apChildBody,
                      iPhysicsWorld* apWorld, const cVector3f& avPivotPoint)
      : iPhysicsJoint(asName, apParentBody, apChildBody, apWorld, avPivotPoint) {}
  virtual ~iPhysicsJointSlider() {}

  void SaveToSaveData(iSaveData* apSaveData) override;
  void LoadFromSaveData(iSaveData* apSaveData) override;
  iSaveData* CreateSaveData() override;

  ePhysicsJointType GetType() override { return ePhysicsJointType_Slider; }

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
