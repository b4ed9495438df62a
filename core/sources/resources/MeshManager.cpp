// The model manager: names completed by the loaders' extensions, find or load, user-counted
// release.
#include "resources/MeshManager.h"

#include "graphics/Mesh.h"
#include "resources/FileSearcher.h"
#include "resources/MeshLoaderHandler.h"
#include "resources/Resources.h"
#include "system/Log.h"

namespace kes {

cMeshManager::cMeshManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager(apResources ? apResources->GetFileSearcher() : nullptr,
                       apResources ? apResources->GetLowLevel() : nullptr,
                       apResources ? apResources->GetLowLevelSystem() : nullptr),
      mpGraphics(apGraphics),
      mpResources(apResources),
      mpMeshLoaderHandler(apResources ? apResources->GetMeshLoaderHandler() : nullptr) {}

cMeshManager::~cMeshManager() {
  DestroyAll();
  Log(" Done with meshes\n");
}

iResourceBase* cMeshManager::Create(const tString& asName) { return CreateMesh(asName); }

cMesh* cMeshManager::CreateMesh(const tString& asName) {
  BeginLoad(asName);

  const tString sFullName =
      mpMeshLoaderHandler ? mpMeshLoaderHandler->NameWithFoundExt(asName, mpFileSearcher) : asName;
  if (sFullName.empty()) {
    Error("Couldn't create mesh '%s'\n", asName.c_str());
    EndLoad();
    return nullptr;
  }

  tString sPath;
  cMesh* pMesh = static_cast<cMesh*>(FindLoadedResource(sFullName, sPath));
  if (pMesh) {
    pMesh->IncUserCount();
    EndLoad();
    return pMesh;
  }
  if (sPath.empty()) {
    Error("Couldn't create mesh '%s'\n", sFullName.c_str());
    EndLoad();
    return nullptr;
  }

  pMesh = mpMeshLoaderHandler ? mpMeshLoaderHandler->LoadMesh(sPath, 0) : nullptr;
  if (pMesh == nullptr) {
    EndLoad();
    return nullptr;
  }
  AddResource(pMesh, true);
  pMesh->IncUserCount();
  EndLoad();
  return pMesh;
}

void cMeshManager::Destroy(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  // A map's static meshes are made by the world import, not here, and each has one entity
  // that hands it back when it dies: it goes without touching the indexes.
  if (!IsRegistered(apResource)) {
    delete apResource;
    return;
  }
  DestroyWithLastUser(apResource);
}

}  // namespace kes
