#include "GameGui.h"

#include <tinyxml.h>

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
#include "system/XmlFile.h"

namespace {

/// Message names given to script functions, by code; empty for codes scripts cannot bind.
const char* const kMessageNames[kes::eGuiMessage_LastEnum] = {
    "",           "MouseDown",     "MouseUp",    "MouseDoubleClick", "MouseEnter",
    "MouseLeave", "",              "",           "",                 "ButtonPressed",
    "TextChange", "CheckChange",   "KeyPress",   "SliderMove",       "SelectionChange"};

const char* const kWidgetNames[] = {"window", "button", "frame",    "label",   "slider",
                                    "textbox", "checkbox", "image", "listbox", "combobox"};

kes::tString LowerAttribute(TiXmlElement* apElement, const char* asName) {
  const char* sValue = apElement->Attribute(asName);
  return sValue ? kes::cString::ToLowerCase(sValue) : kes::tString();
}

kes::tString TextAttribute(TiXmlElement* apElement, const char* asName) {
  return kes::cString::ToString(apElement->Attribute(asName), "");
}

kes::eGuiMaterial ToMaterial(const char* asType) {
  if (asType == nullptr) return kes::eGuiMaterial_Alpha;
  const kes::tString sType = kes::cString::ToLowerCase(asType);
  const char* const vNames[] = {"diffuse", "alpha", "font_normal", "additive", "modulative"};
  for (int i = 0; i < kes::eGuiMaterial_LastEnum; ++i) {
    if (sType == vNames[i]) return static_cast<kes::eGuiMaterial>(i);
  }
  kes::Warning("Material type '%s' does not exist!\n", sType.c_str());
  return kes::eGuiMaterial_Alpha;
}

kes::eGuiGfxAnimationType ToAnimationType(const char* asType) {
  if (asType == nullptr) return kes::eGuiGfxAnimationType_Loop;
  const kes::tString sType = kes::cString::ToLowerCase(asType);
  const char* const vNames[] = {"loop", "stop_at_end", "oscillate", "random"};
  for (int i = 0; i < kes::eGuiGfxAnimationType_LastEnum; ++i) {
    if (sType == vNames[i]) return static_cast<kes::eGuiGfxAnimationType>(i);
  }
  kes::Warning("Animation type '%s' does not exist!\n", sType.c_str());
  return kes::eGuiGfxAnimationType_Loop;
}

kes::eWidgetSliderOrientation ToSliderOrientation(const char* asOrientation) {
  if (asOrientation == nullptr || kes::cString::ToLowerCase(asOrientation) == "horizontal") {
    return kes::eWidgetSliderOrientation_Horizontal;
  }
  return kes::eWidgetSliderOrientation_Vertical;
}

/// The widget kind of an element name in any case; the root kind for names of no kind.
kes::eWidgetType ToWidgetType(const kes::tString& asLowerName) {
  for (int i = 0; i < 10; ++i) {
    if (asLowerName == kWidgetNames[i]) return static_cast<kes::eWidgetType>(i + 1);
  }
  return kes::eWidgetType_Root;
}

kes::iWidget* CreateWidgetFromType(kes::eWidgetType aType, const kes::tString& asName, kes::iWidget* apParent,
                                   kes::cGuiSet* apSet, kes::eWidgetSliderOrientation aOrientation) {
  const kes::cVector3f vPos(0, 0, 0);
  const kes::cVector2f vSize(0, 0);
  switch (aType) {
    case kes::eWidgetType_Window: return apSet->CreateWidgetWindow(vPos, vSize, L"", apParent, asName);
    case kes::eWidgetType_Button: return apSet->CreateWidgetButton(vPos, vSize, L"", apParent, asName);
    case kes::eWidgetType_Frame: return apSet->CreateWidgetFrame(vPos, vSize, false, apParent, asName);
    case kes::eWidgetType_Label: return apSet->CreateWidgetLabel(vPos, vSize, L"", apParent, asName);
    case kes::eWidgetType_Slider: return apSet->CreateWidgetSlider(aOrientation, vPos, vSize, 1, apParent, asName);
    case kes::eWidgetType_TextBox: return apSet->CreateWidgetTextBox(vPos, vSize, L"", apParent, asName);
    case kes::eWidgetType_CheckBox: return apSet->CreateWidgetCheckBox(vPos, vSize, L"", apParent, asName);
    case kes::eWidgetType_Image:
      return apSet->CreateWidgetImage("", vPos, vSize, kes::eGuiMaterial_Alpha, false, apParent, asName);
    case kes::eWidgetType_ListBox: return apSet->CreateWidgetListBox(vPos, vSize, apParent, asName);
    case kes::eWidgetType_ComboBox: return apSet->CreateWidgetComboBox(vPos, vSize, L"", apParent, asName);
    default: break;
  }
  kes::Error("Could not create widget of type %d\n", static_cast<int>(aType));
  return nullptr;
}

/// The "Items" list: pieces between bars, empty ones skipped.
void AddItems(kes::iWidgetItemContainer* apContainer, const kes::tString& asItems) {
  size_t lStart = 0;
  while (lStart <= asItems.size()) {
    size_t lEnd = asItems.find('|', lStart);
    if (lEnd == kes::tString::npos) lEnd = asItems.size();
    if (lEnd > lStart) apContainer->AddItem(kes::cString::To16Char(asItems.substr(lStart, lEnd - lStart)));
    lStart = lEnd + 1;
  }
}

}  // namespace

//-----------------------------------------------------------------------------------------

cGameGui::cGameGui(cInit* apInit, const kes::tString& asSetName)
    : iUpdateable("GameGui"), mpInit(apInit), mpGui(apInit->mpGame->GetGui()), msSetName(asSetName) {}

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

bool cGameGui::LoadFromFile(const kes::tString& asFile) {
  msFile = asFile;
  kes::cResources* pResources = mpInit->mpGame->GetResources();
  const kes::tString sPath = pResources->GetFileSearcher()->GetFilePath(asFile);
  if (sPath.empty()) {
    kes::Error("Could not find file '%s'!\n", asFile.c_str());
    return false;
  }
  TiXmlDocument doc;
  kes::tString sReason;
  if (!kes::LoadXmlFile(doc, sPath, sReason)) {
    kes::Error("Couldn't load XML file '%s'!\n", sPath.c_str());
    return false;
  }
  TiXmlElement* pRoot = doc.RootElement();
  TiXmlElement* pMain = pRoot ? pRoot->FirstChildElement("Main") : nullptr;
  if (pMain == nullptr) {
    kes::Error("Could not find main element in '%s'\n", asFile.c_str());
    return false;
  }

  const kes::tString sScript = TextAttribute(pMain, "ScriptFile");
  if (!sScript.empty()) mpScript = pResources->GetScriptManager()->CreateScript(sScript);

  mpSkin = mpGui->CreateSkin(TextAttribute(pMain, "SkinFile"));
  if (mpSkin == nullptr) return false;

  mbIsFullScreen = kes::cString::ToBool(pMain->Attribute("IsFullScreen"), false);
  mpSet = mpGui->CreateSet(msSetName, mpSkin);
  if (mpSet == nullptr) {
    kes::Error("Could not create gui set '%s' for '%s'\n", msSetName.c_str(), asFile.c_str());
    return false;
  }

  TiXmlElement* pFonts = pRoot->FirstChildElement("Fonts");
  if (pFonts == nullptr) {
    kes::Error("Could not find Fonts element in '%s'\n", asFile.c_str());
    return false;
  }
  LoadFontsFromElement(pFonts);

  TiXmlElement* pImages = pRoot->FirstChildElement("Images");
  if (pImages == nullptr) {
    kes::Error("Could not find Images element in '%s'\n", asFile.c_str());
    return false;
  }
  LoadImagesFromElement(pImages);

  TiXmlElement* pWidgets = pRoot->FirstChildElement("Widgets");
  if (pWidgets == nullptr) {
    kes::Error("Could not find Widget element in '%s'\n", asFile.c_str());
    return false;
  }
  LoadWidgetsFromElement(pWidgets, nullptr);

  RunScriptCommand("OnLoad()");
  return true;
}

void cGameGui::LoadFontsFromElement(TiXmlElement* apElement) {
  kes::cFontManager* pFontManager = mpInit->mpGame->GetResources()->GetFontManager();
  for (TiXmlElement* pChild = apElement->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
    const kes::tString sName = TextAttribute(pChild, "Name");
    const kes::tString sFile = TextAttribute(pChild, "File");
    auto* pFont = new kes::cGuiSkinFont(mpGui);
    pFont->mpFont = sFile.empty() ? nullptr : pFontManager->CreateFontData(sFile, 16, 32, 255);
    pFont->mvSize = kes::cString::ToVector2f(pChild->Attribute("Size"), kes::cVector2f(12, 12));
    pFont->mColor = kes::cString::ToColor(pChild->Attribute("Color"), kes::cColor(1, 1));
    pFont->mpMaterial = mpGui->GetMaterial(ToMaterial(pChild->Attribute("Material")));
    if (m_mapFonts.count(sName) == 0) {
      m_mapFonts[sName] = pFont;
    } else {
      mvUnnamedFonts.push_back(pFont);
    }
  }
}

void cGameGui::LoadImagesFromElement(TiXmlElement* apElement) {
  for (TiXmlElement* pChild = apElement->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
    const kes::tString sName = TextAttribute(pChild, "Name");
    const kes::tString sFile = TextAttribute(pChild, "File");
    const kes::cColor color = kes::cString::ToColor(pChild->Attribute("Color"), kes::cColor(1, 1));
    const kes::eGuiMaterial material = ToMaterial(pChild->Attribute("Material"));
    const bool bAnimated = kes::cString::ToBool(pChild->Attribute("Animated"), false);

    kes::cGuiGfxElement* pGfx = nullptr;
    if (sFile.empty()) {
      pGfx = mpGui->CreateGfxFilledRect(color, material, true);
    } else if (kes::cString::ToLowerCase(pChild->ValueStr()) == "texture") {
      pGfx = mpGui->CreateGfxTexture(sFile, material, color, false, true);
    } else if (bAnimated) {
      pGfx = mpGui->CreateGfxImageBuffer(sFile, material, true, color, true);
      if (pGfx && pGfx->GetAnimationNum() > 0) {
        kes::cGuiGfxAnimation* pAnim = pGfx->GetAnimation(0);
        pAnim->SetFrameLength(kes::cString::ToFloat(pChild->Attribute("AnimFrameTime"), 1));
        pAnim->SetType(ToAnimationType(pChild->Attribute("AnimMode")));
        pGfx->PlayAnimation(0);
      }
    } else {
      pGfx = mpGui->CreateGfxImage(sFile, material, color, true);
    }
    // The GUI module has said why it could not make the element.
    if (pGfx == nullptr) continue;

    const kes::cVector2f vOffset = kes::cString::ToVector2f(pChild->Attribute("Offset"), kes::cVector2f(0, 0));
    pGfx->SetOffset(kes::cVector3f(vOffset.x, vOffset.y, 0));
    const kes::cVector2f vActive = kes::cString::ToVector2f(pChild->Attribute("ActiveSize"), kes::cVector2f(-1, -1));
    if (vActive.x >= 0) pGfx->SetActiveSize(vActive);

    if (m_mapImages.count(sName) == 0) {
      m_mapImages[sName] = pGfx;
    } else {
      mvUnnamedImages.push_back(pGfx);
    }
  }
}

void cGameGui::LoadWidgetsFromElement(TiXmlElement* apElement, kes::iWidget* apParent) {
  for (TiXmlElement* pChild = apElement->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
    const kes::eWidgetType type = ToWidgetType(kes::cString::ToLowerCase(pChild->ValueStr()));
    if (type == kes::eWidgetType_Root) {
      kes::Error("Widget type %s does not exist!\n", pChild->Value());
      continue;
    }
    const kes::tString sName = TextAttribute(pChild, "Name");
    kes::iWidget* pWidget =
        CreateWidgetFromType(type, sName, apParent, mpSet, ToSliderOrientation(pChild->Attribute("Orientation")));
    if (pWidget == nullptr) continue;

    pWidget->SetPosition(kes::cString::ToVector3f(pChild->Attribute("Position"), kes::cVector3f(0, 0, 0)));
    pWidget->SetSize(kes::cString::ToVector2f(pChild->Attribute("Size"), kes::cVector2f(0, 0)));
    pWidget->SetEnabled(kes::cString::ToBool(pChild->Attribute("Enabled"), true));
    pWidget->SetVisible(kes::cString::ToBool(pChild->Attribute("Visible"), true));
    const kes::tString sTextCat = TextAttribute(pChild, "TextCat");
    const kes::tString sTextEntry = TextAttribute(pChild, "TextEntry");
    if (!sTextCat.empty() && !sTextEntry.empty()) {
      pWidget->SetText(mpInit->mpGame->GetResources()->Translate(sTextCat, sTextEntry));
    } else {
      pWidget->SetText(kes::cString::To16Char(TextAttribute(pChild, "Text")));
    }

    bool bHasFont = true;
    switch (type) {
      case kes::eWidgetType_Window:
        static_cast<kes::cWidgetWindow*>(pWidget)->SetStatic(kes::cString::ToBool(pChild->Attribute("Static"), false));
        bHasFont = false;
        break;
      case kes::eWidgetType_Button:
        static_cast<kes::cWidgetButton*>(pWidget)->SetImage(GetImage(TextAttribute(pChild, "Image")), false);
        break;
      case kes::eWidgetType_Frame: {
        auto* pFrame = static_cast<kes::cWidgetFrame*>(pWidget);
        pFrame->SetBackgroundColor(kes::cString::ToColor(pChild->Attribute("BackgroundColor"), kes::cColor(1, 1)));
        pFrame->SetBackgroundZ(kes::cString::ToFloat(pChild->Attribute("BackgroundZ"), 0.5f));
        pFrame->SetDrawBackground(kes::cString::ToBool(pChild->Attribute("DrawBackground"), false));
        pFrame->SetDrawFrame(kes::cString::ToBool(pChild->Attribute("DrawFrame"), false));
        bHasFont = false;
        break;
      }
      case kes::eWidgetType_Label: {
        auto* pLabel = static_cast<kes::cWidgetLabel*>(pWidget);
        pLabel->SetWordWrap(kes::cString::ToBool(pChild->Attribute("WordWrap"), false));
        pLabel->SetMaxTextLength(kes::cString::ToInt(pChild->Attribute("MaxTextLength"), -1));
        const kes::tString sAlign = LowerAttribute(pChild, "TextAlign");
        pLabel->SetTextAlign(sAlign == "right"    ? kes::eFontAlign_Right
                             : sAlign == "center" ? kes::eFontAlign_Center
                                                  : kes::eFontAlign_Left);
        break;
      }
      case kes::eWidgetType_Slider: {
        auto* pSlider = static_cast<kes::cWidgetSlider*>(pWidget);
        pSlider->SetMaxValue(kes::cString::ToInt(pChild->Attribute("MaxValue"), 0));
        pSlider->SetValue(kes::cString::ToInt(pChild->Attribute("Value"), 0));
        pSlider->SetBarValueSize(kes::cString::ToInt(pChild->Attribute("BarValueSize"), 1));
        pSlider->SetButtonValueAdd(kes::cString::ToInt(pChild->Attribute("ButtonValueAdd"), 1));
        bHasFont = false;
        break;
      }
      case kes::eWidgetType_TextBox: {
        auto* pTextBox = static_cast<kes::cWidgetTextBox*>(pWidget);
        pTextBox->SetCanEdit(kes::cString::ToBool(pChild->Attribute("CanEdit"), true));
        pTextBox->SetMaxTextLength(kes::cString::ToInt(pChild->Attribute("MaxTextLength"), -1));
        break;
      }
      case kes::eWidgetType_CheckBox:
        static_cast<kes::cWidgetCheckBox*>(pWidget)->SetChecked(kes::cString::ToBool(pChild->Attribute("Checked"), false));
        break;
      case kes::eWidgetType_Image:
        static_cast<kes::cWidgetImage*>(pWidget)->SetImage(GetImage(TextAttribute(pChild, "Image")));
        bHasFont = false;
        break;
      case kes::eWidgetType_ListBox: {
        auto* pList = static_cast<kes::cWidgetListBox*>(pWidget);
        AddItems(pList, TextAttribute(pChild, "Items"));
        pList->SetSelectedItem(kes::cString::ToInt(pChild->Attribute("SelectedItem"), -1), false);
        break;
      }
      case kes::eWidgetType_ComboBox: {
        auto* pCombo = static_cast<kes::cWidgetComboBox*>(pWidget);
        pCombo->SetCanEdit(kes::cString::ToBool(pChild->Attribute("CanEdit"), false));
        pCombo->SetMaxShownItems(kes::cString::ToInt(pChild->Attribute("MaxShownItems"), 12));
        AddItems(pCombo, TextAttribute(pChild, "Items"));
        pCombo->SetSelectedItem(kes::cString::ToInt(pChild->Attribute("SelectedItem"), -1), false);
        break;
      }
      default: break;
    }
    if (bHasFont) {
      if (kes::cGuiSkinFont* pFont = GetFont(TextAttribute(pChild, "Font"))) pWidget->SetDefaultFontSize(pFont->mvSize);
    }

    LoadWidgetsFromElement(pChild, pWidget);
  }
}

//-----------------------------------------------------------------------------------------

void cGameGui::Start() { RunScriptCommand("OnStart()"); }

void cGameGui::Update(float) { RunScriptCommand("OnUpdate()"); }

void cGameGui::Exit() {
  RunScriptCommand("OnExit()");
  for (auto& callback : m_mapCallbacks) delete callback.second;
  m_mapCallbacks.clear();
}

void cGameGui::RunScriptCommand(const kes::tString& asCommand) {
  if (mpScript == nullptr) return;
  // The script host runs a command it cannot build without a word: a command that names no
  // function of the script is reported here.
  const kes::tString sFunction = asCommand.substr(0, asCommand.find('('));
  if (mpScript->GetFuncHandle(sFunction) < 0 || !mpScript->Run(asCommand)) {
    kes::Warning("Could not run command '%s' for gui!\n", asCommand.c_str());
  }
}

kes::cGuiGfxElement* cGameGui::GetImage(const kes::tString& asName) {
  if (asName.empty()) return nullptr;
  auto it = m_mapImages.find(asName);
  if (it == m_mapImages.end()) {
    kes::Error("Could not find image '%s'\n", asName.c_str());
    return nullptr;
  }
  return it->second;
}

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
  const kes::tString sLower = kes::cString::ToLowerCase(asName);
  for (int i = 0; i < kes::eGuiMessage_LastEnum; ++i) {
    if (kMessageNames[i][0] != 0 && sLower == kes::cString::ToLowerCase(kMessageNames[i])) {
      return static_cast<kes::eGuiMessage>(i);
    }
  }
  kes::Warning("Gui Message %s does not exist!\n", asName.c_str());
  return kes::eGuiMessage_LastEnum;
}

kes::tString cGameGui::GuiMessageToString(kes::eGuiMessage aMessage) {
  if (aMessage < 0 || aMessage >= kes::eGuiMessage_LastEnum) return "";
  return kMessageNames[aMessage];
}

void cGameGui::AddCallback(const kes::tString& asWidget, kes::eGuiMessage aMessage, const kes::tString& asFunction) {
  if (aMessage < 0 || aMessage >= kes::eGuiMessage_LastEnum) return;
  kes::iWidget* pWidget = mpSet ? mpSet->GetWidgetFromName(asWidget) : nullptr;
  if (pWidget == nullptr) {
    kes::Warning("Could not find widget '%s'\n", asWidget.c_str());
    return;
  }
  cGameGuiCallback*& pCallback = m_mapCallbacks[pWidget];
  if (pCallback == nullptr) pCallback = new cGameGuiCallback();
  if (pCallback->mvFunctions[aMessage].empty()) pWidget->AddCallback(aMessage, this, CallbackFunc_static_gui);
  pCallback->mvFunctions[aMessage] = asFunction;
}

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
    RunScriptCommand(sFunction + "(\"" + apWidget->GetName() + "\",\"" + GuiMessageToString(message) + "\"," +
                     std::to_string(aData.mlVal) + ")");
  }
  return true;
}

bool cGameGui::CallbackFunc_static_gui(void* apObject, kes::iWidget* apWidget, kes::cGuiMessageData& aData) {
  return static_cast<cGameGui*>(apObject)->CallbackFunc(apWidget, aData);
}

void cGameGui::CreatePopUp(const kes::tWString& asCaption, const kes::tWString& asText, const kes::tWString& asButton1,
                           const kes::tWString& asButton2, const kes::tString& asFunction) {
  if (mpSet == nullptr) return;
  msPopUpCallback = asFunction;
  mpSet->CreatePopUpMessageBox(asCaption, asText, asButton1, asButton2, this, PopUpCallback_static_gui);
}

bool cGameGui::PopUpCallback(kes::iWidget*, kes::cGuiMessageData& aData) {
  if (msPopUpCallback.empty()) return true;
  const kes::tString sCommand = msPopUpCallback + "(" + std::to_string(aData.mlVal) + ")";
  msPopUpCallback = "";
  RunScriptCommand(sCommand);
  return true;
}

bool cGameGui::PopUpCallback_static_gui(void* apObject, kes::iWidget* apWidget, kes::cGuiMessageData& aData) {
  return static_cast<cGameGui*>(apObject)->PopUpCallback(apWidget, aData);
}

void cGameGui::CreateTextViewer(const kes::tWString& asTitle, const kes::tString& asTextCat,
                                const kes::tString& asTextEntry, const kes::tString& asFunction, bool abNoteAdded) {
  if (mpSet == nullptr) return;
  // The set owns the viewer from here and deletes it when it is closed or the set goes.
  new cGameGuiTextView(mpInit, this, asTitle, asTextCat, asTextEntry, asFunction, abNoteAdded);
}
