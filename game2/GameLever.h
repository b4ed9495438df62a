#pragma once
// The lever: an object from an entity file of type "Lever" whose moving part hangs on a hinge.
// The player moves it in the move state; as the hinge angle crosses its two limits it passes
// between three states, each change running script callbacks, playing a sound and perhaps
// sticking it at that end. A lever can also drive itself toward a goal angle. The wheel shares
// its state and callback model and the helpers below.

#include "GameEntity.h"
#include "GameLoaders.h"
#include "math/PidController.h"
#include "system/Container.h"

namespace kes {
class iPhysicsJointHinge;
}

/// 0 between the limits, 1 at the minimum, 2 at the maximum (scripts read 0, -1 and 1).
enum eGameLeverState { eGameLeverState_Middle = 0, eGameLeverState_Min = 1, eGameLeverState_Max = 2 };
/// 0 enter, 1 leave, 2 during ("enter", "leave" and "during" in scripts).
enum eGameLeverAction {
  eGameLeverAction_Enter = 0,
  eGameLeverAction_Leave = 1,
  eGameLeverAction_During = 2,
  eGameLeverAction_LastEnum = 3
};

/// The movement type of an entity file's text in any case: "none" 0, "value" 1, "min" 2,
/// "max" 3; null or other text 0.
int ToMovementType(const char* asText);

//---------------------------------------------------------------------------------------
// Shared by levers and wheels

/// "Func(\"Name\",action,state)" with the state written 0, -1 or 1.
kes::tString LeverCallbackCommand(const kes::tString& asFunc, const kes::tString& asName, int alAction, int alState);
/// The first joint when it is a hinge, else null.
kes::iPhysicsJointHinge* FirstHinge(iGameEntity* apEntity);
/// The first body whose mass is not 0, else null.
kes::iPhysicsBody* FirstMovingBody(iGameEntity* apEntity);
/// The crosshair over a lever or wheel: left to the player's state within reach, or within
/// examine reach with a description; otherwise inactive in interact mode, else none.
void PickHingedEntity(cInit* apInit, iGameEntity* apEntity);
/// Within reach, a movable (or releasable) picked body goes to the player's move state.
void InteractHingedEntity(cInit* apInit, iGameEntity* apEntity);
/// True while the player moves apBody in the move state.
bool PlayerMovesBody(cInit* apInit, kes::iPhysicsBody* apBody);

//---------------------------------------------------------------------------------------

/// One callback function; the wheel's record uses it too.
class cGameLeverCallback_SaveData : public kes::iSerializable {
  kSerializableClassInit(cGameLeverCallback_SaveData)
 public:
  kes::tString msFunc;
};

class cGameLever_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameLever_SaveData)
 public:
  int mlState = 0;
  bool mbStuck = false;
  kes::cContainerVec<cGameLeverCallback_SaveData> mvCallbacks;
};

class cGameLever : public iGameEntity {
  friend class cEntityLoader_GameLever;

 public:
  cGameLever(cInit* apInit, const kes::tString& asName);

  /// Hinge, its limits and the moving body; a lever without a hinge logs it and keeps still.
  void Init();

  void RunCallback(eGameLeverState aState, eGameLeverAction aAction);
  /// Narrows the hinge at that end and wakes the moving body; the state between only wakes it.
  void SetStuck(eGameLeverState aState);
  /// Sticks the lever at its present state, or frees it to its hinge limits of load.
  void SetIsStuck(bool abX);
  bool IsStuck() const { return mbStuck; }
  eGameLeverState GetState() const { return mlState; }
  void SetCallback(eGameLeverAction aAction, const kes::tString& asFunc);
  const kes::tString& GetCallback(eGameLeverAction aAction) const { return mvCallbacks[aAction]; }
  kes::iPhysicsJointHinge* GetHinge() const { return mpHingeJoint; }

  void Update(float afTimeStep) override;
  void OnPlayerPick() override;
  void OnPlayerInteract() override;

  iGameEntity_SaveData* CreateSaveData() override { return new cGameLever_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

 private:
  void PlayLimitSound(eGameLeverState aState);

  float mfJointMaxAngle = 0;
  float mfJointMinAngle = 0;
  kes::iPhysicsJointHinge* mpHingeJoint = nullptr;
  kes::iPhysicsBody* mpMovingBody = nullptr;
  kes::cPidController<float> mMoveController;
  eGameLeverState mlState = eGameLeverState_Middle;
  /// Radians.
  float mfMinLimitAngle = 0;
  float mfMaxLimitAngle = 0;
  bool mbStuckAtMin = false;
  bool mbStuckAtMax = false;
  bool mbStuck = false;
  kes::tString mvCallbacks[eGameLeverAction_LastEnum];
  kes::tString msMinSound;
  kes::tString msMaxSound;
  int mlMovementType = 0;
  /// Radians.
  float mfMovementValue = 0;
};

class cEntityLoader_GameLever : public iGameEntityLoader {
 public:
  using iGameEntityLoader::iGameEntityLoader;

  void AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) override;
};
