#include "system/Log.h"

#include <cstdarg>
#include <cstdlib>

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

void WriteFormatted(cLogWriter& aWriter, const char* asPrefix, const char* fmt, va_list args) {
  char buffer[kMessageBufferSize];
  vsnprintf(buffer, sizeof(buffer), fmt, args);
  aWriter.Write(tString(asPrefix) + buffer);
}

}  // namespace

cLogWriter::cLogWriter(const tWString& asFileName) : mpFile(nullptr), msFileName(asFileName) {}

cLogWriter::~cLogWriter() {
  if (mpFile) fclose(mpFile);
}

void cLogWriter::Write(const tString& asMessage) {
  if (!mpFile) ReopenFile();
  if (!mpFile) return;
  fputs(asMessage.c_str(), mpFile);
  fflush(mpFile);
}

void cLogWriter::ReopenFile() {
  if (mpFile) fclose(mpFile);
  mpFile = fopen(cString::To8Char(msFileName).c_str(), "w");
}

void cLogWriter::Clear() {
  ReopenFile();
  if (mpFile) fflush(mpFile);
}

void cLogWriter::SetFileName(const tWString& asFile) {
  if (msFileName == asFile) return;
  msFileName = asFile;
  ReopenFile();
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
    WriteFormatted(EngineLog(), "FATAL ERROR: ", fmt, args);
    va_end(args);
  }
  exit(1);
}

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
