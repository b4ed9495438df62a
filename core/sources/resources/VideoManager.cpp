// The video manager: a new stream per request, through the loader of the file's extension.
#include "resources/VideoManager.h"

#include "resources/FileSearcher.h"
#include "resources/Resources.h"
#include "resources/VideoStream.h"
#include "system/Log.h"

namespace kes {

// Without resources the base class gets null pointers. CreateVideo then finds no path and reports
// each file as missing.
cVideoManager::cVideoManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager(apResources ? apResources->GetFileSearcher() : nullptr,
                       apResources ? apResources->GetLowLevel() : nullptr,
                       apResources ? apResources->GetLowLevelSystem() : nullptr),
      mpGraphics(apGraphics),
      mpResources(apResources) {}

// The streams are destroyed while the loaders that made them still exist.
cVideoManager::~cVideoManager() {
  DestroyAll();
  for (iVideoStreamLoader* pLoader : mlstVideoLoaders) delete pLoader;
}

// The manager takes ownership of the loader. Loaders are asked in the order they were added, so
// the first one to list an extension gets it.
void cVideoManager::AddVideoLoader(iVideoStreamLoader* apLoader) { mlstVideoLoaders.push_back(apLoader); }

// Only the requested extension is lowered, so "intro.AVI" finds a loader that lists "avi", but
// loaders must list theirs in lower case.
iVideoStreamLoader* cVideoManager::GetLoader(const tString& asName) {
  const tString sExt = cString::ToLowerCase(cString::GetFileExt(asName));
  for (iVideoStreamLoader* pLoader : mlstVideoLoaders) {
    for (const tString& sLoaderExt : pLoader->GetExtensions()) {
      if (sLoaderExt == sExt) return pLoader;
    }
  }
  return nullptr;
}

iResourceBase* cVideoManager::Create(const tString& asName) { return CreateVideo(asName); }

iVideoStream* cVideoManager::CreateVideo(const tString& asName) {
  BeginLoad(asName);
  const tString sPath = mpFileSearcher ? mpFileSearcher->GetFilePath(asName) : tString();
  if (sPath.empty()) {
    EndLoad();
    Error("Video file '%s' could not be found!\n", asName.c_str());
    return nullptr;
  }
  iVideoStreamLoader* pLoader = GetLoader(asName);
  if (pLoader == nullptr) {
    Error("Could not find a loader for '%s'\n", asName.c_str());
    EndLoad();
    return nullptr;
  }
  iVideoStream* pVideo = pLoader->Create(asName);
  // A stream is registered only after its file has loaded, so Update never meets one that failed.
  if (pVideo && pVideo->LoadFromFile(sPath)) {
    AddResource(pVideo, true);
    EndLoad();
    return pVideo;
  }
  EndLoad();
  // The pointer is null if the loader made nothing, and deleting null does nothing.
  delete pVideo;
  Error("Could not load video '%s'\n", asName.c_str());
  return nullptr;
}

// Deletes at once without looking at user counts, since streams aren't shared. Removal comes first
// so the resource maps never hold a freed pointer.
void cVideoManager::Destroy(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  RemoveResource(apResource);
  delete apResource;
}

void cVideoManager::Update(float afTimeStep) {
  for (auto& entry : m_mapHandleResources) static_cast<iVideoStream*>(entry.second)->Update(afTimeStep);
}

}  // namespace kes
