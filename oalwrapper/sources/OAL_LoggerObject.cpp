// The library's log file and its settings.
#include "OAL_LoggerObject.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <mutex>

#include "OAL_Helper.h"

namespace {

// Writes the library's log lines to the console or a file, filtered by a switch and a verbosity
// level. OAL_Log and LogMsg both go through LogVa, which filters, formats and prefixes the text,
// then through Write, which takes the mutex and calls WriteLocked. The switch, output and level
// are atomics read without the lock, while the file name is guarded by it. Logging starts
// disabled, so nothing is written until it is switched on.
std::atomic<bool> gbLogEnabled{false};
std::atomic<int> gLogOutput{eOAL_LogOutput_File};
std::atomic<int> gLogVerboseLevel{eOAL_LogVerbose_Low};

// Guards the file name and keeps lines of the two library threads whole.
std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

std::wstring& LogFile() {
  // The name is built on the first call only; SetLogFilename later overwrites this same string.
  static std::wstring file = BuildLogFilename("OAL.log");
  return file;
}

// The default file name is chosen before main, as the library always did.
[[maybe_unused]] const bool gbDefaultLogFileBuilt = (LogFile(), true);

const char* Prefix(eOAL_LogMsg aType) {
  switch (aType) {
    case eOAL_LogMsg_Command:
      return "[COMMAND] ";
    case eOAL_LogMsg_Info:
      return "[INFO] ";
    case eOAL_LogMsg_Error:
      return "[ERROR] ";
    default:
      return "";
  }
}

void WriteLocked(const std::string& asText) {
  const int output = gLogOutput.load();
  if (output == eOAL_LogOutput_Console) {
    std::fwrite(asText.data(), 1, asText.size(), stdout);
    std::fflush(stdout);
  } else if (output == eOAL_LogOutput_File) {
    // Opened and closed for each write, so a finished line doesn't wait in a stdio buffer and a
    // new file name applies from the next line.
    FILE* file = OpenFileW(LogFile(), L"a");
    if (!file) return;
    std::fwrite(asText.data(), 1, asText.size(), file);
    std::fclose(file);
  }
}

void LogVa(const std::string& asContext, eOAL_LogVerbose alVerbose, eOAL_LogMsg alType, const char* asFormat,
           va_list aArgs) {
  // A message passes when its level is at or below the one set.
  if (!gbLogEnabled.load() || asFormat == nullptr || alVerbose > gLogVerboseLevel.load()) return;
  char buffer[2048];
  // Text beyond 2047 characters is cut, including a newline at its end.
  std::vsnprintf(buffer, sizeof(buffer), asFormat, aArgs);
  iOAL_LoggerObject::Write(std::string(Prefix(alType)) + asContext + buffer);
}

}  // namespace

std::wstring BuildLogFilename(const std::string& asLogName) {
  const char* home = std::getenv("HOME");
  const std::wstring base = String2WString(home ? home : "") + L"/" + String2WString(asLogName);
  // Takes the first number whose file can't be opened for reading: if OAL.log_1.log exists and
  // OAL.log_2.log doesn't, the latter is chosen. Nothing is created here, so the name isn't
  // reserved.
  for (int n = 1; n > 0 && n < INT_MAX; ++n) {
    wchar_t suffix[100];
    std::swprintf(suffix, 100, L"_%d.log", n);
    const std::wstring candidate = base + suffix;
    FILE* file = OpenFileW(candidate, L"r");
    if (!file) return candidate;
    std::fclose(file);
  }
  return base;
}

void iOAL_LoggerObject::LogMsg(const std::string& asContext, eOAL_LogVerbose alVerbose, eOAL_LogMsg alType,
                               const char* asFormat, ...) {
  va_list args;
  va_start(args, asFormat);
  LogVa(asContext, alVerbose, alType, asFormat, args);
  va_end(args);
}

void iOAL_LoggerObject::Write(const std::string& asText) {
  // Checked again because Write can also be called without going through LogVa.
  if (!gbLogEnabled.load()) return;
  std::lock_guard<std::mutex> lock(LogMutex());
  WriteLocked(asText);
}

void iOAL_LoggerObject::SetLogFilename(const std::string& asLogName) {
  // Built before locking, since the search may open many files and would hold up other threads'
  // log lines.
  std::wstring file = BuildLogFilename(asLogName);
  std::lock_guard<std::mutex> lock(LogMutex());
  LogFile() = file;
}

void iOAL_LoggerObject::SetLogEnabled(bool abEnabled) { gbLogEnabled = abEnabled; }
void iOAL_LoggerObject::SetLogOutput(eOAL_LogOutput aOutput) { gLogOutput = aOutput; }
void iOAL_LoggerObject::SetLogVerbose(eOAL_LogVerbose aLevel) { gLogVerboseLevel = aLevel; }
bool iOAL_LoggerObject::IsLogEnabled() { return gbLogEnabled.load(); }
eOAL_LogVerbose iOAL_LoggerObject::GetLogVerbose() { return static_cast<eOAL_LogVerbose>(gLogVerboseLevel.load()); }

std::wstring iOAL_LoggerObject::GetLogFilename() {
  std::lock_guard<std::mutex> lock(LogMutex());
  return LogFile();
}

void OAL_SetupLogging(bool abLogSounds, eOAL_LogOutput aOutput, eOAL_LogVerbose aVerbose, std::string asLogFilename) {
  iOAL_LoggerObject::SetLogEnabled(abLogSounds);
  iOAL_LoggerObject::SetLogOutput(aOutput);
  iOAL_LoggerObject::SetLogVerbose(aVerbose);
  iOAL_LoggerObject::SetLogFilename(asLogFilename);
  const std::wstring file = iOAL_LoggerObject::GetLogFilename();
  // Opening for append creates a missing file and the removal below takes it away again, so the
  // log appears only once a line is written.
  FILE* handle = OpenFileW(file, L"a");
  if (handle) {
    std::fclose(handle);
    std::string narrow;
    if (WString2StringOk(file, narrow)) std::remove(narrow.c_str());
  }
}

void OAL_Log(eOAL_LogVerbose aVerbose, eOAL_LogMsg aMessageType, const char* asMessage, ...) {
  va_list args;
  va_start(args, asMessage);
  LogVa("", aVerbose, aMessageType, asMessage, args);
  va_end(args);
}
