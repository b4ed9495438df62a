#pragma once
// The save area, a save point: used within 2.1 units it starts the save effect, which saves the
// game; examined it shows the default save text.

#include "GameArea.h"

class cGameSaveArea_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameSaveArea_SaveData)
 public:
  kes::cVector3f mvSize{kAreaSizeNotGiven, kAreaSizeNotGiven, kAreaSizeNotGiven};
  kes::tString msMessageCat;
  kes::tString msMessageEntry;
  kes::tString msSound;
  bool mbHasBeenUsed = false;
};

class cGameSaveArea : public iGameEntity {
 public:
  cGameSaveArea(cInit* apInit, const kes::tString& asName);
  ~cGameSaveArea() override;

  void OnPlayerPick() override;
  void OnPlayerInteract() override;
  iGameEntity_SaveData* CreateSaveData() override { return new cGameSaveArea_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

  /// Language-file category and entry of the message the save effect shows; empty for none.
  kes::tString msMessageCat;
  kes::tString msMessageEntry;
  /// Kept for the script that set it; nothing plays it.
  kes::tString msSound;
  /// Set by the save effect once the area has saved the game.
  bool mbHasBeenUsed = false;
};

class cAreaLoader_GameSaveArea : public iGameAreaLoader {
 public:
  using iGameAreaLoader::iGameAreaLoader;

 protected:
  iGameEntity* CreateArea(const kes::tString& asName) override { return new cGameSaveArea(mpInit, asName); }
};
