// Drawn test of an object's own ambient light: the depth pass lays it down in place of the
// ambient the renderer and the sector give, for that object alone, and the light passes add to
// it as to any ambient.
#include <doctest/doctest.h>

#include <cstdlib>

#include "RenderSceneRig.h"

using namespace rendertest;
using namespace kes;

TEST_CASE("an object's own ambient light replaces the sector's for it alone, and lights add to it") {
  cRenderScene scene;
  scene.Renderer()->SetAmbientColor(cColor(0.2f, 0.2f, 0.2f, 1));
  iMaterial* pWhite = scene.Material("diffuse");
  // Three white boxes side by side under the camera: one plain, two with ambients of their own.
  cMeshEntity* pPlain = scene.Box("plain", cVector3f(-2.5f, 0, 0), cVector3f(1.5f, 1, 1.5f), pWhite, false);
  cMeshEntity* pGreen = scene.Box("green", cVector3f(0, 0, 0), cVector3f(1.5f, 1, 1.5f), pWhite, false);
  cMeshEntity* pRed = scene.Box("red", cVector3f(2.5f, 0, 0), cVector3f(1.5f, 1, 1.5f), pWhite, false);
  pGreen->SetOwnAmbient(true, cColor(0, 0.8f, 0, 1));
  pRed->SetOwnAmbient(true, cColor(0.6f, 0, 0, 1));
  CHECK(pGreen->GetSubMeshEntity(0)->HasOwnAmbient());

  const cVector3f vTop(0, 0.5f, 0);
  auto Near = [](const kestest::tRGBA& aPixel, int r, int g, int b) {
    INFO("pixel " << aPixel[0] << " " << aPixel[1] << " " << aPixel[2]);
    return std::abs(aPixel[0] - r) <= 3 && std::abs(aPixel[1] - g) <= 3 && std::abs(aPixel[2] - b) <= 3;
  };
  scene.Frame();
  const kestest::tRGBA plain = scene.At(pPlain->GetWorldPosition() + vTop);
  const kestest::tRGBA green = scene.At(pGreen->GetWorldPosition() + vTop);
  const kestest::tRGBA red = scene.At(pRed->GetWorldPosition() + vTop);
  INFO("plain " << plain[0] << ", green " << green[1] << ", red " << red[0]);
  CHECK(Near(plain, 51, 51, 51));
  CHECK(Near(green, 0, 204, 0));
  CHECK(Near(red, 153, 0, 0));

  // A light adds to the own ambient as to the sector's.
  cLight3DPoint* pLamp = scene.PointLight(cVector3f(2.5f, 3, 0), 6, false);
  scene.Frame();
  const kestest::tRGBA lit = scene.At(pRed->GetWorldPosition() + vTop);
  INFO("lit " << lit[0] << " " << lit[1] << " " << lit[2]);
  CHECK(lit[0] > red[0] + 20);
  CHECK(lit[1] > 20);
  scene.world->DestroyLight(pLamp);

  // Off again, the object takes the sector's ambient like the others.
  pGreen->SetOwnAmbient(false, cColor(0, 1, 0, 1));
  CHECK_FALSE(pGreen->GetSubMeshEntity(0)->HasOwnAmbient());
  scene.Frame();
  CHECK(Near(scene.At(pGreen->GetWorldPosition() + vTop), 51, 51, 51));
  CHECK(Near(scene.At(pRed->GetWorldPosition() + vTop), 153, 0, 0));
}
