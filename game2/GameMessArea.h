#pragma once
// The mess area: an examinable spot whose text comes from its own name, "Category_Entry" in the
// language file.

#include "GameArea.h"

class cGameMessArea_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameMessArea_SaveData)
 public:
  kes::cVector3f mvSize{kAreaSizeNotGiven, kAreaSizeNotGiven, kAreaSizeNotGiven};
};

class cGameMessArea : public iGameEntity {
 public:
  cGameMessArea(cInit* apInit, const kes::tString& asName);

  iGameEntity_SaveData* CreateSaveData() override { return new cGameMessArea_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
};

class cAreaLoader_GameMessArea : public iGameAreaLoader {
 public:
  using iGameAreaLoader::iGameAreaLoader;

 protected:
  iGameEntity* CreateArea(const kes::tString& asName) override { return new cGameMessArea(mpInit, asName); }
  /// The description from the name; a name without "_" logs "Too few param for mess area" and
  /// leaves it empty.
  void AfterCreate(iGameEntity* apEntity) override;
};
