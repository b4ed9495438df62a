// The menus' view of the save folders.
#include "MenuSaves.h"

#include <algorithm>

#include "game/Game.h"
#include "resources/LowLevelResources.h"
#include "resources/Resources.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/Platform.h"

#include "GameSettings.h"
#include "Init.h"
#include "SaveHandler.h"

// Compares field by field from the year down, so the first difference decides: month 3, day 1 is
// later than month 2, day 28 of the same year. B is passed first, which makes the test "B before
// A"; equal dates give false, as a sort's ordering requires.
bool MenuDateIsLater(const kes::cDate& aA, const kes::cDate& aB) {
  const int vA[] = {aA.year, aA.month, aA.month_day, aA.hours, aA.minutes, aA.seconds};
  const int vB[] = {aB.year, aB.month, aB.month_day, aB.hours, aB.minutes, aB.seconds};
  return std::lexicographical_compare(vB, vB + 6, vA, vA + 6);
}

kes::tWString MenuSaveBaseFolder(cInit* apInit) {
  return apInit->mpSaveHandler ? apInit->mpSaveHandler->msSavePath : kes::tWString();
}

// The folder is appended to the base path as it stands, so any separator between the two must
// already be in one of them. Without a game the list is empty.
std::vector<cMenuSaveFile> MenuListSaves(cInit* apInit, const kes::tWString& asFolder, const kes::tWString& asMask) {
  std::vector<cMenuSaveFile> vFiles;
  if (apInit->mpGame == nullptr) return vFiles;
  const kes::tWString sBase = MenuSaveBaseFolder(apInit);
  const kes::tWString sDir = sBase + asFolder;
  kes::tWStringList lstNames;
  apInit->mpGame->GetResources()->GetLowLevel()->FindFilesInDir(lstNames, sDir, asMask);
  for (const kes::tWString& sName : lstNames) {
    kes::tWString sPath = sDir;
    // Accepts a folder with or without its closing slash: "save/auto" and "save/auto/" lead to the
    // same file paths.
    if (sPath.empty() || sPath.back() != L'/') sPath += L"/";
    // The date is read once per file and stored, so the sort below compares values without going
    // back to the disk.
    vFiles.push_back({sName, kes::FileModifiedDate(sPath + sName)});
  }
  // Newest first; a stable sort keeps files of the same second in the listing's order.
  std::stable_sort(vFiles.begin(), vFiles.end(), [](const cMenuSaveFile& a, const cMenuSaveFile& b) {
    return MenuDateIsLater(a.mDate, b.mDate);
  });
  return vFiles;
}

kes::tWString MenuLatestSave(cInit* apInit, const kes::tWString& asFolder, const kes::tWString& asMask) {
  return apInit->mpSaveHandler ? apInit->mpSaveHandler->GetLatest(asFolder, asMask) : kes::tWString();
}

// The spot folder is searched only when the auto folder yields nothing. Without a save handler
// both lookups come back empty and the answer is false.
bool MenuHasSave(cInit* apInit) {
  return !MenuLatestSave(apInit, L"save/auto/", L"*.sav").empty() ||
         !MenuLatestSave(apInit, L"save/spot/", L"*.sav").empty();
}

kes::tWString MenuContinuePath(cInit* apInit) {
  return apInit->mpSaveHandler ? apInit->mpSaveHandler->GetContinuePath() : kes::tWString();
}

bool MenuLoadSave(cInit* apInit, const kes::tWString& asPath, const std::function<void()>& aBeforeStart) {
  kes::Log("Loading saved game '%s'\n", kes::cString::To8Char(asPath).c_str());
  if (apInit->mpSaveHandler == nullptr) return false;
  // The file is read before the callback runs, so a save that can't be read returns false with the
  // caller's state untouched. The callback may be empty.
  cSavedGame* pGame = apInit->mpSaveHandler->ReadGameFromFile(asPath);
  if (pGame == nullptr) return false;
  if (aBeforeStart) aBeforeStart();
  apInit->mpSaveHandler->StartSavedGame(pGame);
  return true;
}

// Turns a file name into a menu label: "Hall_12.30.45.sav" loses its extension, then its last
// three characters, and ends as "Hall 12:30". The extension has to go first because the cut counts
// from the end of the name.
kes::tWString MenuSaveDisplayName(const kes::tWString& asFile) {
  kes::tWString sName = kes::cString::SetFileExtW(asFile, L"");
  // A name of three characters or fewer keeps them all: there is no date part to cut.
  if (sName.size() > 3) sName = kes::cString::SubW(sName, 0, static_cast<int>(sName.size()) - 3);
  sName = kes::cString::ReplaceCharToW(sName, L"_", L" ");
  return kes::cString::ReplaceCharToW(sName, L".", L":");
}
