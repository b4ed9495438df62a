#pragma once
// A ball and socket: the child turns freely about the pivot, optionally within a cone about a
// pin and a twist about it.

#include "physics/PhysicsJoint.h"

namespace kes {

/// Save record of a ball joint.
class cSaveData_iPhysicsJointBall : public cSaveData_iPhysicsJoint {
  kSerializableClassInit(cSaveData_iPhysicsJointBall)
 public:
  iSaveObject* CreateSaveObject(cSaveObjectHandler* apSaveObjectHandler, cGame* apGame) override;
  /// 1: after the bodies.
  int GetSaveCreatePrio() override;

  float mfMaxConeAngle = 0;
  float mfMaxTwistAngle = 0;
  cVector3f mvConePin;
};

//---------------------------------------------------------------------------------------
class iPhysicsJointBall : public iPhysicsJoint {
 public:
  iPhysicsJointBall(const tString& asName, iPhysicsBody* apParentBody, iPhysicsBody* apChildBody,
                    iPhysicsWorld* apWorld, const cVector3f& avPivotPoint)
      : iPhysicsJoint(asName, apParentBody, apChildBody, apWorld, avPivotPoint) {}
  virtual ~iPhysicsJointBall() {}

  void SaveToSaveData(iSaveData* apSaveData) override;
  void LoadFromSaveData(iSaveData* apSaveData) override;
  iSaveData* CreateSaveData() override;

  ePhysicsJointType GetType() override { return ePhysicsJointType_Ball; }

  /// The cone (radians) about avPin (world space) the child stays in and its largest twist
  /// about it (radians); passed to the kit at once.
  virtual void SetConeLimits(const cVector3f& avPin, float afMaxConeAngle, float afMaxTwistAngle) = 0;
  /// The child's rotation relative to the parent since the joint was made, as a rotation
  /// vector (axis times radians).
  virtual cVector3f GetAngles() = 0;

  float GetMaxConeAngle() const { return mfMaxConeAngle; }
  float GetMaxTwistAngle() const { return mfMaxTwistAngle; }
  const cVector3f& GetConePin() const { return mvConePin; }

 protected:
  float mfMaxConeAngle = 0;
  float mfMaxTwistAngle = 0;
  cVector3f mvConePin;
};

}  // namespace kes
