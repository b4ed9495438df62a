#pragma once
// The swing door: a leaf on hinge joints from an entity file of type "SwingDoor", swung by the
// player in the move state. Each hinge gets a damping "Stop" controller; a locked door opens at
// most one degree; a door with health breaks off its hinges, or into its broken version.

#include <vector>

#include "GameEntity.h"
#include "GameLoaders.h"

namespace kes {
class iPhysicsController;
}

/// The limits a hinge had when the door was set up, in radians.
struct cGameSwingJointDefault {
  float mfMin = 0;
  float mfMax = 0;
};
static_assert(sizeof(cGameSwingJointDefault) == 8, "two floats");

class cGameSwingDoor_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameSwingDoor_SaveData)
 public:
  bool mbLocked = false;
  kes::tString msBreakSound;
  kes::tString msBreakEntity;
  kes::tString msBreakPS;
  bool mbBroken = false;
  kes::tWString msLockedMessage;
  kes::tString msLockedSound;
  bool mbLockedChecked = false;
  bool mbRepeatLockedMessage = false;
};

class cGameSwingDoor : public iGameEntity {
  friend class cEntityLoader_GameSwingDoor;

 public:
  cGameSwingDoor(cInit* apInit, const kes::tString& asName);

  /// A "Stop" controller on every hinge; joints of other types are skipped with a warning.
  void SetupPhysics(kes::cWorld3D* apWorld);
  void SetupBreakObject();
  /// Locking keeps each hinge within one degree of closed on the side it swings farther;
  /// unlocking restores the limits of set-up and takes back the locked message if it still
  /// shows. Nothing for a broken door or the same value.
  void SetLocked(bool abX);
  bool GetLocked() const { return mbLocked; }
  bool IsBroken() const { return mbBroken; }
  const std::vector<cGameSwingJointDefault>& GetJointDefaults() const { return mvJointDefaults; }
  /// The "Stop" controllers of the hinges still on; a hinge's controllers go with it.
  std::vector<kes::iPhysicsController*> GetStopControllers() const;

  /// The leaf: the last body of non-zero mass; null without one.
  kes::iPhysicsBody* GetDynamicBody();

  void Update(float afTimeStep) override;
  void OnPlayerInteract() override;
  /// Replaces the leaf by the broken version flying off at twice its speed.
  void BreakAction() override;
  /// Breaks the door: off its hinges at once, or into its broken version at the next Update.
  void OnDeath(float afDamage) override;

  iGameEntity_SaveData* CreateSaveData() override { return new cGameSwingDoor_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

  /// Shown and played when a locked door is used; set by the map scripts.
  kes::tWString msLockedMessage;
  kes::tString msLockedSound;

 private:
  void BreakJoints();
  /// Hides the sub meshes the body moves.
  void HideBodyMeshes(kes::iPhysicsBody* apBody);
  /// The last body of zero mass.
  kes::iPhysicsBody* GetStaticBody();

  std::vector<cGameSwingJointDefault> mvJointDefaults;
  bool mbLocked = false;
  kes::tString msBreakSound;
  kes::tString msBreakEntity;
  kes::tString msBreakPS;
  bool mbBroken = false;
  bool mbBreakActionDone = true;
  bool mbLockedChecked = false;
  bool mbRepeatLockedMessage = false;
};

class cEntityLoader_GameSwingDoor : public iGameEntityLoader {
 public:
  using iGameEntityLoader::iGameEntityLoader;

  void AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) override;
};
