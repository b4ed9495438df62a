// Push buttons.
#include "gui/WidgetButton.h"

#include "gui/Gui.h"
#include "gui/GuiGfxElement.h"
#include "gui/GuiSet.h"

namespace kes {

// Draws a push button in an up or a down look and reports completed clicks. A press sets
// mbPressed, and a release over the button sends eGuiMessage_ButtonPressed only if that flag is
// still set. Leaving the button clears the flag, so dragging off and back before releasing gives
// no click. OnDraw reads the same flag to pick the graphics and to shift the image and text while
// the button is held.
cWidgetButton::cWidgetButton(cGuiSet* apSet, cGuiSkin* apSkin)
    : iWidget(eWidgetType_Button, apSet, apSkin),
      mbPressed(false),
      mpImage(nullptr),
      mbDestroyImage(false),
      mpGfxBackgroundUp(nullptr),
      mvGfxBordersUp{},
      mvGfxCornersUp{},
      mpGfxBackgroundDown(nullptr),
      mvGfxBordersDown{},
      mvGfxCornersDown{} {}

cWidgetButton::~cWidgetButton() {
  // The button destroys its image only if SetImage handed it over. Skin images are shared, so they
  // must be set with abDestroyImage false.
  if (mpImage != nullptr && mbDestroyImage) mpGui->DestroyGfx(mpImage);
}

void cWidgetButton::SetImage(cGuiGfxElement* apImage, bool abDestroyImage) {
  mpImage = apImage;
  mbDestroyImage = abDestroyImage;
}

void cWidgetButton::OnLoadGraphics() {
  mpGfxBackgroundUp = SkinGfx(eGuiSkinGfx_ButtonUpBackground);
  mpGfxBackgroundDown = SkinGfx(eGuiSkinGfx_ButtonDownBackground);
  // The casts rely on the four borders, and likewise the four corners, having consecutive values
  // in eGuiSkinGfx. Reordering that enum would load the wrong pieces here.
  for (int i = 0; i < 4; ++i) {
    mvGfxBordersUp[i] = SkinGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ButtonUpBorderRight + i));
    mvGfxCornersUp[i] = SkinGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ButtonUpCornerLU + i));
    mvGfxBordersDown[i] = SkinGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ButtonDownBorderRight + i));
    mvGfxCornersDown[i] = SkinGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ButtonDownCornerLU + i));
  }
}

void cWidgetButton::OnDraw(float /*afTimeStep*/, cGuiClipRegion* /*apClipRegion*/) {
  const cVector3f vPos = GetGlobalPosition();
  const cVector3f vOffset =
      mbPressed ? SkinAttribute(eGuiSkinAttribute_ButtonPressedContentOffset) : cVector3f(0, 0, 0);

  if (mpImage != nullptr) {
    const cVector2f vImage = mpImage->GetImageSize();
    // Centres the image: for a button at x 10 that is 100 wide and an image 20 wide, x is 10 + 50
    // - 10 = 50.
    mpSet->DrawGfx(mpImage,
                   cVector3f(vPos.x + mvSize.x * 0.5f - vImage.x * 0.5f + vOffset.x,
                             vPos.y + mvSize.y * 0.5f - vImage.y * 0.5f + vOffset.y, vPos.z + 0.2f + vOffset.z),
                   vImage, cColor(1, 1, 1, 1), eGuiMaterial_LastEnum);
  }

  const cVector3f vTextPos(vPos.x + mvSize.x * 0.5f + vOffset.x,
                           vPos.y + mvSize.y * 0.5f - mvDefaultFontSize.y * 0.5f + vOffset.y,
                           vPos.z + 0.5f + vOffset.z);
  if (IsEnabled()) {
    DrawDefaultText(msText, vTextPos, eFontAlign_Center);
  } else {
    DrawSkinText(msText, eGuiSkinFont_Disabled, vTextPos, eFontAlign_Center);
  }

  if (mbPressed) {
    DrawBordersAndCorners(mpGfxBackgroundDown, mvGfxBordersDown, mvGfxCornersDown, vPos, mvSize);
  } else {
    DrawBordersAndCorners(mpGfxBackgroundUp, mvGfxBordersUp, mvGfxCornersUp, vPos, mvSize);
  }
}

bool cWidgetButton::OnMouseMove(cGuiMessageData& /*aData*/) { return true; }

bool cWidgetButton::OnMouseDown(cGuiMessageData& /*aData*/) {
  mbPressed = true;
  return true;
}

bool cWidgetButton::OnMouseUp(cGuiMessageData& aData) {
  // A release outside must not count as a click.
  if (!mbMouseIsOver) return false;
  // Cleared before the message: a callback may destroy the button.
  const bool bWasPressed = mbPressed;
  mbPressed = false;
  if (bWasPressed) ProcessMessage(eGuiMessage_ButtonPressed, aData);
  return true;
}

bool cWidgetButton::OnMouseEnter(cGuiMessageData& /*aData*/) { return false; }

bool cWidgetButton::OnMouseLeave(cGuiMessageData& /*aData*/) {
  mbPressed = false;
  return false;
}

}  // namespace kes
