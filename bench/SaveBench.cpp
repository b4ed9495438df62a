// Writing and reading a save file of three visited maps through the save handler's path (the
// safe writer, then parsing into a fresh saved game and checking it), beside the serializer's
// plain XML write to a stream, its plain load of the same document and TinyXML's parse alone,
// sides alternating.
#include <tinyxml.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchSupport.h"
#include "SaveHandler.h"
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
  cSavedGame game;
  FillGame(game);

  const auto vWrite = AlternatingRounds(
      15, {[&] { return TimeOf([&] { kes::cSerializeClass::SaveToFile(&game, kes::cString::To16Char(sSave), "SaveGame"); }); },
           [&] {
             return TimeOf([&] {
               TiXmlDocument doc;
               TiXmlElement* pRoot = new TiXmlElement("SaveGame");
               doc.LinkEndChild(pRoot);
               kes::cSerializeClass::SaveToElement(&game, "", pRoot, false);
               FILE* pFile = std::fopen(sPlain.c_str(), "w");
               doc.Print(pFile);
               std::fclose(pFile);
             });
           }});
  const auto vRead = AlternatingRounds(
      15, {[&] {
             return TimeOf([&] {
               cSavedGame loaded;
               cSaveHandler::ReadSaveFile(kes::cString::To16Char(sSave), &loaded);
             });
           },
           [&] {
             return TimeOf([&] {
               cSavedGame loaded;
               kes::cSerializeClass::LoadFromFile(&loaded, kes::cString::To16Char(sPlain));
             });
           },
           [&] {
             return TimeOf([&] {
               TiXmlDocument doc;
               doc.LoadFile(sPlain.c_str());
             });
           }});

  Print("save file (safe write)", vWrite[0]);
  Print("plain XML write", vWrite[1]);
  std::printf("write ratio (median): %.2f\n", Median(vWrite[0]) / Median(vWrite[1]));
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
  return 0;
}
