// Check boxes.
#include "gui/WidgetCheckBox.h"

#include "gui/GuiGfxElement.h"
#include "gui/GuiSet.h"

namespace kes {

// Draws a box with a text beside it and keeps a checked state that the mouse or SetChecked can
// change. A mouse release toggles the state only if the press began on the widget and the mouse
// has not left since. Both ways store the new state before sending eGuiMessage_CheckChange, so a
// callback that asks the widget sees the same value as the message carries.
cWidgetCheckBox::cWidgetCheckBox(cGuiSet* apSet, cGuiSkin* apSkin)
    : iWidget(eWidgetType_CheckBox, apSet, apSkin), mbChecked(false), mbPressed(false), mvGfxBox{} {
  // The factory sizes the box before Init, and the size needs the box image and the font.
  LoadGraphics();
}

void cWidgetCheckBox::SetChecked(bool abX) {
  // Setting the current state again sends no message, so a callback that sets the same value
  // cannot start a loop.
  if (mbChecked == abX) return;
  mbChecked = abX;
  SendCheckChange();
}

void cWidgetCheckBox::SendCheckChange() {
  cGuiMessageData data(mbChecked ? 1 : 0);
  ProcessMessage(eGuiMessage_CheckChange, data);
}

void cWidgetCheckBox::OnLoadGraphics() {
  // The order matters: OnDraw computes the index as 2 for enabled plus 1 for checked, so an
  // enabled, checked box uses slot 3.
  mvGfxBox[0] = SkinGfx(eGuiSkinGfx_CheckBoxDisabledUnchecked);
  mvGfxBox[1] = SkinGfx(eGuiSkinGfx_CheckBoxDisabledChecked);
  mvGfxBox[2] = SkinGfx(eGuiSkinGfx_CheckBoxEnabledUnchecked);
  mvGfxBox[3] = SkinGfx(eGuiSkinGfx_CheckBoxEnabledChecked);
}

void cWidgetCheckBox::OnChangeSize() {
  if (mvDefaultFontSize.y > mvSize.y) mvSize.y = mvDefaultFontSize.y;
  const cVector2f vBox = ActiveSize(mvGfxBox[0]);
  if (vBox.x > mvSize.x) mvSize.x = vBox.x;
}

void cWidgetCheckBox::OnDraw(float /*afTimeStep*/, cGuiClipRegion* /*apClipRegion*/) {
  const cVector3f vPos = GetGlobalPosition();
  // The layout measures slot 0 in each state, so the text does not move when the state changes.
  const cVector2f vBox = ActiveSize(mvGfxBox[0]);
  const bool bEnabled = IsEnabled();
  cGuiGfxElement* pBox = mvGfxBox[(bEnabled ? 2 : 0) + (mbChecked ? 1 : 0)];
  mpSet->DrawGfx(pBox, cVector3f(vPos.x, vPos.y + mvSize.y * 0.5f - vBox.y * 0.5f, vPos.z), ImageSize(pBox),
                 cColor(1, 1, 1, 1), eGuiMaterial_LastEnum);

  const cVector3f vTextPos(vPos.x + vBox.x + 3, vPos.y + mvSize.y * 0.5f - mvDefaultFontSize.y * 0.5f, vPos.z);
  DrawSkinText(msText, bEnabled ? eGuiSkinFont_Default : eGuiSkinFont_Disabled, vTextPos, eFontAlign_Left);
}

bool cWidgetCheckBox::OnMouseMove(cGuiMessageData& /*aData*/) { return true; }

bool cWidgetCheckBox::OnMouseDown(cGuiMessageData& /*aData*/) {
  mbPressed = true;
  return true;
}

bool cWidgetCheckBox::OnMouseUp(cGuiMessageData& /*aData*/) {
  if (mbPressed) {
    mbChecked = !mbChecked;
    SendCheckChange();
  }
  mbPressed = false;
  return true;
}

bool cWidgetCheckBox::OnMouseEnter(cGuiMessageData& /*aData*/) { return false; }

bool cWidgetCheckBox::OnMouseLeave(cGuiMessageData& /*aData*/) {
  mbPressed = false;
  return false;
}

}  // namespace kes
