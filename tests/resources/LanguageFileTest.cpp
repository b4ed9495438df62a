// The language file: escapes and two-byte sequences decoded, first entries winning, look-ups
// by exact names, resource folders registered, and unreadable files.
#include <doctest/doctest.h>

#include <string>

#include "../scene/MeshRig.h"
#include "TestSupport.h"
#include "impl/LowLevelResourcesSDL.h"
#include "resources/FileSearcher.h"
#include "resources/LanguageFile.h"
#include "resources/Resources.h"

using namespace kes;
using meshrig::cLogCapture;

// Exercises the language file at two levels: the static text decoder on single strings, and whole
// XML files loaded either through cResources or straight into a cLanguageFile. A failed look-up
// and an empty entry both return an empty string, so the tests read the captured log to tell them
// apart. The log capture therefore has to exist before a file is loaded.
TEST_CASE("entry texts decode their escapes and two-byte sequences") {
  struct tCase {
    std::string msRaw;
    std::wstring mwsText;
  };
  // Escape names are case-sensitive and unknown ones stay as written. An unclosed [br still breaks
  // the line. 8364 is 0x20AC; a number too large gives the replacement character U+FFFD. The pair
  // C3 A4 joins as 3 x 64 + 36 = 228, or E4, while a lone C3 at the end keeps its own value. [u]
  // without digits gives a zero character, built with a counted constructor because a literal
  // would end there.
  const tCase vCases[] = {
      {"Line one[br]Line two", L"Line one\nLine two"},
      {"[u8364] 5", L"\x20AC 5"},
      {"100[%]", L"100[%]"},
      {"a[br", L"a\n"},
      {"\xC3\xA4", L"\xE4"},
      {"[BR][U228]", L"[BR][U228]"},
      {"[u]x", std::wstring(1, L'\0') + L"x"},
      {"[]", L"[]"},
      {"[abcdefghijklmnopqrstuvwxyz]", L"[abcdefghijklmnopqrstuvwxyz]"},
      {"[u99999999999]", L"\xFFFD"},
      {"end\xC3", L"end\xC3"},
  };
  for (const tCase& c : vCases) {
    INFO(c.msRaw);
    CHECK(cLanguageFile::DecodeText(c.msRaw) == c.mwsText);
  }
}

TEST_CASE("a language file: folders, categories, entries, first wins, exact look-ups") {
  cLogCapture log("langfile");
  const std::string sDir = kestest::MakeTempDir("langfile");
  const std::string sExtra = kestest::MakeTempDir("langfile_extra");
  REQUIRE(kestest::WriteFile(sExtra + "/extra.txt", "x"));
  REQUIRE(kestest::WriteFile(sDir + "/english.lang",
                             "<Language>\n"
                             " <RESOURCES><Directory Path=\"" +
                                 sExtra +
                                 "\"/><Directory/></RESOURCES>\n"
                                 " <CATEGORY Name=\"Menu\">\n"
                                 "  <Entry Name=\"Start\">  Start\n   game  </Entry>\n"
                                 "  <Entry Name=\"Start\">Second</Entry>\n"
                                 "  <Entry Name=\"Empty\"></Entry>\n"
                                 "  <Entry Name=\"Comment\"><!-- c -->text</Entry>\n"
                                 "  <Entry>nameless</Entry>\n"
                                 " </CATEGORY>\n"
                                 " <CATEGORY Name=\"Menu\"><Entry Name=\"Late\">late</Entry></CATEGORY>\n"
                                 "</Language>\n"));
  cLowLevelResourcesSDL lowLevel(nullptr);
  cResources resources(&lowLevel, nullptr);
  // The folder is registered first so that the language file is found by its bare name.
  REQUIRE(resources.AddResourceDir(sDir, "*.*"));
  REQUIRE(resources.SetLanguageFile("english.lang"));

  // Only the language file names this second folder, so finding extra.txt proves that loading
  // registered it.
  CHECK(resources.GetFileSearcher()->GetFilePath("extra.txt") == sExtra + "/extra.txt");
  // Line breaks and runs of blanks shrink to one blank and the ends are trimmed; the later entry
  // of the same name is dropped with one warning.
  CHECK(resources.Translate("Menu", "Start") == L"Start game");
  CHECK(log.Count("WARNING: Language entry 'Start' in category 'Menu' already exists!\n") == 1);
  CHECK(resources.Translate("Menu", "Empty").empty());
  // An entry that begins with an XML comment has no text but does exist, hence no warning.
  CHECK(resources.Translate("Menu", "Comment").empty());
  CHECK_FALSE(log.Has("Could not find language file entry 'Comment'"));

  // A repeated category is not merged into the first, so its entries can't be reached.
  CHECK(resources.Translate("Menu", "Late").empty());
  CHECK(log.Has("WARNING: Could not find language file entry 'Late'\n"));
  CHECK(resources.Translate("menu", "Start").empty());
  CHECK(log.Has("WARNING: Could not find language file category 'menu'\n"));
  CHECK_FALSE(log.Has("No resources element"));
}

TEST_CASE("a file without folders warns; an unreadable one is empty") {
  cLogCapture log("langfile_bad");
  const std::string sDir = kestest::MakeTempDir("langfile_bad");
  REQUIRE(
      kestest::WriteFile(sDir + "/plain.lang", "<L><CATEGORY Name=\"A\"><Entry Name=\"b\">c</Entry></CATEGORY></L>"));
  REQUIRE(kestest::WriteFile(sDir + "/broken.lang", "<L><CATEGORY Name=\"A\">"));
  // Neither file here lists a folder to register.
  cLanguageFile plain(nullptr);
  CHECK(plain.LoadFromFile(sDir + "/plain.lang"));
  CHECK(log.Has("WARNING: No resources element found in '" + sDir + "/plain.lang'\n"));
  // The missing folder list is only a warning; the entries are loaded all the same.
  CHECK(plain.Translate("A", "b") == L"c");

  cLanguageFile broken(nullptr);
  CHECK_FALSE(broken.LoadFromFile(sDir + "/broken.lang"));
  // The file exists but its elements are never closed; a parse failure is reported with this same
  // message.
  CHECK(log.Has("ERROR: Couldn't find language file '" + sDir + "/broken.lang'\n"));
  CHECK(broken.Translate("A", "b").empty());
}
