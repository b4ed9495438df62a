// Image widgets.
#include "gui/WidgetImage.h"

#include "gui/GuiSet.h"

namespace kes {

// Draws one image at the widget's position, scaled to the widget's size and tinted with mColor, or
// nothing while no image is set.
cWidgetImage::cWidgetImage(cGuiSet* apSet, cGuiSkin* apSkin)
    : iWidget(eWidgetType_Image, apSet, apSkin), mpGfxImage(nullptr), mColor(1, 1, 1, 1) {}

void cWidgetImage::OnDraw(float /*afTimeStep*/, cGuiClipRegion* /*apClipRegion*/) {
  if (mpGfxImage == nullptr) return;
  mpSet->DrawGfx(mpGfxImage, GetGlobalPosition(), mvSize, mColor, eGuiMaterial_LastEnum);
}

}  // namespace kes
