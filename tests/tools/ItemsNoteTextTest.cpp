// The items room's note, as the shipped language file words it, speaks of the key that lies beside
// it on the room's floor by the name the inventory gives that key.
#include <doctest/doctest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "TestSupport.h"

namespace {

const std::string kData = std::string(KES_SOURCE_DIR) + "/data/";

/// The text of the language file's entry asEntry in category asCategory; empty when missing.
std::string LangEntry(const std::string& asLang, const std::string& asCategory, const std::string& asEntry) {
  const size_t lCategory = asLang.find("<CATEGORY Name=\"" + asCategory + "\">");
  if (lCategory == std::string::npos) return "";
  const size_t lEnd = asLang.find("</CATEGORY>", lCategory);
  const std::string sMark = "<Entry Name=\"" + asEntry + "\">";
  const size_t lEntry = asLang.find(sMark, lCategory);
  if (lEntry == std::string::npos || lEntry > lEnd) return "";
  const size_t lFrom = lEntry + sMark.size();
  return asLang.substr(lFrom, asLang.find('<', lFrom) - lFrom);
}

std::string Lower(std::string asText) {
  std::transform(asText.begin(), asText.end(), asText.begin(), [](unsigned char c) { return std::tolower(c); });
  return asText;
}

}  // namespace

TEST_CASE("the items room's note names the key on the floor as the inventory names it") {
  // The note's text is the entry of the note's own name in "Notes"; the key's name is its item
  // type's "<type>_Name" in "Items".
  const std::string sMap = kestest::ReadFile(kData + "maps/map01_warehouse.dae");
  REQUIRE(sMap.find("\"_ref_item_note_cellar_ItemsNoteCellar\"") != std::string::npos);
  REQUIRE(sMap.find("\"_ref_item_key_ItemsKey\"") != std::string::npos);

  const std::string sLang = kestest::ReadFile(kData + "config/english.lang");
  const std::string sNote = LangEntry(sLang, "Notes", "ItemsNoteCellar");
  const std::string sKey = LangEntry(sLang, "Items", "key_Name");
  CAPTURE(sNote);
  CAPTURE(sKey);
  REQUIRE_FALSE(sNote.empty());
  REQUIRE_FALSE(sKey.empty());
  CHECK(Lower(sNote).find(Lower(sKey)) != std::string::npos);
  // It names no other key: "key" comes up only as part of the key's own name.
  const std::string sLowerNote = Lower(sNote), sLowerKey = Lower(sKey);
  int lKeys = 0, lNamed = 0;
  for (size_t lAt = sLowerNote.find("key"); lAt != std::string::npos; lAt = sLowerNote.find("key", lAt + 1)) ++lKeys;
  for (size_t lAt = sLowerNote.find(sLowerKey); lAt != std::string::npos; lAt = sLowerNote.find(sLowerKey, lAt + 1))
    ++lNamed;
  CHECK(lKeys == lNamed);
}
