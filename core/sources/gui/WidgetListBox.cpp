// List boxes: rows, selection by mouse and keys, scrolling with the slider.
#include "gui/WidgetListBox.h"

#include "gui/GuiGfxElement.h"
#include "gui/GuiSet.h"
#include "gui/WidgetSlider.h"

namespace kes {

namespace {
// The selected row's highlight lies between the background and the text. At the text's own
// depth the draw queue would order the two by material address, which changes from run to
// run, and the highlight would now and then cover the text.
const float kSelectionZ = -0.25f;
}  // namespace

// Shows a scrolling column of items with one selected row and a slider at the right. mlFirstItem
// is the scroll position: the slider's callback sets it, and ScrollTo changes it together with the
// slider's value. Clicks, the up and down keys and SetSelectedItem store a new index and send
// eGuiMessage_SelectionChange only when it differs from the old one. The number of visible rows
// follows from the height, so UpdateProperties runs after a change of size as well as of items.
cWidgetListBox::cWidgetListBox(cGuiSet* apSet, cGuiSkin* apSkin)
    : iWidget(eWidgetType_ListBox, apSet, apSkin),
      mfBackgroundZ(-0.5f),
      mfSliderWidth(0),
      mlFirstItem(0),
      mlMaxItems(1),
      mlSelectedItem(-1),
      mpGfxBackground(nullptr),
      mpGfxSelection(nullptr),
      mvGfxBorders{},
      mvGfxCorners{},
      mpSlider(nullptr) {
  mbClipsGraphics = true;
  mfSliderWidth = SkinAttribute(eGuiSkinAttribute_ListBoxSliderWidth).x;
}

cWidgetListBox::~cWidgetListBox() {
  // A set that is being destroyed takes care of the slider itself.
  if (!mpSet->IsDestroyingSet()) mpSet->DestroyWidget(mpSlider);
  mpSlider = nullptr;
}

void cWidgetListBox::SendSelectionChange() {
  cGuiMessageData data(mlSelectedItem);
  ProcessMessage(eGuiMessage_SelectionChange, data);
}

void cWidgetListBox::SetSelectedItem(int alX, bool abMoveList) {
  // Choosing the selected row again neither scrolls nor sends a message.
  if (alX == mlSelectedItem) return;
  mlSelectedItem = alX;
  if (abMoveList) ScrollTo(alX);
  SendSelectionChange();
}

void cWidgetListBox::ScrollTo(int alIdx) {
  // Moves the view only as far as needed. With 5 rows from item 0, item 7 makes the first item 7 -
  // 5 + 1 = 3, so items 3 to 7 show. An index of -1 leaves the view alone.
  if (alIdx >= mlFirstItem + mlMaxItems) {
    mlFirstItem = alIdx - mlMaxItems + 1;
    if (mpSlider != nullptr) mpSlider->SetValue(mlFirstItem);
  }
  if (alIdx < mlFirstItem && alIdx >= 0) {
    mlFirstItem = alIdx;
    if (mpSlider != nullptr) mpSlider->SetValue(alIdx);
  }
}

//-----------------------------------------------------------------------

void cWidgetListBox::OnInit() {
  mpSlider =
      mpSet->CreateWidgetSlider(eWidgetSliderOrientation_Vertical, cVector3f(0, 0, 0), cVector2f(0, 0), 0, this, "");
  mpSlider->AddCallback(eGuiMessage_SliderMove, this, MoveSlider_static_gui);
  AddCallback(eGuiMessage_OnDraw, this, DrawText_static_gui);
  // The slider has no size yet, and OnChangeSize does nothing before it exists, so the layout is
  // done here.
  OnChangeSize();
}

void cWidgetListBox::OnLoadGraphics() {
  mpGfxBackground = SkinGfx(eGuiSkinGfx_ListBoxBackground);
  mpGfxSelection = SkinGfx(eGuiSkinGfx_TextBoxSelectedTextBack);
  for (int i = 0; i < 4; ++i) {
    mvGfxBorders[i] = SkinGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_FrameBorderRight + i));
    mvGfxCorners[i] = SkinGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_FrameCornerLU + i));
  }
}

void cWidgetListBox::OnChangeSize() {
  if (mpSlider == nullptr) return;
  mpSlider->SetSize(cVector2f(mfSliderWidth, mvSize.y));
  mpSlider->SetPosition(cVector3f(mvSize.x - mfSliderWidth, 0, 0.2f));
  UpdateProperties();
}

void cWidgetListBox::UpdateProperties() {
  const float fRowHeight = RowHeight();
  // Counts whole rows: a height of 100 and rows of 14 give 7. The test avoids dividing by a row
  // height of zero.
  mlMaxItems = fRowHeight > 0 ? static_cast<int>(mvSize.y / fRowHeight) : 0;
  if (mpSlider == nullptr) return;
  if (GetItemNum() > mlMaxItems) {
    mpSlider->SetBarValueSize(mlMaxItems);
    // The largest first item that still fills the box: 20 items and 7 rows give 13, which shows
    // items 13 to 19.
    mpSlider->SetMaxValue(GetItemNum() - mlMaxItems);
  } else {
    // When everything fits, a maximum of 0 leaves the slider nothing to scroll.
    mpSlider->SetMaxValue(0);
    mpSlider->SetBarValueSize(1);
  }
}

//-----------------------------------------------------------------------

void cWidgetListBox::OnDraw(float /*afTimeStep*/, cGuiClipRegion* /*apClipRegion*/) {
  const cVector3f vPos = GetGlobalPosition();
  mpSet->DrawGfx(mpGfxBackground, vPos + cVector3f(0, 0, mfBackgroundZ), mvSize, cColor(1, 1, 1, 1),
                 eGuiMaterial_LastEnum);
  const cVector2f vLU = ActiveSize(mvGfxCorners[0]);
  const cVector2f vRD = ActiveSize(mvGfxCorners[2]);
  // The border lies outside the list's rectangle, so it does not cover the rows.
  DrawBordersAndCorners(nullptr, mvGfxBorders, mvGfxCorners, cVector3f(vPos.x - vLU.x, vPos.y - vLU.y, vPos.z),
                        cVector2f(mvSize.x + vLU.x + vRD.x, mvSize.y + vLU.y + vRD.y));
}

bool cWidgetListBox::DrawText(iWidget* /*apWidget*/, cGuiMessageData& /*aData*/) {
  if (mlFirstItem >= GetItemNum()) return true;
  cVector3f vPos = GetGlobalPosition() + cVector3f(3, 2, 0);
  // Goes one row beyond mlMaxItems, so that a partly visible row at the bottom is drawn too and
  // clipped at the edge.
  for (int i = mlFirstItem < 0 ? 0 : mlFirstItem; i - mlFirstItem <= mlMaxItems && i < GetItemNum(); ++i) {
    if (i == mlSelectedItem) {
      mpSet->DrawGfx(mpGfxSelection, cVector3f(vPos.x - 3, vPos.y, vPos.z + kSelectionZ),
                     cVector2f(mvSize.x, mvDefaultFontSize.y), cColor(1, 1, 1, 1), eGuiMaterial_LastEnum);
    }
    DrawDefaultText(mvItems[static_cast<size_t>(i)], vPos, eFontAlign_Left);
    vPos.y += RowHeight();
  }
  return true;
}

bool cWidgetListBox::DrawText_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData) {
  // Needs the list box itself as the registered object, since the cast is unchecked.
  return static_cast<cWidgetListBox*>(apObject)->DrawText(apWidget, aData);
}

bool cWidgetListBox::MoveSlider(iWidget* /*apWidget*/, cGuiMessageData& aData) {
  mlFirstItem = aData.mlVal;
  return true;
}

bool cWidgetListBox::MoveSlider_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData) {
  return static_cast<cWidgetListBox*>(apObject)->MoveSlider(apWidget, aData);
}

bool cWidgetListBox::OnMouseDown(cGuiMessageData& aData) {
  const cVector3f vLocal = WorldToLocalPosition(cVector3f(aData.mvPos.x, aData.mvPos.y, 0));
  const float fRowHeight = RowHeight();
  // The 2 matches the top margin in DrawText. With rows of 14, a local y of 32 gives 30 / 14, so
  // row 2, and with mlFirstItem 3 that is item 5.
  float fRow = fRowHeight > 0 ? (vLocal.y - 2) / fRowHeight : 0.0f;
  if (!(fRow > 0)) fRow = 0;  // also a row of no number
  // Limited in float, so that no value outside the int range is converted.
  const int lItems = GetItemNum();
  // A click below the last row selects the last item, and in an empty list the result is -1.
  int lIdx = fRow + static_cast<float>(mlFirstItem) >= static_cast<float>(lItems)
                 ? lItems - 1
                 : static_cast<int>(fRow) + mlFirstItem;
  if (lIdx > lItems - 1) lIdx = lItems - 1;
  if (lIdx != mlSelectedItem) {
    mlSelectedItem = lIdx;
    SendSelectionChange();
  }
  return true;
}

bool cWidgetListBox::OnKeyPress(cGuiMessageData& aData) {
  const eKey key = aData.mKeyPress.mKey;
  int lIdx = mlSelectedItem;
  // The selection stops at both ends without a message. From -1, Down selects item 0 and Up does
  // nothing.
  if (key == eKey_Down && mlSelectedItem < GetItemNum() - 1) {
    lIdx = mlSelectedItem + 1;
  } else if (key == eKey_Up && mlSelectedItem > 0) {
    lIdx = mlSelectedItem - 1;
  }
  if (lIdx != mlSelectedItem) {
    mlSelectedItem = lIdx;
    // Scrolled before the message, so a callback finds the new row already in view.
    ScrollTo(lIdx);
    SendSelectionChange();
  }
  return true;
}

}  // namespace kes
