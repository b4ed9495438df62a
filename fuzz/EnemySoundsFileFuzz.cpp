// Feeds arbitrary bytes to the reader of the enemies' heard-sound prefixes. Whatever it accepts
// reads the same twice; what it refuses leaves no prefix behind.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "EnemySoundsFile.h"
#include "system/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  static bool sbInit = [] {
    kes::SetLogFile(L"/dev/null");
    return true;
  }();
  (void)sbInit;
  const std::string sText(reinterpret_cast<const char*>(apData), alSize);
  std::vector<std::string> vFirst{"stale"}, vSecond;
  if (!ParseEnemySounds(sText, vFirst)) {
    if (!vFirst.empty()) abort();
    return 0;
  }
  if (!ParseEnemySounds(sText, vSecond) || vFirst != vSecond) abort();
  return 0;
}
