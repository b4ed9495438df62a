/*
 * Gives the tests scratch folders, whole-file access and scoped changes to process-wide state. The
 * test main stores the run's root folder through TempRootStorage before any case runs; MakeTempDir
 * creates numbered folders below it, and cLogCapture combines MakeTempDir with ReadFile to read
 * the engine log back. The guard classes save the old state in the constructor and restore it in
 * the destructor, so nested guards must end in reverse order, as scopes do.
 */
#include "TestSupport.h"

#include "system/Log.h"

#include <dirent.h>
#include <doctest/doctest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "system/String.h"

namespace kestest {

std::string& TempRootStorage() {
  // Built at the first call, so the main in another source file can assign it whatever the order
  // of static initialisation.
  static std::string root;
  return root;
}

const std::string& TempRoot() { return TempRootStorage(); }

std::string MakeTempDir(const std::string& tag) {
  static int counter = 0;
  // The counter is shared by all tags, so using one tag twice still gives two folders: log_1, then
  // log_2.
  std::string path = TempRoot() + "/" + tag + "_" + std::to_string(++counter);
  mkdir(path.c_str(), 0755);
  return path;
}

std::string ThisProgram() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  REQUIRE(length > 0);
  // readlink writes no terminating zero, so the string is cut by the returned length.
  return std::string(path, static_cast<size_t>(length));
}

std::vector<std::string> FolderEntries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    }
    closedir(d);
  }
  // readdir promises no order; sorting lets a test compare the list directly.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << text;
  return static_cast<bool>(out);
}

void SetFileTime(const std::string& path, time_t seconds, long nanoseconds) {
  const struct timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  REQUIRE(utimensat(AT_FDCWD, path.c_str(), times, 0) == 0);
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string DataPath(const std::string& relative) { return std::string(KES_TEST_DATA_DIR) + "/" + relative; }

std::string SourcePath(const std::string& relative) { return std::string(KES_SOURCE_DIR) + "/" + relative; }

std::wstring W(const std::string& s) { return kes::cString::To16Char(s); }

cEnvGuard::cEnvGuard(const char* asName, const char* asValue) : msName(asName) {
  const char* pOld = getenv(asName);
  // Tells a variable that was set but empty from one that was unset, as msOld is empty in both
  // cases.
  mbHadOld = pOld != nullptr;
  if (mbHadOld) msOld = pOld;
  if (asValue)
    setenv(asName, asValue, 1);
  else
    unsetenv(asName);
}

cEnvGuard::~cEnvGuard() {
  if (mbHadOld)
    setenv(msName.c_str(), msOld.c_str(), 1);
  else
    unsetenv(msName.c_str());
}

cWorkingDirGuard::cWorkingDirGuard(const std::string& asDir) {
  char sOld[4096];
  REQUIRE(getcwd(sOld, sizeof(sOld)) != nullptr);
  msOld = sOld;
  REQUIRE(chdir(asDir.c_str()) == 0);
}

cWorkingDirGuard::~cWorkingDirGuard() {
  if (!msOld.empty()) (void)chdir(msOld.c_str());
}

cStderrCapture::cStderrCapture(const std::string& asPath) : msPath(asPath) {
  // Text still buffered belongs to the old target, so it goes out before the descriptor changes.
  std::fflush(stderr);
  mlSaved = dup(STDERR_FILENO);
  const int lFd = open(asPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(lFd, STDERR_FILENO);
  close(lFd);
}

cStderrCapture::~cStderrCapture() {
  std::fflush(stderr);
  dup2(mlSaved, STDERR_FILENO);
  close(mlSaved);
}

std::string cStderrCapture::Text() const {
  std::fflush(stderr);
  return ReadFile(msPath);
}

cLogCapture::cLogCapture(const std::string& asTag) : msPath(MakeTempDir(asTag) + "/kes.log") {
  kes::SetLogFile(W(msPath));
}

int cLogCapture::Count(const std::string& asText) const {
  const std::string sText = Text();
  int lCount = 0;
  // Steps on by one character, so overlapping matches count: "aa" occurs twice in "aaa".
  for (size_t lPos = sText.find(asText); lPos != std::string::npos; lPos = sText.find(asText, lPos + 1)) ++lCount;
  return lCount;
}

}  // namespace kestest
