#include "resources/ColladaListText.h"

#include <tinyxml.h>

#include <cctype>
#include <charconv>
#include <cstring>
#include <utility>

#include "system/XmlFile.h"

namespace kes {

namespace {

// A list's mark in the document: a control character no well-formed text holds, then the
// list's number.
const char kMark = '\x01';
// Shorter content is left to the parser: not worth a list of its own.
const size_t kListFrom = 64;

}  // namespace

bool cColladaListText::Parse(TiXmlDocument& aDoc, tString& asText, tIsList aIsList, tString& asReason) {
  mvLists.clear();
  // The document's own size counts, not what is left once the lists are taken out of it.
  asReason = CheckTextSize(asText.size());
  if (!asReason.empty()) return false;
  tString sDoc;
  sDoc.reserve(asText.size() / 8 + 1024);
  std::vector<std::pair<size_t, size_t>> vSpans;
  size_t lCopied = 0, lPos = 0;
  while ((lPos = asText.find('<', lPos)) != tString::npos) {
    size_t lNameEnd = lPos + 1;
    while (lNameEnd < asText.size() &&
           (std::isalnum(static_cast<unsigned char>(asText[lNameEnd])) || asText[lNameEnd] == '_')) {
      ++lNameEnd;
    }
    const size_t lTagEnd = asText.find('>', lNameEnd);
    if (lTagEnd == tString::npos) break;
    const size_t lContentEnd = asText.find('<', lTagEnd);
    if (lContentEnd == tString::npos) break;
    // A start tag of a list element (not one that closes itself) with long content and no
    // entity in it.
    if (lNameEnd > lPos + 1 && (asText[lNameEnd] == ' ' || asText[lNameEnd] == '>') && asText[lTagEnd - 1] != '/' &&
        lContentEnd - lTagEnd > kListFrom && aIsList(asText.data() + lPos + 1, lNameEnd - lPos - 1) &&
        std::memchr(asText.data() + lTagEnd, '&', lContentEnd - lTagEnd) == nullptr) {
      sDoc.append(asText, lCopied, lTagEnd + 1 - lCopied);
      sDoc += kMark;
      sDoc += std::to_string(vSpans.size());
      vSpans.emplace_back(lTagEnd + 1, lContentEnd);
      lCopied = lContentEnd;
    }
    lPos = lContentEnd;
  }
  sDoc.append(asText, lCopied, tString::npos);
  // The lists end where their element's next tag began; the text is not read there again.
  for (const std::pair<size_t, size_t>& span : vSpans) {
    asText[span.second] = '\0';
    mvLists.push_back(asText.data() + span.first);
  }
  return ParseXmlText(aDoc, sDoc, asReason);
}

const char* cColladaListText::Text(const TiXmlElement* apElem) const {
  const char* pText = apElem ? apElem->GetText() : nullptr;
  if (pText == nullptr || pText[0] != kMark) return pText;
  size_t lIndex = 0;
  const char* pEnd = pText + std::strlen(pText);
  const std::from_chars_result res = std::from_chars(pText + 1, pEnd, lIndex);
  return res.ec == std::errc() && res.ptr == pEnd && lIndex < mvLists.size() ? mvLists[lIndex] : pText;
}

}  // namespace kes
