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

/// When two folders hold a file of the same name (in any letter case), the folder registered
/// first wins. No file system access happens after a folder is indexed: files added, renamed
/// or removed later are not seen until the folders are cleared and added again.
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
  /// "/". File names are case-sensitive on this system while the data names folders in any
  /// case, so each part of the folder path that does not exist as written is matched against
  /// the folders on disk ignoring case; the index stores the folder as it is on disk. A folder
  /// already registered (in any spelling that leads to the same folder) is skipped; one that
  /// does not exist or can't be listed adds nothing, reports nothing and still counts as
  /// registered.
  void AddDirectory(tString asPath, tString asMask);
  /// Forgets every folder and every file.
  void ClearDirectories();

  /// The path of the file named asName (bare name with extension, any letter case): the
  /// registered folder as on disk, "/" and the file's name as on disk. "" when no folder
  /// holds it, and for a name with a folder part.
  tString GetFilePath(const tString& asName);

 private:
  tFilePathMap m_mapFiles;
  std::set<tString> m_setLoadedDirs;
  iLowLevelResources* mpLowLevelResources;
};

}  // namespace kes
