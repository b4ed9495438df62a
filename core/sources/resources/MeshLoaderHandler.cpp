// The model loader registry: loader choice by extension.
#include "resources/MeshLoaderHandler.h"

#include "resources/FileSearcher.h"
#include "resources/MeshLoader.h"
#include "resources/Resources.h"
#include "system/Log.h"

namespace kes {

// Picks a file loader by extension and passes load and save calls on to it. AddLoader registers a
// loader, hands it the managers and the system, and collects its extensions in mvSupportedTypes.
// FindLoader asks the loaders in order of registration, so the first that accepts the extension
// wins. Without a match, loads return null and saves return false.
cMeshLoaderHandler::cMeshLoaderHandler(cResources* apResources, cScene* apScene)
    : mpResources(apResources), mpScene(apScene), mpSystem(nullptr) {}

cMeshLoaderHandler::~cMeshLoaderHandler() {
  for (iMeshLoader* pLoader : mlstLoaders) delete pLoader;
}

// Takes ownership: the destructor deletes apLoader. The pointers are copied once, during this
// call, so the managers and the system must be in place before a loader is added.
void cMeshLoaderHandler::AddLoader(iMeshLoader* apLoader) {
  mlstLoaders.push_back(apLoader);
  if (mpResources) {
    apLoader->mpMaterialManager = mpResources->GetMaterialManager();
    apLoader->mpMeshManager = mpResources->GetMeshManager();
    apLoader->mpAnimationManager = mpResources->GetAnimationManager();
  }
  apLoader->mpSystem = mpSystem;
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

bool cMeshLoaderHandler::SaveMesh(cMesh* apMesh, const tString& asFile) {
  iMeshLoader* pLoader = FindLoader(asFile);
  return pLoader ? pLoader->SaveMesh(apMesh, asFile) : false;
}

cWorld3D* cMeshLoaderHandler::LoadWorld(const tString& asFile, int alFlags) {
  iMeshLoader* pLoader = FindLoader(asFile);
  return pLoader ? pLoader->LoadWorld(asFile, mpScene, alFlags) : nullptr;
}

cAnimation* cMeshLoaderHandler::LoadAnimation(const tString& asFile) {
  iMeshLoader* pLoader = FindLoader(asFile);
  return pLoader ? pLoader->LoadAnimation(asFile) : nullptr;
}

tString cMeshLoaderHandler::NameWithFoundExt(const tString& asName, cFileSearcher* apSearcher) const {
  // A name with an extension comes back unchanged, whether or not the file exists. Only a bare
  // name is tried with each supported type, and the first one the searcher finds wins.
  if (!cString::GetFileExt(asName).empty()) return asName;
  if (apSearcher == nullptr) return "";
  for (const tString& sExt : mvSupportedTypes) {
    const tString sTry = cString::SetFileExt(asName, sExt);
    if (!apSearcher->GetFilePath(sTry).empty()) return sTry;
  }
  return "";
}

}  // namespace kes
