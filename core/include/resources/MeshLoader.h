#pragma once
// The model-file loader interface: one implementation per model format, chosen by the file's
// lower-case extension through the mesh loader registry (cMeshLoaderHandler). A loader reads
// models, and may also read whole maps as worlds and animation files.

#include <vector>

#include "system/String.h"

namespace kes {

class cMesh;
class cMaterialManager;
class cMeshManager;
class cAnimationManager;
class cAnimation;
class cWorld3D;
class cScene;
class cSystem;
class iLowLevelGraphics;

/// Every operation takes the full path the caller resolved through the file searcher. A
/// loader reports its failures in the engine log and returns null or false; it throws
/// nothing. The registry owns and deletes its loaders.
class iMeshLoader {
 public:
  /// The graphics back end is not owned; it makes the loaded models' vertex buffers.
  explicit iMeshLoader(iLowLevelGraphics* apLowLevelGraphics = nullptr) : mpLowLevelGraphics(apLowLevelGraphics) {}
  virtual ~iMeshLoader() {}

  iMeshLoader(const iMeshLoader&) = delete;
  iMeshLoader& operator=(const iMeshLoader&) = delete;

  /// A new mesh the caller owns, or null. Formats without models keep the default, which
  /// loads nothing.
  virtual cMesh* LoadMesh(const tString& asFile, unsigned int alFlags) {
    (void)asFile;
    (void)alFlags;
    return nullptr;
  }
  /// Writes the mesh to asFile; true when the file was written. The default writes nothing.
  virtual bool SaveMesh(cMesh* apMesh, const tString& asFile) {
    (void)apMesh;
    (void)asFile;
    return false;
  }
  /// Loads the map at asFile as a new world made through the scene's CreateWorld3D; null on
  /// failure. The flags' bits belong to the loader. Formats without worlds keep the default.
  virtual cWorld3D* LoadWorld(const tString& asFile, cScene* apScene, int alFlags) {
    (void)asFile;
    (void)apScene;
    (void)alFlags;
    return nullptr;
  }
  /// A new animation the caller owns, or null. Formats without animations keep the default.
  virtual cAnimation* LoadAnimation(const tString& asFile) {
    (void)asFile;
    return nullptr;
  }
  /// asExtension is lower case, without the dot.
  virtual bool IsSupported(const tString asExtension) = 0;
  /// Appends every extension the loader reads, each once, lower case, without the dot.
  virtual void AddSupportedTypes(std::vector<tString>* apExtensionVec) { (void)apExtensionVec; }

  /// Set by the registry when the loader is added; none is owned.
  cMaterialManager* mpMaterialManager = nullptr;
  cMeshManager* mpMeshManager = nullptr;
  cAnimationManager* mpAnimationManager = nullptr;
  iLowLevelGraphics* mpLowLevelGraphics;
  cSystem* mpSystem = nullptr;

  /// Folder of the map structure cache.
  static tString msCacheDir;
  /// Material used in place of every model and static-mesh material while mbUseFastMaterial
  /// is on and this is not empty.
  static tString msFastMaterialFile;
  static bool mbUseFastMaterial;
  /// Whether the fast material stands in for every material now.
  static bool UsesFastMaterial() { return mbUseFastMaterial && !msFastMaterialFile.empty(); }
  /// When on, the map loader confines every light it places to its sector.
  static bool mbRestricStaticLightToSector;
};

}  // namespace kes
