#pragma once
// The engine's own script functions and their registration with the script engine.
// Stand-in until the scripting module is built: it keeps the modules and registers nothing.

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
  /// Called once by the engine root during start-up, after its modules and the logic
  /// timer exist. The modules are not owned.
  static void Init(cGraphics* apGraphics, cResources* apResources, cSystem* apSystem, cInput* apInput, cScene* apScene,
                   cSound* apSound, cGame* apGame);
};

}  // namespace kes
