// The audio library's log file, message filtering, error names and string helpers.
#include <AL/al.h>
#include <AL/alc.h>

#include "OAL_Helper.h"
#include "OalTestSupport.h"

using namespace oaltest;

namespace {

// Gives for example numbered_2.log in the home folder. HOME must be set, since a string cannot be
// built from a null pointer.
std::string LogPathFor(const std::string& name, int n) {
  return std::string(std::getenv("HOME")) + "/" + name + "_" + std::to_string(n) + ".log";
}

}  // namespace

TEST_CASE("each set-up of logging writes to the next free numbered file in the home folder") {
  // Each run has to write a line, because that creates the file and makes the next set-up move on
  // to a higher number. The count starts at 1 only if the home folder has no such files yet.
  for (int run = 1; run <= 4; ++run) {
    OAL_SetupLogging(true, eOAL_LogOutput_File, eOAL_LogVerbose_Low, "numbered");
    CHECK(WString2String(iOAL_LoggerObject::GetLogFilename()) == LogPathFor("numbered", run));
    CHECK_FALSE(kestest::FileExists(LogPathFor("numbered", run)));  // created by the first line only
    OAL_Log(eOAL_LogVerbose_None, eOAL_LogMsg_Text, "run %d\n", run);
    CHECK(kestest::ReadFile(LogPathFor("numbered", run)) == "run " + std::to_string(run) + "\n");
  }
  // The three later runs must not have touched the first file.
  CHECK(kestest::ReadFile(LogPathFor("numbered", 1)) == "run 1\n");
  // An extension in the given name is kept as part of it, and the number and .log come after it.
  CHECK(WString2String(BuildLogFilename("OAL.log")) == std::string(std::getenv("HOME")) + "/OAL.log_1.log");
  // The logger's state is shared by the whole program, so the case switches it off for those that
  // follow.
  OAL_SetupLogging(false);
}

TEST_CASE("messages carry their kind's prefix and are filtered by verbosity") {
  // At verbosity Low, messages marked None or Low pass, while Medium and High are dropped.
  OAL_SetupLogging(true, eOAL_LogOutput_File, eOAL_LogVerbose_Low, "filter");
  OAL_Log(eOAL_LogVerbose_High, eOAL_LogMsg_Info, "too detailed\n");
  OAL_Log(eOAL_LogVerbose_Medium, eOAL_LogMsg_Info, "still too detailed\n");
  OAL_Log(eOAL_LogVerbose_None, eOAL_LogMsg_Error, "error %d\n", 7);
  OAL_Log(eOAL_LogVerbose_Low, eOAL_LogMsg_Command, "command\n");
  OAL_Log(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "info\n");
  OAL_Log(eOAL_LogVerbose_Low, eOAL_LogMsg_Text, "text\n");
  iOAL_LoggerObject::LogMsg("ctx:", eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "with context\n");
  // A null format writes nothing, not even the prefix, so the expected text ends with the line
  // before it.
  OAL_Log(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, nullptr);
  CHECK(LogText() == "[ERROR] error 7\n[COMMAND] command\n[INFO] info\ntext\n[INFO] ctx:with context\n");

  SUBCASE("a message is cut to 2047 characters") {
    OAL_SetupLogging(true, eOAL_LogOutput_File, eOAL_LogVerbose_Low, "long");
    // The limit counts the message without its prefix: of 3000 characters 2047 remain, and the 7
    // of "[INFO] " come on top.
    const std::string longText(3000, 'x');
    OAL_Log(eOAL_LogVerbose_Low, eOAL_LogMsg_Info, "%s", longText.c_str());
    CHECK(LogText() == "[INFO] " + std::string(2047, 'x'));
  }
  SUBCASE("with logging off or on the console nothing reaches a file") {
    // The verbosity would let everything through, so only the off switch can stop these lines,
    // including the direct Write.
    OAL_SetupLogging(false, eOAL_LogOutput_File, eOAL_LogVerbose_High, "off");
    OAL_Log(eOAL_LogVerbose_None, eOAL_LogMsg_Error, "dropped\n");
    iOAL_LoggerObject::Write("dropped too\n");
    CHECK_FALSE(kestest::FileExists(LogPathFor("off", 1)));
    OAL_SetupLogging(true, eOAL_LogOutput_Console, eOAL_LogVerbose_High, "console");
    OAL_Log(eOAL_LogVerbose_None, eOAL_LogMsg_Text, "to standard output\n");
    CHECK_FALSE(kestest::FileExists(LogPathFor("console", 1)));
  }
  OAL_SetupLogging(false);
}

TEST_CASE("error codes are named, the out-of-memory code included") {
  struct Row {
    int code;
    const char* al;
    const char* alc;
  };
  // The two families name the same number differently: 0xA003 is an invalid value for AL but an
  // invalid enum for ALC. An unknown code such as 0x1234 reads as no error.
  const Row rows[] = {{0, "AL_NO_ERROR", "ALC_NO_ERROR"},
                      {0xA001, "AL_INVALID_NAME", "ALC_INVALID_DEVICE"},
                      {0xA002, "AL_INVALID_ENUM", "ALC_INVALID_CONTEXT"},
                      {0xA003, "AL_INVALID_VALUE", "ALC_INVALID_ENUM"},
                      {0xA004, "AL_INVALID_OPERATION", "ALC_INVALID_VALUE"},
                      {0xA005, "AL_OUT_OF_MEMORY", "ALC_OUT_OF_MEMORY"},
                      {0x1234, "AL_NO_ERROR", "ALC_NO_ERROR"}};
  for (const Row& row : rows) {
    // Sets the error state directly, so no real call has to fail.
    geALErrorState = row.code;
    geALCErrorState = row.code;
    CHECK(OAL_GetALErrorString() == row.al);
    CHECK(OAL_GetALCErrorString() == row.alc);
  }
  geALErrorState = 0;
  geALCErrorState = 0;
}

TEST_CASE("a failing OpenAL call is logged with its check text, label and error name") {
  Library library;
  // OpenAL keeps an error until it is read, so a leftover one would be blamed on the next call.
  ClearALErrors();
  alSourcePlay(987654);
  CHECK(ReportALError("alSourcePlay(mlObjectId)", "cOAL_Source::LowLevelPlay"));
  ClearALErrors();
  alListenerf(AL_GAIN, 1.0f);
  CHECK_FALSE(ReportALError("alListenerf(AL_GAIN, 1.0f)", "no error"));
  CHECK(LogText().find("[ERROR] alSourcePlay(mlObjectId): cOAL_Source::LowLevelPlay raised AL_INVALID_NAME\n") !=
        std::string::npos);
  // This is the label of the successful check, so finding it would mean that a success was logged.
  CHECK(LogText().find("no error") == std::string::npos);
}

TEST_CASE("an ALC check made while no context is current reports no error") {
  // Holds only when the cases before this one have closed their library.
  REQUIRE(alcGetCurrentContext() == nullptr);
  CHECK_FALSE(OAL_GetALCError());
  CHECK_FALSE(ReportALCError("alcSomething()", "label"));
}

TEST_CASE("extensions are the lower-cased text after the last dot") {
  // Without a dot the whole text comes back, a dot in a folder name loses to the later one, and a
  // trailing dot gives an empty extension.
  const std::pair<const char*, const char*> rows[] = {
      {"sound.OGG", "ogg"}, {"music.tar.OgA", "oga"}, {"noext", "noext"}, {"dir.d/file.Wav", "wav"}, {"end.", ""}};
  for (const auto& row : rows) {
    CHECK(GetExtension(row.first) == row.second);
    CHECK(GetExtensionW(String2WString(row.first)) == String2WString(row.second));
  }
}

TEST_CASE("text the locale cannot convert gives an empty string instead of an exception") {
  std::wstring wide;
  // The bytes FF and FE never occur in UTF-8. The conversions that succeed below need a UTF-8
  // locale.
  CHECK_FALSE(String2WStringOk("bad\xff\xfe name", wide));
  CHECK(String2WString("bad\xff\xfe name").empty());
  CHECK(String2WString("gr\xc3\xbc\xc3\x9f") == L"gr\u00fc\u00df");
  CHECK(WString2String(L"gr\u00fc\u00df") == "gr\xc3\xbc\xc3\x9f");
  CHECK(OpenFileW(L"/nonexistent/file", L"rb") == nullptr);
}
