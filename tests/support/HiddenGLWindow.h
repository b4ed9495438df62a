#pragma once
// A hidden square window with a compatibility-profile GL context, current while it lives, for
// tests that draw or make GL objects without the engine's graphics module.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include "impl/LowLevelGraphicsSDL.h"

namespace kestest {

struct cHiddenGLWindow {
  SDL_Window* mpWindow = nullptr;
  SDL_GLContext mpContext = nullptr;

  cHiddenGLWindow(const char* asTitle, int alSize) {
    REQUIRE(SDL_Init(SDL_INIT_VIDEO) == 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    mpWindow = SDL_CreateWindow(asTitle, 0, 0, alSize, alSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    REQUIRE(mpWindow != nullptr);
    mpContext = SDL_GL_CreateContext(mpWindow);
    REQUIRE(mpContext != nullptr);
    kes::KeepGLDriversLoaded();
    glViewport(0, 0, alSize, alSize);
    glClearColor(0, 0, 0, 1);
  }
  ~cHiddenGLWindow() {
    SDL_GL_DeleteContext(mpContext);
    SDL_DestroyWindow(mpWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  cHiddenGLWindow(const cHiddenGLWindow&) = delete;
  cHiddenGLWindow& operator=(const cHiddenGLWindow&) = delete;
};

}  // namespace kestest
