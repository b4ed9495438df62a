// Every reader that takes a file whole refuses one larger than 64 MiB at once, with a line naming
// it, and a text handed to a reader in place of a file is held to the same limit. The large files
// are sparse: they cost neither disk nor time to make.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>
#include <tinyxml.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "HiddenGLWindow.h"
#include "TestSupport.h"
#include "game/ScriptVar.h"
#include "impl/LowLevelSystemSDL.h"
#include "impl/SqScript.h"
#include "impl/gpuprogram/GlslContext.h"
#include "resources/ColladaListText.h"
#include "system/ConfigFile.h"
#include "system/SerializeClass.h"
#include "system/XmlFile.h"

using namespace kes;
using kestest::cLogCapture;
using kestest::W;

namespace {

const long long kMiB = 1024 * 1024;

// A file of alBytes that begins with asStart and is zeros after it.
std::string SparseFile(const std::string& asName, const std::string& asStart, long long alBytes) {
  const std::string sPath = kestest::MakeTempDir("bigfile") + "/" + asName;
  REQUIRE(kestest::WriteFile(sPath, asStart));
  REQUIRE(truncate(sPath.c_str(), alBytes) == 0);
  return sPath;
}

bool IsList(const char* apName, size_t alLen) { return std::string(apName, alLen) == "float_array"; }

}  // namespace

TEST_CASE("every reader refuses a file over 64 MiB unread, with a line naming it") {
  cLowLevelSystemSDL lowSystem;  // the script engine
  kestest::cHiddenGLWindow window("file size", 16);  // programs are made in a GL context
  cGlslContext glsl;
  const struct {
    const char* msReader;
    const char* msName;
    const char* msStart;
    std::function<bool(const std::string&)> mRead;
  } cases[] = {
      {"whole file as text", "a.txt", "text",
       [](const std::string& asPath) {
         tString sText, sReason;
         const bool bRead = ReadWholeFile(asPath, sText, sReason);
         CHECK(sReason == "File larger than 64 MiB");
         CHECK(sText.empty());
         return bRead;
       }},
      {"whole file as bytes", "a.bin", "bytes",
       [](const std::string& asPath) {
         std::vector<unsigned char> vData;
         tString sReason;
         const bool bRead = ReadWholeFile(asPath, vData, sReason);
         CHECK(sReason == "File larger than 64 MiB");
         return bRead;
       }},
      {"XML data file", "a.xml", "<a/>",
       [](const std::string& asPath) {
         TiXmlDocument doc;
         tString sReason;
         return LoadXmlFile(doc, asPath, sReason);
       }},
      {"save file", "a.sav", "<SaveGame/>",
       [](const std::string& asPath) {
         cScriptVar var;
         return cSerializeClass::LoadFromFile(&var, W(asPath));
       }},
      {"settings file", "a.cfg", "<Settings/>",
       [](const std::string& asPath) {
         cConfigFile config(W(asPath));
         return config.Load();
       }},
      {"script file", "a.ksc", "void f() {}",
       [&lowSystem](const std::string& asPath) {
         cSqScript script("a.ksc", lowSystem.GetScriptEngine(), lowSystem.GetScriptOutput(), 1);
         return script.CreateFromFile(asPath);
       }},
      {"GPU program file", "a_fp.cg", "void main() {}",
       [&glsl](const std::string& asPath) {
         cGlslProgram* pProgram =
             glsl.CreateProgramFromFile(eGlslSourceKind_Text, asPath, eGlslProfile_GlslFragment, "main");
         CHECK(glsl.TakeError() == eGlslError_FileRead);
         return pProgram != nullptr;
       }},
  };
  for (const auto& c : cases) {
    CAPTURE(c.msReader);
    const std::string sPath = SparseFile(c.msName, c.msStart, 65 * kMiB);
    cLogCapture log;
    CHECK_FALSE(c.mRead(sPath));
    CHECK(log.Count("WARNING: File '" + sPath + "' is larger than 64 MiB; not read\n") == 1);
  }
}

TEST_CASE("a file of exactly 64 MiB is read, one byte more is not") {
  for (const long long lBytes : {64 * kMiB, 64 * kMiB + 1}) {
    CAPTURE(lBytes);
    const std::string sPath = SparseFile("edge.bin", "x", lBytes);
    std::vector<unsigned char> vData;
    tString sReason;
    CHECK(ReadWholeFile(sPath, vData, sReason) == (lBytes == 64 * kMiB));
    CHECK(static_cast<long long>(vData.size()) == (lBytes == 64 * kMiB ? lBytes : 0));
  }
}

TEST_CASE("a file whose size is not known beforehand is cut off at the limit") {
  cLogCapture log;
  tString sText, sReason;
  CHECK_FALSE(ReadWholeFile("/dev/zero", sText, sReason));
  CHECK(sReason == "File larger than 64 MiB");
  CHECK(sText.empty());
  CHECK(log.Count("WARNING: File '/dev/zero' is larger than 64 MiB; not read\n") == 1);
}

TEST_CASE("a text handed over in place of a file is held to the same limit") {
  // A document of 65 MiB whose number list is nearly all of it: the list reader takes the list
  // out before the parser sees the rest, so the document's own size must count.
  const std::string sList = "<COLLADA><float_array>" + std::string(65 * kMiB, '1') + "</float_array></COLLADA>";
  const std::string sMarkup = "<a>" + std::string(65 * kMiB, ' ') + "</a>";
  const struct {
    const char* msReader;
    const std::string& msText;
    const char* msSmallText;  // read as it is
    std::function<bool(const std::string&, tString&)> mRead;
  } cases[] = {
      {"XML text", sMarkup, "<a> </a>",
       [](const std::string& asText, tString& asReason) {
         TiXmlDocument doc;
         return ParseXmlText(doc, asText, asReason);
       }},
      {"COLLADA document with its lists", sList, "<COLLADA><float_array>1 2 3</float_array></COLLADA>",
       [](const std::string& asText, tString& asReason) {
         TiXmlDocument doc;
         cColladaListText lists;
         tString sText = asText;
         return lists.Parse(doc, sText, IsList, asReason);
       }},
  };
  for (const auto& c : cases) {
    CAPTURE(c.msReader);
    tString sReason;
    CHECK_FALSE(c.mRead(c.msText, sReason));
    CHECK(sReason == "Text larger than 64 MiB");
    CHECK(c.mRead(c.msSmallText, sReason));
  }

  cLogCapture log;
  cScriptVar var;
  CHECK_FALSE(cSerializeClass::LoadFromText(&var, sMarkup, "big.sav"));
  CHECK(log.Count("ERROR: Couldn't load saved class file 'big.sav' from Text larger than 64 MiB!\n") == 1);
}
