// Writing and reading a save file of three visited maps through the save handler's path (the
// safe writer, then parsing into a fresh saved game and checking it), beside a plain program's
// write of the same document with the same durability (TinyXML prints it to a temporary file in
// the same folder, which is flushed, synced, closed and renamed over the old file, then the
// folder is synced), a plain load of that file by the serializer and TinyXML's parse alone,
// sides alternating. The same document written through the cache writer, which skips the waits
// for the disk, gives the safe write's share spent in fsync. Both written files must hold the
// same bytes, and every load is compared with the game saved (both as the serializer writes
// them); the program fails when one differs, or when the median round's safe write takes more
// than kGoalWrite times the plain durable write, or its save file read more than kGoalRead times
// the serializer's plain load of the same bytes.
#include <fcntl.h>
#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "BenchSupport.h"
#include "SaveHandler.h"
#include "system/SafeFileWrite.h"
#include "system/SerializeClass.h"
#include "system/String.h"

using namespace benchsupport;

namespace {

constexpr double kGoalWrite = 1.2;
constexpr double kGoalRead = 1.2;

void FillGame(cSavedGame& aGame) {
  aGame.mMapHandler.msCurrentMap = "map0";
  for (int lMap = 0; lMap < 3; ++lMap) {
    cSavedWorld* pWorld = aGame.GetSavedWorld("map" + std::to_string(lMap));
    pWorld->msGameName = L"Map number " + std::to_wstring(lMap);
    for (int i = 0; i < 150; ++i) {
      cGameTimer timer;
      timer.msName = "timer" + std::to_string(i);
      timer.msCallback = "OnTimer";
      pWorld->mlstTimers.Add(timer);
      cEngineLight_SaveData light;
      light.msName = "light" + std::to_string(i);
      pWorld->mlstLights.Add(light);
      cSaveGame_cGameCollideScript collide;
      collide.msFuncName[0] = "OnEnter";
      collide.msEntity = "entity" + std::to_string(i);
      pWorld->mlstCollideCallbacks.Add(collide);
    }
  }
}

// The document the serializer makes of the game, as a save file holds it.
void MakeDocument(cSavedGame& aGame, TiXmlDocument& aDoc) {
  TiXmlElement* pRoot = new TiXmlElement("SaveGame");
  aDoc.LinkEndChild(pRoot);
  kes::cSerializeClass::SaveToElement(&aGame, "", pRoot, false);
}

// The game as the serializer writes it, for comparing a loaded game with the saved one.
std::string AsText(cSavedGame& aGame) {
  TiXmlDocument doc;
  MakeDocument(aGame, doc);
  TiXmlPrinter printer;
  doc.Accept(&printer);
  return printer.Str();
}

/// The plain program's durable write: the document printed to a temporary file beside asPath,
/// flushed and synced, renamed over asPath, and the folder synced so that the rename stays.
bool WriteDurably(TiXmlDocument& aDoc, const std::string& asPath) {
  const std::string sTemp = asPath + ".tmp";
  FILE* pFile = std::fopen(sTemp.c_str(), "w");
  if (pFile == nullptr) return false;
  aDoc.Print(pFile);
  bool bOk = std::fflush(pFile) == 0 && fsync(fileno(pFile)) == 0;
  bOk = std::fclose(pFile) == 0 && bOk;
  if (!bOk || std::rename(sTemp.c_str(), asPath.c_str()) != 0) return false;
  const std::string sFolder = asPath.substr(0, asPath.rfind('/') + 1);
  const int lFolder = open(sFolder.c_str(), O_RDONLY | O_DIRECTORY);
  if (lFolder < 0) return false;
  bOk = fsync(lFolder) == 0;
  close(lFolder);
  return bOk;
}

std::string FileText(const std::string& asPath) {
  std::ifstream in(asPath, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Print(const char* asWhat, const std::vector<double>& avTimes) {
  const cSpread s = Spread(avTimes);
  std::printf("%-34s min %8.3f ms  median %8.3f ms  max %8.3f ms\n", asWhat, s.mfMin * 1e3, s.mfMedian * 1e3,
              s.mfMax * 1e3);
}

// The ratios of the rounds' times, each round's two sides having run side by side, against a
// goal for their median; true when it is met.
bool PrintRatio(const char* asWhat, const std::vector<double>& avA, const std::vector<double>& avB, double afGoal) {
  const cSpread ratio = Spread(RoundRatios(avA, avB));
  const bool bMet = ratio.mfMedian <= afGoal;
  std::printf("%s, min / median / max of the rounds: %.2f / %.2f / %.2f; goal at most %.1f: %s\n", asWhat,
              ratio.mfMin, ratio.mfMedian, ratio.mfMax, afGoal, bMet ? "MET" : "MISSED");
  return bMet;
}

}  // namespace

int main() {
  const std::string sDir = "/tmp/kes_save_bench_" + std::to_string(getpid());
  std::system(("mkdir -p " + sDir).c_str());
  const std::string sSave = sDir + "/game.sav", sPlain = sDir + "/plain.xml";
  const std::string sUnsynced = sDir + "/unsynced.sav";
  cSavedGame game;
  FillGame(game);
  const std::string sSaved = AsText(game);
  int lMismatches = 0;
  // Outside the timing: what a side loaded against what was saved.
  auto check = [&](bool abLoaded, cSavedGame& aLoaded, const char* asSide) {
    if (abLoaded && AsText(aLoaded) == sSaved) return;
    if (lMismatches++ == 0) std::printf("FAILED: the %s differs from the game saved\n", asSide);
  };

  int lWriteFailures = 0;
  const auto vWrite = AlternatingRounds(
      15, {[&] {
             bool bSaved = false;
             const double fTime = TimeOf(
                 [&] { bSaved = kes::cSerializeClass::SaveToFile(&game, kes::cString::To16Char(sSave), "SaveGame"); });
             lWriteFailures += bSaved ? 0 : 1;
             return fTime;
           },
           [&] {
             bool bSaved = false;
             const double fTime = TimeOf([&] {
               // SaveToFile's work with the cache writer in place of the safe one.
               TiXmlDocument doc;
               MakeDocument(game, doc);
               bSaved = kes::SaveCacheFile(sUnsynced, [&doc](FILE* apFile) {
                 doc.Print(apFile);
                 return std::ferror(apFile) == 0;
               });
             });
             lWriteFailures += bSaved ? 0 : 1;
             return fTime;
           },
           [&] {
             bool bSaved = false;
             const double fTime = TimeOf([&] {
               TiXmlDocument doc;
               MakeDocument(game, doc);
               bSaved = WriteDurably(doc, sPlain);
             });
             lWriteFailures += bSaved ? 0 : 1;
             return fTime;
           }});
  // Both sides wrote the same document.
  const bool bSameFiles = lWriteFailures == 0 && FileText(sSave) == FileText(sPlain) && !FileText(sSave).empty();
  const auto vRead = AlternatingRounds(
      15, {[&] {
             cSavedGame loaded;
             bool bLoaded = false;
             const double fTime =
                 TimeOf([&] { bLoaded = cSaveHandler::ReadSaveFile(kes::cString::To16Char(sSave), &loaded); });
             check(bLoaded, loaded, "save file read");
             return fTime;
           },
           [&] {
             cSavedGame loaded;
             bool bLoaded = false;
             const double fTime =
                 TimeOf([&] { bLoaded = kes::cSerializeClass::LoadFromFile(&loaded, kes::cString::To16Char(sPlain)); });
             check(bLoaded, loaded, "serializer load of plain XML");
             return fTime;
           },
           [&] {
             return TimeOf([&] {
               TiXmlDocument doc;
               doc.LoadFile(sPlain.c_str());
             });
           }});

  Print("save file (safe write)", vWrite[0]);
  Print("plain durable XML write", vWrite[2]);
  Print("save file without fsync", vWrite[1]);
  const bool bWriteMet = PrintRatio("write ratio, safe / plain durable", vWrite[0], vWrite[2], kGoalWrite);
  std::vector<double> vSyncShares;
  for (size_t i = 0; i < vWrite[0].size() && i < vWrite[1].size(); ++i) {
    vSyncShares.push_back(std::max(0.0, vWrite[0][i] - vWrite[1][i]) / vWrite[0][i]);
  }
  const cSpread shares = Spread(vSyncShares);
  std::printf("fsync share of the safe write, min / median / max of the rounds: %.0f%% / %.0f%% / %.0f%%\n",
              100 * shares.mfMin, 100 * shares.mfMedian, 100 * shares.mfMax);
  if (bSameFiles) {
    std::printf("the save file and the plain write hold the same bytes\n");
  } else {
    std::printf("FAILED: %d writes failed, or the save file and the plain write differ\n", lWriteFailures);
  }
  Print("save file read (parse, load, check)", vRead[0]);
  Print("serializer load of plain XML", vRead[1]);
  Print("TinyXML parse alone", vRead[2]);
  const bool bReadMet = PrintRatio("read ratio, save file / serializer's plain load", vRead[0], vRead[1], kGoalRead);
  std::printf("read ratio to the parse alone (median): %.2f\n", Median(vRead[0]) / Median(vRead[2]));
  FILE* pFile = std::fopen(sSave.c_str(), "rb");
  std::fseek(pFile, 0, SEEK_END);
  std::printf("save file size: %ld bytes\n", std::ftell(pFile));
  std::fclose(pFile);
  std::system(("rm -rf " + sDir).c_str());
  if (lMismatches > 0) {
    std::printf("FAILED: %d loads differ from the game saved\n", lMismatches);
    return 1;
  }
  std::printf("every load equals the game saved\n");
  return bSameFiles && bWriteMet && bReadMet ? 0 : 1;
}
