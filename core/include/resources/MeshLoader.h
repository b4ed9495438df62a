#pragma once
// A loader of one or more model file formats, which can also load a whole map as a world.
// Stand-in until the model loaders are built: only what the mesh loader handler asks of a
// loader to load a world.

#include "system/String.h"

namespace kes {

class cWorld3D;
class cScene;

class iMeshLoader {
 public:
  virtual ~iMeshLoader() = default;

  /// Whether the loader reads files of this lower-case extension (without the dot).
  virtual bool IsSupported(const tString& asFileType) = 0;
  /// Loads the map at asFile as a new world made through the scene's CreateWorld3D; null
  /// on failure (after logging why).
  virtual cWorld3D* LoadWorld(const tString& asFile, cScene* apScene, int alFlags) = 0;
};

}  // namespace kes
