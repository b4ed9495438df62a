// The resource manager base: indexes, load bracketing and logging, purging.
#include "resources/ResourceManager.h"

#include <algorithm>
#include <vector>

#include "resources/FileSearcher.h"
#include "resources/ResourceBase.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"

namespace kes {

// Keeps resources in two indexes, by handle and by lower-case name, and frees them by user count.
// A derived manager brackets a load with BeginLoad and EndLoad, looks for an existing resource
// with FindLoadedResource, and registers a new one with AddResource. Releasing goes through
// DropUser, and RemoveResource clears the indexes before the delete. This tab count is static, so
// managers share it and a load nested in another manager's load is indented deeper in the log.
int iResourceManager::mlTabCount = 0;

// Orders by users, highest first, then by latest use. Resources with (users, time) of (0, 20), (2,
// 10) and (0, 50) become (2, 10), (0, 50), (0, 20), so the longest unused end up last, where
// DestroyUnused cuts.
bool cSortResources::operator()(iResourceBase* apResourceA, iResourceBase* apResourceB) const {
  unsigned int lUsersA = static_cast<unsigned int>(apResourceA->GetUserCount());
  unsigned int lUsersB = static_cast<unsigned int>(apResourceB->GetUserCount());
  if (lUsersA != lUsersB) return lUsersA > lUsersB;
  return apResourceA->GetTime() > apResourceB->GetTime();
}

iResourceManager::iResourceManager(cFileSearcher* apFileSearcher, iLowLevelResources* apLowLevelResources,
                                   iLowLevelSystem* apLowLevelSystem)
    : mlHandleCount(0),
      mpFileSearcher(apFileSearcher),
      mpLowLevelResources(apLowLevelResources),
      mpLowLevelSystem(apLowLevelSystem),
      mlTimeStart(0) {}

// Frees no resources. Destroy is virtual and the derived part is already gone here, so a derived
// destructor has to call DestroyAll itself, as cMeshManager does.
iResourceManager::~iResourceManager() = default;

void iResourceManager::Update(float afTimeStep) { (void)afTimeStep; }

iResourceBase* iResourceManager::GetByName(const tString& asName) {
  tResourceNameMapIt it = m_mapNameResources.find(cString::ToLowerCase(asName));
  return it == m_mapNameResources.end() ? nullptr : it->second;
}

iResourceBase* iResourceManager::GetByHandle(unsigned int alHandle) {
  tResourceHandleMapIt it = m_mapHandleResources.find(alHandle);
  return it == m_mapHandleResources.end() ? nullptr : it->second;
}

cResourceBaseIterator iResourceManager::GetResourceBaseIterator() { return cResourceBaseIterator(&m_mapNameResources); }

void iResourceManager::DestroyUnused(int alMaxToKeep) {
  if (alMaxToKeep < 0) return;
  if (static_cast<int>(m_mapHandleResources.size()) <= alMaxToKeep) return;

  // Works on a copy of the pointers, because RemoveResource erases from the map during the purge.
  std::vector<iResourceBase*> vResources;
  vResources.reserve(m_mapHandleResources.size());
  for (auto& entry : m_mapHandleResources) vResources.push_back(entry.second);
  // Stable, so that resources equal in users and time keep their handle order.
  std::stable_sort(vResources.begin(), vResources.end(), cSortResources());

  for (size_t i = static_cast<size_t>(alMaxToKeep); i < vResources.size(); ++i) {
    iResourceBase* pRes = vResources[i];
    // Resources in use survive beyond the limit. With a limit of 2 and user counts 3, 1, 1, 0, 0,
    // the last three are visited, two are deleted and three remain.
    if (pRes->GetUserCount() != 0) continue;
    RemoveResource(pRes);
    delete pRes;
  }
}

void iResourceManager::DestroyAll() {
  // Starts again from begin() each round because Destroy erases the entry. The loop ends only if
  // the derived Destroy removes the resource from the handle index; the zeroed user count makes
  // DropUser agree at once.
  while (!m_mapHandleResources.empty()) {
    iResourceBase* pRes = m_mapHandleResources.begin()->second;
    if (pRes->GetUserCount() != 0) pRes->SetUserCount(0);
    Destroy(pRes);
  }
}

bool iResourceManager::IsRegistered(iResourceBase* apResource) {
  // The pointer is compared too, since a resource that was never added can carry a handle that
  // belongs to another one.
  return apResource != nullptr && GetByHandle(apResource->GetHandle()) == apResource;
}

void iResourceManager::RemoveResource(iResourceBase* apResource) {
  // Only the resource's own entries: a resource made outside the manager still carries the
  // handle 0 of its construction, which belongs to the manager's first resource, and an
  // earlier resource of the same lower-case name keeps its place in the name index.
  tResourceHandleMapIt itHandle = m_mapHandleResources.find(apResource->GetHandle());
  if (itHandle != m_mapHandleResources.end() && itHandle->second == apResource) m_mapHandleResources.erase(itHandle);
  tResourceNameMapIt it = m_mapNameResources.find(cString::ToLowerCase(apResource->GetName()));
  if (it != m_mapNameResources.end() && it->second == apResource) m_mapNameResources.erase(it);
}

void iResourceManager::DestroyWithLastUser(iResourceBase* apResource) {
  if (apResource == nullptr || !DropUser(apResource)) return;
  RemoveResource(apResource);
  delete apResource;
}

// Returns true when the caller should delete the resource. A count of 2 drops to 1 and gives
// false; a count of 1 or 0 ends at 0 and gives true.
bool iResourceManager::DropUser(iResourceBase* apResource) {
  if (apResource->GetUserCount() > 1) {
    apResource->DecUserCount();
    return false;
  }
  apResource->SetUserCount(0);
  return true;
}

// Has three outcomes: a loaded resource with an empty path, null with the path of a file to load,
// or null with an empty path when no file was found. Test the pointer before the path. The user
// count is left to the caller.
iResourceBase* iResourceManager::FindLoadedResource(const tString& asName, tString& asFilePath) {
  iResourceBase* pResource = GetByName(asName);
  if (pResource != nullptr) {
    asFilePath = "";
    return pResource;
  }
  asFilePath = mpFileSearcher != nullptr ? mpFileSearcher->GetFilePath(asName) : tString();
  return nullptr;
}

tString iResourceManager::GetTabs() {
  tString sTabs;
  for (int i = 0; i < mlTabCount; ++i) sTabs += "  ";
  return sTabs;
}

// Needs a matching EndLoad on every way out, failures included, or later log lines stay indented.
void iResourceManager::BeginLoad(const tString& asFile) {
  (void)asFile;
  mlTimeStart = GetApplicationTime();
  ++mlTabCount;
}

void iResourceManager::EndLoad() { --mlTabCount; }

void iResourceManager::AddResource(iResourceBase* apResource, bool abLog) {
  // The handle must be set before the inserts, as it is the key of the first. The user count is
  // not touched; CreateMesh raises it afterwards.
  apResource->SetHandle(GetHandle());
  m_mapHandleResources.insert(tResourceHandleMap::value_type(apResource->GetHandle(), apResource));
  // insert keeps an existing entry: the first resource of a lower-case name stays indexed.
  m_mapNameResources.insert(tResourceNameMap::value_type(cString::ToLowerCase(apResource->GetName()), apResource));

  if (abLog && iResourceBase::mbLogCreateAndDelete) {
    unsigned int lTime = GetApplicationTime() - mlTimeStart;
    Log("%sLoaded resource %s in %d ms\n", GetTabs().c_str(), apResource->GetName().c_str(), static_cast<int>(lTime));
    apResource->SetLogDestruction(true);
  }
}

unsigned int iResourceManager::GetHandle() { return mlHandleCount++; }

}  // namespace kes
