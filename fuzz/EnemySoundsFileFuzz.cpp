// Feeds arbitrary bytes to the reader of the enemies' heard-sound prefixes. Whatever it accepts
// reads the same twice; what it refuses leaves no prefix behind.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "EnemySoundsFile.h"
#include "FuzzSupport.h"
#include "system/Log.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // No log file: messages are dropped without an open call each.
  kes::SetLogFile(L"");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::string sText(reinterpret_cast<const char*>(apData), alSize);
  std::vector<std::string> vFirst{"stale"}, vSecond;
  if (!ParseEnemySounds(sText, vFirst)) {
    Require(vFirst.empty(), "a refused file left prefixes behind");
    return 0;
  }
  Require(ParseEnemySounds(sText, vSecond) && vFirst == vSecond, "an accepted file reads differently twice");
  return 0;
}
