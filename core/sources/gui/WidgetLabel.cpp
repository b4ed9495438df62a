// Labels.
#include "gui/WidgetLabel.h"

#include <vector>

#include "graphics/FontData.h"

namespace kes {

// Draws a text on one line or wrapped into rows, in the default or the disabled font, and cuts it
// after mlMaxTextLength characters. A negative length means no limit.
cWidgetLabel::cWidgetLabel(cGuiSet* apSet, cGuiSkin* apSkin)
    : iWidget(eWidgetType_Label, apSet, apSkin), mTextAlign(eFontAlign_Left), mbWordWrap(false), mlMaxTextLength(-1) {}

void cWidgetLabel::SetMaxTextLength(int alLength) {
  if (mlMaxTextLength != alLength) mlMaxTextLength = alLength;
}

void cWidgetLabel::DrawLine(const tWString& asText, const cVector3f& avPos, bool abEnabled) {
  if (abEnabled) {
    DrawDefaultText(asText, avPos, mTextAlign);
  } else {
    DrawSkinText(asText, eGuiSkinFont_Disabled, avPos, mTextAlign);
  }
}

void cWidgetLabel::OnDraw(float /*afTimeStep*/, cGuiClipRegion* /*apClipRegion*/) {
  // Right-aligned text is anchored at its right end, so its position moves to the label's right
  // edge.
  const float fOffsetX = mTextAlign == eFontAlign_Right ? mvSize.x : 0.0f;
  const bool bEnabled = IsEnabled();
  const cVector3f vGlobal = GetGlobalPosition();
  const cVector3f vPos(vGlobal.x + fOffsetX, vGlobal.y, vGlobal.z);

  if (!mbWordWrap) {
    if (mlMaxTextLength < 0 || static_cast<int>(msText.size()) <= mlMaxTextLength) {
      DrawLine(msText, vPos, bEnabled);
    } else {
      DrawLine(cString::SubW(msText, 0, mlMaxTextLength), vPos, bEnabled);
    }
    return;
  }

  // Wrapping needs the default font, also when the disabled font draws the rows.
  if (mpDefaultFontType == nullptr) return;
  const float fRowHeight = mvDefaultFontSize.y + 2;
  std::vector<tWString> vRows;
  // Wrapping and drawing use the same row height, so the rows lie where the wrapping placed them.
  mpDefaultFontType->GetWordWrapRows(mvSize.x, fRowHeight, mvDefaultFontSize, msText, &vRows);

  int lCount = 0;
  for (size_t i = 0; i < vRows.size(); ++i) {
    const cVector3f vRowPos(vPos.x, vPos.y + static_cast<float>(i) * fRowHeight, vPos.z);
    const int lLength = static_cast<int>(vRows[i].size());
    // The limit counts across rows: with a limit of 10 and rows of 6 and 7 characters, the second
    // is cut to 10 - 6 = 4 and later rows are dropped.
    if (mlMaxTextLength >= 0 && lCount + lLength > mlMaxTextLength) {
      DrawLine(cString::SubW(vRows[i], 0, mlMaxTextLength - lCount), vRowPos, bEnabled);
      break;
    }
    DrawLine(vRows[i], vRowPos, bEnabled);
    lCount += lLength;
  }
}

}  // namespace kes
