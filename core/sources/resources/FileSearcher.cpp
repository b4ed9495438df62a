// The file searcher: resource folders indexed by lower-case bare file name.
#include "resources/FileSearcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "resources/LowLevelResources.h"
#include "system/SystemTypes.h"

namespace kes {

namespace {

// Appends a folder name to a path, with one "/" between them.
void AppendPart(tString& asPath, const tString& asName) {
  if (!asPath.empty() && asPath.back() != '/') asPath.push_back('/');
  asPath += asName;
}

// The folder inside the open folder alParentFd whose name equals asName ignoring letter case;
// "" when there is none. Of several such folders the one that sorts first is taken, so the
// answer does not depend on the order the system lists them in.
tString FindFolderIgnoringCase(int alParentFd, const tString& asName) {
  const int lListFd = openat(alParentFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lListFd < 0) return tString();
  DIR* pDir = fdopendir(lListFd);
  if (pDir == nullptr) {
    close(lListFd);
    return tString();
  }
  const tString sWanted = cString::ToLowerCase(asName);
  tString sFound;
  while (struct dirent* pEntry = readdir(pDir)) {
    const tString sEntry = pEntry->d_name;
    if (sEntry.size() != sWanted.size() || cString::ToLowerCase(sEntry) != sWanted) continue;
    if (!sFound.empty() && sEntry >= sFound) continue;
    struct stat info;
    if (fstatat(alParentFd, sEntry.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode)) sFound = sEntry;
  }
  closedir(pDir);
  return sFound;
}

// asPath ("/" separators) spelled as the folders are on disk. Each part that doesn't exist as
// written is looked for ignoring case; once a part can't be found at all, the rest is kept as
// given. Repeated separators collapse and trailing ones go, so every spelling of one folder
// gives the same text. The walk holds the folder reached so far open and looks each part up
// inside it, so a path of N parts costs O(N), however long.
tString ResolveFolderCase(const tString& asPath) {
  const bool bAbsolute = !asPath.empty() && asPath[0] == '/';
  tString sResolved = bAbsolute ? "/" : "";
  int lDirFd = open(bAbsolute ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  tString sPart;
  size_t lStart = 0;
  while (lStart <= asPath.size()) {
    size_t lEnd = asPath.find('/', lStart);
    if (lEnd == tString::npos) lEnd = asPath.size();
    sPart.assign(asPath, lStart, lEnd - lStart);
    lStart = lEnd + 1;
    if (sPart.empty()) continue;

    if (lDirFd >= 0) {
      int lNextFd = openat(lDirFd, sPart.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (lNextFd < 0 && sPart != "." && sPart != "..") {
        const tString sOnDisk = FindFolderIgnoringCase(lDirFd, sPart);
        if (!sOnDisk.empty()) {
          sPart = sOnDisk;
          lNextFd = openat(lDirFd, sPart.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
      }
      close(lDirFd);
      lDirFd = lNextFd;
    }
    AppendPart(sResolved, sPart);
  }
  if (lDirFd >= 0) close(lDirFd);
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
    tString sFilePath = sDir;
    AppendPart(sFilePath, sName);
    m_mapFiles.insert(tFilePathMap::value_type(cString::ToLowerCase(sName), sFilePath));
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
