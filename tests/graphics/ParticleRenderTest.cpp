// Particle systems, billboards and beams drawn for real, offscreen, from their own vertex
// buffers and model matrices through a camera at (0, 0, 5) looking down -Z; the pixels read
// back show where they landed and how bright they are.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <memory>

#include "GraphicsRig.h"
#include "ParticleRig.h"
#include "graphics/Beam.h"
#include "graphics/Billboard.h"
#include "graphics/ParticleEmitter3D.h"
#include "graphics/ParticleManager.h"
#include "graphics/ParticleSystem3D.h"
#include "graphics/VertexBuffer.h"
#include "math/Math.h"
#include "scene/Camera3D.h"

using namespace kes;
using kestest::cGfxRig;

namespace {

constexpr int kSize = 100;

/// The window shows world x and y in [-2, 2] (orthographic, so sizes read directly).
struct cDrawRig {
  cGfxRig mGfx{kSize, kSize};
  cGraphics mGraphics{mGfx.mpGfx, nullptr};
  cLowLevelResourcesSDL mLowLevelResources{mGfx.mpGfx};
  cResources mResources{&mLowLevelResources, mGfx.mpGfx};
  cCamera3D mCamera;
  particlerig::cLogCapture mLog{"particle_render"};

  cDrawRig() { mCamera.SetPosition(cVector3f(0, 0, 5)); }

  void Clear(bool abAdditive) {
    mGfx->SetClearColor(cColor(0, 0, 0, 1));
    mGfx->ClearScreen();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, 0.1, 100);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    if (abAdditive) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE);
    } else {
      glDisable(GL_BLEND);
    }
  }

  /// Draws the renderable's buffer with the camera's view times its model matrix.
  void Draw(iRenderable* apObject, const cMatrixf* apModel) {
    const cMatrixf mtxView = cMath::MatrixTranslate(mCamera.GetPosition() * -1.0f);
    const cMatrixf mtxModelView = apModel ? cMath::MatrixMul(mtxView, *apModel) : mtxView;
    glMatrixMode(GL_MODELVIEW);
    glLoadTransposeMatrixf(&mtxModelView.m[0][0]);
    iVertexBuffer* pVb = apObject->GetVertexBuffer();
    pVb->Bind();
    pVb->Draw();
    pVb->UnBind();
  }
  void Draw(iRenderable* apObject) {
    apObject->UpdateGraphics(&mCamera, 0, nullptr);
    Draw(apObject, apObject->GetModelMatrix(&mCamera));
  }

  kestest::tRGBA At(float x, float y) const {
    return mGfx.Pixel(static_cast<int>((x + 2) / 4 * kSize), static_cast<int>((2 - y) / 4 * kSize));
  }
};

bool Near(int a, int b) { return std::abs(a - b) <= 3; }

}  // namespace

TEST_CASE("Additive particle quads add up where the particles are and fade with the colour phases") {
  cDrawRig rig;
  const std::string sDir = kestest::MakeTempDir("particle_render_data");
  REQUIRE(kestest::WriteFile(
      sDir + "/glow.ps",
      "<ParticleSystem><ParticleEmitter MaxParticleNum='2' ParticlesPerSecond='1000' MinLifeSpan='2' "
      "MaxLifeSpan='2' MinStartPos='-1 0 0' MaxStartPos='-1 0 0' MinStartSize='0.5 0.5' MaxStartSize='0.5 0.5' "
      "StartRelSize='1' MiddleRelSize='1' EndRelSize='1' MinStartColor='0.25 0.25 0.25 1' "
      "MaxStartColor='0.25 0.25 0.25 1' EndRelColor='0 0 0 0' MiddleRelColorTime='0' "
      "MiddleRelColorLength='0.5'/></ParticleSystem>"));
  rig.mResources.AddResourceDir(sDir, "*.*");
  cParticleManager manager(&rig.mGraphics, &rig.mResources);
  std::unique_ptr<cParticleSystem3D> pPS(
      manager.CreatePS3D("glow", "glow", cVector3f(1, 1, 1), cMath::MatrixTranslate(cVector3f(0.5f, 0.5f, 0))));
  REQUIRE(pPS != nullptr);
  iParticleEmitter3D* pEmitter = pPS->GetEmitter(0);

  // Both particles sit at (-1, 0) in the system, (-0.5, 0.5) in the world: two quads of
  // half extent 0.5 at a quarter of full brightness each.
  pPS->UpdateLogic(0.1f);
  REQUIRE(pEmitter->GetParticleNum() == 2);
  rig.Clear(true);
  rig.Draw(pEmitter);
  CHECK(Near(rig.At(-0.5f, 0.5f)[0], 128));
  CHECK(Near(rig.At(-0.15f, 0.85f)[1], 128));
  CHECK(rig.At(-1.2f, 0.5f)[0] == 0);
  CHECK(rig.At(0.5f, 0.5f)[0] == 0);

  // With half a second of life left the end phase has them at half their colour.
  for (int i = 0; i < 14; ++i) pPS->UpdateLogic(0.1f);
  CHECK(pEmitter->GetParticleNum() == 2);
  rig.Clear(true);
  rig.Draw(pEmitter);
  CHECK(Near(rig.At(-0.5f, 0.5f)[2], 64));
}

TEST_CASE("A billboard turned edge-on still faces the camera") {
  cDrawRig rig;
  cBillboard billboard("flare", cVector2f(1, 1), &rig.mResources, &rig.mGraphics);
  billboard.SetColor(cColor(1, 0, 0, 1));
  cMatrixf mtx = cMath::MatrixRotateY(1.5707964f);
  mtx.SetTranslation(cVector3f(1, 1, 0));
  billboard.SetMatrix(mtx);

  // Drawn with its own world matrix the quad is edge-on and covers nothing.
  rig.Clear(false);
  rig.Draw(&billboard, &billboard.GetWorldMatrix());
  CHECK(rig.At(1.3f, 1.3f)[0] == 0);

  rig.Clear(false);
  rig.Draw(&billboard);
  CHECK(kestest::Near(rig.At(1.3f, 1.3f), kestest::rgba::kRed));
  CHECK(kestest::Near(rig.At(0.7f, 0.7f), kestest::rgba::kRed));
  CHECK(rig.At(1.7f, 1.0f)[0] == 0);
  CHECK(rig.At(1.0f, 0.3f)[0] == 0);
}

TEST_CASE("A beam spans its two ends") {
  cDrawRig rig;
  cBeam beam("ray", &rig.mResources, &rig.mGraphics);
  beam.SetSize(cVector2f(0.5f, 1));
  beam.SetColor(cColor(0, 1, 0, 1));
  beam.GetEnd()->SetColor(cColor(0, 1, 0, 1));
  beam.SetPosition(cVector3f(-1.5f, -1, 0));
  beam.GetEnd()->SetPosition(cVector3f(1.5f, -1, 0));

  rig.Clear(false);
  rig.Draw(&beam);
  for (float x : {-1.4f, -0.5f, 0.0f, 0.8f, 1.4f}) {
    CAPTURE(x);
    CHECK(kestest::Near(rig.At(x, -1), kestest::rgba::kGreen));
  }
  CHECK(rig.At(1.7f, -1)[1] == 0);
  CHECK(rig.At(-1.7f, -1)[1] == 0);
  CHECK(rig.At(0, -0.6f)[1] == 0);  // the strip is 0.5 wide

  // Moving the end turns the strip after it.
  beam.GetEnd()->SetPosition(cVector3f(-1.5f, 1.5f, 0));
  rig.Clear(false);
  rig.Draw(&beam);
  CHECK(kestest::Near(rig.At(-1.5f, 1.0f), kestest::rgba::kGreen));
  CHECK(rig.At(0.8f, -1)[1] == 0);
}
