// Feeds arbitrary bytes to the light file reader. Whatever it accepts reads the same twice,
// and the projection's animation mode is always one of the three.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "scene/LightFile.h"
#include "system/Log.h"

using fuzzsupport::SameFloat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  static bool sbInit = [] {
    kes::SetLogFile(L"/dev/null");
    return true;
  }();
  (void)sbInit;
  const std::string sText(reinterpret_cast<const char*>(apData), alSize);
  kes::cLightFileProperties first, second;
  if (!kes::ParseLightFile(sText, "fuzz.lnt", first)) return 0;
  if (!kes::ParseLightFile(sText, "fuzz.lnt", second)) abort();
  if (first.mlProjectionAnimMode < 0 || first.mlProjectionAnimMode > 2) abort();
  if (first.mbCastsShadows != second.mbCastsShadows || first.msFalloffImage != second.msFalloffImage ||
      first.msProjectionImage != second.msProjectionImage || !SameFloat(first.mfSpecular, second.mfSpecular) ||
      !SameFloat(first.mfAspect, second.mfAspect)) {
    abort();
  }
  return 0;
}
