#pragma once
// The one-line text field: a framed box showing a horizontally scrolled part of the widget
// text, a marker between characters and a highlighted selection; mouse placement, drag and
// word selection, keyboard editing and the system clipboard, with an optional length limit.

#include "gui/Widget.h"

namespace kes {

/// Every edit goes through SetText, so text-change callbacks see each one (with the marker
/// where it was before the edit). Takes keys only while it has a marker, that is from a click
/// until it loses the focus. Its height follows its skin and font. Needs its set to have a skin.
class cWidgetTextBox : public iWidget {
 public:
  cWidgetTextBox(cGuiSet* apSet, cGuiSkin* apSkin);

  /// -1 for no limit.
  void SetMaxTextLength(int alLength);
  int GetMaxTextLength() const { return mlMaxTextLength; }
  /// Width taken off the text area at the right.
  void SetMaxTextSizeNeg(float afNegSize);
  void SetCanEdit(bool abX);
  bool GetCanEdit() const { return mbCanEdit; }
  /// The inside of the frame.
  cVector2f GetBackgroundSize();

  /// Places the marker (0 .. length) and scrolls it into view.
  void SetMarkerPos(int alPos);
  int GetMarkerPos() const { return mlMarkerCharPos; }
  /// The other end of the selection; -1 for none.
  int GetSelectedTextEnd() const { return mlSelectedTextEnd; }
  int GetFirstVisibleChar() const { return mlFirstVisibleChar; }
  int GetVisibleCharSize() const { return mlVisibleCharSize; }

  /// The first index from alStartPos on at which the widths reach afMaxSize; the length when none.
  int GetLastCharInSize(int alStartPos, float afMaxSize, float afLengthAdd);
  /// The first index from alStartPos down at which the widths reach afMaxSize; 0 when none.
  int GetFirstCharInSize(int alStartPos, float afMaxSize, float afLengthAdd);
  /// The character position under a point in the set's virtual units.
  int WorldToCharPos(const cVector2f& avWorldPos);
  /// The x of a character position from the text origin; -2 before the shown part.
  float CharToLocalPos(int alChar);

 protected:
  void OnLoadGraphics() override;
  void OnChangeSize() override;
  void OnChangeText() override;
  void OnDraw(float afTimeStep, cGuiClipRegion* apClipRegion) override;
  bool OnMouseMove(cGuiMessageData& aData) override;
  bool OnMouseDown(cGuiMessageData& aData) override;
  bool OnMouseUp(cGuiMessageData& aData) override;
  bool OnMouseDoubleClick(cGuiMessageData& aData) override;
  bool OnMouseEnter(cGuiMessageData& aData) override;
  bool OnMouseLeave(cGuiMessageData& aData) override;
  bool OnLostFocus(cGuiMessageData& aData) override;
  bool OnKeyPress(cGuiMessageData& aData) override;

 private:
  float CharWidth(int alIdx) const;
  bool FontHasChar(int alChar) const;
  cVector2f TextOrigin() const;
  bool HandleCtrlKey(const cKeyPress& aKey);
  void HandleKey(const cKeyPress& aKey);
  int TextLength() const { return static_cast<int>(msText.size()); }

  bool mbPressed;
  int mlMarkerCharPos;
  int mlSelectedTextEnd;
  int mlFirstVisibleChar;
  int mlVisibleCharSize;
  float mfMaxTextSize;
  int mlMaxTextLength;
  float mfMaxTextSizeNeg;
  bool mbCanEdit;
  cGuiGfxElement* mpGfxMarker;
  cGuiGfxElement* mpGfxSelectedTextBack;
  cGuiGfxElement* mpGfxBackground;
  cGuiGfxElement* mvGfxBorders[4];
  cGuiGfxElement* mvGfxCorners[4];
};

}  // namespace kes
