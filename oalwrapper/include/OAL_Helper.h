#pragma once
// Error checks around OpenAL calls, and the string and file helpers the loaders share.
//
// The check pattern used everywhere in the library: clear pending errors, make the call, then
// ReportALError (or ReportALCError) with the call's check text and the operation's label. An error
// is logged as "%s: %s raised %s\n" at verbosity 0 and the operation goes on.

#include <atomic>
#include <cstdio>
#include <string>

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
