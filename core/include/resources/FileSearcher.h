#pragma once
// The index that turns a resource's bare file name into a path the program can open: every
// file of every registered resource folder, keyed by its name in lower case.

#include <map>
#include <set>

#include "system/String.h"

namespace kes {

class iLowLevelResources;

typedef std::multimap<tString, tString> tFilePathMap;
typedef tFilePathMap::iterator tFilePathMapIt;

/// When two folders hold a file of the same name, the folder registered first wins.
/// Main thread only.
class cFileSearcher {
 public:
  /// The resource back end is not owned; it lists the folders.
  explicit cFileSearcher(iLowLevelResources* apLowLevelResources);
  ~cFileSearcher();

  cFileSearcher(const cFileSearcher&) = delete;
  cFileSearcher& operator=(const cFileSearcher&) = delete;

  /// Indexes every file directly in asPath whose name matches asMask ("?" one character,
  /// "*" any run, letter case ignored; "*.*" needs a dot in the name). "\" separators become
  /// "/". A folder already registered is skipped; one that can't be listed adds nothing
  /// and still counts as registered.
  void AddDirectory(tString asPath, tString asMask);
  /// Forgets every folder and every file.
  void ClearDirectories();

  /// The path of the file named asName (bare name with extension, any letter case): the
  /// registered folder, "/" and the name as it is on disk. "" when no folder holds it.
  tString GetFilePath(const tString& asName);

 private:
  tFilePathMap m_mapFiles;
  std::set<tString> m_setLoadedDirs;
  iLowLevelResources* mpLowLevelResources;
};

}  // namespace kes
