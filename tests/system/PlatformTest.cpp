// File and folder helpers, the wildcard mask, and the per-user folders.
#include <doctest/doctest.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/Platform.h"
#include "system/SafeFileWrite.h"

using kes::tWString;
using kestest::cEnvGuard;
using kestest::cStderrCapture;
using kestest::W;

namespace {

// Checks wildcard matching, folder listing, file operations, file dates and the lookup of per-user
// folders. Apart from the mask table, the cases work on real files in a temporary folder and
// compare the answers of the kes calls with what plain system calls and the kestest helpers see
// there. Much of what they change belongs to the whole process: environment variables, the umask,
// the time zone, the home lookup and the switch for file writing. Scope guards put some of it back
// and explicit calls the rest, so a case that changes one of these has to restore it before the
// next starts.
bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A folder is read in no fixed order, so both sides are compared in byte order. There capitals
// come before small letters and digits before brackets: "Y.DDS" precedes "link.dds", and "a1b2c"
// precedes "a[1].txt", which precedes "abc". Expected lists must be written in that order.
std::vector<std::string> Sorted(const kes::tWStringList& list) {
  std::vector<std::string> v;
  for (const tWString& s : list) v.push_back(kes::cString::To8Char(s));
  std::sort(v.begin(), v.end());
  return v;
}

// The mask 07777 keeps the setuid, setgid and sticky bits, so a stray one also fails a comparison
// with 0700. A path that can't be examined gives -1, which equals no mode.
int FolderMode(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

kes::tString NoPasswordEntry() { return kes::tString(); }

// Takes the password database away for one scope, so that an empty HOME leaves no home at all.
struct cNoPasswordEntry {
  cNoPasswordEntry() { kes::SetHomeLookupForTests(&NoPasswordEntry); }
  // Clears the lookup instead of restoring an earlier one, so two of these must not be nested: the
  // end of the inner would also end the outer.
  ~cNoPasswordEntry() { kes::SetHomeLookupForTests(nullptr); }
};

}  // namespace

TEST_CASE("patiMatch: wildcards and letter case") {
  struct Case {
    const wchar_t* mask;
    const wchar_t* name;
    bool match;
  };
  // A mask has to cover the whole name, so "a*b*c" refuses "abcd". "*ab" on "aab" needs a second
  // try: with the star empty, "a" fits but "b" meets the second "a", so the star must take one
  // letter first. Brackets are ordinary characters, "*.*" demands a real dot, and letter case is
  // ignored beyond ASCII too.
  const Case cases[] = {
      {L"*.DDS", L"x.dds", true}, {L"*.dds", L"X.DdS", true}, {L"*.DDS", L"x.dds.bak", false},
      {L"*", L"", true},          {L"*", L"anything", true},  {L"**", L"", true},
      {L"?", L"", false},         {L"?", L"a", true},         {L"?", L"ab", false},
      {L"a?c", L"aXc", true},     {L"a*b*c", L"abc", true},   {L"a*b*c", L"a12b34c", true},
      {L"a*b*c", L"cba", false},  {L"a*b*c", L"abcd", false}, {L"*a", L"bbba", true},
      {L"*ab", L"aab", true},     {L"", L"", true},           {L"", L"a", false},
      {L"[a]", L"a", false},      {L"[a]", L"[A]", true},     {L"*.*", L"noext", false},
      {L"ü*", L"Über.txt", true},
  };
  for (const Case& c : cases) {
    CAPTURE(kes::cString::To8Char(c.mask));
    CAPTURE(kes::cString::To8Char(c.name));
    CHECK(kes::patiMatch(c.mask, c.name) == c.match);
  }
}

TEST_CASE("FindFileInDir lists matching regular files only, appending") {
  const std::string dir = kestest::MakeTempDir("find");
  for (const char* name : {"x.dds", "Y.DDS", "x.dds.bak", "abc", "a1b2c", "cba", "a[1].txt"}) {
    REQUIRE(kestest::WriteFile(dir + "/" + name, "data"));
  }
  // The entries from here on all fit "*.DDS" by name, so only their kind decides. A link is judged
  // by what it leads to: link.dds is listed, while the links to a folder and to nothing are not.
  REQUIRE(mkdir((dir + "/sub.dds").c_str(), 0755) == 0);
  REQUIRE(symlink("x.dds", (dir + "/link.dds").c_str()) == 0);
  REQUIRE(symlink("sub.dds", (dir + "/dirlink.dds").c_str()) == 0);
  REQUIRE(symlink("missing", (dir + "/dangling.dds").c_str()) == 0);
  // Opening a pipe for reading waits for a writer, so a listing that opened its entries to examine
  // them would hang here.
  REQUIRE(mkfifo((dir + "/pipe.dds").c_str(), 0644) == 0);

  struct Case {
    const wchar_t* mask;
    std::vector<std::string> expected;
  };
  // "?.dds" leaves out link.dds because the question mark stands for exactly one character. "[a]*"
  // finds nothing since no name begins with a bracket; read as a character set it would have found
  // "abc" and others.
  const Case cases[] = {
      {L"*.DDS", {"Y.DDS", "link.dds", "x.dds"}},
      {L"*", {"Y.DDS", "a1b2c", "a[1].txt", "abc", "cba", "link.dds", "x.dds", "x.dds.bak"}},
      {L"?.dds", {"Y.DDS", "x.dds"}},
      {L"a*b*c", {"a1b2c", "abc"}},
      {L"a[1].*", {"a[1].txt"}},
      {L"[a]*", {}},
  };
  for (const Case& c : cases) {
    CAPTURE(kes::cString::To8Char(c.mask));
    // Has to be new for each mask, because FindFileInDir adds to the list without emptying it.
    kes::tWStringList list;
    kes::Platform::FindFileInDir(list, W(dir), c.mask);
    CHECK(Sorted(list) == c.expected);
  }

  SUBCASE("the list is appended to, and a trailing slash on the folder is fine") {
    kes::tWStringList list = {L"kept"};
    kes::Platform::FindFileInDir(list, W(dir + "/"), L"abc");
    CHECK(list == kes::tWStringList{L"kept", L"abc"});
  }
  SUBCASE("a folder that can't be opened adds nothing") {
    kes::tWStringList list = {L"kept"};
    kes::Platform::FindFileInDir(list, W(dir + "/nope"), L"*");
    // An empty folder name must not turn into the root or the working folder, whose files would
    // then be added.
    kes::Platform::FindFileInDir(list, L"", L"*");
    CHECK(list == kes::tWStringList{L"kept"});
  }
}

// Two functions share a name here: kes::FileExists is under test, while kestest::FileExists is the
// independent witness for what is on the disk.
TEST_CASE("FileExists, FolderExists, CreateFolder, RemoveFile, RenameFile") {
  const std::string dir = kestest::MakeTempDir("files");
  const std::string file = dir + "/a.txt";
  REQUIRE(kestest::WriteFile(file, "abc"));

  CHECK(kes::FileExists(W(file)));
  CHECK(kes::FileExists(W(dir)));  // a readable folder counts
  CHECK_FALSE(kes::FileExists(W(dir + "/none")));
  CHECK(kes::FolderExists(W(dir)));
  CHECK(kes::FolderExists(W(file)));  // a file counts as well
  CHECK_FALSE(kes::FolderExists(W(dir + "/none")));

  SUBCASE("CreateFolder makes one level with 0755 less the umask") {
    // 0755 without the bits of 027 is 0750: the group loses write and others lose everything. The
    // umask holds for the whole process, so it is put back before the REQUIRE below, which would
    // leave the case on failure.
    const mode_t oldMask = umask(027);
    CHECK(kes::CreateFolder(W(dir + "/new")));
    umask(oldMask);
    struct stat info;
    REQUIRE(stat((dir + "/new").c_str(), &info) == 0);
    CHECK(S_ISDIR(info.st_mode));
    CHECK((info.st_mode & 0777) == 0750);
    // False therefore doesn't mean that the folder is absent; a caller who needs to know has to
    // ask FolderExists.
    CHECK_FALSE(kes::CreateFolder(W(dir + "/new")));  // already there
    CHECK_FALSE(kes::CreateFolder(W(dir + "/missing/child")));
    CHECK_FALSE(kestest::FileExists(dir + "/missing"));
  }
  SUBCASE("RenameFile and RemoveFile") {
    CHECK(kes::RenameFile(W(file), W(dir + "/b.txt")));
    CHECK_FALSE(kestest::FileExists(file));
    CHECK(kestest::ReadFile(dir + "/b.txt") == "abc");
    CHECK_FALSE(kes::RenameFile(W(file), W(dir + "/c.txt")));
    kes::RemoveFile(W(dir + "/b.txt"));
    CHECK_FALSE(kestest::FileExists(dir + "/b.txt"));
    kes::RemoveFile(W(dir + "/b.txt"));  // a missing file changes nothing
  }
}

TEST_CASE("CloneFile") {
  const std::string dir = kestest::MakeTempDir("clone");
  const std::string source = dir + "/src.bin";
  const std::string target = dir + "/dst.bin";
  // Holds an embedded zero, a CR LF pair and bytes above 127, which a copy in text mode or by C
  // string would damage. The explicit length below keeps what follows the zero and drops only the
  // terminator: 19 of the 20 array bytes.
  const char kBytes[] = "bytes\0with\r\nzeros\x80\xff";
  const std::string content(kBytes, sizeof(kBytes) - 1);
  REQUIRE(kestest::WriteFile(source, content));

  SUBCASE("copies the bytes unchanged into a new file") {
    CHECK(kes::CloneFile(W(source), W(target), false));
    CHECK(kestest::ReadFile(target) == content);
  }
  SUBCASE("skip-if-present copies to a missing target") {
    CHECK(kes::CloneFile(W(source), W(target), true));
    CHECK(kestest::ReadFile(target) == content);
  }
  SUBCASE("skip-if-present leaves an existing target as it is") {
    REQUIRE(kestest::WriteFile(target, "old"));
    // The answer is true although nothing was copied: with skip set, it means that the target is
    // there, not that it equals the source.
    CHECK(kes::CloneFile(W(source), W(target), true));
    CHECK(kestest::ReadFile(target) == "old");
  }
  SUBCASE("without skip a longer target is replaced whole") {
    // The 100 old bytes outnumber the 19 new ones, so writing over them without shortening the
    // file would leave 81 of them at the end.
    REQUIRE(kestest::WriteFile(target, std::string(100, 'x')));
    CHECK(kes::CloneFile(W(source), W(target), false));
    CHECK(kestest::ReadFile(target) == content);
  }
  SUBCASE("a file copied onto itself keeps its content") {
    // Emptying the target before the source has been read would destroy the only copy here.
    CHECK(kes::CloneFile(W(source), W(source), false));
    CHECK(kestest::ReadFile(source) == content);
  }
  SUBCASE("a missing source fails and creates no target") {
    CHECK_FALSE(kes::CloneFile(W(dir + "/none"), W(target), false));
    CHECK_FALSE(kestest::FileExists(target));
  }
  SUBCASE("a source that can't be read fails and keeps the old target") {
    REQUIRE(kestest::WriteFile(target, "old"));
    // The failure shows only at the first read, after a successful open, so the target must stay
    // untouched until the source has been read.
    CHECK_FALSE(kes::CloneFile(W(dir), W(target), false));  // a folder opens but doesn't read
    CHECK(kestest::ReadFile(target) == "old");
  }
  SUBCASE("a target in a missing folder fails") {
    CHECK_FALSE(kes::CloneFile(W(source), W(dir + "/missing/dst.bin"), false));
  }
  // Nothing but the wanted files is left behind.
  kes::tWStringList list;
  kes::Platform::FindFileInDir(list, W(dir), L"*");
  // Runs after whichever subcase was entered, so a leftover temporary file is noticed on failed
  // copies too. The inner parentheses are needed because doctest can't take apart an expression
  // with || in it.
  for (const std::string& name : Sorted(list)) CHECK((name == "src.bin" || name == "dst.bin"));
}

TEST_CASE("LinkFile and IsFileLink") {
  const std::string dir = kestest::MakeTempDir("links");
  const std::string file = dir + "/target.txt";
  REQUIRE(kestest::WriteFile(file, "abc"));

  CHECK(kes::LinkFile(W(file), W(dir + "/link")));
  CHECK(kes::IsFileLink(W(dir + "/link")));
  CHECK(kestest::ReadFile(dir + "/link") == "abc");
  CHECK_FALSE(kes::IsFileLink(W(file)));
  CHECK_FALSE(kes::IsFileLink(W(dir)));
  CHECK_FALSE(kes::IsFileLink(W(dir + "/none")));
  CHECK_FALSE(kes::LinkFile(W(file), W(dir + "/link")));  // the path is taken

  // Making a link doesn't require its target to exist. IsFileLink looks at the link itself,
  // FileExists at what it leads to, hence the opposite answers below.
  CHECK(kes::LinkFile(W(dir + "/none"), W(dir + "/dangling")));
  CHECK(kes::IsFileLink(W(dir + "/dangling")));
  CHECK_FALSE(kes::FileExists(W(dir + "/dangling")));
}

TEST_CASE("file dates are UTC, sizes are byte counts") {
  const std::string dir = kestest::MakeTempDir("dates");
  const std::string file = dir + "/f.txt";
  REQUIRE(kestest::WriteFile(file, "12345"));
  // 2023-11-14 22:13:20 UTC, a Tuesday, day 317 of the year counted from 0.
  const struct timeval times[2] = {{1700000000, 0}, {1700000000, 0}};
  REQUIRE(utimes(file.c_str(), times) == 0);

  kes::cCalendarDate modified, changed;
  {
    // A zone five hours east of UTC, so that local fields would differ.
    cEnvGuard tz("TZ", "XYZ-5");
    tzset();
    modified = kes::FileModifiedDate(W(file));
    changed = kes::FileCreationDate(W(file));
  }
  // The guard has restored TZ by now, but the C library keeps the zone it last read until tzset is
  // called again.
  tzset();
  CHECK(modified.seconds == 20);
  CHECK(modified.minutes == 13);
  CHECK(modified.hours == 22);
  CHECK(modified.month_day == 14);
  // Months count from 0, so 10 is November, whereas the year is the full number and not the years
  // since 1900 that struct tm holds.
  CHECK(modified.month == 10);
  CHECK(modified.year == 2023);
  CHECK(modified.week_day == 2);
  CHECK(modified.year_day == 317);

  // The status-change time moved when the times were set; it is not the modification time.
  struct stat info;
  REQUIRE(stat(file.c_str(), &info) == 0);
  struct tm expected;
  gmtime_r(&info.st_ctime, &expected);
  CHECK(changed.year == expected.tm_year + 1900);
  CHECK(changed.year_day == expected.tm_yday);
  CHECK(changed.hours == expected.tm_hour);
  CHECK(changed.minutes == expected.tm_min);
  CHECK(changed.seconds == expected.tm_sec);

  const kes::cCalendarDate missing = kes::FileModifiedDate(W(dir + "/none"));
  // A missing file gives a date of zeros. Real days of the month start at 1, so month_day 0 can't
  // be mistaken for a date.
  CHECK(missing.year == 0);
  CHECK(missing.month_day == 0);
  CHECK(kes::FileCreationDate(W(dir + "/none")).year == 0);

  CHECK(kes::Platform::FileLength(W(file)) == 5);
  // A missing file and an empty one both give 0, so the length can't tell whether a file exists.
  CHECK(kes::Platform::FileLength(W(dir + "/none")) == 0);
  FILE* pFile = fopen(file.c_str(), "rb");
  REQUIRE(pFile != nullptr);
  CHECK(kes::Platform::FileLength(pFile) == 5);
  fclose(pFile);
  CHECK(kes::Platform::FileLength(static_cast<FILE*>(nullptr)) == 0);
}

TEST_CASE("GetSystemSpecialPath makes and answers the per-user folders") {
  const std::string root = kestest::MakeTempDir("special");

  SUBCASE("the XDG folders come first; trailing separators go") {
    // Two levels are missing here, so the lookup has to create parents as well.
    cEnvGuard config("XDG_CONFIG_HOME", (root + "/cfg/deep/").c_str());
    cEnvGuard data("XDG_DATA_HOME", (root + "/data").c_str());
    CHECK(kes::GetSystemSpecialPath(kes::eSystemPath_Personal) == W(root + "/cfg/deep"));
    CHECK(IsFolder(root + "/cfg/deep"));
    CHECK(kes::GetSystemSpecialPath(kes::eSystemPath_ApplicationSupport) == W(root + "/data"));
    CHECK(IsFolder(root + "/data"));
  }
  SUBCASE("without XDG folders, below a dotted HOME; relative XDG values don't count") {
    // The dot belongs to the folder's name and must not be taken for the start of a file
    // extension.
    const std::string home = root + "/first.last";
    cEnvGuard homeGuard("HOME", home.c_str());
    cEnvGuard config("XDG_CONFIG_HOME", nullptr);
    cEnvGuard data("XDG_DATA_HOME", "relative/data");
    CHECK(kes::GetSystemSpecialPath(kes::eSystemPath_Personal) == W(home + "/.config"));
    CHECK(IsFolder(home + "/.config"));
    CHECK(kes::GetSystemSpecialPath(kes::eSystemPath_ApplicationSupport) == W(home + "/.local/share"));
    CHECK(IsFolder(home + "/.local/share"));
    // A relative value, if used, would have made this folder in the working directory.
    CHECK_FALSE(kestest::FileExists("relative"));
    // Asking again for an existing folder answers the same.
    CHECK(kes::GetSystemSpecialPath(kes::eSystemPath_Personal) == W(home + "/.config"));
  }
  SUBCASE("any other kind answers empty and creates nothing") {
    const std::string home = root + "/other";
    cEnvGuard homeGuard("HOME", home.c_str());
    cEnvGuard config("XDG_CONFIG_HOME", nullptr);
    cEnvGuard data("XDG_DATA_HOME", nullptr);
    CHECK(kes::GetSystemSpecialPath(static_cast<kes::eSystemPath>(2)).empty());
    CHECK_FALSE(kestest::FileExists(home));
  }
}

TEST_CASE("a user folder that cannot be found, made or written in answers empty and says why") {
  const std::string root = kestest::MakeTempDir("nouser");
  REQUIRE(kestest::WriteFile(root + "/file", "x"));
  // Grows by 17 characters a round until it exceeds PATH_MAX. Each single name stays short, so it
  // is the total length that is refused, and the last check of this case shows that not even the
  // first level was made.
  std::string longPath = root;
  while (longPath.size() <= PATH_MAX) longPath += "/long_folder_name";
  cNoPasswordEntry noEntry;

  struct Case {
    const char* what;
    std::string home, config, reason;
  };
  // The first three rows have a usable HOME and still expect an empty answer: an absolute XDG path
  // that fails is not replaced by the folder below HOME.
  const Case cases[] = {
      {"the XDG path is a file", root, root + "/file", "is not a folder"},
      {"the XDG path is below a file", root, root + "/file/sub", "Not a directory"},
      {"the XDG path is past PATH_MAX", root, longPath, "too long"},
      {"HOME is empty and no password entry", "", "", "home folder"},
      {"HOME is relative and no password entry", "relative_home", "", "home folder"},
  };
  for (const Case& c : cases) {
    CAPTURE(std::string(c.what));
    cEnvGuard home("HOME", c.home.c_str());
    // An empty config removes the variable, which makes the lookup go on to HOME.
    cEnvGuard config("XDG_CONFIG_HOME", c.config.empty() ? nullptr : c.config.c_str());
    cStderrCapture err(root + "/stderr.txt");
    CHECK(kes::GetSystemSpecialPath(kes::eSystemPath_Personal).empty());
    CHECK(err.Text().find(c.reason) != std::string::npos);
    CHECK(err.Text().find("No user folder: running without a log file, settings or saved games\n") !=
          std::string::npos);
    CHECK_FALSE(kes::IsFileWritingEnabled());
    // The failed lookup has turned writing off for the whole process. Without turning it on again,
    // the check above would pass in the next round whatever the lookup did, and later cases
    // couldn't write.
    kes::SetFileWritingEnabled(true);
  }
  CHECK_FALSE(kestest::FileExists("relative_home"));
  CHECK_FALSE(kestest::FileExists(root + "/long_folder_name"));
}

TEST_CASE("a read-only user folder answers empty") {
  // Permission bits do not stop the superuser, so a child process drops to another user.
  char tmpl[] = "/tmp/kes_readonly_XXXXXX";
  REQUIRE(mkdtemp(tmpl) != nullptr);
  const std::string dir = tmpl;
  // mkdtemp makes the folder 0700, which would stop the other user before reaching "ro".
  REQUIRE(chmod(dir.c_str(), 0755) == 0);
  REQUIRE(mkdir((dir + "/ro").c_str(), 0500) == 0);
  const bool bRoot = geteuid() == 0;
  // The child must own the folder for the owner bits 0500 to apply, which allow entering but not
  // writing. As a stranger it would have no access at all.
  if (bRoot) REQUIRE(chown((dir + "/ro").c_str(), 65534, 65534) == 0);

  // First a folder that exists but can't be written in, then one that can't be created because its
  // parent refuses.
  for (const std::string& config : {dir + "/ro", dir + "/ro/sub"}) {
    CAPTURE(config);
    const pid_t pid = fork();
    REQUIRE(pid >= 0);
    if (pid == 0) {
      // The group has to go first: once the user id is given up, the process may no longer change
      // its group.
      if (bRoot && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
      // Changing the user id clears this flag, and the process's own entries under /proc then
      // belong to root.
      prctl(PR_SET_DUMPABLE, 1);
      if (!freopen("/dev/null", "w", stderr)) _exit(4);
      setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      // _exit leaves out the exit handlers and the output buffers copied from the parent. Status 0
      // is the expected empty answer, 1 a folder was returned, 3 the user change failed and 4 the
      // redirection failed.
      _exit(kes::GetSystemSpecialPath(kes::eSystemPath_Personal).empty() ? 0 : 1);
    }
    int status = 0;
    REQUIRE(waitpid(pid, &status, 0) == pid);
    REQUIRE(WIFEXITED(status));
    CHECK(WEXITSTATUS(status) == 0);
  }
  CHECK_FALSE(kestest::FileExists(dir + "/ro/sub"));
  rmdir((dir + "/ro").c_str());
  rmdir(dir.c_str());
}

TEST_CASE("PrepareUserFolder makes the game's folders private to the user, or turns writing off") {
  const std::string root = kestest::MakeTempDir("prepare");
  cNoPasswordEntry noEntry;
  cStderrCapture err(root + "/stderr.txt");

  SUBCASE("every new level is 0700 whatever the umask, and the answer ends in a separator") {
    cEnvGuard config("XDG_CONFIG_HOME", (root + "/cfg").c_str());
    // With no umask, the 0700 found below can only come from the mode that the code asks for.
    const mode_t oldMask = umask(0);
    CHECK(kes::PrepareUserFolder(L"Maker/Game/Part/") == W(root + "/cfg/Maker/Game/Part/"));
    umask(oldMask);
    for (const char* level : {"/cfg", "/cfg/Maker", "/cfg/Maker/Game", "/cfg/Maker/Game/Part"}) {
      CAPTURE(level);
      CHECK(FolderMode(root + level) == 0700);
    }
    CHECK(kes::PrepareUserFolder(L"Maker/Game/Part/") == W(root + "/cfg/Maker/Game/Part/"));
    CHECK(kes::IsFileWritingEnabled());
    CHECK(err.Text().empty());
  }

  // Without a folder: a line on standard error, and no log, settings or saves written anywhere.
  REQUIRE(kestest::WriteFile(root + "/file", "x"));
  REQUIRE(mkdir((root + "/cfg2").c_str(), 0700) == 0);
  // Takes the name of the game's first folder level. The preferences folder cfg2 itself is usable,
  // so this row fails only further down.
  REQUIRE(kestest::WriteFile(root + "/cfg2/KesNoSuchGame", "x"));
  struct Case {
    const char* what;
    const char* home;
    std::string config;
  };
  const Case cases[] = {
      {"no home and no password entry", "", ""},
      {"the preferences folder is a file", "/nowhere", root + "/file"},
      {"a level of the game's folder is a file", "/nowhere", root + "/cfg2"},
  };
  for (const Case& c : cases) {
    CAPTURE(std::string(c.what));
    cEnvGuard home("HOME", c.home);
    cEnvGuard config("XDG_CONFIG_HOME", c.config.empty() ? nullptr : c.config.c_str());
    const std::string logDir = kestest::MakeTempDir("prepare_log");
    CHECK(kes::PrepareUserFolder(L"KesNoSuchGame/Part/").empty());
    CHECK(err.Text().find("No user folder: running without a log file, settings or saved games\n") !=
          std::string::npos);
    CHECK_FALSE(kes::IsFileWritingEnabled());
    // The log, a settings file and a save folder are each tried in turn while writing is off;
    // logDir itself is writable, so the switch alone holds them back.
    kes::SetLogFile(W(logDir + "/kes.log"));
    kes::Log("dropped\n");
    // The writer reports success, so the false result can't come from it.
    CHECK_FALSE(kes::SaveFileSafely(logDir + "/settings.cfg", [](FILE*) { return true; }));
    CHECK_FALSE(kes::CreateFolder(W(logDir + "/save")));
    CHECK_FALSE(kestest::FileExists(logDir + "/save"));
    CHECK_FALSE(kestest::FileExists(logDir + "/kes.log"));
    CHECK_FALSE(kestest::FileExists(logDir + "/settings.cfg"));
    // Joining an empty base folder with the game's path would have ended up at the root of the
    // file system.
    CHECK_FALSE(kestest::FileExists("/KesNoSuchGame"));
    kes::SetFileWritingEnabled(true);
  }
}
