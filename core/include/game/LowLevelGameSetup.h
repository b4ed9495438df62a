#pragma once
// The platform setup's interface: the one place where the engine's platform is chosen.
// It owns the platform back ends and wraps them into the engine's modules on request.

namespace kes {

class cInput;
class cSystem;
class cGraphics;
class cResources;
class cScene;
class cSound;
class cPhysics;
class cAI;
class cHaptic;

/// Each factory returns a new module that the caller owns. The modules only use the back
/// ends, so the setup must outlive every module it made.
class iLowLevelGameSetup {
 public:
  iLowLevelGameSetup() = default;
  virtual ~iLowLevelGameSetup() = default;

  iLowLevelGameSetup(const iLowLevelGameSetup&) = delete;
  iLowLevelGameSetup& operator=(const iLowLevelGameSetup&) = delete;

  virtual cInput* CreateInput(cGraphics* apGraphics) = 0;
  virtual cSystem* CreateSystem() = 0;
  virtual cGraphics* CreateGraphics() = 0;
  virtual cResources* CreateResources(cGraphics* apGraphics) = 0;
  /// The force-feedback module is null in this system.
  virtual cScene* CreateScene(cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics,
                              cSystem* apSystem, cAI* apAI, cHaptic* apHaptic) = 0;
  virtual cSound* CreateSound() = 0;
  virtual cPhysics* CreatePhysics() = 0;
  virtual cAI* CreateAI() = 0;
  virtual cHaptic* CreateHaptic() = 0;
};

}  // namespace kes
