/*
 * Runs a script command and reports whether it ran, logging a warning only when it was refused.
 */
#include "system/Script.h"

#include "system/Log.h"

namespace kes {

bool iScript::RunOrWarn(const tString& asCommand, const char* asWarning) {
  const eScriptRun result = RunCommand(asCommand);
  // asWarning is a printf format and needs one %s for the command.
  if (result == eScriptRun_Refused) Warning(asWarning, asCommand.c_str());
  return result == eScriptRun_Ran;
}

}  // namespace kes
