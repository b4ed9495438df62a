#pragma once
// A compiled script: one module of the script engine per script file, whose functions and
// statements are run by text or by function id. Scripts are resources of the script manager.

#include "resources/ResourceBase.h"
#include "system/String.h"

namespace kes {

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
  /// Runs a function of the module by id, without arguments. Always true.
  virtual bool Run(int alHandle) = 0;
  /// A text or function stopped for running too long is not run again until this is called,
  /// when a map is loaded.
  virtual void ResumeStoppedRuns() = 0;
};

}  // namespace kes
