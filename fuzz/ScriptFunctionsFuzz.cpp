// Runs scripts of random calls to the game's script functions in a running game on the
// warehouse map: the bytes choose the functions from the declaration table, and for each
// argument a known name of the map, a random text or a number. Every call must log or act,
// never crash.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameFuzzRig.h"
#include "GameScripts.h"
#include "Init.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "resources/Resources.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/Script.h"
#include "system/ScriptManager.h"
#include "system/String.h"

namespace {

cInit* gpGame = nullptr;
std::string gsDir;
int glRun = 0;

// Names the warehouse map has, of every kind, in other letter case too, and names of nothing.
const char* const kNames[] = {"Lamp1",     "Crate1",   "crate2",      "OfficeDoor", "HallTrigger", "ToVault",
                              "SavePoint", "Mess_Stains", "Vase1",    "Player",     "NoSuchThing", "",
                              "enter",     "onupdate", "selecteditem", "x",         "T",           "music_gloam.ogg",
                              "WorksButton", "WorksLever", "WorksWheel", "WorksGate", "Fire",       "Pool",
                              "Socket",    "Vent",     "Fuse1",       "WorkDrawer", "ItemsKeypad", "WorksCamera"};

/// Reads the fuzzer's bytes in order; zeros once they run out.
struct cBytes {
  const uint8_t* mpData;
  size_t mlSize;
  size_t mlPos = 0;
  uint8_t Next() { return mlPos < mlSize ? mpData[mlPos++] : 0; }
  bool Done() const { return mlPos >= mlSize; }
};

std::string Quoted(const std::string& asText) {
  std::string sOut = "\"";
  for (char c : asText) {
    // Only characters a script string literal takes as they are.
    sOut += (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') ? c : '_';
  }
  return sOut + "\"";
}

std::string Argument(const std::string& asWord, cBytes& aBytes) {
  const uint8_t lChoice = aBytes.Next();
  if (asWord == "string") {
    if (lChoice % 4 != 0) return Quoted(kNames[lChoice % (sizeof(kNames) / sizeof(kNames[0]))]);
    std::string sText;
    for (int i = aBytes.Next() % 12; i > 0; --i) sText += static_cast<char>(aBytes.Next());
    return Quoted(sText);
  }
  const int lValue = static_cast<int8_t>(aBytes.Next());
  if (asWord == "bool") return lChoice % 2 ? "true" : "false";
  if (asWord == "int") return std::to_string(lValue);
  return std::to_string(lValue) + "." + std::to_string(lChoice % 10) + "f";
}

/// One call of a function of the table, its result kept in a variable of its type.
std::string Call(const cGameScriptDecl& aDecl, cBytes& aBytes, int alIndex) {
  std::string sCall = aDecl.msName + std::string("(");
  const std::string sArgs = aDecl.msArgs;
  for (size_t start = 0; !sArgs.empty() && start <= sArgs.size();) {
    const size_t end = std::min(sArgs.find(',', start), sArgs.size());
    if (start > 0) sCall += ", ";
    sCall += Argument(sArgs.substr(start, end - start), aBytes);
    start = end + 1;
  }
  sCall += ");";
  const std::string sReturn = aDecl.msReturn;
  if (sReturn == "void") return sCall;
  return sReturn + " r" + std::to_string(alIndex) + " = " + sCall;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gpGame = gamefuzz::StartGame("kes_scriptfuncfuzz", &gsDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::vector<cGameScriptDecl>& vTable = cGameScripts::GetDeclarationTable();
  cBytes bytes{apData, alSize};
  std::string sBody;
  // Calls that change the map, reset the game or leave it are kept out: they end the run.
  for (int i = 0; i < 24 && !bytes.Done(); ++i) {
    const cGameScriptDecl& decl = vTable[(bytes.Next() * 256u + bytes.Next()) % vTable.size()];
    const std::string sName = decl.msName;
    if (sName == "ChangeMap" || sName == "ResetGame" || sName == "StartCredits" || sName == "StartEnding1" ||
        sName == "StartEnding2" || sName == "StartDemoEndText") {
      continue;
    }
    sBody += Call(decl, bytes, i) + "\n";
  }
  // A folder of its own for each run: a resource folder is indexed when it is added.
  const std::string sRun = gsDir + "/run_" + std::to_string(glRun);
  const std::string sFile = "fuzz_calls_" + std::to_string(glRun++) + ".ksc";
  if (mkdir(sRun.c_str(), 0755) != 0) return 0;
  FILE* pFile = fopen((sRun + "/" + sFile).c_str(), "w");
  if (pFile == nullptr) return 0;
  fputs(("void Test()\n{\n" + sBody + "}\n").c_str(), pFile);
  fclose(pFile);
  kes::cResources* pResources = gpGame->mpGame->GetResources();
  pResources->AddResourceDir(sRun, "*");
  kes::cScriptManager* pScripts = pResources->GetScriptManager();
  if (kes::iScript* pScript = pScripts->CreateScript(sFile)) {
    pScript->Run("Test()");
    pScripts->Destroy(pScript);
  }
  // A step of the game, so that what the calls marked or queued is carried out.
  gpGame->mpGame->GetUpdater()->Update(1.0f / 60.0f);
  unlink((sRun + "/" + sFile).c_str());
  return 0;
}
