// The text box (marker, selection, editing, scrolling, the clipboard) and the combo box
// (opening, choosing, closing) driven by input as the game forwards it.
#include <doctest/doctest.h>

#include <string>

#include "GuiRig.h"
#include "gui/GuiGfxElement.h"
#include "system/LowLevelSystem.h"

using namespace kes;
using kestest::cGuiLog;
using kestest::cGuiRig;
using kestest::cMessageLog;

namespace {
constexpr int kCtrl = eKeyModifier_Ctrl;
constexpr int kShift = eKeyModifier_Shift;

/// A focused, editable box at (100, 100) with its marker at the end of its text.
cWidgetTextBox* FocusedBox(cGuiRig& aRig, cGuiSet* apSet, const std::wstring& asText, float afWidth = 300) {
  cWidgetTextBox* pBox = apSet->CreateWidgetTextBox(cVector3f(100, 100, 0), cVector2f(afWidth, 20), asText);
  aRig.Click(100 + afWidth - 5, 110);
  REQUIRE(pBox->HasFocus());
  pBox->SetMarkerPos(static_cast<int>(asText.size()));
  return pBox;
}
}  // namespace

TEST_CASE("text box: size from the skin, marker keys and deleting") {
  cGuiRig rig("gui_textbox");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cWidgetTextBox* pBox = pSet->CreateWidgetTextBox(cVector3f(100, 100, 0), cVector2f(300, 50), L"hello");
  // Borders 2 and 2, font 12, plus 4.
  CHECK(pBox->GetSize() == cVector2f(300, 20));
  CHECK(pBox->GetMarkerPos() == -1);
  CHECK(!rig.Key(eKey_None, 0, 'x'));  // no marker: keys are not taken

  rig.Click(395, 110);
  CHECK(pBox->GetMarkerPos() == 5);
  CHECK(rig.Key(eKey_Delete));
  CHECK(pBox->GetText() == L"hello");
  rig.Key(eKey_Home);
  CHECK(pBox->GetMarkerPos() == 0);
  rig.Key(eKey_BackSpace);
  rig.Key(eKey_Left);
  CHECK(pBox->GetText() == L"hello");
  CHECK(pBox->GetMarkerPos() == 0);
  rig.Key(eKey_Delete);
  CHECK(pBox->GetText() == L"ello");
  rig.Key(eKey_End);
  rig.Key(eKey_Right);
  CHECK(pBox->GetMarkerPos() == 4);
  rig.Key(eKey_BackSpace);
  CHECK(pBox->GetText() == L"ell");
  CHECK(pBox->GetMarkerPos() == 3);

  // Shift selects; an edit replaces the selection.
  rig.Key(eKey_Left, kShift);
  rig.Key(eKey_Left, kShift);
  CHECK(pBox->GetSelectedTextEnd() == 3);
  CHECK(pBox->GetMarkerPos() == 1);
  rig.Type(L"X");
  CHECK(pBox->GetText() == L"eX");
  CHECK(pBox->GetSelectedTextEnd() == -1);
  rig.Key(eKey_Left);
  rig.Key(eKey_Home, kShift);
  rig.Key(eKey_Delete);
  CHECK(pBox->GetText() == L"X");
  rig.Key(eKey_End, kShift);
  CHECK(pBox->GetSelectedTextEnd() == 0);
  CHECK(pBox->GetMarkerPos() == 1);
  rig.Key(eKey_Right);
  CHECK(pBox->GetSelectedTextEnd() == -1);
  CHECK(pBox->GetMarkerPos() == 1);

  // Keys without a character of the font change nothing but are taken.
  CHECK(rig.Key(eKey_Up));
  CHECK(rig.Key(eKey_Return, 0, '\r'));
  CHECK(pBox->GetText() == L"X");

  // Losing the focus drops marker and keys; another widget under the mouse may take them.
  cWidgetListBox* pList = pSet->CreateWidgetListBox(cVector3f(500, 100, 0), cVector2f(100, 100));
  pList->AddItem(L"one");
  rig.Click(550, 150);
  CHECK(pBox->GetMarkerPos() == -1);
  rig.Move(110, 110);
  CHECK(rig.Key(eKey_None, 0, 'y'));  // taken by the focused list box
  CHECK(pBox->GetText() == L"X");
}

TEST_CASE("text box: length limits for typing and pasting") {
  cGuiRig rig("gui_textbox_limits");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();

  SUBCASE("maximum 5, full") {
    cWidgetTextBox* pBox = FocusedBox(rig, pSet, L"abcde");
    pBox->SetMaxTextLength(5);
    rig.Type(L"f");
    CHECK(pBox->GetText() == L"abcde");
  }
  SUBCASE("pasting three into four with maximum 6") {
    cWidgetTextBox* pBox = FocusedBox(rig, pSet, L"abcd");
    pBox->SetMaxTextLength(6);
    CopyTextToClipboard(L"123");
    rig.Key(eKey_V, kCtrl);
    CHECK(pBox->GetText() == L"abcd");
    // Over a two-character selection it fits.
    rig.Key(eKey_Left, kShift);
    rig.Key(eKey_Left, kShift);
    rig.Key(eKey_V, kCtrl);
    CHECK(pBox->GetText() == L"ab123");
    CHECK(pBox->GetMarkerPos() == 5);
  }
  SUBCASE("maximum -2 refuses typing and pasting without a selection only") {
    cWidgetTextBox* pBox = FocusedBox(rig, pSet, L"ab");
    pBox->SetMaxTextLength(-2);
    CopyTextToClipboard(L"zz");
    rig.Type(L"c");
    rig.Key(eKey_V, kCtrl);
    CHECK(pBox->GetText() == L"ab");
    rig.Key(eKey_Left, kShift);
    rig.Key(eKey_V, kCtrl);
    CHECK(pBox->GetText() == L"azz");
    rig.Key(eKey_Left, kShift);
    rig.Type(L"q");
    CHECK(pBox->GetText() == L"azq");
  }
  SUBCASE("a text set longer than the maximum is cut, announced twice with the cut text") {
    cWidgetTextBox* pBox = FocusedBox(rig, pSet, L"");
    pBox->SetMaxTextLength(4);
    struct cTexts {
      std::vector<std::wstring> mvTexts;
      static bool Record_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData&) {
        static_cast<cTexts*>(apObject)->mvTexts.push_back(apWidget->GetText());
        return false;
      }
    } texts;
    pBox->AddCallback(eGuiMessage_TextChange, &texts, cTexts::Record_static_gui);
    pBox->SetText(L"abcdefgh");
    CHECK(pBox->GetText() == L"abcd");
    CHECK(texts.mvTexts == std::vector<std::wstring>{L"abcd", L"abcd"});
  }
}

TEST_CASE("text box: clipboard, word selection, mouse drag and what callbacks see") {
  cGuiRig rig("gui_textbox_clip");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cWidgetTextBox* pBox = FocusedBox(rig, pSet, L"one two three");

  rig.Key(eKey_A, kCtrl);
  CHECK(pBox->GetSelectedTextEnd() == 0);
  CHECK(pBox->GetMarkerPos() == 13);
  rig.Key(eKey_C, kCtrl);
  CHECK(LoadTextFromClipboard() == L"one two three");

  // Cutting a selection made left to right leaves the marker where the cut began.
  rig.Key(eKey_Home);
  rig.Key(eKey_Right);
  rig.Key(eKey_Right, kShift);
  rig.Key(eKey_Right, kShift);
  rig.Key(eKey_X, kCtrl);
  CHECK(pBox->GetText() == L"o two three");
  CHECK(pBox->GetMarkerPos() == 1);
  CHECK(LoadTextFromClipboard() == L"ne");
  rig.Key(eKey_V, kCtrl);
  CHECK(pBox->GetText() == L"one two three");
  rig.Key(eKey_C, kCtrl);  // no selection: the clipboard stays
  CHECK(LoadTextFromClipboard() == L"ne");

  // Callbacks see the new text with the marker where it was.
  struct cSeen {
    std::wstring msText;
    int mlMarker = -5;
    static bool Record_static_gui(void* apObject, iWidget* apWidget, cGuiMessageData&) {
      cSeen* pSeen = static_cast<cSeen*>(apObject);
      pSeen->msText = apWidget->GetText();
      pSeen->mlMarker = static_cast<cWidgetTextBox*>(apWidget)->GetMarkerPos();
      return false;
    }
  } seen;
  pBox->AddCallback(eGuiMessage_TextChange, &seen, cSeen::Record_static_gui);
  rig.Type(L"!");
  CHECK(seen.msText == L"one! two three");
  CHECK(seen.mlMarker == 3);
  CHECK(pBox->GetMarkerPos() == 4);
  rig.Key(eKey_BackSpace);

  // A double click on the last word selects it to the end; on a space nothing.
  const float fEnd = 100 + 3 + 2 + pBox->CharToLocalPos(13);
  rig.Move(fEnd - 3, 110);
  CHECK(rig.mpGui->SendMouseDoubleClick(eGuiMouseButton_Left));
  CHECK(pBox->GetSelectedTextEnd() == 8);
  CHECK(pBox->GetMarkerPos() == 13);
  rig.Down();  // a plain click clears the selection
  rig.Up();
  CHECK(pBox->GetSelectedTextEnd() == -1);
  float fSpace = 100;
  while (fSpace < 300 && pBox->WorldToCharPos(cVector2f(fSpace, 110)) != 3) fSpace += 0.5f;
  rig.Move(fSpace, 110);
  rig.mpGui->SendMouseDoubleClick(eGuiMouseButton_Left);
  CHECK(pBox->GetSelectedTextEnd() == -1);

  // Dragging with the left button selects.
  rig.Move(104, 110);
  rig.Down();
  CHECK(pBox->GetMarkerPos() == 0);
  rig.Move(fEnd + 20, 110);
  rig.Up();
  CHECK(pBox->GetSelectedTextEnd() == 0);
  CHECK(pBox->GetMarkerPos() == 13);
  // The right button places nothing.
  rig.Move(104, 110);
  rig.Down(eGuiMouseButton_Right);
  rig.Up(eGuiMouseButton_Right);
  CHECK(pBox->GetMarkerPos() == 13);

  // Select-all on an empty text leaves the marker at 0.
  pBox->SetText(L"");
  rig.Key(eKey_A, kCtrl);
  CHECK(pBox->GetMarkerPos() == 0);
}

TEST_CASE("text box: scrolling, read-only boxes and the marker's blink") {
  cGuiRig rig("gui_textbox_scroll");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cWidgetTextBox* pBox = FocusedBox(rig, pSet, L"", 60);
  rig.Type(L"abcdefghijklmnopqrstuvwxyz");
  CHECK(pBox->GetText().size() == 26);
  CHECK(pBox->GetFirstVisibleChar() > 0);
  CHECK(pBox->GetFirstVisibleChar() + pBox->GetVisibleCharSize() >= 25);
  CHECK(pBox->CharToLocalPos(26) <= 60 - 4 - 6 + 1);
  rig.Key(eKey_Home);
  CHECK(pBox->GetFirstVisibleChar() == 0);

  // Every key restarts the blink, so the marker shows right after typing.
  cGuiGfxElement* pMarker = rig.DefaultSkin()->GetGfx(eGuiSkinGfx_TextBoxMarker);
  rig.mpGui->Update(0.7f);
  CHECK(pMarker->GetAnimationTime() > 0);
  rig.Key(eKey_Right);
  CHECK(pMarker->GetAnimationTime() == 0);

  cWidgetTextBox* pReadOnly = pSet->CreateWidgetTextBox(cVector3f(100, 300, 0), cVector2f(200, 20), L"fixed");
  pReadOnly->SetCanEdit(false);
  CHECK(pReadOnly->GetPointerGfx() == rig.DefaultSkin()->GetGfx(eGuiSkinGfx_PointerNormal));
  CHECK(rig.Click(150, 310));
  CHECK(pReadOnly->GetMarkerPos() == -1);
  CHECK(rig.Key(eKey_None, 0, 'z'));
  CHECK(pReadOnly->GetText() == L"fixed");
  CHECK(rig.mpGui->SendMouseDoubleClick(eGuiMouseButton_Left));
  CHECK(pSet->GetCurrentPointer() == rig.DefaultSkin()->GetGfx(eGuiSkinGfx_PointerNormal));
}

TEST_CASE("combo box: opening, choosing and closing") {
  cGuiLog guiLog("gui_combo");
  cGuiRig rig("gui_combo_dir");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cWidgetComboBox* pCombo = pSet->CreateWidgetComboBox(cVector3f(100, 100, 0), cVector2f(150, 30), L"Pick");
  CHECK(pCombo->GetSize() == cVector2f(150, 20));
  CHECK(pCombo->GetTextBox()->GetText() == L"Pick");
  CHECK(!pCombo->GetCanEdit());
  cMessageLog log;
  log.Listen(pCombo, eGuiMessage_SelectionChange);
  const float fButtonX = 240, fButtonY = 110;

  // No items: the button opens nothing.
  rig.Click(fButtonX, fButtonY);
  CHECK(!pCombo->IsMenuOpen());

  for (int i = 0; i < 5; ++i) pCombo->AddItem(L"Choice " + std::to_wstring(i));
  CHECK(pCombo->GetMenuHeight() == 5 * 14 + 4);
  rig.Click(fButtonX, fButtonY);
  REQUIRE(pCombo->IsMenuOpen());
  CHECK(pCombo->GetSize().y == 20 + 74);
  CHECK(pSet->GetAttentionWidget() == pCombo);
  CHECK(!pCombo->GetSlider()->IsEnabled());

  // The row under the mouse is highlighted; a release in the menu picks it and closes.
  const float fRow2 = 100 + 20 + 2 + 2 + 14 * 2 + 5;
  rig.Move(150, fRow2);
  CHECK(pCombo->GetMouseOverSelection() == 2);
  rig.Down();
  rig.Up();
  CHECK(!pCombo->IsMenuOpen());
  CHECK(pCombo->GetSelectedItem() == 2);
  CHECK(pCombo->GetText() == L"Choice 2");
  CHECK(pCombo->GetTextBox()->GetText() == L"Choice 2");
  CHECK(log.Values(eGuiMessage_SelectionChange) == std::vector<int>{2});
  CHECK(pSet->GetAttentionWidget() == nullptr);
  CHECK(pCombo->GetSize().y == 20);

  // Choosing the same item again sends nothing.
  rig.Click(fButtonX, fButtonY);
  rig.Click(150, fRow2);
  CHECK(log.Count(eGuiMessage_SelectionChange) == 1);
  pCombo->SetSelectedItem(2);
  CHECK(log.Count(eGuiMessage_SelectionChange) == 1);

  // A press elsewhere takes the focus away and that closes the menu.
  cWidgetButton* pOther = pSet->CreateWidgetButton(cVector3f(400, 400, 0), cVector2f(50, 50), L"Other");
  cMessageLog otherLog;
  otherLog.Listen(pOther, eGuiMessage_ButtonPressed);
  rig.Click(fButtonX, fButtonY);
  REQUIRE(pCombo->IsMenuOpen());
  rig.Click(420, 420);
  CHECK(!pCombo->IsMenuOpen());
  CHECK(otherLog.Count(eGuiMessage_ButtonPressed) == 0);

  // The button closes an open menu too.
  rig.Click(fButtonX, fButtonY);
  rig.Click(fButtonX, fButtonY);
  CHECK(!pCombo->IsMenuOpen());

  // Indexes outside the items are refused.
  pCombo->SetSelectedItem(9);
  CHECK(pCombo->GetSelectedItem() == 2);
  CHECK(guiLog.Has("WARNING: Combo box '' has no item 9 to select!\n"));
  pCombo->SetSelectedItem(-1);
  CHECK(log.Values(eGuiMessage_SelectionChange).back() == -1);
}

TEST_CASE("combo box: a long menu with its slider") {
  cGuiRig rig("gui_combo_long");
  rig.IndexFolders();
  cGuiSet* pSet = rig.FocusedSet();
  cWidgetComboBox* pCombo = pSet->CreateWidgetComboBox(cVector3f(100, 100, 0), cVector2f(150, 20), L"");
  for (int i = 0; i < 20; ++i) pCombo->AddItem(L"Entry " + std::to_wstring(i));
  CHECK(pCombo->GetMenuHeight() == 12 * 14 + 4);
  CHECK(pCombo->GetSlider()->GetMaxValue() == 8);
  CHECK(pCombo->GetSlider()->GetBarValueSize() == 8);

  rig.Click(240, 110);
  REQUIRE(pCombo->IsMenuOpen());
  CHECK(pCombo->GetSlider()->IsEnabled());
  CHECK(pSet->GetFocusedWidget() == pCombo->GetSlider());
  CHECK(pCombo->GetSlider()->GetBarValueSize() == 9);
  CHECK(pCombo->GetSlider()->GetMaxValue() == 8);

  // A press on the field keeps the menu open: the mouse is over the combo box.
  rig.Click(150, 110);
  CHECK(pCombo->IsMenuOpen());

  // Selecting with the list moved scrolls the slider; rows then start there.
  pCombo->SetSelectedItem(15, true);
  CHECK(pCombo->GetSlider()->GetValue() == 4);
  rig.Move(150, 100 + 20 + 2 + 2 + 5);
  CHECK(pCombo->GetMouseOverSelection() == 4);
  // The slider strip picks no row.
  rig.Move(245, 100 + 20 + 2 + 2 + 14 * 3 + 5);
  CHECK(pCombo->GetMouseOverSelection() == 4);

  // Adding an item while open gives the field's size back but keeps the menu flagged open.
  pCombo->AddItem(L"Late");
  CHECK(pCombo->IsMenuOpen());
  CHECK(pCombo->GetSize().y == 20);
  pCombo->CloseMenu();
  CHECK(!pCombo->IsMenuOpen());

  pSet->DestroyWidget(pCombo);  // takes its text box, button and slider along
  CHECK(pSet->GetRootWidget()->GetChildren().empty());
}
