#pragma once
// The button: an object from an entity file of type "Button" that the player switches on and
// off. Each change can play a sound and an animation, swap one sub mesh's material, run a script
// callback and switch a list of other entities: doors are locked, lamps lit, links locked and
// everything else activated (and the reverse when it goes off).

#include <vector>

#include "GameEntity.h"
#include "GameLoaders.h"
#include "system/Container.h"

namespace kes {
class iMaterial;
class cSubMeshEntity;
}  // namespace kes

class cGameButtonAffectedEntry_SaveData : public kes::iSerializable {
  kSerializableClassInit(cGameButtonAffectedEntry_SaveData)
 public:
  kes::tString msName;
};

class cGameButton_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameButton_SaveData)
 public:
  bool mbOn = true;
  kes::cContainerVec<cGameButtonAffectedEntry_SaveData> mvAffectedEntities;
};

class cGameButton : public iGameEntity {
  friend class cEntityLoader_GameButton;

 public:
  cGameButton(cInit* apInit, const kes::tString& asName);
  /// Gives the sub mesh its own material back and releases the on and off materials.
  ~cGameButton() override;

  /// The on pose, and the material swap; a missing sub mesh or off material gives a warning and
  /// no swap.
  void Init();
  /// Switches the button; abEffects plays the sound and the animation (without, the animation
  /// jumps to its end). The same state again does nothing.
  void SetOn(bool abOn, bool abEffects);
  bool IsOn() const { return mbOn; }
  /// Appended as given, duplicates and unknown names included.
  void AddAffectedEntity(const kes::tString& asName) { mvAffectedEntities.push_back(asName); }
  const std::vector<kes::tString>& GetAffectedEntities() const { return mvAffectedEntities; }

  void OnPlayerPick() override;
  void OnPlayerInteract() override;

  iGameEntity_SaveData* CreateSaveData() override { return new cGameButton_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

  /// Script function told of every change; set by the map scripts.
  kes::tString msCallbackFunc;

 private:
  bool CanSwitchByHand() const { return mbOn ? mbInteractOff : mbInteractOn; }
  /// Plays the animation without looping; abAtEnd puts it at its end at once.
  void PlayAnimation(const kes::tString& asName, bool abAtEnd);

  bool mbOn = true;
  bool mbInteractOff = true;
  bool mbInteractOn = true;
  kes::tString msTurnOnSound, msTurnOffSound;
  kes::tString msTurnOnAnimation, msTurnOffAnimation;
  std::vector<kes::tString> mvAffectedEntities;
  kes::tString msOffMaterial;
  kes::tString msOffSubMesh;
  kes::iMaterial* mpOffMaterial = nullptr;
  kes::iMaterial* mpOnMaterial = nullptr;
  kes::cSubMeshEntity* mpSubMeshEntity = nullptr;
};

class cEntityLoader_GameButton : public iGameEntityLoader {
 public:
  using iGameEntityLoader::iGameEntityLoader;

  void AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) override;
};
