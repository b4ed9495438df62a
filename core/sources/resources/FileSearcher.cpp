// The file searcher: resource folders indexed by lower-case bare file name.
#include "resources/FileSearcher.h"

#include <dirent.h>
#include <sys/stat.h>

#include "resources/LowLevelResources.h"
#include "system/SystemTypes.h"

namespace kes {

namespace {

bool IsFolder(const tString& asPath) {
  struct stat info;
  return stat(asPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

tString JoinPath(const tString& asFolder, const tString& asName) {
  if (asFolder.empty()) return asName;
  return asFolder.back() == '/' ? asFolder + asName : asFolder + "/" + asName;
}

// The folder inside asParent whose name equals asName ignoring letter case; "" when there is
// none. Of several such folders the one that sorts first is taken, so the answer does not
// depend on the order the system lists them in.
tString FindFolderIgnoringCase(const tString& asParent, const tString& asName) {
  DIR* pDir = opendir(asParent.empty() ? "." : asParent.c_str());
  if (pDir == nullptr) return tString();
  const tString sWanted = cString::ToLowerCase(asName);
  tString sFound;
  while (struct dirent* pEntry = readdir(pDir)) {
    const tString sEntry = pEntry->d_name;
    if (cString::ToLowerCase(sEntry) != sWanted) continue;
    if (!sFound.empty() && sEntry >= sFound) continue;
    if (IsFolder(JoinPath(asParent, sEntry))) sFound = sEntry;
  }
  closedir(pDir);
  return sFound;
}

// asPath ("/" separators) spelled as the folders are on disk. Each part that doesn't exist as
// written is looked for ignoring case; once a part can't be found at all, the rest is kept as
// given. Repeated separators collapse and trailing ones go, so every spelling of one folder
// gives the same text.
tString ResolveFolderCase(const tString& asPath) {
  tString sResolved = (!asPath.empty() && asPath[0] == '/') ? "/" : "";
  bool bOnDisk = true;
  size_t lStart = 0;
  while (lStart <= asPath.size()) {
    size_t lEnd = asPath.find('/', lStart);
    if (lEnd == tString::npos) lEnd = asPath.size();
    const tString sPart = asPath.substr(lStart, lEnd - lStart);
    lStart = lEnd + 1;
    if (sPart.empty()) continue;

    tString sNext = JoinPath(sResolved, sPart);
    if (bOnDisk && sPart != "." && sPart != ".." && !IsFolder(sNext)) {
      const tString sOnDisk = FindFolderIgnoringCase(sResolved, sPart);
      if (sOnDisk.empty()) {
        bOnDisk = false;
      } else {
        sNext = JoinPath(sResolved, sOnDisk);
      }
    }
    sResolved = sNext;
  }
  return sResolved;
}

}  // namespace

cFileSearcher::cFileSearcher(iLowLevelResources* apLowLevelResources) : mpLowLevelResources(apLowLevelResources) {}

cFileSearcher::~cFileSearcher() = default;

void cFileSearcher::AddDirectory(tString asPath, tString asMask) {
  const tString sDir = ResolveFolderCase(cString::ReplaceCharTo(asPath, "\\", "/"));
  if (m_setLoadedDirs.find(sDir) != m_setLoadedDirs.end()) return;
  m_setLoadedDirs.insert(sDir);
  if (sDir.empty()) return;

  tWStringList lstFileNames;
  mpLowLevelResources->FindFilesInDir(lstFileNames, cString::To16Char(sDir), cString::To16Char(asMask));

  for (const tWString& sWName : lstFileNames) {
    const tString sName = cString::To8Char(sWName);
    // A multimap inserts after equal keys, so the first folder's file stays first.
    m_mapFiles.insert(tFilePathMap::value_type(cString::ToLowerCase(sName), JoinPath(sDir, sName)));
  }
}

void cFileSearcher::ClearDirectories() {
  m_mapFiles.clear();
  m_setLoadedDirs.clear();
}

tString cFileSearcher::GetFilePath(const tString& asName) {
  // lower_bound, not find: among equal keys find may return any entry.
  const tString sKey = cString::ToLowerCase(asName);
  tFilePathMapIt it = m_mapFiles.lower_bound(sKey);
  return (it == m_mapFiles.end() || it->first != sKey) ? tString() : it->second;
}

}  // namespace kes
