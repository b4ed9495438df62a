// The graphics helper: the quad DrawTexture draws and the state it leaves (recorded), and the loading screen drawn
// headless and read back at the moment it is shown.
#include <doctest/doctest.h>
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "../graphics/Drawer2DRig.h"
#include "GraphicsHelper.h"
#include "SoundDrawRig.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "resources/TextureManager.h"

namespace {

/// Records like its base and keeps the vertices of the latest quad.
class cQuadRecorder : public kestest::cRecordingGraphics {
 public:
  void DrawQuad(const kes::tVertexVec& avVtx) override {
    cRecordingGraphics::DrawQuad(avVtx);
    mvQuad = avVtx;
  }
  kes::tVertexVec mvQuad;
};

/// The real back end; every frame it shows is read back just before the swap.
class cFrameCapture : public kes::cLowLevelGraphicsSDL {
 public:
  static constexpr int kWidth = 800, kHeight = 600;

  void SwapBuffers() override {
    mvFrames.emplace_back(kWidth * kHeight * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, mvFrames.back().data());
    kes::cLowLevelGraphicsSDL::SwapBuffers();
  }
  /// The frame's pixel at (x, y) from the top-left corner, opaque.
  kestest::tRGBA Pixel(size_t alFrame, int x, int y) const {
    const unsigned char* p = &mvFrames[alFrame][((kHeight - 1 - y) * kWidth + x) * 4];
    return {p[0], p[1], p[2], 255};
  }

  std::vector<std::vector<unsigned char>> mvFrames;
};

bool IsBright(const kestest::tRGBA& c) { return c[0] > 128 && c[1] > 128 && c[2] > 128; }

/// The engine on the real back end with the game's fonts and language file, and the helper.
struct cScreenFixture {
  kestest::cSDLVideo mVideo;
  cFrameCapture* mpGfx = new cFrameCapture();
  shelltest::cShellRig rig;
  std::unique_ptr<cGraphicsHelper> mpHelper;

  explicit cScreenFixture(const std::string& asTag) : rig(asTag, mpGfx) {
    REQUIRE(kestest::WriteImageFile(rig.msDir + "/halves.png", 64, 64, [](int, int y) {
      return y < 32 ? kestest::tPx{0, 255, 0, 255} : kestest::tPx{0, 0, 255, 255};
    }));
    rig.Index();
    kes::cResources* pResources = rig.mpGame->GetResources();
    pResources->AddResourceDir(kestest::SourcePath("data/fonts"), "*");
    pResources->AddResourceDir(kestest::SourcePath("data/config"), "*");
    REQUIRE(pResources->SetLanguageFile("english.lang"));
    mpHelper = std::make_unique<cGraphicsHelper>(&rig.mInit);
  }
  ~cScreenFixture() { mpHelper.reset(); }

  /// Fills the back buffer with red, as a frame in progress would leave it.
  void FillRed() {
    mpHelper->ClearScreen(kes::cColor(1, 0, 0, 1));
    glFinish();
  }
  kestest::tRGBA BackBuffer(int x, int y) {
    unsigned char v[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(x, cFrameCapture::kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, v);
    return {v[0], v[1], v[2], 255};
  }
  /// The box around the frame's bright pixels (x0, y0, x1, y1) and their number.
  std::vector<int> BrightBox(size_t alFrame, int* apCount) {
    std::vector<int> vBox{cFrameCapture::kWidth, cFrameCapture::kHeight, -1, -1};
    *apCount = 0;
    for (int y = 0; y < cFrameCapture::kHeight; ++y) {
      for (int x = 0; x < cFrameCapture::kWidth; ++x) {
        if (!IsBright(mpGfx->Pixel(alFrame, x, y))) continue;
        ++*apCount;
        vBox = {std::min(vBox[0], x), std::min(vBox[1], y), std::max(vBox[2], x), std::max(vBox[3], y)};
      }
    }
    return vBox;
  }
};

}  // namespace

TEST_CASE("DrawTexture draws one quad in the virtual screen and leaves the depth test off") {
  auto* pGfx = new cQuadRecorder();
  shelltest::cShellRig rig("gfx_quad", pGfx);
  cGraphicsHelper helper(&rig.mInit);

  struct cCase {
    bool mbTexel;
    kes::cVector2f mvTexSize;
    std::vector<kes::cVector3f> mvTex;
  };
  const cCase vCases[] = {
      // Normalised: shrunk by one hundredth on every side.
      {false, {1, 1}, {{0.01f, 0.01f, 0}, {0.99f, 0.01f, 0}, {0.99f, 0.99f, 0}, {0.01f, 0.99f, 0}}},
      {false, {2, 4}, {{0.02f, 0.04f, 0}, {1.98f, 0.04f, 0}, {1.98f, 3.96f, 0}, {0.02f, 3.96f, 0}}},
      // Texels of a rectangle texture: the whole of it, rows from the bottom of the rectangle up.
      {true, {640, 480}, {{0, 480, 0}, {640, 480, 0}, {640, 0, 0}, {0, 0, 0}}},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.mbTexel);
    pGfx->mvCalls.clear();
    const kes::cColor color(0.25f, 0.5f, 0.75f, 0.5f);
    helper.DrawTexture(nullptr, kes::cVector3f(10, 20, 5), kes::cVector3f(100, 50, 0), color, kes::eBlendFunc_SrcAlpha,
                       kes::eBlendFunc_OneMinusSrcAlpha, c.mvTexSize, c.mbTexel);

    CHECK(pGfx->mvCalls == std::vector<std::string>{"SetDepthTestActive(0)", "PushMatrix(0)", "SetIdentityMatrix(0)",
                                                    "SetOrthoProjection(_, -1000, 1000)", "SetBlendActive(1)",
                                                    "SetBlendFunc(6, 7)", "SetTexture(0, null)", "SetTexture(1, null)",
                                                    "SetTexture(2, null)", "SetTexture(3, null)", "SetTexture(4, null)",
                                                    "SetTexture(5, null)", "SetTexture(0, null)", "DrawQuad(_)",
                                                    "SetTexture(0, null)", "SetBlendActive(0)", "PopMatrix(0)"});
    REQUIRE(pGfx->mvQuad.size() == 4);
    const kes::cVector3f vPos[4] = {{10, 20, 5}, {110, 20, 5}, {110, 70, 5}, {10, 70, 5}};
    for (int i = 0; i < 4; ++i) {
      CAPTURE(i);
      const kes::cVertex& vtx = pGfx->mvQuad[i];
      CHECK(vtx.pos == vPos[i]);
      CHECK(vtx.tex.x == doctest::Approx(c.mvTex[i].x));
      CHECK(vtx.tex.y == doctest::Approx(c.mvTex[i].y));
      CHECK(vtx.tex.z == 0);
      CHECK(vtx.col == color);
    }
  }
}

TEST_CASE("the loading screen without an image: black with the centred loading text, shown at once") {
  cScreenFixture fx("gfx_loading_black");
  fx.FillRed();
  fx.mpHelper->DrawLoadingScreen("");

  REQUIRE(fx.mpGfx->mvFrames.size() == 1);
  for (auto xy : {std::make_pair(5, 5), std::make_pair(795, 595), std::make_pair(400, 100), std::make_pair(100, 300)}) {
    CHECK(fx.mpGfx->Pixel(0, xy.first, xy.second) == kestest::rgba::kBlack);
  }
  int lCount = 0;
  const std::vector<int> vBox = fx.BrightBox(0, &lCount);
  CHECK(lCount > 100);
  // "Loading..." at 22 units a glyph, centred on (400, 300).
  CHECK(std::abs((vBox[0] + vBox[2]) / 2 - 400) <= 12);
  CHECK(vBox[2] - vBox[0] > 60);
  CHECK(vBox[2] - vBox[0] < 250);
  CHECK(vBox[1] >= 295);
  CHECK(vBox[3] <= 330);
}

TEST_CASE("the loading screen with an image fills the screen with it under the text, then releases it") {
  cScreenFixture fx("gfx_loading_image");
  fx.mpHelper->DrawLoadingScreen("halves.png");

  REQUIRE(fx.mpGfx->mvFrames.size() == 1);
  CHECK(fx.mpGfx->Pixel(0, 2, 2) == kestest::rgba::kGreen);
  CHECK(fx.mpGfx->Pixel(0, 797, 250) == kestest::rgba::kGreen);
  CHECK(fx.mpGfx->Pixel(0, 2, 597) == kestest::rgba::kBlue);
  CHECK(fx.mpGfx->Pixel(0, 797, 400) == kestest::rgba::kBlue);
  int lCount = 0;
  fx.BrightBox(0, &lCount);
  CHECK(lCount > 100);
  CHECK(fx.rig.mpGame->GetResources()->GetTextureManager()->GetByName("halves.png") == nullptr);
}

TEST_CASE("the loading screen with an image that does not load leaves the screen as it was") {
  cScreenFixture fx("gfx_loading_missing");
  fx.FillRed();
  fx.mpHelper->DrawLoadingScreen("no_such_image.png");

  CHECK(fx.mpGfx->mvFrames.empty());
  CHECK(fx.BackBuffer(5, 5) == kestest::rgba::kRed);
  CHECK(fx.BackBuffer(400, 305) == kestest::rgba::kRed);
  CHECK(fx.rig.mLog.Has("no_such_image.png"));
}
