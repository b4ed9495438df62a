// Bitmap fonts: reading font files (and damaged ones), glyph measures, lengths, drawing with
// alignment read back from the window, missing glyphs, and word wrap.
#include <doctest/doctest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Drawer2DRig.h"
#include "graphics/FontData.h"
#include "graphics/GfxObject.h"
#include "graphics/Material.h"
#include "graphics/ResourceImage.h"
#include "gui/Gui.h"
#include "gui/GuiGfxElement.h"
#include "impl/SDLFontData.h"

using namespace kes;
using kestest::cDrawerRig;
using kestest::tPx;

namespace {

/// The fixture fonts' page: the rectangle of "A" (16 by 20) is red 255 on its left half and
/// 128 on its right half, that of "B" (8 by 20) red 200. Green and blue are full, so a glyph
/// drawn on black shows its alpha (the red value) in the green channel.
tPx PagePixel(int x, int) {
  const uint8_t r = x < 8 ? 255 : x < 16 ? 128 : x < 24 ? 200 : 0;
  return tPx{r, 255, 255, 255};
}

/// A font rig: the drawer's rig with the fixtures copied beside a generated page image.
struct cFontRig : cDrawerRig {
  explicit cFontRig(const std::string& asTag) : cDrawerRig(asTag) {
    for (const char* sFile : {"tiny.fnt", "missingpage.fnt"}) {
      REQUIRE(kestest::WriteFile(msDir + "/" + sFile,
                                 kestest::ReadFile(kestest::DataPath(std::string("graphics/fonts/") + sFile))));
    }
    REQUIRE(kestest::WriteImageFile(msDir + "/tiny_0.png", 32, 20, PagePixel));
  }

  /// A font loaded from a file of the rig's folder; null when loading failed.
  std::unique_ptr<iFontData> Load(const std::string& asFile) {
    std::unique_ptr<iFontData> pFont(mpGfx->CreateFontData(asFile));
    pFont->Setup(mpDrawer, mpRes, &mGui);
    if (!pFont->CreateFromBitmapFile(msDir + "/" + asFile)) return nullptr;
    return pFont;
  }

  /// The green channel at (x, y): the alpha a glyph drawn there in white had.
  int Green(int x, int y) const { return Pixel(x, y)[1]; }
};

bool Near(int alA, int alB) { return std::abs(alA - alB) <= 8; }

}  // namespace

TEST_CASE("a font file gives one glyph per char, measured in units of the line height") {
  cFontRig rig("font_load");
  std::unique_ptr<iFontData> pFont = rig.Load("tiny.fnt");
  REQUIRE(pFont != nullptr);
  CHECK(pFont->GetName() == "tiny.fnt");
  CHECK(pFont->GetFirstChar() == 0);
  CHECK(pFont->GetLastChar() == 2999);
  CHECK(pFont->GetGlyphs().size() == 3000u);
  CHECK(pFont->GetHeight() == 32);
  CHECK(pFont->GetSizeRatio().x == doctest::Approx(26.0 / 32));
  CHECK(pFont->GetSizeRatio().y == 1);

  struct {
    int lCode;
    float fW, fH, fOffX, fOffY, fAdvance;
  } vCases[] = {
      {'A', 16.0f / 32, 20.0f / 32, 1.0f / 26, 4.0f / 32, 18.0f / 32},  // x offset divided by the base
      {'B', 8.0f / 32, 20.0f / 32, 0, 6.0f / 32, 13.0f / 32},
      {' ', 0, 0, 0, 0, 8.0f / 32},   // a space of width 0 still advances
      {'C', 0, 0, 0, 0, 10.0f / 32},  // missing attributes count as 0
  };
  for (const auto& c : vCases) {
    CAPTURE(c.lCode);
    cGlyph* pGlyph = pFont->GetGlyph(c.lCode);
    REQUIRE(pGlyph != nullptr);
    CHECK(pGlyph->mvSize.x == doctest::Approx(c.fW));
    CHECK(pGlyph->mvSize.y == doctest::Approx(c.fH));
    CHECK(pGlyph->mvOffset.x == doctest::Approx(c.fOffX));
    CHECK(pGlyph->mvOffset.y == doctest::Approx(c.fOffY));
    CHECK(pGlyph->mfAdvance == doctest::Approx(c.fAdvance));
  }
  CHECK(pFont->GetGlyph('D') == nullptr);
  CHECK(pFont->GetGlyph('A' + 65536) == pFont->GetGlyph('A'));

  // The glyph's image in the atlas: the page's red became its alpha.
  cGlyph* pA = pFont->GetGlyph('A');
  cResourceImage* pImage = pA->mpGfxObject->GetMaterial()->GetImage(eMaterialTexture_Diffuse);
  REQUIRE(pImage != nullptr);
  CHECK(pImage->GetWidth() == 16);
  CHECK(pImage->GetHeight() == 20);
  const cRect2l& rect = pImage->GetRect();
  CHECK(kestest::FramePixel(pImage->GetFrameBitmap(), rect.x, rect.y + 5) == tPx{255, 255, 255, 255});
  CHECK(kestest::FramePixel(pImage->GetFrameBitmap(), rect.x + 12, rect.y + 5) == tPx{128, 255, 255, 128});

  // The same image serves the GUI, with a user of its own.
  REQUIRE(pA->mpGuiGfx != nullptr);
  CHECK(pA->mpGuiGfx->GetImage(0) == pImage);
  CHECK(pA->mpGuiGfx->GetImageSize() == cVector2f(16, 20));
  CHECK(pImage->GetUserCount() == 2);

  // Outline fonts are not read by this back end.
  CHECK_FALSE(pFont->CreateFromFontFile("any.ttf", 16, 32, 255));
}

TEST_CASE("lengths sum the advances of the glyphs found; characters without a glyph count nothing") {
  cFontRig rig("font_length");
  std::unique_ptr<iFontData> pFont = rig.Load("tiny.fnt");
  REQUIRE(pFont != nullptr);
  const cVector2f vSize(20, 20);

  struct {
    const wchar_t* sText;
    float fLength;
  } vCases[] = {
      {L"A", 11.25f},  // xadvance 18 at size 20 with a line height of 32
      {L"AB", 19.375f},  {L"A B", 24.375f},
      {L"ADB", 19.375f},                           // no "D" in the font
      {L"C", 6.25f},     {L"\U00010041", 11.25f},  // the low 16 bits are "A"
      {L"\u0BB8", 0},                              // code 3000, past the table
      {L"", 0},          {nullptr, 0},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.fLength);
    CHECK(pFont->GetLength(vSize, c.sText) == doctest::Approx(c.fLength));
  }
  CHECK(pFont->GetLengthFmt(vSize, L"%ls-%d", L"AB", 7) == doctest::Approx(19.375f));
  CHECK(pFont->GetLengthFmt(vSize, nullptr) == 0);
  // A formatted text keeps its first 254 characters.
  const std::wstring sLong(300, L'A');
  CHECK(pFont->GetLengthFmt(vSize, L"%ls", sLong.c_str()) == doctest::Approx(254 * 11.25f));
}

TEST_CASE("text is drawn from the pen position, aligned left, right or centred, skipping missing glyphs") {
  cFontRig rig("font_draw");
  std::unique_ptr<iFontData> pFont = rig.Load("tiny.fnt");
  REQUIRE(pFont != nullptr);
  // At size 32 a glyph is drawn at its pixel size: "A" 16 by 20 at pen + (1.23, 4), "B" 8 by
  // 20 at pen + (18, 6). The text "AB" is 31 units long.
  const cVector2f vSize(32, 32);
  const cColor white(1, 1, 1, 1);

  rig.Clear();
  pFont->Draw(cVector3f(100, 100, 0), vSize, white, eFontAlign_Left, L"%ls", L"AB");
  pFont->Draw(cVector3f(400, 200, 0), vSize, white, eFontAlign_Right, L"AB");
  pFont->Draw(cVector3f(600.5f, 300, 0), vSize, white, eFontAlign_Center, L"A%c", 'B');
  pFont->Draw(cVector3f(100, 400, 0), vSize, white, eFontAlign_Left, L"A\u00e9DB");  // no glyph for two of them
  pFont->Draw(cVector3f(300, 400, 0), vSize, white, eFontAlign_Left, L"%lc%lc", static_cast<wint_t>(0x10041),
              static_cast<wint_t>(L'B'));
  pFont->Draw(cVector3f(100, 500, 0), vSize, cColor(1, 0, 0, 1), static_cast<eFontAlign>(7), L"AB");  // any other: left
  pFont->Draw(cVector3f(500, 500, 0), vSize, white, eFontAlign_Left, nullptr);
  CHECK(rig.mpDrawer->GetQueueSize() == 12);
  rig.mpDrawer->DrawAll();

  struct {
    int lPenX, lY;  // where the text's pen starts and the line's top
  } vLines[] = {{100, 100}, {369, 200}, {585, 300}, {100, 400}, {300, 400}};
  for (const auto& c : vLines) {
    CAPTURE(c.lPenX);
    CAPTURE(c.lY);
    const int x = c.lPenX, y = c.lY;
    CHECK(Near(rig.Green(x + 4, y + 10), 255));   // "A", left half
    CHECK(Near(rig.Green(x + 13, y + 10), 128));  // "A", right half
    CHECK(Near(rig.Green(x + 22, y + 15), 200));  // "B"
    CHECK(rig.Green(x + 4, y + 2) == 0);          // above "A"'s offset
    CHECK(rig.Green(x - 3, y + 15) == 0);
    CHECK(rig.Green(x + 29, y + 15) == 0);  // past "B"
  }
  // Tinted red: no green, red shows the alpha.
  CHECK(rig.Green(104, 510) == 0);
  CHECK(Near(rig.Pixel(104, 510)[0], 255));
  CHECK(rig.Pixel(505, 510) == tPx{0, 0, 0, 255});
}

TEST_CASE("word wrap breaks at blanks and newlines and never loses or repeats text") {
  cFontRig rig("font_wrap");
  std::unique_ptr<iFontData> pFont = rig.Load("tiny.fnt");
  REQUIRE(pFont != nullptr);
  // At size 32: "A" 18, "B" 13, " " 8, "C" 10 units.
  const cVector2f vSize(32, 32);

  struct {
    const wchar_t* sText;
    float fWidth;
    std::vector<std::wstring> vRows;
  } vCases[] = {
      {L"A B A", 20, {L"A", L"B", L"A"}},  // one letter fits, a letter, blank and letter do not
      {L"A B A", 39, {L"A B", L"A"}},      // exactly the width fits
      {L"AB\nBA", 1000, {L"AB", L"BA"}},
      {L"AB\n\nBA", 1000, {L"AB", L"", L"BA"}},
      {L"AB\n", 1000, {L"AB", L""}},
      {L"A B", 1000, {L"A B"}},
      {L"", 10, {L""}},
      {L" A", 1000, {L" A"}},
      {L"A BBBBBB A", 30, {L"A", L"BBBBBB", L"A"}},  // a word wider than the row overflows its own row
      {L"AAAA B", 20, {L"AAAA", L"B"}},              // also as the first word of the text
      {L"AAAA", 20, {L"AAAA"}},
      {L"A\nBBBB A", 20, {L"A", L"BBBB", L"A"}},  // and as the first word after a newline
      {L"C\nBBBB\nA", 20, {L"C", L"BBBB", L"A"}},
      {L"A B C A B", 40, {L"A B", L"C A", L"B"}},
  };
  for (const auto& c : vCases) {
    CAPTURE(cString::To8Char(c.sText));
    CAPTURE(c.fWidth);
    std::vector<std::wstring> vRows{L"kept"};
    pFont->GetWordWrapRows(c.fWidth, 99, vSize, c.sText, &vRows);
    REQUIRE(vRows.size() == c.vRows.size() + 1);
    CHECK(vRows[0] == L"kept");
    for (size_t i = 0; i < c.vRows.size(); ++i) {
      CAPTURE(i);
      CHECK(vRows[i + 1] == c.vRows[i]);
    }
    CHECK(pFont->DrawWordWrap(cVector3f(0, 0, 0), c.fWidth, 16, vSize, cColor(1, 1), eFontAlign_Left, c.sText) ==
          static_cast<int>(c.vRows.size()) - 1);
    rig.mpDrawer->DrawAll();
  }

  // Rows are drawn one row height apart, each aligned on its own.
  rig.Clear();
  CHECK(pFont->DrawWordWrap(cVector3f(100, 100, 0), 1000, 40, vSize, cColor(1, 1), eFontAlign_Left, L"A\nB") == 1);
  CHECK(pFont->DrawWordWrap(cVector3f(400, 300, 0), 20, 40, vSize, cColor(1, 1), eFontAlign_Right, L"B A") == 1);
  rig.mpDrawer->DrawAll();
  CHECK(Near(rig.Green(104, 110), 255));  // "A" on the first row
  CHECK(Near(rig.Green(104, 155), 200));  // "B" on the second, pen back at x
  CHECK(Near(rig.Green(391, 315), 200));  // "B" ends at 400
  CHECK(Near(rig.Green(386, 350), 255));  // "A" ends at 400 one row lower
}

TEST_CASE("damaged font files fail with a log line naming them, or lose only their bad chars") {
  cFontRig rig("font_damaged");
  kestest::cLogCapture log("font_damaged_log");
  const std::string sTiny = kestest::ReadFile(rig.msDir + "/tiny.fnt");
  const std::string sHead = "<font><common lineHeight=\"32\" base=\"26\"/><pages><page file=\"tiny_0.png\"/></pages>";
  struct {
    const char* sFile;
    std::string sText;  // written unless empty
    bool bLoads;
    int lGlyphs;  // glyphs made
    std::vector<std::string> vLog;
  } vCases[] = {
      {"nothere.fnt", "", false, 0, {"ERROR: Couldn't load angle code font file '@/nothere.fnt'\n"}},
      {"truncated.fnt",
       sTiny.substr(0, sTiny.size() / 2),
       false,
       0,
       {"ERROR: Couldn't load angle code font file '@/truncated.fnt'\n"}},
      {"garbage.fnt", "\x01\x02 not xml", false, 0, {"ERROR: Couldn't load angle code font file '@/garbage.fnt'\n"}},
      {"nocommon.fnt",
       "<font><pages/><chars/></font>",
       false,
       0,
       {"ERROR: Font file '@/nocommon.fnt' has no valid lineHeight and base\n"}},
      {"missingpage.fnt",
       "",
       false,
       0,
       {"ERROR: Couldn't load bitmap @/missing_1.png for FNT file '@/missingpage.fnt'\n"}},
      {"nopages.fnt",
       "<font><common lineHeight=\"32\" base=\"26\"/><chars><char id=\"65\" width=\"2\"/></chars></font>",
       true,
       0,
       {"WARNING: Char 65 in font file '@/nopages.fnt' names page 0, which is not loaded; skipped\n"}},
      {"badchars.fnt",
       sHead + "<chars><char id=\"3000\"/><char id=\"-5\"/><char id=\"66\" page=\"1\"/>"
               "<char id=\"67\" width=\"600\" height=\"2\"/><char id=\"68\" width=\"2\" height=\"-1\"/>"
               "<char id=\"65\" width=\"16\" height=\"20\" xadvance=\"18\"/><char id=\"65\" width=\"16\" height=\"20\" "
               "xadvance=\"9\"/></chars></font>",
       true,
       1,
       {"WARNING: Char id 3000 in font file '@/badchars.fnt' is outside 0 to 2999; skipped\n",
        "WARNING: Char id -5 in font file '@/badchars.fnt' is outside 0 to 2999; skipped\n",
        "WARNING: Char 66 in font file '@/badchars.fnt' names page 1, which is not loaded; skipped\n",
        "WARNING: Char 67 in font file '@/badchars.fnt' has a size of 600 x 2 pixels; skipped\n",
        "WARNING: Char 68 in font file '@/badchars.fnt' has a size of 2 x -1 pixels; skipped\n"}},
      // The page is 32 x 20 pixels; rectangles reaching off it (or overflowing int) are skipped.
      {"offpage.fnt",
       sHead + "<chars><char id=\"65\" x=\"2147483647\" y=\"0\" width=\"510\" height=\"2\"/>"
               "<char id=\"66\" x=\"0\" y=\"2147483647\" width=\"2\" height=\"510\"/>"
               "<char id=\"67\" x=\"-1\" width=\"2\" height=\"2\"/><char id=\"68\" x=\"17\" width=\"16\" height=\"2\"/>"
               "<char id=\"69\" y=\"19\" width=\"2\" height=\"2\"/><char id=\"70\" x=\"16\" y=\"18\" width=\"16\" "
               "height=\"2\"/></chars></font>",
       true,
       1,
       {"WARNING: Char 65 in font file '@/offpage.fnt' has a size of 510 x 2 pixels; skipped\n",
        "WARNING: Char 66 in font file '@/offpage.fnt' has a size of 2 x 510 pixels; skipped\n",
        "WARNING: Char 67 in font file '@/offpage.fnt' has a size of 2 x 2 pixels; skipped\n",
        "WARNING: Char 68 in font file '@/offpage.fnt' has a size of 16 x 2 pixels; skipped\n",
        "WARNING: Char 69 in font file '@/offpage.fnt' has a size of 2 x 2 pixels; skipped\n"}},
      // Numbers beyond int are clamped, named in a warning, and the char judged by the clamped value.
      {"huge.fnt",
       sHead + "<chars><char id=\"65\" x=\"99999999999\" width=\"2\" height=\"2\"/>"
               "<char id=\"66\" width=\"2\" height=\"2\" xadvance=\"-99999999999\"/></chars></font>",
       true,
       1,
       {"WARNING: Integer '99999999999' of x in '@/huge.fnt' is out of range; 2147483647 is used\n",
        "WARNING: Char 65 in font file '@/huge.fnt' has a size of 2 x 2 pixels; skipped\n",
        "WARNING: Integer '-99999999999' of xadvance in '@/huge.fnt' is out of range; -2147483648 is used\n"}},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.sFile);
    if (!c.sText.empty()) REQUIRE(kestest::WriteFile(rig.msDir + "/" + c.sFile, c.sText));
    const size_t lBefore = log.Text().size();
    std::unique_ptr<iFontData> pFont(rig.mpGfx->CreateFontData(c.sFile));
    pFont->Setup(rig.mpDrawer, rig.mpRes, &rig.mGui);
    CHECK(pFont->CreateFromBitmapFile(rig.msDir + "/" + c.sFile) == c.bLoads);
    int lGlyphs = 0;
    for (cGlyph* pGlyph : pFont->GetGlyphs()) lGlyphs += pGlyph != nullptr;
    CHECK(lGlyphs == c.lGlyphs);
    const std::string sLog = log.Text().substr(lBefore);
    for (std::string sLine : c.vLog) {
      for (size_t p = sLine.find('@'); p != std::string::npos; p = sLine.find('@')) sLine.replace(p, 1, rig.msDir);
      CHECK(sLog.find(sLine) != std::string::npos);
    }
  }
  // A char listed twice keeps its last entry.
  std::unique_ptr<iFontData> pFont = rig.Load("badchars.fnt");
  REQUIRE(pFont != nullptr);
  CHECK(pFont->GetGlyph('A')->mfAdvance == doctest::Approx(9.0f / 32));
}

TEST_CASE("the game's fonts load with a glyph for every character 32 to 126 and 160 to 255") {
  cFontRig rig("font_game");
  for (const char* sName : {"verdana", "cour", "font_menu_small", "font_computer", "schmup"}) {
    CAPTURE(sName);
    std::unique_ptr<iFontData> pFont(rig.mpGfx->CreateFontData(std::string(sName) + ".fnt"));
    pFont->Setup(rig.mpDrawer, rig.mpRes, &rig.mGui);
    REQUIRE(pFont->CreateFromBitmapFile(kestest::SourcePath(std::string("data/fonts/") + sName + ".fnt")));
    for (int lCode = 32; lCode <= 255; ++lCode) {
      CAPTURE(lCode);
      CHECK((pFont->GetGlyph(lCode) != nullptr) == (lCode < 127 || lCode >= 160));
    }
    CHECK(pFont->GetGlyph(' ')->mvSize.x == 0);
    CHECK(pFont->GetGlyph(' ')->mfAdvance > 0);

    // The page's grey became white glyph pixels whose alpha is their coverage.
    cResourceImage* pImage = pFont->GetGlyph('H')->mpGfxObject->GetMaterial()->GetImage(eMaterialTexture_Diffuse);
    const cRect2l& rect = pImage->GetRect();
    int lSolid = 0;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
      for (int x = rect.x; x < rect.x + rect.w; ++x) {
        tPx c = kestest::FramePixel(pImage->GetFrameBitmap(), x, y);
        CHECK(c[3] == c[0]);
        lSolid += c == tPx{255, 255, 255, 255};
      }
    }
    CHECK(lSolid > 4);
  }
}
