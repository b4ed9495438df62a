// The animation manager: animation files loaded as models, first animation kept.
#include "resources/AnimationManager.h"

#include "graphics/Animation.h"
#include "graphics/Mesh.h"
#include "resources/FileSearcher.h"
#include "resources/MeshLoaderHandler.h"
#include "resources/Resources.h"
#include "system/Log.h"

namespace kes {

// Loads animation files by way of the mesh loader and keeps the first animation of each as a
// shared resource. CreateAnimation resolves the name, looks for a loaded resource, and otherwise
// loads a temporary mesh and takes its animation. The loader handler starts out null, so each use
// of it there is guarded.
cAnimationManager::cAnimationManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem()),
      mpGraphics(apGraphics),
      mpResources(apResources),
      mpMeshLoaderHandler(nullptr) {}

cAnimationManager::~cAnimationManager() {
  DestroyAll();
  Log(" Done with animations\n");
}

iResourceBase* cAnimationManager::Create(const tString& asName) { return CreateAnimation(asName); }

cAnimation* cAnimationManager::CreateAnimation(const tString& asName) {
  // Each return below is preceded by EndLoad, which keeps the pair matched; a new early exit has
  // to do the same.
  BeginLoad(asName);

  const tString sName = mpMeshLoaderHandler ? mpMeshLoaderHandler->NameWithFoundExt(asName, mpFileSearcher) : asName;
  if (sName.empty()) {
    Error("Couldn't create mesh '%s'\n", asName.c_str());
    EndLoad();
    return nullptr;
  }

  tString sPath;
  cAnimation* pAnimation = static_cast<cAnimation*>(FindLoadedResource(sName, sPath));
  // No animation but a path means the file was found and is not loaded yet. With neither, the load
  // is skipped and the error further down reports it.
  if (pAnimation == nullptr && !sPath.empty()) {
    cMesh* pMesh = mpMeshLoaderHandler ? mpMeshLoaderHandler->LoadMesh(sPath, 0) : nullptr;
    if (pMesh == nullptr) {
      Error("Couldn't load animation from '%s'\n", sPath.c_str());
      EndLoad();
      return nullptr;
    }
    if (pMesh->GetAnimationNum() <= 0) {
      Error("No animations found in '%s'\n", sPath.c_str());
      delete pMesh;
      EndLoad();
      return nullptr;
    }
    pAnimation = pMesh->GetAnimation(0);
    // Every animation leaves the mesh, so the mesh deletes none; the others were never
    // asked for and are freed here.
    for (int i = 1; i < pMesh->GetAnimationNum(); ++i) delete pMesh->GetAnimation(i);
    // This has to come before the delete, since the mesh would otherwise still hold pAnimation.
    pMesh->ClearAnimations(false);
    delete pMesh;
    AddResource(pAnimation);
  }

  if (pAnimation) {
    pAnimation->IncUserCount();
  } else {
    Error("Couldn't create animation '%s'\n", asName.c_str());
  }
  EndLoad();
  return pAnimation;
}

void cAnimationManager::Destroy(iResourceBase* apResource) { DestroyWithLastUser(apResource); }

}  // namespace kes
