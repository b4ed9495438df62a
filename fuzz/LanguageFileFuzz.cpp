// Feeds arbitrary bytes to the language file reader. Whatever it reads, every entry looks up as
// the decoded text of the first entry of its name in the first category of its name, every
// folder the file names is handed on in order, and decoded text holds only code points.

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "resources/LanguageFile.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace {

using fuzzsupport::Require;

bool OnlyCodePoints(const std::wstring& asText) {
  for (wchar_t c : asText) {
    if (static_cast<unsigned long>(c) > 0x10FFFF) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"/dev/null");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::string sText(reinterpret_cast<const char*>(apData), alSize);
  Require(OnlyCodePoints(kes::cLanguageFile::DecodeText(sText)), "decoding gave a value that is no code point");

  std::vector<std::string> vFolders;
  kes::cLanguageFile file([&vFolders](const std::string& asFolder) { vFolders.push_back(asFolder); });
  const bool bRead = file.LoadFromText(sText, "fuzz.lang");

  TiXmlDocument doc;
  std::string sReason;
  const bool bParsed = kes::ParseXmlText(doc, sText, sReason) && doc.RootElement() != nullptr;
  Require(bRead == bParsed, "the file was read where the text is no document, or the other way round");
  if (!bParsed) {
    Require(vFolders.empty(), "folders handed on from a file that was not read");
    return 0;
  }

  // The expected content, built from the document the same reader would see.
  std::vector<std::string> vExpectedFolders;
  const TiXmlElement* pRoot = doc.RootElement();
  if (const TiXmlElement* pResources = pRoot->FirstChildElement("RESOURCES")) {
    for (const TiXmlElement* pDir = pResources->FirstChildElement("Directory"); pDir;
         pDir = pDir->NextSiblingElement("Directory")) {
      if (const char* sPath = pDir->Attribute("Path")) vExpectedFolders.push_back(sPath);
    }
  }
  Require(vFolders == vExpectedFolders, "the folders handed on differ from the file's");

  std::map<std::string, std::map<std::string, std::string>> mapExpected;
  for (const TiXmlElement* pCat = pRoot->FirstChildElement("CATEGORY"); pCat;
       pCat = pCat->NextSiblingElement("CATEGORY")) {
    const char* sCat = pCat->Attribute("Name");
    if (sCat == nullptr || mapExpected.count(sCat)) continue;
    std::map<std::string, std::string>& mapEntries = mapExpected[sCat];
    for (const TiXmlElement* pEntry = pCat->FirstChildElement("Entry"); pEntry;
         pEntry = pEntry->NextSiblingElement("Entry")) {
      const char* sName = pEntry->Attribute("Name");
      if (sName == nullptr || mapEntries.count(sName)) continue;
      const TiXmlNode* pFirst = pEntry->FirstChild();
      const TiXmlText* pText = pFirst ? pFirst->ToText() : nullptr;
      mapEntries[sName] = pText ? pText->Value() : "";
    }
  }
  for (const auto& category : mapExpected) {
    for (const auto& entry : category.second) {
      const std::wstring& wsText = file.Translate(category.first, entry.first);
      Require(wsText == kes::cLanguageFile::DecodeText(entry.second), "an entry looks up as another text");
      Require(OnlyCodePoints(wsText), "an entry holds a value that is no code point");
    }
  }
  return 0;
}
