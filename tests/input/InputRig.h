#pragma once
// A headless input back end for the tests: SDL's event queue (offscreen video), a graphics
// back end that reports a 1024 by 768 window with the 800 by 600 virtual screen, and
// helpers that push SDL events for the next step.

#include <SDL.h>
#include <doctest/doctest.h>

#include <string>

#include "impl/KeyboardSDL.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/LowLevelInputSDL.h"
#include "impl/MouseSDL.h"
#include "input/Input.h"

namespace kestest {

/// Initialises SDL's video (and event) subsystem once and starts every rig with an empty queue.
struct cSDLEvents {
  cSDLEvents() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) REQUIRE(SDL_Init(SDL_INIT_VIDEO) == 0);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
};

/// The real back end with the window's size and the pointer lock stubbed: no window opens.
class cTestGraphics : public kes::cLowLevelGraphicsSDL {
 public:
  void LockInput(bool abX) override {
    ++mlLockCalls;
    mbLocked = abX;
  }
  kes::cVector2<float> GetScreenSize() override { return mvScreen; }

  kes::cVector2<float> mvScreen{1024, 768};
  int mlLockCalls = 0;
  bool mbLocked = false;
};

inline void Push(SDL_Event& e) { REQUIRE(SDL_PushEvent(&e) == 1); }

inline void PushKey(bool abDown, SDL_Keycode alSym, Uint16 alMod = KMOD_NONE) {
  SDL_Event e{};
  e.type = abDown ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = abDown ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = alSym;
  e.key.keysym.mod = alMod;
  Push(e);
}

inline void PushText(const std::string& asUtf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  REQUIRE(asUtf8.size() < sizeof(e.text.text));
  asUtf8.copy(e.text.text, asUtf8.size());
  Push(e);
}

inline void PushButton(bool abDown, Uint8 alSDLButton) {
  SDL_Event e{};
  e.type = abDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.state = abDown ? SDL_PRESSED : SDL_RELEASED;
  e.button.button = alSDLButton;
  Push(e);
}

inline void PushWheel(int alY, int alX = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.x = alX;
  e.wheel.y = alY;
  Push(e);
}

inline void PushMotion(int alX, int alY, int alRelX = 0, int alRelY = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = alX;
  e.motion.y = alY;
  e.motion.xrel = alRelX;
  e.motion.yrel = alRelY;
  Push(e);
}

inline void PushQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
}

/// The input module on the SDL back end, stepped at 60 steps a second.
struct cInputRig : cSDLEvents {
  static constexpr float kStep = 1.0f / 60.0f;

  cTestGraphics graphics;
  kes::cLowLevelInputSDL lowLevel{&graphics};
  kes::cInput input{&lowLevel};

  void Step(int alSteps = 1) {
    for (int i = 0; i < alSteps; ++i) input.Update(kStep);
  }
  kes::cKeyboardSDL& Keyboard() { return *static_cast<kes::cKeyboardSDL*>(input.GetKeyboard()); }
  kes::iMouse& Mouse() { return *input.GetMouse(); }
};

}  // namespace kestest
