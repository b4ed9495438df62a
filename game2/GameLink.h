#pragma once
// The link area: an invisible box that leads to another map. Used within 1.8 units it starts
// the change to the map and start position a map script set; a locked link plays a sound and
// shows a message instead.

#include "GameArea.h"

class cGameLink_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameLink_SaveData)
 public:
  kes::cVector3f mvSize{kAreaSizeNotGiven, kAreaSizeNotGiven, kAreaSizeNotGiven};
  kes::tString msMapFile;
  kes::tString msMapPos;
  kes::tString msStartSound;
  kes::tString msStopSound;
  float mfFadeOutTime = 0;
  float mfFadeInTime = 0;
  kes::tString msLoadTextCat;
  kes::tString msLoadTextEntry;
  bool mbLocked = false;
  kes::tString msLockedSound;
  kes::tWString msLockedDesc;
  kes::tString msLoadImage;
  /// The fade times the map's script gave when it set the link up; not given when it gave none.
  float mfScriptFadeOutTime = kAreaScriptNotGiven;
  float mfScriptFadeInTime = kAreaScriptNotGiven;
};

class cGameLink : public iGameEntity {
 public:
  cGameLink(cInit* apInit, const kes::tString& asName);

  void OnPlayerPick() override;
  void OnPlayerInteract() override;
  iGameEntity_SaveData* CreateSaveData() override { return new cGameLink_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;
  /// Keeps the fade times as the map's script gives them: the script sets the link up at the
  /// map's first visit only, and a loaded save's refused time falls back to them.
  void KeepScriptValues();

  /// Set by the map scripts. An empty map file: the link does nothing. Times in seconds.
  kes::tString msMapFile;
  kes::tString msMapPos;
  kes::tString msStartSound;
  kes::tString msStopSound;
  float mfFadeOutTime = 0;
  float mfFadeInTime = 0;
  kes::tString msLoadTextCat;
  kes::tString msLoadTextEntry;
  kes::tString msLoadImage;
  bool mbLocked = false;
  kes::tString msLockedSound;
  kes::tWString msLockedDesc;

 private:
  float mfScriptFadeOutTime = kAreaScriptNotGiven;
  float mfScriptFadeInTime = kAreaScriptNotGiven;
};

class cAreaLoader_GameLink : public iGameAreaLoader {
 public:
  using iGameAreaLoader::iGameAreaLoader;

 protected:
  iGameEntity* CreateArea(const kes::tString& asName) override { return new cGameLink(mpInit, asName); }
};
