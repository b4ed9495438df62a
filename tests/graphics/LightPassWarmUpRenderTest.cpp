// The light passes' warm-up: asked for when a world becomes current, it runs from the world's
// second frame on, a light a frame, draws the pass of the light on every lit material its
// volume reaches (once for each material and set of arrays), and leaves the picture as it was.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "RenderSceneRig.h"

using namespace rendertest;
using namespace kes;

namespace {

std::vector<unsigned char> Screen(const cRenderScene& aScene) {
  std::vector<unsigned char> vPixels(static_cast<size_t>(aScene.rig.mlWidth) * aScene.rig.mlHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, aScene.rig.mlWidth, aScene.rig.mlHeight, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
  return vPixels;
}

int Count(const std::string& asText, const std::string& asWhat) {
  int lCount = 0;
  for (size_t lPos = asText.find(asWhat); lPos != std::string::npos; lPos = asText.find(asWhat, lPos + 1)) ++lCount;
  return lCount;
}

}  // namespace

TEST_CASE("the warm-up draws a light's pass on each lit material it reaches, a light a frame, and no pixel") {
  cRenderScene scene;
  iMaterial* pFloorMat = scene.Material("diffuse");
  iMaterial* pBoxMat = scene.Material("diffuse", cColor(1, 0.5f, 0.5f, 1));
  scene.Floor(pFloorMat);
  scene.Box("box", cVector3f(0, 2, 0), cVector3f(1, 1, 1), pBoxMat, true);
  // The same material on the same arrays again: its pass is drawn once.
  scene.Box("box2", cVector3f(2.5f, 0.5f, 2.5f), cVector3f(1, 1, 1), pBoxMat, false);
  scene.PointLight(cVector3f(0, 4, 0), 8, true);
  // A light far off the floor reaches no mesh: nothing to draw for it.
  scene.PointLight(cVector3f(0, 4, 40), 3, false);
  scene.LookDownFrom(cVector3f(0, 10, 0));

  scene.Frame();
  const std::vector<unsigned char> vBefore = Screen(scene);

  scene.Renderer()->WarmUpLightPasses();
  scene.Renderer()->SetDebugFlags(eRendererDebugFlag_LogRendering);
  std::vector<std::string> vLogs;
  std::vector<std::vector<unsigned char>> vScreens;
  for (int i = 0; i < 5; ++i) {
    const size_t lLogStart = scene.rig.LogText().size();
    scene.Frame();
    vLogs.push_back(scene.rig.LogText().substr(lLogStart));
    vScreens.push_back(Screen(scene));
  }
  scene.Renderer()->SetDebugFlags(0);

  // Frame by frame: nothing, the first light, the second, then nothing more.
  const std::string kHeading = "Warming up the light passes of light ";
  const char* vExpected[] = {nullptr, "0:\n", "1:\n", nullptr, nullptr};
  const int vDrawn[] = {0, 2, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    CAPTURE(i);
    const size_t lFrom = vLogs[i].find(kHeading);
    if (vExpected[i] == nullptr) {
      CHECK(lFrom == std::string::npos);
      continue;
    }
    REQUIRE(lFrom != std::string::npos);
    CHECK(vLogs[i].compare(lFrom + kHeading.size(), 3, vExpected[i]) == 0);
    // Between the heading and the diffuse pass: one pass for each material the light reaches.
    const size_t lTo = vLogs[i].find("Rendering Diffuse:", lFrom);
    REQUIRE(lTo != std::string::npos);
    CHECK(Count(vLogs[i].substr(lFrom, lTo - lFrom), "Drawing\n") == vDrawn[i]);
  }

  for (const std::vector<unsigned char>& vScreen : vScreens) CHECK(vScreen == vBefore);
}
