#pragma once
// Helpers shared by the tests: a private temporary HOME, file reading and writing,
// paths to the source tree's fixtures, wide texts, scoped environment variables and captures of
// the engine log and of standard error.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace kestest {

/// The temporary folder that HOME, XDG_CONFIG_HOME and XDG_DATA_HOME point into
/// for the whole test run (made by the test main, removed at exit).
const std::string& TempRoot();

/// A fresh, empty folder below TempRoot(), named after `tag`.
std::string MakeTempDir(const std::string& tag);

/// The path of the running test program, for a test that runs one of its skipped cases in a child.
std::string ThisProgram();

/// Whole-file read; empty string when the file is missing.
std::string ReadFile(const std::string& path);
/// Writes `text` to `path`, creating or truncating it; false on failure.
bool WriteFile(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);
/// The names in a folder, "." and ".." left out, in sorted order; empty when it can't be read.
std::vector<std::string> FolderEntries(const std::string& dir);
/// Sets a file's modification (and access) time to `seconds` since the epoch (UTC) plus
/// `nanoseconds`; the test fails when it can't.
void SetFileTime(const std::string& path, time_t seconds, long nanoseconds = 0);

/// Absolute path of a fixture below tests/data.
std::string DataPath(const std::string& relative);
/// Absolute path below the project's source folder.
std::string SourcePath(const std::string& relative);

/// The wide form of a UTF-8 text, as the engine's wide-string calls take it.
std::wstring W(const std::string& s);

/// Calls aMake (which gives a new object, or null) until an object lands at alAddress, where a
/// deleted one was, at most alTries times; the objects made before stay, so that the allocator
/// does not hand their memory out again and again. Null when none landed there or aMake failed.
template <class T, class tMake>
T* MakeAtAddress(uintptr_t alAddress, tMake aMake, int alTries = 64) {
  for (int i = 0; i < alTries; ++i) {
    T* pNew = aMake();
    if (pNew == nullptr) return nullptr;
    if (reinterpret_cast<uintptr_t>(pNew) == alAddress) return pNew;
  }
  return nullptr;
}

/// Sets (or with nullptr unsets) an environment variable for one scope, then restores it.
class cEnvGuard {
 public:
  cEnvGuard(const char* asName, const char* asValue);
  ~cEnvGuard();
  cEnvGuard(const cEnvGuard&) = delete;
  cEnvGuard& operator=(const cEnvGuard&) = delete;

 private:
  std::string msName, msOld;
  bool mbHadOld;
};

/// Makes asDir the working directory while it lives (the test fails when it can't), then goes
/// back to the one before, also when the test stops early.
class cWorkingDirGuard {
 public:
  explicit cWorkingDirGuard(const std::string& asDir);
  ~cWorkingDirGuard();
  cWorkingDirGuard(const cWorkingDirGuard&) = delete;
  cWorkingDirGuard& operator=(const cWorkingDirGuard&) = delete;

 private:
  std::string msOld;
};

/// Sends standard error to a file for one scope.
class cStderrCapture {
 public:
  explicit cStderrCapture(const std::string& asPath);
  ~cStderrCapture();
  cStderrCapture(const cStderrCapture&) = delete;
  cStderrCapture& operator=(const cStderrCapture&) = delete;
  /// What was written to standard error so far.
  std::string Text() const;

 private:
  std::string msPath;
  int mlSaved;
};

/// Points the engine log at a fresh file of its own (below MakeTempDir(tag)) and reads back what
/// was written since.
class cLogCapture {
 public:
  explicit cLogCapture(const std::string& asTag = "log");
  std::string Text() const { return ReadFile(msPath); }
  bool Has(const std::string& asText) const { return Text().find(asText) != std::string::npos; }
  /// How often the text occurs in the log.
  int Count(const std::string& asText) const;
  const std::string& Path() const { return msPath; }

 private:
  std::string msPath;
};

}  // namespace kestest
