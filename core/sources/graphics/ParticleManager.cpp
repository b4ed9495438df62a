// The particle manager: particle files found by type, loaded once and cached to shut-down.
#include "graphics/ParticleManager.h"

#include "graphics/ParticleSystem3D.h"
#include "graphics/ParticleSystemData3D.h"
#include "resources/FileSearcher.h"
#include "resources/Resources.h"
#include "system/Log.h"

namespace kes {

// Creates 3D particle systems from definitions that are looked up by type name and loaded on first
// request. CreatePS3D and Preload both go through FindOrLoad, which searches the cache before the
// disk. Each system created adds one user to its definition, and Destroy gives one back without
// deleting anything. The destructor clears the counts and frees what is left.
cParticleManager::cParticleManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem()),
      mpGraphics(apGraphics),
      mpResources(apResources) {}

cParticleManager::~cParticleManager() {
  // The counts are cleared first so that definitions still marked as used are released as well.
  cResourceBaseIterator it = GetResourceBaseIterator();
  while (it.HasNext()) it.Next()->SetUserCount(0);
  DestroyUnused(0);
  Log(" Done with particles\n");
}

iResourceBase* cParticleManager::Create(const tString& asName) {
  (void)asName;
  // Definitions are made through FindOrLoad, so this general entry yields nothing.
  return nullptr;
}

void cParticleManager::Destroy(iResourceBase* apResource) {
  if (apResource && apResource->GetUserCount() > 0) apResource->DecUserCount();
}

cParticleSystemData3D* cParticleManager::FindOrLoad(const tString& asType) {
  // The key drops the extension and the case, so "Fire.ps" and "fire" share one definition.
  const tString sKey = cString::ToLowerCase(cString::SetFileExt(asType, ""));
  cParticleSystemData3D* pData = static_cast<cParticleSystemData3D*>(GetByName(sKey));
  if (pData) return pData;

  const tString sFile = cString::SetFileExt(asType, "ps");
  const tString sPath = mpFileSearcher ? mpFileSearcher->GetFilePath(sFile) : "";
  if (sPath.empty()) {
    Error("Couldn't find particle system file '%s'\n", sFile.c_str());
    // A failure is not remembered, so the next request for this type searches again.
    return nullptr;
  }

  BeginLoad(sFile);
  pData = new cParticleSystemData3D(sKey, mpResources, mpGraphics);
  if (!pData->LoadFromFile(sPath)) {
    Error("Can't load data from particle system file '%s'\n", sKey.c_str());
    delete pData;
    // Each BeginLoad needs its EndLoad, on the failing path too.
    EndLoad();
    return nullptr;
  }
  AddResource(pData);
  EndLoad();
  return pData;
}

cParticleSystem3D* cParticleManager::CreatePS3D(const tString& asName, const tString& asType, cVector3f avSize,
                                                const cMatrixf& a_mtxTransform) {
  cParticleSystemData3D* pData = FindOrLoad(asType);
  if (pData == nullptr) return nullptr;

  // Counted before the system is built, and taken back below if building fails.
  pData->IncUserCount();
  cParticleSystem3D* pPS = pData->Create(asName, avSize, a_mtxTransform);
  if (pPS == nullptr) {
    // No system holds the user, so none would ever give it back.
    pData->DecUserCount();
    return nullptr;
  }

  pPS->SetDataName(asType);
  pPS->SetDataSize(avSize);
  pPS->SetParticleManager(this);
  return pPS;
}

// Adds no user; it only makes sure a later CreatePS3D finds the definition loaded.
void cParticleManager::Preload(const tString& asFile) { FindOrLoad(asFile); }

cParticleSystem3D* cParticleManager::CreatePS2D(const tString& asName, cVector3f avSize) {
  (void)asName;
  (void)avSize;
  return nullptr;
}

void cParticleManager::AddData3D(cParticleSystemData3D* apData) {
  // Puts a definition built elsewhere into the same store that FindOrLoad searches; null is
  // ignored.
  if (apData) AddResource(apData);
}

}  // namespace kes
