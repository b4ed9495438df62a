// Feeds arbitrary bytes to the sound entity file reader and the sound environment file reader.
// Whatever the file holds, a sound entity that loads has finite values in their ranges.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "impl/OpenALSoundEnvironment.h"
#include "sound/SoundEntityData.h"
#include "system/Log.h"

namespace {

std::string gsFolder;

// True only when every byte was written and the close succeeded, since buffered bytes may reach
// the file only at fclose. The close comes first in the last expression, so the file is closed
// after a short write too.
bool WriteBytes(const std::string& asPath, const uint8_t* apData, size_t alSize) {
  FILE* pFile = fopen(asPath.c_str(), "wb");
  if (!pFile) return false;
  const bool bOk = fwrite(apData, 1, alSize, pFile) == alSize;
  return fclose(pFile) == 0 && bOk;
}

// Both bounds are inclusive, and NaN is refused.
bool InRange(float afValue, float afMin, float afMax) {
  return std::isfinite(afValue) && afValue >= afMin && afValue <= afMax;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"/dev/null");
  gsFolder = fuzzsupport::MakeTempFolder("kes_sntfuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::string sInput = gsFolder + "/input.snt";
  // Each run reuses this one path, so going on after a failed write could test bytes that are not
  // this input.
  if (!WriteBytes(sInput, apData, alSize)) abort();

  kes::cSoundEntityData data("input.snt");
  if (data.CreateFromFile(sInput)) {
    if (!InRange(data.GetVolume(), 0, 1) || !InRange(data.GetRandom(), 0, 1) ||
        !InRange(data.GetBlockVolumeMul(), 0, 1) || !InRange(data.GetMinDistance(), 0, 1e30f) ||
        !InRange(data.GetMaxDistance(), 0, 1e30f) || !InRange(data.GetInterval(), 0, 1e30f) ||
        data.GetPriority() < -1000 || data.GetPriority() > 1000) {
      fprintf(stderr, "A sound entity value is out of its range\n");
      abort();
    }
  }

  // The same bytes go to the environment reader whether or not they loaded as a sound entity. Its
  // result is ignored, so any outcome it returns from is accepted.
  kes::cOpenALSoundEnvironment env;
  env.CreateFromFile(sInput);
  return 0;
}
