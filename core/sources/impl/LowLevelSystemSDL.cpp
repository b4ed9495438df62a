#include "impl/LowLevelSystemSDL.h"

#include <SDL.h>
#include <angelscript/scriptstdstring.h>

#include <ctime>

#include "system/Log.h"
#include "system/ScriptOutput.h"

namespace kes {

cLowLevelSystemSDL::cLowLevelSystemSDL()
    : mpScriptEngine(AngelScript::asCreateScriptEngine(ANGELSCRIPT_VERSION)),
      mpScriptOutput(new cScriptOutput()),
      mlHandleCount(0) {
  if (mpScriptEngine != nullptr) {
    using AngelScript::asSMethodPtr;  // named unqualified by asMETHOD
    mpScriptEngine->SetMessageCallback(asMETHOD(cScriptOutput, AddMessage), mpScriptOutput,
                                       AngelScript::asCALL_THISCALL);
    AngelScript::RegisterStdString(mpScriptEngine);
  }
  Log("-------- THE KES ENGINE LOG ------------\n\n");
  if (mpScriptEngine == nullptr) Error("Couldn't create the script engine!\n");
}

cLowLevelSystemSDL::~cLowLevelSystemSDL() {
  if (mpScriptEngine != nullptr) mpScriptEngine->ShutDownAndRelease();
  delete mpScriptOutput;
}

unsigned int cLowLevelSystemSDL::GetTime() { return GetApplicationTime(); }

cCalendarDate cLowLevelSystemSDL::GetDate() {
  cCalendarDate date;
  const time_t lNow = time(nullptr);
  struct tm tmLocal;
  if (localtime_r(&lNow, &tmLocal) == nullptr) return date;
  date.seconds = tmLocal.tm_sec;
  date.minutes = tmLocal.tm_min;
  date.hours = tmLocal.tm_hour;
  date.month_day = tmLocal.tm_mday;
  date.month = tmLocal.tm_mon;
  date.year = tmLocal.tm_year + 1900;
  date.week_day = tmLocal.tm_wday;
  date.year_day = tmLocal.tm_yday;
  return date;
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
