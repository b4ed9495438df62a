/*
 * Builds a screen GUI from the data read out of a GUI file and links its widgets to functions of
 * the GUI's own script. Loading runs in one fixed order: script, skin, set, fonts, images,
 * widgets, then the script's load function, because each step uses what the earlier ones made.
 * After that, control comes in two ways: the owner calls the start, update and exit methods, and
 * the engine calls the static callback functions with this object as a plain pointer. Both ways
 * end in a command string run by the script. Names are the link throughout: widgets find fonts and
 * images by name, and scripts name widgets, messages and their own functions.
 */
#include "GameGui.h"

#include "GameGuiFile.h"
#include "GameGuiTextView.h"
#include "Init.h"
#include "game/Game.h"
#include "gui/Gui.h"
#include "gui/GuiGfxAnimation.h"
#include "gui/GuiGfxElement.h"
#include "gui/GuiSet.h"
#include "gui/GuiSkinFont.h"
#include "gui/Widget.h"
#include "gui/WidgetButton.h"
#include "gui/WidgetCheckBox.h"
#include "gui/WidgetComboBox.h"
#include "gui/WidgetFrame.h"
#include "gui/WidgetImage.h"
#include "gui/WidgetLabel.h"
#include "gui/WidgetListBox.h"
#include "gui/WidgetSlider.h"
#include "gui/WidgetTextBox.h"
#include "gui/WidgetWindow.h"
#include "resources/FileSearcher.h"
#include "resources/FontManager.h"
#include "resources/Resources.h"
#include "system/Log.h"
#include "system/Script.h"
#include "system/ScriptManager.h"

namespace {

/// Message names given to script functions, by code; empty for codes scripts cannot bind.
const char* const kMessageNames[kes::eGuiMessage_LastEnum] = {"",
                                                              "MouseDown",
                                                              "MouseUp",
                                                              "MouseDoubleClick",
                                                              "MouseEnter",
                                                              "MouseLeave",
                                                              "",
                                                              "",
                                                              "",
                                                              "ButtonPressed",
                                                              "TextChange",
                                                              "CheckChange",
                                                              "KeyPress",
                                                              "SliderMove",
                                                              "SelectionChange"};

// Makes an empty widget of the given kind in the set; LoadWidgets fills in place, size, text and
// the rest afterwards, so zeros and empty strings are enough here. The orientation is passed in
// because a slider takes it at creation, and the other kinds ignore it. Returns null, with an
// error, for a type that has no case.
kes::iWidget* CreateWidgetFromType(kes::eWidgetType aType, const kes::tString& asName, kes::iWidget* apParent,
                                   kes::cGuiSet* apSet, kes::eWidgetSliderOrientation aOrientation) {
  const kes::cVector3f vPos(0, 0, 0);
  const kes::cVector2f vSize(0, 0);
  switch (aType) {
    case kes::eWidgetType_Window:
      return apSet->CreateWidgetWindow(vPos, vSize, L"", apParent, asName);
    case kes::eWidgetType_Button:
      return apSet->CreateWidgetButton(vPos, vSize, L"", apParent, asName);
    case kes::eWidgetType_Frame:
      return apSet->CreateWidgetFrame(vPos, vSize, false, apParent, asName);
    case kes::eWidgetType_Label:
      return apSet->CreateWidgetLabel(vPos, vSize, L"", apParent, asName);
    case kes::eWidgetType_Slider:
      return apSet->CreateWidgetSlider(aOrientation, vPos, vSize, 1, apParent, asName);
    case kes::eWidgetType_TextBox:
      return apSet->CreateWidgetTextBox(vPos, vSize, L"", apParent, asName);
    case kes::eWidgetType_CheckBox:
      return apSet->CreateWidgetCheckBox(vPos, vSize, L"", apParent, asName);
    case kes::eWidgetType_Image:
      return apSet->CreateWidgetImage("", vPos, vSize, kes::eGuiMaterial_Alpha, false, apParent, asName);
    case kes::eWidgetType_ListBox:
      return apSet->CreateWidgetListBox(vPos, vSize, apParent, asName);
    case kes::eWidgetType_ComboBox:
      return apSet->CreateWidgetComboBox(vPos, vSize, L"", apParent, asName);
    default:
      break;
  }
  kes::Error("Could not create widget of type %d\n", static_cast<int>(aType));
  return nullptr;
}

// Splits the "Items" attribute at its bars and adds the pieces in file order, so an item's index
// in the widget is its place among the non-empty pieces. A missing attribute becomes an empty
// string and adds nothing.
void AddItems(kes::iWidgetItemContainer* apContainer, const char* asItems) {
  for (const kes::tWString& sItem : cGameGuiFile::SplitItems(kes::cString::ToString(asItems, ""))) {
    apContainer->AddItem(sItem);
  }
}

}  // namespace

//-----------------------------------------------------------------------------------------

cGameGui::cGameGui(cInit* apInit, const kes::tString& asSetName)
    : iUpdateable("GameGui"), mpInit(apInit), mpGui(apInit->mpGame->GetGui()), msSetName(asSetName) {}

// Also has to cope with a half-loaded GUI: LoadFromFile can stop before the script or the set
// exists, so both are tested for null. Images and fonts sit either in a map or in the list for
// names already taken, not in both, so each is released once.
cGameGui::~cGameGui() {
  if (mpScript) mpInit->mpGame->GetResources()->GetScriptManager()->Destroy(mpScript);
  for (auto& image : m_mapImages) mpGui->DestroyGfx(image.second);
  for (kes::cGuiGfxElement* pImage : mvUnnamedImages) mpGui->DestroyGfx(pImage);
  for (auto& font : m_mapFonts) delete font.second;
  for (kes::cGuiSkinFont* pFont : mvUnnamedFonts) delete pFont;
  // The set deletes an open text viewer or message box before its widgets.
  if (mpSet) mpGui->DestroySet(mpSet);
  for (auto& callback : m_mapCallbacks) delete callback.second;
}

// The file is read completely before anything is made, so a bad file leaves no engine objects
// behind. A later failure returns with the members already set, and the destructor releases them.
bool cGameGui::LoadFromFile(const kes::tString& asFile) {
  msFile = asFile;
  kes::cResources* pResources = mpInit->mpGame->GetResources();
  const kes::tString sPath = pResources->GetFileSearcher()->GetFilePath(asFile);
  if (sPath.empty()) {
    kes::Error("Could not find file '%s'!\n", asFile.c_str());
    return false;
  }
  cGameGuiFileData data;
  if (!cGameGuiFile::ReadFile(sPath, asFile, data)) return false;

  // A GUI without a script file is allowed: mpScript stays null and RunScriptCommand then does
  // nothing.
  if (!data.msScriptFile.empty()) mpScript = pResources->GetScriptManager()->CreateScript(data.msScriptFile);

  mpSkin = mpGui->CreateSkin(data.msSkinFile);
  if (mpSkin == nullptr) return false;

  mbIsFullScreen = data.mbIsFullScreen;
  mpSet = mpGui->CreateSet(msSetName, mpSkin);
  if (mpSet == nullptr) {
    kes::Error("Could not create gui set '%s' for '%s'\n", msSetName.c_str(), asFile.c_str());
    return false;
  }
  // Fonts and images come before the widgets, since LoadWidgets looks both up by name while it
  // fills each widget.
  LoadFonts(data);
  LoadImages(data);
  LoadWidgets(data.mvWidgets, nullptr);

  // Runs last, so that the load function can already find the widgets by name and bind callbacks
  // to them.
  RunScriptCommand("OnLoad()");
  return true;
}

// Makes one skin font per entry of the file. The first entry with a name keeps it; a later one
// with the same name goes to mvUnnamedFonts, where only the destructor reaches it.
void cGameGui::LoadFonts(const cGameGuiFileData& aData) {
  kes::cFontManager* pFontManager = mpInit->mpGame->GetResources()->GetFontManager();
  for (const cGameGuiFileFont& font : aData.mvFonts) {
    auto* pFont = new kes::cGuiSkinFont(mpGui);
    // An entry without a file gets no glyphs but still carries a size and a colour, which
    // LoadWidgets applies on their own.
    pFont->mpFont = font.msFile.empty() ? nullptr : pFontManager->CreateFontData(font.msFile, 16, 32, 255);
    pFont->mvSize = font.mvSize;
    pFont->mColor = font.mColor;
    pFont->mpMaterial = mpGui->GetMaterial(font.mMaterial);
    if (m_mapFonts.count(font.msName) == 0) {
      m_mapFonts[font.msName] = pFont;
    } else {
      mvUnnamedFonts.push_back(pFont);
    }
  }
}

// Makes one graphics element per image entry, by the kind the file reader chose. As with fonts,
// the first entry with a name wins and later ones are only kept for release.
void cGameGui::LoadImages(const cGameGuiFileData& aData) {
  for (const cGameGuiFileImage& image : aData.mvImages) {
    kes::cGuiGfxElement* pGfx = nullptr;
    switch (image.mKind) {
      case eGameGuiImageKind_FilledRect:
        pGfx = mpGui->CreateGfxFilledRect(image.mColor, image.mMaterial, true);
        break;
      case eGameGuiImageKind_Texture:
        pGfx = mpGui->CreateGfxTexture(image.msFile, image.mMaterial, image.mColor, false, true);
        break;
      case eGameGuiImageKind_Buffer:
        pGfx = mpGui->CreateGfxImageBuffer(image.msFile, image.mMaterial, true, image.mColor, true);
        // The frame length and play mode are set before the animation starts. An element that came
        // out with no animation is kept as it is.
        if (pGfx && pGfx->GetAnimationNum() > 0) {
          pGfx->GetAnimation(0)->SetFrameLength(image.mfAnimFrameTime);
          pGfx->GetAnimation(0)->SetType(image.mAnimMode);
          pGfx->PlayAnimation(0);
        }
        break;
      case eGameGuiImageKind_Image:
        pGfx = mpGui->CreateGfxImage(image.msFile, image.mMaterial, image.mColor, true);
        break;
    }
    // The GUI module has said why it could not make the element.
    if (pGfx == nullptr) continue;

    pGfx->SetOffset(kes::cVector3f(image.mvOffset.x, image.mvOffset.y, 0));
    // The reader fills in (-1, -1) when the file gives no active size, so a negative x means
    // "leave the element's own size". With "64 32" x is 64 and the size is set.
    if (image.mvActiveSize.x >= 0) pGfx->SetActiveSize(image.mvActiveSize);
    if (m_mapImages.count(image.msName) == 0) {
      m_mapImages[image.msName] = pGfx;
    } else {
      mvUnnamedImages.push_back(pGfx);
    }
  }
}

// Creates the widgets of one level and calls itself for the children of each, with the new widget
// as their parent; the top call passes a null parent. A widget that cannot be made is skipped
// together with its children, because they would have no parent to hang on.
void cGameGui::LoadWidgets(const std::vector<cGameGuiFileWidget>& avWidgets, kes::iWidget* apParent) {
  for (const cGameGuiFileWidget& w : avWidgets) {
    kes::iWidget* pWidget = CreateWidgetFromType(w.mType, w.msName, apParent, mpSet, w.mOrientation);
    if (pWidget == nullptr) continue;

    pWidget->SetPosition(w.mvPosition);
    pWidget->SetSize(w.mvSize);
    pWidget->SetEnabled(w.mbEnabled);
    pWidget->SetVisible(w.mbVisible);
    // A translated text needs both the category and the entry. When either is empty, the plain
    // Text attribute is used, which may itself be empty.
    if (!w.msTextCat.empty() && !w.msTextEntry.empty()) {
      pWidget->SetText(mpInit->mpGame->GetResources()->Translate(w.msTextCat, w.msTextEntry));
    } else {
      pWidget->SetText(kes::cString::To16Char(w.msText));
    }

    // A refused number's warning names its attribute.
    auto Int = [&w](const char* asKey, int alDefault) {
      return kes::cString::ToInt(w.Attribute(asKey), alDefault, asKey);
    };
    auto Float = [&w](const char* asKey, float afDefault) {
      return kes::cString::ToFloat(w.Attribute(asKey), afDefault, asKey);
    };
    // Set to false by the kinds that ignore the Font attribute: windows, frames, sliders and
    // images.
    bool bHasFont = true;
    switch (w.mType) {
      case kes::eWidgetType_Window:
        static_cast<kes::cWidgetWindow*>(pWidget)->SetStatic(kes::cString::ToBool(w.Attribute("Static"), false));
        bHasFont = false;
        break;
      case kes::eWidgetType_Button:
        // The name is looked up among the images made by LoadImages. Without an Image attribute
        // the name is empty, and GetImage gives null without an error.
        static_cast<kes::cWidgetButton*>(pWidget)->SetImage(GetImage(kes::cString::ToString(w.Attribute("Image"), "")),
                                                            false);
        break;
      case kes::eWidgetType_Frame: {
        auto* pFrame = static_cast<kes::cWidgetFrame*>(pWidget);
        pFrame->SetBackgroundColor(kes::cString::ToColor(w.Attribute("BackgroundColor"), kes::cColor(1, 1)));
        pFrame->SetBackgroundZ(Float("BackgroundZ", 0.5f));
        pFrame->SetDrawBackground(kes::cString::ToBool(w.Attribute("DrawBackground"), false));
        pFrame->SetDrawFrame(kes::cString::ToBool(w.Attribute("DrawFrame"), false));
        bHasFont = false;
        break;
      }
      case kes::eWidgetType_Label: {
        auto* pLabel = static_cast<kes::cWidgetLabel*>(pWidget);
        pLabel->SetWordWrap(kes::cString::ToBool(w.Attribute("WordWrap"), false));
        pLabel->SetMaxTextLength(Int("MaxTextLength", -1));
        pLabel->SetTextAlign(cGameGuiFile::ToTextAlign(w.Attribute("TextAlign")));
        break;
      }
      case kes::eWidgetType_Slider: {
        auto* pSlider = static_cast<kes::cWidgetSlider*>(pWidget);
        // The maximum goes in before the value, so the widget has the file's range by the time the
        // value arrives.
        pSlider->SetMaxValue(Int("MaxValue", 0));
        pSlider->SetValue(Int("Value", 0));
        pSlider->SetBarValueSize(Int("BarValueSize", 1));
        pSlider->SetButtonValueAdd(Int("ButtonValueAdd", 1));
        bHasFont = false;
        break;
      }
      case kes::eWidgetType_TextBox: {
        auto* pTextBox = static_cast<kes::cWidgetTextBox*>(pWidget);
        pTextBox->SetCanEdit(kes::cString::ToBool(w.Attribute("CanEdit"), true));
        pTextBox->SetMaxTextLength(Int("MaxTextLength", -1));
        break;
      }
      case kes::eWidgetType_CheckBox:
        static_cast<kes::cWidgetCheckBox*>(pWidget)->SetChecked(kes::cString::ToBool(w.Attribute("Checked"), false));
        break;
      case kes::eWidgetType_Image:
        static_cast<kes::cWidgetImage*>(pWidget)->SetImage(GetImage(kes::cString::ToString(w.Attribute("Image"), "")));
        bHasFont = false;
        break;
      case kes::eWidgetType_ListBox: {
        auto* pList = static_cast<kes::cWidgetListBox*>(pWidget);
        pList->SetBackgroundZ(Float("BackgroundZ", -0.5f));
        // Items must be added before the selection, since SelectedItem is an index into them. The
        // default of -1 is no item's index.
        AddItems(pList, w.Attribute("Items"));
        pList->SetSelectedItem(Int("SelectedItem", -1), false);
        break;
      }
      case kes::eWidgetType_ComboBox: {
        auto* pCombo = static_cast<kes::cWidgetComboBox*>(pWidget);
        pCombo->SetCanEdit(kes::cString::ToBool(w.Attribute("CanEdit"), false));
        pCombo->SetMaxShownItems(Int("MaxShownItems", 12));
        // Same order as for the list box: the items first, then the index that refers to them.
        AddItems(pCombo, w.Attribute("Items"));
        pCombo->SetSelectedItem(Int("SelectedItem", -1), false);
        break;
      }
      default:
        break;
    }
    // The widget takes the font's glyphs, colour and size; its material stays the skin's.
    if (bHasFont) {
      // An empty or missing Font attribute gives null without an error, and the widget then keeps
      // the font it was made with.
      if (kes::cGuiSkinFont* pFont = GetFont(kes::cString::ToString(w.Attribute("Font"), ""))) {
        if (pFont->mpFont) pWidget->SetDefaultFontType(pFont->mpFont);
        pWidget->SetDefaultFontColor(pFont->mColor);
        pWidget->SetDefaultFontSize(pFont->mvSize);
      }
    }
    // Comes after the parent is fully set up. A widget without children passes an empty list,
    // which ends the recursion.
    LoadWidgets(w.mvChildren, pWidget);
  }
}

//-----------------------------------------------------------------------------------------

void cGameGui::Start() { RunScriptCommand("OnStart()"); }

// The script must define this function if there is a script at all, since the command is run at
// each update whether or not anything has changed.
void cGameGui::Update(float) { RunScriptCommand("OnUpdate()"); }

// The exit function runs first, while the bindings still exist. Clearing the map along with the
// deletes matters because the destructor goes through the same map and would otherwise delete the
// records twice.
void cGameGui::Exit() {
  RunScriptCommand("OnExit()");
  for (auto& callback : m_mapCallbacks) delete callback.second;
  m_mapCallbacks.clear();
}

// The command is the text of a whole call, such as "OnStart()". The callbacks below build theirs
// with arguments before passing it here.
void cGameGui::RunScriptCommand(const kes::tString& asCommand) {
  if (mpScript != nullptr) mpScript->RunOrWarn(asCommand, "Could not run command '%s' for gui!\n");
}

// The element stays owned by this GUI, so the pointer is good only until the GUI is destroyed.
kes::cGuiGfxElement* cGameGui::GetImage(const kes::tString& asName) {
  if (asName.empty()) return nullptr;
  auto it = m_mapImages.find(asName);
  if (it == m_mapImages.end()) {
    kes::Error("Could not find image '%s'\n", asName.c_str());
    return nullptr;
  }
  return it->second;
}

// Works like GetImage for fonts: an entry whose name was already taken is not reachable here, and
// the first one is returned.
kes::cGuiSkinFont* cGameGui::GetFont(const kes::tString& asName) {
  if (asName.empty()) return nullptr;
  auto it = m_mapFonts.find(asName);
  if (it == m_mapFonts.end()) {
    kes::Error("Could not find font '%s'\n", asName.c_str());
    return nullptr;
  }
  return it->second;
}

//-----------------------------------------------------------------------------------------

kes::eGuiMessage cGameGui::StringToGuiMessage(const kes::tString& asName) {
  // Both sides are put in lower case, so "buttonpressed" and "ButtonPressed" both give code 9, the
  // name's place in the table.
  const kes::tString sLower = kes::cString::ToLowerCase(asName);
  for (int i = 0; i < kes::eGuiMessage_LastEnum; ++i) {
    // Blank table entries are passed over; without this test an empty name would match code 0
    // instead of being reported.
    if (kMessageNames[i][0] != 0 && sLower == kes::cString::ToLowerCase(kMessageNames[i])) {
      return static_cast<kes::eGuiMessage>(i);
    }
  }
  kes::Warning("Gui Message %s does not exist!\n", asName.c_str());
  // This value lies one past the last code, so AddCallback turns it down and a misspelt name binds
  // nothing.
  return kes::eGuiMessage_LastEnum;
}

kes::tString cGameGui::GuiMessageToString(kes::eGuiMessage aMessage) {
  // The range test must come before the table is read, because the end value that
  // StringToGuiMessage returns for unknown names is outside it.
  if (aMessage < 0 || aMessage >= kes::eGuiMessage_LastEnum) return "";
  return kMessageNames[aMessage];
}

void cGameGui::AddCallback(const kes::tString& asWidget, kes::eGuiMessage aMessage, const kes::tString& asFunction) {
  // The code is used below as an index into mvFunctions, so anything outside the array is dropped
  // here, without a further warning.
  if (aMessage < 0 || aMessage >= kes::eGuiMessage_LastEnum) return;
  kes::iWidget* pWidget = mpSet ? mpSet->GetWidgetFromName(asWidget) : nullptr;
  if (pWidget == nullptr) {
    kes::Warning("Could not find widget '%s'\n", asWidget.c_str());
    return;
  }
  // The reference points into the map: a widget bound for the first time gets a null entry, which
  // the next line fills with a record. Later bindings of that widget share the record.
  cGameGuiCallback*& pCallback = m_mapCallbacks[pWidget];
  if (pCallback == nullptr) pCallback = new cGameGuiCallback();
  // The engine callback is added only while the slot is empty. Binding "A" and then "B" to the
  // same message therefore swaps the name but leaves one engine callback, so B runs once per
  // message and A no longer runs.
  if (pCallback->mvFunctions[aMessage].empty()) pWidget->AddCallback(aMessage, this, CallbackFunc_static_gui);
  pCallback->mvFunctions[aMessage] = asFunction;
}

// Turns an engine message into a script call. A widget without a record gives a warning and false;
// a known widget gives true even if no function is bound to this message.
bool cGameGui::CallbackFunc(kes::iWidget* apWidget, kes::cGuiMessageData& aData) {
  auto it = m_mapCallbacks.find(apWidget);
  if (it == m_mapCallbacks.end()) {
    kes::Warning("widget %s was not found in callback map!\n", apWidget->GetName().c_str());
    return false;
  }
  const kes::eGuiMessage message = aData.mMessage;
  if (message < 0 || message >= kes::eGuiMessage_LastEnum) return true;
  const kes::tString& sFunction = it->second->mvFunctions[message];
  if (!sFunction.empty()) {
    // The script function gets the widget's name, the message's name and the message's number. For
    // a widget "Ok" bound to "OnPress", a press with value 0 runs OnPress("Ok","ButtonPressed",0).
    // The string is complete before the script starts, so nothing from the record is read after
    // that, even if the script changes the bindings.
    RunScriptCommand(sFunction + "(\"" + apWidget->GetName() + "\",\"" + GuiMessageToString(message) + "\"," +
                     std::to_string(aData.mlVal) + ")");
  }
  return true;
}

// The engine takes a plain function and an object pointer. apObject is the "this" that AddCallback
// handed over as a cGameGui pointer, so the cast back must name exactly that class.
bool cGameGui::CallbackFunc_static_gui(void* apObject, kes::iWidget* apWidget, kes::cGuiMessageData& aData) {
  return static_cast<cGameGui*>(apObject)->CallbackFunc(apWidget, aData);
}

void cGameGui::CreatePopUp(const kes::tWString& asCaption, const kes::tWString& asText, const kes::tWString& asButton1,
                           const kes::tWString& asButton2, const kes::tString& asFunction) {
  if (mpSet == nullptr) return;
  // There is one slot for the answer's function, not one per box. It is left alone when there is
  // no set, as the call returns before this line.
  msPopUpCallback = asFunction;
  mpSet->CreatePopUpMessageBox(asCaption, asText, asButton1, asButton2, this, PopUpCallback_static_gui);
}

bool cGameGui::PopUpCallback(kes::iWidget*, kes::cGuiMessageData& aData) {
  // An empty name means that nobody wants the answer, or that it has been delivered already.
  if (msPopUpCallback.empty()) return true;
  const kes::tString sCommand = msPopUpCallback + "(" + std::to_string(aData.mlVal) + ")";
  // Cleared before the command runs, because the called function may open another pop-up. Clearing
  // afterwards would wipe the function that the new box has just stored. With "OnAnswer" stored
  // and the second button pressed, the command is "OnAnswer(1)".
  msPopUpCallback = "";
  RunScriptCommand(sCommand);
  return true;
}

// Counterpart of CallbackFunc_static_gui for message boxes; apObject is the "this" given in
// CreatePopUp.
bool cGameGui::PopUpCallback_static_gui(void* apObject, kes::iWidget* apWidget, kes::cGuiMessageData& aData) {
  return static_cast<cGameGui*>(apObject)->PopUpCallback(apWidget, aData);
}

void cGameGui::CreateTextViewer(const kes::tWString& asTitle, const kes::tString& asTextCat,
                                const kes::tString& asTextEntry, const kes::tString& asFunction, bool abNoteAdded) {
  // Without a set there would be nothing to own and delete the viewer, so none is made.
  if (mpSet == nullptr) return;
  // The set owns the viewer from here and deletes it when it is closed or the set goes.
  new cGameGuiTextView(mpInit, this, asTitle, asTextCat, asTextEntry, asFunction, abNoteAdded);
}
