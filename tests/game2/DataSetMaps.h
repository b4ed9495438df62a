#pragma once
// The maps of a data set and their start positions, read from the files alone (no engine), for the
// play tests and benchmarks that visit every map or every start position.
#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace datasetmaps {

/// The map files (".dae") in asMapFolder whose names start with one of avPrefixes (every map for
/// none), by file name, in name order; none when the folder cannot be read.
inline std::vector<std::string> MapFiles(const std::string& asMapFolder,
                                         const std::vector<std::string>& avPrefixes = {}) {
  std::vector<std::string> vMaps;
  DIR* pDir = opendir(asMapFolder.c_str());
  if (pDir == nullptr) return vMaps;
  while (dirent* pEntry = readdir(pDir)) {
    const std::string sName = pEntry->d_name;
    if (sName.size() <= 4 || sName.compare(sName.size() - 4, 4, ".dae") != 0) continue;
    bool bWanted = avPrefixes.empty();
    for (const std::string& sPrefix : avPrefixes)
      if (sName.compare(0, sPrefix.size(), sPrefix) == 0) bWanted = true;
    if (bWanted) vMaps.push_back(sName);
  }
  closedir(pDir);
  std::sort(vMaps.begin(), vMaps.end());
  return vMaps;
}

/// The names of the map file's start positions (its "_start_" nodes, without the mark), in the
/// file's order; none when the file is missing.
inline std::vector<std::string> StartPositions(const std::string& asMapFile) {
  std::ifstream file(asMapFile);
  std::stringstream text;
  text << file.rdbuf();
  const std::string sText = text.str();
  const std::string sMark = "name=\"_start_";
  std::vector<std::string> vNames;
  for (size_t lAt = sText.find(sMark); lAt != std::string::npos; lAt = sText.find(sMark, lAt + 1)) {
    const size_t lFrom = lAt + sMark.size();
    const size_t lEnd = sText.find('"', lFrom);
    if (lEnd == std::string::npos) break;
    vNames.push_back(sText.substr(lFrom, lEnd - lFrom));
  }
  return vNames;
}

}  // namespace datasetmaps
