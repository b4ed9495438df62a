// Feeds arbitrary bytes to the settings-file reader, in memory through the same path that Load
// and Save take. A text that loads must save, and the saved text must load again with every
// setting of every section unchanged; a read within a range gives a value in it or the default.

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "system/ConfigFile.h"
#include "system/Log.h"
#include "system/XmlFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // No log file: messages are dropped without an open call each.
  kes::SetLogFile(L"");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::string sInput(reinterpret_cast<const char*>(apData), alSize);

  // Never written to disk: the path only names the file in log lines.
  kes::cConfigFile config(L"fuzz.cfg");
  if (!config.LoadFromText(sInput, "fuzz.cfg")) return 0;

  // Every section and key as the text gives them; only the first section of a name counts.
  TiXmlDocument xmlDoc;
  kes::tString sReason;
  if (!kes::ParseXmlText(xmlDoc, sInput, sReason)) abort();  // the same reader accepted it above

  config.SetString("FuzzLevel", "FuzzKey", "value");
  config.SetFloat("FuzzLevel", "FuzzFloat", static_cast<float>(alSize) / 7.0f);
  const std::string sSaved = config.SaveToText();
  kes::cConfigFile copy(L"copy.cfg");
  if (!copy.LoadFromText(sSaved, "copy.cfg")) {
    fprintf(stderr, "A saved settings text did not load\n");
    abort();
  }
  for (TiXmlElement* pLevel = xmlDoc.FirstChildElement(); pLevel; pLevel = pLevel->NextSiblingElement()) {
    for (TiXmlAttribute* pAttr = pLevel->FirstAttribute(); pAttr; pAttr = pAttr->Next()) {
      const char* sBefore = config.GetCharArray(pLevel->Value(), pAttr->Name());
      const char* sAfter = copy.GetCharArray(pLevel->Value(), pAttr->Name());
      if ((sBefore == nullptr) != (sAfter == nullptr) || (sBefore && std::string(sBefore) != sAfter)) {
        fprintf(stderr, "Setting %s/%s changed on a save and load\n", pLevel->Value(), pAttr->Name());
        abort();
      }
      // Numbers read from any text never wrap and never come back non-finite.
      const float fValue = copy.GetFloat(pLevel->Value(), pAttr->Name(), 0.0f);
      if (fValue != fValue || fValue - fValue != 0.0f) abort();
      // A value is read exactly when the strict readers take its text; otherwise the default.
      int lStrict = 0;
      kes::tString sWhy;
      const bool bInt = kes::cString::ParseStrictInt(sAfter, lStrict, sWhy);
      const int lRead = copy.GetInt(pLevel->Value(), pAttr->Name(), 1);
      if (bInt ? lRead != lStrict : lRead != 1) abort();
      bool bStrict = false;
      const bool bBool = kes::cString::ParseStrictBool(sAfter, bStrict, sWhy);
      const bool bRead = copy.GetBool(pLevel->Value(), pAttr->Name(), true);
      if (bBool ? bRead != bStrict : !bRead) abort();
      // A ranged read gives a value within its range, or its default when the text is refused.
      const int lRanged = copy.GetIntInRange(pLevel->Value(), pAttr->Name(), 7, 1, 100);
      if (bInt && lStrict >= 1 && lStrict <= 100 ? lRanged != lStrict : lRanged != 7) abort();
      const float fRanged = copy.GetFloatInRange(pLevel->Value(), pAttr->Name(), 1.0f, 0.1f, 3.0f);
      if (!(fRanged >= 0.1f && fRanged <= 3.0f)) abort();
    }
  }
  if (copy.GetString("FuzzLevel", "FuzzKey", "") != "value") abort();
  if (copy.GetFloat("FuzzLevel", "FuzzFloat", -1) != static_cast<float>(alSize) / 7.0f) abort();
  return 0;
}
