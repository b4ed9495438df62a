#pragma once
// The game's script functions: the functions the map scripts, the global script and the screen
// GUI's script call to drive the game, registered once with the script host at start-up.

#include <vector>

#include "system/String.h"

/// One script function as the scripts see it.
struct cGameScriptDecl {
  const char* msName;
  /// "void", "bool", "int", "float" or "string".
  const char* msReturn;
  /// The argument words joined by commas without blanks; empty for none.
  const char* msArgs;
};

class cGameScripts {
 public:
  /// Registers every function with the script host through the engine's system back end; once,
  /// before any script is compiled. A declaration the host refuses is logged by the back end and
  /// the others are registered all the same.
  static void Init();
  /// The functions Init registers, in its order.
  static const std::vector<cGameScriptDecl>& GetDeclarationTable();
  /// Their declarations ("void SetLampLit (string,bool,bool)"), in the same order.
  static std::vector<kes::tString> GetDeclarations();
};
