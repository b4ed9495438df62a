// Feeds arbitrary bytes to the tile-set file reader. Whatever it accepts has a tile size
// within bounds and an atlas frame no larger than allowed.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "scene/TileSetFile.h"
#include "system/Log.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::string sText(reinterpret_cast<const char*>(apData), alSize);
  kes::cTileSetFile file;
  if (!file.Parse(sText, "fuzz.tsd")) return 0;
  Require(file.mlSize >= 0 && file.mlSize <= kes::cTileSetFile::kMaxTileSize, "a tile size outside the limits");
  Require(file.mvFrameSize.x >= 0 && file.mvFrameSize.x <= 512 && file.mvFrameSize.y >= 0 &&
              file.mvFrameSize.y <= kes::kMaxAtlasFrameSide,
          "an atlas frame outside the limits");
  return 0;
}
