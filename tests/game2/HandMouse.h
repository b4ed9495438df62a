#pragma once
// A hand on the mouse for the play tests: the pointer moved as SDL reports a real mouse's motion,
// a motion event carrying the place and the relative amounts, from which the game takes its look
// and its drags.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace handmouse {

/// The pointer's place in the window, which a motion event also reports.
struct cPointer {
  int mlX = 400, mlY = 300;
};
inline cPointer& Pointer() {
  static cPointer pointer;
  return pointer;
}

/// The mouse moved by (alDX, alDY) pixels, with the left button held when abLeftHeld.
inline void Move(int alDX, int alDY, bool abLeftHeld) {
  if (alDX == 0 && alDY == 0) return;
  cPointer& pointer = Pointer();
  pointer.mlX = std::clamp(pointer.mlX + alDX, 0, 799);
  pointer.mlY = std::clamp(pointer.mlY + alDY, 0, 599);
  SDL_Event event;
  SDL_zero(event);
  event.type = SDL_MOUSEMOTION;
  event.motion.state = abLeftHeld ? SDL_BUTTON_LMASK : 0;
  event.motion.x = pointer.mlX;
  event.motion.y = pointer.mlY;
  event.motion.xrel = alDX;
  event.motion.yrel = alDY;
  SDL_PushEvent(&event);
}

/// A hand moving the mouse at a steady speed: each logic step the whole pixels it has covered,
/// the fractions carried on to the next step.
class cSteadyDrag {
 public:
  /// Pixels a second across and down (negative: left and up).
  cSteadyDrag(float afPxPerSecX, float afPxPerSecY) : mfSpeedX(afPxPerSecX), mfSpeedY(afPxPerSecY) {}

  /// One logic step of afStep seconds; the pixels moved in it.
  void Step(float afStep, bool abLeftHeld) {
    mfX += mfSpeedX * afStep;
    mfY += mfSpeedY * afStep;
    const int lDX = static_cast<int>(std::trunc(mfX)), lDY = static_cast<int>(std::trunc(mfY));
    mfX -= static_cast<float>(lDX);
    mfY -= static_cast<float>(lDY);
    Move(lDX, lDY, abLeftHeld);
  }

 private:
  float mfSpeedX, mfSpeedY;
  float mfX = 0, mfY = 0;
};

}  // namespace handmouse
