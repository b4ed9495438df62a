// The 2D renderer drawing into a real offscreen frame: the ambient colour, lights adding to the
// pieces their box touches, solid pieces by depth, transparent pieces by z, and the point-light
// texture loaded at start-up.
#include <doctest/doctest.h>

#include <memory>
#include <string>
#include <vector>

#include "LitMaterialRig.h"
#include "Renderer2DRig.h"
#include "graphics/Renderer2D.h"
#include "graphics/Texture.h"
#include "scene/Camera2D.h"
#include "scene/GridMap2D.h"
#include "scene/Light2DPoint.h"

using namespace kes;
using kestest::cPassMaterial;
using kestest::cQuad;

namespace {

// An 80 by 60 pixel frame over the 800 by 600 virtual screen: a pixel is 10 world units.
struct cRenderFrame {
  kestest::cLitMaterialRig mRig{0, 80, 60};
  cRenderer2D* mpRenderer = mRig.mpGraphics->GetRenderer2D();
  cCamera2D mCamera{800, 600};
  cGridMap2D mLights{cVector2l(800, 600), cVector2l(200, 200), cVector2l(5, 5)};
  std::vector<std::unique_ptr<cLight2DPoint>> mvLightObjects;

  cRenderFrame() { mCamera.SetPosition(cVector3f(400, 300, 0)); }

  void AddLight(cVector3f avPos, float afRadius, const cColor& aCol) {
    mvLightObjects.emplace_back(new cLight2DPoint("light"));
    cLight2DPoint* pLight = mvLightObjects.back().get();
    pLight->SetPosition(avPos);
    pLight->SetFarAttenuation(afRadius);
    pLight->SetDiffuseColor(aCol);
    mLights.AddEntity(pLight);
  }
  void Render() { mpRenderer->RenderObjects(&mCamera, &mLights, nullptr); }
  /// The red channel of the pixel over the world point.
  int Red(float x, float y) const { return mRig.Pixel(static_cast<int>(x / 10), static_cast<int>(y / 10))[0]; }
};

}  // namespace

TEST_CASE("the renderer loads the point-light texture at start-up and clamps it to its edge") {
  kestest::cLitMaterialRig rig;
  cRenderer2D* pRenderer = rig.mpGraphics->GetRenderer2D();
  REQUIRE(pRenderer != nullptr);
  REQUIRE(pRenderer->GetLightTexture() != nullptr);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(pRenderer->GetLightTexture()->GetCurrentLowlevelHandle()));
  GLint vWrap[2] = {0, 0};
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &vWrap[0]);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &vWrap[1]);
  glBindTexture(GL_TEXTURE_2D, 0);
  CHECK(vWrap[0] == GL_CLAMP_TO_EDGE);
  CHECK(vWrap[1] == GL_CLAMP_TO_EDGE);
  CHECK(rig.Logged("  Creating Renderer2D\n  Renderer2D created\n"));
}

TEST_CASE("each light adds to the pieces its box touches; black lights add nothing") {
  cRenderFrame f;
  // Light adds the piece's colour, the diffuse pass multiplies by it: with colour 0.25 and
  // ambient 0.1 a piece shows (0.1 + 0.25 n) x 0.25 under n lights.
  cPassMaterial lit("lit", nullptr, f.mRig.mpLowLevel);
  lit.mbMultiply = true;
  const cColor grey(0.25f, 0.25f, 0.25f, 1);
  cQuad left(100, 100, 100, 100, 0, grey), middle(350, 100, 100, 100, 0, grey), right(600, 100, 100, 100, 0, grey);
  f.mpRenderer->SetAmbientLight(cColor(0.1f, 0.1f, 0.1f, 0));
  f.AddLight(cVector3f(150, 150, 0), 60, cColor(1, 1, 1, 1));
  f.AddLight(cVector3f(160, 160, 0), 60, cColor(0, 0.2f, 0, 1));
  f.AddLight(cVector3f(650, 150, 0), 60, cColor(0, 0, 0, 1));
  f.mpRenderer->AddObject(left.Object(&lit));
  f.mpRenderer->AddObject(middle.Object(&lit));
  f.mpRenderer->AddObject(right.Object(&lit));
  f.Render();

  CHECK(f.Red(150, 150) == doctest::Approx(38).epsilon(0.05));  // two lights
  CHECK(f.Red(400, 150) == doctest::Approx(6).epsilon(0.2));    // none reaches it
  CHECK(f.Red(650, 150) == doctest::Approx(6).epsilon(0.2));    // only a black one
  CHECK(f.Red(400, 400) == 26);                                 // ambient where nothing is drawn
}

TEST_CASE("solid pieces show the front one where they overlap; transparent pieces are drawn by z") {
  cRenderFrame f;
  cPassMaterial red("red", nullptr, f.mRig.mpLowLevel), green("green", nullptr, f.mRig.mpLowLevel);
  cPassMaterial glassBack("glassBack", nullptr, f.mRig.mpLowLevel, 1, nullptr, true);
  cPassMaterial glassFront("glassFront", nullptr, f.mRig.mpLowLevel, 1, nullptr, true);
  cQuad front(100, 100, 200, 200, 2, cColor(0, 1, 0, 1)), back(200, 200, 200, 200, 1, cColor(1, 0, 0, 1));
  cQuad glassLow(500, 100, 200, 200, 5, cColor(1, 0, 0, 1)), glassHigh(600, 200, 200, 200, 6, cColor(0, 0, 1, 1));
  // Arrival order is the reverse of the drawing order in both cases.
  f.mpRenderer->AddObject(front.Object(&green));
  f.mpRenderer->AddObject(back.Object(&red));
  f.mpRenderer->AddObject(glassHigh.Object(&glassFront, 6));
  f.mpRenderer->AddObject(glassLow.Object(&glassBack, 5));
  f.Render();

  CHECK(f.mRig.Pixel(25, 25) == kestest::tRGBA{0, 255, 0, 255});  // where both solids are
  CHECK(f.mRig.Pixel(35, 35) == kestest::tRGBA{255, 0, 0, 255});
  CHECK(f.mRig.Pixel(65, 25) == kestest::tRGBA{0, 0, 255, 255});  // the higher z on top
  CHECK(f.mRig.Pixel(55, 15)[0] == 255);
}
