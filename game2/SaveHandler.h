#pragma once
// Stand-in for the save games: it keeps every visited map's state in memory between visits.
// Saving to and loading from files comes with the save games' own module.

#include "SaveGameTypes.h"
#include "game/Updateable.h"
#include "system/String.h"

class cInit;

class cSaveHandler final : public kes::iUpdateable {
 public:
  /// Named "SaveHandler"; makes the empty saved game.
  explicit cSaveHandler(cInit* apInit);
  /// Deletes the saved game and every saved map.
  ~cSaveHandler();

  /// Stores the running map's state in the saved map of that name (created when missing, emptied
  /// first): the player's, the map handler's and the sound environments' shares, in that order.
  void SaveData(const kes::tString& asName);
  /// Puts the state saved under that name back into the scene's current world, which the caller
  /// has just loaded: the map handler's, the player's and the sound environments' shares.
  void LoadData(const kes::tString& asName);
  /// Save files are not written yet: both only log that. AutoSave answers whether a file was
  /// written, which is never.
  bool AutoSave(const kes::tWString& asDir, int alMaxSaves);
  void AutoLoad(const kes::tWString& asDir);

  /// Forgets every saved map and the records carried between maps.
  void Reset() override;
  void OnStart() override {}
  void OnExit() override {}

  /// Never null; owned.
  cSavedGame* GetSavedGame() { return mpSavedGame; }

 private:
  cInit* mpInit;
  cSavedGame* mpSavedGame;
};
