// The game's fonts as a player sees them: every row of a glyph, its top row included, reaches
// the window as it is on the font's page, at the font's own size and at the small sizes the
// game draws its texts with.
#include <doctest/doctest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Drawer2DRig.h"
#include "FrameShots.h"
#include "graphics/FontData.h"
#include "graphics/FontFile.h"
#include "impl/SDLFontData.h"

using namespace kes;
using kestest::cDrawerRig;

namespace {

const char* const kFonts[] = {"verdana", "cour", "font_menu_small", "font_computer", "schmup"};
const wchar_t kText[] = L"TFE";

/// One glyph of the text: its rectangle on the page and where its quad lies in the window.
struct cPlaced {
  cFontFileChar c;
  float fX0, fY0, fX1, fY1;
};

/// The font file's chars of kText, placed as the font places them when drawn at avPos and avSize.
std::vector<cPlaced> Place(const cFontFile& aFile, const cVector3f& avPos, const cVector2f& avSize) {
  std::vector<cPlaced> vPlaced;
  const float fL = static_cast<float>(aFile.mlLineHeight), fB = static_cast<float>(aFile.mlBase);
  float fPen = avPos.x;
  for (const wchar_t* p = kText; *p != 0; ++p) {
    for (const cFontFileChar& c : aFile.mvChars) {
      if (c.mlId != static_cast<int>(*p)) continue;
      const float fX0 = fPen + static_cast<float>(c.mlXOffset) / fB * avSize.x;
      const float fY0 = avPos.y + static_cast<float>(c.mlYOffset) / fL * avSize.y;
      vPlaced.push_back({c, fX0, fY0, fX0 + static_cast<float>(c.mlWidth) / fL * avSize.x,
                         fY0 + static_cast<float>(c.mlHeight) / fL * avSize.y});
      fPen += static_cast<float>(c.mlAdvance) / fL * avSize.x;
    }
  }
  return vPlaced;
}

bool Inside(const cPlaced& aG, float x, float y) { return x >= aG.fX0 && x < aG.fX1 && y >= aG.fY0 && y < aG.fY1; }

/// The coverage a window pixel shows, from the page, where the texture lookup at screen pixel
/// centre (x, y) of the glyph lands: bilinear between the page's pixels, its edge pixels repeated
/// outside it. Drawn white with its coverage as alpha on black, the window gets coverage squared.
double Expected(const playrig::cPicture& aPage, const cPlaced& aG, float x, float y) {
  const cFontFileChar& c = aG.c;
  const double fU = (x - aG.fX0) / (aG.fX1 - aG.fX0) * c.mlWidth - 0.5;
  const double fV = (y - aG.fY0) / (aG.fY1 - aG.fY0) * c.mlHeight - 0.5;
  const int lU = static_cast<int>(std::floor(fU)), lV = static_cast<int>(std::floor(fV));
  const double tU = fU - lU, tV = fV - lV;
  auto Texel = [&](int u, int v) {
    u = std::min(std::max(u, 0), c.mlWidth - 1);
    v = std::min(std::max(v, 0), c.mlHeight - 1);
    return static_cast<double>(aPage.At(c.mlX + u, c.mlY + v)[0]);  // the red channel: the coverage
  };
  const double fTop = Texel(lU, lV) * (1 - tU) + Texel(lU + 1, lV) * tU;
  const double fBottom = Texel(lU, lV + 1) * (1 - tU) + Texel(lU + 1, lV + 1) * tU;
  const double fCover = fTop * (1 - tV) + fBottom * tV;
  return fCover * fCover / 255;
}

}  // namespace

TEST_CASE("every row of every glyph of the game's fonts reaches the window as it is on the page") {
  cDrawerRig rig("font_pixels");
  struct {
    float fScale;  // of the font's line height
    int lTolerance;
  } vSizes[] = {
      {1, 6},  // one page pixel to one window pixel: every row must come through as it is
      // Small text, as the load texts, tips and notes are drawn: the rows are resampled, and
      // nothing of the glyph may be lost at its edges.
      {0.8f, 12},
  };
  for (const std::string sName : kFonts) {
    CAPTURE(sName);
    const std::string sFile = kestest::SourcePath("data/fonts/" + sName + ".fnt");
    TiXmlDocument doc;
    REQUIRE(doc.LoadFile(sFile.c_str()));
    cFontFile file;
    ReadFontFile(doc.RootElement(), sFile, file);
    REQUIRE(file.mvPages.size() == 1u);
    const playrig::cPicture page = playrig::LoadPicture(kestest::SourcePath(std::string("data/fonts/") + file.mvPages[0]));
    REQUIRE(page.w > 0);

    std::unique_ptr<iFontData> pFont(rig.mpGfx->CreateFontData(sName + ".fnt"));
    pFont->Setup(rig.mpDrawer, rig.mpRes, &rig.mGui);
    REQUIRE(pFont->CreateFromBitmapFile(sFile));

    for (const auto& s : vSizes) {
      CAPTURE(s.fScale);
      const float fSize = pFont->GetHeight() * s.fScale;
      // A whole pixel at the font's size; at the small size the glyphs' tops fall between rows.
      const cVector3f vPos(100, s.fScale == 1 ? 100.0f : 100.3f, 0);
      rig.Clear();
      pFont->Draw(vPos, cVector2f(fSize, fSize), cColor(1, 1), eFontAlign_Left, L"%ls", kText);
      rig.mpDrawer->DrawAll();

      const std::vector<cPlaced> vPlaced = Place(file, vPos, cVector2f(fSize, fSize));
      REQUIRE(vPlaced.size() == 3u);
      for (size_t i = 0; i < vPlaced.size(); ++i) {
        const cPlaced& g = vPlaced[i];
        CAPTURE(static_cast<char>(g.c.mlId));
        // The window's rows the quad covers, top first; each compared over the columns that are
        // this glyph's alone.
        const int lTop = static_cast<int>(std::ceil(g.fY0 - 0.5f)), lBottom = static_cast<int>(std::ceil(g.fY1 - 0.5f));
        REQUIRE(lBottom - lTop >= 3);
        for (int y = lTop; y < lBottom; ++y) {
          CAPTURE(y - lTop);
          int lWorst = 0, lWorstX = 0;
          double fPageInk = 0, fWindowInk = 0;
          for (int x = static_cast<int>(std::floor(g.fX0)); x <= static_cast<int>(std::ceil(g.fX1)); ++x) {
            const float fCX = static_cast<float>(x) + 0.5f, fCY = static_cast<float>(y) + 0.5f;
            if (!Inside(g, fCX, fCY)) continue;
            bool bShared = false;
            for (size_t j = 0; j < vPlaced.size(); ++j) bShared |= j != i && Inside(vPlaced[j], fCX, fCY);
            if (bShared) continue;
            const double fExpected = Expected(page, g, fCX, fCY);
            const int lGot = rig.Pixel(x, y)[1];
            fPageInk += fExpected;
            fWindowInk += lGot;
            const int lDiff = std::abs(lGot - static_cast<int>(std::lround(fExpected)));
            if (lDiff > lWorst) {
              lWorst = lDiff;
              lWorstX = x;
            }
          }
          CAPTURE(lWorstX);
          CAPTURE(fPageInk);
          CAPTURE(fWindowInk);
          CHECK(lWorst <= s.lTolerance);
        }
      }
    }
  }
}
