#pragma once
// A compiled script: one module per script file, whose functions are run by command text.
// Stand-in until the scripting module is built: nothing is compiled; it keeps the commands
// it was asked to run, in order, and reports each as run.

#include <vector>

#include "system/String.h"

namespace kes {

class iScript {
 public:
  explicit iScript(const tString& asName) : msName(asName) {}
  virtual ~iScript() = default;

  const tString& GetName() const { return msName; }

  /// Runs a command such as "OnUpdate()" in the script's module; whether it ran.
  virtual bool Run(const tString& asCommand) {
    mvRunCommands.push_back(asCommand);
    return true;
  }
  /// The commands run so far.
  const std::vector<tString>& GetRunCommands() const { return mvRunCommands; }

 private:
  tString msName;
  std::vector<tString> mvRunCommands;
};

}  // namespace kes
