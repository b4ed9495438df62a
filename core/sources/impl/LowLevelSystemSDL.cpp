#include "impl/LowLevelSystemSDL.h"

#include <SDL.h>
#include <angelscript/scriptstdstring.h>

#include "impl/SqScript.h"
#include "system/Log.h"
#include "system/Platform.h"
#include "system/ScriptOutput.h"

namespace kes {

namespace {
// Generous for any sensible script, small enough that runaway recursion ends within
// milliseconds: the engine's cost of unwinding grows steeply with the depth.
const AngelScript::asPWORD kMaxScriptStackBytes = 1024 * 1024;
const AngelScript::asPWORD kMaxScriptCallDepth = 1000;
}  // namespace

cLowLevelSystemSDL::cLowLevelSystemSDL()
    : mpScriptEngine(AngelScript::asCreateScriptEngine(ANGELSCRIPT_VERSION)),
      mpScriptOutput(new cScriptOutput()),
      mlHandleCount(0) {
  if (mpScriptEngine != nullptr) {
    using AngelScript::asSMethodPtr;  // named unqualified by asMETHOD
    mpScriptEngine->SetMessageCallback(asMETHOD(cScriptOutput, AddMessage), mpScriptOutput,
                                       AngelScript::asCALL_THISCALL);
    AngelScript::RegisterStdString(mpScriptEngine);
    // Bounds for scripts that recurse without end: the run stops with a stack-overflow
    // exception instead of exhausting the memory.
    mpScriptEngine->SetEngineProperty(AngelScript::asEP_MAX_STACK_SIZE, kMaxScriptStackBytes);
    mpScriptEngine->SetEngineProperty(AngelScript::asEP_MAX_CALL_STACK_SIZE, kMaxScriptCallDepth);
  }
  Log("-------- THE KES ENGINE LOG ------------\n\n");
  if (mpScriptEngine == nullptr) Error("Couldn't create the script engine!\n");
}

cLowLevelSystemSDL::~cLowLevelSystemSDL() {
  if (mpScriptEngine != nullptr) mpScriptEngine->ShutDownAndRelease();
  delete mpScriptOutput;
}

unsigned int cLowLevelSystemSDL::GetTime() { return GetApplicationTime(); }

cCalendarDate cLowLevelSystemSDL::GetDate() { return LocalDateNow(); }

iScript* cLowLevelSystemSDL::CreateScript(const tString& asName) {
  return new cSqScript(asName, mpScriptEngine, mpScriptOutput, mlHandleCount++);
}

bool cLowLevelSystemSDL::AddScriptFunc(const tString& asFuncDecl, void* apFunc, int alCallConv) {
  // The one place where the engine's convention numbers become the script library's.
  if (mpScriptEngine == nullptr || alCallConv != eScriptFuncConv_Generic ||
      mpScriptEngine->RegisterGlobalFunction(
          asFuncDecl.c_str(), AngelScript::asFunctionPtr(reinterpret_cast<AngelScript::asGENFUNC_t>(apFunc)),
          AngelScript::asCALL_GENERIC) < 0) {
    Error("Couldn't add func '%s'\n", asFuncDecl.c_str());
    return false;
  }
  return true;
}

bool cLowLevelSystemSDL::AddScriptVar(const tString& asVarDecl, void* apVar) {
  if (mpScriptEngine == nullptr || mpScriptEngine->RegisterGlobalProperty(asVarDecl.c_str(), apVar) < 0) {
    Error("Couldn't add var '%s'\n", asVarDecl.c_str());
    return false;
  }
  return true;
}

void cLowLevelSystemSDL::Sleep(const unsigned int alMillisecs) { SDL_Delay(alMillisecs); }

}  // namespace kes
