#pragma once
// The resource manager of models: meshes loaded through the mesh loader registry and shared
// by name among their instances.

#include "resources/ResourceManager.h"

namespace kes {

class cMesh;
class cGraphics;
class cResources;
class cMeshLoaderHandler;

class cMeshManager : public iResourceManager {
 public:
  /// Neither is owned. The base takes the resources module's file searcher and back ends, and
  /// the manager its mesh loader registry; a null module (tests) leaves them null.
  cMeshManager(cGraphics* apGraphics, cResources* apResources);
  /// Deletes every mesh still held, whatever its users; logs " Done with meshes\n".
  ~cMeshManager() override;

  /// Replaces the registry taken from the resources module (tests).
  void SetMeshLoaderHandler(cMeshLoaderHandler* apHandler) { mpMeshLoaderHandler = apHandler; }

  /// CreateMesh.
  iResourceBase* Create(const tString& asName) override;
  /// The mesh of that file with one more user, loaded on first use. A name without
  /// extension tries the registry's extensions in order and takes the first a resource folder
  /// holds. The mesh is indexed under the name its loader gave it (the file name with
  /// extension). Null with "Couldn't create mesh '%s'\n" when no file is found; null, with the
  /// loader's own message, when the file doesn't load.
  cMesh* CreateMesh(const tString& asName);
  /// One user less; the last user's release (or one on a mesh without users) removes and
  /// deletes the mesh. A mesh this manager did not register (a map's static mesh) is deleted
  /// at once. Null is ignored.
  void Destroy(iResourceBase* apResource) override;
  /// Does nothing.
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 private:
  cGraphics* mpGraphics;
  cResources* mpResources;
  cMeshLoaderHandler* mpMeshLoaderHandler;
};

}  // namespace kes
