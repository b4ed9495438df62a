// The totals of notes and collectables that the game's configuration ships (Player "Not_M" and
// "Coll_M", shown on the statistics page after the credits) are what the shipped maps and scripts
// hold, counted here as the game counts them: a note item or a script's note text is one note
// (the same text twice is one), every collectable item placed or given is one collectable.
#include <doctest/doctest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ItemFile.h"
#include "TestSupport.h"
#include "system/ConfigFile.h"
#include "system/String.h"

namespace {

namespace fs = std::filesystem;

struct cTotals {
  int mlNotes = 0;
  int mlCollectables = 0;
};

std::string Lower(std::string asText) { return kes::cString::ToLowerCase(asText); }

/// Every entity file below the data folder by its lower-case bare name, as the file searcher
/// finds them.
std::map<std::string, std::string> EntityFiles(const std::string& asData) {
  std::map<std::string, std::string> mapFiles;
  std::error_code error;
  for (fs::recursive_directory_iterator it(asData, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file()) continue;
    const std::string sName = Lower(it->path().filename().string());
    if (sName.size() > 4 && sName.compare(sName.size() - 4, 4, ".ent") == 0)
      mapFiles.emplace(sName, it->path().string());
  }
  return mapFiles;
}

/// The item kind of an entity file through the game's own item reader; -1 when the game would
/// make no item of it: no file, no "GAME" element or, placed in a map (abPlaced), not of the type
/// "Item" (the inventory reads an item given by a script from its "GAME" element alone).
int ItemKind(const std::map<std::string, std::string>& aFiles, const std::string& asFile, bool abPlaced) {
  auto it = aFiles.find(Lower(asFile));
  if (it == aFiles.end()) return -1;
  TiXmlDocument doc;
  if (!doc.LoadFile(it->second.c_str()) || doc.RootElement() == nullptr) return -1;
  TiXmlElement* pMain = doc.RootElement()->FirstChildElement("MAIN");
  const bool bItem = pMain && pMain->Attribute("Type") && std::string(pMain->Attribute("Type")) == "Item";
  if (abPlaced && !bItem) return -1;
  cItemFileData data;
  ReadItemElements(doc.RootElement(), &data);
  return data.mbHasGame ? data.mItemType : -1;
}

/// (entity name, entity file) of a map's "_ref_" nodes, resolved as the map loader does: the
/// words between the first and the last name the file, the last the entity; when there is no
/// such file, the second word is the entity and the rest after it the file.
std::vector<std::pair<std::string, std::string>> PlacedEntities(const std::string& asMap,
                                                                const std::map<std::string, std::string>& aFiles) {
  std::vector<std::pair<std::string, std::string>> vPlaced;
  const std::string sMark = "name=\"_ref_";
  for (size_t lAt = asMap.find(sMark); lAt != std::string::npos; lAt = asMap.find(sMark, lAt + 1)) {
    const size_t lTag = asMap.rfind('<', lAt);
    if (lTag == std::string::npos || asMap.compare(lTag, 5, "<node") != 0) continue;
    const size_t lFrom = lAt + 6;
    const std::string sName = asMap.substr(lFrom, asMap.find('"', lFrom) - lFrom);
    std::vector<std::string> vWords;
    for (size_t lStart = 0; lStart <= sName.size();) {
      const size_t lEnd = std::min(sName.find('_', lStart), sName.size());
      if (lEnd > lStart) vWords.push_back(sName.substr(lStart, lEnd - lStart));
      lStart = lEnd + 1;
    }
    if (vWords.size() < 3) continue;
    std::string sFile;
    for (size_t i = 1; i + 1 < vWords.size(); ++i) sFile += (i > 1 ? "_" : "") + vWords[i];
    if (aFiles.count(Lower(sFile + ".ent"))) {
      vPlaced.emplace_back(vWords.back(), sFile + ".ent");
      continue;
    }
    const size_t lTail = 3 + vWords[0].size() + vWords[1].size();
    if (lTail < sName.size()) vPlaced.emplace_back(vWords[1], kes::cString::SetFileExt(sName.substr(lTail), "ent"));
  }
  return vPlaced;
}

/// The first alCount string arguments of each call of asFunction in a script, comments left out.
std::vector<std::vector<std::string>> ScriptCalls(const std::string& asScript, const std::string& asFunction,
                                                  size_t alCount) {
  std::string sCode;
  for (size_t i = 0; i < asScript.size(); ++i) {
    if (asScript.compare(i, 2, "//") == 0) {
      i = std::min(asScript.find('\n', i), asScript.size()) - 1;
    } else if (asScript.compare(i, 2, "/*") == 0) {
      i = std::min(asScript.find("*/", i + 2), asScript.size() - 2) + 1;
    } else {
      sCode += asScript[i];
    }
  }
  std::vector<std::vector<std::string>> vCalls;
  for (size_t lAt = sCode.find(asFunction); lAt != std::string::npos; lAt = sCode.find(asFunction, lAt + 1)) {
    if (lAt > 0 && (std::isalnum(static_cast<unsigned char>(sCode[lAt - 1])) || sCode[lAt - 1] == '_')) continue;
    size_t i = lAt + asFunction.size();
    auto SkipBlanks = [&] {
      while (i < sCode.size() && std::isspace(static_cast<unsigned char>(sCode[i]))) ++i;
    };
    SkipBlanks();
    if (i >= sCode.size() || sCode[i] != '(') continue;
    ++i;
    std::vector<std::string> vArgs;
    while (vArgs.size() < alCount) {
      SkipBlanks();
      if (i >= sCode.size() || sCode[i] != '"') break;
      const size_t lEnd = sCode.find('"', i + 1);
      if (lEnd == std::string::npos) break;
      vArgs.push_back(sCode.substr(i + 1, lEnd - i - 1));
      i = lEnd + 1;
      SkipBlanks();
      if (i >= sCode.size() || (sCode[i] != ',' && sCode[i] != ')')) break;
      ++i;
    }
    if (vArgs.size() == alCount) vCalls.push_back(vArgs);
  }
  return vCalls;
}

cTotals CountTotals(const std::string& asData) {
  const std::map<std::string, std::string> files = EntityFiles(asData);
  std::set<std::pair<std::string, std::string>> setNotes;
  cTotals totals;
  auto Item = [&](const std::string& asName, const std::string& asFile, bool abPlaced) {
    const int lKind = ItemKind(files, asFile, abPlaced);
    if (lKind == eGameItemType_Note) setNotes.emplace("Notes", asName);
    if (lKind == eGameItemType_Collectable) ++totals.mlCollectables;
  };
  for (const std::string& sName : kestest::FolderEntries(asData + "/maps")) {
    if (Lower(kes::cString::GetFileExt(sName)) != "dae") continue;
    for (const auto& placed : PlacedEntities(kestest::ReadFile(asData + "/maps/" + sName), files))
      Item(placed.first, placed.second, true);
  }
  for (const char* sFolder : {"maps", "scripts", "gui"}) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(asData + "/" + sFolder, error), end; !error && it != end;
         it.increment(error)) {
      if (Lower(it->path().extension().string()) != ".ksc") continue;
      const std::string sScript = kestest::ReadFile(it->path().string());
      for (const char* sFunction : {"AddNotebookNote", "CreateGuiTextView"})
        for (const auto& vArgs : ScriptCalls(sScript, sFunction, 4)) setNotes.emplace(vArgs[2], vArgs[3]);
      for (const auto& vArgs : ScriptCalls(sScript, "GiveItem", 2))
        Item(vArgs[0], kes::cString::SetFileExt(kes::cString::GetFileName(vArgs[1]), "ent"), false);
    }
  }
  totals.mlNotes = static_cast<int>(setNotes.size());
  return totals;
}

/// The totals that the data generator counts in the folder, "<notes> <collectables>".
std::string GeneratorTotals(const std::string& asData) {
  const std::string sCommand = "/usr/bin/python3 -c \"import sys; sys.path.insert(0, '" + kestest::SourcePath("tools") +
                               "'); import make_config; print(*make_config.collected_totals('" + asData + "'))\" 2>&1";
  std::string sOutput;
  FILE* pPipe = popen(sCommand.c_str(), "r");
  if (pPipe == nullptr) return "";
  char vBuffer[256];
  while (fgets(vBuffer, sizeof(vBuffer), pPipe) != nullptr) sOutput += vBuffer;
  pclose(pPipe);
  while (!sOutput.empty() && sOutput.back() == '\n') sOutput.pop_back();
  return sOutput;
}

const char* const kItemFile = R"(<Entity>
  <MAIN Type="%s" Subtype="x" Name="x" />
  <GAME ItemType="%s" ImageFile="x.bmp" NameCat="Items" NameEntry="x" DescCat="Items" DescEntry="x" />
</Entity>
)";

std::string ItemFileText(const char* asType, const char* asItemType) {
  char vBuffer[512];
  std::snprintf(vBuffer, sizeof(vBuffer), kItemFile, asType, asItemType);
  return vBuffer;
}

}  // namespace

TEST_CASE("notes and collectables are counted as the game counts them, by the generator and here alike") {
  const std::string sData = kestest::MakeTempDir("collected_totals");
  for (const char* sFolder : {"entities", "maps", "scripts"}) fs::create_directories(sData + "/" + sFolder);
  REQUIRE(kestest::WriteFile(sData + "/entities/letter.ent", ItemFileText("Item", "Note")));
  REQUIRE(kestest::WriteFile(sData + "/entities/item_coin.ent", ItemFileText("Item", "collectable")));
  // Not an item, whatever its game element says: the world makes no item of it.
  REQUIRE(kestest::WriteFile(sData + "/entities/statue.ent", ItemFileText("Object", "collectable")));
  REQUIRE(kestest::WriteFile(sData + "/entities/key.ent", ItemFileText("Item", "normal")));
  // Two coins and a letter placed, a statue, a key, a node of no file and a geometry named like a
  // reference; a second map places another coin.
  REQUIRE(kestest::WriteFile(sData + "/maps/a.dae",
                             "<node id=\"1\" name=\"_ref_item_coin_Coin1\"/><node name=\"_ref_item_coin_Coin2\"/>\n"
                             "<node name=\"_ref_letter_Letter1\"/><node name=\"_ref_statue_Statue1\"/>\n"
                             "<node name=\"_ref_key_Key1\"/><node name=\"_ref_nowhere_Lost\"/>\n"
                             "<geometry id=\"g\" name=\"_ref_item_coin_Mesh\"/>\n"));
  REQUIRE(kestest::WriteFile(sData + "/maps/b.dae", "<node name=\"_ref_item_coin_Coin3\"></node>\n"));
  // The diary given in two places is one note; a commented call gives none; a text viewer's
  // letter is one; a letter and a coin given by hand count as placed ones, and so does the statue:
  // the inventory reads a given item from its game element alone.
  REQUIRE(kestest::WriteFile(sData + "/maps/a.ksc",
                             "void A() { AddNotebookNote(\"T\", \"DiaryName\", \"Cellars\", \"Diary\"); }\n"
                             "void B() {\n\tAddNotebookNote( \"T\",\"DiaryName\",\"Cellars\",\"Diary\" );\n}\n"
                             "// AddNotebookNote(\"T\", \"N\", \"Cellars\", \"Commented\");\n"
                             "/* GiveItem(\"Coin9\", \"item_coin.ent\", 0); */\n"
                             "void C() { MyAddNotebookNote(\"T\", \"N\", \"Cellars\", \"NotTheGames\"); }\n"));
  REQUIRE(kestest::WriteFile(
      sData + "/scripts/screen_gui.ksc",
      "void D() { CreateGuiTextView(\"T\", \"N\", \"Letters\", \"Letter\", \"OnRead\"); }\n"
      "void E() { GiveItem(\"Letter2\", \"letter.ent\", 0); GiveItem(\"Coin4\", \"item_coin\", 1); }\n"
      "void F() { GiveItem(\"Statue2\", \"statue.ent\", 2); }\n"));

  const cTotals totals = CountTotals(sData);
  CHECK(totals.mlNotes == 4);
  CHECK(totals.mlCollectables == 5);
  CHECK(GeneratorTotals(sData) == "4 5");
}

TEST_CASE("the shipped totals of notes and collectables are what the shipped maps and scripts hold") {
  const std::string sData = kestest::SourcePath("data");
  kes::cConfigFile config(kestest::W(sData + "/config/game.cfg"));
  REQUIRE(config.Load());
  const cTotals totals = CountTotals(sData);
  CHECK(config.GetInt("Player", "Not_M", -1) == totals.mlNotes);
  CHECK(config.GetInt("Player", "Coll_M", -1) == totals.mlCollectables);
  CHECK(GeneratorTotals(sData) == std::to_string(totals.mlNotes) + " " + std::to_string(totals.mlCollectables));
  // The warehouse's note, the tutorial's and the cellars' diary at least.
  CHECK(totals.mlNotes >= 3);
  // Each main map places a collectable for a careful player to find, all of them counted.
  const std::map<std::string, std::string> files = EntityFiles(sData);
  int lPlaced = 0;
  for (const char* sMap : {"map01_warehouse.dae", "map02_vault.dae", "map03_cellars.dae"}) {
    CAPTURE(sMap);
    int lInMap = 0;
    for (const auto& placed : PlacedEntities(kestest::ReadFile(sData + "/maps/" + sMap), files))
      lInMap += ItemKind(files, placed.second, true) == eGameItemType_Collectable;
    CHECK(lInMap >= 1);
    lPlaced += lInMap;
  }
  CHECK(totals.mlCollectables >= lPlaced);
}
