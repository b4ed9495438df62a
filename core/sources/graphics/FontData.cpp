// Bitmap fonts: glyphs, formatting, measuring, alignment and word wrap.
#include "graphics/FontData.h"

#include <algorithm>
#include <cwchar>

#include "graphics/GfxObject.h"
#include "graphics/GraphicsDrawer.h"
#include "graphics/Material.h"
#include "graphics/ResourceImage.h"
#include "gui/Gui.h"
#include "gui/GuiGfxElement.h"

namespace kes {

// Turns character codes into glyphs and lays them out with measures that are relative to the font
// size given at draw time. Setup must supply the graphics drawer before glyphs are created, and
// glyphs are then found by their position in the list. Formatted text passes through FormatText
// before it is measured or drawn. Word wrap first finds the break positions, then cuts the rows
// there and draws each one as an ordinary line.
cGlyph::cGlyph(cGfxObject* apGfxObject, cGuiGfxElement* apGuiGfx, const cVector2f& avOffset, const cVector2f& avSize,
               float afAdvance)
    : mpGfxObject(apGfxObject), mpGuiGfx(apGuiGfx), mvOffset(avOffset), mvSize(avSize), mfAdvance(afAdvance) {}

cGlyph::~cGlyph() {
  // The glyph owns both of its drawables.
  delete mpGfxObject;
  delete mpGuiGfx;
}

//-----------------------------------------------------------------------

iFontData::iFontData(const tString& asName, iLowLevelGraphics* apLowLevelGraphics)
    : iResourceBase(asName, 0),
      mpLowLevelGraphics(apLowLevelGraphics),
      mpLowLevelResources(nullptr),
      mpGraphicsDrawer(nullptr),
      mpGui(nullptr),
      mfHeight(0),
      mlFirstChar(0),
      mlLastChar(0),
      mvSizeRatio(1, 1) {}

iFontData::~iFontData() {
  // The font owns its glyphs; null entries, which stand for codes without a picture, are harmless
  // to delete.
  for (cGlyph* pGlyph : mvGlyphs) delete pGlyph;
  mvGlyphs.clear();
}

void iFontData::Setup(cGraphicsDrawer* apGraphicsDrawer, iLowLevelResources* apLowLevelResources, cGui* apGui) {
  mpGraphicsDrawer = apGraphicsDrawer;
  mpLowLevelResources = apLowLevelResources;
  mpGui = apGui;
}

//-----------------------------------------------------------------------

cGlyph* iFontData::CreateGlyph(iBitmap2D* apBmp, const cVector2l& avOffset, const cVector2l& avSize,
                               const cVector2l& avFontSize, int alAdvance) {
  // The drawer is used without a test, so Setup must have run with a valid one.
  cGfxObject* pObject = mpGraphicsDrawer->CreateGfxObject(apBmp, "fontnormal", false);

  cGuiGfxElement* pGuiGfx = nullptr;
  if (mpGui != nullptr) {
    pGuiGfx = mpGui->CreateGfxFilledRect(cColor(1, 1, 1, 1), eGuiMaterial_FontNormal, false);
    cResourceImage* pImage = pObject->GetMaterial()->GetImage(eMaterialTexture_Diffuse);
    // The material's image now gets a second holder in the GUI element, so its user count is
    // raised before it is handed over.
    pImage->IncUserCount();
    pGuiGfx->AddImage(pImage);
  }

  // Horizontal measures are divided by the base and scaled by base / line height, vertical
  // ones by the line height: both end up in units of the line height.
  const float fBase = static_cast<float>(avFontSize.x);
  const float fLine = static_cast<float>(avFontSize.y);
  // With a base of 16, a line height of 20 and a ratio of 16 / 20 = 0.8, a glyph 8 wide gives 8 /
  // 16 * 0.8 = 0.4, the same as 8 / 20.
  const cVector2f vSize(static_cast<float>(avSize.x) / fBase * mvSizeRatio.x, static_cast<float>(avSize.y) / fLine);
  const cVector2f vOffset(static_cast<float>(avOffset.x) / fBase, static_cast<float>(avOffset.y) / fLine);
  const float fAdvance = static_cast<float>(alAdvance) / fBase * mvSizeRatio.x;

  return new cGlyph(pObject, pGuiGfx, vOffset, vSize, fAdvance);
}

// The position in the list stands for the code, so glyphs must be added in code order from the
// first character on, with null for a gap.
void iFontData::AddGlyph(cGlyph* apGlyph) { mvGlyphs.push_back(apGlyph); }

cGlyph* iFontData::GetGlyph(int alCode) const {
  // Only the low 16 bits count, which also turns a negative code into a positive one: -1 becomes
  // 0xFFFF.
  const int lCode = alCode & 0xFFFF;
  if (lCode < mlFirstChar || lCode > mlLastChar) return nullptr;
  // With a first character of 32, code 65 is found at index 33. The size check below covers a list
  // shorter than the declared range.
  const size_t lIdx = static_cast<size_t>(lCode - mlFirstChar);
  return lIdx < mvGlyphs.size() ? mvGlyphs[lIdx] : nullptr;
}

//-----------------------------------------------------------------------

bool iFontData::FormatText(tWString& asOut, const wchar_t* fmt, va_list args) {
  asOut.clear();
  if (fmt == nullptr) return false;
  // vswprintf reports a text that does not fit with -1, like a format it cannot convert; a
  // larger buffer tells the two apart, and a long text keeps its first characters.
  std::vector<wchar_t> vBuffer(static_cast<size_t>(kMaxTextLength) + 1);
  for (int lTry = 0; lTry < 4; ++lTry) {
    // A formatting call uses up its argument list, so each attempt needs a fresh copy.
    va_list argsCopy;
    va_copy(argsCopy, args);
    const int lCount = vswprintf(vBuffer.data(), vBuffer.size(), fmt, argsCopy);
    va_end(argsCopy);
    if (lCount >= 0) {
      // A larger buffer may hold more than the limit, so the text is cut here to the same maximum
      // whichever attempt succeeded.
      asOut.assign(vBuffer.data(), std::min(static_cast<size_t>(lCount), static_cast<size_t>(kMaxTextLength)));
      return true;
    }
    vBuffer.resize(vBuffer.size() * 8);
  }
  return false;
}

float iFontData::GetLength(const cVector2f& avSize, const wchar_t* asText, size_t alCount) {
  float fLength = 0;
  for (size_t i = 0; i < alCount; ++i) {
    const cGlyph* pGlyph = GetGlyph(static_cast<int>(asText[i]));
    // Characters without a glyph add no width, matching Draw, which skips them without moving on.
    if (pGlyph != nullptr) fLength += avSize.x * pGlyph->mfAdvance;
  }
  return fLength;
}

float iFontData::GetLength(const cVector2f& avSize, const wchar_t* asText) {
  if (asText == nullptr) return 0;
  return GetLength(avSize, asText, wcslen(asText));
}

float iFontData::GetLengthFmt(const cVector2f& avSize, const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  tWString sText;
  const bool bOk = FormatText(sText, fmt, args);
  va_end(args);
  if (!bOk) return 0;
  return GetLength(avSize, sText.c_str(), sText.size());
}

void iFontData::Draw(const cVector3f& avPos, const cVector2f& avSize, const cColor& aCol, eFontAlign aAlign,
                     const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  tWString sText;
  const bool bOk = FormatText(sText, fmt, args);
  va_end(args);
  if (!bOk || mpGraphicsDrawer == nullptr) return;

  float fX = avPos.x;
  if (aAlign == eFontAlign_Right) {
    // The position names the right end of the text here and its middle in the centred case. A text
    // 40 wide at x = 100 starts at 60 or at 80.
    fX -= GetLength(avSize, sText.c_str(), sText.size());
  } else if (aAlign == eFontAlign_Center) {
    fX -= GetLength(avSize, sText.c_str(), sText.size()) / 2;
  }

  for (wchar_t lChar : sText) {
    cGlyph* pGlyph = GetGlyph(static_cast<int>(lChar));
    if (pGlyph == nullptr) continue;
    // The offset shifts only this glyph's picture; the pen position moves by the advance alone.
    const cVector3f vPos(fX + pGlyph->mvOffset.x * avSize.x, avPos.y + pGlyph->mvOffset.y * avSize.y, avPos.z);
    mpGraphicsDrawer->DrawGfxObject(pGlyph->mpGfxObject, vPos,
                                    cVector2f(pGlyph->mvSize.x * avSize.x, pGlyph->mvSize.y * avSize.y), aCol, false,
                                    false, 0);
    fX += pGlyph->mfAdvance * avSize.x;
  }
}

//-----------------------------------------------------------------------

std::vector<size_t> iFontData::GetWordWrapBreaks(float afLength, const cVector2f& avSize, const tWString& asString) {
  std::vector<size_t> vBreaks;
  const wchar_t* pText = asString.c_str();
  size_t lRowStart = 0;
  // No separator seen yet. A row breaks only at a separator inside it, so a first word
  // wider than the row overflows instead of closing an empty row.
  bool bHasSep = false;
  size_t lLastSep = 0;

  // Width of the current row up to, but not including, the given index.
  auto RowWidth = [&](size_t alEnd) { return GetLength(avSize, pText + lRowStart, alEnd - lRowStart); };

  for (size_t g = 0; g < asString.size(); ++g) {
    const wchar_t lChar = asString[g];
    if (lChar != L' ' && lChar != L'\n') continue;

    // The row is measured up to this separator, and if it is too wide it ends at the previous one.
    // With characters 1 wide and a length of 5, "aa bb cc" fits up to index 5, and the check after
    // the loop then breaks there, giving "aa bb" and "cc".
    if (bHasSep && lLastSep >= lRowStart && RowWidth(g) > afLength) {
      vBreaks.push_back(lLastSep);
      lRowStart = lLastSep + 1;
    }
    // A newline ends its row even if a wrap was just made before it, so one step can add two
    // breaks.
    if (lChar == L'\n') {
      vBreaks.push_back(g);
      lRowStart = g + 1;
    }
    lLastSep = g;
    bHasSep = true;
  }
  // The last word has no separator behind it, so its row is measured once more.
  if (bHasSep && lLastSep >= lRowStart && RowWidth(asString.size()) > afLength) vBreaks.push_back(lLastSep);
  return vBreaks;
}

void iFontData::GetWordWrapRows(float afLength, float afFontHeight, cVector2f avSize, const tWString& asString,
                                std::vector<tWString>* avRows) {
  (void)afFontHeight;
  if (avRows == nullptr) return;
  size_t lStart = 0;
  for (size_t lBreak : GetWordWrapBreaks(afLength, avSize, asString)) {
    // The separator at the break belongs to neither row. Rows are appended, so earlier contents of
    // the list remain.
    avRows->push_back(asString.substr(lStart, lBreak - lStart));
    lStart = lBreak + 1;
  }
  // The rest is added even when empty, so an empty string still yields one row.
  avRows->push_back(asString.substr(lStart));
}

int iFontData::DrawWordWrap(cVector3f avPos, float afLength, float afFontHeight, cVector2f avSize, const cColor& aCol,
                            eFontAlign aAlign, const tWString& asString) {
  std::vector<tWString> vRows;
  GetWordWrapRows(afLength, afFontHeight, avSize, asString, &vRows);
  for (size_t i = 0; i < vRows.size(); ++i) {
    const cVector3f vPos(avPos.x, avPos.y + static_cast<float>(i) * afFontHeight, avPos.z);
    // The row is passed as an argument, not as the format, so a percent sign in the text is drawn
    // as it is.
    Draw(vPos, avSize, aCol, aAlign, L"%ls", vRows[i].c_str());
  }
  // Returns the number of line breaks, not of rows: three rows give 2, a single row 0.
  return static_cast<int>(vRows.size()) - 1;
}

}  // namespace kes
