#pragma once
// The image widget: draws one graphics element over its rectangle.

#include "gui/Widget.h"

namespace kes {

/// Takes every move, press and release over it, also without an element.
class cWidgetImage : public iWidget {
 public:
  cWidgetImage(cGuiSet* apSet, cGuiSkin* apSkin);

  /// Not owned: elements made by the set's image factory stay with the GUI module.
  void SetImage(cGuiGfxElement* apGfx) { mpGfxImage = apGfx; }
  cGuiGfxElement* GetImage() const { return mpGfxImage; }
  void SetColor(const cColor& aColor) { mColor = aColor; }
  const cColor& GetColor() const { return mColor; }

 protected:
  void OnDraw(float afTimeStep, cGuiClipRegion* apClipRegion) override;
  bool OnMouseMove(cGuiMessageData& /*aData*/) override { return true; }
  bool OnMouseDown(cGuiMessageData& /*aData*/) override { return true; }
  bool OnMouseUp(cGuiMessageData& /*aData*/) override { return true; }
  bool OnMouseEnter(cGuiMessageData& /*aData*/) override { return false; }
  bool OnMouseLeave(cGuiMessageData& /*aData*/) override { return false; }

 private:
  cGuiGfxElement* mpGfxImage;
  cColor mColor;
};

}  // namespace kes
