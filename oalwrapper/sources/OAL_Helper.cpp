// Error checks, extension and locale conversions, and file opening for the audio library.
#include "OAL_Helper.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwctype>

#include "OAL_LoggerObject.h"

// Keeps the last AL and ALC error codes in two shared atomics and provides the error checks, text
// conversions and file opening used by the library. A check takes the pending code from OpenAL,
// which clears it there, and stores it here, where the error-string functions turn it into a name.
// The checks hold one recursive mutex around the OpenAL call. Paths travel as wide strings and are
// narrowed by the C locale just before fopen, so the current locale decides which names can be
// opened.
std::atomic<int> geALErrorState{AL_NO_ERROR};
std::atomic<int> geALCErrorState{ALC_NO_ERROR};

namespace {

// The device is reached through the current context, so without a context there is none, and the
// ALC checks then report no error.
ALCdevice* CurrentDevice() {
  ALCcontext* context = alcGetCurrentContext();
  return context ? alcGetContextsDevice(context) : nullptr;
}

// The names of error codes, from the code itself: the shared last-error field may already hold the
// other thread's code by the time a log line is written.
std::string ALErrorName(int alError) {
  switch (alError) {
    case AL_INVALID_NAME:
      return "AL_INVALID_NAME";
    case AL_INVALID_ENUM:
      return "AL_INVALID_ENUM";
    case AL_INVALID_VALUE:
      return "AL_INVALID_VALUE";
    case AL_INVALID_OPERATION:
      return "AL_INVALID_OPERATION";
    case AL_OUT_OF_MEMORY:
      return "AL_OUT_OF_MEMORY";
    default:
      return "AL_NO_ERROR";
  }
}

std::string ALCErrorName(int alError) {
  switch (alError) {
    case ALC_INVALID_DEVICE:
      return "ALC_INVALID_DEVICE";
    case ALC_INVALID_CONTEXT:
      return "ALC_INVALID_CONTEXT";
    case ALC_INVALID_ENUM:
      return "ALC_INVALID_ENUM";
    case ALC_INVALID_VALUE:
      return "ALC_INVALID_VALUE";
    case ALC_OUT_OF_MEMORY:
      return "ALC_OUT_OF_MEMORY";
    default:
      return "ALC_NO_ERROR";
  }
}

}  // namespace

std::string OAL_GetALErrorString() { return ALErrorName(geALErrorState.load()); }

std::string OAL_GetALCErrorString() { return ALCErrorName(geALCErrorState.load()); }

// The static is built on first use, so it is ready even during static initialisation. Being
// recursive, it lets a thread that already holds it run one of the checks below without
// deadlocking.
std::recursive_mutex& OAL_ALMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// Takes no lock itself; ClearALCErrors and ReportALCError hold OAL_ALMutex around it. Reading
// consumes the code.
int OAL_ReadALCError() {
  ALCdevice* device = CurrentDevice();
  return device ? alcGetError(device) : ALC_NO_ERROR;
}

bool OAL_GetALError() {
  const std::lock_guard<std::recursive_mutex> lock(OAL_ALMutex());
  geALErrorState = alGetError();
  return geALErrorState.load() != AL_NO_ERROR;
}

bool OAL_GetALCError() {
  const std::lock_guard<std::recursive_mutex> lock(OAL_ALMutex());
  ALCdevice* device = CurrentDevice();
  // Without a device the stored code stays as it was, whereas ReportALCError stores ALC_NO_ERROR
  // in that case.
  if (!device) return false;
  geALCErrorState = alcGetError(device);
  return geALCErrorState.load() != ALC_NO_ERROR;
}

bool OAL_ReportALErrorCode(int alError, const char* asCheck, const char* asLabel) {
  // Stored even when there is no error, so an error-free check also resets what
  // OAL_GetALErrorString returns.
  geALErrorState = alError;
  if (alError == AL_NO_ERROR) return false;
  iOAL_LoggerObject::LogMsg("", eOAL_LogVerbose_None, eOAL_LogMsg_Error, "%s: %s raised %s\n", asCheck, asLabel,
                            ALErrorName(alError).c_str());
  return true;
}

bool OAL_ReportALCErrorCode(int alError, const char* asCheck, const char* asLabel) {
  geALCErrorState = alError;
  if (alError == ALC_NO_ERROR) return false;
  iOAL_LoggerObject::LogMsg("", eOAL_LogVerbose_None, eOAL_LogMsg_Error, "%s: %s raised %s\n", asCheck, asLabel,
                            ALCErrorName(alError).c_str());
  return true;
}

void ClearALErrors(const std::string&) {
  const std::lock_guard<std::recursive_mutex> lock(OAL_ALMutex());
  alGetError();
}

void ClearALCErrors(const std::string&) {
  const std::lock_guard<std::recursive_mutex> lock(OAL_ALMutex());
  OAL_ReadALCError();
}

bool CheckALErrors(const std::string&, const std::string&) { return OAL_GetALError(); }
bool CheckALCErrors(const std::string&) { return OAL_GetALCError(); }

bool ReportALError(const char* asCheck, const char* asLabel) {
  ALenum error = AL_NO_ERROR;
  {
    // The lock taken here covers only the read of the code and is released before the logging,
    // which may open and write a file.
    const std::lock_guard<std::recursive_mutex> lock(OAL_ALMutex());
    error = alGetError();
  }
  return OAL_ReportALErrorCode(error, asCheck, asLabel);
}

bool ReportALCError(const char* asCheck, const char* asLabel) {
  int error = ALC_NO_ERROR;
  {
    const std::lock_guard<std::recursive_mutex> lock(OAL_ALMutex());
    error = OAL_ReadALCError();
  }
  return OAL_ReportALCErrorCode(error, asCheck, asLabel);
}

// Gives the lowercased text after the last dot: "Step.OGG" becomes "ogg". A name without a dot
// comes back whole, and one ending in a dot gives an empty string.
std::wstring GetExtensionW(const std::wstring& asFilename) {
  const size_t dot = asFilename.rfind(L'.');
  std::wstring ext = dot == std::wstring::npos ? asFilename : asFilename.substr(dot + 1);
  for (wchar_t& c : ext) {
    // tolower is only defined for values of unsigned char; wider characters stay as they are.
    if (c >= 0 && c <= 0xFF) c = static_cast<wchar_t>(std::tolower(static_cast<unsigned char>(c)));
  }
  return ext;
}

std::string GetExtension(const std::string& asFilename) {
  return WString2String(GetExtensionW(String2WString(asFilename)));
}

bool String2WStringOk(const std::string& asString, std::wstring& asOut) {
  asOut.clear();
  // With no destination, mbstowcs only counts the characters. The value -1 marks bytes that are
  // invalid in the current locale, and asOut is then left empty.
  const size_t length = std::mbstowcs(nullptr, asString.c_str(), 0);
  if (length == static_cast<size_t>(-1)) return false;
  asOut.resize(length);
  // Room for exactly length characters is passed, so no terminator is written; the string keeps
  // its own.
  if (length > 0) std::mbstowcs(&asOut[0], asString.c_str(), length);
  return true;
}

bool WString2StringOk(const std::wstring& asWString, std::string& asOut) {
  asOut.clear();
  // The count is in bytes and can exceed the number of wide characters: in a UTF-8 locale a single
  // accented letter takes 2.
  const size_t length = std::wcstombs(nullptr, asWString.c_str(), 0);
  if (length == static_cast<size_t>(-1)) return false;
  asOut.resize(length);
  if (length > 0) std::wcstombs(&asOut[0], asWString.c_str(), length);
  return true;
}

// An empty result can mean empty input or a failed conversion; code that must tell them apart uses
// String2WStringOk.
std::wstring String2WString(const std::string& asString) {
  std::wstring out;
  String2WStringOk(asString, out);
  return out;
}

std::string WString2String(const std::wstring& asWString) {
  std::string out;
  WString2StringOk(asWString, out);
  return out;
}

FILE* OpenFileW(const std::wstring& asFilePath, const std::wstring& asMode) {
  std::string path, mode;
  // A path that can't be narrowed fails here, so fopen is never given the empty string a failed
  // conversion leaves.
  if (!WString2StringOk(asFilePath, path) || !WString2StringOk(asMode, mode)) return nullptr;
  return std::fopen(path.c_str(), mode.c_str());
}

FILE* OpenFile(const std::string& asFilePath, const std::string& asMode) {
  return std::fopen(asFilePath.c_str(), asMode.c_str());
}

bool OAL_ReadWholeFile(const std::wstring& asFilePath, std::vector<unsigned char>& avData, std::string& asWhy) {
  avData.clear();
  FILE* file = OpenFileW(asFilePath, L"rb");
  if (!file) {
    asWhy = std::string("the file can't be opened (") + std::strerror(errno) + ")";
    return false;
  }
  switch (OAL_ReadAndClose(file, avData, kOAL_MaxFileBytes)) {
    case eOAL_WholeFile_Read:
      return true;
    case eOAL_WholeFile_Failed:
      asWhy = "the file can't be read";
      return false;
    // Any result other than read or failed is reported as a file over the limit passed above.
    default:
      asWhy = "the file is larger than 64 MiB";
      return false;
  }
}

SDL_Thread* OAL_StartThread(SDL_ThreadFunction afFunction, const char* asName, void* apData) {
  // A stack size of 0 asks SDL for the default size.
  return SDL_CreateThreadWithStackSize(afFunction, asName, 0, apData);
}
