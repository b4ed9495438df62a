#include "system/LowLevelSystem.h"

#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <system_error>
#include <thread>
#include <vector>

#include "system/Log.h"
#include "system/SafeFileWrite.h"

extern char** environ;

namespace kes {

namespace {

std::atomic<tApplicationClockFunc> gpApplicationClock{nullptr};

// ---- Per-user folders ---------------------------------------------------------------

// An XDG variable counts only when it holds an absolute path; relative ones are invalid.
tString AbsoluteEnv(const char* asName) {
  const char* pValue = getenv(asName);
  if (pValue == nullptr || pValue[0] != '/') return tString();
  return pValue;
}

tString PasswordDatabaseHome() {
  long lSize = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (lSize <= 0) lSize = 16384;
  std::vector<char> vBuffer(static_cast<size_t>(lSize));
  struct passwd entry;
  struct passwd* pResult = nullptr;
  while (getpwuid_r(getuid(), &entry, vBuffer.data(), vBuffer.size(), &pResult) == ERANGE &&
         vBuffer.size() < (1u << 20)) {
    vBuffer.resize(vBuffer.size() * 2);
  }
  if (pResult == nullptr || pResult->pw_dir == nullptr) return tString();
  return pResult->pw_dir;
}

std::atomic<tHomeLookupFunc> gpHomeLookup{nullptr};

// Only an absolute home counts: a relative one would put the user's files wherever the
// program happens to run.
tString HomeFolder() {
  const char* pHome = getenv("HOME");
  if (pHome != nullptr && pHome[0] == '/') return pHome;
  const tHomeLookupFunc pLookup = gpHomeLookup.load();
  const tString sHome = pLookup != nullptr ? pLookup() : PasswordDatabaseHome();
  return !sHome.empty() && sHome[0] == '/' ? sHome : tString();
}

void StripTrailingSeparators(tString& asPath) {
  while (asPath.size() > 1 && asPath.back() == '/') asPath.pop_back();
}

// Everything the program writes belongs in the user's folders; without one it writes nothing
// rather than scatter its files elsewhere (the file-system root, the working directory).
void RunWithoutUserFolder() {
  std::fputs("No user folder: running without a log file, settings or saved games\n", stderr);
  SetFileWritingEnabled(false);
}

// Room left below PATH_MAX for what the program puts into a user folder ("Brassmoth/.../save/
// auto/" and a save's name of date and time): a folder deeper than this could not hold them.
const size_t kUserFileRoom = 256;

// Creates asPath with its parents and answers whether it is a folder the program can write in;
// when not, says why on standard error, since no log can be open yet.
bool MakeWritableFolder(const tString& asPath) {
  if (asPath.size() + kUserFileRoom >= PATH_MAX) {
    std::fprintf(stderr, "The user folder '%s' is too long a path\n", asPath.c_str());
    return false;
  }
  CreateFolderWithParents(asPath);
  struct stat info;
  if (stat(asPath.c_str(), &info) != 0) {
    std::fprintf(stderr, "Couldn't make the user folder '%s': %s\n", asPath.c_str(), std::strerror(errno));
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    std::fprintf(stderr, "The user folder '%s' is not a folder\n", asPath.c_str());
    return false;
  }
  if (access(asPath.c_str(), W_OK | X_OK) != 0) {
    std::fprintf(stderr, "Can't write in the user folder '%s': %s\n", asPath.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

// ---- Message boxes ------------------------------------------------------------------

// Well below the log's 2048-byte message buffer.
const size_t kLogPieceSize = 1024;

bool IsHeadlessDriver(const char* asDriver) {
  return asDriver != nullptr && (SDL_strcasecmp(asDriver, "offscreen") == 0 || SDL_strcasecmp(asDriver, "dummy") == 0);
}

}  // namespace

// SDL falls back to an X11 box whatever video driver is current, so the driver in use (or the
// one asked for) decides first, then whether any display is there at all.
bool HasWindowSystem() {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    if (IsHeadlessDriver(SDL_GetCurrentVideoDriver())) return false;
  } else if (IsHeadlessDriver(getenv("SDL_VIDEODRIVER"))) {
    return false;
  }
  const char* pDisplay = getenv("DISPLAY");
  const char* pWayland = getenv("WAYLAND_DISPLAY");
  return (pDisplay != nullptr && pDisplay[0] != '\0') || (pWayland != nullptr && pWayland[0] != '\0');
}

namespace {

// Whether the video driver was asked for by name: SDL_VIDEODRIVER or SDL's hint of that name,
// a comma-separated list tried in order, read as SDL reads it (the hint set with override
// priority wins over the variable, names without regard to case).
bool VideoDriverAskedFor(const char* asDriver) {
  const char* pAsked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (pAsked == nullptr || asDriver == nullptr) return false;
  const size_t lLength = std::strlen(asDriver);
  for (const char* pName = pAsked; *pName != '\0';) {
    const char* pEnd = std::strchr(pName, ',');
    const size_t lNameLength = pEnd != nullptr ? static_cast<size_t>(pEnd - pName) : std::strlen(pName);
    if (lNameLength == lLength && SDL_strncasecmp(pName, asDriver, lLength) == 0) return true;
    if (pEnd == nullptr) break;
    pName = pEnd + 1;
  }
  return false;
}

}  // namespace

bool StartVideo(tString& asWhy) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    asWhy = SDL_GetError();
    return false;
  }
  // With no display to talk to, SDL falls back to a driver whose windows no one sees: the game
  // would run unseen, holding the user folder, until killed. Tests ask for those by name.
  const char* pDriver = SDL_GetCurrentVideoDriver();
  if (!IsHeadlessDriver(pDriver) || VideoDriverAskedFor(pDriver)) return true;
  asWhy = "no display answers (SDL found only its '" + tString(pDriver) + "' driver, which shows nothing)";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return false;
}

namespace {

// The process that shows a message box on this thread; 0 while none shows. The window system's
// box runs in a child forked by the showing thread (and may start a helper program in its
// place), which would otherwise stay on the screen, orphaned, after a game killed while it waits
// for the answer.
thread_local pid_t gtBoxShower = 0;

void EndBoxWithGame() {
  const pid_t lGame = gtBoxShower;
  if (lGame == 0) return;
  gtBoxShower = 0;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A game that died between the fork and the line above sends no signal any more.
  if (getppid() != lGame) raise(SIGKILL);
}

bool ShowWindowSystemBox(Uint32 alFlags, const tString& asCaption, const tString& asText) {
  static const bool bBoxEndsWithGame = pthread_atfork(nullptr, nullptr, EndBoxWithGame) == 0;
  (void)bBoxEndsWithGame;
  gtBoxShower = getpid();
  const bool bShown =
      SDL_ShowSimpleMessageBox(alFlags, asCaption.c_str(), asText.c_str(), SDL_GL_GetCurrentWindow()) == 0;
  gtBoxShower = 0;
  return bShown;
}

bool ShowMessageBox(eMsgBoxType aType, const tString& asCaption, const tString& asText) {
  Uint32 lFlags = SDL_MESSAGEBOX_INFORMATION;
  if (aType == eMsgBoxType_Error)
    lFlags = SDL_MESSAGEBOX_ERROR;
  else if (aType == eMsgBoxType_Warning)
    lFlags = SDL_MESSAGEBOX_WARNING;

  if (HasWindowSystem() && ShowWindowSystemBox(lFlags, asCaption, asText)) return true;
  // The log formats into a bounded buffer, so a long text goes in pieces.
  Log("Message box '%s': ", asCaption.c_str());
  for (size_t lPos = 0; lPos < asText.size(); lPos += kLogPieceSize) {
    Log("%s", asText.substr(lPos, kLogPieceSize).c_str());
  }
  const bool bLineEnd = !asText.empty() && asText.back() == '\n';
  if (!bLineEnd) Log("\n");
  // Someone who started the program from a terminal sees no log: the text goes there too.
  std::fprintf(stderr, "%s: %s%s", asCaption.c_str(), asText.c_str(), bLineEnd ? "" : "\n");
  std::fflush(stderr);
  return false;
}

// Formats into a buffer of 2048 wide characters, growing it for longer texts. vswprintf
// reports overflow and bad conversions alike, so growth stops at 1 Mi characters and the
// unformatted text is shown instead.
tWString FormatWide(const wchar_t* fmt, va_list args) {
  for (size_t lSize = 2048; lSize <= (1u << 20); lSize *= 4) {
    std::vector<wchar_t> vBuffer(lSize);
    va_list argsCopy;
    va_copy(argsCopy, args);
    const int lCount = vswprintf(vBuffer.data(), lSize, fmt, argsCopy);
    va_end(argsCopy);
    if (lCount >= 0) return tWString(vBuffer.data(), static_cast<size_t>(lCount));
  }
  return fmt;
}

tString FormatNarrow(const char* fmt, va_list args) {
  va_list argsCopy;
  va_copy(argsCopy, args);
  const int lCount = vsnprintf(nullptr, 0, fmt, argsCopy);
  va_end(argsCopy);
  if (lCount < 0) return fmt;
  tString sText(static_cast<size_t>(lCount), '\0');
  vsnprintf(&sText[0], sText.size() + 1, fmt, args);
  return sText;
}

bool ShowWide(eMsgBoxType aType, const wchar_t* asCaption, const wchar_t* fmt, va_list args) {
  const tWString sText = FormatWide(fmt, args);
  return ShowMessageBox(aType, cString::To8Char(asCaption ? asCaption : L""), cString::To8Char(sText));
}

}  // namespace

// ---- Application clock --------------------------------------------------------------

uint64_t GetApplicationTime64() {
  const tApplicationClockFunc pClock = gpApplicationClock.load(std::memory_order_relaxed);
  return pClock != nullptr ? pClock() : SDL_GetTicks64();
}

unsigned int GetApplicationTime() { return static_cast<unsigned int>(GetApplicationTime64()); }

void SetApplicationClockForTests(tApplicationClockFunc apClock) { gpApplicationClock.store(apClock); }

// ---- Per-user folders ---------------------------------------------------------------

tWString GetSystemSpecialPath(eSystemPath aPathType) {
  switch (aPathType) {
    case eSystemPath_Personal:
      return OSXUserPath(false);
    case eSystemPath_ApplicationSupport:
      return OSXUserPath(true);
  }
  return tWString();
}

namespace {
// The preferences or application-support folder's path, nothing made or checked; "" (said on
// standard error) without a home folder.
tString UserBaseFolder(bool abApplicationSupport) {
  tString sPath = AbsoluteEnv(abApplicationSupport ? "XDG_DATA_HOME" : "XDG_CONFIG_HOME");
  if (sPath.empty()) {
    const tString sHome = HomeFolder();
    if (sHome.empty()) {
      std::fputs(
          "Couldn't find the user's home folder: HOME is empty or relative and the password database has "
          "no entry\n",
          stderr);
      return tString();
    }
    sPath = sHome + (abApplicationSupport ? "/.local/share" : "/.config");
  }
  StripTrailingSeparators(sPath);
  return sPath;
}
}  // namespace

tWString OSXUserPath(bool abApplicationSupport) {
  const tString sPath = UserBaseFolder(abApplicationSupport);
  if (sPath.empty()) {
    RunWithoutUserFolder();
    return tWString();
  }
  if (!MakeWritableFolder(sPath)) {
    RunWithoutUserFolder();
    return tWString();
  }
  return cString::To16Char(sPath);
}

bool CreateFolderWithParents(const tString& asPath) {
  // Failures on the way are left to the final check.
  for (size_t lPos = 1; lPos <= asPath.size(); ++lPos) {
    if (lPos == asPath.size() || asPath[lPos] == '/') mkdir(asPath.substr(0, lPos).c_str(), 0700);
  }
  struct stat info;
  return !asPath.empty() && stat(asPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

tString UserCacheFolder() {
  tString sPath = AbsoluteEnv("XDG_CACHE_HOME");
  if (sPath.empty()) {
    const tString sHome = HomeFolder();
    if (sHome.empty()) return tString();
    sPath = sHome + "/.cache";
  }
  StripTrailingSeparators(sPath);
  return sPath == "/" ? tString() : sPath;
}

void SetHomeLookupForTests(tHomeLookupFunc apLookup) { gpHomeLookup.store(apLookup); }

tWString PrepareUserFolder(const tWString& asGameFolder) {
  const tString sBase = UserBaseFolder(false);
  if (sBase.empty()) {
    RunWithoutUserFolder();
    return tWString();
  }
  const tString sGameFolder = cString::To8Char(asGameFolder);
  tString sPath = sBase;
  if (sPath.back() != '/') sPath += "/";  // the base is "/" itself
  // A game folder of earlier runs that can be read but not written (a read-only home, a
  // locked-down machine): its settings are still the user's, so they are read, and nothing
  // at all is written this run.
  tString sExisting = sPath + sGameFolder;
  StripTrailingSeparators(sExisting);
  struct stat existing;
  const bool bReadOnly = stat(sExisting.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode) &&
                         access(sExisting.c_str(), R_OK | X_OK) == 0 && access(sExisting.c_str(), W_OK) != 0;
  if (bReadOnly) {
    std::fprintf(stderr,
                 "The user folder '%s' is read-only: its settings are read, and no log file, settings or saved "
                 "games are written\n",
                 sExisting.c_str());
    SetFileWritingEnabled(false);
    return cString::To16Char(sExisting + "/");
  }
  bool bMade = MakeWritableFolder(sBase);
  for (size_t lStart = 0; bMade && lStart < sGameFolder.size();) {
    size_t lEnd = sGameFolder.find('/', lStart);
    if (lEnd == tString::npos) lEnd = sGameFolder.size();
    if (lEnd > lStart) {
      sPath += sGameFolder.substr(lStart, lEnd - lStart) + "/";
      if (mkdir(sPath.c_str(), 0700) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "Couldn't make the folder '%s': %s\n", sPath.c_str(), std::strerror(errno));
        bMade = false;
      }
    }
    lStart = lEnd + 1;
  }
  if (bMade) {
    StripTrailingSeparators(sPath);
    bMade = MakeWritableFolder(sPath);
  }
  if (!bMade) {
    RunWithoutUserFolder();
    return tWString();
  }
  return cString::To16Char(sPath + "/");
}

namespace {
// The open lock file by which this process holds a user folder; -1 when it holds none.
int glHeldUserFolderFd = -1;

// The lock belongs to the open file, which a forked child shares: a child that outlived this
// process (the window system's message box runs in one) would keep every later start out. The
// child closes its copy at once; closing, unlike unlocking, leaves this process's lock alone.
void ForgetUserFolderInChild() {
  if (glHeldUserFolderFd >= 0) close(glHeldUserFolderFd);
  glHeldUserFolderFd = -1;
}
}  // namespace

eUserFolderLock LockUserFolder(const tWString& asFolder, tString& asWhy) {
  tString sLockFile = cString::To8Char(asFolder);
  if (sLockFile.empty() || sLockFile.back() != '/') sLockFile += "/";
  sLockFile += "kes.lock";

  // A read-only folder's lock file of earlier runs still serves; none is made there.
  int lFd = -1;
  if (IsFileWritingEnabled()) lFd = open(sLockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lFd < 0 && (!IsFileWritingEnabled() || errno == EACCES || errno == EROFS))
    lFd = open(sLockFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (lFd < 0) {
    asWhy = std::strerror(errno);
    return eUserFolderLock_Unavailable;
  }
  // The lock belongs to an open file, not to the process: this process's second open of the
  // file it holds, by whatever path, would be refused as another copy is.
  struct stat held, opened;
  if (glHeldUserFolderFd >= 0 && fstat(glHeldUserFolderFd, &held) == 0 && fstat(lFd, &opened) == 0 &&
      held.st_dev == opened.st_dev && held.st_ino == opened.st_ino) {
    close(lFd);
    return eUserFolderLock_Taken;
  }
  int lResult;
  do {
    lResult = flock(lFd, LOCK_EX | LOCK_NB);
  } while (lResult != 0 && errno == EINTR);
  if (lResult != 0) {
    const int lError = errno;
    close(lFd);
    if (lError == EWOULDBLOCK) return eUserFolderLock_Busy;
    asWhy = std::strerror(lError);
    return eUserFolderLock_Unavailable;
  }
  static const bool bChildForgets = pthread_atfork(nullptr, nullptr, ForgetUserFolderInChild) == 0;
  (void)bChildForgets;
  UnlockUserFolder();
  glHeldUserFolderFd = lFd;
  return eUserFolderLock_Taken;
}

void UnlockUserFolder() {
  if (glHeldUserFolderFd >= 0) close(glHeldUserFolderFd);
  glHeldUserFolderFd = -1;
}

// ---- Clipboard ----------------------------------------------------------------------

void CopyTextToClipboard(const tWString& asText) { SDL_SetClipboardText(cString::To8Char(asText).c_str()); }

tWString LoadTextFromClipboard() {
  char* pText = SDL_GetClipboardText();
  if (pText == nullptr) return tWString();
  const tWString sText = cString::To16Char(pText);
  SDL_free(pText);
  return sText;
}

// ---- Message boxes ------------------------------------------------------------------

bool CreateMessageBoxW(eMsgBoxType aType, const wchar_t* asCaption, const wchar_t* fmt, ...) {
  if (fmt == nullptr) return false;
  va_list args;
  va_start(args, fmt);
  const bool bShown = ShowWide(aType, asCaption, fmt, args);
  va_end(args);
  return bShown;
}

bool CreateMessageBoxW(const wchar_t* asCaption, const wchar_t* fmt, ...) {
  if (fmt == nullptr) return false;
  va_list args;
  va_start(args, fmt);
  const bool bShown = ShowWide(eMsgBoxType_Info, asCaption, fmt, args);
  va_end(args);
  return bShown;
}

bool CreateMessageBox(eMsgBoxType aType, const char* asCaption, const char* fmt, ...) {
  if (fmt == nullptr) return false;
  va_list args;
  va_start(args, fmt);
  const tString sText = FormatNarrow(fmt, args);
  va_end(args);
  return ShowMessageBox(aType, asCaption ? asCaption : "", sText);
}

bool CreateMessageBox(const char* asCaption, const char* fmt, ...) {
  if (fmt == nullptr) return false;
  va_list args;
  va_start(args, fmt);
  const tString sText = FormatNarrow(fmt, args);
  va_end(args);
  return ShowMessageBox(eMsgBoxType_Info, asCaption ? asCaption : "", sText);
}

// ---- Other services -----------------------------------------------------------------

void OpenBrowserWindow(const tWString& asURL) {
  const tString sURL = cString::To8Char(asURL);
  // The address is one argument of its own and no shell sees it, so blanks and shell
  // characters in it stay plain text.
  char sProgram[] = "xdg-open";
  char* vArgs[] = {sProgram, const_cast<char*>(sURL.c_str()), nullptr};
  // The browser it starts must not keep the game's open files (logs, saves) open.
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return;
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t lPid = 0;
  const int lResult = posix_spawnp(&lPid, sProgram, &actions, nullptr, vArgs, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (lResult != 0) return;  // No xdg-open.
  // A thread of its own waits for this one child, so it never stays a zombie and the caller
  // never waits; other children of the process are left to their owners.
  try {
    std::thread([lPid]() {
      while (waitpid(lPid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the child is reaped when the process ends.
  }
}

bool HasWindowFocus(const tWString& asWindowCaption) {
  (void)asWindowCaption;
  return true;
}

}  // namespace kes
