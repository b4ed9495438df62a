#pragma once
// The audio library's own log: a numbered file in the home folder (or standard output), apart from
// the engine's log. Off until OAL_SetupLogging turns it on. Safe to call from the updater thread.

#include <string>

#include "OAL_Types.h"

/// Root of the library's classes that own an OpenAL object. Its settings are shared by the whole
/// library; every line is written with its own open, write and close of the file.
class iOAL_LoggerObject {
 public:
  virtual ~iOAL_LoggerObject() = default;

  /// Writes prefix + context + message when logging is on and alVerbose is not above the level.
  /// The message is cut to 2047 characters.
  static void LogMsg(const std::string& asContext, eOAL_LogVerbose alVerbose, eOAL_LogMsg alType, const char* asFormat,
                     ...) __attribute__((format(printf, 4, 5)));
  /// Writes the text unchanged to the chosen output; nothing while logging is off.
  static void Write(const std::string& asText);
  /// Picks the first free numbered file name for the log name.
  static void SetLogFilename(const std::string& asLogName);

  static void SetLogEnabled(bool abEnabled);
  static void SetLogOutput(eOAL_LogOutput aOutput);
  static void SetLogVerbose(eOAL_LogVerbose aLevel);
  static bool IsLogEnabled();
  static eOAL_LogVerbose GetLogVerbose();
  static std::wstring GetLogFilename();
};

/// "$HOME/<name>_<n>.log" with the first n from 1 whose file does not exist yet.
std::wstring BuildLogFilename(const std::string& asLogName);

/// Stores the settings, picks the file name and removes a file left under that name;
/// the first line written creates it again.
void OAL_SetupLogging(bool abLogSounds, eOAL_LogOutput aOutput = eOAL_LogOutput_File,
                      eOAL_LogVerbose aVerbose = eOAL_LogVerbose_Low, std::string asLogFilename = "OAL.log");

/// LogMsg without a context.
void OAL_Log(eOAL_LogVerbose aVerbose, eOAL_LogMsg aMessageType, const char* asMessage, ...)
    __attribute__((format(printf, 3, 4)));
