// Gathering SDL events per logic step.

#include "impl/LowLevelInputSDL.h"

#include "graphics/LowLevelGraphics.h"
#include "impl/KeyboardSDL.h"
#include "impl/MouseSDL.h"
#include "system/ProcessEntry.h"

namespace kes {

cLowLevelInputSDL::cLowLevelInputSDL(iLowLevelGraphics* apLowLevelGraphics)
    : mbQuitMessagePosted(false), mpLowLevelGraphics(apLowLevelGraphics) {
  LockInput(true);
}

cLowLevelInputSDL::~cLowLevelInputSDL() { mlstEvents.clear(); }

void cLowLevelInputSDL::LockInput(bool abX) { mpLowLevelGraphics->LockInput(abX); }

void cLowLevelInputSDL::BeginInputUpdate() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) {
      mbQuitMessagePosted = true;
      continue;
    }
    mlstEvents.push_back(event);
  }
  // A closed terminal asks the game to quit as the window system does.
  if (TakeHangUp()) mbQuitMessagePosted = true;
}

void cLowLevelInputSDL::EndInputUpdate() { mlstEvents.clear(); }

iMouse* cLowLevelInputSDL::CreateMouse() { return new cMouseSDL(this, mpLowLevelGraphics); }

iKeyboard* cLowLevelInputSDL::CreateKeyboard() { return new cKeyboardSDL(this); }

}  // namespace kes
