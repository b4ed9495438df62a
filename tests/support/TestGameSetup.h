#pragma once
// An engine platform setup for tests that run a whole cGame without a window of their own:
// SDL's system, input and resources back ends over the graphics back end the test gives, the
// sound back end it gives (or the OpenAL one) and the physics kit.

#include <SDL.h>

#include "ai/AI.h"
#include "game/LowLevelGameSetup.h"
#include "graphics/Graphics.h"
#include "impl/LowLevelInputSDL.h"
#include "impl/LowLevelPhysicsNewton.h"
#include "impl/LowLevelResourcesSDL.h"
#include "impl/LowLevelSoundOpenAL.h"
#include "impl/LowLevelSystemSDL.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "sound/Sound.h"
#include "system/System.h"

namespace kestest {

class cTestGameSetup : public kes::iLowLevelGameSetup {
 public:
  /// Takes over apGraphics; apSound (null: an OpenAL back end of the setup's own) must outlive
  /// the setup.
  explicit cTestGameSetup(kes::iLowLevelGraphics* apGraphics, kes::iLowLevelSound* apSound = nullptr)
      : mpGraphics(apGraphics), mpSound(apSound ? apSound : &mOwnSound) {
    SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER);
    mpSystem = new kes::cLowLevelSystemSDL();
    mpInput = new kes::cLowLevelInputSDL(mpGraphics);
    mpResources = new kes::cLowLevelResourcesSDL(mpGraphics);
  }
  ~cTestGameSetup() override {
    delete mpInput;
    delete mpResources;
    delete mpSystem;
    delete mpGraphics;
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER);
  }

  kes::cInput* CreateInput(kes::cGraphics*) override { return new kes::cInput(mpInput); }
  kes::cSystem* CreateSystem() override { return new kes::cSystem(mpSystem); }
  kes::cGraphics* CreateGraphics() override { return new kes::cGraphics(mpGraphics, mpResources); }
  kes::cResources* CreateResources(kes::cGraphics*) override { return new kes::cResources(mpResources, mpGraphics); }
  kes::cScene* CreateScene(kes::cGraphics* apGraphics, kes::cResources* apResources, kes::cSound* apSound,
                           kes::cPhysics* apPhysics, kes::cSystem* apSystem, kes::cAI* apAI,
                           kes::cHaptic* apHaptic) override {
    return new kes::cScene(apGraphics, apResources, apSound, apPhysics, apSystem, apAI, apHaptic);
  }
  kes::cSound* CreateSound() override { return new kes::cSound(mpSound); }
  kes::cPhysics* CreatePhysics() override { return new kes::cPhysics(&mPhysics); }
  kes::cAI* CreateAI() override { return new kes::cAI(); }
  kes::cHaptic* CreateHaptic() override { return nullptr; }

 private:
  kes::iLowLevelGraphics* mpGraphics;
  kes::cLowLevelSoundOpenAL mOwnSound;
  kes::iLowLevelSound* mpSound;
  kes::cLowLevelSystemSDL* mpSystem;
  kes::cLowLevelInputSDL* mpInput;
  kes::cLowLevelResourcesSDL* mpResources;
  kes::cLowLevelPhysicsNewton mPhysics;
};

}  // namespace kestest
