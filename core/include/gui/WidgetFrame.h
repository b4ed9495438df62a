#pragma once
// The frame: a container that clips its children to its rectangle, with an optional skin
// border around it and an optional background behind its children.

#include "gui/Widget.h"

namespace kes {

/// Takes every move, press and release over it.
class cWidgetFrame : public iWidget {
 public:
  cWidgetFrame(cGuiSet* apSet, cGuiSkin* apSkin);

  void SetDrawFrame(bool abX) { mbDrawFrame = abX; }
  bool GetDrawFrame() const { return mbDrawFrame; }
  void SetDrawBackground(bool abX) { mbDrawBackground = abX; }
  bool GetDrawBackground() const { return mbDrawBackground; }
  /// Offset of the background from the frame's z; -0.5 puts it behind children at its z.
  void SetBackgroundZ(float afZ) { mfBackgroundZ = afZ; }
  void SetBackgroundColor(const cColor& aColor) { mBackgroundColor = aColor; }

 protected:
  void OnLoadGraphics() override;
  void OnDraw(float afTimeStep, cGuiClipRegion* apClipRegion) override;
  void OnDrawAfterClip(float afTimeStep, cGuiClipRegion* apClipRegion) override;
  bool OnMouseMove(cGuiMessageData& /*aData*/) override { return true; }
  bool OnMouseDown(cGuiMessageData& /*aData*/) override { return true; }
  bool OnMouseUp(cGuiMessageData& /*aData*/) override { return true; }
  bool OnMouseEnter(cGuiMessageData& /*aData*/) override { return false; }
  bool OnMouseLeave(cGuiMessageData& /*aData*/) override { return false; }

 private:
  bool mbDrawFrame;
  bool mbDrawBackground;
  float mfBackgroundZ;
  cColor mBackgroundColor;
  cGuiGfxElement* mpGfxBackground;
  cGuiGfxElement* mvGfxBorders[4];
  cGuiGfxElement* mvGfxCorners[4];
};

}  // namespace kes
