#pragma once
// A real graphics back end for the tests: SDL's offscreen video driver gives a window with
// an OpenGL compatibility context; pixels are read back from the back buffer.

#include <SDL.h>
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <array>
#include <cstdlib>
#include <string>

#include "TestSupport.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "system/Log.h"
#include "system/String.h"

namespace kestest {

typedef std::array<int, 4> tRGBA;

using kestest::cLogCapture;

/// SDL's video subsystem and its OpenGL library, loaded on first use and kept to the end of
/// the process. SDL would otherwise unload the OpenGL driver with the last window, and the
/// leak checker would report the memory the driver still held.
struct cSDLVideo {
  cSDLVideo() {
    static const bool sbStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    REQUIRE(sbStarted);
  }
};

/// One back end with its window open (800 by 600 unless asked otherwise).
struct cGfxRig {
  cSDLVideo mVideo;
  kes::cLowLevelGraphicsSDL* mpGfx = nullptr;
  int mlWidth;
  int mlHeight;

  explicit cGfxRig(int alWidth = 800, int alHeight = 600) : mlWidth(alWidth), mlHeight(alHeight) {
    mpGfx = new kes::cLowLevelGraphicsSDL();
    REQUIRE(mpGfx->Init(alWidth, alHeight, 32, 0, 0, "kes test"));
  }
  ~cGfxRig() { delete mpGfx; }

  cGfxRig(const cGfxRig&) = delete;
  cGfxRig& operator=(const cGfxRig&) = delete;

  kes::cLowLevelGraphicsSDL* operator->() { return mpGfx; }

  /// A 2D projection of the whole window in pixels (top-left origin, y down), identity
  /// model-view, no depth test, colour cleared to black.
  void Setup2D() {
    mpGfx->SetOrthoProjection(kes::cVector2f(static_cast<float>(mlWidth), static_cast<float>(mlHeight)), -1000, 1000);
    mpGfx->SetIdentityMatrix(kes::eMatrix_ModelView);
    mpGfx->SetDepthTestActive(false);
    mpGfx->SetClearColor(kes::cColor(0, 0, 0, 1));
    mpGfx->ClearScreen();
  }

  /// The back buffer's pixel at (x, y) counted from the top-left corner.
  tRGBA Pixel(int x, int y) const {
    unsigned char v[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(x, mlHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
    return {v[0], v[1], v[2], v[3]};
  }

  /// The stencil value at (x, y) counted from the top-left corner.
  int Stencil(int x, int y) const {
    GLubyte v = 0;
    glReadPixels(x, mlHeight - 1 - y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &v);
    return v;
  }
};

/// Opaque colours the drawing tests compare pixels with.
namespace rgba {
const tRGBA kBlack = {0, 0, 0, 255};
const tRGBA kWhite = {255, 255, 255, 255};
const tRGBA kRed = {255, 0, 0, 255};
const tRGBA kGreen = {0, 255, 0, 255};
const tRGBA kBlue = {0, 0, 255, 255};
}  // namespace rgba

/// Channels within 2 of each other (rasterisers may round differently).
inline bool Near(const tRGBA& a, const tRGBA& b) {
  for (int i = 0; i < 4; ++i) {
    if (std::abs(a[i] - b[i]) > 2) return false;
  }
  return true;
}

inline std::string Str(const tRGBA& c) {
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," + std::to_string(c[3]);
}

}  // namespace kestest
