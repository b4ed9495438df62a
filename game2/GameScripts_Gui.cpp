// Script functions for the screen GUI: opening and closing it, its pop-ups, text views, widget
// callbacks, items and properties. Widgets are found by their exact name; property names in any
// letter case. Without an open screen GUI they do nothing and a getter gives its default.
#include "GameGui.h"
#include "GameGuiHandler.h"
#include "GameScriptsCommon.h"
#include "Init.h"
#include "Notebook.h"
#include "gui/GuiSet.h"
#include "gui/GuiSkinFont.h"
#include "gui/Widget.h"
#include "gui/WidgetButton.h"
#include "gui/WidgetComboBox.h"
#include "gui/WidgetFrame.h"
#include "gui/WidgetImage.h"
#include "gui/WidgetLabel.h"
#include "gui/WidgetListBox.h"
#include "gui/WidgetSlider.h"
#include "gui/WidgetTextBox.h"

namespace GenericScript {

namespace {

// Null until both gpInit and its handler exist. The pointer is fetched anew on each call and not
// kept here, so no script function holds on to an old handler.
cGameGuiHandler* GuiHandler() { return gpInit ? gpInit->mpGameGuiHandler : nullptr; }

// The screen GUI is asked for on every call, so a script that opens another GUI works on the new
// one from its next call on. Callers must test for null.
cGameGui* ScreenGui() {
  cGameGuiHandler* pHandler = GuiHandler();
  return pHandler ? pHandler->GetScreenGui() : nullptr;
}

// A null result can mean no handler, no open GUI, a GUI without a set, or no widget of that name.
// Callers treat them all alike and do nothing.
kes::iWidget* Widget(const kes::tString& asName) {
  cGameGui* pGui = ScreenGui();
  kes::cGuiSet* pSet = pGui ? pGui->GetSet() : nullptr;
  return pSet ? pSet->GetWidgetFromName(asName) : nullptr;
}

/// The item list of a combo box or list box; null for the other kinds.
kes::iWidgetItemContainer* Items(kes::iWidget* apWidget) {
  // The cast has to go through the exact widget class, because only that class links iWidget to
  // the item container and the compiler may have to shift the pointer. apWidget must not be null;
  // the callers check it first.
  switch (apWidget->GetType()) {
    case kes::eWidgetType_ComboBox: return static_cast<kes::cWidgetComboBox*>(apWidget);
    case kes::eWidgetType_ListBox: return static_cast<kes::cWidgetListBox*>(apWidget);
    default: return nullptr;
  }
}

// Shared end of AddWidgetItem and AddWidgetItemTrans, which differ only in where the text comes
// from. An unknown widget or one without an item list is skipped without a warning, unlike in
// RemoveWidgetItem.
void AddItem(const kes::tString& asWidget, const kes::tWString& asText) {
  kes::iWidget* pWidget = Widget(asWidget);
  kes::iWidgetItemContainer* pItems = pWidget ? Items(pWidget) : nullptr;
  if (pItems) pItems->AddItem(asText);
}

// Both pop-up functions end here with texts that are ready to show, so translation and widening
// must be done before the call. The callback stays a narrow string because it names a script
// function.
void CreatePopUp(const kes::tWString& asCaption, const kes::tWString& asText, const kes::tWString& asButton1,
                 const kes::tWString& asButton2, const kes::tString& asCallback) {
  if (cGameGui* pGui = ScreenGui()) pGui->CreatePopUp(asCaption, asText, asButton1, asButton2, asCallback);
}

// Sets the one text property for both the plain and the translated string function. asFunc only
// fills the warning: "StringTrans" with property "colour" logs "StringTrans property 'colour' does
// not exist".
void SetText(const kes::tString& asWidget, const kes::tString& asProperty, const kes::tWString& asText,
             const char* asFunc) {
  kes::iWidget* pWidget = Widget(asWidget);
  if (pWidget == nullptr) return;
  if (kes::cString::ToLowerCase(asProperty) == "text") {
    pWidget->SetText(asText);
  } else {
    // The name is logged as the script wrote it, not in lower case, so that it can be searched for
    // in the script.
    kes::Warning("%s property '%s' does not exist", asFunc, asProperty.c_str());
  }
}

// The index may run from -1, which stands for no selection, to the item count less one. With 3
// items, -1, 0, 1 and 2 are passed on, while -2 and 3 leave the present selection as it is.
void SetSelectedItem(kes::iWidget* apWidget, int alItem) {
  kes::iWidgetItemContainer* pItems = Items(apWidget);
  // The widgets read the item of a selection that names none.
  if (pItems == nullptr || alItem < -1 || alItem >= pItems->GetItemNum()) return;
  // Items() gave a container, so the widget is a combo box or a list box and the else branch may
  // cast without another test. A new kind added to Items() needs its own branch here.
  if (apWidget->GetType() == kes::eWidgetType_ComboBox) {
    static_cast<kes::cWidgetComboBox*>(apWidget)->SetSelectedItem(alItem, false);
  } else {
    static_cast<kes::cWidgetListBox*>(apWidget)->SetSelectedItem(alItem, false);
  }
}

}  // namespace

//-----------------------------------------------------------------------
// The screen GUI, pop-ups, text views and callbacks

void OpenScreenGui_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sFile = ArgString(apGen, 0);
  // The handler closes a GUI that is open (or closing) first, with its "OnExit()".
  if (cGameGuiHandler* pHandler = GuiHandler()) pHandler->OpenScreenGui(sFile);
}

void CloseScreenGui_Generic(AngelScript::asIScriptGeneric*) {
  if (cGameGuiHandler* pHandler = GuiHandler()) pHandler->CloseScreenGui(true);
}

void CreateGuiPopUp_Generic(AngelScript::asIScriptGeneric* apGen) {
  // The texts are read as narrow strings and widened below without translation;
  // CreateGuiPopUpTrans is the counterpart that takes category and entry pairs.
  const kes::tString sCaption = ArgString(apGen, 0), sText = ArgString(apGen, 1);
  const kes::tString sButton1 = ArgString(apGen, 2), sButton2 = ArgString(apGen, 3), sCallback = ArgString(apGen, 4);
  CreatePopUp(kes::cString::To16Char(sCaption), kes::cString::To16Char(sText), kes::cString::To16Char(sButton1),
              kes::cString::To16Char(sButton2), sCallback);
}

void CreateGuiPopUpTrans_Generic(AngelScript::asIScriptGeneric* apGen) {
  // Nine strings come in: a category and an entry each for caption, text, first button and second
  // button, then the callback in the last place.
  kes::tString vArgs[9];
  for (int i = 0; i < 9; ++i) vArgs[i] = ArgString(apGen, i);
  // One by one, so that missing entries are logged caption first, whatever order the compiler
  // gives arguments.
  kes::tWString vTexts[4];
  // Text i takes its category from argument 2i and its entry from 2i + 1. For i = 2, the first
  // button, these are arguments 4 and 5.
  for (int i = 0; i < 4; ++i) vTexts[i] = Translate(vArgs[2 * i], vArgs[2 * i + 1]);
  CreatePopUp(vTexts[0], vTexts[1], vTexts[2], vTexts[3], vArgs[8]);
}

void CreateGuiTextView_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sTitleCat = ArgString(apGen, 0), sTitleEntry = ArgString(apGen, 1);
  const kes::tString sTextCat = ArgString(apGen, 2), sTextEntry = ArgString(apGen, 3);
  const kes::tString sCallback = ArgString(apGen, 4);
  cGameGui* pGui = ScreenGui();
  // Leaving here also keeps the notebook unchanged, so a note is not added for a text that no
  // viewer shows. Past this point gpInit cannot be null, since ScreenGui() went through it.
  if (pGui == nullptr) return;
  // The note goes into the notebook when the viewer opens, once per text.
  cNotebook* pNotebook = gpInit->mpNotebook;
  bool bNoteAdded = false;
  // The category and entry of the text identify the note, not its title. A second view of the same
  // text under another title therefore adds nothing, and bNoteAdded stays false.
  if (pNotebook && !pNotebook->NoteExists(sTextCat, sTextEntry)) {
    pNotebook->AddNote(Translate(sTitleCat, sTitleEntry), sTextCat, sTextEntry);
    bNoteAdded = true;
  }
  // The title is handed over translated, the body as category and entry. bNoteAdded tells the
  // viewer whether this very call put the note into the notebook.
  pGui->CreateTextViewer(Translate(sTitleCat, sTitleEntry), sTextCat, sTextEntry, sCallback, bNoteAdded);
}

void SetWidgetCallback_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sWidget = ArgString(apGen, 0), sMessage = ArgString(apGen, 1), sFunc = ArgString(apGen, 2);
  cGameGui* pGui = ScreenGui();
  if (pGui == nullptr) return;
  const kes::eGuiMessage message = cGameGui::StringToGuiMessage(sMessage);
  // LastEnum is the answer for a message name that is not known, and it must not be registered as
  // if it were a real message.
  if (message == kes::eGuiMessage_LastEnum) return;
  pGui->AddCallback(sWidget, message, sFunc);
}

void AddWidgetItem_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sWidget = ArgString(apGen, 0), sText = ArgString(apGen, 1);
  AddItem(sWidget, kes::cString::To16Char(sText));
}

void AddWidgetItemTrans_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sWidget = ArgString(apGen, 0), sCat = ArgString(apGen, 1), sEntry = ArgString(apGen, 2);
  // The translation is looked up before the widget is, so a missing entry is logged even when no
  // such widget exists.
  AddItem(sWidget, Translate(sCat, sEntry));
}

void RemoveWidgetItem_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sWidget = ArgString(apGen, 0);
  const int lIndex = ArgInt(apGen, 1);
  kes::iWidget* pWidget = Widget(sWidget);
  if (pWidget == nullptr) return;
  kes::iWidgetItemContainer* pItems = Items(pWidget);
  // An existing widget of the wrong kind is reported, while an unknown widget name was passed over
  // quietly just above.
  if (pItems == nullptr) {
    kes::Warning("Item '%s' does not have any items!\n", sWidget.c_str());
    return;
  }
  // Valid indices go from 0 to the item count less one. With 3 items, 2 removes the last one, and
  // -1 or 3 does nothing. Later items move down, so a script that removes several should start at
  // the highest index.
  if (lIndex >= 0 && lIndex < pItems->GetItemNum()) pItems->RemoveItem(lIndex);
}

void SetAttentionWidget_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sWidget = ArgString(apGen, 0);
  cGameGui* pGui = ScreenGui();
  // The set is tested here as well, because the branch for an empty name uses it without going
  // through Widget().
  if (pGui == nullptr || pGui->GetSet() == nullptr) return;
  // An empty name takes the attention away from whichever widget has it. A name that is not found
  // changes nothing, so a misspelt one does not clear the attention.
  if (sWidget.empty()) {
    pGui->GetSet()->SetAttentionWidget(nullptr);
  } else if (kes::iWidget* pWidget = Widget(sWidget)) {
    pGui->GetSet()->SetAttentionWidget(pWidget);
  }
}

//-----------------------------------------------------------------------
// Widget properties

void SetWidgetBool_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sWidget = ArgString(apGen, 0), sProperty = ArgString(apGen, 1);
  const bool bValue = ArgBool(apGen, 2);
  kes::iWidget* pWidget = Widget(sWidget);
  if (pWidget == nullptr) return;
  const kes::tString sLow = kes::cString::ToLowerCase(sProperty);
  // The comparison is made in lower case, so "Enabled" and "ENABLED" both match. New property
  // names must be written here in small letters or they can never match.
  if (sLow == "enabled") {
    pWidget->SetEnabled(bValue);
  } else if (sLow == "visible") {
    pWidget->SetVisible(bValue);
  } else {
    kes::Warning("Bool property '%s' does not exist", sProperty.c_str());
  }
}

void SetWidgetFloat_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sWidget = ArgString(apGen, 0), sProperty = ArgString(apGen, 1);
  const float fValue = ArgFloat(apGen, 2);
  kes::iWidget* pWidget = Widget(sWidget);
  if (pWidget == nullptr) return;
  // The name is tested before the widget kind. The warning therefore means a wrong property name;
  // a correct name on a widget that is neither a frame nor a list box is ignored without a
  // message.
  if (kes::cString::ToLowerCase(sProperty) != "backgroundz") {
    kes::Warning("Float property '%s' does not exist", sProperty.c_str());
  } else if (pWidget->GetType() == kes::eWidgetType_Frame) {
    static_cast<kes::cWidgetFrame*>(pWidget)->SetBackgroundZ(fValue);
  } else if (pWidget->GetType() == kes::eWidgetType_ListBox) {
    static_cast<kes::cWidgetListBox*>(pWidget)->SetBackgroundZ(fValue);
  }
}

void SetWidgetInt_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sWidget = ArgString(apGen, 0), sProperty = ArgString(apGen, 1);
  const int lValue = ArgInt(apGen, 2);
  kes::iWidget* pWidget = Widget(sWidget);
  if (pWidget == nullptr) return;
  const kes::tString sLow = kes::cString::ToLowerCase(sProperty);
  const kes::eWidgetType type = pWidget->GetType();
  // This property and the next return whatever the widget kind is, so on an unsuitable widget they
  // do nothing and do not reach the warning at the end.
  if (sLow == "selecteditem") {
    SetSelectedItem(pWidget, lValue);
    return;
  }
  if (sLow == "maxtextlength") {
    if (type == kes::eWidgetType_TextBox) static_cast<kes::cWidgetTextBox*>(pWidget)->SetMaxTextLength(lValue);
    if (type == kes::eWidgetType_Label) static_cast<kes::cWidgetLabel*>(pWidget)->SetMaxTextLength(lValue);
    return;
  }
  if (type == kes::eWidgetType_Slider) {
    auto* pSlider = static_cast<kes::cWidgetSlider*>(pWidget);
    // Returning the call's result is allowed because both functions are void, and it skips the
    // warning below. A setter that returned a value would no longer compile in this form.
    if (sLow == "maxvalue") return pSlider->SetMaxValue(lValue);
    if (sLow == "value") return pSlider->SetValue(lValue);
    if (sLow == "barvaluesize") return pSlider->SetBarValueSize(lValue);
    if (sLow == "buttonvalueadd") return pSlider->SetButtonValueAdd(lValue);
  } else if (type == kes::eWidgetType_ComboBox && sLow == "maxshownitems") {
    return static_cast<kes::cWidgetComboBox*>(pWidget)->SetMaxShownItems(lValue);
  }
  // Reached for an unknown name and also for a known name on the wrong kind: "value" on a label is
  // reported here as not existing.
  kes::Warning("Int property '%s' does not exist", sProperty.c_str());
}

void SetWidgetColor_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sWidget = ArgString(apGen, 0), sProperty = ArgString(apGen, 1);
  // Arguments 0 and 1 are the two names, so the four colour parts start at index 2. Each is read
  // by its own index, so the order in which the compiler evaluates them does not matter.
  const kes::cColor color(ArgFloat(apGen, 2), ArgFloat(apGen, 3), ArgFloat(apGen, 4), ArgFloat(apGen, 5));
  kes::iWidget* pWidget = Widget(sWidget);
  if (pWidget == nullptr) return;
  if (kes::cString::ToLowerCase(sProperty) != "backgroundcolor") {
    kes::Warning("Color property '%s' does not exist", sProperty.c_str());
  } else if (pWidget->GetType() == kes::eWidgetType_Frame) {
    static_cast<kes::cWidgetFrame*>(pWidget)->SetBackgroundColor(color);
  }
}

void SetWidgetVec2_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sWidget = ArgString(apGen, 0), sProperty = ArgString(apGen, 1);
  const kes::cVector2f vValue(ArgFloat(apGen, 2), ArgFloat(apGen, 3));
  kes::iWidget* pWidget = Widget(sWidget);
  if (pWidget == nullptr) return;
  if (kes::cString::ToLowerCase(sProperty) == "size") {
    pWidget->SetSize(vValue);
  } else {
    kes::Warning("Vec2 property '%s' does not exist", sProperty.c_str());
  }
}

void SetWidgetVec3_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sWidget = ArgString(apGen, 0), sProperty = ArgString(apGen, 1);
  const kes::cVector3f vValue(ArgFloat(apGen, 2), ArgFloat(apGen, 3), ArgFloat(apGen, 4));
  kes::iWidget* pWidget = Widget(sWidget);
  if (pWidget == nullptr) return;
  if (kes::cString::ToLowerCase(sProperty) == "position") {
    pWidget->SetPosition(vValue);
  } else {
    kes::Warning("Vec3 property '%s' does not exist", sProperty.c_str());
  }
}

void SetWidgetString_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sWidget = ArgString(apGen, 0), sProperty = ArgString(apGen, 1), sValue = ArgString(apGen, 2);
  kes::iWidget* pWidget = Widget(sWidget);
  if (pWidget == nullptr) return;
  const kes::tString sLow = kes::cString::ToLowerCase(sProperty);
  // This cannot be null here, since Widget() found its widget through the same screen GUI. That is
  // why the font and image branches use it untested.
  cGameGui* pGui = ScreenGui();
  if (sLow == "font") {
    kes::cGuiSkinFont* pFont = pGui->GetFont(sValue);
    if (pFont == nullptr) {
      kes::Error("Could not find gui font %s!\n", sValue.c_str());
      return;
    }
    // A skin font is a set of typeface, colour and size, and all three are applied together. If
    // the font is not found, the function has left already and the widget keeps its old look.
    pWidget->SetDefaultFontType(pFont->mpFont);
    pWidget->SetDefaultFontColor(pFont->mColor);
    pWidget->SetDefaultFontSize(pFont->mvSize);
  } else if (sLow == "image") {
    kes::cGuiGfxElement* pImage = pGui->GetImage(sValue);
    if (pImage == nullptr) return;
    // The screen GUI keeps owning its images.
    if (pWidget->GetType() == kes::eWidgetType_Image) static_cast<kes::cWidgetImage*>(pWidget)->SetImage(pImage);
    // The image is looked up before the kind is tested. On a widget that is neither an image nor a
    // button it is found and then dropped without a message.
    if (pWidget->GetType() == kes::eWidgetType_Button) {
      static_cast<kes::cWidgetButton*>(pWidget)->SetImage(pImage, false);
    }
  } else {
    // All other names, "text" included, go on to SetText(), which finds the widget again by name
    // and logs the ones it does not know.
    SetText(sWidget, sProperty, kes::cString::To16Char(sValue), "String");
  }
}

void SetWidgetStringTrans_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sWidget = ArgString(apGen, 0), sProperty = ArgString(apGen, 1);
  const kes::tString sCat = ArgString(apGen, 2), sEntry = ArgString(apGen, 3);
  // The widget is looked for first so that nothing is translated, and no missing entry logged, for
  // a widget that does not exist.
  if (Widget(sWidget)) SetText(sWidget, sProperty, Translate(sCat, sEntry), "StringTrans");
}

void GetWidgetBool_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sWidget = ArgString(apGen, 0), sProperty = ArgString(apGen, 1);
  kes::iWidget* pWidget = Widget(sWidget);
  // False is also what the script gets for an unknown widget or property, so it cannot tell these
  // from a widget that is disabled or hidden.
  bool bResult = false;
  if (pWidget) {
    const kes::tString sLow = kes::cString::ToLowerCase(sProperty);
    if (sLow == "enabled") {
      bResult = pWidget->IsEnabled();
    } else if (sLow == "visible") {
      bResult = pWidget->IsVisible();
    } else {
      kes::Warning("Bool property '%s' does not exist", sProperty.c_str());
    }
  }
  apGen->SetReturnByte(bResult ? 1 : 0);
}

void GetWidgetInt_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sWidget = ArgString(apGen, 0), sProperty = ArgString(apGen, 1);
  kes::iWidget* pWidget = Widget(sWidget);
  int lResult = 0;
  if (pWidget) {
    const kes::tString sLow = kes::cString::ToLowerCase(sProperty);
    const kes::eWidgetType type = pWidget->GetType();
    // At most one of these two pointers is set, depending on the widget kind. The branches below
    // test them, and a known property on the wrong kind gives 0 without a warning.
    auto* pSlider = type == kes::eWidgetType_Slider ? static_cast<kes::cWidgetSlider*>(pWidget) : nullptr;
    auto* pCombo = type == kes::eWidgetType_ComboBox ? static_cast<kes::cWidgetComboBox*>(pWidget) : nullptr;
    if (sLow == "selecteditem") {
      if (pCombo) lResult = pCombo->GetSelectedItem();
      if (type == kes::eWidgetType_ListBox) lResult = static_cast<kes::cWidgetListBox*>(pWidget)->GetSelectedItem();
    } else if (sLow == "maxshownitems") {
      // Only a combo box has a drop-down list; the others give 0.
      if (pCombo) lResult = pCombo->GetMaxShownItems();
    } else if (sLow == "maxvalue" || sLow == "value" || sLow == "barvaluesize" || sLow == "buttonvalueadd") {
      if (pSlider && sLow == "maxvalue") lResult = pSlider->GetMaxValue();
      if (pSlider && sLow == "value") lResult = pSlider->GetValue();
      if (pSlider && sLow == "barvaluesize") lResult = pSlider->GetBarValueSize();
      if (pSlider && sLow == "buttonvalueadd") lResult = pSlider->GetButtonValueAdd();
    } else {
      kes::Warning("Int property '%s' does not exist", sProperty.c_str());
    }
  }
  // The cast keeps the bits, so a selection of -1 goes out as 0xFFFFFFFF and reads as -1 again in
  // a signed script int.
  apGen->SetReturnDWord(static_cast<AngelScript::asDWORD>(lResult));
}

void GetWidgetString_Generic(AngelScript::asIScriptGeneric* apGen) {
  const kes::tString sWidget = ArgString(apGen, 0), sProperty = ArgString(apGen, 1);
  kes::iWidget* pWidget = Widget(sWidget);
  kes::tString sResult;
  if (pWidget) {
    if (kes::cString::ToLowerCase(sProperty) == "text") {
      // Widget texts are wide while script strings are narrow, so the text is converted on its way
      // out, the reverse of the To16Char() in SetWidgetString.
      sResult = kes::cString::To8Char(pWidget->GetText());
    } else {
      kes::Warning("String property '%s' does not exist", sProperty.c_str());
    }
  }
  ReturnString(apGen, sResult);
}

}  // namespace GenericScript
