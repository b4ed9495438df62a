#pragma once
// The collector of the script compiler's messages. The system back end owns the one instance
// and makes AddMessage the script engine's message callback.

#include <angelscript.h>

#include "system/String.h"

namespace kes {

class cScriptOutput {
 public:
  /// The script engine's message callback: appends one line
  /// "<section> (<row>, <column>) : <kind> : <text>\n", kind "ERR ", "WARN" or "INFO".
  void AddMessage(const AngelScript::asSMessageInfo* apMessage);
  /// Writes the collected text to the engine log, in pieces of 500 characters. Keeps it.
  void Display();
  /// Empties the collected text.
  void Clear();

  const tString& GetMessage() const { return msMessage; }

 private:
  tString msMessage;
};

}  // namespace kes
