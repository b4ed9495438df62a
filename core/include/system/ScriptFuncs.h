#pragma once
// The engine's own script functions and their registration with the script engine.

#include <vector>

#include "system/String.h"

namespace kes {

class cGraphics;
class cResources;
class cSystem;
class cInput;
class cScene;
class cSound;
class cGame;

class cScriptFuncs {
 public:
  /// Called once by the engine root during start-up, after its modules and the logic timer
  /// exist: keeps the modules (not owned) for the functions and registers every engine script
  /// function with the system back end. False when the script engine refused one (each
  /// refusal is logged with its declaration); the engine is then unusable for scripts.
  static bool Init(cGraphics* apGraphics, cResources* apResources, cSystem* apSystem, cInput* apInput, cScene* apScene,
                   cSound* apSound, cGame* apGame);
  /// Every declaration Init registers ("void Print (string)"), in its order; for tools and
  /// tests that compile scripts against the engine's functions without running them.
  static std::vector<tString> GetDeclarations();
};

}  // namespace kes
