#pragma once
// The loader of the engine's own model format, the mesh file ("msh"): sub meshes with a
// material, vertex arrays and triangle indices; no skeleton, animations or descriptions.

#include "resources/MeshLoader.h"

namespace kes {

class cMeshLoaderMSH : public iMeshLoader {
 public:
  /// The graphics back end makes the vertex buffers; not owned.
  explicit cMeshLoaderMSH(iLowLevelGraphics* apLowLevelGraphics);

  /// A new mesh named after the file (extension kept), or null after an error naming the file
  /// (see ReadMeshFileData). The flags are ignored. A material that can't be made leaves its
  /// sub mesh without one.
  cMesh* LoadMesh(const tString& asFile, unsigned int alFlags) override;
  /// Writes every sub mesh with its material's name, the vertex arrays the format has and the
  /// indices, through the safe writer. False, with "Couldn't save mesh to '%s'", when the
  /// file can't be written.
  bool SaveMesh(cMesh* apMesh, const tString& asFile) override;
  /// Exactly "msh".
  bool IsSupported(const tString asExtension) override;
  /// Appends "msh".
  void AddSupportedTypes(std::vector<tString>* apExtensionVec) override;
};

}  // namespace kes
