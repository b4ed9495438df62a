// The 2D renderer's stencil shadows from the shadow layer's tiles of a loaded world: a light
// inside a wall draws nothing, a solid tile walled in on four sides casts nothing, and in a
// drawn frame the light does not reach behind the test world's wall.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingGraphics.h"
#include "World2DRig.h"
#include "graphics/Renderer2D.h"
#include "scene/Camera2D.h"
#include "scene/Collider2D.h"
#include "scene/Light2DPoint.h"
#include "scene/World2D.h"

using namespace kes;

namespace {

/// Keeps every batch vertex, also those a flush clears.
class cVertexGraphics : public kestest::cRecordingGraphics {
 public:
  void AddVertexToBatch(const cVertex& aVtx) override {
    kestest::cRecordingGraphics::AddVertexToBatch(aVtx);
    mvAll.push_back(aVtx);
  }
  std::vector<cVertex> mvAll;
};

/// A world loaded from the map text (tiles of the test set "blocks": 0:0 a solid stone).
std::unique_ptr<cWorld2D> LoadWorld(kestest::cWorld2DRig& aRig, cCollider2D& aCollider, const std::string& asName,
                                    const std::string& asRows, int alW, int alH) {
  const std::string sDir = kestest::MakeTempDir("shadow_maps");
  const std::string sMap = "<Map Name=\"" + asName + "\" Width=\"" + std::to_string(alW) + "\" Height=\"" +
                           std::to_string(alH) +
                           "\" TileSize=\"32\"><TileMap ShadowLayer=\"0\"><TileSets><TileSet Name=\"blocks\"/>"
                           "</TileSets><Layers><Layer Width=\"" +
                           std::to_string(alW) + "\" Height=\"" + std::to_string(alH) +
                           "\" Collide=\"true\" Lit=\"true\" Z=\"1\">" + asRows + "</Layer></Layers></TileMap></Map>";
  REQUIRE(kestest::WriteFile(sDir + "/" + asName + ".kes", sMap));
  aRig.mpResources->AddResourceDir(sDir, "*.*");
  std::unique_ptr<cWorld2D> pWorld(new cWorld2D("", aRig.mpGraphics, aRig.mpResources, nullptr, &aCollider));
  REQUIRE(pWorld->CreateFromFile(asName + ".kes"));
  return pWorld;
}

/// The back buffer's pixel at (x, y) of the 800 by 600 frame, counted from the top-left corner.
kestest::tRGBA PixelAt(int x, int y) {
  unsigned char v[4] = {0, 0, 0, 0};
  glReadBuffer(GL_BACK);
  glReadPixels(x, 599 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
  return {v[0], v[1], v[2], v[3]};
}

bool OnGrid(float afX) { return afX == 32 * static_cast<float>(static_cast<int>(afX / 32)); }

}  // namespace

TEST_CASE("a light inside a shadow-layer tile's collide mesh draws no shadow and is skipped") {
  kestest::cWorld2DRig rig;
  cCollider2D collider;
  cWorld2D world("", rig.mpGraphics, rig.mpResources, nullptr, &collider);
  REQUIRE(world.CreateFromFile("world.kes"));
  cVertexGraphics gfx;
  cRenderer2D renderer(&gfx);
  cCamera2D camera(800, 600);
  camera.SetPosition(cVector3f(400, 300, 0));
  cLight2DPoint light("in the wall");
  light.SetFarAttenuation(100);
  light.SetCastShadows(true);

  light.SetPosition(cVector3f(176, 112, 0));  // inside the stone wall
  CHECK_FALSE(renderer.RenderShadows(&camera, &light, &world));
  CHECK(gfx.Count("FlushTriBatch") == 0);
  CHECK(gfx.mvAll.empty());
  CHECK(renderer.GetShadowRect().w == -1);  // the last shadowed box is kept
  CHECK(gfx.mvCalls.back() == "SetDepthWriteActive(1)");

  light.SetPosition(cVector3f(120, 112, 0));  // beside it
  CHECK(renderer.RenderShadows(&camera, &light, &world));
  CHECK(gfx.Count("FlushTriBatch(6, 1)") == 1);
  CHECK_FALSE(gfx.mvAll.empty());
  CHECK(renderer.GetShadowRect().x == 20);
}

TEST_CASE("a solid tile with solid tiles on all four sides casts no shadow") {
  kestest::cWorld2DRig rig;
  cCollider2D collider;
  // A plus of stones; the light in the empty top-left cell sees ten edges facing away from it
  // on the four arms. The middle stone's two would make twelve.
  std::unique_ptr<cWorld2D> pWorld =
      LoadWorld(rig, collider, "plus", "<Row Data=\"|0:0||\"/><Row Data=\"0:0|0:0|0:0|\"/><Row Data=\"|0:0||\"/>", 3, 3);
  cVertexGraphics gfx;
  cRenderer2D renderer(&gfx);
  cCamera2D camera(800, 600);
  cLight2DPoint light("corner");
  light.SetPosition(cVector3f(16, 16, 0));
  light.SetFarAttenuation(200);
  light.SetCastShadows(true);
  REQUIRE(renderer.RenderShadows(&camera, &light, pWorld.get()));

  // Each shadow quad starts with its edge's two end points, which lie on the tile grid; the
  // far points lie on the light's square, off the grid.
  int lOnGrid = 0;
  for (const cVertex& vtx : gfx.mvAll) lOnGrid += OnGrid(vtx.pos.x) && OnGrid(vtx.pos.y) ? 1 : 0;
  CHECK(lOnGrid == 20);
}

TEST_CASE("in a drawn frame a shadow-casting light leaves what lies behind a tile's far edge unlit") {
  kestest::cWorld2DRig rig;
  cCollider2D collider;
  cWorld2D world("", rig.mpGraphics, rig.mpResources, nullptr, &collider);
  REQUIRE(world.CreateFromFile("world.kes"));
  cRenderer2D* pRenderer = rig.mpGraphics->GetRenderer2D();
  cCamera2D camera(800, 600);
  camera.SetPosition(cVector3f(400, 300, 0));
  iLight2D* pLamp = world.GetLight("lamp");
  REQUIRE(pLamp != nullptr);

  auto Frame = [&](bool abShadows) {
    pLamp->SetCastShadows(abShadows);
    world.Render(&camera);
    pRenderer->RenderObjects(&camera, world.GetGridMapLights(), &world);
    return std::vector<kestest::tRGBA>{PixelAt(176, 136), PixelAt(72, 72)};
  };
  const std::vector<kestest::tRGBA> vShadowed = Frame(true);
  // The shadows are cleared from the stencil after the light's pass.
  GLubyte lStencil = 9;
  glReadPixels(176, 599 - 136, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &lStencil);
  CHECK(lStencil == 0);
  const std::vector<kestest::tRGBA> vOpen = Frame(false);
  // The wall's lower stone lies behind the upper stone's bottom edge, seen from the lamp.
  CHECK(vShadowed[0][0] + 20 < vOpen[0][0]);
  // Under the lamp itself: the same either way, and lit.
  CHECK(vShadowed[1] == vOpen[1]);
  CHECK(vOpen[1][0] > 100);
}
