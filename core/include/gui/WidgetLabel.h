#pragma once
// The label: draws the widget text on one line or word-wrapped to its width, aligned left or
// right, with an optional limit on the characters drawn. It takes no mouse input.

#include "gui/Widget.h"

namespace kes {

/// Centred text is centred on the label's left edge. Enabled labels draw in the default font,
/// disabled ones in the skin's "Disabled" font; rows follow the default font's size.
class cWidgetLabel : public iWidget {
 public:
  cWidgetLabel(cGuiSet* apSet, cGuiSkin* apSkin);

  /// The most characters drawn; negative for no limit.
  void SetMaxTextLength(int alLength);
  int GetMaxTextLength() const { return mlMaxTextLength; }
  void SetTextAlign(eFontAlign aAlign) { mTextAlign = aAlign; }
  eFontAlign GetTextAlign() const { return mTextAlign; }
  void SetWordWrap(bool abX) { mbWordWrap = abX; }
  bool GetWordWrap() const { return mbWordWrap; }

 protected:
  void OnLoadGraphics() override {}
  void OnDraw(float afTimeStep, cGuiClipRegion* apClipRegion) override;
  bool OnMouseMove(cGuiMessageData& /*aData*/) override { return false; }
  bool OnMouseDown(cGuiMessageData& /*aData*/) override { return false; }
  bool OnMouseUp(cGuiMessageData& /*aData*/) override { return false; }
  bool OnMouseEnter(cGuiMessageData& /*aData*/) override { return false; }
  bool OnMouseLeave(cGuiMessageData& /*aData*/) override { return false; }

 private:
  void DrawLine(const tWString& asText, const cVector3f& avPos, bool abEnabled);

  eFontAlign mTextAlign;
  bool mbWordWrap;
  int mlMaxTextLength;
};

}  // namespace kes
