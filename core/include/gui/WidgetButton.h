#pragma once
// The push button: text, an optional centred image, a skin frame that changes while pressed;
// a click sends eGuiMessage_ButtonPressed.

#include "gui/Widget.h"

namespace kes {

/// A press with any mouse button arms it; a release over it sends eGuiMessage_ButtonPressed
/// (mlVal: the released button); leaving it disarms it.
class cWidgetButton : public iWidget {
 public:
  cWidgetButton(cGuiSet* apSet, cGuiSkin* apSkin);
  /// Releases the image through the GUI module when it was set with abDestroyImage.
  ~cWidgetButton() override;

  /// Shown centred; the old image is not released.
  void SetImage(cGuiGfxElement* apImage, bool abDestroyImage = true);
  cGuiGfxElement* GetImage() const { return mpImage; }
  bool IsPressed() const { return mbPressed; }

 protected:
  void OnLoadGraphics() override;
  void OnDraw(float afTimeStep, cGuiClipRegion* apClipRegion) override;
  bool OnMouseMove(cGuiMessageData& aData) override;
  bool OnMouseDown(cGuiMessageData& aData) override;
  bool OnMouseUp(cGuiMessageData& aData) override;
  bool OnMouseEnter(cGuiMessageData& aData) override;
  bool OnMouseLeave(cGuiMessageData& aData) override;

 private:
  bool mbPressed;
  cGuiGfxElement* mpImage;
  bool mbDestroyImage;
  cGuiGfxElement* mpGfxBackgroundUp;
  cGuiGfxElement* mvGfxBordersUp[4];
  cGuiGfxElement* mvGfxCornersUp[4];
  cGuiGfxElement* mpGfxBackgroundDown;
  cGuiGfxElement* mvGfxBordersDown[4];
  cGuiGfxElement* mvGfxCornersDown[4];
};

}  // namespace kes
