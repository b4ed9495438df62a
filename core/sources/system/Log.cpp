#include "system/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "system/SafeFileWrite.h"

namespace kes {

namespace {

const size_t kMessageBufferSize = 2048;

// Made on first use and never destroyed, so that logging works from static constructors and
// destructors alike; the C library closes their files at process exit, and every message has
// been flushed by then anyway.
cLogWriter& EngineLog() {
  static cLogWriter* const pWriter = new cLogWriter(L"kes.log");
  return *pWriter;
}

cLogWriter& UpdateLog() {
  static cLogWriter* const pWriter = new cLogWriter(L"kes_update.log");
  return *pWriter;
}

bool gbUpdateLogIsActive = false;

const char kFatalPrefix[] = "FATAL ERROR: ";
std::atomic<tFatalErrorHook> gpFatalErrorHook{nullptr};

// Written in place of the end of a message that does not fit the buffer.
const char kCutMarker[] = " [cut]";

tString FormatMessage(const char* asPrefix, const char* fmt, va_list args) {
  char buffer[kMessageBufferSize];
  va_list argsAgain;
  va_copy(argsAgain, args);
  const int lLength = vsnprintf(buffer, sizeof(buffer), fmt, args);
  tString sMessage(asPrefix);
  if (lLength < static_cast<int>(kMessageBufferSize)) {
    sMessage += buffer;
  } else {
    // A cut message says so and keeps its line end, so that the next message still starts a
    // line of its own; only the whole text tells whether it ended one.
    tString sWhole(static_cast<size_t>(lLength) + 1, '\0');
    vsnprintf(&sWhole[0], sWhole.size(), fmt, argsAgain);
    const bool bLineEnd = sWhole[static_cast<size_t>(lLength) - 1] == '\n';
    size_t lKeep = kMessageBufferSize - sizeof(kCutMarker) - (bLineEnd ? 1 : 0);
    // Not in the middle of a UTF-8 character.
    while (lKeep > 0 && (static_cast<unsigned char>(sWhole[lKeep]) & 0xC0) == 0x80) --lKeep;
    sMessage.append(sWhole, 0, lKeep);
    sMessage += kCutMarker;
    if (bLineEnd) sMessage += '\n';
  }
  va_end(argsAgain);
  return sMessage;
}

void WriteFormatted(cLogWriter& aWriter, const char* asPrefix, const char* fmt, va_list args) {
  aWriter.Write(FormatMessage(asPrefix, fmt, args));
}

}  // namespace

cLogWriter::cLogWriter(const tWString& asFileName) : mpFile(nullptr), msFileName(asFileName) {}

cLogWriter::~cLogWriter() {
  if (mpFile) fclose(mpFile);
}

void cLogWriter::Write(const tString& asMessage) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mpFile) Reopen();
  if (!mpFile) return;
  fputs(asMessage.c_str(), mpFile);
  fflush(mpFile);
}

void cLogWriter::ReopenFile() {
  std::lock_guard<std::mutex> lock(mMutex);
  Reopen();
}

void cLogWriter::Reopen() {
  if (mpFile) fclose(mpFile);
  mpFile = nullptr;
  if (msFileName.empty() || !IsFileWritingEnabled()) return;

  // A symbolic link at the log's place could send the log over any file of the user, and a
  // FIFO or a device would block the start-up or swallow the log: only a regular file is
  // taken, and it is truncated only once it is known to be one.
  const int lFd =
      open(cString::To8Char(msFileName).c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (lFd < 0) return;
  struct stat info;
  const int lFlags = fcntl(lFd, F_GETFL);
  if (fstat(lFd, &info) != 0 || !S_ISREG(info.st_mode) || lFlags < 0 ||
      fcntl(lFd, F_SETFL, lFlags & ~O_NONBLOCK) != 0 || ftruncate(lFd, 0) != 0) {
    close(lFd);
    return;
  }
  mpFile = fdopen(lFd, "w");
  if (!mpFile) close(lFd);
}

void cLogWriter::Clear() {
  std::lock_guard<std::mutex> lock(mMutex);
  Reopen();
  if (mpFile) fflush(mpFile);
}

void cLogWriter::SetFileName(const tWString& asFile) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (msFileName == asFile) return;
  msFileName = asFile;
  Reopen();
}

#define KES_LOG_BODY(writer, prefix)        \
  if (!fmt) return;                         \
  va_list args;                             \
  va_start(args, fmt);                      \
  WriteFormatted(writer, prefix, fmt, args); \
  va_end(args);

void Log(const char* fmt, ...) { KES_LOG_BODY(EngineLog(), "") }

void Warning(const char* fmt, ...) { KES_LOG_BODY(EngineLog(), "WARNING: ") }

void Error(const char* fmt, ...) { KES_LOG_BODY(EngineLog(), "ERROR: ") }

void FatalError(const char* fmt, ...) {
  if (fmt) {
    va_list args;
    va_start(args, fmt);
    const tString sMessage = FormatMessage(kFatalPrefix, fmt, args);
    va_end(args);
    EngineLog().Write(sMessage);
    // The process ends here: whoever started it from a terminal learns why without the log.
    fputs(sMessage.c_str(), stderr);
    if (sMessage.empty() || sMessage.back() != '\n') fputc('\n', stderr);
    fflush(stderr);
    // Taken before the call, so that a fatal error inside the hook ends the process at once.
    const tFatalErrorHook pHook = gpFatalErrorHook.exchange(nullptr);
    if (pHook != nullptr) pHook(sMessage.substr(sizeof(kFatalPrefix) - 1));
  }
  exit(1);
}

void SetFatalErrorHook(tFatalErrorHook apHook) { gpFatalErrorHook.store(apHook); }

void LogUpdate(const char* fmt, ...) {
  if (!gbUpdateLogIsActive) return;
  KES_LOG_BODY(UpdateLog(), "")
}

#undef KES_LOG_BODY

void SetLogFile(const tWString& asFile) { EngineLog().SetFileName(asFile); }

void SetUpdateLogFile(const tWString& asFile) { UpdateLog().SetFileName(asFile); }

void ClearUpdateLogFile() {
  if (!gbUpdateLogIsActive) return;
  UpdateLog().Clear();
}

void SetUpdateLogActive(bool abX) { gbUpdateLogIsActive = abX; }

bool GetUpdateLogActive() { return gbUpdateLogIsActive; }

}  // namespace kes
