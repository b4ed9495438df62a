// The per-call cost of running a script command by its text, as the game runs "OnUpdate()" and
// its callbacks at every step, against running the same function by id, in the same run. A
// third side compiles the text at every call, as a host without a cache of compiled texts
// would, to show what the cache saves. Each side runs the same two functions of a small script,
// the empty "OnUpdate()" and a callback that counts; the sides take turns round by round. A
// fourth side runs, for the record, a callback given an entity's name, as most are. The goal is met when
// a command by text costs at most 1.5 times the call by id (median of the rounds), and the
// program fails otherwise.

#include <ftw.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "impl/LowLevelSystemSDL.h"
#include "impl/SqScript.h"
#include "system/Log.h"
#include "system/Script.h"
#include "system/String.h"

using benchsupport::AlternatingRounds;
using benchsupport::Spread;
using benchsupport::TimeOf;

namespace {

constexpr double kGoal = 1.5;
constexpr int kRounds = 21;
constexpr int kCalls = 50000;
// Compiling is some hundred times slower; fewer calls keep its rounds as long as the others.
constexpr int kCompileCalls = 200;

const char* kScript =
    "int gCalls = 0;\n"
    "void OnUpdate() {}\n"
    "void OnCrate() { gCalls += 1; }\n"
    "void OnTouch(const string &in asName) { gCalls += asName.length(); }\n";

void Print(const char* asSide, const std::vector<double>& avPerCall) {
  const benchsupport::cSpread s = Spread(avPerCall);
  printf("  %-34s %8.3f %8.3f %8.3f us per call (min/median/max)\n", asSide, s.mfMin * 1e6, s.mfMedian * 1e6,
         s.mfMax * 1e6);
}

int RemoveEntry(const char* asPath, const struct stat*, int, struct FTW*) { return remove(asPath); }

// The bench's folder below /tmp. It goes with everything in it when the process exits, by a
// return from main or by exit() on any error path, so that no run leaves one behind.
char gsTempFolder[] = "/tmp/script_command_bench_XXXXXX";

void RemoveTempFolder() { nftw(gsTempFolder, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

}  // namespace

int main() {
  if (mkdtemp(gsTempFolder) == nullptr) {
    fprintf(stderr, "ScriptCommandBench: no temporary folder\n");
    return 1;
  }
  atexit(RemoveTempFolder);
  const std::string sDirPath = gsTempFolder;
  kes::SetLogFile(kes::cString::To16Char(sDirPath + "/kes.log"));
  const std::string sFile = sDirPath + "/bench.ksc";
  FILE* pFile = fopen(sFile.c_str(), "wb");
  if (pFile == nullptr || fputs(kScript, pFile) < 0 || fclose(pFile) != 0) {
    fprintf(stderr, "ScriptCommandBench: couldn't write '%s'\n", sFile.c_str());
    return 1;
  }

  int lResult = 0;
  {
    kes::cLowLevelSystemSDL lowSystem;
    kes::iScript* pScript = lowSystem.CreateScript("bench.ksc");
    if (pScript == nullptr || !pScript->CreateFromFile(sFile)) {
      fprintf(stderr, "ScriptCommandBench: couldn't build '%s'\n", sFile.c_str());
      delete pScript;
      return 1;
    }
    const int lUpdate = pScript->GetFuncHandle("OnUpdate");
    const int lCrate = pScript->GetFuncHandle("OnCrate");
    AngelScript::asIScriptEngine* pEngine = lowSystem.GetScriptEngine();
    AngelScript::asIScriptModule* pModule = pEngine->GetModule(
        static_cast<kes::cSqScript*>(pScript)->GetModuleName().c_str(), AngelScript::asGM_ONLY_IF_EXISTS);
    // The script's counter: each side's calls of "OnCrate()" must all have run, or a side
    // that fails fast would look cheap.
    const int* pCalls =
        pModule ? static_cast<const int*>(pModule->GetAddressOfGlobalVar(pModule->GetGlobalVarIndexByName("gCalls")))
                : nullptr;
    if (pCalls == nullptr) {
      fprintf(stderr, "ScriptCommandBench: '%s' has no counter 'gCalls'\n", sFile.c_str());
      delete pScript;
      return 1;
    }
    std::vector<int> vTextRan, vIdRan, vCompiledRan;

    auto byText = [&] {
      const int lBefore = *pCalls;
      const double fTime = TimeOf([&] {
                             for (int i = 0; i < kCalls; ++i) {
                               pScript->Run("OnUpdate()");
                               pScript->Run("OnCrate()");
                             }
                           }) /
                           (2 * kCalls);
      vTextRan.push_back(*pCalls - lBefore);
      return fTime;
    };
    auto byId = [&] {
      const int lBefore = *pCalls;
      const double fTime = TimeOf([&] {
                             for (int i = 0; i < kCalls; ++i) {
                               pScript->Run(lUpdate);
                               pScript->Run(lCrate);
                             }
                           }) /
                           (2 * kCalls);
      vIdRan.push_back(*pCalls - lBefore);
      return fTime;
    };
    // For the record: most callbacks pass an entity's name, which a call by id can't.
    auto callbackByText = [&] {
      return TimeOf([&] {
               for (int i = 0; i < kCalls; ++i) pScript->Run("OnTouch(\"crate_01\")");
             }) /
             kCalls;
    };
    auto compiledEachCall = [&] {
      const int lBefore = *pCalls;
      const double fTime = TimeOf([&] {
                             for (int i = 0; i < kCompileCalls; ++i) {
                               for (const char* sCode : {"void ExecuteString() {\nOnUpdate()\n;}",
                                                         "void ExecuteString() {\nOnCrate()\n;}"}) {
                                 AngelScript::asIScriptFunction* pFunc = nullptr;
                                 if (pModule->CompileFunction("ExecuteString", sCode, -1, 0, &pFunc) < 0) continue;
                                 AngelScript::asIScriptContext* pContext = pEngine->RequestContext();
                                 if (pContext->Prepare(pFunc) >= 0) pContext->Execute();
                                 pEngine->ReturnContext(pContext);
                                 pFunc->Release();
                               }
                             }
                           }) /
                           (2 * kCompileCalls);
      vCompiledRan.push_back(*pCalls - lBefore);
      return fTime;
    };

    const auto vTimes = AlternatingRounds(kRounds, {byText, byId, compiledEachCall, callbackByText});
    printf("Script commands, %d rounds of %d calls (compiling: %d):\n", kRounds, 2 * kCalls, 2 * kCompileCalls);
    Print("command by text (compiled once)", vTimes[0]);
    Print("function by id", vTimes[1]);
    Print("text compiled at every call", vTimes[2]);
    Print("callback with a name, by text", vTimes[3]);
    const std::vector<double> vRatios = benchsupport::RoundRatios(vTimes[0], vTimes[1]);
    const benchsupport::cSpread ratio = Spread(vRatios);
    printf("  by text / by id: %.2f %.2f %.2f (min/median/max), goal at most %.1f\n", ratio.mfMin, ratio.mfMedian,
           ratio.mfMax, kGoal);
    if (ratio.mfMedian > kGoal) {
      printf("  goal missed\n");
      lResult = 1;
    }
    // Every round of every side ran its "OnCrate()" calls, all of them.
    const auto AllRan = [](const std::vector<int>& avRan, int alCalls) {
      return avRan.size() == static_cast<size_t>(kRounds) &&
             std::all_of(avRan.begin(), avRan.end(), [alCalls](int alRan) { return alRan == alCalls; });
    };
    if (AllRan(vTextRan, kCalls) && AllRan(vIdRan, kCalls) && AllRan(vCompiledRan, kCompileCalls)) {
      printf("  each round ran \"OnCrate()\" %d times by text and by id (%d compiled), as it should\n", kCalls,
             kCompileCalls);
    } else {
      printf("  FAILED: a side's rounds did not run all their calls of \"OnCrate()\"\n");
      lResult = 1;
    }
    delete pScript;
  }
  return lResult;
}
