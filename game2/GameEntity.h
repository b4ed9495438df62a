#pragma once
// The base of every game object of a map (objects, doors, lamps, items, enemies, areas): its
// name and file, its engine objects, its per-step work and its saved record.
// Stand-in until the game entities' own module exists.

#include "math/MathTypes.h"
#include "system/Serializable.h"
#include "system/String.h"

class cInit;

/// The kinds of game entity, as saved in every record.
enum eGameEntityType {
  eGameEntityType_Unknown = 0,
  eGameEntityType_Object = 1,
  eGameEntityType_Door = 2,
  eGameEntityType_Lamp = 3,
  eGameEntityType_Area = 4,
  eGameEntityType_Item = 5,
  eGameEntityType_Link = 6,
  eGameEntityType_Enemy = 7,
  eGameEntityType_SwingDoor = 8,
  eGameEntityType_StickArea = 9,
  eGameEntityType_SaveArea = 10,
  eGameEntityType_MessArea = 11,
  eGameEntityType_Button = 12,
  eGameEntityType_Ladder = 13,
  eGameEntityType_DamageArea = 14,
  eGameEntityType_ForceArea = 15,
  eGameEntityType_LiquidArea = 16,
  eGameEntityType_Lever = 17,
  eGameEntityType_Wheel = 18,
  eGameEntityType_Camera = 19,
  eGameEntityType_Flare = 20,
  eGameEntityType_VentArea = 21,
};

/// A game entity's saved record: enough to create it anew from its entity file (or, for an
/// area, from its loader) and put it back as it was.
class iGameEntity_SaveData : public kes::iSerializable {
 public:
  kes::tString msFileName;
  kes::tString msName;
  eGameEntityType mType = eGameEntityType_Unknown;
  kes::cMatrixf m_mtxTransform;
};

class iGameEntity {
 public:
  iGameEntity(cInit* apInit, const kes::tString& asName);
  virtual ~iGameEntity();

  const kes::tString& GetName() const { return msName; }
  const kes::tString& GetFileName() const { return msFileName; }
  void SetFileName(const kes::tString& asFile) { msFileName = asFile; }

  void SetActive(bool abX) { mbActive = abX; }
  bool IsActive() const { return mbActive; }
  float GetHealth() const { return mfHealth; }
  void SetHealth(float afX) { mfHealth = afX; }
  void SetDestroyMe(bool abX) { mbDestroyMe = abX; }
  bool GetDestroyMe() const { return mbDestroyMe; }
  void SetBreakMe(bool abX) { mbBreakMe = abX; }
  bool GetBreakMe() const { return mbBreakMe; }
  void SetSaveData(iGameEntity_SaveData* apData) { mpSaveData = apData; }
  iGameEntity_SaveData* GetSaveData() { return mpSaveData; }

  /// The per-step work: collide scripts, the "onupdate" callback, then Update.
  void OnUpdate(float afTimeStep);

  virtual void OnWorldExit() {}
  virtual void OnWorldLoad() {}
  virtual void OnPostLoadScripts() {}
  virtual void Update(float afTimeStep) { (void)afTimeStep; }
  virtual void OnDraw() {}
  virtual void OnPostSceneDraw() {}
  virtual void BreakAction() {}

  virtual bool IsSaved() { return true; }
  virtual iGameEntity_SaveData* CreateSaveData() = 0;
  virtual void SaveToSaveData(iGameEntity_SaveData* apSaveData);
  virtual void LoadFromSaveData(iGameEntity_SaveData* apSaveData);
  virtual void SetupSaveData(iGameEntity_SaveData* apSaveData) { (void)apSaveData; }

 protected:
  cInit* mpInit;
  kes::tString msName;
  kes::tString msFileName;
  bool mbActive = true;
  float mfHealth = 100.0f;
  bool mbDestroyMe = false;
  bool mbBreakMe = false;
  iGameEntity_SaveData* mpSaveData = nullptr;
};
