#pragma once
// The window: a framed panel with a background and a title bar showing the widget text in
// the skin's window-label font; dragged by its title bar unless static.

#include "gui/Widget.h"

namespace kes {

/// Children placed in a window move with it.
class cWidgetWindow : public iWidget {
 public:
  cWidgetWindow(cGuiSet* apSet, cGuiSkin* apSkin);

  /// A static window refuses presses; making it movable again ends a drag. Making it static
  /// during a drag lets the drag run until the left button goes up.
  void SetStatic(bool abX);
  bool GetStatic() const { return mbStatic; }
  bool IsMoving() const { return mbMoving; }
  /// The title bar in global coordinates.
  cRect2f GetLabelRect();

 protected:
  void OnLoadGraphics() override;
  void OnDraw(float afTimeStep, cGuiClipRegion* apClipRegion) override;
  bool OnMouseMove(cGuiMessageData& aData) override;
  bool OnMouseDown(cGuiMessageData& aData) override;
  bool OnMouseUp(cGuiMessageData& aData) override;
  bool OnMouseEnter(cGuiMessageData& /*aData*/) override { return false; }
  bool OnMouseLeave(cGuiMessageData& aData) override;

 private:
  cGuiSkinFont* mpLabelFont;
  cGuiGfxElement* mpGfxBackground;
  cGuiGfxElement* mpGfxLabel;
  cGuiGfxElement* mvGfxBorders[4];
  cGuiGfxElement* mvGfxCorners[4];
  cVector3f mvLabelTextOffset;
  bool mbStatic;
  cVector3f mvRelMousePos;
  bool mbMoving;
};

}  // namespace kes
