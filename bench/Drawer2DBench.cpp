// The 2D drawer against a plain immediate-mode loop, in the same run: every frame draws 10,000
// quads of one atlas image and 2,000 characters of text (20 lines of 100), through the drawer
// (queued, sorted, batched) and as precomputed quads with the same textures and blending, one
// glBegin/glEnd per texture. Both sides' frames are read back and must match; the sides take
// turns, a different one starting each round, and the median of the rounds' time ratios is the
// figure, printed with the smallest and largest. The goal: the drawer at least as fast as the
// plain loop (a median time ratio of at most 1); the program fails when it is missed or the
// pictures differ. Run
// with SDL_VIDEODRIVER=offscreen.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "graphics/FontData.h"
#include "graphics/GfxObject.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "graphics/Material.h"
#include "graphics/MaterialHandler.h"
#include "graphics/ResourceImage.h"
#include "graphics/Texture.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/LowLevelResourcesSDL.h"
#include "impl/SDLBitmap2D.h"
#include "resources/ImageManager.h"
#include "resources/Resources.h"
#include "system/Log.h"

using benchsupport::AlternatingRounds;
using benchsupport::CountDifferingPixels;
using benchsupport::cSpread;
using benchsupport::RoundRatios;
using benchsupport::Spread;
using benchsupport::TimedFrames;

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
constexpr double kGoal = 1.0;
// Small, so that the comparison measures how the quads are sent rather than the pixels they
// fill, which both sides share.
const cVector2f kQuadSize(4, 4);
const cVector2f kFontSize(8, 8);

/// The font file: from the project folder when run there, else found from the program's place
/// (build-bench/bench/ inside the project).
std::string FontPath() {
  const std::string sRel = "data/fonts/verdana.fnt";
  if (access(sRel.c_str(), R_OK) == 0) return sRel;
  char sSelf[4096];
  const ssize_t lLen = readlink("/proc/self/exe", sSelf, sizeof(sSelf) - 1);
  if (lLen <= 0) return sRel;
  std::string sDir(sSelf, static_cast<size_t>(lLen));
  for (int i = 0; i < 3; ++i) sDir = sDir.substr(0, sDir.rfind('/'));
  return sDir + "/" + sRel;
}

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

/// The frame one side draws onto black, read back.
std::vector<unsigned char> FramePixels(iLowLevelGraphics& aGfx, const std::function<void()>& aSide) {
  aGfx.SetClearColor(cColor(0, 0, 0, 1));
  aGfx.SetClearColorActive(true);
  aGfx.ClearScreen();
  aSide();
  const cVector2f vSize = aGfx.GetScreenSize();
  const int lW = static_cast<int>(vSize.x), lH = static_cast<int>(vSize.y);
  std::vector<unsigned char> vPixels(static_cast<size_t>(lW * lH * 4));
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, lW, lH, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
  return vPixels;
}

}  // namespace

int main() {
  // The heap settings of the game's process entry (core/entry/main.cpp), so that the driver's
  // per-frame memory behaves as in the game.
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  // No log file: messages are dropped without an open call each.
  SetLogFile(L"");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "No video: %s\n", SDL_GetError());
    return 1;
  }

  int lResult = 0;
  {
    cLowLevelGraphicsSDL gfx;
    cLowLevelResourcesSDL lowRes(&gfx);
    cResources resources(&lowRes, &gfx);
    cGraphics graphics(&gfx, &lowRes);
    graphics.Init(800, 600, 32, 0, 0, "Drawer2DBench", &resources);
    resources.Init(&graphics, nullptr, nullptr, nullptr, nullptr);
    cGraphicsDrawer& drawer = *graphics.GetDrawer();

    // The image: opaque, drawn with the alpha-blended 2D material as the interface's are.
    iBitmap2D* pBmp = gfx.CreateBitmap2D(cVector2l(16, 16), 32);
    pBmp->FillRect(cRect2l(0, 0, 0, 0), cColor(0.8f, 0.6f, 0.2f, 1));
    cGfxObject* pImage = drawer.CreateGfxObject(pBmp, "diffalpha2d", true);
    delete pBmp;

    std::unique_ptr<iFontData> pFont(gfx.CreateFontData("verdana.fnt"));
    pFont->Setup(&drawer, &lowRes, nullptr);
    const std::string sFontPath = FontPath();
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

    // The same work: both sides must leave the same picture.
    const std::vector<unsigned char> vPlainPx = FramePixels(gfx, PlainFrame);
    const std::vector<unsigned char> vDrawerPx = FramePixels(gfx, DrawerFrame);
    int lMaxDiff = 0, lLit = 0;
    const int lDiffering = CountDifferingPixels(vPlainPx, vDrawerPx, 800, "plain", "drawer", lMaxDiff);
    for (size_t i = 0; i < vPlainPx.size(); i += 4)
      if (vPlainPx[i] != 0 || vPlainPx[i + 1] != 0 || vPlainPx[i + 2] != 0) ++lLit;
    printf("pictures: %d pixels drawn, %d differ (largest difference %d of 255)\n", lLit, lDiffering, lMaxDiff);
    if (lDiffering > 0 || lLit == 0) {
      printf("the two sides draw different pictures: no comparison\n");
      lResult = 1;
    }

    // Each side's round: one frame to warm up, then kFrames timed; its processor time is kept
    // beside the wall time.
    std::vector<double> vCpu[2];
    const std::vector<std::vector<double>> vTimes = AlternatingRounds(
        kRuns, {TimedFrames(kFrames, vCpu[0], PlainFrame), TimedFrames(kFrames, vCpu[1], DrawerFrame)});
    const cSpread ratio = Spread(RoundRatios(vTimes[1], vTimes[0]));
    const cSpread cpuRatio = Spread(RoundRatios(vCpu[1], vCpu[0]));
    const cSpread plainTime = Spread(vTimes[0]), drawerTime = Spread(vTimes[1]);
    printf("%d quads + %d characters per frame, %d alternating rounds of %d frames a side\n", kQuads,
           kTextLines * kLineLength, kRuns, kFrames);
    printf(
        "  frames per second, min / median / max: drawer %.1f / %.1f / %.1f, plain loop batched per texture "
        "%.1f / %.1f / %.1f\n",
        kFrames / drawerTime.mfMax, kFrames / drawerTime.mfMedian, kFrames / drawerTime.mfMin,
        kFrames / plainTime.mfMax, kFrames / plainTime.mfMedian, kFrames / plainTime.mfMin);
    printf(
        "  drawer time over plain loop time in each round, min / median / max: %.3f / %.3f / %.3f "
        "(goal: median at most %.2f); processor time, all threads: %.3f / %.3f / %.3f\n",
        ratio.mfMin, ratio.mfMedian, ratio.mfMax, kGoal, cpuRatio.mfMin, cpuRatio.mfMedian, cpuRatio.mfMax);
    printf("  margin: the drawer is %.2f times as fast as the plain loop (goal at least %.2f)\n", 1.0 / ratio.mfMedian,
           1.0 / kGoal);
    if (ratio.mfMedian > kGoal) {
      printf("goal missed: the drawer takes more than %.2f times the plain loop\n", kGoal);
      lResult = 1;
    }
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return lResult;
}
