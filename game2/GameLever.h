#pragma once
// The lever: an object from an entity file of type "Lever" whose moving part hangs on a hinge.
// The player moves it in the move state; as the hinge angle crosses its two limits it passes
// between three states, each change running script callbacks, playing a sound and perhaps
// sticking it at that end. A lever can also drive itself toward a goal angle. The wheel shares
// its state and callback model and the helpers below.

#include "GameEntity.h"
#include "GameLoaders.h"
#include "math/PidController.h"
#include "physics/PhysicsBodyRef.h"
#include "physics/PhysicsJointRef.h"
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

/// What levers and wheels share: the hinge and its moving body, the three states with their
/// callbacks, limit sounds and sticking, and how the player takes hold of them.
class iGameHingedEntity : public iGameEntity {
  friend class iHingedEntityLoader;

 public:
  using iGameEntity::iGameEntity;

  void RunCallback(eGameLeverState aState, eGameLeverAction aAction);
  void SetCallback(eGameLeverAction aAction, const kes::tString& asFunc);
  const kes::tString& GetCallback(eGameLeverAction aAction) const { return mvCallbacks[aAction]; }
  eGameLeverState GetState() const { return mlState; }
  bool IsStuck() const { return mbStuck; }
  /// The hinge while it holds the handle; null once it has broken or been destroyed.
  kes::iPhysicsJointHinge* GetHinge() const;
  /// Narrows the hinge at that end and wakes the moving body; the state between only wakes it.
  virtual void SetStuck(eGameLeverState aState) = 0;

  /// The crosshair is left to the player's state within reach, or within examine reach with a
  /// description; otherwise inactive in interact mode, else none.
  void OnPlayerPick() override;
  /// Within reach, a movable (or releasable) picked body goes to the player's move state.
  void OnPlayerInteract() override;

 protected:
  /// The first joint when it is a hinge, with its limits, and the first body with mass; false,
  /// with a log line naming the file, without a hinge.
  bool FindHinge(const char* asKind);
  /// GetHinge for the entity's own work: the first read after the hinge has gone lets the
  /// handle loose (LetHandleLoose), once.
  kes::iPhysicsJointHinge* HoldingHinge();
  /// The handle hangs on nothing: it falls free, the hand that moved it lets go, and the entity
  /// reports no state, runs no callback and drives nothing from then on.
  void LetHandleLoose();
  /// Enter and leave callbacks, the limit sound "<prefix>Min" or "<prefix>Max", then sticking
  /// at that end or stopping a held body dead there.
  void OnStateChanged(eGameLeverState aPrevState, const char* asSoundPrefix);
  /// True while the player moves the moving body in the move state.
  bool PlayerMovesBody();
  void SaveCallbacks(kes::cContainerVec<cGameLeverCallback_SaveData>* apCallbacks);
  void LoadCallbacks(kes::cContainerVec<cGameLeverCallback_SaveData>* apCallbacks);

  float mfJointMaxAngle = 0;
  float mfJointMinAngle = 0;
  /// The first of the entity's joints; the world may delete it at any time (a break, a script's
  /// or a load's destroy), and the hold then reads null.
  kes::cPhysicsJointRef mHinge;
  kes::cPhysicsBodyRef mpMovingBody;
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
};

class cGameLever : public iGameHingedEntity {
  friend class cEntityLoader_GameLever;

 public:
  cGameLever(cInit* apInit, const kes::tString& asName);

  /// Hinge, its limits and the moving body; a lever without a hinge logs it and keeps still.
  void Init();

  void SetStuck(eGameLeverState aState) override;
  /// Sticks the lever at its present state, or frees it to its hinge limits of load.
  void SetIsStuck(bool abX);

  void Update(float afTimeStep) override;

  iGameEntity_SaveData* CreateSaveData() override { return new cGameLever_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

 private:
  kes::cPidController<float> mMoveController;
  int mlMovementType = 0;
  /// Radians.
  float mfMovementValue = 0;
};

/// Takes the engine loader's parts into a lever or wheel and reads the GAME attributes both have.
class iHingedEntityLoader : public iGameEntityLoader {
 public:
  using iGameEntityLoader::iGameEntityLoader;

 protected:
  /// The GAME element (null after the log line when there is none).
  TiXmlElement* Setup(iGameHingedEntity* apEntity, TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform,
                      kes::cWorld3D* apWorld);
};

class cEntityLoader_GameLever : public iHingedEntityLoader {
 public:
  using iHingedEntityLoader::iHingedEntityLoader;

  void AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) override;
};
