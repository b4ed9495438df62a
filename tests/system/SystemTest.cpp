// The process entry, the system back end with its script engine, and the system services.
#include <SDL.h>
#include <angelscript.h>
#include <angelscript/scripthelper.h>
#include <doctest/doctest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "game/LogicTimer.h"
#include "impl/LowLevelSystemSDL.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/ProcessEntry.h"
#include "system/ScriptOutput.h"
#include "system/System.h"

using kes::tWString;
using kestest::cEnvGuard;
using kestest::W;

namespace {

// Points the engine log at a fresh file and answers its path.
std::string FreshLog() {
  // Call this before building a cLowLevelSystemSDL: its constructor writes the log header, and the
  // tests compare the whole file, so that header must land in the file named here.
  const std::string path = kestest::MakeTempDir("log") + "/kes.log";
  kes::SetLogFile(W(path));
  return path;
}

// Answers an empty string when getcwd fails, for example if the path doesn't fit the buffer.
std::string CurrentDir() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof(buffer)) ? buffer : "";
}

// Waits up to ten seconds for something another process does.
template <class Pred>
bool WaitFor(Pred aDone) {
  // 1000 rounds of 10000 microseconds make the ten seconds. The condition is tested before each
  // sleep, so one that already holds costs no wait.
  for (int i = 0; i < 1000; ++i) {
    if (aDone()) return true;
    usleep(10000);
  }
  // One last look, for something that came true during the final sleep.
  return aDone();
}

// RecordingEntry is a plain function with no object to write to, so what it saw goes into these
// globals for the test to read afterwards.
std::string gsEntryLine;
int gEntryCalls = 0;
int RecordingEntry(const kes::tString& asLine) {
  gsEntryLine = asLine;
  ++gEntryCalls;
  // A value the tests can recognise: RunProcessEntry must hand it back as its own result.
  return 7;
}

// Runs aChild in a forked process whose stderr goes to a file below a folder named after
// asTag and whose locale can't be set; aChild must not return. The process must end with
// status 1 after printing the locale message.
void CheckExitOnUnknownLocale(const std::string& asTag, const std::function<void()>& aChild) {
  // Made before the fork, so that the parent knows the path the child writes to.
  const std::string errPath = kestest::MakeTempDir(asTag) + "/stderr.txt";
  const pid_t pid = fork();
  REQUIRE(pid >= 0);
  if (pid == 0) {
    // The child reports trouble through its exit status: 3 if stderr can't be redirected, 4 if
    // aChild returned. Both differ from the expected 1, so the parent's check fails on either.
    if (!freopen(errPath.c_str(), "w", stderr)) _exit(3);
    // LC_ALL and LC_CTYPE take precedence over LANG, so both must go before the unknown name in
    // LANG has any effect.
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    setenv("LANG", "xx_NOWHERE.NOCHARSET", 1);
    aChild();
    // _exit rather than exit: the child is a copy of the test runner and must not run its exit
    // handlers or flush its copied output buffers.
    _exit(4);
  }
  int status = 0;
  REQUIRE(waitpid(pid, &status, 0) == pid);
  // WEXITSTATUS means something only after a normal exit; a child killed by a signal stops the
  // test here.
  REQUIRE(WIFEXITED(status));
  CHECK(WEXITSTATUS(status) == 1);
  CHECK(kestest::ReadFile(errPath) == "Can't set the specified locale! Check LANG, LC_CTYPE, LC_ALL.\n");
}

}  // namespace

TEST_CASE("BuildCommandLine joins the arguments without -cwd") {
  struct Case {
    std::vector<const char*> args;  // without the program name
    const char* line;
    bool keep;
  };
  // Each "-cwd" is dropped wherever it stands, and the match is case-sensitive: "-cwd -cwd x -CWD"
  // leaves "x -CWD". An empty argument still gets its separating space, so "" and "x" give " x".
  const Case cases[] = {
      {{}, "", false},
      {{"-cwd", "word"}, "word", true},
      {{"one", "-cwd", "two"}, "one two", true},
      {{"one", "two words", "three"}, "one two words three", false},
      {{"-cwd"}, "", true},
      {{"-cwd", "-cwd", "x", "-CWD"}, "x -CWD", true},
      {{"", "x"}, " x", false},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"kesgame"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // Starts as the opposite of the expected value, so the check passes only if BuildCommandLine
    // writes the flag in both the true and the false case.
    bool keep = !c.keep;
    CHECK(kes::BuildCommandLine(static_cast<int>(argv.size()), argv.data(), keep) == c.line);
    CHECK(keep == c.keep);
  }
}

TEST_CASE("RunProcessEntry") {
  const std::string startDir = CurrentDir();
  // doctest runs the test case from the top for each subcase, so every one of them starts with a
  // count of zero.
  gEntryCalls = 0;

  SUBCASE("-cwd keeps the working directory") {
    const char* argv[] = {"kesgame", "-cwd", "word"};
    CHECK(kes::RunProcessEntry(3, argv, &RecordingEntry) == 7);
    CHECK(gEntryCalls == 1);
    CHECK(gsEntryLine == "word");
    CHECK(CurrentDir() == startDir);
  }
  SUBCASE("without -cwd the working directory becomes the program's folder") {
    char exe[PATH_MAX];
    // readlink adds no terminating zero, which is why the string below is built from the returned
    // length.
    const ssize_t len = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    REQUIRE(len > 0);
    const std::string exePath(exe, static_cast<size_t>(len));
    const std::string exeDir = exePath.substr(0, exePath.rfind('/'));
    const char* argv[] = {"kesgame"};
    CHECK(kes::RunProcessEntry(1, argv, &RecordingEntry) == 7);
    CHECK(gsEntryLine == "");
    CHECK(CurrentDir() == exeDir);
    // The working directory belongs to the whole process, so it is put back for the tests that
    // follow.
    REQUIRE(chdir(startDir.c_str()) == 0);
  }
  SUBCASE("an unknown locale ends the process with status 1 and the message") {
    CheckExitOnUnknownLocale("locale", [] {
      const char* argv[] = {"kesgame", "-cwd"};
      const int result = kes::RunProcessEntry(2, argv, &RecordingEntry);
      fflush(stderr);
      // If the entry function was reached despite the bad locale, status 4 makes the parent's
      // check fail. The flush comes first because _exit leaves stdio buffers unwritten.
      _exit(gEntryCalls == 0 ? result : 4);
    });
  }
}

TEST_CASE("a hang-up becomes one request to quit, unless whoever started the program ignores it") {
  // In a child: the test program's own hang-up stays as it was.
  const pid_t pid = fork();
  REQUIRE(pid >= 0);
  if (pid == 0) {
    // Each failed expectation adds its own bit, so the exit status tells which ones failed: 6, for
    // instance, means 2 and 4.
    int lFaults = 0;
    // Must come before the raise, since the default action of SIGHUP would end the child and
    // WIFEXITED would be false.
    kes::EndGameOnHangUp();
    lFaults += kes::TakeHangUp() ? 1 : 0;
    raise(SIGHUP);  // the process lives on
    lFaults += kes::TakeHangUp() ? 0 : 2;
    // Taking the request also clears it, so a second call finds nothing.
    lFaults += kes::TakeHangUp() ? 4 : 0;
    // Started with the hang-up ignored (nohup): it stays ignored.
    signal(SIGHUP, SIG_IGN);
    kes::EndGameOnHangUp();
    raise(SIGHUP);
    lFaults += kes::TakeHangUp() ? 8 : 0;
    _exit(lFaults);
  }
  int status = 0;
  REQUIRE(waitpid(pid, &status, 0) == pid);
  REQUIRE(WIFEXITED(status));
  CHECK(WEXITSTATUS(status) == 0);
}

TEST_CASE("the program exits with status 1 on an unknown locale") {
  const std::string program = std::string(KES_BINARY_DIR) + "/kesgame";
  // Checked up front, so that a program that wasn't built shows as such and not as a wrong exit
  // status from the child.
  REQUIRE(kestest::FileExists(program));
  CheckExitOnUnknownLocale("program", [&program] {
    // execl returns only on failure, which then becomes status 4. The cast gives the variadic list
    // an end marker of pointer type.
    execl(program.c_str(), program.c_str(), "-cwd", static_cast<char*>(nullptr));
    _exit(4);
  });
}

TEST_CASE("the system back end starts the engine log and answers the clock and date") {
  const std::string log = FreshLog();
  {
    kes::cLowLevelSystemSDL lowLevel;
    CHECK(kestest::ReadFile(log) == "-------- THE KES ENGINE LOG ------------\n\n");
    CHECK(lowLevel.GetScriptEngine() != nullptr);

    // A zone five hours east of UTC, so that a UTC answer would show.
    time_t before, after;
    kes::cCalendarDate date;
    struct tm local;
    {
      // POSIX zone strings count hours west of UTC as positive, so "XYZ-5" is UTC+5: 12:00 UTC
      // reads as 17:00.
      cEnvGuard tz("TZ", "XYZ-5");
      tzset();
      // Repeats until the clock shows the same second before and after GetDate, so the date can be
      // compared with that second exactly.
      do {
        before = time(nullptr);
        date = lowLevel.GetDate();
        after = time(nullptr);
      } while (before != after);
      // Converted while the test zone is still in force, as GetDate did.
      localtime_r(&before, &local);
    }
    // Reads TZ again now that the guard's scope has ended, so the test zone doesn't linger in the
    // C library.
    tzset();
    CHECK(date.seconds == local.tm_sec);
    CHECK(date.minutes == local.tm_min);
    CHECK(date.hours == local.tm_hour);
    CHECK(date.month_day == local.tm_mday);
    // The month keeps the C library's count from 0 (January is 0), while the year is the full one:
    // tm_year 124 gives 2024.
    CHECK(date.month == local.tm_mon);
    CHECK(date.year == local.tm_year + 1900);
    CHECK(date.week_day == local.tm_wday);
    CHECK(date.year_day == local.tm_yday);

    // Static, so that the lambda below can read it without a capture.
    static uint64_t sFakeNow = 0;
    // The 64-bit clock must give 4294968530 in full, while the 32-bit calls keep the low half,
    // 1234.
    sFakeNow = (uint64_t(1) << 32) + 1234;  // past the 32-bit wrap
    kes::SetApplicationClockForTests([]() { return sFakeNow; });
    CHECK(kes::GetApplicationTime64() == (uint64_t(1) << 32) + 1234);
    CHECK(kes::GetApplicationTime() == 1234u);
    CHECK(lowLevel.GetTime() == 1234u);
    // Null brings back the real clock, whose value lies below the fake one.
    kes::SetApplicationClockForTests(nullptr);
    CHECK(kes::GetApplicationTime64() < sFakeNow);
  }
}

namespace {

// With the generic convention, arguments and return value pass through the asIScriptGeneric object
// instead of C++ parameters.
void Twice(AngelScript::asIScriptGeneric* apGen) { apGen->SetReturnDWord(apGen->GetArgDWord(0) * 2); }

std::string gsSaid;
void Say(AngelScript::asIScriptGeneric* apGen) { gsSaid = *static_cast<std::string*>(apGen->GetArgObject(0)); }

void Nothing(AngelScript::asIScriptGeneric*) {}

}  // namespace

TEST_CASE("script functions and variables reach the script engine") {
  FreshLog();
  kes::cLowLevelSystemSDL lowLevel;
  AngelScript::asIScriptEngine* engine = lowLevel.GetScriptEngine();
  REQUIRE(engine != nullptr);
  AngelScript::asIScriptModule* module = engine->GetModule("test", AngelScript::asGM_ALWAYS_CREATE);

  int result = 0;
  CHECK(lowLevel.AddScriptFunc("int Twice (int)", reinterpret_cast<void*>(&Twice), kes::eScriptFuncConv_Generic));
  // The convention may also be given as a plain number: 5 is accepted for this generic function,
  // while the next test shows 6 being refused.
  CHECK(lowLevel.AddScriptFunc("void Say (string)", reinterpret_cast<void*>(&Say), 5));
  // Registered by address, so the script's assignment to gResult lands in this local.
  CHECK(lowLevel.AddScriptVar("int gResult", &result));

  CHECK(AngelScript::ExecuteString(engine, "gResult = Twice(21);", module) == AngelScript::asEXECUTION_FINISHED);
  CHECK(result == 42);
  CHECK(AngelScript::ExecuteString(engine, "Say(\"hi\" + \"!\");", module) == AngelScript::asEXECUTION_FINISHED);
  CHECK(gsSaid == "hi!");

  // Compiler messages reach the collector.
  CHECK(lowLevel.GetScriptOutput()->GetMessage().empty());
  CHECK(AngelScript::ExecuteString(engine, "Nope();", module) < 0);
  const std::string messages = lowLevel.GetScriptOutput()->GetMessage();
  // rfind with position 0 matches only at the start of the text, so this tests the prefix.
  CHECK(messages.rfind("ExecuteString (1, 1) : ERR  : ", 0) == 0);
  CHECK(messages.find("'Nope'") != std::string::npos);
}

TEST_CASE("refused script registrations log their line") {
  const std::string log = FreshLog();
  kes::cLowLevelSystemSDL lowLevel;
  int var = 0;
  CHECK_FALSE(lowLevel.AddScriptFunc("void Broken (", reinterpret_cast<void*>(&Nothing), 5));
  CHECK_FALSE(lowLevel.AddScriptFunc("void Native ()", reinterpret_cast<void*>(&Nothing), 6));  // not ours
  // A type without a variable name is no full declaration.
  CHECK_FALSE(lowLevel.AddScriptVar("int", &var));
  CHECK(kestest::ReadFile(log) ==
        "-------- THE KES ENGINE LOG ------------\n\n"
        "ERROR: Couldn't add func 'void Broken ('\n"
        "ERROR: Couldn't add func 'void Native ()'\n"
        "ERROR: Couldn't add var 'int'\n");
}

TEST_CASE("cScriptOutput formats, displays and clears messages") {
  kes::cScriptOutput output;
  AngelScript::asSMessageInfo info;
  info.section = "main";
  info.row = 12;
  info.col = 5;
  info.message = "Unexpected token";
  const struct {
    AngelScript::asEMsgType type;
    const char* line;
  } cases[] = {
      {AngelScript::asMSGTYPE_ERROR, "main (12, 5) : ERR  : Unexpected token\n"},
      {AngelScript::asMSGTYPE_WARNING, "main (12, 5) : WARN : Unexpected token\n"},
      {AngelScript::asMSGTYPE_INFORMATION, "main (12, 5) : INFO : Unexpected token\n"},
  };
  std::string expected;
  // Only the type changes between rounds; the messages pile up in order, so the expected text
  // grows by one line each time.
  for (const auto& c : cases) {
    info.type = c.type;
    output.AddMessage(&info);
    expected += c.line;
  }
  CHECK(output.GetMessage() == expected);

  // Long texts, and texts holding "%", reach the log whole and unformatted.
  const std::string longText = std::string(1100, 'x') + "%s %d%%";
  info.type = AngelScript::asMSGTYPE_ERROR;
  info.message = longText.c_str();
  output.AddMessage(&info);
  expected += "main (12, 5) : ERR  : " + longText + "\n";
  // Set only now, so the file holds just what Display writes. No back end is built in this test,
  // hence no header in the expected text.
  const std::string log = FreshLog();
  output.Display();
  CHECK(kestest::ReadFile(log) == expected);
  CHECK(output.GetMessage() == expected);  // Display keeps the text
  output.Clear();
  CHECK(output.GetMessage().empty());
}

TEST_CASE("message boxes without a window system go to the log and to standard error") {
  // The expected results depend on a video driver that shows no windows, so the test stops if the
  // environment isn't set up that way.
  REQUIRE(std::string(getenv("SDL_VIDEODRIVER")) == "offscreen");
  const std::string log = FreshLog();
  kestest::cStderrCapture err(kestest::MakeTempDir("msgbox_stderr") + "/stderr.txt");

  CHECK_FALSE(kes::CreateMessageBoxW(L"Error!", L"Value %d: %ls", 5, L"Grüße"));
  // This text already ends in a newline and gets no second one; the others have one added.
  CHECK_FALSE(kes::CreateMessageBoxW(kes::eMsgBoxType_Warning, L"Warning!", L"Line\n"));
  // A null format leaves no line in the log or on standard error.
  CHECK_FALSE(kes::CreateMessageBoxW(L"Nothing", nullptr));
  const std::wstring longText(5000, L'w');
  CHECK_FALSE(kes::CreateMessageBoxW(kes::eMsgBoxType_Error, L"Long", L"%ls", longText.c_str()));
  {
    cEnvGuard driver("SDL_VIDEODRIVER", "dummy");
    CHECK_FALSE(kes::CreateMessageBox("Narrow", "%s %d", "eight", 8));
  }
  CHECK(kestest::ReadFile(log) ==
        "Message box 'Error!': Value 5: Grüße\n"
        "Message box 'Warning!': Line\n"
        "Message box 'Long': " +
            std::string(5000, 'w') +
            "\n"
            "Message box 'Narrow': eight 8\n");
  CHECK(err.Text() ==
        "Error!: Value 5: Grüße\n"
        "Warning!: Line\n"
        "Long: " +
            std::string(5000, 'w') +
            "\n"
            "Narrow: eight 8\n");
}

TEST_CASE("the clipboard round-trips wide text") {
  // SDL's clipboard belongs to its video subsystem, which must be up before the calls below; the
  // quit at the end pairs with this.
  REQUIRE(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0);
  kes::CopyTextToClipboard(L"Grüße ✓ line\nnext");
  CHECK(kes::LoadTextFromClipboard() == L"Grüße ✓ line\nnext");
  // Copying empty text replaces the earlier content, so the next load finds nothing.
  kes::CopyTextToClipboard(L"");
  CHECK(kes::LoadTextFromClipboard().empty());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_CASE("OpenBrowserWindow starts xdg-open with the address as one argument") {
  const std::string dir = kestest::MakeTempDir("browser");
  const std::string out = dir + "/args.txt";
  REQUIRE(kestest::WriteFile(dir + "/xdg-open",
                             "#!/bin/sh\n"
                             "printf '%s\\n%s\\n%s\\n' \"$$\" \"$#\" \"$1\" > \"$KES_TEST_BROWSER_OUT.tmp\"\n"
                             "/bin/mv \"$KES_TEST_BROWSER_OUT.tmp\" \"$KES_TEST_BROWSER_OUT\"\n"));
  REQUIRE(chmod((dir + "/xdg-open").c_str(), 0755) == 0);
  cEnvGuard path("PATH", dir.c_str());
  cEnvGuard outGuard("KES_TEST_BROWSER_OUT", out.c_str());

  // Holds a space, quotes and a command substitution. If a shell interpreted it, the argument
  // would be split or changed, or the "pwned" file would appear.
  const std::string address = "http://example.com/a b?c=1&d=$(touch " + dir + "/pwned);'x\"";
  kes::OpenBrowserWindow(W(address));
  REQUIRE(WaitFor([&]() { return kestest::FileExists(out); }));
  const std::string args = kestest::ReadFile(out);
  const size_t firstLine = args.find('\n');
  const std::string pid = args.substr(0, firstLine);
  // After the process id, "1" is the argument count, followed by the address unchanged.
  CHECK(args.substr(firstLine + 1) == "1\n" + address + "\n");
  CHECK_FALSE(kestest::FileExists(dir + "/pwned"));
  // The child is reaped: no zombie stays behind.
  CHECK(WaitFor([&]() { return !kestest::FileExists("/proc/" + pid); }));

  SUBCASE("a missing xdg-open is no error") {
    cEnvGuard emptyPath("PATH", kestest::MakeTempDir("nopath").c_str());
    kes::OpenBrowserWindow(L"http://example.com/");
  }
}

TEST_CASE("cSystem hands out the back end and logic timers, and logs its exit") {
  const std::string log = FreshLog();
  kes::cLowLevelSystemSDL lowLevel;
  {
    // The inner scope ends the cSystem before the log is read, as its exit lines are written when
    // it is destroyed. The back end is declared outside and outlives it.
    kes::cSystem system(&lowLevel);
    CHECK(system.GetLowLevel() == &lowLevel);
    kes::cLogicTimer* pTimer = system.CreateLogicTimer(50);
    REQUIRE(pTimer != nullptr);
    // 50 updates a second make a step of 1/50 = 0.02 seconds.
    CHECK(pTimer->GetStepSize() == doctest::Approx(0.02f));
    // The caller owns the timer that CreateLogicTimer returns.
    delete pTimer;
  }
  const std::string separator(56, '-');
  CHECK(kestest::ReadFile(log) ==
        "-------- THE KES ENGINE LOG ------------\n\n"
        "Exiting System Module\n" +
            separator + "\n" + separator + "\n\n");
}

TEST_CASE("HasWindowFocus is always true") { CHECK(kes::HasWindowFocus(L"any")); }
