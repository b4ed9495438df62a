// Combo boxes: the field, the drop-down menu and its slider.
#include "gui/WidgetComboBox.h"

#include "gui/GuiGfxElement.h"
#include "gui/GuiSet.h"
#include "gui/WidgetButton.h"
#include "gui/WidgetSlider.h"
#include "gui/WidgetTextBox.h"
#include "system/Log.h"

namespace kes {

namespace {
// The selected row's highlight lies between the background and the text. At the text's own
// depth the draw queue would order the two by material address, which changes from run to
// run, and the highlight would now and then cover the text.
const float kSelectionZ = -0.25f;
}  // namespace

namespace {
// The menu's slider strip: its width, and the part of the menu that does not pick rows.
constexpr float kMenuSliderWidth = 20;
}  // namespace

// Shows a text field with a button that opens a drop-down menu of items, plus a slider when not
// all items fit. OnInit creates the three child widgets, and their callbacks come back through
// static functions to open, close or scroll the menu. Opening enlarges mvSize by the menu's
// height, and closing restores it from the text box, which keeps the closed size. Moving the mouse
// sets the hovered row, and releasing it makes that row the selection, updates the field, sends
// eGuiMessage_SelectionChange and closes the menu.
cWidgetComboBox::cWidgetComboBox(cGuiSet* apSet, cGuiSkin* apSkin)
    : iWidget(eWidgetType_ComboBox, apSet, apSkin),
      mpText(nullptr),
      mpButton(nullptr),
      mpSlider(nullptr),
      mbMenuOpen(false),
      mfMenuHeight(0),
      mfButtonWidth(0),
      mfSliderWidth(0),
      mlMouseOverSelection(-1),
      mlSelectedItem(-1),
      mlFirstItem(0),
      mlMaxItems(12),
      mlItemsShown(0),
      mpGfxBackground(nullptr),
      mpGfxSelection(nullptr),
      mvGfxBorders{},
      mvGfxCorners{} {
  // Only the x component of these skin attributes is used, as a width.
  mfButtonWidth = SkinAttribute(eGuiSkinAttribute_ComboBoxButtonWidth).x;
  mfSliderWidth = SkinAttribute(eGuiSkinAttribute_ComboBoxSliderWidth).x;
}

cWidgetComboBox::~cWidgetComboBox() {
  // While the whole set is being destroyed, the children are left to it. Otherwise the combo box
  // must remove them itself and give up the attention it took in OpenMenu, or the set would keep
  // pointing at a dead widget.
  if (!mpSet->IsDestroyingSet()) {
    if (mbMenuOpen && mpSet->GetAttentionWidget() == this) mpSet->SetAttentionWidget(nullptr);
    mpSet->DestroyWidget(mpText);
    mpSet->DestroyWidget(mpButton);
    mpSet->DestroyWidget(mpSlider);
  }
  mpText = nullptr;
  mpButton = nullptr;
  mpSlider = nullptr;
}

// While the menu is open mvSize.y includes the menu, so the field's height has to come from the
// text box. mvSize serves only until OnInit has created it.
float cWidgetComboBox::FieldHeight() const { return mpText != nullptr ? mpText->GetSize().y : mvSize.y; }

// Tells whether the field still shows the item's text. It can differ after the user edits the
// field or SetItem replaces the text, and then choosing the same index again must count as a
// change.
bool cWidgetComboBox::ShowsItem(int alIdx) const {
  return mpText != nullptr && IsItemIndex(alIdx) && mpText->GetText() == mvItems[static_cast<size_t>(alIdx)];
}

void cWidgetComboBox::SendSelectionChange(int alIdx) {
  cGuiMessageData data(alIdx);
  ProcessMessage(eGuiMessage_SelectionChange, data);
}

//-----------------------------------------------------------------------

void cWidgetComboBox::SetSelectedItem(int alX, bool abMoveList) {
  if (alX < -1 || alX >= GetItemNum()) {
    Warning("Combo box '%s' has no item %d to select!\n", msName.c_str(), alX);
    return;
  }
  // Selecting the current item again does nothing, not even scrolling, as long as the field still
  // shows its text. An index of -1 means no selection.
  if (alX == mlSelectedItem && (alX < 0 || ShowsItem(alX))) return;
  mlSelectedItem = alX;

  if (abMoveList) {
    // Scrolls just far enough to make the item the last visible row: with 12 rows and item 15, the
    // first item becomes 15 - 12 + 1 = 4, so items 4 to 15 show.
    if (alX >= mlFirstItem + mlMaxItems) {
      mlFirstItem = alX - mlMaxItems + 1;
      if (mpSlider != nullptr) mpSlider->SetValue(mlFirstItem);
    }
    if (alX < mlFirstItem && alX >= 0) {
      mlFirstItem = alX;
      if (mpSlider != nullptr) mpSlider->SetValue(alX);
    }
  }
  // Clearing the selection with -1 leaves the field's text as it is, but still sends the message.
  if (alX >= 0) SetText(mvItems[static_cast<size_t>(alX)]);
  SendSelectionChange(alX);
}

void cWidgetComboBox::SetCanEdit(bool abX) {
  // The flag is kept by the text box alone, so a call before OnInit has no effect.
  if (mpText != nullptr) mpText->SetCanEdit(abX);
}

bool cWidgetComboBox::GetCanEdit() const { return mpText != nullptr && mpText->GetCanEdit(); }

void cWidgetComboBox::SetMaxShownItems(int alX) {
  // The row count feeds the menu's height and the slider's range, so both are worked out again.
  mlMaxItems = alX;
  UpdateProperties();
}

//-----------------------------------------------------------------------

void cWidgetComboBox::OnInit() {
  mpText = mpSet->CreateWidgetTextBox(cVector3f(0, 0, 0), mvSize, L"", this, "");
  mpText->SetText(msText);
  mpText->SetCanEdit(false);

  mpButton = mpSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(0, 0), L"", this, "");
  // The icon belongs to the skin, so the button must not destroy it.
  mpButton->SetImage(SkinGfx(eGuiSkinGfx_ComboBoxButtonIcon), false);
  // Reacts to the press rather than to the finished click, so the menu opens as soon as the mouse
  // goes down.
  mpButton->AddCallback(eGuiMessage_MouseDown, this, ButtonPress_static_gui);

  mpSlider =
      mpSet->CreateWidgetSlider(eWidgetSliderOrientation_Vertical, cVector3f(0, 0, 0), cVector2f(0, 0), 0, this, "");
  mpSlider->AddCallback(eGuiMessage_SliderMove, this, SliderMove_static_gui);
  mpSlider->AddCallback(eGuiMessage_LostFocus, this, SliderLostFocus_static_gui);
  // The slider stays off until OpenMenu finds more items than rows. Its enabled state also tells
  // OnLostFocus whether the slider is in use.
  mpSlider->SetEnabled(false);
  mpSlider->SetVisible(false);

  AddCallback(eGuiMessage_OnDraw, this, DrawText_static_gui);
  // The button and slider were created with no size. This call lays them out, and it can do so
  // only now that all three children exist.
  OnChangeSize();
}

void cWidgetComboBox::OnLoadGraphics() {
  mpGfxBackground = SkinGfx(eGuiSkinGfx_ComboBoxBackground);
  mpGfxSelection = SkinGfx(eGuiSkinGfx_TextBoxSelectedTextBack);
  for (int i = 0; i < 4; ++i) {
    mvGfxBorders[i] = SkinGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ComboBoxBorderRight + i));
    mvGfxCorners[i] = SkinGfx(static_cast<eGuiSkinGfx>(eGuiSkinGfx_ComboBoxCornerLU + i));
  }
}

void cWidgetComboBox::OnChangeSize() {
  if (mpText == nullptr || mpButton == nullptr || mpSlider == nullptr) return;
  mpText->SetSize(mvSize);
  // The text box may settle on another size than the one asked for, so the result is read back.
  mvSize = mpText->GetSize();

  const cVector2f vBack = mpText->GetBackgroundSize();
  mpButton->SetSize(cVector2f(mfButtonWidth, vBack.y));
  // Puts the button against the right inner edge of the text box. With a width of 200, a
  // background of 196 and a button of 20, x is 200 - 2 - 20 = 178.
  mpButton->SetPosition(
      cVector3f(mvSize.x - (mvSize.x - vBack.x) * 0.5f - mfButtonWidth, (mvSize.y - vBack.y) * 0.5f, 0.3f));

  mpSlider->SetBarValueSize(mlMaxItems);
  // The slider's value is the index of the first row shown: 20 items and 12 rows give a maximum of
  // 8, at which items 8 to 19 show.
  mpSlider->SetMaxValue(GetItemNum() - mlMaxItems);
}

void cWidgetComboBox::OnChangeText() {
  if (mpText != nullptr) mpText->SetText(msText);
}

void cWidgetComboBox::UpdateProperties() {
  mlItemsShown = mlMaxItems < GetItemNum() ? mlMaxItems : GetItemNum();
  // Adds a margin of 2 above and 2 below the rows: 5 rows of height 14 give 74.
  mfMenuHeight = static_cast<float>(mlItemsShown) * RowHeight() + 2 + 2;
  OnChangeSize();
}

//-----------------------------------------------------------------------

void cWidgetComboBox::OpenMenu() {
  if (GetItemNum() <= 0 || mbMenuOpen) return;
  mpSet->SetAttentionWidget(this);
  mbMenuOpen = true;
  // Starts the hover at the current selection, so a release in the menu without any mouse move
  // keeps it.
  mlMouseOverSelection = mlSelectedItem;

  const float fFieldHeight = FieldHeight();
  // The widget grows over the menu, so that the menu area counts as part of it. CloseMenu must
  // undo this.
  mvSize.y += mfMenuHeight;

  if (GetItemNum() > mlMaxItems) {
    const cVector2f vBorderLeft = ActiveSize(mvGfxBorders[1]);
    const cVector2f vBorderUp = ActiveSize(mvGfxBorders[2]);
    // Enabled before the focus moves to it, because OnLostFocus closes an open menu whose slider
    // is disabled.
    mpSlider->SetEnabled(true);
    mpSlider->SetVisible(true);
    mpSlider->SetPosition(cVector3f(mvSize.x - kMenuSliderWidth - vBorderLeft.x, fFieldHeight + vBorderLeft.y, 1.2f));
    mpSlider->SetSize(cVector2f(kMenuSliderWidth, mfMenuHeight - vBorderLeft.y - vBorderUp.y));
    mpSlider->SetBarValueSize(mlMaxItems);
    mpSlider->SetMaxValue(GetItemNum() - mlMaxItems);
    mpSet->SetFocusedWidget(mpSlider);
  } else {
    mpSet->SetFocusedWidget(this);
  }
  mbClipsGraphics = true;
}

void cWidgetComboBox::CloseMenu() {
  if (!mbMenuOpen) return;
  // Cleared first, so that a focus callback arriving during the steps below finds the menu closed
  // and returns at once.
  mbMenuOpen = false;
  mpSet->SetAttentionWidget(nullptr);
  if (mpText != nullptr) mvSize = mpText->GetSize();
  mpSlider->SetEnabled(false);
  mpSlider->SetVisible(false);
  mbClipsGraphics = false;
}

bool cWidgetComboBox::ButtonPress(iWidget* /*apWidget*/, cGuiMessageData& /*aData*/) {
  if (mbMenuOpen) {
    CloseMenu();
  } else {
    OpenMenu();
  }
  return true;
}

bool cWidgetComboBox::ButtonPress_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData) {
  // The cast is unchecked, so the callback must be registered with the combo box itself as its
  // object, as OnInit does. The same holds for the other static callbacks.
  return static_cast<cWidgetComboBox*>(apObject)->ButtonPress(apWidget, aData);
}

bool cWidgetComboBox::SliderMove(iWidget* /*apWidget*/, cGuiMessageData& aData) {
  mlFirstItem = aData.mlVal;
  return true;
}

bool cWidgetComboBox::SliderMove_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData) {
  return static_cast<cWidgetComboBox*>(apObject)->SliderMove(apWidget, aData);
}

bool cWidgetComboBox::SliderLostFocus(iWidget* /*apWidget*/, cGuiMessageData& /*aData*/) {
  // A click on a row can take the focus from the slider while the mouse is over the combo box.
  // Closing then would make OnMouseUp ignore the release, and the row would not be selected.
  if (mbMenuOpen && !mbMouseIsOver) CloseMenu();
  return false;
}

bool cWidgetComboBox::SliderLostFocus_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData) {
  return static_cast<cWidgetComboBox*>(apObject)->SliderLostFocus(apWidget, aData);
}

bool cWidgetComboBox::OnLostFocus(cGuiMessageData& /*aData*/) {
  // With an enabled slider the focus belongs to the slider, and SliderLostFocus decides about
  // closing.
  if (mbMenuOpen && !mpSlider->IsEnabled()) CloseMenu();
  return false;
}

//-----------------------------------------------------------------------

void cWidgetComboBox::OnDraw(float /*afTimeStep*/, cGuiClipRegion* /*apClipRegion*/) {
  if (!mbMenuOpen) return;
  const cVector3f vPos = GetGlobalPosition();
  // mvSize.y includes the menu while it is open, so subtracting mfMenuHeight gives the menu's top
  // edge, just below the field.
  mpSet->DrawGfx(mpGfxBackground, vPos + cVector3f(0, mvSize.y - mfMenuHeight, 1), cVector2f(mvSize.x, mfMenuHeight),
                 cColor(1, 1, 1, 1), eGuiMaterial_LastEnum);
  DrawBordersAndCorners(nullptr, mvGfxBorders, mvGfxCorners, vPos + cVector3f(0, mvSize.y - mfMenuHeight, 1.4f),
                        cVector2f(mvSize.x, mfMenuHeight));
}

bool cWidgetComboBox::DrawText(iWidget* /*apWidget*/, cGuiMessageData& /*aData*/) {
  if (!mbMenuOpen) return true;
  cVector3f vPos = GetGlobalPosition() + cVector3f(ActiveSize(mvGfxBorders[0]).x + 3, FieldHeight() + 2, 1.2f);
  if (mlFirstItem >= GetItemNum()) return true;
  // Draws whole rows only, at most mlMaxItems. The highlight follows the hovered row, not the
  // stored selection.
  for (int i = mlFirstItem < 0 ? 0 : mlFirstItem; i - mlFirstItem < mlMaxItems && i < GetItemNum(); ++i) {
    if (i == mlMouseOverSelection) {
      mpSet->DrawGfx(mpGfxSelection, cVector3f(vPos.x - 3, vPos.y, vPos.z + kSelectionZ),
                     cVector2f(mvSize.x, mvDefaultFontSize.y), cColor(1, 1, 1, 1), eGuiMaterial_LastEnum);
    }
    DrawDefaultText(mvItems[static_cast<size_t>(i)], vPos, eFontAlign_Left);
    vPos.y += RowHeight();
  }
  return true;
}

bool cWidgetComboBox::DrawText_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData& aData) {
  return static_cast<cWidgetComboBox*>(apObject)->DrawText(apWidget, aData);
}

bool cWidgetComboBox::OnMouseMove(cGuiMessageData& aData) {
  if (!mbMenuOpen || !mbMouseIsOver) return false;
  const cVector3f vLocal = WorldToLocalPosition(cVector3f(aData.mvPos.x, aData.mvPos.y, 0));
  const float fFieldHeight = FieldHeight();
  // Over the field or the slider strip the hovered row stays as it was.
  if (fFieldHeight >= vLocal.y) return false;
  if (mpSlider->IsEnabled() && vLocal.x >= mvSize.x - kMenuSliderWidth) return false;

  const float fRowHeight = RowHeight();
  // For a field height of 24, a corner height of 4, a row height of 14 and a local y of 65, this
  // is (65 - 30) / 14 = 2.5. With mlFirstItem 3 the hovered item is 2 + 3 = 5.
  float fRow = fRowHeight > 0 ? (vLocal.y - (fFieldHeight + 2 + ActiveSize(mvGfxCorners[0]).y)) / fRowHeight : 0.0f;
  if (!(fRow > 0)) fRow = 0;  // also a row of no number
  const int lItems = GetItemNum();
  // Compared in float before the conversion, since converting a float beyond the int range is
  // undefined. Positions below the last row give the last item, and an empty list gives -1.
  int lIdx = fRow + static_cast<float>(mlFirstItem) >= static_cast<float>(lItems)
                 ? lItems - 1
                 : static_cast<int>(fRow) + mlFirstItem;
  // Float cannot hold every int above 16777216, so the limit is applied once more in int.
  if (lIdx > lItems - 1) lIdx = lItems - 1;
  mlMouseOverSelection = lIdx;
  return true;
}

bool cWidgetComboBox::OnMouseDown(cGuiMessageData& aData) {
  if (!mbMenuOpen) return false;
  const cVector3f vLocal = WorldToLocalPosition(cVector3f(aData.mvPos.x, aData.mvPos.y, 0));
  // A press in the field closes the menu. A press on a row only keeps it open, as the choice is
  // made on release.
  if (FieldHeight() > vLocal.y) CloseMenu();
  return true;
}

bool cWidgetComboBox::OnMouseUp(cGuiMessageData& aData) {
  if (!mbMenuOpen) return false;
  const cVector3f vLocal = WorldToLocalPosition(cVector3f(aData.mvPos.x, aData.mvPos.y, 0));
  // Releasing the press that opened the menu happens over the field, so it must not pick a row.
  if (vLocal.y > FieldHeight()) {
    const int lIdx = mlMouseOverSelection;
    // The same test as in SetSelectedItem, but without scrolling, because the chosen row is
    // already in view.
    if (!(lIdx == mlSelectedItem && (lIdx < 0 || ShowsItem(lIdx)))) {
      mlSelectedItem = lIdx;
      if (IsItemIndex(lIdx)) SetText(mvItems[static_cast<size_t>(lIdx)]);
      SendSelectionChange(lIdx);
    }
    CloseMenu();
  }
  return true;
}

}  // namespace kes
