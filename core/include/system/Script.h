#pragma once
// A compiled script: one module of the script engine per script file, whose functions and
// statements are run by text or by function id. Scripts are resources of the script manager.

#include "resources/ResourceBase.h"
#include "system/String.h"

namespace kes {

/// What became of a statement given to a script to run.
enum eScriptRun {
  /// It compiled (now or at an earlier run) and was run.
  eScriptRun_Ran,
  /// The compiler refused it at this run, the first since the script was built.
  eScriptRun_Refused,
  /// It was refused at an earlier run; it is not compiled again until the script is rebuilt.
  eScriptRun_RefusedBefore,
};

/// The warning for a command that the current map's script can't run.
inline constexpr const char* kMapScriptCommandWarning = "Couldn't run command '%s' in map script file\n";

class iScript : public iResourceBase {
 public:
  /// asName is the name the script is created under (the file name with the ".ksc" extension).
  explicit iScript(const tString& asName) : iResourceBase(asName, 0) {}
  virtual ~iScript() = default;

  /// Scripts are not reloaded or unloaded while in use.
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}

  /// Loads and builds the script file at the full path; false, logged, when it can't.
  virtual bool CreateFromFile(const tString& asFile) = 0;
  /// The id of the module's function of that name; negative when there is no single one.
  virtual int GetFuncHandle(const tString& asFunc) = 0;
  /// Functions run by id take no arguments, so this does nothing.
  virtual void AddArg(const tString& asArg) = 0;

  /// Runs a statement, such as "OnUpdate()", in the module's scope. Always true: a text
  /// that does not compile leaves its messages in the compiler-message collector.
  virtual bool Run(const tString& asCommand) = 0;
  /// Runs a statement as Run does and tells whether the compiler took it. Scripts that keep
  /// no record of refused texts answer eScriptRun_Ran.
  virtual eScriptRun RunCommand(const tString& asCommand) {
    Run(asCommand);
    return eScriptRun_Ran;
  }
  /// Runs a command the game gives by text (a callback), and logs asWarning, a format with one
  /// %s for the command, the first time the script refuses the text since it was built: a
  /// callback naming a function the script lacks is told once, not at every step. False when
  /// the text was refused.
  bool RunOrWarn(const tString& asCommand, const char* asWarning);
  /// Runs a function of the module by id, without arguments. Always true.
  virtual bool Run(int alHandle) = 0;
  /// A text or function stopped for running too long is not run again until this is called,
  /// when a map is loaded.
  virtual void ResumeStoppedRuns() = 0;
};

}  // namespace kes
