#include "system/ConfigFile.h"

#include <tinyxml.h>

#include <cstdio>

#include "system/Log.h"
#include "system/SafeFileWrite.h"
#include "system/XmlFile.h"

namespace kes {

cConfigFile::cConfigFile(const tWString& asFile) : msFile(asFile), mpXmlDoc(new TiXmlDocument()) {}

cConfigFile::~cConfigFile() = default;

//-----------------------------------------------------------------------

bool cConfigFile::Load() {
  const tString sPath = cString::To8Char(msFile);
  tString sText, sReason;
  if (!ReadWholeFile(sPath, sText, sReason)) {
    Warning("Could not open settings file '%s': %s\n", sPath.c_str(), sReason.c_str());
    return false;
  }

  // Parse into a fresh document so that a bad file leaves the current settings whole.
  std::unique_ptr<TiXmlDocument> pDoc(new TiXmlDocument());
  if (!ParseXmlText(*pDoc, sText, sReason)) {
    Warning("Could not parse settings file '%s': %s\n", sPath.c_str(), sReason.c_str());
    return false;
  }
  mpXmlDoc = std::move(pDoc);
  return true;
}

namespace {

// Whether two documents hold the same sections with the same settings, in the same order.
bool SameSettings(const TiXmlDocument& aA, const TiXmlDocument& aB) {
  const TiXmlElement* pA = aA.FirstChildElement();
  const TiXmlElement* pB = aB.FirstChildElement();
  for (; pA && pB; pA = pA->NextSiblingElement(), pB = pB->NextSiblingElement()) {
    if (tString(pA->Value()) != pB->Value()) return false;
    const TiXmlAttribute* pAttrA = pA->FirstAttribute();
    const TiXmlAttribute* pAttrB = pB->FirstAttribute();
    for (; pAttrA && pAttrB; pAttrA = pAttrA->Next(), pAttrB = pAttrB->Next()) {
      if (tString(pAttrA->Name()) != pAttrB->Name() || tString(pAttrA->Value()) != pAttrB->Value()) return false;
    }
    if (pAttrA || pAttrB) return false;
  }
  return pA == nullptr && pB == nullptr;
}

}  // namespace

bool cConfigFile::Save() {
  // The file must read back as it was written: a declaration taken from a damaged file can
  // print as text that no longer parses, which would cost the user every setting at the next
  // start. Such declarations are dropped; the settings themselves are elements and attributes,
  // which always print readably.
  TiXmlPrinter printer;
  mpXmlDoc->Accept(&printer);
  tString sText = printer.CStr();
  TiXmlDocument checkDoc;
  tString sReason;
  if (!ParseXmlText(checkDoc, sText, sReason) || !SameSettings(*mpXmlDoc, checkDoc)) {
    Warning("Settings file '%s' had an unreadable declaration; it is not written back\n",
            cString::To8Char(msFile).c_str());
    TiXmlNode* pNode = mpXmlDoc->FirstChild();
    while (pNode) {
      TiXmlNode* pNext = pNode->NextSibling();
      if (pNode->ToDeclaration() || pNode->ToUnknown()) mpXmlDoc->RemoveChild(pNode);
      pNode = pNext;
    }
    TiXmlPrinter cleanPrinter;
    mpXmlDoc->Accept(&cleanPrinter);
    sText = cleanPrinter.CStr();
  }
  return SaveFileSafely(cString::To8Char(msFile), [&sText](FILE* apFile) {
    return std::fwrite(sText.data(), 1, sText.size(), apFile) == sText.size();
  });
}

//-----------------------------------------------------------------------

void cConfigFile::SetString(const tString& asLevel, const tString& asName, const tString& asVal) {
  SetText(asLevel, asName, asVal);
}

void cConfigFile::SetInt(const tString& asLevel, const tString& asName, int alVal) {
  SetText(asLevel, asName, cString::ToString(alVal));
}

void cConfigFile::SetFloat(const tString& asLevel, const tString& asName, float afVal) {
  // The full "%f" text, however long: huge values are kept exactly rather than cut.
  SetText(asLevel, asName, cString::ToString(afVal));
}

void cConfigFile::SetBool(const tString& asLevel, const tString& asName, bool abVal) {
  SetText(asLevel, asName, abVal ? "true" : "false");
}

//-----------------------------------------------------------------------

tString cConfigFile::GetString(const tString& asLevel, const tString& asName, const tString& asDefault) {
  return cString::ToString(GetCharArray(asLevel, asName), asDefault);
}

int cConfigFile::GetInt(const tString& asLevel, const tString& asName, int alDefault) {
  return cString::ToInt(GetCharArray(asLevel, asName), alDefault);
}

float cConfigFile::GetFloat(const tString& asLevel, const tString& asName, float afDefault) {
  return cString::ToFloat(GetCharArray(asLevel, asName), afDefault);
}

bool cConfigFile::GetBool(const tString& asLevel, const tString& asName, bool abDefault) {
  return cString::ToBool(GetCharArray(asLevel, asName), abDefault);
}

const char* cConfigFile::GetCharArray(const tString& asLevel, const tString& asName) {
  TiXmlElement* pLevel = FindLevel(asLevel);
  return pLevel ? pLevel->Attribute(asName.c_str()) : nullptr;
}

//-----------------------------------------------------------------------

TiXmlElement* cConfigFile::FindLevel(const tString& asLevel) { return mpXmlDoc->FirstChildElement(asLevel.c_str()); }

void cConfigFile::SetText(const tString& asLevel, const tString& asName, const tString& asVal) {
  TiXmlElement* pLevel = FindLevel(asLevel);
  if (pLevel == nullptr) {
    pLevel = new TiXmlElement(asLevel.c_str());
    mpXmlDoc->LinkEndChild(pLevel);
  }
  pLevel->SetAttribute(asName.c_str(), asVal.c_str());
}

}  // namespace kes
