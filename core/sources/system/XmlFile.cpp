#include "system/XmlFile.h"

#include <strings.h>
#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kes {

namespace {

// Finds how deeply the elements of an XML text nest, reading markup the way the parser does
// in its single-byte mode: comments, CDATA sections, declarations and other "<!" or "<?"
// markup, and start tags whose quoted attribute values (a quote right after '=') may hold
// '>'. A '<' inside a start tag is not well-formed XML; it is refused, since there the parser
// and this scan could disagree on where the tag ends. Returns false with a reason when the
// text is refused or nests deeper than alLimit.
bool CheckXmlNesting(const tString& asText, int alLimit, const char** apReason) {
  const size_t lLen = asText.size();
  int lDepth = 0;
  size_t i = 0;
  while (i < lLen) {
    if (asText[i] != '<') {
      ++i;
      continue;
    }
    size_t lEnd;
    if (asText.compare(i, 4, "<!--") == 0) {
      lEnd = asText.find("-->", i + 4);
      if (lEnd == tString::npos) {
        // The parser would take the rest of the text as the comment, without an error.
        *apReason = "A comment that is never closed";
        return false;
      }
      i = lEnd + 3;
      continue;
    }
    if (asText.compare(i, 9, "<![CDATA[") == 0) {
      lEnd = asText.find("]]>", i + 9);
      if (lEnd == tString::npos) {
        *apReason = "A CDATA section that is never closed";
        return false;
      }
      i = lEnd + 3;
      continue;
    }
    const unsigned char c = i + 1 < lLen ? static_cast<unsigned char>(asText[i + 1]) : 0;
    const bool bDeclaration = c == '?' && i + 5 <= lLen && strncasecmp(asText.c_str() + i, "<?xml", 5) == 0;
    const bool bStartTag = std::isalpha(c) || c == '_' || c >= 127;
    if (bStartTag || bDeclaration) {
      char lQuote = 0;
      char lLastMark = 0;
      size_t j = i + 1;
      for (; j < lLen; ++j) {
        const char ch = asText[j];
        if (ch == '<') {
          *apReason = "A '<' inside a tag";
          return false;
        }
        if (lQuote) {
          if (ch == lQuote) lQuote = 0;
          continue;
        }
        if ((ch == '"' || ch == '\'') && lLastMark == '=') {
          lQuote = ch;
        } else if (ch == '>') {
          break;
        }
        if (!std::isspace(static_cast<unsigned char>(ch))) lLastMark = ch;
      }
      if (j >= lLen) return true;
      if (bStartTag && asText[j - 1] != '/' && ++lDepth > alLimit) {
        *apReason = "Elements nested too deeply";
        return false;
      }
      i = j + 1;
      continue;
    }
    if (c == '/' && lDepth > 0) --lDepth;
    // End tags and other markup run to the next '>'.
    lEnd = asText.find('>', i + 1);
    if (lEnd == tString::npos) return true;
    i = lEnd + 1;
  }
  return true;
}

// The parser's error, with what it found: it calls any text that does not begin with markup
// an empty document ("Error document empty"), which misleads when the file holds something.
tString DescribeParseError(const TiXmlDocument& aDoc, const tString& asText) {
  const size_t lStart = asText.find_first_not_of(" \t\n\r");
  if (aDoc.ErrorId() == TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY && lStart != tString::npos) {
    tString sFound = asText.substr(lStart, std::min<size_t>(24, asText.find_first_of("\n\r", lStart) - lStart));
    for (char& c : sFound) {
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) c = '?';
    }
    const long lLine = 1 + std::count(asText.begin(), asText.begin() + static_cast<long>(lStart), '\n');
    return "No XML markup: text at line " + std::to_string(lLine) + " begins with '" + sFound + "'";
  }
  tString sReason = aDoc.ErrorDesc();
  // The parser's texts end in a full stop, which would stand before the line number.
  if (!sReason.empty() && sReason.back() == '.') sReason.pop_back();
  if (aDoc.ErrorRow() > 0) sReason += " at line " + std::to_string(aDoc.ErrorRow());
  return sReason;
}

}  // namespace

bool ParseXmlText(TiXmlDocument& aDoc, const tString& asText, tString& asReason) {
  asReason = CheckTextSize(asText.size());
  if (!asReason.empty()) return false;
  const size_t lStart = asText.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  // The text up to a NUL, with line ends made '\n'; most files have neither, and are copied whole.
  const size_t lEnd = std::min(asText.find('\0', lStart), asText.size());
  const size_t lFirstCR = asText.find('\r', lStart);
  tString sText(asText, lStart, std::min(lFirstCR, lEnd) - lStart);
  for (size_t i = lFirstCR; i < lEnd; ++i) {
    if (asText[i] == '\r') {
      sText += '\n';
      if (i + 1 < lEnd && asText[i + 1] == '\n') ++i;
    } else {
      sText += asText[i];
    }
  }

  const char* sReason = nullptr;
  if (!CheckXmlNesting(sText, kMaxXmlDepth, &sReason)) {
    asReason = sReason;
    return false;
  }

  // Single-byte mode: in its UTF-8 mode the parser steps over several bytes after a lead
  // byte and can skip a quote, a '<' or the end of the text, which would let it disagree
  // with the nesting check and change text between a save and the next load.
  aDoc.Clear();
  const char* pRest = aDoc.Parse(sText.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  if (aDoc.Error()) {
    asReason = DescribeParseError(aDoc, sText);
    return false;
  }
  // The parser stops without an error at top-level text it cannot place (stray words, the
  // rest of a DOCTYPE subset); what follows would be silently lost.
  while (pRest && *pRest && std::isspace(static_cast<unsigned char>(*pRest))) ++pRest;
  if (pRest && *pRest) {
    const size_t lOffset = static_cast<size_t>(pRest - sText.c_str());
    const long lLine = 1 + std::count(sText.begin(), sText.begin() + static_cast<long>(lOffset), '\n');
    asReason = "Text the parser could not read at line " + std::to_string(lLine);
    return false;
  }
  return true;
}

bool LoadXmlFile(TiXmlDocument& aDoc, const tString& asPath, tString& asReason) {
  tString sText;
  return ReadWholeFile(asPath, sText, asReason) && ParseXmlText(aDoc, sText, asReason);
}

float XmlFloat(const TiXmlElement* apElem, const char* asName, float afDefault, const tString& asOf) {
  if (apElem == nullptr) return afDefault;
  return cString::ToFloat(apElem->Attribute(asName), afDefault, asOf.empty() ? asName : (asName + asOf).c_str());
}

int XmlInt(const TiXmlElement* apElem, const char* asName, int alDefault, const tString& asOf) {
  if (apElem == nullptr) return alDefault;
  return cString::ToInt(apElem->Attribute(asName), alDefault, asOf.empty() ? asName : (asName + asOf).c_str());
}

}  // namespace kes
