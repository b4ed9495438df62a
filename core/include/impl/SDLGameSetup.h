#pragma once
// The platform setup on SDL2: initialises SDL and owns one back end per platform service
// (system, graphics, input, resources, sound, physics), which it wraps into modules.

#include "game/LowLevelGameSetup.h"

namespace kes {

class cLowLevelSystemSDL;
class cLowLevelGraphicsSDL;
class cLowLevelInputSDL;
class cLowLevelResourcesSDL;
class cLowLevelSoundOpenAL;
class cLowLevelPhysicsNewton;
class iLowLevelHaptic;

class cSDLGameSetup : public iLowLevelGameSetup {
 public:
  /// Initialises SDL's timer and video; a failure ends the process with a fatal error.
  /// Then creates the back ends, the graphics back end before those that use it.
  cSDLGameSetup();
  /// Deletes the back ends (graphics after input and resources) and shuts SDL down.
  ~cSDLGameSetup() override;

  /// The graphics module is not used.
  cInput* CreateInput(cGraphics* apGraphics) override;
  cSystem* CreateSystem() override;
  cGraphics* CreateGraphics() override;
  /// The graphics module is not used.
  cResources* CreateResources(cGraphics* apGraphics) override;
  cScene* CreateScene(cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics,
                      cSystem* apSystem, cAI* apAI, cHaptic* apHaptic) override;
  cSound* CreateSound() override;
  cPhysics* CreatePhysics() override;
  cAI* CreateAI() override;
  /// A module on no back end; the engine root does not call it.
  cHaptic* CreateHaptic() override;

 private:
  cLowLevelSystemSDL* mpLowLevelSystem;
  cLowLevelGraphicsSDL* mpLowLevelGraphics;
  cLowLevelInputSDL* mpLowLevelInput;
  cLowLevelResourcesSDL* mpLowLevelResources;
  cLowLevelSoundOpenAL* mpLowLevelSound;
  cLowLevelPhysicsNewton* mpLowLevelPhysics;
  iLowLevelHaptic* mpLowLevelHaptic;
};

}  // namespace kes
