#pragma once
// Stand-in for the game's script functions until their own module exists: registers the few
// that the game's own maps call (timers, map changes, music, lamps) on the shell's services;
// the collide callbacks and links the maps set up are accepted and logged as not available.

#include <vector>

#include "system/String.h"

class cGameScripts {
 public:
  /// Registers the functions with the script host; once, before any script is compiled.
  static void Init();
  /// The declarations Init registers, in its order.
  static std::vector<kes::tString> GetDeclarations();
};
