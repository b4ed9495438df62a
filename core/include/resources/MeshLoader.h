#pragma once
// The model-file loader interface: one implementation per model format, chosen by the file's
// lower-case extension through the mesh loader registry.
// Stand-in until the resources module is built: only the model loading the mesh and
// animation managers use.

#include <vector>

#include "system/String.h"

namespace kes {

class cMesh;
class cMaterialManager;
class cMeshManager;
class cAnimationManager;

class iMeshLoader {
 public:
  virtual ~iMeshLoader() {}

  /// A new mesh the caller owns, or null (the loader logs why). asFile is the full path.
  virtual cMesh* LoadMesh(const tString& asFile, unsigned int alFlags) = 0;
  /// asExtension is lower case, without the dot.
  virtual bool IsSupported(const tString asExtension) = 0;
  /// Appends every extension the loader reads, each once, lower case, without the dot.
  virtual void AddSupportedTypes(std::vector<tString>* apExtensionVec) = 0;

  /// Set by the registry when the loader is added; not owned.
  cMaterialManager* mpMaterialManager = nullptr;
  cMeshManager* mpMeshManager = nullptr;
  cAnimationManager* mpAnimationManager = nullptr;
};

}  // namespace kes
