// The language file: reading, escape decoding and look-up.
#include "resources/LanguageFile.h"

#include <tinyxml.h>

#include <cstdlib>
#include <utility>

#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

// Longest escape name read between "[" and "]".
const size_t kMaxEscapeName = 15;
// Characters above this are not Unicode code points; such an escape yields the replacement
// character rather than a value no conversion can encode.
const unsigned long kMaxCodePoint = 0x10FFFF;

}  // namespace

// The category owns its entries: LoadFromText allocates each with new and the map holds bare
// pointers, so this is where they are freed.
cLanguageCategory::~cLanguageCategory() {
  for (auto& entry : m_mapEntries) delete entry.second;
}

cLanguageFile::cLanguageFile(std::function<void(const tString&)> aAddFolder) : mAddFolder(std::move(aAddFolder)) {}

cLanguageFile::~cLanguageFile() {
  // Deleting a category also frees its entries through its own destructor. References handed out
  // by Translate point into those entries and must not be used after this.
  for (auto& entry : m_mapCategories) delete entry.second;
  m_mapCategories.clear();
}

bool cLanguageFile::LoadFromFile(const tString& asFile) {
  tString sText, sReason;
  if (!ReadWholeFile(asFile, sText, sReason)) {
    Error("Couldn't find language file '%s'\n", asFile.c_str());
    return false;
  }
  // From here on the file name serves only for messages; the text is already in memory.
  return LoadFromText(sText, asFile);
}

// Returns false only when the text gives no root element; a missing RESOURCES element is just a
// warning. Nothing is cleared first, so further calls add their categories to the ones already
// held.
bool cLanguageFile::LoadFromText(const tString& asText, const tString& asFile) {
  TiXmlDocument doc;
  tString sReason;
  TiXmlElement* pRoot = ParseXmlText(doc, asText, sReason) ? doc.RootElement() : nullptr;
  if (pRoot == nullptr) {
    Error("Couldn't find language file '%s'\n", asFile.c_str());
    return false;
  }

  TiXmlElement* pResources = pRoot->FirstChildElement("RESOURCES");
  if (pResources) {
    for (TiXmlElement* pDir = pResources->FirstChildElement("Directory"); pDir;
         pDir = pDir->NextSiblingElement("Directory")) {
      const char* sPath = pDir->Attribute("Path");
      if (sPath == nullptr) continue;
      // An empty std::function throws when called, so a file built without a folder callback skips
      // this step.
      if (mAddFolder) mAddFolder(sPath);
    }
  } else {
    Warning("No resources element found in '%s'\n", asFile.c_str());
  }

  for (TiXmlElement* pCatElem = pRoot->FirstChildElement("CATEGORY"); pCatElem;
       pCatElem = pCatElem->NextSiblingElement("CATEGORY")) {
    const char* sCatName = pCatElem->Attribute("Name");
    if (sCatName == nullptr) continue;
    // Inserting a null pointer first claims the name and tests for a duplicate in one look-up; the
    // real category is filled in just below. A repeated category is skipped whole, even where it
    // has entries the earlier one lacks.
    auto catResult = m_mapCategories.insert(std::make_pair(tString(sCatName), nullptr));
    if (!catResult.second) continue;  // The earlier category of the name stays.
    cLanguageCategory* pCategory = new cLanguageCategory();
    catResult.first->second = pCategory;

    for (TiXmlElement* pEntryElem = pCatElem->FirstChildElement("Entry"); pEntryElem;
         pEntryElem = pEntryElem->NextSiblingElement("Entry")) {
      const char* sEntryName = pEntryElem->Attribute("Name");
      if (sEntryName == nullptr) continue;
      const TiXmlNode* pFirst = pEntryElem->FirstChild();
      // Only the first child counts. An entry that is empty or starts with something other than
      // text is still stored, with an empty string, so Translate finds it without a warning.
      const TiXmlText* pText = pFirst ? pFirst->ToText() : nullptr;
      const tString sRaw = pText ? pText->Value() : "";

      // Tested before the allocation, because a refused insert would leave the new entry without
      // an owner. The first entry of a name wins.
      if (pCategory->m_mapEntries.count(sEntryName)) {
        Warning("Language entry '%s' in category '%s' already exists!\n", sEntryName, sCatName);
        continue;
      }
      cLanguageEntry* pEntry = new cLanguageEntry();
      pEntry->mwsText = DecodeText(sRaw);
      pCategory->m_mapEntries.insert(std::make_pair(tString(sEntryName), pEntry));
    }
  }
  return true;
}

tWString cLanguageFile::DecodeText(const tString& asText) {
  tWString wsOut;
  const size_t lLen = asText.size();
  size_t i = 0;
  while (i < lLen) {
    const unsigned char c = static_cast<unsigned char>(asText[i]);
    if (c == '[') {
      size_t lEnd = i + 1;
      while (lEnd < lLen && asText[lEnd] != ']' && lEnd - (i + 1) < kMaxEscapeName) ++lEnd;
      // For "[br]" at i = 0, lEnd stops at 3, the name is "br" and lNext is 4, just past the
      // closing bracket.
      const tString sName = asText.substr(i + 1, lEnd - (i + 1));
      // An escape name cut at its maximum length ends there; the next byte is read as text.
      const size_t lNext = (lEnd < lLen && asText[lEnd] == ']') ? lEnd + 1 : lEnd;
      if (sName == "br") {
        wsOut += L'\n';
        i = lNext;
        continue;
      }
      if (!sName.empty() && sName[0] == 'u') {
        unsigned long lCode = 0;
        // Digits are read in decimal up to the first other character: "[u233]" goes 2, 23, 233 and
        // appends character 233.
        for (size_t k = 1; k < sName.size() && sName[k] >= '0' && sName[k] <= '9'; ++k) {
          lCode = lCode * 10 + static_cast<unsigned long>(sName[k] - '0');
          // Stopping at once keeps the next multiplication by ten from overflowing, however many
          // digits follow.
          if (lCode > kMaxCodePoint) break;
        }
        wsOut += static_cast<wchar_t>(lCode > kMaxCodePoint ? 0xFFFD : lCode);
        i = lNext;
        continue;
      }
      // Not a known escape: only the bracket is output and reading resumes right after it, so
      // "[x]" comes out unchanged.
      wsOut += L'[';
      ++i;
      continue;
    }
    if (c >= 0x80) {
      // A lead byte at the very end has no second byte: it stands for itself.
      if (i + 1 >= lLen) {
        wsOut += static_cast<wchar_t>(c);
        ++i;
        continue;
      }
      const unsigned char c2 = static_cast<unsigned char>(asText[i + 1]);
      // Joins the low five bits of the first byte with the low six of the second: C3 A9 gives (3
      // << 6) | 0x29 = 0xE9.
      wsOut += static_cast<wchar_t>(((c & 0x1F) << 6) | (c2 & 0x3F));
      i += 2;
      continue;
    }
    wsOut += static_cast<wchar_t>(c);
    ++i;
  }
  return wsOut;
}

// Returns a reference into the stored entry, valid while this object lives. An unknown category or
// entry is logged and gives the shared empty string, so callers need no null check.
const tWString& cLanguageFile::Translate(const tString& asCat, const tString& asName) {
  auto catIt = m_mapCategories.find(asCat);
  if (catIt == m_mapCategories.end()) {
    Warning("Could not find language file category '%s'\n", asCat.c_str());
    return mwsEmpty;
  }
  auto entryIt = catIt->second->m_mapEntries.find(asName);
  if (entryIt == catIt->second->m_mapEntries.end()) {
    Warning("Could not find language file entry '%s'\n", asName.c_str());
    return mwsEmpty;
  }
  return entryIt->second->mwsText;
}

}  // namespace kes
