#pragma once
// Stand-in for the save games: it keeps every visited map's state in memory between visits.

#include "game/Updateable.h"
#include "system/String.h"

class cInit;
class cSavedWorld;

class cSaveHandler : public kes::iUpdateable {
 public:
  explicit cSaveHandler(cInit* apInit);
  ~cSaveHandler();

  void SaveData(const kes::tString& asName);
  void LoadData(const kes::tString& asName);
  void AutoSave(const kes::tWString& asDir, int alMaxSaves);
  void AutoLoad(const kes::tWString& asDir);

 private:
  cInit* mpInit;
};
