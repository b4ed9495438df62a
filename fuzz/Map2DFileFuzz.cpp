// Feeds arbitrary bytes to the 2D map reader. Whatever it accepts keeps the limits the world
// relies on: a size within bounds, layers of the map's size, cells inside the layer, set
// indices among the listed sets, rotations 0 to 3 and a shadow layer that names a layer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "scene/Map2DFile.h"
#include "system/Log.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::string sText(reinterpret_cast<const char*>(apData), alSize);
  kes::ParseTileEntries(sText);
  kes::cMap2DFile file;
  if (!file.Parse(sText, "fuzz.kes")) return 0;
  Require(file.mlWidth >= 1 && file.mlHeight >= 1 && file.mlTileSize >= 1 &&
              file.mlWidth * file.mlTileSize <= kes::cMap2DFile::kMaxWorldSide &&
              file.mlHeight * file.mlTileSize <= kes::cMap2DFile::kMaxWorldSide,
          "a map size outside the limits");
  for (const kes::cMap2DTileMap& map : file.mvTileMaps) {
    Require(map.mvLayers.empty() ||
                (map.mlShadowLayer >= 0 && map.mlShadowLayer < static_cast<int>(map.mvLayers.size())),
            "a shadow layer that names no layer");
    for (const kes::cMap2DLayer& layer : map.mvLayers) {
      for (const auto& cell : layer.m_mapCells) {
        Require(cell.first >= 0 && cell.first < file.mlWidth * file.mlHeight, "a cell outside the layer");
        Require(!cell.second.IsEmpty() && cell.second.mlSet < static_cast<int>(map.mvTileSets.size()),
                "a cell of an unlisted tile set");
        Require(cell.second.mlRotation >= 0 && cell.second.mlRotation <= 3, "a rotation outside 0 to 3");
      }
    }
  }
  for (const kes::cMap2DObject& entity : file.mvEntities) Require(entity.mpElement != nullptr, "an entity without element");
  return 0;
}
