#pragma once
// Error checks around OpenAL calls, the string and file helpers the loaders share, and the
// start of the library's threads.
//
// The check pattern used everywhere in the library: clear pending errors, make the call, read the
// error, with the call's check text and the operation's label. An error is logged as
// "%s: %s raised %s\n" at verbosity 0 and the operation goes on.
//
// OpenAL keeps one error state per context (and one per device for ALC), which the main thread and
// the stream updater share. So the library makes every OpenAL call, with the clear before and the
// read after it, under one lock (OAL_ALCall, OAL_ALCCall): an error raised by one thread can then
// never show up in, or be cleared from, the other thread's check.

#include <AL/al.h>
#include <SDL2/SDL_thread.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

/// Last AL and ALC error codes read; shared by both library threads.
extern std::atomic<int> geALErrorState;
extern std::atomic<int> geALCErrorState;

/// Reads alGetError into geALErrorState; true when an error was pending.
bool OAL_GetALError();
/// Reads alcGetError of the current context's device into geALCErrorState; false without a context.
bool OAL_GetALCError();
std::string OAL_GetALErrorString();
std::string OAL_GetALCErrorString();

/// Discard pending errors; the label is not used.
void ClearALErrors(const std::string& asFunction = "");
void ClearALCErrors(const std::string& asFunction = "");
bool CheckALErrors(const std::string& asMsg1 = "", const std::string& asMsg2 = "");
bool CheckALCErrors(const std::string& asMsg = "");

/// Reads the pending AL error; when there is one, logs it with the check text and label.
/// Returns true when an error was pending.
bool ReportALError(const char* asCheck, const char* asLabel);
bool ReportALCError(const char* asCheck, const char* asLabel);

/// The library's lock around OpenAL calls and their error reads. Recursive, and always taken last:
/// nothing else is locked while it is held, except the log's own lock.
std::recursive_mutex& OAL_ALMutex();

/// Logs an error code read by one of the calls below (when it is not "no error"); true when it is one.
bool OAL_ReportALErrorCode(int alError, const char* asCheck, const char* asLabel);
bool OAL_ReportALCErrorCode(int alError, const char* asCheck, const char* asLabel);
/// alcGetError of the current context's device; ALC_NO_ERROR without one. Call under the lock.
int OAL_ReadALCError();

/// Makes one OpenAL call under the lock with the errors cleared before and read after it, then
/// logs an error it raised with the check text and label. True when the call raised an error.
template <typename Call>
bool OAL_ALCall(const char* asCheck, const char* asLabel, Call&& aCall) {
  ALenum error = AL_NO_ERROR;
  {
    const std::lock_guard<std::recursive_mutex> lock(OAL_ALMutex());
    alGetError();
    aCall();
    error = alGetError();
  }
  return OAL_ReportALErrorCode(error, asCheck, asLabel);
}

/// The same for an ALC call, with the error of the current context's device.
template <typename Call>
bool OAL_ALCCall(const char* asCheck, const char* asLabel, Call&& aCall) {
  int error = 0;
  {
    const std::lock_guard<std::recursive_mutex> lock(OAL_ALMutex());
    OAL_ReadALCError();
    aCall();
    error = OAL_ReadALCError();
  }
  return OAL_ReportALCErrorCode(error, asCheck, asLabel);
}

/// Runs OpenAL calls that raise no error (the alIs* queries) under the lock, for their result.
template <typename Call>
auto OAL_ALLocked(Call&& aCall) {
  const std::lock_guard<std::recursive_mutex> lock(OAL_ALMutex());
  return aCall();
}

/// The text after the last dot (the whole name without one), lower-cased.
std::string GetExtension(const std::string& asFilename);
std::wstring GetExtensionW(const std::wstring& asFilename);

/// Conversions through the process locale. Text the locale cannot convert gives an empty string
/// (test with the Ok variants when the input may be non-empty).
std::wstring String2WString(const std::string& asString);
std::string WString2String(const std::wstring& asWString);
bool String2WStringOk(const std::string& asString, std::wstring& asOut);
bool WString2StringOk(const std::wstring& asWString, std::string& asOut);

/// fopen through 8-bit forms of path and mode; null on failure (also for an unconvertible path).
FILE* OpenFileW(const std::wstring& asFilePath, const std::wstring& asMode);
FILE* OpenFile(const std::string& asFilePath, const std::string& asMode);

/// The largest sound file read whole: 64 MiB, the limit of every reader of the engine too.
constexpr long long kOAL_MaxFileBytes = 64LL * 1024 * 1024;

/// What reading a whole file came to.
enum eOAL_WholeFile { eOAL_WholeFile_Read, eOAL_WholeFile_Failed, eOAL_WholeFile_TooLarge };

/// Reads an open file to its end into aData (a byte vector or a string) and closes it; aData is
/// empty unless the whole file was read. A regular file larger than alMaxBytes is refused before a
/// byte is read, and any other gets room for all of it at once; the bytes of a pipe or a device are
/// counted as they come. The engine's whole-file readers share it.
template <class T>
eOAL_WholeFile OAL_ReadAndClose(FILE* apFile, T& aData, long long alMaxBytes) {
  aData.clear();
  struct stat info;
  if (fstat(fileno(apFile), &info) == 0 && S_ISREG(info.st_mode)) {
    if (info.st_size > alMaxBytes) {
      std::fclose(apFile);
      return eOAL_WholeFile_TooLarge;
    }
    aData.reserve(static_cast<size_t>(info.st_size));
  }
  bool tooLarge = false;
  char chunk[65536];
  size_t read = 0;
  while ((read = std::fread(chunk, 1, sizeof(chunk), apFile)) > 0) {
    if (static_cast<long long>(aData.size() + read) > alMaxBytes) {
      tooLarge = true;
      break;
    }
    aData.insert(aData.end(), chunk, chunk + read);
  }
  const bool failed = std::ferror(apFile) != 0;
  std::fclose(apFile);
  if (!failed && !tooLarge) return eOAL_WholeFile_Read;
  aData.clear();
  return failed ? eOAL_WholeFile_Failed : eOAL_WholeFile_TooLarge;
}

/// Reads a whole file into avData; false with a reason in asWhy when it cannot be opened or read,
/// or is larger than kOAL_MaxFileBytes (a regular file that large is refused unread).
bool OAL_ReadWholeFile(const std::wstring& asFilePath, std::vector<unsigned char>& avData, std::string& asWhy);

/// A sample or stream refused by its loader: logged in the library's log with asWhat (a quoted
/// file name, or the buffer's size) and kept as this thread's OAL_GetLoadFailure.
void OAL_RefuseLoad(const std::string& asWhat, const std::string& asWhy);

/// Starts one of the library's threads, with the default stack. Unlike SDL_CreateThread it reads
/// none of SDL's hints: SDL keeps them in a list without a lock, and the library starts threads
/// while the program's main thread may be setting hints up (a device opened ahead of the window,
/// a sound decoded on a worker).
SDL_Thread* OAL_StartThread(SDL_ThreadFunction afFunction, const char* asName, void* apData);
