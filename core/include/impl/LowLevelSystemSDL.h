#pragma once
// The system back end on SDL: the application clock, the local date, sleeping, and the one
// script engine of the program with its compiler-message collector.

#include <angelscript.h>

#include "system/LowLevelSystem.h"

namespace kes {

class cScriptOutput;

class cLowLevelSystemSDL : public iLowLevelSystem {
 public:
  /// Creates the script engine with the string type registered, and writes the engine log's
  /// first line. A script engine that can't be created is logged; script calls then fail.
  cLowLevelSystemSDL();
  /// Releases the script engine (every script must be gone), then the message collector.
  ~cLowLevelSystemSDL() override;

  cLowLevelSystemSDL(const cLowLevelSystemSDL&) = delete;
  cLowLevelSystemSDL& operator=(const cLowLevelSystemSDL&) = delete;

  unsigned int GetTime() override;
  cCalendarDate GetDate() override;

  /// A cSqScript on this back end's engine; the first script gets handle 0.
  iScript* CreateScript(const tString& asName) override;

  /// Only eScriptFuncConv_Generic is accepted; any other number is refused with the error
  /// line, since the script engine would otherwise reject every later build.
  bool AddScriptFunc(const tString& asFuncDecl, void* apFunc, int alCallConv) override;
  bool AddScriptVar(const tString& asVarDecl, void* apVar) override;

  void Sleep(const unsigned int alMillisecs) override;

  /// The script engine (null when it couldn't be created) and the message collector; the
  /// back end keeps ownership.
  AngelScript::asIScriptEngine* GetScriptEngine() const { return mpScriptEngine; }
  cScriptOutput* GetScriptOutput() const { return mpScriptOutput; }

 private:
  AngelScript::asIScriptEngine* mpScriptEngine;
  cScriptOutput* mpScriptOutput;
  int mlHandleCount;
};

}  // namespace kes
