// Windows: frame, title bar and dragging.
#include "gui/WidgetWindow.h"

#include "gui/GuiGfxElement.h"
#include "gui/GuiSet.h"
#include "gui/GuiSkin.h"
#include "gui/GuiSkinFont.h"
#include "math/Math.h"

namespace kes {

// Draws a framed window with a title bar and lets the user drag it by that bar with the left mouse
// button. GetLabelRect gives the bar's area both for drawing and for the hit test, so the two
// agree. OnMouseDown stores the window's offset from the mouse, OnMouseMove applies it while
// mbMoving is set, and releasing the button or losing the window from under the mouse ends the
// drag.
cWidgetWindow::cWidgetWindow(cGuiSet* apSet, cGuiSkin* apSkin)
    : iWidget(eWidgetType_Window, apSet, apSkin),
      mpLabelFont(nullptr),
      mpGfxBackground(nullptr),
      mpGfxLabel(nullptr),
      mvGfxBorders{},
      mvGfxCorners{},
      mvLabelTextOffset(0, 0, 0),
      mbStatic(false),
      mvRelMousePos(0, 0, 0),
      mbMoving(false) {}

void cWidgetWindow::SetStatic(bool abX) {
  mbStatic = abX;
  if (!abX) mbMoving = false;
}

void cWidgetWindow::OnLoadGraphics() {
  mpGfxBackground = SkinGfx(eGuiSkinGfx_WindowBackground);
  mpGfxLabel = SkinGfx(eGuiSkinGfx_WindowLabel);
  for (int i = 0; i < 4; ++i) {
    mvGfxBorders[i] = SkinGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_WindowBorderRight + i));
    mvGfxCorners[i] = SkinGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_WindowCornerLU + i));
  }
  // The font stays null without a skin; GetLabelRect then counts its height as 0.
  mpLabelFont = mpSkin != nullptr ? mpSkin->GetFont(eGuiSkinFont_WindowLabel) : nullptr;
  mvLabelTextOffset = SkinAttribute(eGuiSkinAttribute_WindowLabelTextOffset);
}

cRect2f cWidgetWindow::GetLabelRect() {
  const cVector3f vPos = GetGlobalPosition();
  const cVector2f vLU = ActiveSize(mvGfxCorners[0]);
  const cVector2f vRU = ActiveSize(mvGfxCorners[1]);
  const float fFontHeight = mpLabelFont != nullptr ? mpLabelFont->mvSize.y : 0.0f;
  // The bar lies between the upper corners, in global coordinates, with the text offset both above
  // and below the text. An offset of 4 and a font height of 16 make it 24 high.
  return cRect2f(vPos.x + vLU.x, vPos.y + vLU.y, mvSize.x - (vLU.x + vRU.x), 2 * mvLabelTextOffset.y + fFontHeight);
}

void cWidgetWindow::OnDraw(float /*afTimeStep*/, cGuiClipRegion* /*apClipRegion*/) {
  const cVector3f vPos = GetGlobalPosition();
  const cRect2f label = GetLabelRect();
  mpSet->DrawGfx(mpGfxLabel, cVector3f(label.x, label.y, vPos.z + 0.2f), cVector2f(label.w, label.h),
                 cColor(1, 1, 1, 1), eGuiMaterial_LastEnum);
  DrawSkinText(msText, eGuiSkinFont_WindowLabel,
               cVector3f(label.x + mvLabelTextOffset.x, label.y + mvLabelTextOffset.y, vPos.z + 0.4f), eFontAlign_Left);
  DrawBordersAndCorners(mpGfxBackground, mvGfxBorders, mvGfxCorners, vPos, mvSize);
}

bool cWidgetWindow::OnMouseMove(cGuiMessageData& aData) {
  if (mbMoving) {
    // The sum keeps the grabbed point under the mouse, and z is the depth the window had when the
    // drag began.
    SetGlobalPosition(cVector3f(aData.mvPos.x + mvRelMousePos.x, aData.mvPos.y + mvRelMousePos.y, mvRelMousePos.z));
  }
  return true;
}

bool cWidgetWindow::OnMouseDown(cGuiMessageData& aData) {
  // A static window turns the press down, so no drag can start from it.
  if (mbStatic) return false;
  if (cMath::PointBoxCollision(aData.mvPos, GetLabelRect()) && (aData.mlVal & eGuiMouseButton_Left) != 0) {
    mbMoving = true;
    const cVector2f vRel = GetPosRelativeToMouse(aData);
    mvRelMousePos = cVector3f(vRel.x, vRel.y, GetGlobalPosition().z);
  }
  return true;
}

bool cWidgetWindow::OnMouseUp(cGuiMessageData& aData) {
  if ((aData.mlVal & eGuiMouseButton_Left) != 0) mbMoving = false;
  return true;
}

bool cWidgetWindow::OnMouseLeave(cGuiMessageData& aData) {
  const cVector3f vLastPos = GetGlobalPosition();
  // A fast mouse can get outside before the window has followed. The window is moved first, and if
  // the mouse is then inside again the drag goes on. Otherwise the window returns to where it was
  // and the drag ends.
  if (mbMoving) OnMouseMove(aData);
  if (!PointIsInside(aData.mvPos, false)) {
    SetGlobalPosition(vLastPos);
    mbMoving = false;
  }
  return false;
}

}  // namespace kes
