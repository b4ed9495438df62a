#pragma once
// The save games: every visited map's state kept in memory between visits, and the whole game
// written to and read back from save files, with dated automatic saves of which each folder
// keeps a bounded number.

#include "SaveGameTypes.h"
#include "game/Updateable.h"
#include "system/String.h"
#include "system/SystemTypes.h"

class cInit;

class cSaveHandler final : public kes::iUpdateable {
 public:
  /// Named "SaveHandler"; makes the empty saved game and the save folders below the user's
  /// preferences folder, and removes from them what saves of ended processes left
  /// (RemoveStaleTempFiles).
  explicit cSaveHandler(cInit* apInit);
  /// Deletes the saved game and every saved map.
  ~cSaveHandler();

  /// Stores the running map's state in the saved map of that name (created when missing, emptied
  /// first): the player's, the map handler's and the sound environments' shares, in that order.
  void SaveData(const kes::tString& asName);
  /// Puts the state saved under that name back into the scene's current world, which the caller
  /// has just loaded: the map handler's, the player's and the sound environments' shares.
  void LoadData(const kes::tString& asName);
  /// Forgets every saved map; the records carried between maps stay.
  void ClearSavedMaps();

  /// Writes the whole game to the file (relative to msSavePath). The file appears only when
  /// complete, and newer than every other save Continue chooses from (MakeNewestSave). False,
  /// with a log line naming the file, when there is no map to save or the file could not be
  /// written; an old file of that name is then left as it was.
  bool SaveGameToFile(const kes::tWString& asFile);
  /// Reads the file (relative to msSavePath) and, only when it reads and checks out, resets
  /// the game and restores it from the file, its map included. A file that is missing, damaged
  /// or names a map that does not exist gives an error naming the file and false, and leaves
  /// the running game as it was.
  bool LoadGameFromFile(const kes::tWString& asFile);
  /// The first half of LoadGameFromFile: the file read and checked into a new saved game that
  /// the caller owns, or null (with the error) when it does not load. Nothing else changes.
  cSavedGame* ReadGameFromFile(const kes::tWString& asFile);
  /// The second half: resets the game and restores it from the saved game, which the handler
  /// takes over.
  void StartSavedGame(cSavedGame* apGame);
  /// Writes a save under a dated name into "save/<asDir>", then deletes the oldest saves of the
  /// folder while it holds more than alMaxSaves. True when the save was written; nothing is
  /// deleted when it was not.
  bool AutoSave(const kes::tWString& asDir, int alMaxSaves);
  /// Loads the newest save of "save/<asDir>"; false (and nothing changes) when there is none
  /// or it does not load.
  bool AutoLoad(const kes::tWString& asDir);
  /// Whether "save/<asDir>" holds a save for AutoLoad.
  bool HasAutoSave(const kes::tWString& asDir);

  /// Deletes the oldest files of the folder (relative to msSavePath) matching asMask until it
  /// holds no more than alMaxFiles such files, never asKeep. Files of the same second: the one
  /// listed first counts as older.
  void DeleteOldestIfMoreThan(const kes::tWString& asFolder, const kes::tWString& asMask, int alMaxFiles,
                              const kes::tWString& asKeep);
  /// The name of the newest file of the folder (relative to msSavePath) matching asMask, or
  /// empty when there is none. Times are compared to the file system's finest step; of files
  /// of the same time the one listed first.
  kes::tWString GetLatest(const kes::tWString& asFolder, const kes::tWString& asMask);
  /// The save Continue loads, relative to msSavePath: the newest "*.sav" of "save/auto/" and
  /// "save/spot/" by the same fine times ("save/spot/" on a tie); empty when there is none.
  kes::tWString GetContinuePath();
  /// Gives the save file (relative to msSavePath) a modified time later than that of every
  /// other save of "save/auto/" and "save/spot/", when it does not have one already: two saves
  /// written in one tick of the file system's clock, or after the clock was set back, still
  /// stand in the order they were written.
  void MakeNewestSave(const kes::tWString& asFile);

  /// Reads a save file (a full path) into apGame, which must be fresh, and checks that it can
  /// be played: its map is named, saved in it and free of folder parts, and its counts stay
  /// within what they address. False with an error naming the file otherwise.
  static bool ReadSaveFile(const kes::tWString& asPath, cSavedGame* apGame);
  /// The name of an automatic save, "save/<folder>/<name> <date>_<nn>.sav": the display name
  /// without path separators, colons or control characters, cut at a whole character so that
  /// the file name and the temporary name it is first written under fit one file-name
  /// component (255 bytes).
  static kes::tWString AutoSaveFileName(const kes::tWString& asFolder, const kes::tWString& asDisplayName,
                                        const kes::cDate& aDate, int alRandom);

  /// Removes from the game's folder and the save folders below msSavePath the temporary files
  /// of the safe writer whose processes no longer run (saves killed half-way), whatever save
  /// they were for. Nothing without a save path (the working folder is not the game's).
  void RemoveStaleTempFiles();

  /// Forgets every saved map and the records carried between maps.
  void Reset() override;
  void OnStart() override {}
  void OnExit() override {}

  /// Never null; owned.
  cSavedGame* GetSavedGame() { return mpSavedGame; }

  /// The folder the save folders lie in, ending in "/"; empty for the working folder.
  kes::tWString msSavePath;

 private:
  void PrepareSaveFolders();
  void FillSavedGame();
  void ApplySavedGame();

  cInit* mpInit;
  cSavedGame* mpSavedGame;
};
