#pragma once
// The resource manager of models: meshes loaded through the mesh loader registry and shared
// by name among their instances.
// Stand-in until the resources module is built: loading by name through the registry and
// the user-counted release.

#include "resources/ResourceManager.h"

namespace kes {

class cMesh;
class cMeshLoaderHandler;

class cMeshManager : public iResourceManager {
 public:
  /// None is owned.
  cMeshManager(cFileSearcher* apFileSearcher, iLowLevelResources* apLowLevelResources,
               iLowLevelSystem* apLowLevelSystem);
  /// Deletes every mesh still held.
  ~cMeshManager() override;

  /// The registry is made after the managers; the resources module hands it over then.
  void SetMeshLoaderHandler(cMeshLoaderHandler* apHandler) { mpMeshLoaderHandler = apHandler; }

  iResourceBase* Create(const tString& asName) override;
  /// The mesh of that name with one more user, loaded on first use; null (logged) when no
  /// folder holds it or no loader reads it. A name without extension tries the registry's
  /// extensions in order.
  cMesh* CreateMesh(const tString& asName);
  /// One user less; the last user's release deletes the mesh.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override { (void)apResource; }

 private:
  cMeshLoaderHandler* mpMeshLoaderHandler;
};

}  // namespace kes
