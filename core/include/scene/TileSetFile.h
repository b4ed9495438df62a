#pragma once
// Reading tile-set files (".tsd"): the image folder, the tile size and one record per tile
// kind, checked before any image or material is made, so that the reader stands alone. Also
// the size of the image-atlas frames that 2D tile sets and image-entity data pack into.

#include <vector>

#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

/// The atlas frame size for alCount pictures of afWidth by afHeight pixels side by side:
/// each side the next power of two, the width at most 512 with the excess doubling the
/// height. (0, 0) for no pictures or a size of 0. Callers keep the result within
/// kMaxAtlasFrameSide.
cVector2l GetAtlasFrameSize(int alCount, float afWidth, float afHeight);

/// The largest atlas frame side a 2D file may ask for (a 512 by 4096 frame is 8 MiB).
constexpr int kMaxAtlasFrameSide = 4096;

/// One child of the root: one tile kind.
class cTileKindRecord {
 public:
  /// Base name of the kind's images; each texture slot adds its suffix.
  tString msName;
  /// Material type keyword, 2D mesh shape and collision shape ("" for none).
  tString msMaterial;
  tString msMesh;
  tString msCollideMesh;
  bool mbSolid = true;
  int mlCollisionType = 1;
};

/// A parsed tile-set file.
class cTileSetFile {
 public:
  /// Tile sides above this many units are refused.
  static constexpr int kMaxTileSize = 1024;

  /// Parses the text of the file asFile. False, with "Couldn't load tileset '%s'!\n" and a
  /// line saying what is wrong, when the text is not XML, the root has no "dir", a kind lacks
  /// "name", "material" or "mesh", "size" is outside 0 to kMaxTileSize, or the kinds would
  /// need an atlas frame side above kMaxAtlasFrameSide.
  bool Parse(const tString& asText, const tString& asFile);

  /// Folder added to the resource folders before the images load.
  tString msDir;
  int mlSize = 0;
  std::vector<cTileKindRecord> mvKinds;
  cVector2l mvFrameSize = cVector2l(0, 0);
};

}  // namespace kes
