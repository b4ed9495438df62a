// Feeds arbitrary bytes to the image-entity data reader. Whatever it accepts has a frame
// count and image size within bounds and only animations whose sequences an entity can play
// without leaving them: frames below the count, the end marker, a loop position before it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "scene/ImageEntityFile.h"
#include "scene/TileSetFile.h"
#include "system/Log.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::string sText(reinterpret_cast<const char*>(apData), alSize);
  kes::cImageEntityFile file;
  if (!file.Parse(sText, "fuzz.ked")) return 0;
  Require(file.mlFrameNum >= 1 && file.mlFrameNum <= kes::cImageEntityFile::kMaxFrames, "a frame count outside 1 to 256");
  Require(file.mvFrameSize.x >= 1 && file.mvFrameSize.y >= 1 && file.mvFrameSize.y <= kes::kMaxAtlasFrameSide,
          "an atlas frame outside the limits");
  for (const kes::cImageAnimation& anim : file.mvAnimations) {
    const int lMarker = anim.GetEndMarker();
    Require(lMarker >= 1 && static_cast<size_t>(lMarker) + 2 == anim.mvFrameNums.size(), "a sequence without its end");
    for (int i = 0; i < lMarker; ++i)
      Require(anim.mvFrameNums[i] >= 0 && anim.mvFrameNums[i] < file.mlFrameNum, "a frame beyond the data");
    const int lLoop = anim.mvFrameNums[lMarker + 1];
    Require(lLoop >= 0 && lLoop < lMarker, "a loop position outside the frames");
    Require(anim.mfSpeed >= 0, "a negative speed");
  }
  return 0;
}
