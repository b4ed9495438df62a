// The graphics module over the real back end: start-up opens the window and logs its
// banners in order; shut-down deletes what the module owns and never the back end.
#include <doctest/doctest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "GraphicsRig.h"
#include "graphics/Graphics.h"
#include "graphics/Renderer3D.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/LowLevelResourcesSDL.h"
#include "resources/FileSearcher.h"
#include "resources/Resources.h"

using namespace kes;

namespace {
// Ends in its own newline, so the expected banners below can be built by plain concatenation and
// must match the log character for character.
const std::string kSep = "--------------------------------------------------------\n";
}

TEST_CASE("Init opens the window and creates the graphic systems; the destructor leaves the back end") {
  kestest::cSDLVideo video;

  struct cCase {
    int mlWidth, mlHeight;
    cVector2f mvScreen;
  };
  // A size the window system refuses falls back to 640 by 480; Init still answers true.
  const cCase vCases[] = {{800, 600, cVector2f(800, 600)}, {20000, 20000, cVector2f(640, 480)}};
  for (const cCase& c : vCases) {
    CAPTURE(c.mlWidth);
    // Held by raw pointer so the test sets the order of destruction itself: the module goes first,
    // and the back end stays reachable for the checks after it.
    cLowLevelGraphicsSDL* pLowLevel = new cLowLevelGraphicsSDL();
    cGraphics* pGraphics = new cGraphics(pLowLevel, nullptr);
    CHECK(pGraphics->GetLowLevel() == pLowLevel);
    CHECK(pGraphics->GetRenderer3D() == nullptr);

    // Opened before Init because the first check below wants the banner at the very start of the
    // captured text.
    kestest::cLogCapture caseLog("graphics_module");
    // No resources are passed here, and Init must still succeed without them.
    CHECK(pGraphics->Init(c.mlWidth, c.mlHeight, 32, 0, 0, "kes", nullptr));
    CHECK(pGraphics->GetRenderer3D() != nullptr);
    CHECK(pLowLevel->GetScreenSize() == c.mvScreen);

    std::string sLog = caseLog.Text();
    // rfind with position 0 can match only at the start, which makes this a prefix test. It stops
    // before the mode's own text, which may differ between the cases.
    CHECK(sLog.rfind("Initializing Graphics Module\n" + kSep + " Init low level graphics\n Setting video mode: ", 0) ==
          0);
    // Each later search starts at the previous hit, so the order of the messages is checked as
    // well as their presence. A miss gives npos, and searching from npos misses too.
    const size_t lSystems = sLog.find(" Setting up OpenGL\n");
    CHECK(lSystems != std::string::npos);
    const size_t lCreating = sLog.find(" Creating graphic systems\n  Creating Renderer3D\n", lSystems);
    CHECK(lCreating != std::string::npos);
    CHECK(sLog.find("  RendererPostEffects created\n Adding engine materials\n" + kSep + "\n", lCreating) !=
          std::string::npos);

    delete pGraphics;
    // Read again, since the earlier string was taken before the destructor logged its lines.
    sLog = caseLog.Text();
    CHECK(sLog.find("Exiting Graphics Module\n" + kSep + kSep + "\n") != std::string::npos);
    // The back end outlives the module: its window is still there.
    CHECK(pLowLevel->GetWindow() != nullptr);
    CHECK(pLowLevel->GetScreenSize() == c.mvScreen);
    delete pLowLevel;
  }
}

TEST_CASE("Init adds the engine's program and texture folders to the resource folders") {
  kestest::cSDLVideo video;
  const std::string sRoot = kestest::MakeTempDir("graphics_folders");
  // Lies in the root, outside both engine folders, to show at the end that Init does not add the
  // working directory itself.
  REQUIRE(kestest::WriteFile(sRoot + "/probe.txt", ""));
  REQUIRE(system(("mkdir -p '" + sRoot + "/core/programs' '" + sRoot + "/core/textures'").c_str()) == 0);
  REQUIRE(kestest::WriteFile(sRoot + "/core/programs/probe_fp.cg", "void main() {}\n"));
  REQUIRE(kestest::WriteFile(sRoot + "/core/textures/probe.bmp", "BM"));

  char vOldDir[4096];
  REQUIRE(getcwd(vOldDir, sizeof(vOldDir)) != nullptr);
  // The expected paths are relative, as in "core/programs/probe_fp.cg", so the temporary root must
  // be the working directory before Init runs.
  REQUIRE(chdir(sRoot.c_str()) == 0);
  {
    // Locals die in reverse order, so the module and the resources go before the back end they
    // point to.
    cLowLevelGraphicsSDL lowLevel;
    cLowLevelResourcesSDL lowLevelResources(&lowLevel);
    cResources resources(&lowLevelResources, &lowLevel);
    cGraphics graphics(&lowLevel, &lowLevelResources);
    // Not found before Init, so the hit afterwards must come from the folders Init added.
    CHECK(resources.GetFileSearcher()->GetFilePath("probe_fp.cg").empty());
    REQUIRE(graphics.Init(800, 600, 32, 0, 0, "kes", &resources));
    CHECK(resources.GetFileSearcher()->GetFilePath("probe_fp.cg") == "core/programs/probe_fp.cg");
    // Asked for in another case: the lookup ignores case and answers with the file's name as on
    // disk.
    CHECK(resources.GetFileSearcher()->GetFilePath("PROBE.bmp") == "core/textures/probe.bmp");
    CHECK(resources.GetFileSearcher()->GetFilePath("probe.txt").empty());
  }
  // The working directory belongs to the whole process, so it is put back for the tests that
  // follow.
  CHECK(chdir(vOldDir) == 0);
}
