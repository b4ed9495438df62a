#pragma once
// The check box: a box image by enabled and check state beside its text; a click toggles it
// and sends eGuiMessage_CheckChange.

#include "gui/Widget.h"

namespace kes {

/// Grows to its box image's width and its font's height when made smaller.
class cWidgetCheckBox : public iWidget {
 public:
  cWidgetCheckBox(cGuiSet* apSet, cGuiSkin* apSkin);

  /// A change sends eGuiMessage_CheckChange with mlVal the new state; no change sends nothing.
  void SetChecked(bool abX);
  bool IsChecked() const { return mbChecked; }

 protected:
  void OnLoadGraphics() override;
  void OnChangeSize() override;
  void OnDraw(float afTimeStep, cGuiClipRegion* apClipRegion) override;
  bool OnMouseMove(cGuiMessageData& aData) override;
  bool OnMouseDown(cGuiMessageData& aData) override;
  bool OnMouseUp(cGuiMessageData& aData) override;
  bool OnMouseEnter(cGuiMessageData& aData) override;
  bool OnMouseLeave(cGuiMessageData& aData) override;

 private:
  void SendCheckChange();

  bool mbChecked;
  bool mbPressed;
  /// Disabled unchecked, disabled checked, enabled unchecked, enabled checked.
  cGuiGfxElement* mvGfxBox[4];
};

}  // namespace kes
