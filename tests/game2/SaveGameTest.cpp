// Save files on their own: the record round trip, damaged files, automatic-save names and the
// folder rotation.
#include <doctest/doctest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "InventoryRig.h"
#include "SaveHandler.h"
#include "StandInRig.h"
#include "TestSupport.h"
#include "system/Platform.h"
#include "system/SafeFileWrite.h"
#include "system/SerializeClass.h"

using kestest::W;

namespace {

/// A saved game with something in every kind of record the file holds.
void FillGame(cSavedGame& aGame) {
  aGame.mDifficulty = 2;
  // Holds the characters that XML must escape in an attribute, so the round trip also tests the
  // escaping.
  aGame.msOnRadioEndCallback = "OnRadio<&\">";
  // This and the other fractions here are exact in binary (42.5, -3.25, 12.25), so writing and
  // reading them loses nothing to rounding.
  aGame.mPlayer.mfHealth = 42.5f;
  aGame.mPlayer.mvPosition = kes::cVector3f(1, 0.5f, -3.25f);
  // Must name one of the worlds saved below. The damaged-file test looks for this very name in the
  // saved text and swaps it for bad ones.
  aGame.mMapHandler.msCurrentMap = "level01";
  aGame.mMapHandler.mfGameTime = 12.25f;
  cMapHandlerLoadedMap_GlobalSave loaded;
  loaded.msName = "level01";
  aGame.mMapHandler.mvLoadedMaps.Add(loaded);
  loaded.msName = "level02";
  aGame.mMapHandler.mvLoadedMaps.Add(loaded);
  cNotebookNote_GlobalSave note;
  // A letter outside ASCII, to take the wide text through the file's encoding and back.
  note.msName = L"Caf\u00e9 note";
  aGame.mNotebook.mlstNotes.Add(note);
  aGame.mMusic.msName = "song.ogg";
  aGame.mMusic.mfVolume = 0.75f;
  aGame.mMusic.mbLoop = true;
  kes::cScriptVar var;
  var.msName = "gDoorOpened";
  var.mlVal = 7;
  aGame.mlstScriptVars.Add(var);

  for (const char* sMap : {"level01", "level02"}) {
    // No world of that name is saved yet, so this call also makes the record; the round trip then
    // counts two worlds.
    cSavedWorld* pWorld = aGame.GetSavedWorld(sMap);
    pWorld->msGameName = L"Level: one";
    cGameTimer timer;
    timer.msName = "tick";
    timer.msCallback = "OnTick";
    pWorld->mlstTimers.Add(timer);
    cSaveGame_cGameCollideScript collide;
    // Slots 0 and 2 are filled and 1 is left as it was, so a reader that closed the gap would put
    // "OnLeave" in the wrong slot.
    collide.msFuncName[0] = "OnEnter";
    collide.msFuncName[2] = "OnLeave";
    collide.msEntity = "door";
    pWorld->mlstCollideCallbacks.Add(collide);
  }
}

// Saves the game and returns the file's text, so that two games can be compared by what they
// write. A save that fails ends the test case here.
std::string SaveText(cSavedGame& aGame, const std::string& asPath) {
  REQUIRE(kes::cSerializeClass::SaveToFile(&aGame, W(asPath), "SaveGame"));
  return kestest::ReadFile(asPath);
}

/// A save base folder with the three save folders in a temporary folder.
std::string MakeSaveFolders(const std::string& asTag) {
  // The slash at the end matters: the tests put "save/..." straight after this path.
  const std::string sBase = kestest::MakeTempDir(asTag) + "/";
  // The order counts, as mkdir makes one level at a time and "save" has to exist before the
  // folders in it.
  for (const char* sFolder : {"save", "save/auto", "save/spot"}) REQUIRE(mkdir((sBase + sFolder).c_str(), 0755) == 0);
  return sBase;
}

int SaveCount(const std::string& asDir) {
  kes::tWStringList lstNames;
  kes::Platform::FindFileInDir(lstNames, W(asDir), L"*.sav");
  return static_cast<int>(lstNames.size());
}

}  // namespace

TEST_CASE("A saved game goes to a file and back unchanged") {
  const std::string sDir = kestest::MakeTempDir("save-roundtrip");
  cSavedGame game;
  FillGame(game);
  const std::string sFirst = SaveText(game, sDir + "/a.sav");

  cSavedGame loaded;
  REQUIRE(cSaveHandler::ReadSaveFile(W(sDir + "/a.sav"), &loaded));
  CHECK(loaded.mlstWorlds.Size() == 2);
  CHECK(loaded.mPlayer.mfHealth == doctest::Approx(42.5f));
  CHECK(loaded.msOnRadioEndCallback == "OnRadio<&\">");
  // Saving the loaded game again must give the same text, which checks each written field without
  // naming it. A field that is never written would escape this check.
  CHECK(SaveText(loaded, sDir + "/b.sav") == sFirst);
}

TEST_CASE("A damaged save file is refused with its name and leaves nothing half-read behind") {
  const std::string sDir = kestest::MakeTempDir("save-damaged");
  cSavedGame game;
  FillGame(game);
  const std::string sGood = SaveText(game, sDir + "/good.sav");
  // Works on a copy of the good text and changes only the first match. The REQUIRE keeps a case
  // from passing on an undamaged file if the save format changes and the text is no longer found.
  auto replaced = [&sGood](const std::string& asFrom, const std::string& asTo) {
    std::string s = sGood;
    const size_t lAt = s.find(asFrom);
    REQUIRE(lAt != std::string::npos);
    return s.replace(lAt, asFrom.size(), asTo);
  };

  // The same document under another root element: a file of another kind that happens to hold
  // the save's fields.
  const auto RootRenamed = [](std::string s, const std::string& asRoot) {
    // Both tags end in the 8 letters of "SaveGame", so cutting 8 leaves "<" or "</" to put the new
    // root after: "</SaveGame" becomes "</Settings". Searching for "<SaveGame" cannot hit the
    // closing tag, which has a slash after its '<'.
    for (const std::string sTag : {"<SaveGame", "</SaveGame"}) {
      const size_t lAt = s.find(sTag);
      REQUIRE(lAt != std::string::npos);
      s.replace(lAt, sTag.size(), sTag.substr(0, sTag.size() - 8) + asRoot);
    }
    return s;
  };

  // Some files are not well formed, others are proper XML whose current map is missing, has no
  // saved world or is more than a plain name. msWhy is a piece of the reason the log must give, so
  // a file refused for some other reason does not pass. level09 is refused because only level01
  // and level02 are saved.
  const struct {
    const char* msCase;
    std::string msText;
    const char* msWhy;
  } vCases[] = {
      {"empty", "", "the file is damaged ("},
      {"truncated", sGood.substr(0, sGood.size() / 2), "the file is damaged ("},
      {"not xml", "\x01\x02 garbage", "the file is damaged ("},
      {"a '<' inside a tag", replaced("<var ", "<var <"), "the file is damaged (A '<' inside a tag)"},
      {"map missing", replaced("name=\"msCurrentMap\" val=\"level01\"", "name=\"msOther\" val=\"\""), "names no"},
      {"map not saved", replaced("name=\"msCurrentMap\" val=\"level01\"", "name=\"msCurrentMap\" val=\"level09\""),
       "has no saved state"},
      {"map climbs out",
       replaced("name=\"msCurrentMap\" val=\"level01\"", "name=\"msCurrentMap\" val=\"../../level01\""),
       "folder parts"},
      {"map is the parent folder",
       replaced("name=\"msCurrentMap\" val=\"level01\"", "name=\"msCurrentMap\" val=\"..\""), "folder parts"},
      {"map is the folder itself", replaced("name=\"msCurrentMap\" val=\"level01\"", "name=\"msCurrentMap\" val=\".\""),
       "folder parts"},
      {"unknown class", replaced("class_ptr type=\"cSavedWorld\"", "class_ptr type=\"cNoSuchWorld\""), ""},
      {"another root element", RootRenamed(sGood, "Settings"), "the file is damaged (Root element 'Settings'"},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.msCase);
    // The case's name is also the file's name, so a case name must not hold a slash.
    const std::string sPath = sDir + "/" + c.msCase + ".sav";
    REQUIRE(kestest::WriteFile(sPath, c.msText));
    // Opened after the file is written and anew for each case, so the line count below covers this
    // one load.
    kestest::cLogCapture log("save-damaged-log");
    cSavedGame loaded;
    CHECK_FALSE(cSaveHandler::ReadSaveFile(W(sPath), &loaded));
    // One failure, one line: the file and why.
    const std::string sLog = log.Text();
    CHECK(sLog.find("ERROR: Couldn't load the saved game '" + sPath + "': ") != std::string::npos);
    CHECK(sLog.find(c.msWhy) != std::string::npos);
    // Counts line ends in the whole log: a second message from the XML reader or the loader would
    // fail the case, even with the right one present.
    CHECK_MESSAGE(std::count(sLog.begin(), sLog.end(), '\n') == 1, sLog);
  }
}

TEST_CASE("An automatic save's name keeps to one harmless file-name component") {
  kes::cDate date;
  date.year = 2024;
  // Months count from zero: 2 is March and comes out as "03" in the names below. The day is
  // written as it is.
  date.month = 2;
  date.month_day = 5;
  date.hours = 7;
  date.minutes = 8;
  date.seconds = 9;

  // Slashes, backslashes, colons and control characters each become one space. "../../x\y" with a
  // tab at its end gives ".. .. x y" and a space for the tab, then the space that parts name and
  // date, hence two in a row. The last argument is the number at the end, 4 written as "04".
  const struct {
    std::wstring msName;
    std::wstring msExpected;
  } vCases[] = {
      {L"Level 01", L"save/auto/Level 01 2024-03-05_07.08.09_04.sav"},
      {L"A:B\nC", L"save/auto/A B C 2024-03-05_07.08.09_04.sav"},
      {L"../../x\\y\t", L"save/auto/.. .. x y  2024-03-05_07.08.09_04.sav"},
      {L"", L"save/auto/ 2024-03-05_07.08.09_04.sav"},
  };
  for (const auto& c : vCases) {
    CHECK(cSaveHandler::AutoSaveFileName(L"auto", c.msName, date, 4) == c.msExpected);
  }

  // A long name of two-byte letters is cut to leave room for the safe writer's temporary
  // suffix within 255 bytes, never in the middle of a letter.
  const std::wstring sLong = cSaveHandler::AutoSaveFileName(L"spot", std::wstring(400, L'\u00e9'), date, 99);
  const std::string sComponent = kes::cString::To8Char(kes::cString::GetFileNameW(sLong));
  CHECK(sComponent.size() <= 255 - kes::kSafeFileTempSuffixMaxBytes);
  // At most one byte may go unused: the next letter needs two, so when a single byte is left the
  // cut has to stop short. A smaller size would mean that more was cut than needed.
  CHECK(sComponent.size() >= 255 - kes::kSafeFileTempSuffixMaxBytes - 1);
  // The cut shortens the map's name, not the tail, so the number and the extension survive.
  CHECK(sLong.substr(sLong.size() - 7) == L"_99.sav");
}

TEST_CASE("The save folder keeps its newest files and the oldest goes only past the limit") {
  const std::string sBase = kestest::MakeTempDir("save-rotation") + "/";
  REQUIRE(mkdir((sBase + "save").c_str(), 0755) == 0);
  REQUIRE(mkdir((sBase + "save/auto").c_str(), 0755) == 0);
  // Its name fits the pattern, so only its being a folder keeps it from being found as the newest
  // or counted towards the limit.
  REQUIRE(mkdir((sBase + "save/auto/x.sav").c_str(), 0755) == 0);  // a folder never counts
  // No cInit is needed for finding and deleting saves; they go by msSavePath, set by hand here.
  cSaveHandler handler(nullptr);
  handler.msSavePath = W(sBase);

  CHECK(handler.GetLatest(L"save/auto", L"*.sav").empty());

  // Eleven files, the first the oldest; "N.SAV" counts as a save.
  for (int i = 0; i < 11; ++i) {
    // By name "10.sav" comes before "2.sav", so the newest can only be found by its time. File 5
    // checks that the extension's case is ignored.
    const std::string sPath = sBase + "save/auto/" + std::to_string(i) + (i == 5 ? ".SAV" : ".sav");
    REQUIRE(kestest::WriteFile(sPath, "x"));
    kestest::SetFileTime(sPath, 1000000 + i * 10);
  }
  // The folder is given with a slash at its end here and without one elsewhere; both must work.
  CHECK(handler.GetLatest(L"save/auto/", L"*.sav") == L"10.sav");

  // The newest just written is never the one deleted, even when its date says it is the oldest.
  kestest::SetFileTime(sBase + "save/auto/10.sav", 10);
  // Eleven files against a limit of ten, so one has to go. By date that would be 10.sav, now set
  // to second 10, but the last argument spares it and the next oldest, 0.sav, goes instead.
  handler.DeleteOldestIfMoreThan(L"save/auto", L"*.sav", 10, L"10.sav");
  CHECK(kestest::FileExists(sBase + "save/auto/10.sav"));
  CHECK_FALSE(kestest::FileExists(sBase + "save/auto/0.sav"));

  // At the limit nothing goes.
  handler.DeleteOldestIfMoreThan(L"save/auto", L"*.sav", 10, L"10.sav");
  kes::tWStringList lstLeft;
  kes::Platform::FindFileInDir(lstLeft, W(sBase + "save/auto/"), L"*.sav");
  CHECK(lstLeft.size() == 10);
  // A limit of zero deletes nothing, rather than everything: 1.sav, the oldest of those not spared
  // before, is still there.
  handler.DeleteOldestIfMoreThan(L"save/auto", L"*.sav", 0, L"");
  CHECK(kestest::FileExists(sBase + "save/auto/1.sav"));

  // A limit of one keeps only the save just written.
  handler.DeleteOldestIfMoreThan(L"save/auto", L"*.sav", 1, L"10.sav");
  // The list still holds the ten names of the earlier search.
  lstLeft.clear();
  kes::Platform::FindFileInDir(lstLeft, W(sBase + "save/auto/"), L"*.sav");
  CHECK(lstLeft == kes::tWStringList{L"10.sav"});
}

TEST_CASE("Saves of one second are told apart by their finer times, for the newest and for Continue") {
  const time_t lSecond = 1700000000;
  // Two saves written in the same second: a, then b, unless the case says otherwise.
  const struct {
    const char* msCase;
    const char* msFileA;
    long mlNanoA;
    const char* msFileB;
    long mlNanoB;
    const char* msLatestAuto;
    const char* msContinue;
  } vCases[] = {
      {"two automatic, second newer", "auto/a.sav", 200000000, "auto/b.sav", 700000000, "b.sav", "save/auto/b.sav"},
      {"two automatic, first newer", "auto/a.sav", 700000000, "auto/b.sav", 200000000, "a.sav", "save/auto/a.sav"},
      {"automatic after spot", "spot/a.sav", 200000000, "auto/b.sav", 700000000, "b.sav", "save/auto/b.sav"},
      {"spot after automatic", "auto/a.sav", 200000000, "spot/b.sav", 700000000, "a.sav", "save/spot/b.sav"},
      {"the very same time", "auto/a.sav", 500000000, "spot/b.sav", 500000000, "a.sav", "save/spot/b.sav"},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.msCase);
    // New folders for each case, or the saves of the case before would join the comparison.
    const std::string sBase = MakeSaveFolders("save-tie");
    cSaveHandler handler(nullptr);
    handler.msSavePath = W(sBase);
    REQUIRE(kestest::WriteFile(sBase + "save/" + c.msFileA, "a"));
    REQUIRE(kestest::WriteFile(sBase + "save/" + c.msFileB, "b"));
    kestest::SetFileTime(sBase + "save/" + c.msFileA, lSecond, c.mlNanoA);
    kestest::SetFileTime(sBase + "save/" + c.msFileB, lSecond, c.mlNanoB);
    CHECK(kes::cString::To8Char(handler.GetLatest(L"save/auto", L"*.sav")) == c.msLatestAuto);
    CHECK(kes::cString::To8Char(handler.GetContinuePath()) == c.msContinue);
  }
  cSaveHandler handler(nullptr);
  handler.msSavePath = W(MakeSaveFolders("save-tie-none"));
  // With the folders there but no save in them, the path is empty, not an error.
  CHECK(handler.GetContinuePath().empty());
}

TEST_CASE("A save just written becomes the newest even when an older one carries a later time") {
  // Old saves dated ahead (a clock set back since), each case around an hour from now.
  const time_t lAhead = time(nullptr) + 3600;
  // In each case new.sav starts out losing: an hour behind, one second behind, or level with a
  // spot save, which wins a tie. Against auto/later.sav at lAhead + 1 it has to be moved past that
  // time, not just past the present.
  const struct {
    const char* msCase;
    std::vector<std::pair<const char*, time_t>> mvOld;  // files under save/, with their times
    time_t mlNew;                                       // save/auto/new.sav's time; 0 for now
  } vCases[] = {
      {"a spot save ahead, an automatic one of its very time",
       {{"spot/ahead.sav", lAhead}, {"auto/tie.sav", lAhead}},
       0},
      {"one ahead in the new save's own folder", {{"auto/later.sav", lAhead + 1}}, lAhead},
      // A tie goes to the spot folder, so the new save must get past it.
      {"the new save of the very time of one in the other folder", {{"spot/same.sav", lAhead}}, lAhead},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.msCase);
    const std::string sBase = MakeSaveFolders("save-newest");
    cSaveHandler handler(nullptr);
    handler.msSavePath = W(sBase);
    for (const auto& old : c.mvOld) {
      REQUIRE(kestest::WriteFile(sBase + "save/" + old.first, "old"));
      kestest::SetFileTime(sBase + "save/" + old.first, old.second, 0);
    }
    REQUIRE(kestest::WriteFile(sBase + "save/auto/new.sav", "new"));
    // With 0 the file keeps the time of its writing just above, about an hour before the old ones.
    if (c.mlNew != 0) kestest::SetFileTime(sBase + "save/auto/new.sav", c.mlNew, 0);
    // Shows that the new save does not lead yet; otherwise the check after MakeNewestSave would
    // prove nothing.
    CHECK(handler.GetContinuePath() != L"save/auto/new.sav");

    kestest::cLogCapture log("save-newest-log");
    handler.MakeNewestSave(L"save/auto/new.sav");
    CHECK(handler.GetContinuePath() == L"save/auto/new.sav");
    CHECK_FALSE(log.Has("the newest save"));

    // Already the newest: the time stays.
    struct stat before {};
    REQUIRE(stat((sBase + "save/auto/new.sav").c_str(), &before) == 0);
    // A second call must find nothing to do. If it moved the time on each call, saves would drift
    // further into the future. Seconds and nanoseconds are both compared, since a small step could
    // show in the latter alone.
    handler.MakeNewestSave(L"save/auto/new.sav");
    struct stat after {};
    REQUIRE(stat((sBase + "save/auto/new.sav").c_str(), &after) == 0);
    CHECK(after.st_mtim.tv_sec == before.st_mtim.tv_sec);
    CHECK(after.st_mtim.tv_nsec == before.st_mtim.tv_nsec);

    // A save that is not there is left alone, without a word.
    handler.MakeNewestSave(L"save/auto/gone.sav");
    CHECK_FALSE(kestest::FileExists(sBase + "save/auto/gone.sav"));
    CHECK_FALSE(log.Has("the newest save"));
  }
}

TEST_CASE("An automatic save that is not written deletes no old save") {
  const std::string sHome = kestest::MakeTempDir("save-failed-home");
  // Both variables are set before the rig and the handler are made, so that the save path the
  // handler works out for itself lies in the temporary folder and not in the user's home.
  kestest::cEnvGuard home("HOME", sHome.c_str());
  kestest::cEnvGuard config("XDG_CONFIG_HOME", (sHome + "/.config").c_str());
  standinrig::cGameRig rig;
  cSaveHandler handler(&rig.init);
  const std::string sAuto = kes::cString::To8Char(handler.msSavePath) + "save/auto/";
  // More than the limit, as a stopped save leaves them.
  for (int i = 0; i < 12; ++i) {
    const std::string sPath = sAuto + std::to_string(i) + ".sav";
    REQUIRE(kestest::WriteFile(sPath, "x"));
    kestest::SetFileTime(sPath, 1000000 + i);
  }
  // No map is played, so there is nothing to write.
  CHECK_FALSE(handler.AutoSave(L"auto", 10));
  CHECK(rig.log.Has("Couldn't save the game to '"));
  // All twelve remain, so the clearing has to come after a successful write.
  CHECK(SaveCount(sAuto) == 12);
}

TEST_CASE("A map's inventory callbacks come back when the map is entered again, also through a file") {
  invtest::cInventoryRig rig("save-callbacks");
  cSaveHandler handler(&rig.init);
  rig.Inv().AddUseCallback("key", "door", "OnUseKey");
  rig.Inv().AddPickupCallback("coin", "OnCoin");
  rig.Inv().AddCombineCallback("rope", "hook", "OnCombine");
  // Stores the inventory's callbacks under the map's name. It has to come before ClearCallbacks(),
  // which empties what it reads.
  handler.SaveData("map01");
  // Leaving a map clears them.
  rig.Inv().ClearCallbacks();

  const std::string sPath = kestest::MakeTempDir("save-callbacks-file") + "/c.sav";
  REQUIRE(kes::cSerializeClass::SaveToFile(handler.GetSavedGame(), W(sPath), "SaveGame"));
  // Drops the saved game held in memory, so what LoadData restores can only have come from the
  // file.
  handler.Reset();
  REQUIRE(kes::cSerializeClass::LoadFromFile(handler.GetSavedGame(), W(sPath)));

  // Saved as "map01" and asked for as "MAP01": the map is found whatever the case of its name. The
  // inventory was cleared above, so one callback of each kind means that each was restored once.
  handler.LoadData("MAP01");
  CHECK(rig.Inv().GetUseCallbacks().size() == 1);
  CHECK(rig.Inv().GetPickupCallbacks().size() == 1);
  REQUIRE(rig.Inv().GetCombineCallbacks().size() == 1);
  CHECK(rig.Inv().GetCombineCallbacks().front()->msFunction == "OnCombine");
}
