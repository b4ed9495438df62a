// Skin file reading: sections, entries and their values.
#include "gui/GuiSkinFile.h"

#include <tinyxml.h>

#include "system/XmlFile.h"

namespace kes {

namespace {

// A missing attribute and an empty one both become an empty string, so readers can't tell them
// apart.
tString Attr(const TiXmlElement* apElem, const char* asName) {
  const char* sValue = apElem->Attribute(asName);
  return sValue != nullptr ? tString(sValue) : tString();
}

// Accepts a null root, as an absent section does, and the readers return at once on null. Only the
// first section of a given name is found.
const TiXmlElement* Section(const TiXmlElement* apRoot, const char* asName) {
  return apRoot != nullptr ? apRoot->FirstChildElement(asName) : nullptr;
}

void ReadAttributes(const TiXmlElement* apSection, cGuiSkinFileData& aData) {
  if (apSection == nullptr) return;
  // "value" is split at blanks only, so "5,3" is the single number 5.
  static const tString kBlank = " ";
  // The child elements' tag names are not looked at; an entry is known by its "type" attribute
  // alone.
  for (const TiXmlElement* pElem = apSection->FirstChildElement(); pElem != nullptr;
       pElem = pElem->NextSiblingElement()) {
    cGuiSkinFileAttribute entry;
    entry.msType = Attr(pElem, "type");
    tFloatVec vValues;
    cString::GetFloatVec(Attr(pElem, "value"), vValues, &kBlank);
    // Missing numbers keep the entry's initial value: "4 7" sets x and y and leaves z alone.
    // Numbers after the third are ignored.
    if (vValues.size() > 0) entry.mvValue.x = vValues[0];
    if (vValues.size() > 1) entry.mvValue.y = vValues[1];
    if (vValues.size() > 2) entry.mvValue.z = vValues[2];
    aData.mvAttributes.push_back(entry);
  }
}

void ReadFonts(const TiXmlElement* apSection, cGuiSkinFileData& aData) {
  if (apSection == nullptr) return;
  for (const TiXmlElement* pElem = apSection->FirstChildElement(); pElem != nullptr;
       pElem = pElem->NextSiblingElement()) {
    cGuiSkinFileFont entry;
    entry.msType = Attr(pElem, "type");
    entry.msFile = Attr(pElem, "file");
    // The entry's own initial value is passed as the default, so defaults are kept in the struct
    // and not repeated here.
    entry.mvSize = cString::ToVector2f(pElem->Attribute("size"), entry.mvSize);
    entry.mColor = cString::ToColor(pElem->Attribute("color"), entry.mColor);
    aData.mvFonts.push_back(entry);
  }
}

void ReadGfx(const TiXmlElement* apSection, cGuiSkinFileData& aData) {
  if (apSection == nullptr) return;
  for (const TiXmlElement* pElem = apSection->FirstChildElement(); pElem != nullptr;
       pElem = pElem->NextSiblingElement()) {
    cGuiSkinFileGfx entry;
    entry.msType = Attr(pElem, "type");
    entry.msFile = Attr(pElem, "file");
    entry.mvOffset = cString::ToVector2f(pElem->Attribute("offset"), entry.mvOffset);
    entry.mvActiveSize = cString::ToVector2f(pElem->Attribute("active_size"), entry.mvActiveSize);
    entry.mColor = cString::ToColor(pElem->Attribute("color"), entry.mColor);
    // Lower-cased because MaterialFromName compares exactly: "Additive" in the file matches
    // "additive". The type above keeps its case.
    entry.msMaterial = cString::ToLowerCase(Attr(pElem, "material"));
    entry.mbAnimated = cString::ToBool(pElem->Attribute("animated"), false);
    entry.mfAnimFrameTime = XmlFloat(pElem, "anim_frame_time", 1);
    entry.msAnimMode = cString::ToLowerCase(Attr(pElem, "anim_mode"));
    aData.mvGfx.push_back(entry);
  }
}

}  // namespace

// Fills aData from XML text and returns false only if parsing fails. Absent sections just leave
// their lists empty. Types and names are not checked here; cGuiSkin::LoadFromFile does that when
// it uses the entries.
bool cGuiSkinFile::ReadText(const tString& asText, cGuiSkinFileData& aData) {
  aData = cGuiSkinFileData();
  TiXmlDocument doc;
  tString sReason;
  if (!ParseXmlText(doc, asText, sReason)) return false;

  const TiXmlElement* pRoot = doc.RootElement();
  ReadAttributes(Section(pRoot, "Attributes"), aData);
  ReadFonts(Section(pRoot, "Fonts"), aData);
  ReadGfx(Section(pRoot, "GfxElements"), aData);
  return true;
}

bool cGuiSkinFile::ReadFile(const tString& asPath, cGuiSkinFileData& aData) {
  // Cleared before the early returns, so a caller that reuses aData never sees old entries after a
  // failure.
  aData = cGuiSkinFileData();
  if (asPath.empty()) return false;
  tString sText, sReason;
  if (!ReadWholeFile(asPath, sText, sReason)) return false;
  cReadingFileScope reading(asPath);
  return ReadText(sText, aData);
}

// Maps a lower-case name to a material. An empty name counts as known and means alpha, so leaving
// the attribute out brings no warning, while an unknown name gives alpha with abKnown false.
eGuiMaterial cGuiSkinFile::MaterialFromName(const tString& asName, bool& abKnown) {
  abKnown = true;
  if (asName.empty() || asName == "alpha") return eGuiMaterial_Alpha;
  if (asName == "diffuse") return eGuiMaterial_Diffuse;
  if (asName == "font_normal") return eGuiMaterial_FontNormal;
  if (asName == "additive") return eGuiMaterial_Additive;
  if (asName == "modulative") return eGuiMaterial_Modulative;
  abKnown = false;
  return eGuiMaterial_Alpha;
}

eGuiGfxAnimationType cGuiSkinFile::AnimationTypeFromName(const tString& asName, bool& abKnown) {
  // Set on every call, so the caller can pass the same flag that an earlier lookup may have made
  // false.
  abKnown = true;
  if (asName.empty() || asName == "loop") return eGuiGfxAnimationType_Loop;
  if (asName == "stop_at_end") return eGuiGfxAnimationType_StopAtEnd;
  if (asName == "oscillate") return eGuiGfxAnimationType_Oscillate;
  if (asName == "random") return eGuiGfxAnimationType_Random;
  // The caller still gets a usable type and decides by the flag whether to warn.
  abKnown = false;
  return eGuiGfxAnimationType_Loop;
}

}  // namespace kes
