// Buttons, wheel and pointer from SDL mouse events.

#include "impl/MouseSDL.h"

#include <SDL.h>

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

  for (const SDL_Event& event : mpLowLevelInputSDL->GetEvents()) {
    switch (event.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const bool bDown = event.button.state == SDL_PRESSED;
        switch (event.button.button) {
          case SDL_BUTTON_LEFT:
            mvButtonState[eMButton_Left] = bDown;
            break;
          case SDL_BUTTON_MIDDLE:
            mvButtonState[eMButton_Middle] = bDown;
            break;
          case SDL_BUTTON_RIGHT:
            mvButtonState[eMButton_Right] = bDown;
            break;
          default:
            break;
        }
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
        mvMousePos =
            cVector2<float>(static_cast<float>(event.motion.x) * fScaleX, static_cast<float>(event.motion.y) * fScaleY);
        break;
      default:
        break;
    }
  }

  // A wheel direction is down exactly in the steps in which one of its events arrived.
  mvButtonState[eMButton_WheelUp] = mbWheelUpMoved;
  mvButtonState[eMButton_WheelDown] = mbWheelDownMoved;

  int lRelX = 0, lRelY = 0;
  SDL_GetRelativeMouseState(&lRelX, &lRelY);
  mvMouseRelPos = cVector2<float>(static_cast<float>(lRelX) * fScaleX, static_cast<float>(lRelY) * fScaleY);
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
  SDL_GetRelativeMouseState(nullptr, nullptr);
}

void cMouseSDL::SetSmoothProperties(float afFirst, float afSecond, unsigned int alCount) {
  mfSmoothFirst = afFirst;
  mfSmoothSecond = afSecond;
  mlSmoothCount = alCount;
}

}  // namespace kes
