// Feeds arbitrary bytes to the reader of the start-up sequence's logo list. Whatever it reads,
// it reads the same twice, and a list it could not read shows no logos.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "PreMenuConfig.h"
#include "system/Log.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // No log file: messages are dropped without an open call each.
  kes::SetLogFile(L"");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::string sText(reinterpret_cast<const char*>(apData), alSize);
  cPreMenuConfig first, second;
  const ePreMenuConfigResult result = ParsePreMenuConfig(sText, first);
  if (result != ePreMenuConfigResult_Ok) Require(first.mvLogoFiles.empty(), "a damaged list kept logos");
  if (result == ePreMenuConfigResult_NoDocument || result == ePreMenuConfigResult_NoRoot ||
      result == ePreMenuConfigResult_NoMain)
    Require(!first.mbShowText, "a list without its Main element turned the text on");
  Require(ParsePreMenuConfig(sText, second) == result && second.mbShowText == first.mbShowText &&
              second.mvLogoFiles == first.mvLogoFiles,
          "the same list reads differently twice");
  return 0;
}
