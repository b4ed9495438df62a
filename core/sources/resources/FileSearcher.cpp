// The file searcher: resource folders indexed by lower-case bare file name.
#include "resources/FileSearcher.h"

#include "resources/LowLevelResources.h"
#include "system/SystemTypes.h"

namespace kes {

cFileSearcher::cFileSearcher(iLowLevelResources* apLowLevelResources) : mpLowLevelResources(apLowLevelResources) {}

cFileSearcher::~cFileSearcher() = default;

void cFileSearcher::AddDirectory(tString asPath, tString asMask) {
  // File names are case-sensitive here, so the folder keeps its letter case: the index
  // must hand out paths that open. Only the separators are normalised.
  tString sDir = cString::ReplaceCharTo(asPath, "\\", "/");
  if (m_setLoadedDirs.find(sDir) != m_setLoadedDirs.end()) return;
  m_setLoadedDirs.insert(sDir);

  tWStringList lstFileNames;
  mpLowLevelResources->FindFilesInDir(lstFileNames, cString::To16Char(sDir), cString::To16Char(asMask));

  tString sPrefix = sDir;
  if (sPrefix.empty() || (sPrefix.back() != '/' && sPrefix.back() != '\\')) sPrefix += "/";

  for (const tWString& sWName : lstFileNames) {
    tString sName = cString::To8Char(sWName);
    // A multimap inserts after equal keys, so the first folder's file stays first.
    m_mapFiles.insert(tFilePathMap::value_type(cString::ToLowerCase(sName), sPrefix + sName));
  }
}

void cFileSearcher::ClearDirectories() {
  m_mapFiles.clear();
  m_setLoadedDirs.clear();
}

tString cFileSearcher::GetFilePath(const tString& asName) {
  // lower_bound, not find: among equal keys find may return any entry.
  tString sKey = cString::ToLowerCase(asName);
  tFilePathMapIt it = m_mapFiles.lower_bound(sKey);
  return (it == m_mapFiles.end() || it->first != sKey) ? tString() : it->second;
}

}  // namespace kes
