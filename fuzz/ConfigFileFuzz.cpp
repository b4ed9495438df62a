// Feeds arbitrary bytes to the settings-file reader. A file that loads must save, and the saved
// file must load again with every setting of every section unchanged.

#include <tinyxml.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "system/ConfigFile.h"
#include "system/XmlFile.h"
#include "system/Log.h"

namespace {

std::string gsFolder;

bool WriteBytes(const std::string& asPath, const uint8_t* apData, size_t alSize) {
  FILE* pFile = fopen(asPath.c_str(), "wb");
  if (!pFile) return false;
  const bool bOk = fwrite(apData, 1, alSize, pFile) == alSize;
  return fclose(pFile) == 0 && bOk;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"/dev/null");
  char vTemplate[] = "/tmp/kes_cfgfuzz_XXXXXX";
  const char* sFolder = mkdtemp(vTemplate);
  if (!sFolder) abort();
  gsFolder = sFolder;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::string sInput = gsFolder + "/input.cfg";
  if (!WriteBytes(sInput, apData, alSize)) abort();

  kes::cConfigFile config(kes::cString::To16Char(sInput));
  if (!config.Load()) return 0;

  // Every section and key as the file gives them; only the first section of a name counts.
  TiXmlDocument xmlDoc;
  kes::tString sReason;
  if (!kes::LoadXmlFile(xmlDoc, sInput, sReason)) return 0;

  config.SetString("FuzzLevel", "FuzzKey", "value");
  if (!config.Save()) abort();
  kes::cConfigFile copy(kes::cString::To16Char(sInput));
  if (!copy.Load()) {
    fprintf(stderr, "A saved settings file did not load\n");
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
    }
  }
  if (copy.GetString("FuzzLevel", "FuzzKey", "") != config.GetString("FuzzLevel", "FuzzKey", "")) abort();
  return 0;
}
