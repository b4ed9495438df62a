// The numbers of a save file checked where they are read (the float ones left to the objects they
// belong to, as not given when they are not numbers), the items a damaged inventory record
// loses, and automatic-save names of every length that the safe writer can still write.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "SaveHandler.h"
#include "TestSupport.h"
#include "system/SafeFileWrite.h"
#include "system/SerializeClass.h"

using kestest::W;

namespace {

/// A saved game that loads: a current map with its saved state, a player and two items.
void FillGame(cSavedGame& aGame) {
  aGame.mDifficulty = 1;
  aGame.mPlayer.mfHealth = 42.5f;
  aGame.mPlayer.mfOxygen = 80;
  aGame.mPlayer.mlStat_GameTime = 3600;
  aGame.mPlayer.mvPosition = kes::cVector3f(1, 0.5f, -3.25f);
  aGame.mMapHandler.msCurrentMap = "level01";
  aGame.mMapHandler.mfGameTime = 12.25f;
  aGame.mMusic.mfVolume = 0.75f;
  aGame.GetSavedWorld("level01")->msGameName = L"Hall";
  for (const char* sName : {"key", "rope"}) {
    cInventoryItem_GlobalSave item;
    item.msName = sName;
    item.mItemType = 0;
    item.mbHasCount = true;
    item.mlCount = 2;
    aGame.mInventory.mlstItems.Add(item);
  }
}

std::string Replaced(std::string asText, const std::string& asFrom, const std::string& asTo) {
  const size_t lAt = asText.find(asFrom);
  REQUIRE_MESSAGE(lAt != std::string::npos, asFrom);
  return asText.replace(lAt, asFrom.size(), asTo);
}

/// The text of the second item's record, for cases that damage only it.
std::string SecondItem(const std::string& asText, const std::string& asFrom, const std::string& asTo) {
  const size_t lSecond = asText.find("name=\"msName\" val=\"rope\"");
  REQUIRE(lSecond != std::string::npos);
  return asText.substr(0, lSecond) + Replaced(asText.substr(lSecond), asFrom, asTo);
}

int ItemCount(cSavedGame& aGame) { return static_cast<int>(aGame.mInventory.mlstItems.Size()); }

/// Writes the text as a save file and reads it as the game does; answers what that logged.
std::string ReadLogged(const std::string& asPath, const std::string& asText, cSavedGame& aLoaded, bool& abRead) {
  REQUIRE(kestest::WriteFile(asPath, asText));
  kestest::cLogCapture log("save-values-log");
  abRead = cSaveHandler::ReadSaveFile(W(asPath), &aLoaded);
  return log.Text();
}

}  // namespace

TEST_CASE("Every number a save file gives is checked where it is read or left to its owner; a bad one never gets in") {
  const std::string sDir = kestest::MakeTempDir("save-values");
  cSavedGame game;
  FillGame(game);
  REQUIRE(kes::cSerializeClass::SaveToFile(&game, W(sDir + "/good.sav"), "SaveGame"));
  const std::string sGood = kestest::ReadFile(sDir + "/good.sav");

  auto var = [](const char* asName, const char* asVal) {
    return std::string("name=\"") + asName + "\" val=\"" + asVal + "\"";
  };
  const struct {
    const char* msCase;
    std::string msText;
    bool mbLoads;
    const char* msField;  // named in the warning, with the file
    std::function<bool(cSavedGame&)> mCheck;
  } vCases[] = {
      // Counters stop well short of int's end, so that play can go on counting.
      {"play time at int's end", Replaced(sGood, var("mlStat_GameTime", "3600"), var("mlStat_GameTime", "2147483647")),
       true, "mlStat_GameTime", [](cSavedGame& g) { return g.mPlayer.mlStat_GameTime == 0; }},
      {"play time negative", Replaced(sGood, var("mlStat_GameTime", "3600"), var("mlStat_GameTime", "-1")), true,
       "mlStat_GameTime", [](cSavedGame& g) { return g.mPlayer.mlStat_GameTime == 0; }},
      {"play time beyond int", Replaced(sGood, var("mlStat_GameTime", "3600"), var("mlStat_GameTime", "99999999999")),
       true, "mlStat_GameTime", [](cSavedGame& g) { return g.mPlayer.mlStat_GameTime == 0; }},
      // A float number is its owner's to check and tell, naming the player or the game: the reader
      // says nothing and passes one that is not a number as not given (NaN), any other as it is.
      {"health nan", Replaced(sGood, var("mfHealth", "42.500000"), var("mfHealth", "nan")), true, nullptr,
       [](cSavedGame& g) { return std::isnan(g.mPlayer.mfHealth); }},
      {"health inf", Replaced(sGood, var("mfHealth", "42.500000"), var("mfHealth", "-1e999")), true, nullptr,
       [](cSavedGame& g) { return std::isnan(g.mPlayer.mfHealth); }},
      {"health above full", Replaced(sGood, var("mfHealth", "42.500000"), var("mfHealth", "150")), true, nullptr,
       [](cSavedGame& g) { return g.mPlayer.mfHealth == 150; }},
      {"oxygen with letters", Replaced(sGood, var("mfOxygen", "80.000000"), var("mfOxygen", "8j0")), true, nullptr,
       [](cSavedGame& g) { return std::isnan(g.mPlayer.mfOxygen); }},
      {"game time negative", Replaced(sGood, var("mfGameTime", "12.250000"), var("mfGameTime", "-5")), true, nullptr,
       [](cSavedGame& g) { return g.mMapHandler.mfGameTime == -5; }},
      {"volume empty", Replaced(sGood, var("mfVolume", "0.750000"), var("mfVolume", "")), true, nullptr,
       [](cSavedGame& g) { return std::isnan(g.mMusic.mfVolume); }},
      {"display name not characters", Replaced(sGood, var("msGameName", "72 97 108 108 "), var("msGameName", "72 -3 ")),
       true, "msGameName", [](cSavedGame& g) { return g.FindSavedWorld("level01")->msGameName.empty(); }},
      // A place that is not a place is the player's to replace by the map's start.
      {"position nan", Replaced(sGood, var("mvPosition", "1.000000 0.500000 -3.250000"), var("mvPosition", "0 nan 4")),
       true, nullptr,
       [](cSavedGame& g) { return std::isnan(g.mPlayer.mvPosition.x) && std::isnan(g.mPlayer.mvPosition.z); }},
      {"position short", Replaced(sGood, var("mvPosition", "1.000000 0.500000 -3.250000"), var("mvPosition", "0 4")),
       true, nullptr, [](cSavedGame& g) { return std::isnan(g.mPlayer.mvPosition.y); }},
      {"position far out",
       Replaced(sGood, var("mvPosition", "1.000000 0.500000 -3.250000"), var("mvPosition", "0 1e30 4")), true, nullptr,
       [](cSavedGame& g) { return g.mPlayer.mvPosition.y == 1e30f; }},
      // Items of no kind or with a negative count are left out; the others stay.
      {"item kind -1", SecondItem(sGood, var("mItemType", "0"), var("mItemType", "-1")), true, "mItemType",
       [](cSavedGame& g) { return ItemCount(g) == 1 && g.mInventory.mlstItems.GetIterator().Next().msName == "key"; }},
      {"item kind 99", SecondItem(sGood, var("mItemType", "0"), var("mItemType", "99")), true, "mItemType",
       [](cSavedGame& g) { return ItemCount(g) == 1; }},
      {"item count -5", SecondItem(sGood, var("mlCount", "2"), var("mlCount", "-5")), true, "mlCount",
       [](cSavedGame& g) { return ItemCount(g) == 1; }},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.msCase);
    const std::string sPath = sDir + "/" + c.msCase + ".sav";
    cSavedGame loaded;
    bool bRead = false;
    const std::string sLog = ReadLogged(sPath, c.msText, loaded, bRead);
    REQUIRE(bRead == c.mbLoads);
    if (c.mbLoads && c.msField == nullptr) {
      CHECK(sLog.find("WARNING") == std::string::npos);
      CHECK(c.mCheck(loaded));
    } else if (c.mbLoads) {
      // The line names the save file, the record's entity and the member.
      CHECK(sLog.find("WARNING: Save file '" + sPath + "': entity '") == 0);
      CHECK(sLog.find("': saved '" + std::string(c.msField) + "' holds ") != std::string::npos);
      CHECK(c.mCheck(loaded));
    } else {
      // The refusal alone, with the file, the member and its value.
      CHECK(sLog.rfind("ERROR: Couldn't load the saved game '" + sPath + "': the file is damaged (member field '" +
                           c.msField + "'",
                       0) == 0);
      CHECK(std::count(sLog.begin(), sLog.end(), '\n') == 1);
    }
  }

  // The good file itself loads without a word about its values.
  kestest::cLogCapture log("save-values-good");
  cSavedGame loaded;
  REQUIRE(cSaveHandler::ReadSaveFile(W(sDir + "/good.sav"), &loaded));
  CHECK_FALSE(log.Has("member field"));
  CHECK(ItemCount(loaded) == 2);
  CHECK(loaded.mPlayer.mlStat_GameTime == 3600);
}

TEST_CASE("A bad value met many times is told once, and not at all when the file is refused") {
  const std::string sDir = kestest::MakeTempDir("save-values-once");
  cSavedGame game;
  FillGame(game);
  // Twelve items in all.
  for (int i = 0; i < 10; ++i) {
    cInventoryItem_GlobalSave item;
    item.msName = "stone" + std::to_string(i);
    item.mbHasCount = true;
    item.mlCount = 3;
    game.mInventory.mlstItems.Add(item);
  }
  REQUIRE(kes::cSerializeClass::SaveToFile(&game, W(sDir + "/good.sav"), "SaveGame"));
  std::string sMany = kestest::ReadFile(sDir + "/good.sav");
  int lCounts = 0;
  const std::string sCount = "name=\"mlCount\" val=\"";
  for (size_t lAt = sMany.find(sCount); lAt != std::string::npos; lAt = sMany.find(sCount, lAt + 1)) {
    const size_t lVal = lAt + sCount.size();
    sMany.replace(lVal, sMany.find('"', lVal) - lVal, "many");
    ++lCounts;
  }
  REQUIRE(lCounts == 12);
  // Cut off after the counts: the document is no document.
  const std::string sRefused = sMany.substr(0, sMany.rfind(sCount) + sCount.size() + 8);
  const struct {
    const char* msCase;
    const std::string& msText;
    bool mbLoads;
    std::vector<std::string> mvLines;  // the lines logged; for a refused file, how its one line starts
  } vCases[] = {
      {"many",
       sMany,
       true,
       {"WARNING: Save file '@': entity 'Game' item 'key': saved 'mlCount' holds 'many': 'many' is not a "
        "decimal integer; the element is left out (and 11 more like it)"}},
      {"many and cut", sRefused, false, {"ERROR: Couldn't load the saved game '@': the file is damaged ("}},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.msCase);
    const std::string sPath = sDir + "/" + c.msCase + ".sav";
    cSavedGame loaded;
    bool bRead = false;
    const std::string sLog = ReadLogged(sPath, c.msText, loaded, bRead);
    CHECK(bRead == c.mbLoads);
    std::string sExpected;
    for (const std::string& sLine : c.mvLines) sExpected += kes::cString::ReplaceStringTo(sLine, "@", sPath) + "\n";
    if (c.mbLoads) {
      CHECK(sLog == sExpected);
    } else {
      CHECK(sLog.rfind(sExpected.substr(0, sExpected.size() - 1), 0) == 0);
      CHECK(std::count(sLog.begin(), sLog.end(), '\n') == 1);
    }
  }
}

TEST_CASE("An automatic save of any display name is written, its name cut at a whole character") {
  const std::string sDir = kestest::MakeTempDir("save-long-names");
  kes::cDate date;
  date.year = 2026;
  date.month = 11;
  date.month_day = 13;
  cSavedGame game;
  FillGame(game);

  // One-, two-, three- and four-byte characters; display names of 200 to 600 bytes.
  for (const wchar_t* sChar : {L"a", L"\u00e9", L"\u0939", L"\U0001F600"}) {
    const size_t lCharBytes = kes::cString::To8Char(sChar).size();
    for (size_t lBytes : {200, 203, 204, 228, 229, 240, 255, 300, 600}) {
      const std::wstring sName(lBytes / lCharBytes, sChar[0]);
      CAPTURE(lCharBytes);
      CAPTURE(lBytes);
      const std::wstring sFile = cSaveHandler::AutoSaveFileName(L"auto", sName, date, 7);
      const std::wstring sComponent = kes::cString::GetFileNameW(sFile);
      bool bWhole = false;
      const std::string sBytes = kes::cString::To8Char(sComponent, bWhole);
      CHECK(bWhole);
      CHECK(sBytes.size() + kes::kSafeFileTempSuffixMaxBytes <= 255);
      // Cut only as far as needed, and only at the end.
      if (sName.size() * lCharBytes + 27 + kes::kSafeFileTempSuffixMaxBytes <= 255) {
        CHECK(sComponent.size() == sName.size() + 27);
      } else {
        CHECK(sBytes.size() + kes::kSafeFileTempSuffixMaxBytes + lCharBytes > 255);
      }
      CHECK(sName.compare(0, sComponent.size() - 27, sComponent, 0, sComponent.size() - 27) == 0);
      CHECK(sComponent.substr(sComponent.size() - 27) == L" 2026-12-13_00.00.00_07.sav");
      // The serializer's safe writer really writes it.
      CHECK(kes::cSerializeClass::SaveToFile(&game, W(sDir + "/") + sComponent, "SaveGame"));
      CHECK(kestest::FileExists(sDir + "/" + sBytes));
    }
  }

  // Very long names are cut in one pass (this took minutes when every cut re-measured the name).
  const std::wstring sHuge = cSaveHandler::AutoSaveFileName(L"spot", std::wstring(80000, L'\u00e9'), date, 1);
  CHECK(kes::cString::To8Char(kes::cString::GetFileNameW(sHuge)).size() + kes::kSafeFileTempSuffixMaxBytes <= 255);
}
