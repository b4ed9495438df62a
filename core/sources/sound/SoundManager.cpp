// Sound data loading by name and the per-channel user count.
#include "sound/SoundManager.h"

#include "resources/Resources.h"
#include "sound/LowLevelSound.h"
#include "sound/Sound.h"
#include "sound/SoundData.h"
#include "system/Log.h"

namespace kes {

cSoundManager::cSoundManager(cSound* apSound, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem()),
      mpSound(apSound),
      mpResources(apResources) {
  // The format list is filled once, here. Without a low level sound it stays empty, so names
  // without an extension then find nothing.
  if (mpSound && mpSound->GetLowLevel()) mpSound->GetLowLevel()->GetSupportedFormats(mlstFileFormats);
}

cSoundManager::~cSoundManager() {
  DestroyAll();
  Log(" Done with sounds\n");
}

iResourceBase* cSoundManager::Create(const tString& asName) { return CreateSoundData(asName, false, false); }

// A null path-less result means that no file was found, while mbLastLoadRefused is set only when a
// file was found and the low level loader returned null for it. Each call resets the flag first,
// so it speaks for the latest call alone.
iSoundData* cSoundManager::CreateSoundData(const tString& asName, bool abStream, bool abLoopStream) {
  mbLastLoadRefused = false;
  BeginLoad(asName);
  tString sPath;
  iSoundData* pData = FindData(asName, sPath);
  if (pData == nullptr && !sPath.empty() && mpSound && mpSound->GetLowLevel()) {
    pData = mpSound->GetLowLevel()->LoadSoundData(cString::GetFileName(sPath), sPath, "", abStream, abLoopStream);
    if (pData) {
      AddResource(pData);
      pData->SetSoundManager(this);
    } else {
      mbLastLoadRefused = true;
    }
  }
  EndLoad();
  return pData;
}

// True means the data is loaded already or a file for it exists; it does not tell whether any
// preparing was done.
bool cSoundManager::PrepareSoundData(const tString& asName) {
  tString sPath;
  if (FindData(asName, sPath) != nullptr) return true;
  if (sPath.empty()) return false;
  if (mpSound && mpSound->GetLowLevel()) mpSound->GetLowLevel()->PrepareSoundData(sPath);
  return true;
}

void cSoundManager::DropPreparedSoundData() {
  if (mpSound && mpSound->GetLowLevel()) mpSound->GetLowLevel()->DropPreparedSoundData();
}

iSoundData* cSoundManager::FindData(const tString& asName, tString& asFilePath) {
  if (!cString::GetFileExt(asName).empty()) {
    return static_cast<iSoundData*>(FindLoadedResource(asName, asFilePath));
  }
  iSoundData* pData = nullptr;
  asFilePath = "";
  // The order of the formats decides: the search stops at the first extension that gives loaded
  // data or a file path, even if a later one would match too.
  for (const tString& sExt : mlstFileFormats) {
    pData = static_cast<iSoundData*>(FindLoadedResource(cString::SetFileExt(asName, sExt), asFilePath));
    if (pData || !asFilePath.empty()) break;
  }
  return pData;
}

std::list<tString> cSoundManager::FileNamesOf(const tString& asName) const {
  if (!cString::GetFileExt(asName).empty()) return {asName};
  std::list<tString> lstNames;
  for (const tString& sExt : mlstFileFormats)
    lstNames.push_back(cString::SetFileExt(asName, cString::ToLowerCase(sExt)));
  return lstNames;
}

void cSoundManager::Destroy(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  // A count already at zero is left alone, so a surplus call cannot push it below zero.
  if (apResource->GetUserCount() <= 0) return;
  apResource->DecUserCount();
  iSoundData* pData = static_cast<iSoundData*>(apResource);
  // Only a stream goes with its last user, and the pointer is dead afterwards. Other data stays
  // loaded until DestroyAll.
  if (pData->IsStream() && !pData->HasUsers()) {
    RemoveResource(apResource);
    delete apResource;
  }
}

void cSoundManager::DestroyAll() {
  // The loop starts from begin() again each time and ends only because RemoveResource takes the
  // entry out of the map.
  while (!m_mapHandleResources.empty()) {
    iResourceBase* pRes = m_mapHandleResources.begin()->second;
    RemoveResource(pRes);
    delete pRes;
  }
}

// Unlike Destroy, this leaves the user count as it is.
void cSoundManager::DestroyUnusedStream(iSoundData* apData) {
  if (apData == nullptr || !apData->IsStream() || apData->HasUsers()) return;
  RemoveResource(apData);
  delete apData;
}

void cSoundManager::Unload(iResourceBase* apResource) { (void)apResource; }

}  // namespace kes
