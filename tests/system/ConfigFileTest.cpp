/*
 * Exercises cConfigFile's loading, typed reads, sets and saves, and calls SaveFileSafely directly
 * for the file replacement itself. A typical case makes its own temporary folder, loads a settings
 * text from a file or from memory, and compares the values, the bytes on disk and the log. The
 * engine log is process-wide, so a case that reads it first points it at a file in its own folder.
 * Many checks compare whole files or whole log lines, so a change to the saved layout or to a
 * warning's wording has to be made here too.
 */
#include <doctest/doctest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "system/ConfigFile.h"
#include "system/Log.h"
#include "system/SafeFileWrite.h"

using namespace kes;
using kestest::W;

namespace {

// Points the engine log at a fresh file in `dir` and returns its path.
std::string FreshLog(const std::string& dir) {
  const std::string path = dir + "/kes.log";
  // Callers in a loop pass the same folder, so the log may already be at kes.log; going by way of
  // another file makes the next call a real change of path. The rounds need an empty log:
  // "document empty" from one bad file must not be found when the next one is checked.
  SetLogFile(W(dir + "/elsewhere.log"));
  SetLogFile(W(path));
  return path;
}

// Two Game elements test which duplicate is used, &amp; tests decoding and encoding, and the Sound
// values cover a bool in capitals, a number that is no bool and a word that is no number.
const char* const kMultiSection =
    "<?xml version=\"1.0\" ?>\n"
    "<!-- user settings -->\n"
    "<Screen Width=\"800\" Height=\"600\" />\n"
    "<Game Difficulty=\"1\" Name=\"first &amp; best\" />\n"
    "<Game Difficulty=\"2\" />\n"
    "<Sound Volume=\"0.5\" On=\"TRUE\" Mute=\"1\" Channels=\"many\" />\n";

}  // namespace

TEST_CASE("settings start empty, are set in memory and saved as one element per level") {
  const std::string dir = kestest::MakeTempDir("config_new");
  const std::string path = dir + "/settings.cfg";
  cConfigFile config(W(path));
  CHECK(config.GetInt("Screen", "Width", 800) == 800);
  // The typed getters fall back to a default, while this one has none to give and returns null for
  // an unset key.
  CHECK(config.GetCharArray("Screen", "Width") == nullptr);

  config.SetInt("Screen", "Width", 1024);
  config.SetFloat("Screen", "Gamma", 0.75f);
  config.SetBool("Game", "ShowHints", false);
  config.SetString("Game", "Language", "english.lang");
  config.SetInt("Screen", "Width", 1280);  // a second set keeps the key's place
  CHECK(config.GetInt("Screen", "Width", 800) == 1280);
  // 0.75 is exact in binary, so comparing with == is sound here.
  CHECK(config.GetFloat("Screen", "Gamma", 0) == 0.75f);
  CHECK_FALSE(config.GetBool("Game", "ShowHints", true));
  CHECK(config.GetString("Game", "Language", "") == "english.lang");
  CHECK(std::string(config.GetCharArray("Screen", "Gamma")) == "0.75");
  CHECK_FALSE(kestest::FileExists(path));  // nothing reaches the file before Save

  REQUIRE(config.Save());
  // Elements and attributes stand in the order they were first set: Width comes before Gamma
  // although its last value was set after it. No XML declaration is added to a document that began
  // empty.
  CHECK(kestest::ReadFile(path) ==
        "<Screen Width=\"1280\" Gamma=\"0.75\" />\n"
        "<Game ShowHints=\"false\" Language=\"english.lang\" />\n");
  CHECK(kestest::FolderEntries(dir).size() == 1);  // no temporary file left behind
}

TEST_CASE("a multi-section file round-trips, using the first of duplicate levels") {
  const std::string dir = kestest::MakeTempDir("config_multi");
  const std::string path = dir + "/settings.cfg";
  REQUIRE(kestest::WriteFile(path, kMultiSection));

  cConfigFile config(W(path));
  REQUIRE(config.Load());
  CHECK(config.GetInt("Game", "Difficulty", -1) == 1);
  CHECK(config.GetString("Game", "Name", "") == "first & best");
  CHECK(config.GetFloat("Sound", "Volume", 0) == 0.5f);
  CHECK(config.GetBool("Sound", "On", false));         // any case of "true"
  CHECK(config.GetBool("Sound", "Mute", true));        // "1" is no bool: the default
  CHECK(config.GetInt("Sound", "Channels", 9) == 9);   // malformed: the default, with a warning
  CHECK(config.GetInt("screen", "Width", 7) == 7);     // names match with case
  CHECK(config.GetInt("Screen", "Depth", 32) == 32);

  // Reads and writes must pick the same duplicate: the first Game goes from 1 to 3, and the second
  // keeps its 2.
  config.SetInt("Game", "Difficulty", 3);
  config.SetFloat("Screen", "Gamma", 1.25f);
  // Replacing an existing attribute keeps its place before Height, while the new Gamma goes to the
  // end of the element and the new Keys section to the end of the file.
  config.SetString("Screen", "Width", "1024");
  config.SetBool("Keys", "Invert", true);
  REQUIRE(config.Save());
  // The comment, the declaration and the Sound texts come back as they were, even "many", which
  // the integer read refused: a read that falls back to its default must not alter the document.
  CHECK(kestest::ReadFile(path) ==
        "<?xml version=\"1.0\" ?>\n"
        "<!-- user settings -->\n"
        "<Screen Width=\"1024\" Height=\"600\" Gamma=\"1.25\" />\n"
        "<Game Difficulty=\"3\" Name=\"first &amp; best\" />\n"
        "<Game Difficulty=\"2\" />\n"
        "<Sound Volume=\"0.5\" On=\"TRUE\" Mute=\"1\" Channels=\"many\" />\n"
        "<Keys Invert=\"true\" />\n");

  // A second object has nothing but the file to go by, so these values prove what was saved rather
  // than what was held in memory.
  cConfigFile reread(W(path));
  REQUIRE(reread.Load());
  CHECK(reread.GetInt("Game", "Difficulty", -1) == 3);
  CHECK(reread.GetFloat("Screen", "Gamma", 0) == 1.25f);
  CHECK(reread.GetBool("Keys", "Invert", false));
}

TEST_CASE("a missing, empty or malformed file gives the defaults, a log line and no change") {
  const std::string dir = kestest::MakeTempDir("config_bad");
  struct BadFile {
    const char* name;
    const char* text;  // null: the file does not exist
    const char* why;   // what the log line says was found
  };
  const BadFile cases[] = {
      {"missing.cfg", nullptr, "Could not open settings file"},
      {"empty.cfg", "", "document empty"},
      {"text.cfg", "Width = 1024\n", "text at line 1 begins with 'Width = 1024'"},
      {"late text.cfg", "\n\n  Width=\"8j0\"", "text at line 3 begins with 'Width=\"8j0\"'"},
      {"cut.cfg", "<Screen Width=\"1024\" />\n<Game Difficulty=", "Error reading Attributes\n"},
      // The parser's text without its full stop, then the line.
      {"no name.cfg", "<Screen Width=\"1024\" />\n\n\n<Game =\"3\" />\n", "': Error reading Attributes at line 4\n"}};
  for (const BadFile& c : cases) {
    CAPTURE(c.name);
    const std::string path = dir + "/" + c.name;
    if (c.text) REQUIRE(kestest::WriteFile(path, c.text));
    const std::string log = FreshLog(dir);

    cConfigFile config(W(path));
    CHECK_FALSE(config.Load());
    CHECK(config.GetInt("Screen", "Width", 800) == 800);
    // The log must name the file as well as the reason, so that a user can find it.
    CHECK(kestest::ReadFile(log).find(path) != std::string::npos);
    CHECK(kestest::ReadFile(log).find(c.why) != std::string::npos);
    // A file with content must not be reported as empty, which would hide the real reason;
    // empty.cfg itself and the missing file are left out of this check.
    if (c.text && c.text[0] != 0) CHECK(kestest::ReadFile(log).find("document empty") == std::string::npos);

    // Values held before a failed load stay, and nothing of the bad file is applied.
    config.SetInt("Game", "Difficulty", 2);
    // This load runs on an object that already holds a setting. Difficulty must still be 2, and
    // Width must still give the default although two of the texts contain a complete Screen
    // element.
    CHECK_FALSE(config.Load());
    CHECK(config.GetInt("Game", "Difficulty", -1) == 2);
    CHECK(config.GetInt("Screen", "Width", 800) == 800);
    if (c.text) CHECK(kestest::ReadFile(path) == c.text);
    // A failed load must not create the file it was looking for.
    CHECK_FALSE(kestest::FileExists(dir + "/missing.cfg"));
  }

  // A good document is kept whole when a reload finds the file damaged.
  const std::string path = dir + "/settings.cfg";
  REQUIRE(kestest::WriteFile(path, kMultiSection));
  cConfigFile config(W(path));
  REQUIRE(config.Load());
  // The damaged text starts with a complete Screen element of width 1. A loader that applied
  // elements while parsing would give 1 below instead of 800.
  REQUIRE(kestest::WriteFile(path, "<Screen Width=\"1\" /><Game"));
  CHECK_FALSE(config.Load());
  CHECK(config.GetInt("Screen", "Width", -1) == 800);
  CHECK(config.GetInt("Game", "Difficulty", -1) == 1);
}

TEST_CASE("a failed save leaves the old file untouched") {
  const std::string dir = kestest::MakeTempDir("config_save");
  const std::string path = dir + "/settings.cfg";

  // doctest runs the test case again from the top for each subcase, so each one gets a new folder
  // and sees nothing of the others.
  SUBCASE("the folder does not exist") {
    const std::string log = FreshLog(dir);
    const std::string missing = dir + "/no/such/settings.cfg";
    cConfigFile config(W(missing));
    config.SetInt("Screen", "Width", 1);
    CHECK_FALSE(config.Save());
    CHECK(kestest::ReadFile(log).find(missing) != std::string::npos);
  }

  SUBCASE("the disk fills up while writing") {
    REQUIRE(kestest::WriteFile(path, kMultiSection));
    // The size limit and the ignored signal apply to a whole process, so a child takes them on and
    // the test program's own writes stay unlimited.
    const pid_t pid = fork();
    REQUIRE(pid >= 0);
    if (pid == 0) {
      // A file size limit makes writes fail the way a full disk does.
      std::signal(SIGXFSZ, SIG_IGN);
      // Only the soft limit is lowered, to 512 bytes. The original text fits below it, but the
      // 4096 characters added to Notes do not, so the write fails part of the way through. With
      // SIGXFSZ ignored, the write returns an error instead of ending the child.
      const rlimit limit{512, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &limit);
      cConfigFile config(W(path));
      // The exit codes keep the outcomes apart: 2 for a failed load, 1 for the expected failed
      // save, 0 for a save that wrongly succeeded. _exit ends the child without running the exit
      // handlers or flushing the output buffers it copied from the parent.
      if (!config.Load()) _exit(2);
      config.SetString("Game", "Notes", std::string(4096, 'x'));
      _exit(config.Save() ? 0 : 1);
    }
    int status = 0;
    REQUIRE(waitpid(pid, &status, 0) == pid);
    // The exit code means something only after a normal exit, so a child ended by a signal fails
    // here first.
    REQUIRE(WIFEXITED(status));
    CHECK(WEXITSTATUS(status) == 1);
    CHECK(kestest::ReadFile(path) == kMultiSection);
    // Comparing the whole listing also shows that no half-written temporary file stayed behind.
    CHECK(kestest::FolderEntries(dir) == std::vector<std::string>{"settings.cfg"});
  }

  SUBCASE("the writer reports a failure after writing part of the content") {
    REQUIRE(kestest::WriteFile(path, "old"));
    // The callback's return value decides: text has already been written when it returns false,
    // yet the target must keep its old content.
    CHECK_FALSE(SaveFileSafely(path, [](FILE* f) {
      std::fputs("partial", f);
      return false;
    }));
    CHECK(kestest::ReadFile(path) == "old");
    CHECK(kestest::FolderEntries(dir) == std::vector<std::string>{"settings.cfg"});
  }
}

TEST_CASE("a safe write replaces a linked file's target and keeps its permissions") {
  const std::string dir = kestest::MakeTempDir("safe_write");
  const std::string target = dir + "/real.cfg";
  const std::string link = dir + "/settings.cfg";
  REQUIRE(kestest::WriteFile(target, "old"));
  // 0600 is narrower than the mode a new file commonly gets, so a replacement that did not carry
  // the permissions over would show in the mode check below.
  REQUIRE(chmod(target.c_str(), 0600) == 0);
  REQUIRE(symlink(target.c_str(), link.c_str()) == 0);

  CHECK(SaveFileSafely(link, [](FILE* f) { return std::fputs("new", f) >= 0; }));
  struct stat info;
  // lstat looks at the link itself, where stat would follow it; a save that renamed its new file
  // over the link would leave a regular file here.
  REQUIRE(lstat(link.c_str(), &info) == 0);
  CHECK(S_ISLNK(info.st_mode));
  CHECK(kestest::ReadFile(target) == "new");
  REQUIRE(stat(target.c_str(), &info) == 0);
  // The mask drops the file type bits and keeps the permission bits with setuid, setgid and
  // sticky.
  CHECK((info.st_mode & 07777) == 0600);
  // The target and the link, with no temporary file beside them.
  CHECK(kestest::FolderEntries(dir).size() == 2);
}

TEST_CASE("hostile settings files are refused or read back unchanged, never crash") {
  const std::string dir = kestest::MakeTempDir("cfg_hostile");
  const std::string log = FreshLog(dir);

  SUBCASE("elements nested far deeper than any settings file") {
    std::string text;
    // The elements are never closed, so each one opens a level inside the last. A parser that
    // recursed once per level without a limit could run out of stack; the load has to fail in an
    // orderly way and log the file's name.
    for (int i = 0; i < 100000; ++i) text += "<a>";
    REQUIRE(kestest::WriteFile(dir + "/deep.cfg", text));
    cConfigFile cfg(W(dir + "/deep.cfg"));
    CHECK_FALSE(cfg.Load());
    CHECK(kestest::ReadFile(log).find("deep.cfg") != std::string::npos);
  }

  SUBCASE("a value with high bytes survives a save and a reload") {
    // C3 A9 is a valid UTF-8 pair, while FF and FE never occur in UTF-8, so the value survives
    // only if its bytes are neither checked nor converted on the way. The letters y and z are no
    // hex digits and so end the escapes before them.
    const std::string value = "K\xC3\xA9y\xFF\xFEz";
    {
      cConfigFile cfg(W(dir + "/bytes.cfg"));
      cfg.SetString("Keys", "Forward", value);
      REQUIRE(cfg.Save());
    }
    cConfigFile cfg(W(dir + "/bytes.cfg"));
    REQUIRE(cfg.Load());
    CHECK(cfg.GetString("Keys", "Forward", "") == value);
  }
}

TEST_CASE("a saved file always loads again: declarations that would print unreadably are dropped") {
  const std::string dir = kestest::MakeTempDir("config_declarations");
  const std::string path = dir + "/settings.cfg";
  struct DeclarationCase {
    const char* name;
    std::string text;
  };
  // The parser decodes "&lt;" in a declaration's values; the printer writes it back raw.
  const DeclarationCase cases[] = {
      {"at the top", "<?xml version=\"1.0\" encoding=\"a&lt;b\" ?>\n<Screen Width=\"640\" />\n"},
      {"inside a section", "<Screen Width=\"640\"><?xml encoding=\"a&lt;b\" ?></Screen>\n"},
      {"found by fuzzing", kestest::ReadFile(kestest::SourcePath("fuzz/corpus/ConfigFileFuzz/nested_declaration.cfg"))},
  };
  for (const DeclarationCase& c : cases) {
    CAPTURE(c.name);
    // ReadFile returns an empty string for a missing file, so a lost corpus file fails here by
    // name instead of as a puzzling load error.
    REQUIRE(!c.text.empty());
    const std::string log = FreshLog(dir);
    cConfigFile config(W(path));
    // The text comes from memory, so nothing is on disk until the save; the path passed along
    // serves as the name in messages.
    REQUIRE(config.LoadFromText(c.text, path));
    // The width is compared before and after the save rather than with a fixed number, so a text
    // without that setting fits the same loop: it gives "none" both times.
    const std::string sWidth = config.GetString("Screen", "Width", "none");
    config.SetInt("Game", "Difficulty", 2);
    REQUIRE(config.Save());
    // Dropping a declaration must leave a trace that names the file.
    CHECK(kestest::ReadFile(log).find(path) != std::string::npos);

    cConfigFile reread(W(path));
    REQUIRE(reread.Load());
    CHECK(reread.GetString("Screen", "Width", "none") == sWidth);
    CHECK(reread.GetInt("Game", "Difficulty", 0) == 2);
  }

  // Nothing to write: an empty file would not load either.
  cConfigFile empty(W(dir + "/empty.cfg"));
  // A failed save of nothing must also leave no file behind, since an empty one is refused by
  // Load.
  CHECK_FALSE(empty.Save());
  CHECK_FALSE(kestest::FileExists(dir + "/empty.cfg"));
}

TEST_CASE("text the parser stops at fails the load, and the file is kept until a setting changes") {
  const std::string dir = kestest::MakeTempDir("config_unparsed");
  const std::string path = dir + "/settings.cfg";
  // Each text holds a well-formed Screen element beside the part that stops the parser. The load
  // must still fail as a whole, so Width gives 800 below and not 1024.
  const char* const texts[] = {
      "<Screen Width=\"1024\" />\nstray words\n<Game Difficulty=\"3\" />\n",
      "<Screen Width=\"1024\" />\n<!-- never closed\n<Game Difficulty=\"3\" />\n",
      "<!DOCTYPE cfg [ <!ENTITY e \"x\"> ]>\n<Screen Width=\"1024\" />\n<Game Difficulty=\"3\" />\n",
      "<Screen Width=\"1024\" />\n<![CDATA[ never closed\n<Game Difficulty=\"3\" />\n"};
  for (const char* text : texts) {
    CAPTURE(text);
    REQUIRE(kestest::WriteFile(path, text));
    const std::string log = FreshLog(dir);
    cConfigFile config(W(path));
    CHECK_FALSE(config.Load());
    CHECK(kestest::ReadFile(log).find(path) != std::string::npos);
    CHECK(config.GetInt("Screen", "Width", 800) == 800);

    // Saving what little is known would write the loss of every setting.
    CHECK_FALSE(config.Save());
    CHECK_FALSE(config.SaveInBackground());
    // Waits for any write that was queued after all, so that the comparison below cannot run ahead
    // of it.
    WaitForBackgroundSaves();
    CHECK(kestest::ReadFile(path) == text);
    // A deliberate change lifts the block on saving. The file then holds just that setting, as
    // nothing of the refused text was taken over.
    config.SetInt("Game", "Difficulty", 2);
    REQUIRE(config.Save());
    CHECK(kestest::ReadFile(path) == "<Game Difficulty=\"2\" />\n");
  }

  // A good file read after a bad one may be saved again.
  REQUIRE(kestest::WriteFile(path, "<Screen Width=\"1\" /> x"));
  // One object goes through both loads with no set in between, so it must be the good load that
  // allows the save again.
  cConfigFile config(W(path));
  CHECK_FALSE(config.Load());
  REQUIRE(kestest::WriteFile(path, "<Screen Width=\"1\" />"));
  REQUIRE(config.Load());
  CHECK(config.Save());
}

TEST_CASE("values are read as strictly as a save's: any other text keeps the default, named once in the log") {
  const std::string dir = kestest::MakeTempDir("config_values");
  const std::string path = dir + "/settings.cfg";
  const std::string log = FreshLog(dir);
  // The forms the program writes itself, today's and earlier versions' ("%f"), and what a hand
  // may have made of them.
  const struct {
    char mType;  // 'i', 'f' or 'b'
    const char* msText;
    const char* msWhy;  // null: read as msValue
    // A double holds each 32-bit integer and each float exactly, so one field serves the three
    // types, with 1 and 0 for the bools. Fractions that are inexact in binary need a float
    // constant such as 1e-7f, because the getter's result was rounded to float first. Rows with a
    // reason don't use it.
    double mfValue;
  } cases[] = {
      {'i', "0", nullptr, 0},
      {'i', "-1", nullptr, -1},
      {'i', "+7", nullptr, 7},
      {'i', "2147483647", nullptr, INT_MAX},
      {'i', "-2147483648", nullptr, INT_MIN},
      {'i', "0x10", "not a decimal integer", 0},
      {'i', "12abc", "not a decimal integer", 0},
      {'i', " 800", "not a decimal integer", 0},
      {'i', "800 ", "not a decimal integer", 0},
      {'i', "", "not a decimal integer", 0},
      {'i', "1.5", "not a decimal integer", 0},
      {'i', "99999999999", "beyond the 32-bit integers", 0},
      {'i', "-2147483649", "beyond the 32-bit integers", 0},
      {'f', "0.75", nullptr, 0.75},
      {'f', "0.500000", nullptr, 0.5},
      {'f', "800", nullptr, 800},
      {'f', "-.5", nullptr, -0.5},
      {'f', "1.0e-07", nullptr, 1e-7f},
      {'f', "3.4028235e+38", nullptr, 3.4028235e38f},
      {'f', "0x1p3", "not a decimal number", 0},
      {'f', "inf", "not a decimal number", 0},
      {'f', "nan", "not a decimal number", 0},
      {'f', " 1.0", "not a decimal number", 0},
      {'f', "1,5", "not a decimal number", 0},
      {'f', "1e", "not a decimal number", 0},
      {'f', "1e999", "not a finite number", 0},
      {'f', "1e39", "not a finite number", 0},
      {'b', "true", nullptr, 1},
      {'b', "FALSE", nullptr, 0},
      {'b', "True", nullptr, 1},
      {'b', "maybe", "neither true nor false", 0},
      {'b', "1", "neither true nor false", 0},
      {'b', "yes", "neither true nor false", 0},
      {'b', " true", "neither true nor false", 0},
  };
  for (const auto& c : cases) {
    CAPTURE(c.mType);
    CAPTURE(c.msText);
    REQUIRE(kestest::WriteFile(path, std::string("<Graphics Shadows=\"") + c.msText + "\" />"));
    cConfigFile config(W(path));
    REQUIRE(config.Load());
    // The log is shared by the whole table, so its length is noted after the load and just the
    // text added by the reads is compared.
    const size_t lLogBefore = kestest::ReadFile(log).size();
    double fRead = 0;
    const char* sDefault = "";
    for (int i = 0; i < 2; ++i) {  // read twice: told once
      if (c.mType == 'i') {
        // The default 2 is the value of no accepted integer row, and 0.25 below is that of no
        // accepted float row, so a fallback can't pass for a successful read. With true as the
        // bool default, the FALSE row is the one that shows this.
        fRead = config.GetInt("Graphics", "Shadows", 2);
        sDefault = "2";
      } else if (c.mType == 'f') {
        fRead = config.GetFloat("Graphics", "Shadows", 0.25f);
        sDefault = "0.25";
      } else {
        fRead = config.GetBool("Graphics", "Shadows", true);
        sDefault = "true";
      }
    }
    const std::string sLogged = kestest::ReadFile(log).substr(lLogBefore);
    if (c.msWhy == nullptr) {
      CHECK(fRead == c.mfValue);
      CHECK(sLogged.empty());
    } else {
      CHECK(fRead == (c.mType == 'i' ? 2 : c.mType == 'f' ? 0.25 : 1));
      // Comparing the whole text, not searching in it, proves that two reads gave one line. For
      // "12abc" it ends: '12abc' is not a decimal integer; the default 2 is used.
      CHECK(sLogged == "WARNING: Setting Graphics/Shadows in '" + path + "': '" + c.msText + "' is " + c.msWhy +
                           "; the default " + sDefault + " is used\n");
    }
  }

  // A value set again, or a file loaded again, is told about anew.
  cConfigFile config(W(path));
  REQUIRE(config.LoadFromText("<Debug LogResources=\"maybe\" />", path));
  const size_t lLogBefore = kestest::ReadFile(log).size();
  CHECK_FALSE(config.GetBool("Debug", "LogResources", false));
  // Replacing one bad text with another must bring a new warning, so the earlier one for this key
  // may not silence it.
  config.SetString("Debug", "LogResources", "perhaps");
  CHECK_FALSE(config.GetBool("Debug", "LogResources", false));
  config.SetBool("Debug", "LogResources", true);
  CHECK(config.GetBool("Debug", "LogResources", false));
  const std::string sLogged = kestest::ReadFile(log).substr(lLogBefore);
  CHECK(sLogged.find("'maybe' is neither true nor false") != std::string::npos);
  CHECK(sLogged.find("'perhaps' is neither true nor false") != std::string::npos);
}

TEST_CASE("floats are written in the shortest form that reads back equal") {
  const std::string dir = kestest::MakeTempDir("config_floats");
  cConfigFile config(W(dir + "/settings.cfg"));
  struct FloatCase {
    float value;
    const char* text;
  };
  // Whole numbers get ".0", and 1/3 needs eight digits to read back equal. 16777217 is 2^24 + 1,
  // which no float can hold, so the constant itself is already 16777216. The smallest positive
  // float, about 1.4e-45, needs just one digit, because 1.0e-45 rounds back to it.
  const FloatCase floats[] = {{0.75f, "0.75"},         {800.0f, "800.0"},
                              {1e-7f, "1.0e-07"},      {0.1f, "0.1"},
                              {-0.0f, "-0.0"},         {3.4028235e38f, "3.4028235e+38"},
                              {1.4e-45f, "1.0e-45"},   {16777217.0f, "16777216.0"},
                              {1.0f / 3, "0.33333334"}};
  for (const FloatCase& c : floats) {
    CAPTURE(c.text);
    config.SetFloat("F", "Value", c.value);
    CHECK(std::string(config.GetCharArray("F", "Value")) == c.text);
    cConfigFile reread(W(dir + "/other.cfg"));
    // The round trip goes through SaveToText and LoadFromText, so no file is written and the path
    // of the second object is just a name.
    REQUIRE(reread.LoadFromText(config.SaveToText(), "saved"));
    // The default 5 is none of the values, so a refused text would show. Negative zero compares
    // equal to zero, so its sign is checked by the text comparison above and not here.
    CHECK(reread.GetFloat("F", "Value", 5) == c.value);
  }
}

TEST_CASE("a number outside its range is refused as a bad text is, the range named; its ends are taken") {
  const std::string dir = kestest::MakeTempDir("config_ranges");
  const std::string path = dir + "/settings.cfg";
  const std::string log = FreshLog(dir);
  const struct {
    char mType;  // 'i' 1 to 16, default 4; 'f' 0.5 to 2.0, default 1.0
    const char* msText;
    double mfValue;     // what the read gives
    const char* msWhy;  // null: taken
  } cases[] = {
      {'i', "1", 1, nullptr},
      {'i', "16", 16, nullptr},
      {'i', "0", 4, "outside 1 to 16"},
      {'i', "-0", 4, "outside 1 to 16"},
      {'i', "17", 4, "outside 1 to 16"},
      {'i', "-5", 4, "outside 1 to 16"},
      {'i', "1e30", 4, "not a decimal integer"},
      {'f', "0.5", 0.5, nullptr},
      {'f', "2", 2, nullptr},
      {'f', "0.49999", 1, "outside 0.5 to 2.0"},
      {'f', "1e30", 1, "outside 0.5 to 2.0"},
      {'f', "-0", 1, "outside 0.5 to 2.0"},
      {'f', "nan", 1, "not a decimal number"},
  };
  // The text is judged before the range, and by the type asked for: "1e30" is no integer at all,
  // but as a float it is a finite number and so merely outside 0.5 to 2.0. "-0" reads as zero and
  // falls below both ranges, while "1", "16", "0.5" and "2" are the ends themselves and are taken.
  for (const auto& c : cases) {
    CAPTURE(c.msText);
    cConfigFile config(W(path));
    REQUIRE(config.LoadFromText(std::string("<Sound Channels=\"") + c.msText + "\" />", path));
    const size_t lLogBefore = kestest::ReadFile(log).size();
    double fRead = 0;
    for (int i = 0; i < 2; ++i) {  // read twice: told once
      // Both branches become float here, which is exact for the small integers and the halves in
      // the table.
      fRead = c.mType == 'i' ? config.GetIntInRange("Sound", "Channels", 4, 1, 16)
                             : config.GetFloatInRange("Sound", "Channels", 1, 0.5f, 2);
    }
    CHECK(fRead == c.mfValue);
    const std::string sLogged = kestest::ReadFile(log).substr(lLogBefore);
    if (c.msWhy == nullptr) {
      CHECK(sLogged.empty());
    } else {
      // The default is written in the form of its type, so the float 1 appears as 1.0.
      CHECK(sLogged == "WARNING: Setting Sound/Channels in '" + path + "': '" + c.msText + "' is " + c.msWhy +
                           "; the default " + (c.mType == 'i' ? "4" : "1.0") + " is used\n");
    }
  }
}

TEST_CASE("before a save writes over a refused text, the file as loaded is handed over to be kept, once") {
  const std::string dir = kestest::MakeTempDir("config_keep_refused");
  const std::string path = dir + "/settings.cfg";
  const std::string log = FreshLog(dir);
  // Two texts that their getters refuse, a decimal comma and a "yes", stand beside a valid Bloom
  // that can be changed without losing anything.
  const std::string sText = "<Graphics Gamma=\"1,3\" Bloom=\"true\" />\n<Game AllowQuickSave=\"yes\" />\n";
  REQUIRE(kestest::WriteFile(path, sText));
  cConfigFile config(W(path));
  REQUIRE(config.Load());
  std::vector<std::string> vKept;
  // Captured by reference, so the test can first let the callback report that no copy could be
  // kept and later let it succeed.
  bool bKeepWorks = false;
  config.SetKeepBeforeReplacingRefused([&](const tString& asLoaded, const tString& asRefused) {
    vKept.push_back(asRefused);
    // The callback must get the text as loaded, even though the Bloom save has changed the file on
    // disk by the time it is called.
    CHECK(asLoaded == sText);
    return bKeepWorks;
  });
  // The wanted type is known only when a value is read, so these two reads are what refuse the
  // texts.
  CHECK(config.GetFloat("Graphics", "Gamma", 1) == 1.0f);
  CHECK_FALSE(config.GetBool("Game", "AllowQuickSave", false));
  CHECK(kestest::ReadFile(log).find("'1,3' is not a decimal number; the default 1.0 is used, and the file is kept "
                                    "aside before the value is written over\n") != std::string::npos);

  // Saves that leave the refused texts as they are need no copy.
  config.SetBool("Graphics", "Bloom", false);
  REQUIRE(config.Save());
  CHECK(vKept.empty());

  // The exit's values over the refused ones: nothing is written while no copy could be kept.
  config.SetFloat("Graphics", "Gamma", 1);
  config.SetBool("Game", "AllowQuickSave", false);
  // Taken after the Bloom save, so it differs from the loaded text; the blocked saves must leave
  // this newer content alone.
  const std::string sBefore = kestest::ReadFile(path);
  CHECK_FALSE(config.Save());
  CHECK_FALSE(config.SaveInBackground());
  // Lets a background write that should not have been queued finish before the file is compared.
  WaitForBackgroundSaves();
  CHECK(kestest::ReadFile(path) == sBefore);
  bKeepWorks = true;
  REQUIRE(config.Save());
  REQUIRE(config.Save());
  // Three calls are expected: the blocked Save, the blocked SaveInBackground and the first Save
  // that succeeds. The last Save adds none, because the copy has been kept by then. Each call
  // lists both refused settings with their old texts in one string.
  const std::vector<std::string> vExpected(3, "Graphics/Gamma '1,3', Game/AllowQuickSave 'yes'");
  CHECK(vKept == vExpected);
  CHECK(kestest::ReadFile(path).find("Gamma=\"1.0\"") != std::string::npos);
}
