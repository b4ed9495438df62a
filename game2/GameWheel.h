#pragma once
// The wheel: an object from an entity file of type "Wheel" that turns on a hinge, perhaps
// through several whole turns. It sums its turned angle across the hinge's wrap-around, keeps
// the hinge's limits as a moving window so that the sum stays between its own limits, may turn
// one way only, passes through the lever's three states with their callbacks, and can drive
// another entity's joint controller or another joint's limits in proportion to its angle.

#include "GameEntity.h"
#include "GameLever.h"
#include "GameLoaders.h"
#include "system/Container.h"

namespace kes {
class iPhysicsController;
class iPhysicsJoint;
}  // namespace kes

class cGameWheel_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameWheel_SaveData)
 public:
  int mlState = 0;
  bool mbStuck = false;
  float mfSpinVal = 0;
  float mfAngle = 0;
  float mfLastAngle = 0;
  float mfLastJointAngle = 0;
  float mfJointAngle = 0;
  kes::tString msCtrlEntity;
  kes::tString msController;
  float mfCtrlAngleConst = 0;
  float mfCtrlStart = 0;
  kes::tString msConnectedJoint;
  float mfConnectedJointAngleConst = 0;
  float mfConnectedJointStart = 0;
  float mfConnectedJointMinMaxDist = 0;
  /// The lever's callback record: the file names that class for the wheel too.
  kes::cContainerVec<cGameLeverCallback_SaveData> mvCallbacks;
};

class cGameWheel : public iGameHingedEntity {
  friend class cEntityLoader_GameWheel;

 public:
  cGameWheel(cInit* apInit, const kes::tString& asName);

  /// Finds the hinge and the moving body and opens the hinge a whole turn each way; a wheel
  /// without a hinge logs it and keeps still.
  void Init();

  /// Hinge limits that keep the summed angle at or below (above) afLimit, in radians.
  void SetMaxJointAngle(float afLimit);
  void SetMinJointAngle(float afLimit);
  void SetStuck(eGameLeverState aState) override;
  void SetIsStuck(bool abX);
  /// The summed angle in radians.
  float GetAngle() const { return mfAngle; }
  /// Radians per second over the latest update.
  float GetSpeed();

  /// The named controller of the entity's joints follows the wheel, from afMinValue at the
  /// minimum limit to afMaxValue at the maximum. False, with a warning, when none is found or
  /// the wheel's limits are equal.
  bool ConnectToController(iGameEntity* apEntity, const kes::tString& asController, float afMinValue,
                           float afMaxValue);
  /// The joint's limits follow the wheel: centred on afMinValue at the minimum limit and on
  /// afMaxValue at the maximum, afWidth wide (degrees for a hinge, metres for a slider or screw).
  /// False, with a warning, when the wheel's limits are equal.
  bool ConnectToJointLimit(kes::iPhysicsJoint* apJoint, float afMinValue, float afMaxValue, float afWidth);
  /// The connected joint or controller, or null once it has gone.
  kes::iPhysicsJoint* GetConnectedJoint();
  kes::iPhysicsController* GetController();

  void Update(float afTimeStep) override;

  iGameEntity_SaveData* CreateSaveData() override { return new cGameWheel_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

 private:
  void UpdateController();
  void UpdateConnectedJoint();
  /// Slope per radian of wheel angle from the values at the two limits; false when the limits
  /// are equal.
  bool SlopeOf(float afMinValue, float afMaxValue, float* apSlope, const char* asWhat);

  float mfAngle = 0;
  float mfLastAngle = 0;
  float mfLastJointAngle = 0;
  float mfJointAngle = 0;
  int mlSpinDir = 0;
  float mfSpinVal = 0;
  float mfMaxAngleReached = 0;
  float mfMinAngleReached = 0;

  // Both connections are held by name and looked up each time: the world deletes a broken joint,
  // with its controllers, and a map script may remove an entity.
  kes::tString msConnectedJoint;
  float mfConnectedJointAngleConst = 0;
  float mfConnectedJointStart = 0;
  float mfConnectedJointMinMaxDist = 0;
  kes::tString msCtrlEntity;
  kes::tString msController;
  float mfCtrlAngleConst = 0;
  float mfCtrlStart = 0;
};

class cEntityLoader_GameWheel : public iHingedEntityLoader {
 public:
  using iHingedEntityLoader::iHingedEntityLoader;

  void AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) override;
};
