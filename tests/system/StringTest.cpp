/*
 * Pins the results of cString's text helpers with doctest cases: conversion between 8-bit and wide
 * text, cutting, path parts, replacing, splitting, and turning text into numbers and back. Where a
 * helper has a wide twin, both are usually run from one table of 8-bit literals, so the wide
 * checks rest on To16Char working. The later cases also look at what the number readers write to
 * the log, either by pointing SetLogFile at a temporary file and reading it back or through a log
 * capture. There the log target is shared state, so earlier output has to be cleared or told apart
 * by its text.
 */
#include <doctest/doctest.h>

#include <climits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "system/Log.h"
#include "system/String.h"

using namespace kes;

namespace {
// Widens a table's 8-bit literal, so that one row can serve as input and expected result for both
// forms of a helper.
tWString W(const tString& s) { return cString::To16Char(s); }
}  // namespace

TEST_CASE("conversion between 8-bit and wide text") {
  // Six bytes become three characters: one byte for a, C3 84 for U+00C4 and E2 82 AC for U+20AC.
  CHECK(cString::To16Char("a\xC3\x84\xE2\x82\xAC") == L"a\u00C4\u20AC");
  CHECK(cString::To8Char(L"a\u00C4\u20AC") == "a\xC3\x84\xE2\x82\xAC");
  // Text the locale cannot convert still gives a string, never a crash.
  CHECK(cString::To8Char(tWString(1, static_cast<wchar_t>(0xD800)) + L"z") == "?z");

  // The text is a list of decimal character codes, not characters: 72 is H and 105 is i.
  CHECK(cString::Get16BitFromArray("72 105") == L"Hi");
  // Commas and surrounding spaces only separate codes: 228 is U+00E4 and 8364 is U+20AC.
  CHECK(cString::Get16BitFromArray(" 228, 8364 ") == L"\u00E4\u20AC");
  CHECK(cString::Get16BitFromArray("").empty());
}

TEST_CASE("every byte string survives the round trip through wide text") {
  // Names that are not valid UTF-8: lone high bytes, cut sequences, overlong and surrogate forms.
  std::vector<std::string> texts = {
      "x\xFFy", "\xC3", "a\xE2\x82", "\xC0\xAF", "\xED\xB3\xBF", "\xF8\x88\x80\x80\x80", "\xC3\xA4\xFF\xC3\xA4"};
  // The z after each byte matters for lead bytes such as C3: it is no continuation byte, so the
  // sequence is broken in the middle of the text rather than at its end. Zero is left out here and
  // has its own check below.
  for (int b = 1; b < 256; ++b) texts.push_back(std::string(1, static_cast<char>(b)) + "z");
  for (const std::string& text : texts) {
    CAPTURE(text);
    CHECK(cString::To8Char(cString::To16Char(text)) == text);
  }
  // Starts as false so that the first check proves the call sets it to true; the second call must
  // then set it back to false.
  bool bLossless = false;
  CHECK(cString::To8Char(cString::To16Char("x\xFF"), bLossless) == "x\xFF");
  CHECK(bLossless);
  CHECK(cString::To8Char(tWString(1, static_cast<wchar_t>(0xD800)), bLossless) == "?");
  CHECK_FALSE(bLossless);
  // Embedded zero bytes are kept too.
  CHECK(cString::To8Char(cString::To16Char(std::string("a\0b", 3))) == std::string("a\0b", 3));
  // Valid text still decodes to its characters; only the bad byte is escaped.
  const tWString wide = cString::To16Char("\xC3\xA4\xFF");
  // REQUIRE ends the case on failure, because the next checks index both characters.
  REQUIRE(wide.size() == 2);
  CHECK(wide[0] == L'\u00E4');
  // U+00FF is a real character, whose UTF-8 form is C3 BF. If the stray byte FF decoded to it,
  // converting back would give two bytes instead of the original one.
  CHECK(wide[1] != L'\u00FF');
}

TEST_CASE("sub-strings, last character and last occurrence") {
  struct SubCase {
    const char* text;
    int start, count;
    const char* result;
  };
  // A count of -1 means up to the end, and a count past the end is clipped: start 4 and count 10
  // on six characters give "ef". A start at or beyond the end, or below zero, gives an empty
  // string; a negative start is not moved to 0.
  const SubCase subs[] = {{"abcdef", 2, -1, "cdef"}, {"abcdef", 4, 10, "ef"}, {"abc", 3, 1, ""},
                          {"abc", 0, 0, ""},         {"abc", -1, 2, ""},      {"", 0, -1, ""}};
  for (const SubCase& c : subs) {
    CAPTURE(c.text);
    CAPTURE(c.start);
    CHECK(cString::Sub(c.text, c.start, c.count) == c.result);
    CHECK(cString::SubW(W(c.text), c.start, c.count) == W(c.result));
  }

  CHECK(cString::GetLastChar("abc") == "c");
  CHECK(cString::GetLastChar("").empty());
  CHECK(cString::GetLastCharW(L"ab/") == L"/");

  struct PosCase {
    const char* text;
    const char* find;
    int pos;
  };
  // Matches may overlap, so "aa" is last found in "aaa" at 1. An empty search text gives the last
  // index, 2 for "abc" and -1 for an empty text, which differs from std::string::rfind, where it
  // would be 3 and 0.
  const PosCase positions[] = {{"abcabc", "bc", 4}, {"abc", "x", -1}, {"aaa", "aa", 1},
                               {"ab", "abc", -1},   {"abc", "", 2},   {"", "", -1}};
  for (const PosCase& c : positions) {
    CAPTURE(c.text);
    CAPTURE(c.find);
    CHECK(cString::GetLastStringPos(c.text, c.find) == c.pos);
    CHECK(cString::GetLastStringPosW(W(c.text), W(c.find)) == c.pos);
  }
}

TEST_CASE("file path parts look for the extension in the file name only") {
  struct PathCase {
    const char* path;
    const char* ext;
    const char* name;
    const char* folder;
  };
  // When the file name has no extension, the folder result is the whole path: "maps/level01" comes
  // back unchanged, while "maps/level01.dae" gives "maps/". Dots in folder names do not count, and
  // neither does a dot that starts the file name, so ".config" has no extension but ".hidden.txt"
  // has "txt". Both kinds of slash end a folder name.
  const PathCase paths[] = {
      {"textures/wall.dds", "dds", "wall.dds", "textures/"},
      {"file.", "", "file.", ""},
      {"maps/level01", "", "level01", "maps/level01"},
      {"maps/level01.dae", "dae", "level01.dae", "maps/"},
      {"/tmp/first.last/file", "", "file", "/tmp/first.last/file"},
      {"data.old/readme", "", "readme", "data.old/readme"},
      {"/home/first.last/.config/kes/settings.cfg", "cfg", "settings.cfg", "/home/first.last/.config/kes/"},
      {"C:\\dir.d\\pic.png", "png", "pic.png", "C:\\dir.d\\"},
      {"a.b\\c/d.e\\f", "", "f", "a.b\\c/d.e\\f"},
      {"/home/u/.config", "", ".config", "/home/u/.config"},
      {"/home/u/.config/.hidden.txt", "txt", ".hidden.txt", "/home/u/.config/"},
  };
  for (const PathCase& c : paths) {
    CAPTURE(c.path);
    CHECK(cString::GetFileExt(c.path) == c.ext);
    CHECK(cString::GetFileName(c.path) == c.name);
    CHECK(cString::GetFilePath(c.path) == c.folder);
    CHECK(cString::GetFileExtW(W(c.path)) == W(c.ext));
    CHECK(cString::GetFileNameW(W(c.path)) == W(c.name));
    CHECK(cString::GetFilePathW(W(c.path)) == W(c.folder));
  }

  struct ExtCase {
    const char* path;
    const char* ext;
    const char* result;
  };
  // The new extension may come with or without its dot, and an empty one removes the old extension
  // together with its dot. Only the last extension is affected, so "file.a.b" becomes "file.a". A
  // name without an extension gets the new one appended.
  const ExtCase exts[] = {
      {"model.dae", ".msh", "model.msh"},
      {"model.dae", "msh", "model.msh"},
      {"model.dae", "", "model"},
      {"noext", "png", "noext.png"},
      {"file.", "txt", "file..txt"},
      {"data.old/readme", "txt", "data.old/readme.txt"},
      {"/tmp/first.last/file", "", "/tmp/first.last/file"},
      {"/tmp/first.last/file.a.b", "", "/tmp/first.last/file.a"},
  };
  for (const ExtCase& c : exts) {
    CAPTURE(c.path);
    CAPTURE(c.ext);
    CHECK(cString::SetFileExt(c.path, c.ext) == c.result);
    CHECK(cString::SetFileExtW(W(c.path), W(c.ext)) == W(c.result));
  }

  struct FolderCase {
    const char* file;
    const char* folder;
    const char* result;
  };
  // The old folder is dropped and a slash is added unless the new folder already ends in either
  // kind. An empty folder gets the slash too, so "file.txt" becomes "/file.txt".
  const FolderCase folders[] = {{"a/b/file.txt", "dir", "dir/file.txt"},
                                {"file.txt", "", "/file.txt"},
                                {"x\\y.z", "dir/", "dir/y.z"},
                                {"f", "d\\", "d\\f"}};
  for (const FolderCase& c : folders) {
    CAPTURE(c.file);
    CHECK(cString::SetFilePath(c.file, c.folder) == c.result);
    CHECK(cString::SetFilePathW(W(c.file), W(c.folder)) == W(c.result));
  }
}

TEST_CASE("lower case and replacement") {
  CHECK(cString::ToLowerCase("AbC_1Z") == "abc_1z");
  // Bytes above 127 (here UTF-8 for A-umlaut) go through unharmed.
  CHECK(cString::ToLowerCase("\xC3\x84X") == "\xC3\x84x");
  // Unlike the 8-bit form, the wide form does lower A-umlaut, so the two cannot share one table of
  // expected results.
  CHECK(cString::ToLowerCaseW(L"\u00C4BC") == L"\u00E4bc");

  struct CharCase {
    const char* text;
    const char* oldChar;
    const char* newChar;
    const char* result;
  };
  // Only the first character of each argument counts: with "ab" and "yz", a turns into y, while b
  // and z play no part. An empty new character deletes the matches, and an empty old one leaves
  // the text as it is.
  const CharCase chars[] = {
      {"a_b_c", "_", "", "abc"}, {"a\\b", "\\", "/", "a/b"}, {"aXa", "ab", "yz", "yXy"}, {"abc", "", "x", "abc"}};
  for (const CharCase& c : chars) {
    CAPTURE(c.text);
    CHECK(cString::ReplaceCharTo(c.text, c.oldChar, c.newChar) == c.result);
    CHECK(cString::ReplaceCharToW(W(c.text), W(c.oldChar), W(c.newChar)) == W(c.result));
  }

  // The search runs from the left and goes on after each match, so the first two letters become b
  // and the third has no partner.
  CHECK(cString::ReplaceStringTo("aaa", "aa", "b") == "ba");
  CHECK(cString::ReplaceStringTo("a.b.c", ".", "::") == "a::b::c");
  // Inserted text is not searched again. Otherwise a replacement that contains the search text, as
  // here, would never come to an end.
  CHECK(cString::ReplaceStringTo("abab", "ab", "abab") == "abababab");
  CHECK(cString::ReplaceStringTo("abc", "", "x") == "abc");
}

TEST_CASE("splitting into words and numbers appends without empty words") {
  // The word already in the list shows that the results are appended, which is why the later
  // checks clear the list first.
  tStringVec words{"kept"};
  cString::GetStringVec(",a,, b\tc,", words);
  CHECK(words == tStringVec{"kept", "a", "b", "c"});

  words.clear();
  // Newline is among the default separators but carriage return is not, so it stays attached to
  // the word before it.
  CHECK(cString::GetStringVec("a\r\nb", words) == tStringVec{"a\r", "b"});

  // An empty separator string is not the same as leaving the argument out: nothing splits, and the
  // text comes back as one word. An empty text still gives no word at all.
  const tString noSeparators;
  words.clear();
  CHECK(cString::GetStringVec("x y,z", words, &noSeparators) == tStringVec{"x y,z"});
  words.clear();
  CHECK(cString::GetStringVec("", words, &noSeparators).empty());

  const tString slash = "/";
  words.clear();
  CHECK(cString::GetStringVec("/a//b c/", words, &slash) == tStringVec{"a", "b c"});

  tIntVec ints;
  // A word is read as far as it is a number, so "3x" gives 3. A word with no number gives 0 and
  // keeps its place in the list.
  CHECK(cString::GetIntVec("1, -2 3x abc", ints) == tIntVec{1, -2, 3, 0});
  tUIntVec uints;
  // A negative number wraps around in the unsigned reader: -1 becomes 2 to the power of 32 minus
  // 1.
  CHECK(cString::GetUIntVec("7 -1", uints) == tUIntVec{7u, 4294967295u});
  tFloatVec floats{9.0f};
  CHECK(cString::GetFloatVec("0.5,-1e2\nx", floats) == tFloatVec{9.0f, 0.5f, -100.0f, 0.0f});
}

TEST_CASE("fast number readers fill exactly count values and stop at the end of the text") {
  const std::string logPath = kestest::MakeTempDir("string_log") + "/kes.log";
  SetLogFile(cString::To16Char(logPath));

  // Heap copies of exact size, so reading past the terminator would be caught.
  auto exact = [](const char* s) { return std::vector<char>(s, s + std::char_traits<char>::length(s) + 1); };

  struct UIntCase {
    const char* text;
    std::vector<unsigned int> values;
    bool warns;
  };
  // The number of expected values is also the count passed to the reader. Surplus numbers in the
  // text are ignored without a warning, while missing ones are filled with 0 and do cause one.
  const UIntCase uintCases[] = {
      {"1 2 3", {1, 2, 3}, false},
      {"  4  5 ", {4, 5}, false},
      {"1 2 3 4", {1, 2}, false},
      {"1 2", {1, 2, 0, 0}, true},
      {"", {0}, true},
  };
  for (const UIntCase& c : uintCases) {
    CAPTURE(c.text);
    // Each row needs an empty log. If the warning from the "1 2" row were still there, the last
    // row would pass without giving its own.
    SetLogFile(cString::To16Char(logPath + ".other"));
    SetLogFile(cString::To16Char(logPath));  // truncates the log
    std::vector<char> text = exact(c.text);
    // One slot more than the reader is told about, holding 77 as a guard value; it is taken off
    // again before the results are compared.
    std::vector<unsigned int> out(c.values.size() + 1, 77u);
    cString::UIntStringToArray(out.data(), text.data(), static_cast<int>(c.values.size()));
    CHECK(out.back() == 77u);  // nothing written past count
    out.pop_back();
    CHECK(out == c.values);
    CHECK((kestest::ReadFile(logPath).find("WARNING: UIntStringToArray") != std::string::npos) == c.warns);
  }

  // A token longer than 19 characters is cut, and the next number is still read.
  std::vector<char> text = exact("0.1234567890123456789999 -2e3 abc");
  float floats[4] = {5, 5, 5, 5};
  cString::FloatStringToArray(floats, text.data(), 3);
  CHECK(floats[0] == doctest::Approx(0.12345678901234567));
  CHECK(floats[1] == -2000.0f);
  CHECK(floats[2] == 0.0f);
  CHECK(floats[3] == 5.0f);

  // A null text counts as one without numbers: the array is filled with 0 and a warning is logged.
  float none[2] = {5, 5};
  cString::FloatStringToArray(none, nullptr, 2);
  CHECK((none[0] == 0.0f && none[1] == 0.0f));
  CHECK(kestest::ReadFile(logPath).find("WARNING: FloatStringToArray") != std::string::npos);
}

TEST_CASE("single values fall back to the default only for a missing text") {
  CHECK(cString::ToBool("TRUE", false));
  CHECK(cString::ToBool("true", false));
  // The default here is the opposite of the expected result, so a wrong fall back to it would
  // show. Any text given, even an empty one, is decided by its content.
  CHECK_FALSE(cString::ToBool("1", true));
  CHECK_FALSE(cString::ToBool("yes", true));
  CHECK_FALSE(cString::ToBool("", true));
  CHECK(cString::ToBool(nullptr, true));

  CHECK(cString::ToInt("12abc", 5) == 12);
  // Text without a number gives 0 and not the default of 5.
  CHECK(cString::ToInt("abc", 5) == 0);
  CHECK(cString::ToInt(" -7", 0) == -7);
  CHECK(cString::ToInt(nullptr, 5) == 5);

  CHECK(cString::ToFloat("0.5", 1) == 0.5f);
  CHECK(cString::ToFloat("1e2", 0) == 100.0f);
  CHECK(cString::ToFloat("x", 3) == 0.0f);
  CHECK(cString::ToFloat(nullptr, 3) == 3.0f);

  // Out-of-range integers clamp instead of wrapping; non-finite floats keep the default.
  CHECK(cString::ToInt("99999999999", 5) == INT_MAX);
  CHECK(cString::ToInt("-99999999999999999999999", 5) == INT_MIN);
  CHECK(cString::ToInt("2147483647", 5) == INT_MAX);
  CHECK(cString::ToInt("-2147483648", 5) == INT_MIN);
  tIntVec ints;
  CHECK(cString::GetIntVec("1 99999999999 -3", ints) == tIntVec{1, INT_MAX, -3});
  // 1e39 and -1e39 fit a double but exceed the largest float, about 3.4e38, so the finite test has
  // to hold for the float result. In a vector, one bad component rejects all three, although 1 and
  // 2 are fine.
  for (const char* bad : {"nan", "-NaN", "inf", "-infinity", "1e999", "1e39", "-1e39"}) {
    CAPTURE(bad);
    CHECK(cString::ToFloat(bad, 3) == 3.0f);
    CHECK(cString::ToVector3f((std::string("1 ") + bad + " 2").c_str(), cVector3f(7, 7, 7)) == cVector3f(7, 7, 7));
  }
  CHECK(cString::ToFloat("3.4e38", 3) == 3.4e38f);
  CHECK(cString::ToFloat("1e-50", 3) == 0.0f);  // underflow is a finite zero

  CHECK(cString::ToString("abc", "def") == "abc");
  CHECK(cString::ToString(nullptr, "def") == "def");

  const cColor grey(0.5f, 0.5f, 0.5f, 0.5f);
  // A colour needs exactly four numbers. With three or five, the whole default is returned and
  // nothing is filled in or cut off; the vectors and the matrix below treat a wrong count the same
  // way.
  CHECK(cString::ToColor("1 0 0", grey) == grey);
  CHECK(cString::ToColor("1,0,0,1", grey) == cColor(1, 0, 0, 1));
  CHECK(cString::ToColor("0.5\t0.25\n1 0", grey) == cColor(0.5f, 0.25f, 1, 0));
  CHECK(cString::ToColor("1 2 3 4 5", grey) == grey);
  CHECK(cString::ToColor(nullptr, grey) == grey);

  const cVector2f def2(-1, -1);
  const cVector3f def3(-1, -1, -1);
  CHECK(cString::ToVector2f("1 2.5", def2) == cVector2f(1, 2.5f));
  CHECK(cString::ToVector2f("1 2 3", def2) == def2);
  CHECK(cString::ToVector3f("1, 2, 3.5", def3) == cVector3f(1, 2, 3.5f));
  CHECK(cString::ToVector3f("1 2", def3) == def3);
  CHECK(cString::ToVector3f(nullptr, def3) == def3);
  CHECK(cString::ToVector2l("3 -4", cVector2l(9, 9)) == cVector2l(3, -4));
  // Integer vectors drop the fraction, so 3.7 becomes 3.
  CHECK(cString::ToVector2l("3.7 2", cVector2l(9, 9)) == cVector2l(3, 2));
  CHECK(cString::ToVector3l("1 2 3", cVector3l(9, 9, 9)) == cVector3l(1, 2, 3));
  CHECK(cString::ToVector3l("1", cVector3l(9, 9, 9)) == cVector3l(9, 9, 9));

  const cMatrixf m = cString::ToMatrixf("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", cMatrixf::Zero);
  for (int i = 0; i < 16; ++i) CHECK(m.GetArray()[i] == static_cast<float>(i + 1));
  CHECK(m.m[0][3] == 4.0f);  // row by row: the translation column holds 4, 8, 12
  const cMatrixf fallback = cString::ToMatrixf("1 2 3", cMatrixf::Identity);
  for (int i = 0; i < 16; ++i) CHECK(fallback.GetArray()[i] == cMatrixf::Identity.GetArray()[i]);
}

TEST_CASE("numbers become text with a full stop and six decimals") {
  CHECK(cString::ToString(0.5f) == "0.500000");
  CHECK(cString::ToString(100.0f) == "100.000000");
  CHECK(cString::ToString(-3) == "-3");
  CHECK(cString::ToStringW(0.5f) == L"0.500000");
  CHECK(cString::ToStringW(-42) == L"-42");
  const tString huge = cString::ToString(-1e38f);
  // One sign, 38 digits, the full stop and six decimals make 46 characters, so the decimals begin
  // at index 39. A small fixed buffer would cut such a number.
  CHECK(huge.size() == 46);  // "-99999996802856924650656260769173209088.000000", not cut
  CHECK(cString::Sub(huge, 39) == ".000000");
}

TEST_CASE("the number readers' warnings name the file a reading scope holds, the innermost of nested ones") {
  kestest::cLogCapture log("reading_scope");
  float vArray[3];
  cString::ToFloat("nan", 1, "Mass");
  {
    // The scope's file name appears in warnings until the object is destroyed. Leaving the inner
    // block therefore brings "box.ent" back, which the Friction warning shows.
    cReadingFileScope outer("box.ent");
    cString::ToFloat("inf", 1, "Mass");
    // Without a third argument, the message has no "of" part.
    cString::ToInt("99999999999", 0);
    {
      cReadingFileScope inner("box.ps");
      cString::ToFloat("1e999", 1);
      cString::FloatStringToArray(vArray, "1 2", 3);
    }
    cString::ToFloat("-inf", 1, "Friction");
  }
  {
    // An empty file name leaves the "in" part out of the message, as if no scope were open.
    cReadingFileScope nameless("");
    cString::ToFloat("-nan", 1, "Mass");
  }
  {
    // A quiet scope silences the warnings.
    cReadingFileScope quiet("box.mat", true);
    // Silence changes only the log: the default and the clamped value are returned as usual.
    CHECK(cString::ToFloat("nan", 1, "Value") == 1);
    CHECK(cString::ToInt("99999999999", 0, "Count") == INT_MAX);
  }
  cString::ToFloat("nan", 1, "Volume");
  CHECK(log.Count("box.mat") == 0);
  CHECK(log.Count("of Count") == 0);
  // The value, name and file together make each text unique, so a count of 1 shows that the call
  // warned once and named the right file.
  for (const char* sLine : {
           "Number 'nan' of Mass is not a finite number; it is not used\n",
           "Number 'inf' of Mass in 'box.ent' is not a finite number; it is not used\n",
           "Integer '99999999999' in 'box.ent' is out of range; 2147483647 is used\n",
           "Number '1e999' in 'box.ps' is not a finite number; it is not used\n",
           " in 'box.ps': text holds 2 of 3 numbers; the rest are set to 0\n",
           "Number '-inf' of Friction in 'box.ent' is not a finite number; it is not used\n",
           "Number '-nan' of Mass is not a finite number; it is not used\n",
           "Number 'nan' of Volume is not a finite number; it is not used\n",
       }) {
    CAPTURE(sLine);
    CHECK(log.Count(sLine) == 1);
  }
}
