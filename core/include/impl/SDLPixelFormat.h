#pragma once
// The pixel format every bitmap of the SDL graphics back end shares: 32 bits with the bytes
// R, G, B, A in memory.

#include "system/String.h"

struct SDL_PixelFormat;

namespace kes {

class cSDLPixelFormat {
 public:
  /// Allocates the SDL format; needs no window and no initialised video subsystem.
  cSDLPixelFormat();
  /// Frees the SDL format.
  ~cSDLPixelFormat();

  cSDLPixelFormat(const cSDLPixelFormat&) = delete;
  cSDLPixelFormat& operator=(const cSDLPixelFormat&) = delete;

  /// "SDL".
  const tString& GetType() const { return msType; }
  /// The SDL format whose masks bitmaps made in memory take; never null.
  SDL_PixelFormat* GetSDLPixelFormat() const { return mpFormat; }

 private:
  tString msType;
  SDL_PixelFormat* mpFormat;
};

}  // namespace kes
