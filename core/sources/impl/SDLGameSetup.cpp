// SDL start-up, the back ends and the module factories.
#include "impl/SDLGameSetup.h"

#include <SDL.h>

#include "ai/AI.h"
#include "graphics/Graphics.h"
#include "haptic/Haptic.h"
#include "haptic/LowLevelHaptic.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/LowLevelInputSDL.h"
#include "impl/LowLevelPhysicsNewton.h"
#include "impl/LowLevelResourcesSDL.h"
#include "impl/LowLevelSoundOpenAL.h"
#include "impl/LowLevelSystemSDL.h"
#include "impl/ProcessHeap.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "sound/Sound.h"
#include "system/Log.h"
#include "system/System.h"

namespace kes {

// Starts SDL, creates the low-level back ends and hands them to the engine modules that the
// factory methods build. The heap is prepared first and its result ignored, so the start goes on
// where the heap cannot be tuned. Graphics is created before input and resources, which take its
// pointer. This class owns the back ends and deletes them in its destructor, while each module
// belongs to whoever called its factory method.
cSDLGameSetup::cSDLGameSetup() {
  // Before the back ends allocate anything large: the map's textures and meshes come next.
  PrepareProcessHeap();
  // Full-screen windows stay on the current desktop space.
  SDL_SetHint("SDL_VIDEO_MAC_FULLSCREEN_SPACES", "0");
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0) {
    FatalError("Error Initializing Display: %s", SDL_GetError());
  }

  mpLowLevelSystem = new cLowLevelSystemSDL();
  mpLowLevelGraphics = new cLowLevelGraphicsSDL();
  mpLowLevelInput = new cLowLevelInputSDL(mpLowLevelGraphics);
  mpLowLevelResources = new cLowLevelResourcesSDL(mpLowLevelGraphics);
  mpLowLevelSound = new cLowLevelSoundOpenAL();
  mpLowLevelPhysics = new cLowLevelPhysicsNewton();
  mpLowLevelHaptic = nullptr;
}

// Input and resources were given the graphics back end, so they are deleted before it.
cSDLGameSetup::~cSDLGameSetup() {
  Log("- Deleting lowlevel stuff.\n");

  Log("  Physics\n");
  delete mpLowLevelPhysics;
  Log("  Sound\n");
  delete mpLowLevelSound;
  Log("  Input\n");
  delete mpLowLevelInput;
  Log("  Resources\n");
  delete mpLowLevelResources;
  Log("  System\n");
  delete mpLowLevelSystem;
  Log("  Graphics\n");
  delete mpLowLevelGraphics;
  if (mpLowLevelHaptic) {
    Log("  Haptic\n");
    delete mpLowLevelHaptic;
  }

  // Last, once the back ends built on SDL are gone.
  SDL_Quit();
}

cInput* cSDLGameSetup::CreateInput(cGraphics* apGraphics) {
  (void)apGraphics;
  return new cInput(mpLowLevelInput);
}

cSystem* cSDLGameSetup::CreateSystem() { return new cSystem(mpLowLevelSystem); }

cGraphics* cSDLGameSetup::CreateGraphics() { return new cGraphics(mpLowLevelGraphics, mpLowLevelResources); }

// The module gets the low-level graphics back end, not the cGraphics passed in.
cResources* cSDLGameSetup::CreateResources(cGraphics* apGraphics) {
  (void)apGraphics;
  return new cResources(mpLowLevelResources, mpLowLevelGraphics);
}

cScene* cSDLGameSetup::CreateScene(cGraphics* apGraphics, cResources* apResources, cSound* apSound, cPhysics* apPhysics,
                                   cSystem* apSystem, cAI* apAI, cHaptic* apHaptic) {
  return new cScene(apGraphics, apResources, apSound, apPhysics, apSystem, apAI, apHaptic);
}

cSound* cSDLGameSetup::CreateSound() { return new cSound(mpLowLevelSound); }

cPhysics* cSDLGameSetup::CreatePhysics() { return new cPhysics(mpLowLevelPhysics); }

cAI* cSDLGameSetup::CreateAI() { return new cAI(); }

// The constructor sets the haptic back end to null and nothing here replaces it, so cHaptic has to
// cope with a null pointer.
cHaptic* cSDLGameSetup::CreateHaptic() { return new cHaptic(mpLowLevelHaptic); }

}  // namespace kes
