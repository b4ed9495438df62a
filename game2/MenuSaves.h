#pragma once
// What the menus ask of the save games: the save folder, the newest save of a folder, the
// choice of the save to continue from and loading a save. The listing and the choice are the
// menus' own; the folder and the loading go to the save handler.

#include <functional>
#include <vector>

#include "system/String.h"
#include "system/SystemTypes.h"

class cInit;

/// One save file and when it was last written.
struct cMenuSaveFile {
  kes::tWString msName;
  kes::cDate mDate;
};

/// True when date a is later than date b, by year, month, day, hour, minute and second.
bool MenuDateIsLater(const kes::cDate& aA, const kes::cDate& aB);

/// The folder the save folders lie in, ending in "/" (the save handler's); empty for the
/// working folder.
kes::tWString MenuSaveBaseFolder(cInit* apInit);

/// The files of a folder (relative to the base folder, no separator between them) whose names
/// match asMask, newest first; files written in the same second keep the listing's order. A
/// missing folder gives none.
std::vector<cMenuSaveFile> MenuListSaves(cInit* apInit, const kes::tWString& asFolder, const kes::tWString& asMask);

/// The newest "*.sav"-style file of a folder relative to the base folder, or empty.
kes::tWString MenuLatestSave(cInit* apInit, const kes::tWString& asFolder, const kes::tWString& asMask);

/// True when "save/auto/" or "save/spot/" holds a "*.sav".
bool MenuHasSave(cInit* apInit);

/// The save to continue from, relative to the base folder: the save handler's choice, the newer of
/// the newest auto save and the newest saved game by their full file times; empty for neither.
kes::tWString MenuContinuePath(cInit* apInit);

/// Loads the save at the path relative to the base folder: the save handler checks the file,
/// then draws the loading screen, resets the game and loads it. False, with the game as it
/// was (aBeforeStart not run), when the save does not load; aBeforeStart runs once the file
/// has checked out, before the game is reset.
bool MenuLoadSave(cInit* apInit, const kes::tWString& asPath, const std::function<void()>& aBeforeStart = nullptr);

/// The display text of a save's file name: without its extension and its last three
/// characters (the whole rest when it is shorter), "_" as blanks and "." as ":".
kes::tWString MenuSaveDisplayName(const kes::tWString& asFile);
