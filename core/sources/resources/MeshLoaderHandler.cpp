// The model loader registry: loader choice by extension.
#include "resources/MeshLoaderHandler.h"

#include "resources/MeshLoader.h"
#include "system/Log.h"

namespace kes {

cMeshLoaderHandler::cMeshLoaderHandler(cMaterialManager* apMaterialManager, cMeshManager* apMeshManager,
                                       cAnimationManager* apAnimationManager, cScene* apScene)
    : mpMaterialManager(apMaterialManager),
      mpMeshManager(apMeshManager),
      mpAnimationManager(apAnimationManager),
      mpScene(apScene) {}

cMeshLoaderHandler::~cMeshLoaderHandler() {
  for (iMeshLoader* pLoader : mlstLoaders) delete pLoader;
}

void cMeshLoaderHandler::AddLoader(iMeshLoader* apLoader) {
  mlstLoaders.push_back(apLoader);
  apLoader->mpMaterialManager = mpMaterialManager;
  apLoader->mpMeshManager = mpMeshManager;
  apLoader->mpAnimationManager = mpAnimationManager;
  apLoader->AddSupportedTypes(&mvSupportedTypes);
}

iMeshLoader* cMeshLoaderHandler::FindLoader(const tString& asFile) {
  const tString sExt = cString::ToLowerCase(cString::GetFileExt(asFile));
  for (iMeshLoader* pLoader : mlstLoaders) {
    if (pLoader->IsSupported(sExt)) return pLoader;
  }
  Log("No loader for '%s' found!\n", sExt.c_str());
  return nullptr;
}

cMesh* cMeshLoaderHandler::LoadMesh(const tString& asFile, unsigned int alFlags) {
  iMeshLoader* pLoader = FindLoader(asFile);
  return pLoader ? pLoader->LoadMesh(asFile, alFlags) : nullptr;
}

cWorld3D* cMeshLoaderHandler::LoadWorld(const tString& asFile, int alFlags) {
  iMeshLoader* pLoader = FindLoader(asFile);
  return pLoader ? pLoader->LoadWorld(asFile, mpScene, alFlags) : nullptr;
}

}  // namespace kes
