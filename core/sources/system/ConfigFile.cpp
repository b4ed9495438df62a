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

bool cConfigFile::Save() {
  const TiXmlDocument* pDoc = mpXmlDoc.get();
  return SaveFileSafely(cString::To8Char(msFile), [pDoc](FILE* apFile) { return pDoc->SaveFile(apFile); });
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
