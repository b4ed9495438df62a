#pragma once
// A hinge: the child turns about a pin through the pivot, between a minimum and a maximum
// angle (both 0: no limits).

#include "physics/PhysicsJoint.h"

namespace kes {

/// Save record of a hinge.
class cSaveData_iPhysicsJointHinge : public cSaveData_iPhysicsJoint {
  kSerializableClassInit(cSaveData_iPhysicsJointHinge)
 public:
  iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  /// 1: after the bodies.
  int GetSaveCreatePrio() override;

  float mfMaxAngle = 0;
  float mfMinAngle = 0;
};

//---------------------------------------------------------------------------------------
class iPhysicsJointHinge : public iPhysicsJoint {
 public:
  iPhysicsJointHinge(const tString& asName, iPhysicsBody* apParentBody, iPhysicsBody* apChildBody,
                     iPhysicsWorld* apWorld, const cVector3f& avPivotPoint)
      : iPhysicsJoint(asName, apParentBody, apChildBody, apWorld, avPivotPoint) {}
  virtual ~iPhysicsJointHinge() {}

  void SaveToSaveData(iSaveData* apSaveData) override;
  void LoadFromSaveData(iSaveData* apSaveData) override;
  iSaveData* CreateSaveData() override;

  ePhysicsJointType GetType() override { return ePhysicsJointType_Hinge; }

  /// Radians; the limits take effect at the next solver step. The minimum is signed on the
  /// same scale (a door opening a quarter turn either way has -pi/2 .. pi/2).
  virtual void SetMaxAngle(float afAngle) = 0;
  virtual void SetMinAngle(float afAngle) = 0;
  virtual float GetMaxAngle() = 0;
  virtual float GetMinAngle() = 0;

 protected:
  float mfMaxAngle = 0;
  float mfMinAngle = 0;
};

}  // namespace kes
