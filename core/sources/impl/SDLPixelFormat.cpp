// The shared 32-bit pixel format of the SDL graphics back end.
#include "impl/SDLPixelFormat.h"

#include <SDL.h>

#include "system/Log.h"

namespace kes {

cSDLPixelFormat::cSDLPixelFormat() : msType("SDL"), mpFormat(SDL_AllocFormat(SDL_PIXELFORMAT_ABGR8888)) {
  // Allocating a fixed, known format fails only when memory runs out.
  if (mpFormat == nullptr) FatalError("Couldn't allocate the pixel format: %s\n", SDL_GetError());
}

cSDLPixelFormat::~cSDLPixelFormat() { SDL_FreeFormat(mpFormat); }

}  // namespace kes
