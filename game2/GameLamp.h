#pragma once
// The lamp: an object from an entity file of type "Lamp" whose lights, halos, flames and hums
// are lit and put out together, at once or with a fade, by the player, an inventory item, a
// button or a map script. An "off" material can replace one sub mesh's while it is dark, and
// its lights can flicker.

#include <vector>

#include "GameEntity.h"
#include "GameLoaders.h"

namespace kes {
class iMaterial;
class cSubMeshEntity;
}  // namespace kes

/// What a lamp needs to make one of its particle systems again.
struct cGameLamp_PS {
  kes::tString msName;
  kes::tString msFile;
  /// Relative to the lamp's mesh entity.
  kes::cMatrixf m_mtxLocal = kes::cMatrixf::Identity;
};

class cGameLamp_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameLamp_SaveData)
 public:
  bool mbLit = true;
  bool mbFlickering = false;
  kes::tString msLitChangeCallback;
};

class cGameLamp : public iGameEntity {
  friend class cEntityLoader_GameLamp;

 public:
  cGameLamp(cInit* apInit, const kes::tString& asName);
  /// Gives the sub mesh its own material back and releases the on and off materials.
  ~cGameLamp() override;

  /// Records the lit look of lights, billboards and particle systems and prepares the material
  /// swap; a missing sub mesh or off material gives a warning and no swap.
  void Init();
  /// Switches everything; with abFade the lights fade over the turn time and the turn sound
  /// plays. abRunCallback runs the lit-change callback with "true" or "false". The same state
  /// again does nothing.
  void SetLit(bool abLit, bool abFade, bool abRunCallback);
  bool IsLit() const { return mbLit; }
  void SetFlicker(bool abX);
  bool GetFlicker() const { return mbFlickering; }
  /// Fade level 0 to 1 of the billboards and the material swap.
  float GetAlpha() const { return mfAlpha; }

  void Update(float afTimeStep) override;
  void OnPlayerPick() override;
  void OnPlayerInteract() override;
  cHoldNumbers GetHoldNumbers() override;
  /// An inventory item of that name used on the lamp: lights or puts it out (with a fade and the
  /// callback) when it is the item the lamp waits for; true when the lamp took it.
  bool UseItemNamed(const kes::tString& asItem);
  /// The inventory's use of an item on the lamp: UseItemNamed with the item's name.
  bool OnUseItem(cInventoryItem* apItem) override;

  iGameEntity_SaveData* CreateSaveData() override { return new cGameLamp_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

  /// Script function told of every change; set by the map scripts.
  kes::tString msLitChangeCallback;

 private:
  /// Can be switched by hand in the current state.
  bool CanSwitchByHand() const;
  void SetUpFlicker(kes::iLight3D* apLight);
  void SetSubMeshMaterial(kes::iMaterial* apMaterial);

  bool mbLit = true;
  float mfAlpha = 1;
  /// Seconds.
  float mfTurnOnTime = 2;
  float mfTurnOffTime = 1;
  bool mbInteractOff = true;
  bool mbInteractOn = true;
  kes::tString msTurnOnSound, msTurnOffSound;
  kes::tString msOnItem, msOffItem;
  kes::cColor mOffColor{0, 0, 0, 1};
  kes::tString msOffMaterial;
  kes::tString msOffSubMesh;
  kes::iMaterial* mpOffMaterial = nullptr;
  kes::iMaterial* mpOnMaterial = nullptr;
  kes::cSubMeshEntity* mpSubMeshEntity = nullptr;
  bool mbFlickering = false;
  kes::tString msFlickerOffSound, msFlickerOnSound;
  kes::tString msFlickerOffPS, msFlickerOnPS;
  float mfFlickerOnMinLength = 0, mfFlickerOffMinLength = 0;
  float mfFlickerOnMaxLength = 0, mfFlickerOffMaxLength = 0;
  kes::cColor mFlickerOffColor{0, 0, 0, 1};
  float mfFlickerOffRadius = 0;
  bool mbFlickerFade = false;
  float mfFlickerOnFadeLength = 0, mfFlickerOffFadeLength = 0;
  std::vector<kes::cColor> mvLightColors;
  std::vector<kes::cColor> mvBillboardColors;
  std::vector<cGameLamp_PS> mvPSData;
};

class cEntityLoader_GameLamp : public iGameEntityLoader {
 public:
  using iGameEntityLoader::iGameEntityLoader;

  void AfterLoad(TiXmlElement* apRootElem, const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) override;
};
