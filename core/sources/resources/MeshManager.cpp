// The model manager: find or load by name, user-counted release.
#include "resources/MeshManager.h"

#include "graphics/Mesh.h"
#include "resources/FileSearcher.h"
#include "resources/MeshLoaderHandler.h"
#include "system/Log.h"

namespace kes {

cMeshManager::cMeshManager(cFileSearcher* apFileSearcher, iLowLevelResources* apLowLevelResources,
                           iLowLevelSystem* apLowLevelSystem)
    : iResourceManager(apFileSearcher, apLowLevelResources, apLowLevelSystem), mpMeshLoaderHandler(nullptr) {}

cMeshManager::~cMeshManager() { DestroyAll(); }

iResourceBase* cMeshManager::Create(const tString& asName) { return CreateMesh(asName); }

cMesh* cMeshManager::CreateMesh(const tString& asName) {
  BeginLoad(asName);
  tString sName = asName;
  if (cString::GetFileExt(sName).empty() && mpMeshLoaderHandler) {
    for (const tString& sExt : mpMeshLoaderHandler->mvSupportedTypes) {
      tString sTry = cString::SetFileExt(asName, sExt);
      if (!mpFileSearcher->GetFilePath(sTry).empty()) {
        sName = sTry;
        break;
      }
    }
  }
  tString sPath;
  cMesh* pMesh = static_cast<cMesh*>(FindLoadedResource(sName, sPath));
  if (pMesh == nullptr && !sPath.empty() && mpMeshLoaderHandler) {
    pMesh = mpMeshLoaderHandler->LoadMesh(sPath, 0);
    if (pMesh) AddResource(pMesh);
  }
  if (pMesh) {
    pMesh->IncUserCount();
  } else {
    Error("Couldn't create mesh '%s'\n", asName.c_str());
  }
  EndLoad();
  return pMesh;
}

void cMeshManager::Destroy(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  if (apResource->HasUsers()) apResource->DecUserCount();
  if (!apResource->HasUsers()) {
    RemoveResource(apResource);
    delete apResource;
  }
}

}  // namespace kes
