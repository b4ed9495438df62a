#pragma once
// The damage area: a box of a map that, a number of times a second, hurts the player and the
// game entities inside it, or switches objects and enemies inside it off instead.

#include "GameArea.h"
#include "PlayerDamage.h"

class cGameDamageArea_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameDamageArea_SaveData)
 public:
  kes::cVector3f mvSize{kAreaSizeNotGiven, kAreaSizeNotGiven, kAreaSizeNotGiven};
  float mfDamage = 1;
  float mfUpdatesPerSec = 1;
  /// What the map's script gave; not given when it gave none.
  float mfScriptDamage = kAreaScriptNotGiven;
  float mfScriptUpdatesPerSec = kAreaScriptNotGiven;
  int mlStrength = 1;
  bool mbDisableObjects = false;
  bool mbDisableEnemies = false;
  kes::tString msDamageSound;
  /// An ePlayerDamageType value.
  int mDamageType = 0;
};

class cGameDamageArea : public iGameEntity {
 public:
  cGameDamageArea(cInit* apInit, const kes::tString& asName);

  /// Damage per pass, as health points.
  void SetDamage(float afX) { mfDamage = afX; }
  float GetDamage() const { return mfDamage; }
  /// Passes per second; 0 or less: one pass, then none again.
  void SetUpdatesPerSec(float afX) { mfUpdatesPerSec = afX; }
  float GetUpdatesPerSec() const { return mfUpdatesPerSec; }
  /// The strength handed to the entities' Damage.
  void SetStrength(int alX) { mlStrength = alX; }
  int GetStrength() const { return mlStrength; }
  void SetDisableObjects(bool abX) { mbDisableObjects = abX; }
  bool GetDisableObjects() const { return mbDisableObjects; }
  void SetDisableEnemies(bool abX) { mbDisableEnemies = abX; }
  bool GetDisableEnemies() const { return mbDisableEnemies; }
  /// How the player's hit is shown; a value out of range gives a warning naming the area and
  /// the blood splash.
  void SetDamageType(int alType);
  ePlayerDamageType GetDamageType() const { return mDamageType; }
  /// Interface sound played each time the player is hurt; empty for none.
  void SetDamageSound(const kes::tString& asSound) { msDamageSound = asSound; }
  /// Keeps the damage and rate as the map's script gives them: the script sets the area up at the
  /// map's first visit only, and a loaded save's refused number falls back to them.
  void KeepScriptValues() {
    mfScriptDamage = mfDamage;
    mfScriptUpdatesPerSec = mfUpdatesPerSec;
  }
  const kes::tString& GetDamageSound() const { return msDamageSound; }

  void Update(float afTimeStep) override;
  void OnPlayerPick() override {}

  iGameEntity_SaveData* CreateSaveData() override { return new cGameDamageArea_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

 private:
  /// One pass over what is inside the box.
  void DamagePass();

  float mfDamage = 1;
  float mfUpdatesPerSec = 1;
  float mfScriptDamage = kAreaScriptNotGiven;
  float mfScriptUpdatesPerSec = kAreaScriptNotGiven;
  int mlStrength = 1;
  bool mbDisableObjects = false;
  bool mbDisableEnemies = false;
  kes::tString msDamageSound;
  ePlayerDamageType mDamageType = ePlayerDamageType_BloodSplash;
  /// Seconds until the next pass.
  float mfUpdateTimer = 0;
};

class cAreaLoader_GameDamageArea : public iGameAreaLoader {
 public:
  using iGameAreaLoader::iGameAreaLoader;

 protected:
  iGameEntity* CreateArea(const kes::tString& asName) override { return new cGameDamageArea(mpInit, asName); }
};
