// The safe file writer: temporary files left by killed saves, the reason of a failed write,
// the cache writes that don't wait for the disk, and the switch that turns writing off.
#include <dirent.h>
#include <doctest/doctest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "system/ConfigFile.h"
#include "system/Log.h"
#include "system/ProcessEntry.h"
#include "system/SafeFileWrite.h"

using namespace kes;
using kestest::W;

namespace {

int glSyncs = 0;

}  // namespace

// Counts the writers' waits for the disk; this program's own fsync stands in for the C
// library's, which it calls on.
extern "C" int fsync(int alFd) {
  ++glSyncs;
  return static_cast<int>(syscall(SYS_fsync, alFd));
}

namespace {

// The id of a process that has ended and been reaped.
pid_t EndedProcess() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

bool WriteText(FILE* apFile, const std::string& asText) {
  return std::fwrite(asText.data(), 1, asText.size(), apFile) == asText.size();
}

}  // namespace

TEST_CASE("temporary files of ended processes go at the next save of the same file") {
  const std::string dir = kestest::MakeTempDir("safe_stale");
  const std::string path = dir + "/save.xml";
  const std::string log = dir + "/kes.log";
  REQUIRE(kestest::WriteFile(path, "old"));

  // A save killed half-way leaves its temporary file and the old file.
  const pid_t killed = fork();
  REQUIRE(killed >= 0);
  if (killed == 0) {
    SaveFileSafely(path, [](FILE* f) {
      std::fputs("partial", f);
      std::fflush(f);
      raise(SIGKILL);
      return true;
    });
    _exit(0);
  }
  int status = 0;
  REQUIRE(waitpid(killed, &status, 0) == killed);
  REQUIRE(WIFSIGNALED(status));
  const std::vector<std::string> afterKill = kestest::FolderEntries(dir);
  REQUIRE(afterKill.size() == 2);
  const std::string leftOver = afterKill[1];
  CHECK(leftOver.rfind("save.xml.tmp" + std::to_string(killed) + "_", 0) == 0);
  CHECK(kestest::ReadFile(path) == "old");

  // Names that are not this file's temporary files of an ended process stay: those of a running
  // process (the init process, this one), of another file, and look-alikes.
  const std::string ended = std::to_string(EndedProcess());
  const std::vector<std::string> kept = {"other.xml.tmp" + ended + "_0",
                                         "evas.xml.tmp" + ended + "_0",
                                         "save.xml.old" + ended + "_0",
                                         "save.xml.tmp" + ended + "_",
                                         "save.xml.tmp" + ended + "_1x",
                                         "save.xml.tmp" + ended + "x0",
                                         "save.xml.tmp_1",
                                         "save.xml.tmp1_0",
                                         "save.xml.tmp" + std::to_string(getpid()) + "_7"};
  for (const std::string& name : kept) REQUIRE(kestest::WriteFile(dir + "/" + name, "x"));
  REQUIRE(kestest::WriteFile(dir + "/save.xml.tmp" + ended + "_3", "x"));
  // Above the kernel's highest process id, so its process has surely ended.
  REQUIRE(kestest::WriteFile(dir + "/save.xml.tmp9999999_19", "x"));

  SetLogFile(W(log));
  REQUIRE(SaveFileSafely(path, [](FILE* f) { return WriteText(f, "new"); }));
  CHECK(kestest::ReadFile(path) == "new");
  std::vector<std::string> expected = kept;
  expected.push_back("kes.log");
  expected.push_back("save.xml");
  std::sort(expected.begin(), expected.end());
  CHECK(kestest::FolderEntries(dir) == expected);
  CHECK(kestest::ReadFile(log).find(dir + "/" + leftOver) != std::string::npos);
}

TEST_CASE("the start-up sweep takes every temporary file of an ended process and nothing else") {
  const std::string dir = kestest::MakeTempDir("safe_sweep");
  const std::string ended = std::to_string(EndedProcess());
  // A process that runs while the sweep does.
  const pid_t running = fork();
  REQUIRE(running >= 0);
  if (running == 0) {
    pause();
    _exit(0);
  }
  const std::string alive = std::to_string(running);

  struct cName {
    std::string msName;
    bool mbGoes;
  };
  const cName vNames[] = {
      // Temporary files of ended processes, whatever file they were for.
      {"save.xml.tmp" + ended + "_0", true},
      {"Kill test 2024-01-01_00.00.01_07.sav.tmp" + ended + "_12", true},
      {"settings.cfg.tmp" + ended + "_4294967295", true},
      {"a.tmp3_1.tmp" + ended + "_2", true},
      // Above the kernel's highest process id, so its process has surely ended.
      {"x.sav.tmp9999999_19", true},
      // Those of running processes: another, the init process, this one.
      {"save.xml.tmp" + alive + "_0", false},
      {"save.xml.tmp1_0", false},
      {"save.xml.tmp" + std::to_string(getpid()) + "_7", false},
      // Names the writer never makes.
      {".tmp" + ended + "_0", false},
      {"save.xml.tmp" + ended, false},
      {"save.xml.tmp" + ended + "_", false},
      {"save.xml.tmp_1", false},
      {"save.xml.tmp" + ended + "_1x", false},
      {"save.xml.tmp" + ended + "x0", false},
      {"save.xml.tmp" + ended + "_1.sav", false},
      {"save.xml.tmp" + ended + "_0 ", false},
      {"save.xml.tmp0" + ended + "_1", false},
      {"save.xml.tmp" + ended + "_01", false},
      {"save.xml.tmp0_1", false},
      {"save.xml.tmp-" + ended + "_1", false},
      {"save.xml.tmp+" + ended + "_1", false},
      {"save.xml.TMP" + ended + "_1", false},
      {"save.xml.tmp" + ended + "_4294967296", false},
      {"save.xml.tmp2147483648_1", false},
      {"save.xml.old" + ended + "_0", false},
      {"save.xml", false},
  };
  for (const cName& name : vNames) REQUIRE(kestest::WriteFile(dir + "/" + name.msName, "x"));
  // Only plain files go: a folder or a link of such a name is not the writer's.
  const std::string folder = "folder.tmp" + ended + "_0", link = "link.tmp" + ended + "_0";
  REQUIRE(mkdir((dir + "/" + folder).c_str(), 0755) == 0);
  REQUIRE(symlink("save.xml", (dir + "/" + link).c_str()) == 0);

  kestest::cLogCapture log("safe_sweep_log");
  const int removed = RemoveStaleTempFilesIn(dir);
  kill(running, SIGKILL);
  waitpid(running, nullptr, 0);

  std::vector<std::string> expected = {folder, link};
  int goes = 0;
  for (const cName& name : vNames) {
    CAPTURE(name.msName);
    if (name.mbGoes) {
      ++goes;
      CHECK(log.Has("Removed '" + dir + "/" + name.msName + "', left by an ended process"));
    } else {
      expected.push_back(name.msName);
    }
  }
  std::sort(expected.begin(), expected.end());
  CHECK(kestest::FolderEntries(dir) == expected);
  CHECK(removed == goes);
  CHECK(kestest::ReadFile(dir + "/save.xml") == "x");
  CHECK(RemoveStaleTempFilesIn(dir + "/missing") == 0);
}

TEST_CASE("a failed write names the file and the system's reason") {
  const std::string dir = kestest::MakeTempDir("safe_reason");
  const std::string path = dir + "/settings.cfg";
  const std::string logDir = kestest::MakeTempDir("safe_reason_log");
  const std::string log = logDir + "/kes.log";
  REQUIRE(kestest::WriteFile(path, "old"));

  // A file size limit fails the writes as a full disk does, with errno set ("File too large").
  // Content larger than the stream's buffer fails inside the writer, smaller content when the
  // stream is flushed. The limit leaves room for the log line.
  for (const size_t size : {size_t(2000), size_t(64 * 1024)}) {
    CAPTURE(size);
    SetLogFile(W(logDir + "/other.log"));
    SetLogFile(W(log));
    rlimit old;
    REQUIRE(getrlimit(RLIMIT_FSIZE, &old) == 0);
    const rlimit limit{1024, old.rlim_max};
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    REQUIRE(setrlimit(RLIMIT_FSIZE, &limit) == 0);
    const bool saved =
        SaveFileSafely(path, [size](FILE* f) { return WriteText(f, std::string(size, 'x')) && std::ferror(f) == 0; });
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    CHECK_FALSE(saved);
    CHECK(kestest::ReadFile(path) == "old");
    CHECK(kestest::FolderEntries(dir) == std::vector<std::string>{"settings.cfg"});
    CHECK(kestest::ReadFile(log) == "WARNING: Could not write '" + path + "': " + std::strerror(EFBIG) + "\n");
  }

  SUBCASE("a writer that fails without a write error says so") {
    SetLogFile(W(logDir + "/other.log"));
    SetLogFile(W(log));
    CHECK_FALSE(SaveFileSafely(path, [](FILE*) { return false; }));
    CHECK(kestest::ReadFile(log) == "WARNING: Could not write '" + path + "': writing the content failed\n");
  }
}

TEST_CASE("a cache write is the whole new file or the old one and doesn't wait for the disk") {
  const std::string dir = kestest::MakeTempDir("safe_cache");
  SetLogFile(W(dir + "/kes.log"));
  const std::string path = dir + "/entry";
  struct cCase {
    const char* msName;
    bool (*mpWrite)(const tString&, const std::function<bool(FILE*)>&);
    int mlSyncs;  // the file and its folder
  };
  const cCase vCases[] = {{"settings and saves", SaveFileSafely, 2}, {"cache", SaveCacheFile, 0}};
  for (const cCase& c : vCases) {
    CAPTURE(c.msName);
    REQUIRE(kestest::WriteFile(path, "old"));
    glSyncs = 0;
    CHECK_FALSE(c.mpWrite(path, [](FILE* f) { return WriteText(f, std::string(100000, 'p')) && false; }));
    CHECK(kestest::ReadFile(path) == "old");
    CHECK(c.mpWrite(path, [](FILE* f) { return WriteText(f, "new"); }));
    CHECK(kestest::ReadFile(path) == "new");
    CHECK(kestest::FolderEntries(dir) == std::vector<std::string>{"entry", "kes.log"});
    CHECK(glSyncs == c.mlSyncs);
  }

  // The settings file is not a cache: it still waits for the disk.
  cConfigFile settings(W(dir + "/settings.cfg"));
  settings.SetString("Game", "Name", "x");
  glSyncs = 0;
  CHECK(settings.Save());
  CHECK(glSyncs == 2);
}

TEST_CASE("background saves keep their order, go before a later plain save and still wait for the disk") {
  const std::string dir = kestest::MakeTempDir("safe_background");
  const std::string log = dir + "/kes.log";
  SetLogFile(W(log));
  const std::string path = dir + "/settings.cfg";

  glSyncs = 0;
  SaveFileSafelyInBackground(path, "first");
  SaveFileSafelyInBackground(path, "second");
  WaitForBackgroundSaves();
  CHECK(kestest::ReadFile(path) == "second");
  CHECK(glSyncs == 4);

  // Whatever the thread's pace, the plain save comes last.
  for (int i = 0; i < 20; ++i) SaveFileSafelyInBackground(path, "queued " + std::to_string(i));
  CHECK(SaveFileSafely(path, [](FILE* f) { return WriteText(f, "direct"); }));
  CHECK(kestest::ReadFile(path) == "direct");
  CHECK(kestest::FolderEntries(dir) == std::vector<std::string>{"kes.log", "settings.cfg"});

  // A failure is logged with the file's name, as a plain save's is.
  const std::string missing = dir + "/no/settings.cfg";
  SaveFileSafelyInBackground(missing, "x");
  WaitForBackgroundSaves();
  CHECK(kestest::ReadFile(log) == "WARNING: Could not write '" + missing + "': " + std::strerror(ENOENT) + "\n");

  // A settings file hands its text over.
  cConfigFile settings(W(path));
  settings.SetString("Game", "LastInitOK", "false");
  CHECK(settings.SaveInBackground());
  WaitForBackgroundSaves();
  CHECK(kestest::ReadFile(path) == "<Game LastInitOK=\"false\" />\n");
}

namespace {

std::string gsLimitedPath;

// A game entry that saves past a file-size limit; 1 when the save failed as it should.
int SavePastFileSizeLimit(const tString&) {
  const rlimit limit{1024, RLIM_INFINITY};
  setrlimit(RLIMIT_FSIZE, &limit);
  return SaveFileSafely(gsLimitedPath, [](FILE* f) { return WriteText(f, std::string(64 * 1024, 'x')); }) ? 0 : 1;
}

}  // namespace

TEST_CASE("a process started through the process entry outlives a save past its file-size limit") {
  const std::string dir = kestest::MakeTempDir("safe_fsize");
  gsLimitedPath = dir + "/save.sav";
  REQUIRE(kestest::WriteFile(gsLimitedPath, "old"));
  kestest::cLogCapture log("safe_fsize_log");
  const pid_t pid = fork();
  REQUIRE(pid >= 0);
  if (pid == 0) {
    // The signal's default, as the shell hands it to the game.
    std::signal(SIGXFSZ, SIG_DFL);
    const char* argv[] = {"game", "-cwd"};
    _exit(RunProcessEntry(2, argv, &SavePastFileSizeLimit));
  }
  int status = 0;
  REQUIRE(waitpid(pid, &status, 0) == pid);
  REQUIRE_MESSAGE(WIFEXITED(status), "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0));
  CHECK(WEXITSTATUS(status) == 1);
  CHECK(kestest::ReadFile(gsLimitedPath) == "old");
  CHECK(kestest::FolderEntries(dir) == std::vector<std::string>{"save.sav"});
  CHECK(log.Has("Could not write '" + gsLimitedPath + "': " + std::strerror(EFBIG)));
}

TEST_CASE("a file that can't take the place of its target is not reported written and leaves nothing") {
  const std::string dir = kestest::MakeTempDir("safe_rename");
  // A folder where the file should be: the new file can't be renamed onto it.
  const std::string path = dir + "/settings.cfg";
  REQUIRE(mkdir(path.c_str(), 0755) == 0);
  kestest::cLogCapture log("safe_rename_log");
  CHECK_FALSE(SaveFileSafely(path, [](FILE* f) { return WriteText(f, "new"); }));
  CHECK(log.Has("Could not write '" + path + "'"));
  CHECK(kestest::FolderEntries(dir) == std::vector<std::string>{"settings.cfg"});
}

TEST_CASE("saving again and again leaves no file descriptor open") {
  const std::string dir = kestest::MakeTempDir("safe_fds");
  const std::string path = dir + "/save.xml";
  const auto OpenDescriptors = [] {
    int lCount = 0;
    if (DIR* pDir = opendir("/proc/self/fd")) {
      while (readdir(pDir) != nullptr) ++lCount;
      closedir(pDir);
    }
    return lCount;
  };
  REQUIRE(SaveFileSafely(path, [](FILE* f) { return WriteText(f, "0"); }));
  const int lBefore = OpenDescriptors();
  for (int i = 1; i <= 20; ++i) {
    REQUIRE(SaveFileSafely(path, [i](FILE* f) { return WriteText(f, std::to_string(i)); }));
    REQUIRE(SaveCacheFile(path, [i](FILE* f) { return WriteText(f, std::to_string(i)); }));
  }
  CHECK(OpenDescriptors() == lBefore);
  CHECK(kestest::ReadFile(path) == "20");
}

TEST_CASE("with writing turned off nothing is written, not even the log") {
  const std::string dir = kestest::MakeTempDir("safe_off");
  SetLogFile(W(dir + "/before.log"));
  SetFileWritingEnabled(false);
  CHECK_FALSE(IsFileWritingEnabled());
  SetLogFile(W(dir + "/kes.log"));
  Log("dropped\n");
  CHECK_FALSE(SaveFileSafely(dir + "/settings.cfg", [](FILE* f) { return WriteText(f, "new"); }));
  SetFileWritingEnabled(true);
  CHECK(kestest::FolderEntries(dir) == std::vector<std::string>{"before.log"});

  // Back on, the log opens again at the next message.
  Log("kept\n");
  CHECK(kestest::ReadFile(dir + "/kes.log") == "kept\n");
}
