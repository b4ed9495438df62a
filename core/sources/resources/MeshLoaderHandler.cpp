// The model loader registry: loader choice by extension.
#include "resources/MeshLoaderHandler.h"

#include "resources/MeshLoader.h"
#include "system/Log.h"

namespace kes {

cMeshLoaderHandler::cMeshLoaderHandler(cMaterialManager* apMaterialManager, cMeshManager* apMeshManager,
                                       cAnimationManager* apAnimationManager)
    : mpMaterialManager(apMaterialManager), mpMeshManager(apMeshManager), mpAnimationManager(apAnimationManager) {}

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

cMesh* cMeshLoaderHandler::LoadMesh(const tString& asFile, unsigned int alFlags) {
  const tString sExt = cString::ToLowerCase(cString::GetFileExt(asFile));
  for (iMeshLoader* pLoader : mlstLoaders) {
    if (pLoader->IsSupported(sExt)) return pLoader->LoadMesh(asFile, alFlags);
  }
  Log("No loader for '%s' found!\n", sExt.c_str());
  return nullptr;
}

}  // namespace kes
