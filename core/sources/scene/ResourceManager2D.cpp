// Shared loading and releasing of the 2D world's file resources.
#include "scene/ResourceManager2D.h"

#include "resources/ResourceBase.h"
#include "resources/Resources.h"
#include "system/Log.h"

namespace kes {

iResourceManager2D::iResourceManager2D(cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem()) {}

void iResourceManager2D::Destroy(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  if (apResource->HasUsers()) apResource->DecUserCount();
  if (!apResource->HasUsers()) {
    RemoveResource(apResource);
    delete apResource;
  }
}

iResourceBase* iResourceManager2D::CreateShared(
    const tString& asName, const tString& asExt, const char* asError,
    const std::function<iResourceBase*(const tString&, const tString&)>& aLoad) {
  BeginLoad(asName);
  const tString sFile = cString::SetFileExt(asName, asExt);
  tString sPath;
  iResourceBase* pResource = FindLoadedResource(sFile, sPath);
  if (pResource) {
    pResource->IncUserCount();
  } else if (!sPath.empty()) {
    pResource = aLoad(sFile, sPath);
    if (pResource) {
      AddResource(pResource);
      pResource->IncUserCount();
    }
  } else {
    Error(asError, sFile.c_str());
  }
  EndLoad();
  return pResource;
}

}  // namespace kes
