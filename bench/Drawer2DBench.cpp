// The 2D drawer against a plain immediate-mode loop, in the same run: every frame draws 10,000
// quads of one atlas image and 2,000 characters of text (20 lines of 100), through the drawer
// (queued, sorted, batched) and as precomputed quads with the same textures and blending, one
// glBegin/glEnd per texture. Both sides' frames are read back and must match; the sides take
// turns, a different one starting each round, and the median of the rounds' time ratios is the
// figure, printed with the smallest and largest. The goal: the drawer at most 1.2 times the plain
// loop's time (median of the rounds), the margin the other benches give: on this machine the two
// sides are about even, and single rounds range from 0.7 to 1.3 by noise alone. The program fails
// when it is missed or the pictures differ. KES_BENCH_HANDICAP=0.3 makes the drawer's frames 30%
// slower, which misses the goal. Run with SDL_VIDEODRIVER=offscreen.

#include <epoxy/gl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Bench2D.h"
#include "graphics/FontData.h"
#include "graphics/GfxObject.h"
#include "graphics/GraphicsDrawer.h"
#include "graphics/Material.h"
#include "graphics/ResourceImage.h"
#include "graphics/Texture.h"
#include "impl/SDLBitmap2D.h"
#include "resources/ImageManager.h"

using namespace kes;

namespace {

constexpr int kQuads = 10000;
constexpr int kTextLines = 20;
constexpr int kLineLength = 100;
// Many short rounds: on a busy machine a short round is hit by a busy moment as a whole or not
// at all, and the median of many rounds' ratios shrugs such rounds off. Even, so that each
// side starts as many rounds.
constexpr int kFrames = 10;
constexpr int kRuns = 100;
// The drawer's time at most this many times the plain loop's, median of the rounds.
constexpr double kGoal = 1.2;
// Small, so that the comparison measures how the quads are sent rather than the pixels they
// fill, which both sides share.
const cVector2f kQuadSize(4, 4);
const cVector2f kFontSize(8, 8);
const char* const kFontFile = "data/fonts/verdana.fnt";

cVector3f QuadPos(int i) { return cVector3f(static_cast<float>((i % 100) * 7), static_cast<float>((i / 100) * 5), 0); }

std::wstring TextLine(int alLine) {
  std::wstring sLine;
  for (int i = 0; i < kLineLength; ++i) sLine += static_cast<wchar_t>(L'!' + (alLine * 7 + i * 13) % 94);
  return sLine;
}

/// One textured quad of the plain loop.
struct cPlainQuad {
  float x, y, w, h;
  float u0, v0, u1, v1;
};

/// The glyph quads exactly as the font lays them out, all on the glyphs' one atlas texture.
std::vector<cPlainQuad> LayOutText(iFontData* apFont, iTexture*& apTex) {
  std::vector<cPlainQuad> vQuads;
  for (int l = 0; l < kTextLines; ++l) {
    float fX = 10;
    const float fY = 20 + static_cast<float>(l) * 28;
    for (wchar_t c : TextLine(l)) {
      cGlyph* pGlyph = apFont->GetGlyph(c);
      if (pGlyph == nullptr) continue;
      cResourceImage* pImage = pGlyph->mpGfxObject->GetMaterial()->GetImage(eMaterialTexture_Diffuse);
      apTex = pImage->GetTexture();
      const tVertexVec& vVtx = pImage->GetVertexVec();
      vQuads.push_back({fX + pGlyph->mvOffset.x * kFontSize.x, fY + pGlyph->mvOffset.y * kFontSize.y,
                        pGlyph->mvSize.x * kFontSize.x, pGlyph->mvSize.y * kFontSize.y, vVtx[0].tex.x, vVtx[0].tex.y,
                        vVtx[2].tex.x, vVtx[2].tex.y});
      fX += pGlyph->mfAdvance * kFontSize.x;
    }
  }
  return vQuads;
}

/// All quads of one texture between one glBegin and glEnd, each in its colour.
void PlainQuads(const std::vector<cPlainQuad>& avQuads) {
  glBegin(GL_QUADS);
  for (const cPlainQuad& q : avQuads) {
    glColor4f(1, 1, 1, 1);
    glTexCoord2f(q.u0, q.v0);
    glVertex3f(q.x, q.y, 0);
    glTexCoord2f(q.u1, q.v0);
    glVertex3f(q.x + q.w, q.y, 0);
    glTexCoord2f(q.u1, q.v1);
    glVertex3f(q.x + q.w, q.y + q.h, 0);
    glTexCoord2f(q.u0, q.v1);
    glVertex3f(q.x, q.y + q.h, 0);
  }
  glEnd();
}

}  // namespace

int main() {
  if (!bench2d::StartProgram()) return 1;

  int lResult = 0;
  {
    bench2d::cEngine2D engine("Drawer2DBench", {});
    cLowLevelGraphicsSDL& gfx = engine.gfx;
    cResources& resources = engine.resources;
    cGraphicsDrawer& drawer = *engine.graphics.GetDrawer();

    // The image: opaque, drawn with the alpha-blended 2D material as the interface's are.
    iBitmap2D* pBmp = gfx.CreateBitmap2D(cVector2l(16, 16), 32);
    pBmp->FillRect(cRect2l(0, 0, 0, 0), cColor(0.8f, 0.6f, 0.2f, 1));
    cGfxObject* pImage = drawer.CreateGfxObject(pBmp, "diffalpha2d", true);
    delete pBmp;

    std::unique_ptr<iFontData> pFont(gfx.CreateFontData("verdana.fnt"));
    pFont->Setup(&drawer, &engine.lowRes, nullptr);
    const std::string sFontPath = bench2d::ProjectDir(kFontFile) + "/" + kFontFile;
    if (!pFont->CreateFromBitmapFile(sFontPath)) {
      fprintf(stderr, "Couldn't load the font '%s'\n", sFontPath.c_str());
      return 1;
    }
    std::vector<std::wstring> vLines;
    for (int l = 0; l < kTextLines; ++l) vLines.push_back(TextLine(l));

    auto DrawerFrame = [&]() {
      for (int i = 0; i < kQuads; ++i)
        drawer.DrawGfxObject(pImage, QuadPos(i), kQuadSize, cColor(1, 1), false, false, 0);
      for (int l = 0; l < kTextLines; ++l) {
        pFont->Draw(cVector3f(10, 20 + static_cast<float>(l) * 28, 1), kFontSize, cColor(1, 1), eFontAlign_Left, L"%ls",
                    vLines[static_cast<size_t>(l)].c_str());
      }
      drawer.DrawAll();
      glFinish();
    };

    // The plain loop's geometry, prepared once: it only sends it.
    resources.GetImageManager()->FlushAll();
    cResourceImage* pImageRes = pImage->GetMaterial()->GetImage(eMaterialTexture_Diffuse);
    iTexture* pImageTex = pImageRes->GetTexture();
    const tVertexVec& vImageVtx = pImageRes->GetVertexVec();
    std::vector<cPlainQuad> vImageQuads;
    for (int i = 0; i < kQuads; ++i) {
      const cVector3f vPos = QuadPos(i);
      vImageQuads.push_back({vPos.x, vPos.y, kQuadSize.x, kQuadSize.y, vImageVtx[0].tex.x, vImageVtx[0].tex.y,
                             vImageVtx[2].tex.x, vImageVtx[2].tex.y});
    }
    iTexture* pGlyphTex = nullptr;
    const std::vector<cPlainQuad> vGlyphQuads = LayOutText(pFont.get(), pGlyphTex);

    auto PlainFrame = [&]() {
      gfx.SetDepthTestActive(false);
      gfx.SetIdentityMatrix(eMatrix_ModelView);
      gfx.SetOrthoProjection(gfx.GetVirtualSize(), -1000, 1000);
      gfx.SetBlendActive(true);
      gfx.SetBlendFunc(eBlendFunc_SrcAlpha, eBlendFunc_OneMinusSrcAlpha);
      gfx.SetTexture(0, pImageTex);
      PlainQuads(vImageQuads);
      gfx.SetTexture(0, pGlyphTex);
      PlainQuads(vGlyphQuads);
      gfx.SetTexture(0, nullptr);
      gfx.SetBlendActive(false);
      gfx.SetDepthTestActive(true);
      glFinish();
    };

    bench2d::cContest contest;
    contest.msEngine = "drawer";
    contest.mEngineFrame = DrawerFrame;
    contest.mPlainFrame = PlainFrame;
    contest.mBeforePicture = [&gfx]() {
      gfx.SetClearColor(cColor(0, 0, 0, 1));
      gfx.SetClearColorActive(true);
      gfx.ClearScreen();
    };
    contest.mLit = [](const unsigned char* apPx) { return apPx[0] != 0 || apPx[1] != 0 || apPx[2] != 0; };
    contest.msLit = "pixels drawn";
    contest.mlFrames = kFrames;
    contest.mlRounds = kRuns;
    contest.mfGoal = kGoal;
    contest.mWork = []() {
      return std::to_string(kQuads) + " quads + " + std::to_string(kTextLines * kLineLength) + " characters per frame";
    };
    lResult = bench2d::RunContest(contest);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return lResult;
}
