#pragma once
// The engine's graphics, resources and system modules over a real offscreen back end of 800 by
// 600 pixels, with a scene, the shipped programs and core textures, and the 2D test world
// (tests/data/2d, made by tools/make_2d_world.py) in the resource folders. The working folder
// is the source tree's while the rig lives, since the world's files name their image folders
// from there. The world's script counts into gStarts, gLoads and gUpdates.

#include <doctest/doctest.h>

#include "../graphics/GraphicsRig.h"
#include "TestSupport.h"
#include "graphics/Graphics.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/LowLevelResourcesSDL.h"
#include "impl/LowLevelSystemSDL.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "system/System.h"

namespace kestest {

struct cWorld2DRig {
  cSDLVideo mVideo;
  cLogCapture mLog{"world2d"};
  cWorkingDirGuard mDir{SourcePath("")};
  int mlStarts = 0;
  int mlLoads = 0;
  int mlUpdates = 0;
  kes::cLowLevelGraphicsSDL* mpLowLevel = new kes::cLowLevelGraphicsSDL();
  kes::cLowLevelResourcesSDL* mpLowLevelResources = new kes::cLowLevelResourcesSDL(mpLowLevel);
  kes::cLowLevelSystemSDL* mpLowLevelSystem = new kes::cLowLevelSystemSDL();
  kes::cSystem* mpSystem = new kes::cSystem(mpLowLevelSystem);
  kes::cResources* mpResources = new kes::cResources(mpLowLevelResources, mpLowLevel);
  kes::cGraphics* mpGraphics = new kes::cGraphics(mpLowLevel, mpLowLevelResources);
  kes::cScene* mpScene = nullptr;

  cWorld2DRig() {
    mpLowLevelSystem->AddScriptVar("int gStarts", &mlStarts);
    mpLowLevelSystem->AddScriptVar("int gLoads", &mlLoads);
    mpLowLevelSystem->AddScriptVar("int gUpdates", &mlUpdates);
    mpScene = new kes::cScene(mpGraphics, mpResources, nullptr, nullptr, mpSystem, nullptr, nullptr);
    REQUIRE(mpResources->Init(mpGraphics, mpSystem, nullptr, mpScene, nullptr));
    mpResources->AddResourceDir(SourcePath("data/core/programs"), "*.*");
    mpResources->AddResourceDir(SourcePath("data/core/textures"), "*.*");
    REQUIRE(mpGraphics->Init(800, 600, 32, 0, 0, "kes 2d world", mpResources));
    mpResources->AddResourceDir(DataPath("2d"), "*.*");
  }
  ~cWorld2DRig() {
    delete mpScene;
    delete mpGraphics;
    delete mpResources;
    delete mpSystem;
    delete mpLowLevelSystem;
    delete mpLowLevelResources;
    delete mpLowLevel;
  }

  cWorld2DRig(const cWorld2DRig&) = delete;
  cWorld2DRig& operator=(const cWorld2DRig&) = delete;

  std::string LogText() const { return mLog.Text(); }
  bool Logged(const std::string& asText) const { return LogText().find(asText) != std::string::npos; }
};

}  // namespace kestest
