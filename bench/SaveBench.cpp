// Writing and reading a save file of three visited maps through the save handler's path (the
// safe writer, then parsing into a fresh saved game and checking it), beside the serializer's
// plain XML write to a stream, its plain load of the same document and TinyXML's parse alone,
// sides alternating. The same document written through the cache writer, which skips the waits
// for the disk, gives the safe write's share spent in fsync. Every load is compared with the game
// saved (both as the serializer writes them); the program fails when one differs.
#include <tinyxml.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchSupport.h"
#include "SaveHandler.h"
#include "system/SafeFileWrite.h"
#include "system/SerializeClass.h"
#include "system/String.h"

using namespace benchsupport;

namespace {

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

void Print(const char* asWhat, const std::vector<double>& avTimes) {
  const cSpread s = Spread(avTimes);
  std::printf("%-34s min %8.3f ms  median %8.3f ms  max %8.3f ms\n", asWhat, s.mfMin * 1e3, s.mfMedian * 1e3,
              s.mfMax * 1e3);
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

  const auto vWrite = AlternatingRounds(
      15, {[&] { return TimeOf([&] { kes::cSerializeClass::SaveToFile(&game, kes::cString::To16Char(sSave), "SaveGame"); }); },
           [&] {
             return TimeOf([&] {
               // SaveToFile's work with the cache writer in place of the safe one.
               TiXmlDocument doc;
               MakeDocument(game, doc);
               kes::SaveCacheFile(sUnsynced, [&doc](FILE* apFile) {
                 doc.Print(apFile);
                 return std::ferror(apFile) == 0;
               });
             });
           },
           [&] {
             return TimeOf([&] {
               TiXmlDocument doc;
               MakeDocument(game, doc);
               FILE* pFile = std::fopen(sPlain.c_str(), "w");
               doc.Print(pFile);
               std::fclose(pFile);
             });
           }});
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
  Print("same write without fsync", vWrite[1]);
  Print("plain XML write", vWrite[2]);
  std::printf("write ratio (median): %.2f\n", Median(vWrite[0]) / Median(vWrite[2]));
  // Each round's share, as the rounds' two writes ran side by side.
  std::vector<double> vSyncShares;
  for (size_t i = 0; i < vWrite[0].size() && i < vWrite[1].size(); ++i) {
    vSyncShares.push_back(std::max(0.0, vWrite[0][i] - vWrite[1][i]) / vWrite[0][i]);
  }
  const cSpread shares = Spread(vSyncShares);
  std::printf("fsync share of the safe write, min / median / max of the rounds: %.0f%% / %.0f%% / %.0f%%\n",
              100 * shares.mfMin, 100 * shares.mfMedian, 100 * shares.mfMax);
  Print("save file read (parse, load, check)", vRead[0]);
  Print("serializer load of plain XML", vRead[1]);
  Print("TinyXML parse alone", vRead[2]);
  std::printf("read ratio to the serializer (median): %.2f, to the parse alone: %.2f\n",
              Median(vRead[0]) / Median(vRead[1]), Median(vRead[0]) / Median(vRead[2]));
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
  return 0;
}
