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

/// The default settings of the data set (asDataFolder/config/default_settings.cfg), changed to
/// start asMapFile at asStartPos with no logos, menu or intro, in a 400 by 300 window; empty when
/// the file is missing or not the shipped one.
inline std::string StartMapSettings(const std::string& asDataFolder, const std::string& asMapFile,
                                    const std::string& asStartPos) {
  std::ifstream file(asDataFolder + "/config/default_settings.cfg");
  std::stringstream text;
  text << file.rdbuf();
  std::string sText = text.str();
  const std::string vFrom[] = {"File=\"map01_warehouse.dae\" StartPos=\"PlayerStart\"",
                               "ShowPreMenu=\"true\" ShowMenu=\"true\" ShowIntro=\"true\"",
                               "Width=\"800\" Height=\"600\""};
  const std::string vTo[] = {"File=\"" + asMapFile + "\" StartPos=\"" + asStartPos + "\"",
                             "ShowPreMenu=\"false\" ShowMenu=\"false\" ShowIntro=\"false\"",
                             "Width=\"400\" Height=\"300\""};
  for (int i = 0; i < 3; ++i) {
    const size_t lAt = sText.find(vFrom[i]);
    if (lAt == std::string::npos) return "";
    sText.replace(lAt, vFrom[i].size(), vTo[i]);
  }
  return sText;
}

}  // namespace datasetmaps
