/*
 * Reads a GUI description from XML, out of a file or a text in memory, into plain data records
 * without touching the GUI itself. Both ways in parse a document and pass its root to the same
 * reader, which takes the main settings, fonts, images and the widget tree in that order and stops
 * at the first missing section. Small converters turn words into enum values and fall back to a
 * default for missing or unknown ones. Attributes that only some widget kinds use are kept as raw
 * text for whoever builds the widgets.
 */
#include "GameGuiFile.h"

#include <tinyxml.h>

#include "system/Log.h"
#include "system/XmlFile.h"

namespace {

// The order must follow the widget enum, shifted by one because the root kind comes first and has
// no name here: "slider" at index 4 is kind 5. The assertion below catches a wrong count but not a
// wrong order.
const char* const kWidgetNames[] = {"window",  "button",   "frame", "label",   "slider",
                                    "textbox", "checkbox", "image", "listbox", "combobox"};
static_assert(sizeof(kWidgetNames) / sizeof(kWidgetNames[0]) == kes::eWidgetType_LastEnum - 1,
              "one element name per widget kind");

// A missing attribute and an empty one both give an empty string, so callers test only for empty.
kes::tString Text(const TiXmlElement* apElement, const char* asName) {
  return kes::cString::ToString(apElement->Attribute(asName), "");
}

/// The widget kind of a lower-case element name; the root kind for names of no kind.
kes::eWidgetType ToWidgetType(const kes::tString& asLowerName) {
  // Compares exactly, so the caller must lower the case first. An element called "root" is not in
  // the table and ends up with the names of no kind.
  for (int i = 0; i < kes::eWidgetType_LastEnum - 1; ++i) {
    if (asLowerName == kWidgetNames[i]) return static_cast<kes::eWidgetType>(i + 1);
  }
  return kes::eWidgetType_Root;
}

}  // namespace

// Null means the attribute was absent, which differs from one given as empty. The pointer belongs
// to the string in the map, so it lasts only as long as that entry stays unchanged.
const char* cGameGuiFileWidget::Attribute(const char* asName) const {
  auto it = m_mapAttributes.find(asName);
  return it == m_mapAttributes.end() ? nullptr : it->second.c_str();
}

// A missing type gives alpha silently, an unknown one gives alpha with a warning.
kes::eGuiMaterial cGameGuiFile::ToMaterial(const char* asType) {
  if (asType == nullptr) return kes::eGuiMaterial_Alpha;
  const kes::tString sType = kes::cString::ToLowerCase(asType);
  // The position in this list is the enum value, so "Additive" gives 3. A new material needs its
  // name here at the same place, as the loop runs up to the enum's end.
  const char* const vNames[] = {"diffuse", "alpha", "font_normal", "additive", "modulative"};
  for (int i = 0; i < kes::eGuiMaterial_LastEnum; ++i) {
    if (sType == vNames[i]) return static_cast<kes::eGuiMaterial>(i);
  }
  kes::Warning("Material type '%s' does not exist!\n", sType.c_str());
  return kes::eGuiMaterial_Alpha;
}

// Built like ToMaterial, with looping as the fallback; the names must again stand in enum order,
// so "stop_at_end" gives 1.
kes::eGuiGfxAnimationType cGameGuiFile::ToAnimationType(const char* asType) {
  if (asType == nullptr) return kes::eGuiGfxAnimationType_Loop;
  const kes::tString sType = kes::cString::ToLowerCase(asType);
  const char* const vNames[] = {"loop", "stop_at_end", "oscillate", "random"};
  for (int i = 0; i < kes::eGuiGfxAnimationType_LastEnum; ++i) {
    if (sType == vNames[i]) return static_cast<kes::eGuiGfxAnimationType>(i);
  }
  kes::Warning("Animation type '%s' does not exist!\n", sType.c_str());
  return kes::eGuiGfxAnimationType_Loop;
}

// Only a missing value or "horizontal" in any case is horizontal; any other word gives vertical
// without a warning.
kes::eWidgetSliderOrientation cGameGuiFile::ToSliderOrientation(const char* asOrientation) {
  if (asOrientation == nullptr || kes::cString::ToLowerCase(asOrientation) == "horizontal") {
    return kes::eWidgetSliderOrientation_Horizontal;
  }
  return kes::eWidgetSliderOrientation_Vertical;
}

// Anything but "right" or "center", a missing value included, aligns left without a warning.
kes::eFontAlign cGameGuiFile::ToTextAlign(const char* asAlign) {
  const kes::tString sAlign = asAlign ? kes::cString::ToLowerCase(asAlign) : "";
  if (sAlign == "right") return kes::eFontAlign_Right;
  if (sAlign == "center") return kes::eFontAlign_Center;
  return kes::eFontAlign_Left;
}

std::vector<kes::tWString> cGameGuiFile::SplitItems(const kes::tString& asItems) {
  std::vector<kes::tWString> vItems;
  size_t lStart = 0;
  // The bound lets lStart equal the size once, for the end after a last bar; that piece is empty
  // and is dropped like other empty ones. "a||b|" gives "a" and "b", and an empty string gives no
  // items.
  while (lStart <= asItems.size()) {
    size_t lEnd = asItems.find('|', lStart);
    if (lEnd == kes::tString::npos) lEnd = asItems.size();
    if (lEnd > lStart) vItems.push_back(kes::cString::To16Char(asItems.substr(lStart, lEnd - lStart)));
    lStart = lEnd + 1;
  }
  return vItems;
}

bool cGameGuiFile::ReadFile(const kes::tString& asPath, const kes::tString& asFile, cGameGuiFileData& aData) {
  TiXmlDocument doc;
  kes::tString sReason;
  if (!kes::LoadXmlFile(doc, asPath, sReason)) {
    kes::Error("Couldn't load XML file '%s'!\n", asPath.c_str());
    return false;
  }
  // The records copy what they need into strings, so they stay valid when the document goes at the
  // end of this call.
  return ReadDocument(doc.RootElement(), asFile, aData);
}

// Does the same for XML held in memory; asFile is not opened and only serves as the name in
// messages.
bool cGameGuiFile::ReadText(const kes::tString& asText, const kes::tString& asFile, cGameGuiFileData& aData) {
  TiXmlDocument doc;
  kes::tString sReason;
  if (!kes::ParseXmlText(doc, asText, sReason)) {
    kes::Error("Couldn't load XML file '%s'!\n", asFile.c_str());
    return false;
  }
  return ReadDocument(doc.RootElement(), asFile, aData);
}

// All four sections must be present, though Fonts, Images and Widgets may be empty. On false,
// aData can already hold the sections read before the missing one, so the caller should not use
// it.
bool cGameGuiFile::ReadDocument(const TiXmlElement* apRoot, const kes::tString& asFile, cGameGuiFileData& aData) {
  kes::cReadingFileScope reading(asFile);
  const TiXmlElement* pMain = apRoot ? apRoot->FirstChildElement("Main") : nullptr;
  if (pMain == nullptr) {
    kes::Error("Could not find main element in '%s'\n", asFile.c_str());
    return false;
  }
  aData.msScriptFile = Text(pMain, "ScriptFile");
  aData.msSkinFile = Text(pMain, "SkinFile");
  aData.mbIsFullScreen = kes::cString::ToBool(pMain->Attribute("IsFullScreen"), false);

  const TiXmlElement* pFonts = apRoot->FirstChildElement("Fonts");
  if (pFonts == nullptr) {
    kes::Error("Could not find Fonts element in '%s'\n", asFile.c_str());
    return false;
  }
  // The element names under Fonts are not looked at: each child counts as a font.
  for (const TiXmlElement* pChild = pFonts->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
    cGameGuiFileFont font;
    font.msName = Text(pChild, "Name");
    font.msFile = Text(pChild, "File");
    font.mvSize = kes::cString::ToVector2f(pChild->Attribute("Size"), kes::cVector2f(12, 12));
    font.mColor = kes::cString::ToColor(pChild->Attribute("Color"), kes::cColor(1, 1));
    font.mMaterial = ToMaterial(pChild->Attribute("Material"));
    aData.mvFonts.push_back(font);
  }

  const TiXmlElement* pImages = apRoot->FirstChildElement("Images");
  if (pImages == nullptr) {
    kes::Error("Could not find Images element in '%s'\n", asFile.c_str());
    return false;
  }
  for (const TiXmlElement* pChild = pImages->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
    cGameGuiFileImage image;
    image.msName = Text(pChild, "Name");
    image.msFile = Text(pChild, "File");
    image.mColor = kes::cString::ToColor(pChild->Attribute("Color"), kes::cColor(1, 1));
    image.mMaterial = ToMaterial(pChild->Attribute("Material"));
    // The order of these tests decides. No file means a filled rectangle whatever the element is
    // called, and a texture element stays a texture even with Animated set. The frame time and
    // play mode are read only for animated images.
    if (image.msFile.empty()) {
      image.mKind = eGameGuiImageKind_FilledRect;
    } else if (kes::cString::ToLowerCase(pChild->ValueStr()) == "texture") {
      image.mKind = eGameGuiImageKind_Texture;
    } else if (kes::cString::ToBool(pChild->Attribute("Animated"), false)) {
      image.mKind = eGameGuiImageKind_Buffer;
      image.mfAnimFrameTime = kes::XmlFloat(pChild, "AnimFrameTime", 1);
      image.mAnimMode = ToAnimationType(pChild->Attribute("AnimMode"));
    } else {
      image.mKind = eGameGuiImageKind_Image;
    }
    image.mvOffset = kes::cString::ToVector2f(pChild->Attribute("Offset"), kes::cVector2f(0, 0));
    // The negative default marks "not given", which the GUI tests for before it sets a size.
    image.mvActiveSize = kes::cString::ToVector2f(pChild->Attribute("ActiveSize"), kes::cVector2f(-1, -1));
    aData.mvImages.push_back(image);
  }

  const TiXmlElement* pWidgets = apRoot->FirstChildElement("Widgets");
  if (pWidgets == nullptr) {
    kes::Error("Could not find Widget element in '%s'\n", asFile.c_str());
    return false;
  }
  ReadWidgets(pWidgets, aData.mvWidgets);
  return true;
}

// Reads one level and then each widget's children in the same way, keeping file order.
void cGameGuiFile::ReadWidgets(const TiXmlElement* apElement, std::vector<cGameGuiFileWidget>& avWidgets) {
  for (const TiXmlElement* pChild = apElement->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
    cGameGuiFileWidget widget;
    widget.mType = ToWidgetType(kes::cString::ToLowerCase(pChild->ValueStr()));
    if (widget.mType == kes::eWidgetType_Root) {
      kes::Error("Widget type %s does not exist!\n", pChild->Value());
      // Drops the unknown element with everything below it, while its siblings are still read.
      continue;
    }
    widget.msName = Text(pChild, "Name");
    widget.mOrientation = ToSliderOrientation(pChild->Attribute("Orientation"));
    widget.mvPosition = kes::cString::ToVector3f(pChild->Attribute("Position"), kes::cVector3f(0, 0, 0));
    widget.mvSize = kes::cString::ToVector2f(pChild->Attribute("Size"), kes::cVector2f(0, 0));
    widget.mbEnabled = kes::cString::ToBool(pChild->Attribute("Enabled"), true);
    widget.mbVisible = kes::cString::ToBool(pChild->Attribute("Visible"), true);
    widget.msTextCat = Text(pChild, "TextCat");
    widget.msTextEntry = Text(pChild, "TextEntry");
    widget.msText = Text(pChild, "Text");
    // Copies the attributes as text, also those decoded above, so that settings of single kinds
    // such as "MaxValue" can be looked up later by name.
    for (const TiXmlAttribute* pAttr = pChild->FirstAttribute(); pAttr; pAttr = pAttr->Next()) {
      widget.m_mapAttributes[pAttr->Name()] = pAttr->Value();
    }
    ReadWidgets(pChild, widget.mvChildren);
    // The children are read before this line because the record is moved away here and must not be
    // used afterwards.
    avWidgets.push_back(std::move(widget));
  }
}
