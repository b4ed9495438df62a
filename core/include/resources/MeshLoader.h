#pragma once
// The model-file loader interface: one implementation per model format, chosen by the file's
// lower-case extension through the mesh loader registry. A loader may also load a whole map
// as a world.
// Stand-in until the resources module is built: only the model and world loading that the
// mesh and animation managers and the scene use.

#include <vector>

#include "system/String.h"

namespace kes {

class cMesh;
class cMaterialManager;
class cMeshManager;
class cAnimationManager;
class cWorld3D;
class cScene;

class iMeshLoader {
 public:
  virtual ~iMeshLoader() {}

  /// A new mesh the caller owns, or null (the loader logs why). asFile is the full path.
  /// Loaders of map-only formats keep the default, which loads nothing.
  virtual cMesh* LoadMesh(const tString& asFile, unsigned int alFlags) {
    (void)asFile;
    (void)alFlags;
    return nullptr;
  }
  /// Loads the map at asFile as a new world made through the scene's CreateWorld3D; null on
  /// failure (after logging why). Formats that hold no worlds keep the default.
  virtual cWorld3D* LoadWorld(const tString& asFile, cScene* apScene, int alFlags) {
    (void)asFile;
    (void)apScene;
    (void)alFlags;
    return nullptr;
  }
  /// asExtension is lower case, without the dot.
  virtual bool IsSupported(const tString asExtension) = 0;
  /// Appends every extension the loader reads, each once, lower case, without the dot.
  virtual void AddSupportedTypes(std::vector<tString>* apExtensionVec) { (void)apExtensionVec; }

  /// Set by the registry when the loader is added; not owned.
  cMaterialManager* mpMaterialManager = nullptr;
  cMeshManager* mpMeshManager = nullptr;
  cAnimationManager* mpAnimationManager = nullptr;
};

}  // namespace kes
