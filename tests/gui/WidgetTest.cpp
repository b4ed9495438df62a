// Buttons, check boxes, frames, images, labels, windows, sliders and list boxes driven by
// input as the game forwards it.
#include <doctest/doctest.h>

#include <algorithm>
#include <string>

#include "GuiRig.h"
#include "gui/GuiGfxElement.h"

using namespace kes;
using kestest::cGuiLog;
using kestest::cGuiRig;
using kestest::cMessageLog;

namespace {
/// The draws the set has queued: count and the smallest x.
struct cQueued {
  int mlCount = 0;
  float mfMinX = 1e9f;
  cColor mLastColor;
};
cQueued Queued(cGuiSet* apSet) {
  cQueued queued;
  for (const cGuiRenderObject& object : apSet->GetRenderObjects()) {
    ++queued.mlCount;
    queued.mfMinX = std::min(queued.mfMinX, object.mvPos.x);
    queued.mLastColor = object.mColor;
  }
  return queued;
}
/// What a widget alone queues in one frame.
cQueued QueuedBy(cGuiSet* apSet, iWidget* apWidget) {
  for (iWidget* pChild : apSet->GetRootWidget()->GetChildren()) pChild->SetVisible(pChild == apWidget);
  apSet->SetDrawMouse(false);
  apSet->DrawAll(0.01f);
  cQueued queued = Queued(apSet);
  apSet->Render();
  return queued;
}
}  // namespace

TEST_CASE("buttons: any mouse button clicks, leaving cancels, disabled ignores") {
  cGuiRig rig("gui_button");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cWidgetButton* pButton = pSet->CreateWidgetButton(cVector3f(100, 100, 0), cVector2f(80, 30), L"Press");
  cMessageLog log;
  log.Listen(pButton, eGuiMessage_ButtonPressed);

  CHECK(rig.Click(120, 110, eGuiMouseButton_Right));
  CHECK(log.Values(eGuiMessage_ButtonPressed) == std::vector<int>{eGuiMouseButton_Right});
  rig.Click(120, 110);
  CHECK(log.Values(eGuiMessage_ButtonPressed) == std::vector<int>{4, 1});

  // Off and back on before the release: no click.
  rig.Move(120, 110);
  rig.Down();
  CHECK(pButton->IsPressed());
  rig.Move(300, 300);
  CHECK(!pButton->IsPressed());
  rig.Move(120, 110);
  rig.Up();
  rig.Move(300, 300);
  rig.Down();
  rig.Move(120, 110);
  rig.Up();
  CHECK(log.Count(eGuiMessage_ButtonPressed) == 2);

  pButton->SetEnabled(false);
  CHECK(!rig.Click(120, 110));
  CHECK(log.Count(eGuiMessage_ButtonPressed) == 2);

  // The image goes with the button only when the button was told to free it.
  cGuiGfxElement* pOwned = rig.mpGui->CreateGfxFilledRect(cColor(1, 1), eGuiMaterial_Alpha, false);
  cGuiGfxElement* pShared = rig.mpGui->CreateGfxFilledRect(cColor(1, 1), eGuiMaterial_Alpha, false);
  cWidgetButton* pWithImage = pSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(20, 20));
  pWithImage->SetImage(pOwned, true);
  cWidgetButton* pWithShared = pSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(20, 20));
  pWithShared->SetImage(pShared, false);
  pSet->DestroyWidget(pWithImage);
  pSet->DestroyWidget(pWithShared);
  CHECK(pShared->GetMaterial() != nullptr);
  rig.mpGui->DestroyGfx(pShared);
}

TEST_CASE("check boxes: one message per change, size grows to box and font") {
  cGuiRig rig("gui_check");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cWidgetCheckBox* pBox = pSet->CreateWidgetCheckBox(cVector3f(50, 50, 0), cVector2f(2, 2), L"Check");
  CHECK(pBox->GetSize() == cVector2f(14, 12));
  cMessageLog log;
  log.Listen(pBox, eGuiMessage_CheckChange);

  pBox->SetChecked(false);
  CHECK(log.Count(eGuiMessage_CheckChange) == 0);
  rig.Click(55, 55);
  CHECK(pBox->IsChecked());
  CHECK(log.Values(eGuiMessage_CheckChange) == std::vector<int>{1});
  pBox->SetChecked(false);
  CHECK(log.Values(eGuiMessage_CheckChange) == std::vector<int>{1, 0});

  // Leaving while pressed cancels the toggle.
  rig.Move(55, 55);
  rig.Down();
  rig.Move(300, 300);
  rig.Up();
  CHECK(!pBox->IsChecked());
  CHECK(log.Count(eGuiMessage_CheckChange) == 2);
}

TEST_CASE("frames and images take the mouse; labels pass it on") {
  cGuiRig rig("gui_frame");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cWidgetButton* pButton = pSet->CreateWidgetButton(cVector3f(0, 0, 0), cVector2f(100, 100), L"Under");
  cMessageLog log;
  log.Listen(pButton, eGuiMessage_MouseDown);

  cWidgetLabel* pLabel = pSet->CreateWidgetLabel(cVector3f(0, 0, 1), cVector2f(100, 100), L"Label");
  CHECK(rig.Click(50, 50));
  CHECK(log.Count(eGuiMessage_MouseDown) == 1);

  cWidgetImage* pImage = pSet->CreateWidgetImage("", cVector3f(0, 0, 2), cVector2f(100, 100));
  CHECK(pImage->GetImage() == nullptr);
  CHECK(rig.Click(50, 50));
  CHECK(log.Count(eGuiMessage_MouseDown) == 1);
  pSet->DestroyWidget(pImage);

  cWidgetFrame* pFrame = pSet->CreateWidgetFrame(cVector3f(0, 0, 2), cVector2f(100, 100), false);
  CHECK(rig.Click(50, 50));
  CHECK(log.Count(eGuiMessage_MouseDown) == 1);
  // A frame that draws neither border nor background queues nothing itself.
  CHECK(QueuedBy(pSet, pFrame).mlCount == 0);
  pFrame->SetDrawFrame(true);
  CHECK(QueuedBy(pSet, pFrame).mlCount == 8);
  pFrame->SetDrawBackground(true);
  CHECK(QueuedBy(pSet, pFrame).mlCount == 9);
  (void)pLabel;
}

TEST_CASE("labels: length limits, word wrap, alignment and the disabled font") {
  cGuiRig rig("gui_label");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cWidgetLabel* pLabel = pSet->CreateWidgetLabel(cVector3f(200, 100, 0), cVector2f(300, 20), L"abcdefgh");
  iFontData* pFont = pLabel->GetDefaultFontType();
  REQUIRE(pFont != nullptr);
  const cVector2f vSize = pLabel->GetDefaultFontSize();

  CHECK(QueuedBy(pSet, pLabel).mlCount == 8);
  pLabel->SetMaxTextLength(3);
  CHECK(QueuedBy(pSet, pLabel).mlCount == 3);
  pLabel->SetMaxTextLength(0);
  CHECK(QueuedBy(pSet, pLabel).mlCount == 0);
  pLabel->SetMaxTextLength(8);
  CHECK(QueuedBy(pSet, pLabel).mlCount == 8);

  // Rows of four characters, limit 7: the first row whole, three of the second, nothing after.
  pLabel->SetText(L"abcd efgh ijkl");
  pLabel->SetSize(cVector2f(pFont->GetLength(vSize, L"abcd") + 1, 20));
  pLabel->SetWordWrap(true);
  pLabel->SetMaxTextLength(7);
  CHECK(QueuedBy(pSet, pLabel).mlCount == 7);
  pLabel->SetMaxTextLength(-1);
  CHECK(QueuedBy(pSet, pLabel).mlCount == 12);
  pLabel->SetWordWrap(false);

  // Centred text is centred on the left edge; right-aligned text ends at the right edge.
  pLabel->SetText(L"HHHH");
  pLabel->SetSize(cVector2f(300, 20));
  const float fLength = pFont->GetLength(vSize, L"HHHH");
  const float fLeft = QueuedBy(pSet, pLabel).mfMinX;
  pLabel->SetTextAlign(eFontAlign_Center);
  CHECK(QueuedBy(pSet, pLabel).mfMinX == doctest::Approx(fLeft - fLength * 0.5f));
  pLabel->SetTextAlign(eFontAlign_Right);
  CHECK(QueuedBy(pSet, pLabel).mfMinX == doctest::Approx(fLeft + 300 - fLength));

  pLabel->SetEnabled(false);
  CHECK(QueuedBy(pSet, pLabel).mLastColor == cColor(0.5f, 0.5f, 0.5f, 1));
}

TEST_CASE("windows: dragged by the title bar with the left button") {
  cGuiRig rig("gui_window");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cWidgetWindow* pWindow = pSet->CreateWidgetWindow(cVector3f(100, 100, 0), cVector2f(200, 150), L"Title");
  cWidgetButton* pChild = pSet->CreateWidgetButton(cVector3f(20, 40, 1), cVector2f(50, 20), L"", pWindow);
  const cRect2f label = pWindow->GetLabelRect();
  CHECK(label.x == 103);
  CHECK(label.h == 18);  // 2 x 2 offset + the 14 high label font

  // A right press on the title bar is taken but drags nothing.
  rig.Move(150, 110);
  CHECK(rig.Down(eGuiMouseButton_Right));
  CHECK(!pWindow->IsMoving());
  rig.Up(eGuiMouseButton_Right);

  rig.Down();
  CHECK(pWindow->IsMoving());
  rig.Move(160, 130);
  CHECK(pWindow->GetGlobalPosition() == cVector3f(110, 120, 0));
  CHECK(pChild->GetGlobalPosition() == cVector3f(130, 160, 1));
  // A release without the left bit goes on dragging; making it static does not stop the drag.
  rig.Up(eGuiMouseButton_Right);
  pWindow->SetStatic(true);
  rig.Move(170, 130);
  CHECK(pWindow->GetGlobalPosition() == cVector3f(120, 120, 0));
  rig.Up();
  CHECK(!pWindow->IsMoving());

  // A static window is not pressed: the press reaches nothing here.
  CHECK(!rig.Down());
  rig.Up();
  pWindow->SetStatic(false);

  // A press inside but below the title bar is taken without a drag.
  rig.Move(200, 250);
  CHECK(rig.Down());
  CHECK(!pWindow->IsMoving());
  rig.Up();

  // A drag that would take the pointer out of a clipping parent stops where it was inside.
  cWidgetFrame* pFrame = pSet->CreateWidgetFrame(cVector3f(400, 0, 0), cVector2f(300, 300));
  cWidgetWindow* pInner = pSet->CreateWidgetWindow(cVector3f(10, 10, 1), cVector2f(100, 100), L"Inner", pFrame);
  rig.Move(450, 15);
  rig.Down();
  CHECK(pInner->IsMoving());
  rig.Move(450, -50);
  CHECK(!pInner->IsMoving());
  CHECK(pInner->GetGlobalPosition() == cVector3f(410, 10, 1));
  rig.Up();
}

TEST_CASE("sliders: value limits, bar size, arrows and dragging") {
  cGuiRig rig("gui_slider");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cWidgetSlider* pSlider =
      pSet->CreateWidgetSlider(eWidgetSliderOrientation_Horizontal, cVector3f(100, 100, 0), cVector2f(232, 16), 10);
  cMessageLog log;
  log.Listen(pSlider, eGuiMessage_SliderMove);

  pSlider->SetBarValueSize(50);
  CHECK(pSlider->GetBarValueSize() == 11);
  pSlider->SetMaxValue(3);
  CHECK(pSlider->GetBarValueSize() == 3);
  pSlider->SetMaxValue(10);
  pSlider->SetBarValueSize(1);

  // The equality test comes before the clamp.
  pSlider->SetValue(-5);
  CHECK(log.Values(eGuiMessage_SliderMove) == std::vector<int>{0});
  pSlider->SetValue(0);
  CHECK(log.Count(eGuiMessage_SliderMove) == 1);
  pSlider->SetValue(99);
  CHECK(pSlider->GetValue() == 10);
  pSlider->SetValue(0);
  log.Clear();

  // The left arrow at 0 announces 0 twice; the right one steps by one.
  rig.Click(105, 108);
  CHECK(log.Values(eGuiMessage_SliderMove) == std::vector<int>{0, 0});
  rig.Click(325, 108);
  CHECK(pSlider->GetValue() == 1);
  pSlider->SetButtonValueAdd(3);
  rig.Click(325, 108);
  CHECK(pSlider->GetValue() == 2);
  CHECK(pSlider->GetButtonValueAdd() == 3);

  // Dragging the bar past the end stops at the end with the maximum; a rounding release snaps.
  pSlider->SetValue(0);
  const cRect2f bar = pSlider->GetBarRect();
  rig.Move(bar.x + 2, bar.y + 2);
  rig.Down();
  rig.Move(bar.x + 1000, bar.y + 2);
  CHECK(pSlider->GetValue() == 10);
  CHECK(pSlider->GetBarRect().x + pSlider->GetBarRect().w == doctest::Approx(100 + 232 - 16));
  rig.Move(bar.x + 2 - 1000, bar.y + 2);
  CHECK(pSlider->GetValue() == 0);
  rig.Up();

  // Maximum 0: the bar fills the track and a drag keeps 0.
  pSlider->SetMaxValue(0);
  pSlider->SetBarValueSize(1);
  CHECK(pSlider->GetBarRect().w == doctest::Approx(200));
  const cRect2f full = pSlider->GetBarRect();
  rig.Move(full.x + 5, full.y + 2);
  rig.Down();
  rig.Move(full.x + 100, full.y + 2);
  CHECK(pSlider->GetValue() == 0);
  rig.Up();

  // A disabled slider changes its value silently.
  pSlider->SetMaxValue(10);
  log.Clear();
  pSlider->SetEnabled(false);
  pSlider->SetValue(4);
  CHECK(pSlider->GetValue() == 4);
  CHECK(log.Count(eGuiMessage_SliderMove) == 0);

  pSet->DestroyWidget(pSlider);  // takes its arrow buttons along
  CHECK(pSet->GetRootWidget()->GetChildren().empty());
}

TEST_CASE("list boxes: rows, selection by click and keys, scrolling") {
  cGuiLog guiLog("gui_listbox");
  cGuiRig rig("gui_listbox_dir");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cWidgetListBox* pList = pSet->CreateWidgetListBox(cVector3f(100, 100, 0), cVector2f(150, 100));
  cMessageLog log;
  log.Listen(pList, eGuiMessage_SelectionChange);
  for (int i = 0; i < 12; ++i) pList->AddItem(L"Item " + std::to_wstring(i));

  // Rows are 12 + 2 high: 7 whole rows; the slider's bar size is set before its maximum.
  CHECK(pList->GetMaxItems() == 7);
  CHECK(pList->GetSlider()->GetMaxValue() == 5);
  CHECK(pList->GetSlider()->GetBarValueSize() == 5);  // capped by the maximum of 4 it had then

  // Down with no selection selects the first item; keys scroll the selection into view.
  rig.Click(150, 105);
  CHECK(pList->GetSelectedItem() == 0);
  CHECK(rig.Key(eKey_Up));
  CHECK(pList->GetSelectedItem() == 0);
  for (int i = 0; i < 11; ++i) rig.Key(eKey_Down);
  CHECK(pList->GetSelectedItem() == 11);
  CHECK(pList->GetFirstItem() == 5);
  CHECK(pList->GetSlider()->GetValue() == 5);
  CHECK(rig.Key(eKey_Down));
  CHECK(pList->GetSelectedItem() == 11);
  CHECK(rig.Key(eKey_Escape));  // every key is taken
  CHECK(log.Count(eGuiMessage_SelectionChange) == 12);

  // A click picks the row under the mouse from the first shown item on.
  rig.Click(150, 100 + 2 + 14 * 2 + 5);
  CHECK(pList->GetSelectedItem() == 7);

  pList->SetSelectedItem(2, true);
  CHECK(pList->GetFirstItem() == 2);
  CHECK(log.Values(eGuiMessage_SelectionChange).back() == 2);

  // A click below the last row of a short list selects the last item.
  while (pList->GetItemNum() > 3) pList->RemoveItem(pList->GetItemNum() - 1);
  pList->GetSlider()->SetValue(0);
  rig.Click(150, 190);
  CHECK(pList->GetSelectedItem() == 2);
  pList->RemoveItem(2);
  CHECK(pList->GetSelectedItem() == 2);  // removal keeps the index
  pList->RemoveItem(L"not there");
  CHECK(pList->GetItemNum() == 2);
  CHECK(pList->HasItem(L"Item 1"));
  pList->RemoveItem(L"Item 1");
  CHECK(!pList->HasItem(L"Item 1"));

  // Indexes outside the items are refused.
  CHECK(pList->GetItem(5).empty());
  pList->SetItem(-1, L"x");
  CHECK(guiLog.Has("WARNING: Item 5 does not exist (1 items)!\n"));

  // A disabled list draws its background and frame but no rows.
  const int lEnabled = QueuedBy(pSet, pList).mlCount;
  pList->SetEnabled(false);
  CHECK(QueuedBy(pSet, pList).mlCount < lEnabled);
}
