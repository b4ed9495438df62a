// Loading and sharing sound entity data, and preloading their sounds.
#include "sound/SoundEntityManager.h"

#include "resources/Resources.h"
#include "sound/Sound.h"
#include "sound/SoundChannel.h"
#include "sound/SoundEntityData.h"
#include "sound/SoundHandler.h"
#include "system/Log.h"

namespace kes {

// Loads sound entity files by name and shares one data object among everyone who asks for the same
// file. A request first looks among the loaded resources, reads the file only if it is not there,
// and adds one user for each success, which Destroy later takes back. Preload goes through the
// same path and keeps its user, then has the sound handler load the sounds that the data names.
cSoundEntityManager::cSoundEntityManager(cSound* apSound, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem()),
      mpSound(apSound),
      mpResources(apResources) {}

cSoundEntityManager::~cSoundEntityManager() {
  // This has to run here: once this destructor has finished, virtual calls no longer reach this
  // class's Destroy.
  DestroyAll();
  Log(" Done with sound entities\n");
}

iResourceBase* cSoundEntityManager::Create(const tString& asName) { return CreateSoundEntity(asName); }

cSoundEntityData* cSoundEntityManager::CreateSoundEntity(const tString& asName) {
  BeginLoad(asName);
  const tString sFile = cString::SetFileExt(asName, "snt");
  tString sPath;
  cSoundEntityData* pData = static_cast<cSoundEntityData*>(FindLoadedResource(sFile, sPath));
  // A null result with a path means the file exists but is not loaded yet; without a path it was
  // not found.
  if (pData == nullptr && !sPath.empty()) {
    pData = new cSoundEntityData(sFile);
    if (pData->CreateFromFile(sPath)) {
      // The data is registered only after it was read in full, so the failed case below can simply
      // delete it.
      AddResource(pData);
      pData->IncUserCount();
    } else {
      delete pData;
      pData = nullptr;
      Error("Couldn't create SoundEntity '%s'\n", sFile.c_str());
    }
  } else if (pData) {
    pData->IncUserCount();
  } else {
    Error("Couldn't create SoundEntity '%s'\n", sFile.c_str());
  }
  EndLoad();
  return pData;
}

void cSoundEntityManager::Destroy(iResourceBase* apResource) { DestroyWithLastUser(apResource); }

void cSoundEntityManager::Unload(iResourceBase* apResource) { (void)apResource; }

void cSoundEntityManager::Preload(const tString& asFile) {
  cSoundEntityData* pData = CreateSoundEntity(asFile);
  if (pData == nullptr) {
    Warning("Couldn't preload sound '%s'\n", asFile.c_str());
    return;
  }
  cSoundHandler* pHandler = mpSound ? mpSound->GetSoundHandler() : nullptr;
  if (pHandler == nullptr) return;
  for (const tString* pName : {&pData->GetMainSoundName(), &pData->GetStartSoundName(), &pData->GetStopSoundName()}) {
    if (pName->empty()) continue;
    // The channel is made only for its side effect, loading every variant of the sound or its
    // stream. It never enters the handler's lists, so it is deleted here; a null one does no harm.
    iSoundChannel* pChannel = pHandler->CreateChannel(*pName, 0);
    delete pChannel;
  }
}

}  // namespace kes
