// Sliders: bar layout, dragging and the arrow buttons.
#include "gui/WidgetSlider.h"

#include "gui/GuiGfxElement.h"
#include "gui/GuiSet.h"
#include "gui/WidgetButton.h"
#include "math/Math.h"

namespace kes {

// Lays out a scroll bar, with a draggable bar between two arrow buttons, and turns mouse input
// into a whole-number value from 0 to mlMaxValue. UpdateBarProperties derives the bar's size,
// position and hit rectangle from the widget's size, the value and the skin, so changes to those
// end with a call to it. Dragging works the other way: OnMouseDown stores the grab offset,
// OnMouseMove turns the bar position into a value, and releasing the mouse or losing focus snaps
// the bar back to its value. Listeners hear of values through eGuiMessage_SliderMove.
cWidgetSlider::cWidgetSlider(cGuiSet* apSet, cGuiSkin* apSkin, eWidgetSliderOrientation aOrientation)
    : iWidget(eWidgetType_Slider, apSet, apSkin),
      mOrientation(aOrientation),
      mbPressed(false),
      mfButtonSize(0),
      mlValue(0),
      mlMaxValue(10),
      mlButtonValueAdd(1),
      mlBarValueSize(1),
      mfValueStep(0),
      mvBarPos(0, 0, 0),
      mvBarSize(0, 0),
      mfSliderSize(0),
      mBarRect(0, 0, 0, 0),
      mfMaxPos(0),
      mfMinPos(0),
      mvRelMousePos(0, 0),
      mvButtons{nullptr, nullptr},
      mpGfxButtonBackground(nullptr),
      mvGfxBorders{},
      mvGfxCorners{},
      mpGfxArrowUp(nullptr),
      mpGfxArrowDown(nullptr),
      mpGfxBackground(nullptr) {
  mfButtonSize = SkinAttribute(eGuiSkinAttribute_SliderButtonSize).x;
  // The arrow images must exist before OnInit gives them to the buttons.
  LoadGraphics();
}

cWidgetSlider::~cWidgetSlider() {
  // While the set is being destroyed the buttons are left to it. In other cases they are handed
  // back here, since OnInit created them through the set.
  if (mpSet->IsDestroyingSet()) return;
  for (cWidgetButton*& pButton : mvButtons) {
    mpSet->DestroyWidget(pButton);
    pButton = nullptr;
  }
}

//-----------------------------------------------------------------------

void cWidgetSlider::SendSliderMove() {
  // The message carries mlValue as it stands, so callers store the new value before they call
  // this.
  cGuiMessageData data(mlValue);
  ProcessMessage(eGuiMessage_SliderMove, data);
}

void cWidgetSlider::SetValue(int alValue) {
  if (alValue == mlValue) return;
  // Requests outside the range are limited: with a maximum of 10, 15 becomes 10 and -3 becomes 0.
  mlValue = alValue < 0 ? 0 : (alValue > mlMaxValue ? mlMaxValue : alValue);
  SendSliderMove();
  UpdateBarProperties();
}

void cWidgetSlider::SetMaxValue(int alMax) {
  if (alMax == mlMaxValue) return;
  mlMaxValue = alMax < 0 ? 0 : alMax;
  if (mlBarValueSize > mlMaxValue) mlBarValueSize = mlMaxValue;
  UpdateBarProperties();
}

void cWidgetSlider::SetBarValueSize(int alSize) {
  if (alSize == mlBarValueSize) return;
  // The limit is mlMaxValue + 1 because the range 0 to mlMaxValue holds that many values. A bar of
  // that size fills the whole track.
  mlBarValueSize = alSize < mlMaxValue + 1 ? alSize : mlMaxValue + 1;
  UpdateBarProperties();
}

//-----------------------------------------------------------------------

void cWidgetSlider::OnInit() {
  for (int i = 0; i < 2; ++i) {
    // The buttons start with no position or size; OnChangeSize places them once both exist. Index
    // 0 lowers the value and index 1 raises it, which ArrowButtonDown relies on.
    mvButtons[i] = mpSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(0, 0), L"", this, "");
    mvButtons[i]->SetImage(i == 0 ? mpGfxArrowUp : mpGfxArrowDown, false);
    mvButtons[i]->AddCallback(eGuiMessage_MouseDown, this, ArrowButtonDown_static_gui);
  }
  OnChangeSize();
}

void cWidgetSlider::OnLoadGraphics() {
  mpGfxButtonBackground = SkinGfx(eGuiSkinGfx_ButtonUpBackground);
  for (int i = 0; i < 4; ++i) {
    // Counts on the four border values, and likewise the four corner values, following one another
    // in eGuiSkinGfx.
    mvGfxBorders[i] = SkinGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ButtonUpBorderRight + i));
    mvGfxCorners[i] = SkinGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ButtonUpCornerLU + i));
  }
  if (IsVertical()) {
    mpGfxArrowUp = SkinGfx(eGuiSkinGfx_SliderVertArrowUp);
    mpGfxArrowDown = SkinGfx(eGuiSkinGfx_SliderVertArrowDown);
    mpGfxBackground = SkinGfx(eGuiSkinGfx_SliderVertBackground);
  } else {
    mpGfxArrowUp = SkinGfx(eGuiSkinGfx_SliderHoriArrowUp);
    mpGfxArrowDown = SkinGfx(eGuiSkinGfx_SliderHoriArrowDown);
    mpGfxBackground = SkinGfx(eGuiSkinGfx_SliderHoriBackground);
  }
  mfButtonSize = SkinAttribute(eGuiSkinAttribute_SliderButtonSize).x;
}

void cWidgetSlider::OnChangeSize() {
  // Until OnInit has created the buttons there is nothing to lay out, and the bar is left alone
  // too.
  if (mvButtons[0] == nullptr || mvButtons[1] == nullptr) return;
  if (IsVertical()) {
    mvButtons[0]->SetPosition(cVector3f(0, 0, 0.2f));
    mvButtons[0]->SetSize(cVector2f(mvSize.x, mfButtonSize));
    mvButtons[1]->SetPosition(cVector3f(0, mvSize.y - mfButtonSize, 0.2f));
    mvButtons[1]->SetSize(cVector2f(mvSize.x, mfButtonSize));
  } else {
    mvButtons[0]->SetPosition(cVector3f(0, 0, 0.2f));
    mvButtons[0]->SetSize(cVector2f(mfButtonSize, mvSize.y));
    mvButtons[1]->SetPosition(cVector3f(mvSize.x - mfButtonSize, 0, 0.2f));
    mvButtons[1]->SetSize(cVector2f(mfButtonSize, mvSize.y));
  }
  UpdateBarProperties();
}

// mBarRect is in global coordinates, so it goes stale when the widget moves and has to be rebuilt.
void cWidgetSlider::OnChangePosition() { UpdateBarProperties(); }

void cWidgetSlider::UpdateBarProperties() {
  const float fLength = IsVertical() ? mvSize.y : mvSize.x;
  const float fAcross = IsVertical() ? mvSize.x : mvSize.y;
  mfSliderSize = fLength - 2 * mfButtonSize;

  // The bar covers its share of the mlMaxValue + 1 values. With a length of 150 and buttons of 20
  // the track is 110, so a bar value size of 1 and a maximum of 10 give 1 / 11 * 110 = 10.
  float fBarLength = static_cast<float>(mlBarValueSize) / static_cast<float>(mlMaxValue + 1) * mfSliderSize;
  const cVector2f vLU = ActiveSize(mvGfxCorners[0]);
  const cVector2f vLD = ActiveSize(mvGfxCorners[3]);
  const float fMinBar = IsVertical() ? vLU.y + vLD.y + 2 : vLU.x + vLD.x + 2;
  // A large maximum would shrink the bar to almost nothing, so it keeps room for its corner images
  // plus 2.
  if (fBarLength < fMinBar) fBarLength = fMinBar;

  // The step spreads what the bar leaves free over the values: (110 - 10) / 10 = 10 in the example
  // above, so value 3 puts the bar at 20 + 3 * 10 = 50. A maximum of 0 gets a step of 0 instead of
  // a division by zero.
  mfValueStep = mlMaxValue > 0 ? (mfSliderSize - fBarLength) / static_cast<float>(mlMaxValue) : 0.0f;
  const float fAlong = mfButtonSize + static_cast<float>(mlValue) * mfValueStep;
  if (IsVertical()) {
    mvBarSize = cVector2f(fAcross, fBarLength);
    mvBarPos = cVector3f(0, fAlong, 0.2f);
  } else {
    mvBarSize = cVector2f(fBarLength, fAcross);
    mvBarPos = cVector3f(fAlong, 0, 0.2f);
  }

  const cVector3f vGlobal = GetGlobalPosition();
  mBarRect = cRect2f(vGlobal.x + mvBarPos.x, vGlobal.y + mvBarPos.y, mvBarSize.x, mvBarSize.y);
  // Limits for the bar's leading edge during a drag. In the same example they are 20 and 120; at
  // 120 the bar ends at 130, where the second button begins.
  mfMaxPos = mfButtonSize + static_cast<float>(mlMaxValue) * mfValueStep;
  mfMinPos = mfButtonSize;
}

//-----------------------------------------------------------------------

void cWidgetSlider::OnDraw(float /*afTimeStep*/, cGuiClipRegion* /*apClipRegion*/) {
  const cVector3f vGlobal = GetGlobalPosition();
  if (IsVertical()) {
    mpSet->DrawGfx(mpGfxBackground, vGlobal + cVector3f(0, mfButtonSize, 0.1f),
                   cVector2f(mvSize.x, mvSize.y - 2 * mfButtonSize), cColor(1, 1, 1, 1), eGuiMaterial_LastEnum);
  } else {
    mpSet->DrawGfx(mpGfxBackground, vGlobal + cVector3f(mfButtonSize, 0, 0.1f),
                   cVector2f(mvSize.x - 2 * mfButtonSize, mvSize.y), cColor(1, 1, 1, 1), eGuiMaterial_LastEnum);
  }
  DrawBordersAndCorners(mpGfxButtonBackground, mvGfxBorders, mvGfxCorners, vGlobal + mvBarPos, mvBarSize);
}

bool cWidgetSlider::OnMouseMove(cGuiMessageData& aData) {
  if (!mbPressed) return true;
  const cVector3f vLocal = WorldToLocalPosition(cVector3f(aData.mvPos.x, aData.mvPos.y, 0));
  const cVector3f vGlobal = GetGlobalPosition();

  // Adding the grab offset keeps the same point of the bar under the mouse. A bar at 50 grabbed at
  // 55 has the offset -5, so moving the mouse to 68 puts the bar at 63.
  float fPos = IsVertical() ? vLocal.y + mvRelMousePos.y : vLocal.x + mvRelMousePos.x;
  if (fPos > mfMaxPos) fPos = mfMaxPos;
  if (fPos < mfMinPos) fPos = mfMinPos;
  if (IsVertical()) {
    mvBarPos.y = fPos;
    // The hit rectangle follows the bar, as UpdateBarProperties does not run during the drag.
    mBarRect.y = vGlobal.y + fPos;
  } else {
    mvBarPos.x = fPos;
    mBarRect.x = vGlobal.x + fPos;
  }

  int lValue = 0;
  if (mfValueStep != 0) {
    // The added half rounds to the nearest value: with a button size of 20 and a step of 10,
    // position 63 gives 4.3 + 0.5 = 4.8, cut to 4. The bar itself stays at 63 until the drag ends.
    const float fValue = (fPos - mfButtonSize) / mfValueStep + 0.5f;
    // Limited in float first, so that no value outside the int range is converted.
    if (fValue >= static_cast<float>(mlMaxValue)) {
      lValue = mlMaxValue;
    } else if (fValue > 0) {
      lValue = static_cast<int>(fValue);
    }
  }
  if (lValue != mlValue) {
    mlValue = lValue;
    SendSliderMove();
  }
  return true;
}

bool cWidgetSlider::OnMouseDown(cGuiMessageData& aData) {
  // The mouse position is tested untransformed because mBarRect is global too; the local position
  // is needed just for the grab offset.
  if (cMath::PointBoxCollision(aData.mvPos, mBarRect)) {
    mbPressed = true;
    const cVector3f vLocal = WorldToLocalPosition(cVector3f(aData.mvPos.x, aData.mvPos.y, 0));
    mvRelMousePos = cVector2f(mvBarPos.x - vLocal.x, mvBarPos.y - vLocal.y);
  }
  return true;
}

bool cWidgetSlider::OnMouseUp(cGuiMessageData& /*aData*/) {
  if (mbPressed) {
    mbPressed = false;
    // Snaps the bar from where the mouse left it to the exact place of its value, such as from 63
    // to 60 for value 4 with a step of 10.
    UpdateBarProperties();
  }
  return true;
}

bool cWidgetSlider::OnLostFocus(cGuiMessageData& /*aData*/) {
  // Ends the drag as a release would, so that later mouse moves do not keep pulling the bar.
  if (mbPressed) {
    mbPressed = false;
    UpdateBarProperties();
  }
  return false;
}

bool cWidgetSlider::ArrowButtonDown(iWidget* apWidget, cGuiMessageData& /*aData*/) {
  // The sender decides the direction; a widget that is neither arrow gives step 0 and leaves the
  // value as it is.
  const int lStep = apWidget == mvButtons[0] ? -1 : (apWidget == mvButtons[1] ? 1 : 0);
  if (lStep != 0) {
    int lValue = mlValue + lStep;
    if (lValue > mlMaxValue) lValue = mlMaxValue;
    if (lValue < 0) lValue = 0;
    mlValue = lValue;
    SendSliderMove();
    UpdateBarProperties();
  }
  SendSliderMove();
  return true;
}

bool cWidgetSlider::ArrowButtonDown_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData) {
  // The cast relies on OnInit having registered the slider itself as the callback object.
  return static_cast<cWidgetSlider*>(apObject)->ArrowButtonDown(apWidget, aData);
}

}  // namespace kes
