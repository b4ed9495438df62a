// The world cache: one extra user on the materials, meshes and animations of the maps around
// a map change.
#include "WorldCache.h"

#include "Init.h"
#include "game/Game.h"
#include "resources/AnimationManager.h"
#include "resources/MaterialManager.h"
#include "resources/MeshManager.h"
#include "resources/ResourceBase.h"
#include "resources/Resources.h"

namespace {

// Each list entry stands for one user taken. Calling this twice without giving back lists a
// resource twice, with two users to return.
void TakeAll(kes::iResourceManager* apManager, std::list<kes::iResourceBase*>& alstOut) {
  kes::cResourceBaseIterator it = apManager->GetResourceBaseIterator();
  while (it.HasNext()) {
    kes::iResourceBase* pResource = it.Next();
    pResource->IncUserCount();
    alstOut.push_back(pResource);
  }
}

void GiveBack(kes::iResourceManager* apManager, std::list<kes::iResourceBase*>& alstList) {
  // One Destroy call per entry returns the user taken for it. The list has to be emptied
  // afterwards, or the next call would return users that were not taken here.
  for (kes::iResourceBase* pResource : alstList) apManager->Destroy(pResource);
  alstList.clear();
}

}  // namespace

cWorldCache::cWorldCache(cInit* apInit) : mpInit(apInit), mpResources(apInit->mpGame->GetResources()) {}

// The resource managers must still exist at this point, since giving back calls into them.
cWorldCache::~cWorldCache() { DecResources(); }

// To bridge a map change, call this while the old map's resources are still loaded, and
// DecResources once the new map has taken its own users.
void cWorldCache::AddResources() {
  TakeAll(mpResources->GetMaterialManager(), mlstMaterials);
  TakeAll(mpResources->GetMeshManager(), mlstMeshes);
  TakeAll(mpResources->GetAnimationManager(), mlstAnimations);
}

void cWorldCache::DecResources() {
  GiveBack(mpResources->GetMaterialManager(), mlstMaterials);
  GiveBack(mpResources->GetMeshManager(), mlstMeshes);
  GiveBack(mpResources->GetAnimationManager(), mlstAnimations);
}
