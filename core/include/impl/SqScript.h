#pragma once
// The script engine's implementation of a script: one module of its own, built from one file
// as the section "main", and run by text or by function id.

#include <angelscript.h>

#include <set>
#include <unordered_map>

#include "system/Script.h"

namespace kes {

class cScriptOutput;

class cSqScript : public iScript {
 public:
  /// The engine and the collector are not owned. The module is named
  /// "Module_<random>_<handle>"; the handle alone keeps it unique.
  cSqScript(const tString& asName, AngelScript::asIScriptEngine* apScriptEngine, cScriptOutput* apScriptOutput,
            int alHandle);
  /// Discards the module and releases the context.
  ~cSqScript() override;

  bool CreateFromFile(const tString& asFile) override;
  int GetFuncHandle(const tString& asFunc) override;
  void AddArg(const tString& asArg) override;
  bool Run(const tString& asCommand) override;
  eScriptRun RunCommand(const tString& asCommand) override;
  bool Run(int alHandle) override;
  void ResumeStoppedRuns() override;

  const tString& GetModuleName() const { return msModuleName; }
  /// How many texts given to Run were compiled since the script was made: each distinct text
  /// is compiled once per build, and a plain call of a function without parameters, such as
  /// "OnUpdate()", not at all.
  size_t GetCompiledCommandCount() const { return mlCompiledCommands; }

  /// Reads the whole file at asFile into asText; false when it can't be opened or read, or is
  /// larger than kMaxFileBytes (with a warning naming it).
  static bool LoadCharBuffer(const tString& asFile, tString& asText);

  /// How many statements (and passes of loops) one run may execute before it is stopped. A
  /// script that loops forever would otherwise hang the game; counting statements rather than
  /// time stops the same runs on a fast and on a slow or busy machine.
  static void SetRunStatementBudget(unsigned int alStatements) { mlRunStatementBudget = alStatements; }
  static unsigned int GetRunStatementBudget() { return mlRunStatementBudget; }

 private:
  /// What the compiler would be given, read token by token before it is.
  struct cTextScan {
    /// Anything but blanks and comments.
    bool mbHasCode = false;
    /// The line where brackets first nest too deep for the compiler, or 0.
    int mlTooDeepLine = 0;
  };
  cTextScan Scan(const tString& asText) const;
  void ReportTooDeep(const tString& asWhat, int alLine);
  /// Runs a prepared context with the statement budget, and logs a stopped run or an exception.
  /// False when the run was stopped for going over the budget.
  bool Execute(AngelScript::asIScriptContext* apContext, const tString& asWhat);
  /// The context a run executes in: the script's own, kept prepared between runs, unless a run
  /// in it is going on.
  AngelScript::asIScriptContext* RequestContext();
  void ReturnContext(AngelScript::asIScriptContext* apContext);
  /// Releases every compiled text, before the module is built again or discarded.
  void ClearCommands();
  /// Logs a run that raised an exception, once per distinct message so that a per-frame call
  /// can't flood the log.
  void ReportOnce(const tString& asMessage);

  AngelScript::asIScriptEngine* mpScriptEngine;
  cScriptOutput* mpScriptOutput;
  AngelScript::asIScriptContext* mpContext;
  int mlHandle;
  tString msModuleName;

  /// A text given to Run, compiled once: "OnUpdate()" and the callbacks are run at every step,
  /// and compiling costs some hundred times what the call does.
  struct cCommand {
    /// Null when the compiler refused the text: the module never changes after its build, so
    /// it would fail again, and each attempt would add lines to the collector.
    AngelScript::asIScriptFunction* mpFunc = nullptr;
    /// Stopped for going over the budget: run every frame, it would stall every frame for the
    /// whole budget.
    bool mbStopped = false;
  };
  /// Keyed by the text; emptied when the module is built again.
  std::unordered_map<tString, cCommand> m_mapCommands;
  size_t mlCompiledCommands = 0;
  std::set<tString> m_setReported;
  /// Functions stopped for going over the budget, as cCommand::mbStopped.
  std::set<int> m_setStoppedFuncs;

  static unsigned int mlRunStatementBudget;
};

}  // namespace kes
