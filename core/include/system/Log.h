#pragma once
// The engine's two log files, "kes.log" and "kes_update.log": printf-style messages,
// opened lazily, truncated on every (re)open and flushed after every message.

#include <cstdio>
#include <mutex>

#include "system/String.h"

namespace kes {

/// One log file. The file opens on the first write (or a change of name) and every
/// opening truncates it. Only a regular file is opened, never through a symbolic link. While
/// it cannot be opened, writes are dropped and the open is retried on the next write. An
/// empty name, or file writing turned off (SetFileWritingEnabled), keeps the log closed.
/// Any thread may write (files saved in the background log their failures).
class cLogWriter {
 public:
  explicit cLogWriter(const tWString& asFileName);
  ~cLogWriter();

  cLogWriter(const cLogWriter&) = delete;
  cLogWriter& operator=(const cLogWriter&) = delete;

  void Write(const tString& asMessage);
  void ReopenFile();
  void Clear();
  void SetFileName(const tWString& asFile);
  const tWString& GetFileName() const { return msFileName; }
  bool IsOpen() const { return mpFile != nullptr; }

 private:
  void Reopen();

  std::mutex mMutex;
  FILE* mpFile;
  tWString msFileName;
};

// Messages are formatted into a 2048-byte buffer. A longer one is cut to 2047 bytes that end
// in " [cut]" and, when the message ended a line, its newline. No newline is added otherwise:
// callers end their lines themselves.
void Log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
/// Prefix "WARNING: ".
void Warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
/// Prefix "ERROR: ".
void Error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
/// Prefix "FATAL ERROR: ", also on standard error, then calls the fatal-error hook, if one is set,
/// and ends the process with status 1 (log files are closed by exit).
[[noreturn]] void FatalError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
/// Called by FatalError, on its thread, with the message as logged but without the prefix, once
/// the line is in the log and on standard error: the program shows it to the user and puts its
/// files in order before the process ends. FatalError clears the hook before calling it. Null
/// (the default): nothing is called.
using tFatalErrorHook = void (*)(const tString& asMessage);
void SetFatalErrorHook(tFatalErrorHook apHook);
/// Writes to the update log only while it is active (the updater's "Default" container).
void LogUpdate(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// Points the engine log at a new file; a different path truncates the new file at once.
void SetLogFile(const tWString& asFile);
void SetUpdateLogFile(const tWString& asFile);
/// Truncates the update log when it is active; otherwise does nothing.
void ClearUpdateLogFile();
void SetUpdateLogActive(bool abX);
bool GetUpdateLogActive();

}  // namespace kes
