// Feeds arbitrary bytes to the script host as a script file: it must build it or refuse it
// with its error lines, and a script that builds must run its per-frame function within the
// run-time budget, whatever the function does, also when it is run again and when the file is
// built a second time.

#include <angelscript.h>
#include <angelscript/scriptstdstring.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "impl/SqScript.h"
#include "system/Log.h"
#include "system/ScriptOutput.h"

namespace {

std::string gsPath;
AngelScript::asIScriptEngine* gpEngine = nullptr;
kes::cScriptOutput* gpOutput = nullptr;
int glHandle = 0;

bool WriteBytes(const std::string& asPath, const uint8_t* apData, size_t alSize) {
  FILE* pFile = fopen(asPath.c_str(), "wb");
  if (!pFile) return false;
  const bool bOk = fwrite(apData, 1, alSize, pFile) == alSize;
  return fclose(pFile) == 0 && bOk;
}

// The engine's settings as the system back end makes them, without the rest of the back end.
void MakeEngine() {
  gpEngine = AngelScript::asCreateScriptEngine(ANGELSCRIPT_VERSION);
  if (!gpEngine) abort();
  gpOutput = new kes::cScriptOutput();
  using AngelScript::asSMethodPtr;
  gpEngine->SetMessageCallback(asMETHOD(kes::cScriptOutput, AddMessage), gpOutput, AngelScript::asCALL_THISCALL);
  AngelScript::RegisterStdString(gpEngine);
  gpEngine->SetEngineProperty(AngelScript::asEP_MAX_STACK_SIZE, 1024 * 1024);
  gpEngine->SetEngineProperty(AngelScript::asEP_MAX_CALL_STACK_SIZE, 1000);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"/dev/null");
  gsPath = fuzzsupport::MakeTempFolder("kes_scriptfuzz") + "/input.ksc";
  MakeEngine();
  kes::cSqScript::SetRunStatementBudget(100000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  if (!WriteBytes(gsPath, apData, alSize)) abort();
  kes::cSqScript script("input.ksc", gpEngine, gpOutput, glHandle++);
  if (script.CreateFromFile(gsPath)) {
    script.Run("OnUpdate()");
    script.Run(script.GetFuncHandle("OnStart"));
    // Run again from what was compiled, then built a second time, which drops it.
    script.Run("OnUpdate()");
    if (script.CreateFromFile(gsPath)) script.Run("OnUpdate()");
  }
  // Messages of texts run after a build are kept until the next build.
  gpOutput->Clear();
  return 0;
}
