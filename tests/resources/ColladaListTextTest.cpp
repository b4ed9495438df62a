// Long number lists kept out of the XML parse: every element's text reads as the parser alone
// would give it, the lists included, and what is not a list element, or holds an entity, is
// left to the parser.
#include <doctest/doctest.h>
#include <tinyxml.h>

#include <cstring>
#include <string>

#include "resources/ColladaListText.h"
#include "system/XmlFile.h"

using namespace kes;

namespace {

bool IsList(const char* apName, size_t alLen) { return alLen == 1 && std::strncmp(apName, "p", 1) == 0; }

// The words of a text with single blanks between them, as the parser folds blanks.
std::string Words(const char* asText) {
  std::string sWords;
  for (const char* p = asText; *p; ++p) {
    const bool bBlank = *p == ' ' || *p == '\n' || *p == '\t';
    if (!bBlank) sWords += *p;
    if (bBlank && !sWords.empty() && sWords.back() != ' ') sWords += ' ';
  }
  if (!sWords.empty() && sWords.back() == ' ') sWords.pop_back();
  return sWords;
}

}  // namespace

TEST_CASE("a document's long lists read as the parser alone gives them; other text is the parser's") {
  const std::string sLong(200, '7');
  const std::string sNumbers = "1 2 3 " + sLong + " 4";
  const std::string vTexts[] = {
      "<r><p>" + sNumbers + "</p></r>",                                  // a long list
      "<r><p count=\"2\">" + sNumbers + "</p><p>1 2</p></r>",            // attributes; a short list
      "<r><p>" + sNumbers + " &amp; 5</p></r>",                          // an entity: the parser's
      "<r><q>" + sNumbers + "</q><p/><p>" + sNumbers + "\n</p></r>",     // not a list; closed at once
      "<r><p>\x01" "0 " + sLong + "</p><p>" + sNumbers + "</p></r>",     // a mark's look-alike
      "<r><p>" + sNumbers + "<b/>tail</p></r>",                          // text before a child
  };
  for (const std::string& sText : vTexts) {
    CAPTURE(sText);
    TiXmlDocument plain;
    std::string sReason;
    REQUIRE(ParseXmlText(plain, sText, sReason));
    TiXmlDocument lifted;
    cColladaListText lists;
    tString sOwned = sText;
    REQUIRE(lists.Parse(lifted, sOwned, IsList, sReason));
    const TiXmlElement* pPlain = plain.RootElement()->FirstChildElement();
    const TiXmlElement* pLifted = lifted.RootElement()->FirstChildElement();
    for (; pPlain && pLifted; pPlain = pPlain->NextSiblingElement(), pLifted = pLifted->NextSiblingElement()) {
      const char* sWant = pPlain->GetText();
      const char* sGot = lists.Text(pLifted);
      REQUIRE((sWant == nullptr) == (sGot == nullptr));
      if (sWant) CHECK(Words(sGot) == Words(sWant));
    }
    CHECK(pPlain == nullptr);
    CHECK(pLifted == nullptr);
  }

  SUBCASE("text that is not a document is refused") {
    cColladaListText lists;
    TiXmlDocument doc;
    tString sReason, sBroken = "<r><p>" + sNumbers + "</q></r>";
    CHECK_FALSE(lists.Parse(doc, sBroken, IsList, sReason));
  }
}
