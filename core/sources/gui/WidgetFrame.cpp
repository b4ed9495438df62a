// Frames.
#include "gui/WidgetFrame.h"

#include "gui/GuiGfxElement.h"
#include "gui/GuiSet.h"

namespace kes {

// Clips its contents to its rectangle and can draw a border and a background, both off at first.
// The border is drawn in OnDraw and the background in OnDrawAfterClip, so only the latter is
// subject to the frame's own clipping.
cWidgetFrame::cWidgetFrame(cGuiSet* apSet, cGuiSkin* apSkin)
    : iWidget(eWidgetType_Frame, apSet, apSkin),
      mbDrawFrame(false),
      mbDrawBackground(false),
      mfBackgroundZ(-0.5f),
      mBackgroundColor(1, 1, 1, 1),
      mpGfxBackground(nullptr),
      mvGfxBorders{},
      mvGfxCorners{} {
  // Set regardless of the two drawing flags, so a frame that draws nothing itself still clips.
  mbClipsGraphics = true;
}

void cWidgetFrame::OnLoadGraphics() {
  mpGfxBackground = SkinGfx(eGuiSkinGfx_FrameBackground);
  for (int i = 0; i < 4; ++i) {
    mvGfxBorders[i] = SkinGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_FrameBorderRight + i));
    mvGfxCorners[i] = SkinGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_FrameCornerLU + i));
  }
}

void cWidgetFrame::OnDraw(float /*afTimeStep*/, cGuiClipRegion* /*apClipRegion*/) {
  if (!mbDrawFrame) return;
  // The border lies outside the frame's rectangle, so it is drawn before the frame clips.
  const cVector3f vPos = GetGlobalPosition();
  // Grows the rectangle by the corner sizes: a frame 100 wide with corners of 4 gets a border 108
  // wide that starts 4 to the left.
  const cVector2f vLU = ActiveSize(mvGfxCorners[0]);
  const cVector2f vRD = ActiveSize(mvGfxCorners[2]);
  DrawBordersAndCorners(nullptr, mvGfxBorders, mvGfxCorners, cVector3f(vPos.x - vLU.x, vPos.y - vLU.y, vPos.z),
                        cVector2f(mvSize.x + vLU.x + vRD.x, mvSize.y + vLU.y + vRD.y));
}

void cWidgetFrame::OnDrawAfterClip(float /*afTimeStep*/, cGuiClipRegion* /*apClipRegion*/) {
  if (!mbDrawBackground) return;
  const cVector3f vPos = GetGlobalPosition();
  // The default offset of -0.5 puts the background behind contents at the frame's own depth.
  mpSet->DrawGfx(mpGfxBackground, cVector3f(vPos.x, vPos.y, vPos.z + mfBackgroundZ), mvSize, mBackgroundColor,
                 eGuiMaterial_LastEnum);
}

}  // namespace kes
