// The SDL/OpenGL graphics back end's window, context, capabilities, video modes and
// screenshots, on SDL's offscreen driver (Mesa's OpenGL).
#include <SDL.h>
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <cstring>
#include <string>

#include "../graphics/GraphicsRig.h"
#include "TestSupport.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/SDLPixelFormat.h"

using namespace kes;
using kestest::cGfxRig;
using kestest::cLogCapture;

namespace {

// Opens windows through the SDL/OpenGL back end and compares the results with what SDL, OpenGL,
// the log and saved files report. Most cases get an initialised back end from cGfxRig; those on
// window choices and sample counts keep SDL's video up with cSDLVideo and call Init themselves,
// and one uses the back end before Init. Log captures are created ahead of the back end they
// watch, so lines written during Init are caught. This list is also walked in step with a table of
// expected values, so its order matters.
const eGraphicCaps kAllCaps[] = {
    eGraphicCaps_TextureRectangle,     eGraphicCaps_VertexBufferObject,   eGraphicCaps_TwoSidedStencil,
    eGraphicCaps_MaxTextureImageUnits, eGraphicCaps_MaxTextureCoordUnits, eGraphicCaps_AnisotropicFiltering,
    eGraphicCaps_MaxAnisotropicDegree, eGraphicCaps_Multisampling,        eGraphicCaps_VertexProgram,
    eGraphicCaps_FragmentProgram,      eGraphicCaps_NVRegisterCombiners,  eGraphicCaps_NVRegisterCombinersStages,
    eGraphicCaps_ATIFragmentShader};

// Builds the expected capability lines from GetCaps, so no numbers of one machine are written
// down. The result is searched for as one piece of text: labels, order and spacing have to match
// the log exactly.
std::string CapsLog(cLowLevelGraphicsSDL* apGfx) {
  auto line = [apGfx](const char* asLabel, eGraphicCaps aCap) {
    return std::string("  ") + asLabel + ": " + std::to_string(apGfx->GetCaps(aCap)) + "\n";
  };
  std::string s = line("Max texture image units", eGraphicCaps_MaxTextureImageUnits) +
                  line("Max texture coord units", eGraphicCaps_MaxTextureCoordUnits) +
                  line("Two sided stencil", eGraphicCaps_TwoSidedStencil) +
                  line("Vertex Buffer Object", eGraphicCaps_VertexBufferObject) +
                  line("Anisotropic filtering", eGraphicCaps_AnisotropicFiltering);
  // The degree line is expected only where anisotropic filtering is supported.
  if (apGfx->GetCaps(eGraphicCaps_AnisotropicFiltering))
    s += line("Max Anisotropic degree", eGraphicCaps_MaxAnisotropicDegree);
  return s + line("Multisampling", eGraphicCaps_Multisampling) + line("Vertex Program", eGraphicCaps_VertexProgram) +
         line("Fragment Program", eGraphicCaps_FragmentProgram) +
         line("NV Register Combiners", eGraphicCaps_NVRegisterCombiners) +
         line("NV Register Combiners Stages", eGraphicCaps_NVRegisterCombinersStages) +
         line("ATI Fragment Shader", eGraphicCaps_ATIFragmentShader);
}

bool Enabled(GLenum aCap) { return glIsEnabled(aCap) == GL_TRUE; }

// The file's pixel at (x, y), top-left origin, as R, G, B, A.
kestest::tRGBA FilePixel(SDL_Surface* apSurface, int x, int y) {
  // A row takes pitch bytes, which may be more than four times the width. The surface must be
  // SDL_PIXELFORMAT_ABGR8888, whose bytes lie in memory as R, G, B, A on a little-endian machine.
  const Uint8* p = static_cast<const Uint8*>(apSurface->pixels) + y * apSurface->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST_CASE("Init opens an 800 by 600 window and logs the mode, the extension loader and the capabilities") {
  cLogCapture log("gfx_init");
  cGfxRig rig;

  CHECK(rig->GetScreenSize() == cVector2f(800, 600));
  int w = 0, h = 0;
  SDL_GetWindowSize(rig->GetWindow(), &w, &h);
  CHECK(w == 800);
  CHECK(h == 600);

  GLint lStencil = 0, lDepth = 0, lAlpha = 0;
  glGetIntegerv(GL_STENCIL_BITS, &lStencil);
  glGetIntegerv(GL_DEPTH_BITS, &lDepth);
  glGetIntegerv(GL_ALPHA_BITS, &lAlpha);
  CHECK(lStencil == 8);
  CHECK(lDepth == 24);
  CHECK(lAlpha == 8);
  GLint lProfile = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &lProfile);
  // The tests use fixed-function calls, which a core profile does not have. A context that reports
  // no profile passes too.
  CHECK((lProfile & GL_CONTEXT_CORE_PROFILE_BIT) == 0);

  const std::string sLog = log.Text();
  const std::string sExpected =
      " Setting video mode: 800 x 600\n Init Glee...OK\n Setting up OpenGL\n" + CapsLog(rig.mpGfx);
  // One search for the joined text also proves that the lines follow each other directly.
  CHECK(sLog.find(sExpected) != std::string::npos);
  INFO(sLog);

  // The start state.
  CHECK(Enabled(GL_DEPTH_TEST));
  GLint lDepthFunc = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &lDepthFunc);
  CHECK(lDepthFunc == GL_LEQUAL);
  CHECK_FALSE(Enabled(GL_ALPHA_TEST));
  CHECK(Enabled(GL_VERTEX_ARRAY));
  CHECK(Enabled(GL_COLOR_ARRAY));
  CHECK(Enabled(GL_TEXTURE_COORD_ARRAY));
  CHECK_FALSE(Enabled(GL_NORMAL_ARRAY));
  GLint vViewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, vViewport);
  CHECK(vViewport[2] == 800);
  CHECK(vViewport[3] == 600);
  CHECK(rig->GetGammaCorrection() == 1.0f);
}

TEST_CASE("GetCaps answers the context's capabilities") {
  cGfxRig rig;
  CHECK(rig->GetCaps(eGraphicCaps_TextureRectangle) == 1);
  CHECK(rig->GetCaps(static_cast<eGraphicCaps>(13)) == 0);

  const std::string sRenderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // The exact numbers are checked on Mesa's software renderer alone, as other drivers give other
  // limits.
  if (sRenderer.find("llvmpipe") != std::string::npos) {
    // Mesa's software renderer in the compatibility profile.
    const int vMesa[] = {1, 1, 1, 32, 8, 1, 16, 1, 1, 1, 0, 0, 1};
    // vMesa runs parallel to kAllCaps: entry 3 is 32 texture image units, entry 6 an anisotropy of
    // 16. Reordering one list means reordering the other.
    for (int i = 0; i < 13; ++i) {
      CAPTURE(i);
      CHECK(rig->GetCaps(kAllCaps[i]) == vMesa[i]);
    }
  }
}

TEST_CASE("Before Init the back end answers without OpenGL") {
  // No context is current: a call reaching OpenGL would abort in the entry-point loader.
  SDL_GL_MakeCurrent(nullptr, nullptr);
  cLogCapture log("gfx_nogl");
  cLowLevelGraphicsSDL gfx;
  CHECK(gfx.GetScreenSize() == cVector2f(0, 0));
  // The virtual size has its own default and does not follow the screen size, which is still 0 by
  // 0.
  CHECK(gfx.GetVirtualSize() == cVector2f(800, 600));
  gfx.SetVirtualSize(cVector2f(1024, 768));
  CHECK(gfx.GetVirtualSize() == cVector2f(1024, 768));
  CHECK(gfx.GetMultisampling() == 0);
  CHECK(gfx.GetPixelFormat() != nullptr);
  CHECK(gfx.GetPixelFormat()->GetType() == "SDL");
  CHECK(gfx.GetGpuProgramContext() != nullptr);
  // Rectangle textures are reported as supported even without a context; the other entries answer
  // 0.
  for (eGraphicCaps aCap : kAllCaps) CHECK(gfx.GetCaps(aCap) == (aCap == eGraphicCaps_TextureRectangle ? 1 : 0));
  gfx.SetGammaCorrection(0.5f);
  CHECK(gfx.GetGammaCorrection() == 0.5f);
  // These two calls have no result to check and just have to return without a context.
  gfx.LockInput(true);
  gfx.SetMultisamplingActive(true);

  const std::string sFile = kestest::MakeTempDir("gfx_nogl_shot") + "/shot.bmp";
  // With no context there is no picture to read: no file may appear, and the log has to name the
  // one asked for.
  gfx.SaveScreenToBMP(sFile);
  CHECK_FALSE(kestest::FileExists(sFile));
  CHECK(log.Text().find("shot.bmp") != std::string::npos);
}

TEST_CASE("Window choices: desktop full screen, full screen and a refused size") {
  // Declared before the back end in each subcase, so it is destroyed after it.
  kestest::cSDLVideo video;
  SDL_DisplayMode desktop;
  REQUIRE(SDL_GetDesktopDisplayMode(0, &desktop) == 0);

  SUBCASE("width and height -1 open a desktop full-screen window of the desktop's size") {
    cLogCapture log("gfx_desktop");
    cLowLevelGraphicsSDL gfx;
    REQUIRE(gfx.Init(-1, -1, 32, 0, 0, "desktop"));
    // SDL's desktop flag contains the plain full-screen bit, so the whole value is compared. A
    // test for non-zero would accept an ordinary full-screen window as well.
    CHECK((SDL_GetWindowFlags(gfx.GetWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP);
    CHECK(gfx.GetScreenSize() == cVector2f(static_cast<float>(desktop.w), static_cast<float>(desktop.h)));
    // The logged size is compared as fixed text, while the window is checked against the desktop's
    // size; the two need not agree.
    CHECK(log.Text().find(" Setting video mode: 800 x 600\n") != std::string::npos);
  }
  SUBCASE("a non-zero fullscreen argument opens a full-screen window") {
    cLowLevelGraphicsSDL gfx;
    REQUIRE(gfx.Init(800, 600, 32, 1, 0, "full"));
    CHECK((SDL_GetWindowFlags(gfx.GetWindow()) & SDL_WINDOW_FULLSCREEN) != 0);
  }
  SUBCASE("a size the window system refuses falls back to 640 by 480 with a warning box") {
    cLogCapture log("gfx_refused");
    cLowLevelGraphicsSDL gfx;
    // SDL refuses windows above 16384 pixels.
    REQUIRE(gfx.Init(20000, 20000, 32, 0, 0, "refused"));
    CHECK(gfx.GetScreenSize() == cVector2f(640, 480));
    const std::string sLog = log.Text();
    CHECK(sLog.find(" Setting video mode: 20000 x 20000\nERROR: Could not set display mode setting a lower one!\n") !=
          std::string::npos);
    CHECK(sLog.find("Could not set displaymode and 640x480 is used instead!") != std::string::npos);
    CHECK(sLog.find(" Init Glee...OK\n") != std::string::npos);
  }
}

TEST_CASE("A sample count without a visual turns multisampling off instead of ending the program") {
  kestest::cSDLVideo video;
  cLogCapture log("gfx_samples");
  cLowLevelGraphicsSDL gfx;
  REQUIRE(gfx.Init(800, 600, 32, 0, 7, "samples"));
  CHECK(gfx.GetScreenSize() == cVector2f(800, 600));
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char vPixel[4] = {};
  glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, vPixel);
  // Blue was cleared to 0.75, about 191 of 255. The wide margin is enough to show that the context
  // draws and can be read.
  CHECK(vPixel[2] > 150);
  const std::string sLog = log.Text();
  const bool bRefused = sLog.find("ERROR: Could not set up 7 multisampling samples, multisampling is turned off!\n") !=
                        std::string::npos;
  // Where the driver offers 7 samples nothing is refused and nothing is logged.
  CHECK((bRefused || sLog.find("ERROR:") == std::string::npos));
  MESSAGE("7 samples refused: " << bRefused);
}

TEST_CASE("SetMultisamplingActive does nothing without multisampling asked for at Init") {
  cGfxRig rig;
  // OpenGL starts with this switch on, so it is turned off by hand. Otherwise the check could not
  // tell whether the call had done anything.
  glDisable(GL_MULTISAMPLE);
  rig->SetMultisamplingActive(true);
  CHECK_FALSE(Enabled(GL_MULTISAMPLE));
}

TEST_CASE("Video modes: the desktop entry first, then larger modes unlike the desktop's size, ascending") {
  const cVector2l vDesktop(1920, 1080);
  // Each entry tries a rule. 1920 x 1200 and 1366 x 1080 share one side with the desktop and drop
  // out; 640 x 600 and 800 x 480 are no larger than 640 x 480 on one side, while 641 x 481 just
  // passes. The second 1600 x 900 is dropped, and 2560 x 1440 stays although it exceeds the
  // desktop.
  const tVector2lVec vModes = {{1920, 1200}, {1600, 900}, {1280, 1024}, {640, 480},  {800, 600},
                               {1600, 900},  {1024, 768}, {1366, 1080}, {1280, 720}, {641, 481},
                               {640, 600},   {800, 480},  {2560, 1440}, {1920, 1080}};
  const tVector2lVec vExpected = {{-1, -1},    {641, 481},   {800, 600},  {1024, 768},
                                  {1280, 720}, {1280, 1024}, {1600, 900}, {2560, 1440}};
  CHECK(cLowLevelGraphicsSDL::FilterResolutions(vDesktop, vModes) == vExpected);
  // Without any modes the desktop entry, written as -1 by -1, is still there.
  CHECK(cLowLevelGraphicsSDL::FilterResolutions(vDesktop, {}) == tVector2lVec{{-1, -1}});

  // The offscreen display offers only its desktop mode.
  cGfxRig rig;
  const tVector2lVec vList = rig->GetAvailableResolutions();
  REQUIRE_FALSE(vList.empty());
  CHECK(vList.front() == cVector2l(-1, -1));
  // A second call must not append to the list of the first.
  CHECK(rig->GetAvailableResolutions() == vList);
}

TEST_CASE("SaveScreenToBMP writes the back buffer upright and opaque") {
  cLogCapture log("gfx_shot");
  cGfxRig rig;
  rig.Setup2D();
  // The clear colour has alpha 0, yet the file's pixels are expected at 255. The channels come out
  // as 0.2, 0.4 and 0.6 of 255: 51, 102 and 153.
  rig->SetClearColor(cColor(0.2f, 0.4f, 0.6f, 0.0f));
  rig->ClearScreen();
  // A red mark in the top-left corner tells up from down.
  rig->DrawFilledRect2D(cRect2f(0, 0, 10, 10), 0, cColor(1, 0, 0, 1));

  const std::string sDir = kestest::MakeTempDir("gfx_shot");
  const std::string sFile = sDir + "/screenshot000.bmp";
  rig->SaveScreenToBMP(sFile);

  SDL_Surface* pLoaded = SDL_LoadBMP(sFile.c_str());
  REQUIRE(pLoaded != nullptr);
  // Converts to a fixed byte order for FilePixel, whatever layout the loader chose.
  SDL_Surface* pImage = SDL_ConvertSurfaceFormat(pLoaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(pLoaded);
  REQUIRE(pImage != nullptr);
  CHECK(pImage->w == 800);
  CHECK(pImage->h == 600);
  CHECK(kestest::Near(FilePixel(pImage, 5, 5), {255, 0, 0, 255}));
  // Near the bottom-left corner; an upside-down image would show the red mark here.
  CHECK(kestest::Near(FilePixel(pImage, 5, 594), {51, 102, 153, 255}));
  CHECK(kestest::Near(FilePixel(pImage, 400, 300), {51, 102, 153, 255}));
  SDL_FreeSurface(pImage);

  SUBCASE("a folder that does not exist gets no file and a line naming it") {
    const std::string sBad = sDir + "/missing/shot.bmp";
    rig->SaveScreenToBMP(sBad);
    CHECK_FALSE(kestest::FileExists(sBad));
    CHECK(log.Text().find(sBad) != std::string::npos);
  }
}

TEST_CASE("Window-level settings") {
  cGfxRig rig;
  rig->SetWindowCaption("Caption test");
  CHECK(std::strcmp(SDL_GetWindowTitle(rig->GetWindow()), "Caption test") == 0);
  rig->SetGammaCorrection(1.25f);
  CHECK(rig->GetGammaCorrection() == 1.25f);
  rig->ShowCursor(true);
  // SDL_QUERY asks for the cursor's state without changing it.
  CHECK(SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE);
  rig->ShowCursor(false);
  CHECK(SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE);
}
