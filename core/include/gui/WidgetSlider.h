#pragma once
// The slider (scroll bar): an integer value from 0 to a maximum, shown as a bar sliding along
// a track between two arrow buttons, horizontal or vertical. Every change sends
// eGuiMessage_SliderMove with the value in mlVal.

#include "gui/Widget.h"

namespace kes {

class cWidgetButton;

/// Owns its two arrow buttons as widgets of its set. The bar covers mlBarValueSize of the
/// mlMaxValue + 1 values. Needs its set to have a skin.
class cWidgetSlider : public iWidget {
 public:
  cWidgetSlider(cGuiSet* apSet, cGuiSkin* apSkin, eWidgetSliderOrientation aOrientation);
  /// Destroys the arrow buttons, unless the whole set is going.
  ~cWidgetSlider() override;

  /// Clamped to 0 .. maximum; a change is announced (not by a disabled slider).
  void SetValue(int alValue);
  int GetValue() const { return mlValue; }
  /// Negative becomes 0; the bar size is cut to the maximum. The value is not clamped.
  void SetMaxValue(int alMax);
  int GetMaxValue() const { return mlMaxValue; }
  /// At most the maximum + 1.
  void SetBarValueSize(int alSize);
  int GetBarValueSize() const { return mlBarValueSize; }
  /// Kept for callers; the arrows step by one.
  void SetButtonValueAdd(int alAdd) { mlButtonValueAdd = alAdd; }
  int GetButtonValueAdd() const { return mlButtonValueAdd; }

  /// The bar in global coordinates.
  const cRect2f& GetBarRect() const { return mBarRect; }
  cWidgetButton* GetButton(int alIdx) const { return alIdx >= 0 && alIdx < 2 ? mvButtons[alIdx] : nullptr; }

  bool ArrowButtonDown(iWidget* apWidget, cGuiMessageData& aData);
  static bool ArrowButtonDown_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData);

 protected:
  void OnLoadGraphics() override;
  void OnChangeSize() override;
  void OnChangePosition() override;
  void OnInit() override;
  void OnDraw(float afTimeStep, cGuiClipRegion* apClipRegion) override;
  bool OnMouseMove(cGuiMessageData& aData) override;
  bool OnMouseDown(cGuiMessageData& aData) override;
  bool OnMouseUp(cGuiMessageData& aData) override;
  bool OnMouseEnter(cGuiMessageData& /*aData*/) override { return false; }
  bool OnMouseLeave(cGuiMessageData& /*aData*/) override { return false; }
  bool OnLostFocus(cGuiMessageData& aData) override;

 private:
  void UpdateBarProperties();
  void SendSliderMove();
  bool IsVertical() const { return mOrientation == eWidgetSliderOrientation_Vertical; }

  eWidgetSliderOrientation mOrientation;
  bool mbPressed;
  float mfButtonSize;
  int mlValue;
  int mlMaxValue;
  int mlButtonValueAdd;
  int mlBarValueSize;
  float mfValueStep;
  cVector3f mvBarPos;
  cVector2f mvBarSize;
  float mfSliderSize;
  cRect2f mBarRect;
  float mfMaxPos;
  float mfMinPos;
  cVector2f mvRelMousePos;
  cWidgetButton* mvButtons[2];
  cGuiGfxElement* mpGfxButtonBackground;
  cGuiGfxElement* mvGfxBorders[4];
  cGuiGfxElement* mvGfxCorners[4];
  cGuiGfxElement* mpGfxArrowUp;
  cGuiGfxElement* mpGfxArrowDown;
  cGuiGfxElement* mpGfxBackground;
};

}  // namespace kes
