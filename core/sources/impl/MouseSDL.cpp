// Buttons, wheel and pointer from SDL mouse events.

#include "impl/MouseSDL.h"

#include <SDL.h>

#include <vector>

#include "graphics/LowLevelGraphics.h"
#include "impl/LowLevelInputSDL.h"

namespace kes {

cMouseSDL::cMouseSDL(cLowLevelInputSDL* apLowLevelInputSDL, iLowLevelGraphics* apLowLevelGraphics)
    : iMouse("SDL Portable Mouse"),
      mvMousePos(0, 0),
      mvMouseRelPos(0, 0),
      mfSmoothFirst(0.1f),
      mfSmoothSecond(0.7f),
      mlSmoothCount(6),
      mpLowLevelInputSDL(apLowLevelInputSDL),
      mpLowLevelGraphics(apLowLevelGraphics),
      mbWheelUpMoved(false),
      mbWheelDownMoved(false) {}

void cMouseSDL::Update() {
  const cVector2<float> vScreenSize = mpLowLevelGraphics->GetScreenSize();
  const cVector2<float> vVirtualSize = mpLowLevelGraphics->GetVirtualSize();
  // Pixels to virtual units. Before the window has a size, pixels are passed on unscaled
  // rather than divided by zero.
  const float fScaleX = vScreenSize.x > 0 ? vVirtualSize.x / vScreenSize.x : 1.0f;
  const float fScaleY = vScreenSize.y > 0 ? vVirtualSize.y / vScreenSize.y : 1.0f;

  mbWheelUpMoved = false;
  mbWheelDownMoved = false;

  // A button that already changed in this step keeps its later events for the next step, so a
  // click pressed and let go between two steps is still seen down for one step.
  std::bitset<eMButton_LastEnum> vChanged, vCarrying;
  // The step's relative motion is the sum of its motion events' amounts, which is what SDL adds
  // to its own relative state for a device, so events queued by other means move the view too.
  int lRelX = -mlDiscardRelX, lRelY = -mlDiscardRelY;
  mlDiscardRelX = mlDiscardRelY = 0;
  std::list<SDL_Event> lstCarry;
  auto apply = [&](const SDL_Event& event) {
    switch (event.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int lButton = ButtonIndex(event.button.button);
        if (lButton < 0) break;
        const bool bDown = event.button.state == SDL_PRESSED;
        if (vCarrying.test(lButton) || (vChanged.test(lButton) && mvButtonState.test(lButton) != bDown)) {
          vCarrying.set(lButton);
          lstCarry.push_back(event);
          break;
        }
        if (mvButtonState.test(lButton) != bDown) vChanged.set(lButton);
        mvButtonState[lButton] = bDown;
        break;
      }
      case SDL_MOUSEWHEEL:
        // Horizontal scrolling (a vertical amount of 0) counts as wheel down.
        if (event.wheel.y > 0) {
          mbWheelUpMoved = true;
        } else {
          mbWheelDownMoved = true;
        }
        break;
      case SDL_MOUSEMOTION:
        lRelX += event.motion.xrel;
        lRelY += event.motion.yrel;
        mvMousePos =
            cVector2<float>(static_cast<float>(event.motion.x) * fScaleX, static_cast<float>(event.motion.y) * fScaleY);
        break;
      default:
        break;
    }
  };
  for (const SDL_Event& event : mlstCarried) apply(event);
  for (const SDL_Event& event : mpLowLevelInputSDL->GetEvents()) apply(event);
  mlstCarried.swap(lstCarry);

  // A wheel direction is down exactly in the steps in which one of its events arrived.
  mvButtonState[eMButton_WheelUp] = mbWheelUpMoved;
  mvButtonState[eMButton_WheelDown] = mbWheelDownMoved;

  mvMouseRelPos = cVector2<float>(static_cast<float>(lRelX) * fScaleX, static_cast<float>(lRelY) * fScaleY);
}

int cMouseSDL::ButtonIndex(Uint8 alSDLButton) {
  switch (alSDLButton) {
    case SDL_BUTTON_LEFT:
      return eMButton_Left;
    case SDL_BUTTON_MIDDLE:
      return eMButton_Middle;
    case SDL_BUTTON_RIGHT:
      return eMButton_Right;
    default:
      return -1;
  }
}

bool cMouseSDL::ButtonIsDown(eMButton aButton) {
  const int lButton = aButton;
  return lButton >= 0 && lButton < eMButton_LastEnum && mvButtonState.test(lButton);
}

cVector2<float> cMouseSDL::GetAbsPosition() { return mvMousePos; }

cVector2<float> cMouseSDL::GetRelPosition() {
  const cVector2<float> vRel = mvMouseRelPos;
  mvMouseRelPos = cVector2<float>(0, 0);
  return vRel;
}

void cMouseSDL::Reset() {
  mvMouseRelPos = cVector2<float>(0, 0);
  SDL_PumpEvents();
  // Motion already queued happened before the reset. The events stay queued for the pointer's
  // place (and for anyone else who reads them); their amounts are taken off the next step's.
  mlDiscardRelX = mlDiscardRelY = 0;
  const int lQueued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION);
  if (lQueued <= 0) return;
  std::vector<SDL_Event> vQueued(static_cast<size_t>(lQueued));
  const int lPeeked = SDL_PeepEvents(vQueued.data(), lQueued, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION);
  for (int i = 0; i < lPeeked; ++i) {
    mlDiscardRelX += vQueued[static_cast<size_t>(i)].motion.xrel;
    mlDiscardRelY += vQueued[static_cast<size_t>(i)].motion.yrel;
  }
}

void cMouseSDL::SetSmoothProperties(float afFirst, float afSecond, unsigned int alCount) {
  mfSmoothFirst = afFirst;
  mfSmoothSecond = afSecond;
  mlSmoothCount = alCount;
}

}  // namespace kes
