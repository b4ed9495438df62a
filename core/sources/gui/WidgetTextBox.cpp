// Text boxes: the shown part, the marker and selection, mouse and keyboard editing and the
// clipboard.
#include "gui/WidgetTextBox.h"

#include <algorithm>

#include "graphics/FontData.h"
#include "gui/GuiGfxElement.h"
#include "gui/GuiSet.h"
#include "system/LowLevelSystem.h"

namespace kes {

namespace {
/// The first alCount characters (all of them when alCount is larger, none when negative).
tWString Before(const tWString& asText, int alCount) {
  if (alCount <= 0) return tWString();
  return asText.substr(0, std::min(static_cast<size_t>(alCount), asText.size()));
}
/// The characters from alStart to the end (none at or past the end).
tWString From(const tWString& asText, int alStart) {
  if (alStart < 0) alStart = 0;
  if (static_cast<size_t>(alStart) >= asText.size()) return tWString();
  return asText.substr(static_cast<size_t>(alStart));
}
}  // namespace

// Marker and selection positions are gaps between characters, from 0 to the text length. A marker
// of -1 means that the box takes no keys, and a mlSelectedTextEnd of -1 means that nothing is
// selected. The selection runs between mlSelectedTextEnd, its fixed end, and the marker, in either
// order. A mlMaxTextLength of -1 means no limit. mlFirstVisibleChar and mlVisibleCharSize describe
// the part of msText that fits in mfMaxTextSize.
cWidgetTextBox::cWidgetTextBox(cGuiSet* apSet, cGuiSkin* apSkin)
    : iWidget(eWidgetType_TextBox, apSet, apSkin),
      mbPressed(false),
      mlMarkerCharPos(-1),
      mlSelectedTextEnd(-1),
      mlFirstVisibleChar(0),
      mlVisibleCharSize(0),
      mfMaxTextSize(0),
      mlMaxTextLength(-1),
      mfMaxTextSizeNeg(0),
      mbCanEdit(true),
      mpGfxMarker(nullptr),
      mpGfxSelectedTextBack(nullptr),
      mpGfxBackground(nullptr),
      mvGfxBorders{},
      mvGfxCorners{} {
  mpPointerGfx = SkinGfx(eGuiSkinGfx_PointerText);
  LoadGraphics();
}

//-----------------------------------------------------------------------

void cWidgetTextBox::SetMaxTextLength(int alLength) {
  if (alLength == mlMaxTextLength) return;
  mlMaxTextLength = alLength;
  // A negative limit leaves the text alone. Positions at or past the new limit move to the last
  // remaining character: with a limit of 5, a marker at 8 goes to 4.
  if (mlMaxTextLength >= 0 && TextLength() > mlMaxTextLength) {
    SetText(Before(msText, mlMaxTextLength));
    if (mlSelectedTextEnd >= mlMaxTextLength) mlSelectedTextEnd = mlMaxTextLength - 1;
    if (mlMarkerCharPos >= mlMaxTextLength) mlMarkerCharPos = mlMaxTextLength - 1;
    OnChangeText();
  }
}

void cWidgetTextBox::SetMaxTextSizeNeg(float afNegSize) {
  mfMaxTextSizeNeg = afNegSize;
  // The text width is worked out in OnChangeSize, which also recounts the visible characters.
  OnChangeSize();
}

void cWidgetTextBox::SetCanEdit(bool abX) {
  mbCanEdit = abX;
  mpPointerGfx = SkinGfx(abX ? eGuiSkinGfx_PointerText : eGuiSkinGfx_PointerNormal);
}

cVector2f cWidgetTextBox::GetBackgroundSize() {
  const cVector2f vLU = ActiveSize(mvGfxCorners[0]);
  const cVector2f vRU = ActiveSize(mvGfxCorners[1]);
  const cVector2f vRD = ActiveSize(mvGfxCorners[2]);
  return cVector2f(mvSize.x - vLU.x - vRU.x, mvSize.y - vLU.y - vRD.y);
}

//-----------------------------------------------------------------------

bool cWidgetTextBox::FontHasChar(int alChar) const {
  if (mpDefaultFontType == nullptr) return false;
  // The range is checked before the glyph is asked for, and a code inside the range may still have
  // no glyph. After a true result CharWidth uses both the font and the glyph unchecked.
  if (alChar < mpDefaultFontType->GetFirstChar() || alChar > mpDefaultFontType->GetLastChar()) return false;
  return mpDefaultFontType->GetGlyph(alChar) != nullptr;
}

float cWidgetTextBox::CharWidth(int alIdx) const {
  // An index equal to the text length is a normal case: SetMarkerPos measures back from a marker
  // at the end of the text, and that position adds no width.
  if (alIdx < 0 || alIdx >= TextLength()) return 0;
  const int lChar = static_cast<int>(msText[static_cast<size_t>(alIdx)]);
  if (!FontHasChar(lChar)) return 0;
  return mpDefaultFontType->GetGlyph(lChar)->mfAdvance * mvDefaultFontSize.x;
}

cVector2f cWidgetTextBox::TextOrigin() const {
  // The text, the marker and the selection are all drawn from this point, so they stay in line
  // with one another.
  const cVector2f vLU = ActiveSize(mvGfxCorners[0]);
  return cVector2f(vLU.x + 3, vLU.y + 2);
}

// Returns the index of the first character that no longer fits, which is also the end of the
// fitting part. With characters 10 wide and a size of 35 the sums are 10, 20, 30 and 40, so a
// start at 0 returns 3. A sum that exactly equals the size counts as not fitting. If everything
// fits, the text length is returned.
int cWidgetTextBox::GetLastCharInSize(int alStartPos, float afMaxSize, float afLengthAdd) {
  const int lLength = TextLength();
  if (alStartPos >= lLength) return lLength;
  float fSum = 0;
  for (int i = alStartPos < 0 ? 0 : alStartPos; i < lLength; ++i) {
    fSum += CharWidth(i);
    if (fSum + afLengthAdd >= afMaxSize) return i;
  }
  return lLength;
}

// Walks backwards from alStartPos and returns the character that no longer fits, so the caller
// adds 1 to get the first one that does. With 8 characters 10 wide, a size of 35 and a start at 8,
// the sums are 0, 10, 20, 30 and 40, and the result is 4.
int cWidgetTextBox::GetFirstCharInSize(int alStartPos, float afMaxSize, float afLengthAdd) {
  if (alStartPos < 0) return 0;
  float fSum = 0;
  for (int i = alStartPos; i >= 0; --i) {
    fSum += CharWidth(i);
    if (fSum + afLengthAdd >= afMaxSize) return i;
  }
  return 0;
}

int cWidgetTextBox::WorldToCharPos(const cVector2f& avWorldPos) {
  const cVector3f vLocal = WorldToLocalPosition(cVector3f(avWorldPos.x, avWorldPos.y, 0));
  // The 3 added here and the 3 passed on as extra length cancel out, so the running width is
  // compared with the distance from the corner's inner edge. At a distance of 25, with characters
  // 10 wide and 4 as the first visible one, the sums 10, 20 and 30 lead to position 6. A point
  // past the last character gives the text length.
  const float fX = vLocal.x - ActiveSize(mvGfxCorners[0]).x + 3;
  if (fX <= 0) return mlFirstVisibleChar;
  return GetLastCharInSize(mlFirstVisibleChar, fX, 3);
}

float cWidgetTextBox::CharToLocalPos(int alChar) {
  // For a position at or left of the first visible character, -2 puts the marker, which is 2 wide,
  // just before the text. Otherwise the result is the width of the characters between the two: 4,
  // 5 and 6 for position 7 with 4 as the first visible one.
  if (alChar <= 0 || alChar <= mlFirstVisibleChar || mpDefaultFontType == nullptr) return -2;
  const tWString sShown = cString::SubW(msText, mlFirstVisibleChar, alChar - mlFirstVisibleChar);
  return mpDefaultFontType->GetLength(mvDefaultFontSize, sShown.c_str());
}

// Moves the marker and scrolls the text just far enough to show it. Callers may pass positions
// outside the text, such as -1 from the left arrow key at the start, which becomes 0.
void cWidgetTextBox::SetMarkerPos(int alPos) {
  const int lLength = TextLength();
  mlMarkerCharPos = alPos < 0 ? 0 : alPos;
  if (mlMarkerCharPos > lLength && lLength > 0) mlMarkerCharPos = lLength;

  if (mlMarkerCharPos > mlFirstVisibleChar + mlVisibleCharSize) {
    // The marker is past the right edge, so the view is set back from it until the text before it
    // fills the width. With 8 characters 10 wide, a width of 35 and the marker at 8, the first
    // visible character becomes 4 + 1 = 5, which shows 5, 6 and 7.
    mlFirstVisibleChar = lLength < 2 ? 0 : GetFirstCharInSize(mlMarkerCharPos, mfMaxTextSize, 0) + 1;
    OnChangeText();
  } else if (mlMarkerCharPos < mlFirstVisibleChar) {
    mlFirstVisibleChar = mlMarkerCharPos;
    OnChangeText();
  }
}

//-----------------------------------------------------------------------

void cWidgetTextBox::OnLoadGraphics() {
  mpGfxMarker = SkinGfx(eGuiSkinGfx_TextBoxMarker);
  mpGfxSelectedTextBack = SkinGfx(eGuiSkinGfx_TextBoxSelectedTextBack);
  mpGfxBackground = SkinGfx(eGuiSkinGfx_TextBoxBackground);
  for (int i = 0; i < 4; ++i) {
    mvGfxBorders[i] = SkinGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_FrameBorderRight + i));
    mvGfxCorners[i] = SkinGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_FrameCornerLU + i));
  }
  // The height and the text width depend on the sizes of the images, so they are worked out again
  // after loading.
  OnChangeSize();
}

void cWidgetTextBox::OnChangeSize() {
  // The box is one text line high, so a height set from outside is replaced here.
  mvSize.y = ActiveSize(mvGfxBorders[0]).y + ActiveSize(mvGfxBorders[2]).y + mvDefaultFontSize.y + 4;
  mfMaxTextSize = mvSize.x - ActiveSize(mvGfxBorders[0]).x - ActiveSize(mvGfxBorders[1]).x - 6 - mfMaxTextSizeNeg;
  OnChangeText();
}

void cWidgetTextBox::OnChangeText() {
  const int lLength = TextLength();
  if (lLength == 0) {
    mlVisibleCharSize = 0;
  } else if (lLength <= mlFirstVisibleChar) {
    // The text has become shorter than the scrolled-off part, so the count is zero or negative: 3
    // characters with 5 as the first visible one give -2. OnDraw then draws no text, and the sum
    // of both fields is still the text length that SetMarkerPos compares with.
    mlVisibleCharSize = lLength - mlFirstVisibleChar;
  } else {
    mlVisibleCharSize = GetLastCharInSize(mlFirstVisibleChar, mfMaxTextSize, 0) - mlFirstVisibleChar;
  }

  // The cut text is exactly as long as the limit, so running this again does not cut it a second
  // time.
  if (mlMaxTextLength >= 0 && lLength > mlMaxTextLength) {
    SetText(Before(msText, mlMaxTextLength));
    if (mlSelectedTextEnd >= mlMaxTextLength) mlSelectedTextEnd = mlMaxTextLength - 1;
    if (mlMarkerCharPos >= mlMaxTextLength) mlMarkerCharPos = mlMaxTextLength - 1;
  }
}

void cWidgetTextBox::OnDraw(float /*afTimeStep*/, cGuiClipRegion* /*apClipRegion*/) {
  const cVector3f vPos = GetGlobalPosition();
  const cVector2f vOrigin = TextOrigin();
  const cColor white(1, 1, 1, 1);

  if (mlVisibleCharSize > 0) {
    DrawDefaultText(cString::SubW(msText, mlFirstVisibleChar, mlVisibleCharSize),
                    vPos + cVector3f(vOrigin.x, vOrigin.y, 0.2f), eFontAlign_Left);
  }

  if (mlMarkerCharPos >= 0) {
    const float fMarkerX = CharToLocalPos(mlMarkerCharPos);
    mpSet->DrawGfx(mpGfxMarker, vPos + cVector3f(vOrigin.x + fMarkerX, vOrigin.y, 0.3f),
                   cVector2f(2, mvDefaultFontSize.y), white, eGuiMaterial_LastEnum);
    if (mlSelectedTextEnd >= 0) {
      const float fSelX = CharToLocalPos(mlSelectedTextEnd);
      // The ends are sorted, since the marker may be on either side, and limited to the shown
      // part. A selection that starts left of the view gives -2, which becomes 0, and one that
      // runs past the right edge stops at mfMaxTextSize.
      const float fLeft = std::max(0.0f, std::min(fSelX, fMarkerX));
      const float fRight = std::min(mfMaxTextSize, std::max(fSelX, fMarkerX));
      mpSet->DrawGfx(mpGfxSelectedTextBack, vPos + cVector3f(vOrigin.x + fLeft, vOrigin.y, 0.4f),
                     cVector2f(fRight - fLeft, mvDefaultFontSize.y), white, eGuiMaterial_LastEnum);
    }
  }

  DrawBordersAndCorners(mpGfxBackground, mvGfxBorders, mvGfxCorners, vPos, mvSize);
}

//-----------------------------------------------------------------------

bool cWidgetTextBox::OnMouseMove(cGuiMessageData& aData) {
  if (!mbPressed) return true;
  const int lPos = WorldToCharPos(aData.mvPos);
  if (lPos != mlMarkerCharPos) {
    // The first move to another position fixes the selection's start at the place of the click;
    // later moves shift just the marker. A click without such a move therefore selects nothing.
    if (mlSelectedTextEnd == -1) mlSelectedTextEnd = mlMarkerCharPos;
    SetMarkerPos(lPos);
  }
  return true;
}

bool cWidgetTextBox::OnMouseDown(cGuiMessageData& aData) {
  // mlVal is tested as a set of button bits, so the left button counts even if others are set as
  // well.
  if (!mbCanEdit || (aData.mlVal & eGuiMouseButton_Left) == 0) return true;
  SetMarkerPos(WorldToCharPos(aData.mvPos));
  mlSelectedTextEnd = -1;
  mbPressed = true;
  return true;
}

bool cWidgetTextBox::OnMouseUp(cGuiMessageData& aData) {
  if (!mbCanEdit || (aData.mlVal & eGuiMouseButton_Left) == 0) return true;
  mbPressed = false;
  return true;
}

bool cWidgetTextBox::OnMouseDoubleClick(cGuiMessageData& aData) {
  if (!mbCanEdit || (aData.mlVal & eGuiMouseButton_Left) == 0) return true;
  SetMarkerPos(WorldToCharPos(aData.mvPos));
  const int lLength = TextLength();
  // A double click on a space moves the marker there but picks no word.
  if (mlMarkerCharPos < lLength && msText[static_cast<size_t>(mlMarkerCharPos)] == L' ') return true;

  int lStart = 0;
  // Looks for the spaces on both sides of the marker. In "one two three" with the marker at 5, the
  // space at 3 gives the start 4 and the space at 7 gives the end 7, which selects "two". Without
  // a space the word reaches to the start or end of the text.
  for (int i = std::min(mlMarkerCharPos, lLength) - 1; i >= 0; --i) {
    if (msText[static_cast<size_t>(i)] == L' ') {
      lStart = i + 1;
      break;
    }
  }
  int lEnd = lLength;
  for (int i = mlMarkerCharPos; i < lLength; ++i) {
    if (msText[static_cast<size_t>(i)] == L' ') {
      lEnd = i;
      break;
    }
  }
  mlSelectedTextEnd = lStart;
  SetMarkerPos(lEnd);
  // The word stays selected when the mouse moves on, because no drag is in progress.
  mbPressed = false;
  return true;
}

bool cWidgetTextBox::OnMouseEnter(cGuiMessageData& /*aData*/) {
  mpSet->SetCurrentPointer(SkinGfx(eGuiSkinGfx_PointerText));
  return true;
}

bool cWidgetTextBox::OnMouseLeave(cGuiMessageData& /*aData*/) {
  mpSet->SetCurrentPointer(SkinGfx(eGuiSkinGfx_PointerNormal));
  // Ends a drag selection at the edge of the box; the marker and what is selected so far remain.
  mbPressed = false;
  return false;
}

bool cWidgetTextBox::OnLostFocus(cGuiMessageData& /*aData*/) {
  // Without a marker OnKeyPress turns keys down, so typing needs a new click in the box first.
  mlMarkerCharPos = -1;
  mlSelectedTextEnd = -1;
  return false;
}

//-----------------------------------------------------------------------

bool cWidgetTextBox::OnKeyPress(cGuiMessageData& aData) {
  if (!mbCanEdit) return true;
  if (mlMarkerCharPos == -1) return false;
  // Restarts the marker's animation, so it runs from its beginning after each key handled here.
  if (mpGfxMarker != nullptr) mpGfxMarker->SetAnimationTime(0);

  const cKeyPress key = aData.mKeyPress;
  if ((key.mlModifier & eKeyModifier_Ctrl) != 0) {
    HandleCtrlKey(key);
  } else {
    HandleKey(key);
  }
  return true;
}

bool cWidgetTextBox::HandleCtrlKey(const cKeyPress& aKey) {
  // Without a selection lMin is -1 and the difference means nothing, so the cases below check
  // bSelection before they use these values.
  const int lMin = std::min(mlMarkerCharPos, mlSelectedTextEnd);
  const int lMax = std::max(mlMarkerCharPos, mlSelectedTextEnd);
  const int lDiff = lMax - lMin;
  const bool bSelection = mlSelectedTextEnd >= 0;
  const int lLength = TextLength();

  switch (aKey.mKey) {
    case eKey_A:
      // Sets both ends directly instead of through SetMarkerPos, so selecting the whole text does
      // not scroll the view.
      mlSelectedTextEnd = 0;
      mlMarkerCharPos = lLength;
      return true;
    case eKey_C:
      if (bSelection) CopyTextToClipboard(cString::SubW(msText, lMin, lDiff));
      return true;
    case eKey_X:
      if (bSelection) {
        // Copying has to come first, as the next line removes the selected characters from msText.
        CopyTextToClipboard(cString::SubW(msText, lMin, lDiff));
        SetText(Before(msText, lMin) + From(msText, lMax));
        mlSelectedTextEnd = -1;
        SetMarkerPos(lMin);
      }
      return true;
    case eKey_V: {
      const tWString sClip = LoadTextFromClipboard();
      const int lClip = static_cast<int>(sClip.size());
      // An empty clipboard changes nothing, so a selection is not deleted by pasting it.
      if (lClip == 0) return true;
      if (!bSelection) {
        // A paste goes in whole or not at all: with a limit of 10 and 8 characters in the box, a
        // clip of 3 is refused because it would make 11.
        if (mlMaxTextLength == -1 || lLength + lClip <= mlMaxTextLength) {
          const int lMarker = mlMarkerCharPos;
          SetText(Before(msText, lMarker) + sClip + From(msText, lMarker));
          SetMarkerPos(lMarker + lClip);
        }
      } else if (mlMaxTextLength < 0 || lClip <= lDiff || lLength + lClip - lDiff <= mlMaxTextLength) {
        SetText(Before(msText, lMin) + sClip + From(msText, lMax));
        mlSelectedTextEnd = -1;
        SetMarkerPos(lMin + lClip);
      }
      return true;
    }
    default:
      return true;
  }
}

void cWidgetTextBox::HandleKey(const cKeyPress& aKey) {
  const bool bShift = (aKey.mlModifier & eKeyModifier_Shift) != 0;
  const bool bSelection = mlSelectedTextEnd >= 0;
  const int lMin = std::min(mlMarkerCharPos, mlSelectedTextEnd);
  const int lMax = std::max(mlMarkerCharPos, mlSelectedTextEnd);
  const int lMarker = mlMarkerCharPos;

  switch (aKey.mKey) {
    case eKey_Left:
    case eKey_Right:
    case eKey_Home:
    case eKey_End: {
      // Home keeps this 0. The left and right targets may lie one step outside the text, which
      // SetMarkerPos deals with.
      int lTarget = 0;
      if (aKey.mKey == eKey_Left) lTarget = lMarker - 1;
      if (aKey.mKey == eKey_Right) lTarget = lMarker + 1;
      if (aKey.mKey == eKey_End) lTarget = TextLength();
      if (bShift) {
        // The old marker position becomes the fixed end, and further shifted moves keep it. From
        // marker 3, pressing the right arrow twice with shift selects 3 to 5.
        if (!bSelection) mlSelectedTextEnd = lMarker;
        SetMarkerPos(lTarget);
      } else {
        mlSelectedTextEnd = -1;
        SetMarkerPos(lTarget);
      }
      return;
    }
    case eKey_BackSpace:
    case eKey_Delete:
      if (bSelection) {
        SetText(Before(msText, lMin) + From(msText, lMax));
        mlSelectedTextEnd = -1;
        SetMarkerPos(lMin);
      } else if (aKey.mKey == eKey_Delete) {
        // Removes the character after the marker, which stays in place: "abcd" with the marker at
        // 2 becomes "abd". At the end of the text From returns nothing and the text is unchanged.
        SetText(Before(msText, lMarker) + From(msText, lMarker + 1));
      } else if (lMarker > 0) {
        // Removes the character before the marker and steps back with it: "abcd" with the marker
        // at 2 becomes "acd" with the marker at 1.
        SetText(Before(msText, lMarker - 1) + From(msText, lMarker));
        SetMarkerPos(lMarker - 1);
      }
      return;
    default:
      break;
  }

  const int lChar = aKey.mlUnicode;
  // Characters that the font cannot show are dropped, which also keeps keys without a glyph out of
  // the text.
  if (!FontHasChar(lChar)) return;
  const tWString sChar(1, static_cast<wchar_t>(lChar));
  if (bSelection) {
    SetText(Before(msText, lMin) + sChar + From(msText, lMax));
    mlSelectedTextEnd = -1;
    SetMarkerPos(lMin + 1);
  } else if (mlMaxTextLength == -1 || TextLength() < mlMaxTextLength) {
    SetText(Before(msText, lMarker) + sChar + From(msText, lMarker));
    SetMarkerPos(lMarker + 1);
  }
}

}  // namespace kes
