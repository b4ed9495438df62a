#pragma once
// What the fuzz targets check with: an invariant that fails stops the run with its name; the
// input read as the text of an XML file; and a temporary folder that goes when the target ends.

#include <stdlib.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "system/XmlFile.h"

namespace fuzzsupport {

inline void Require(bool abX, const char* asWhat) {
  if (abX) return;
  std::fprintf(stderr, "%s\n", asWhat);
  std::abort();
}

/// Equal, or both not a number: what a second read of the same text must give back.
inline bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

/// The input parsed as the engine parses a file's text; false when the parser refuses it.
inline bool ParseInputXml(const uint8_t* apData, size_t alSize, TiXmlDocument& aDoc) {
  std::string sReason;
  return kes::ParseXmlText(aDoc, std::string(reinterpret_cast<const char*>(apData), alSize), sReason);
}

/// A new empty folder for the target's files, named after asTag, in TMPDIR (or /tmp); it is removed
/// with all it holds when the target exits. A target that dies leaves it behind, so tools/fuzz.sh
/// points TMPDIR into its own work folder, which it removes however its targets end. Aborts when
/// the folder can't be made: the target is of no use then.
inline std::string MakeTempFolder(const std::string& asTag) {
  // Made before the exit handler is registered, so it is still there when the handler runs.
  static std::vector<std::string> vFolders;
  const char* sTmp = std::getenv("TMPDIR");
  std::string sTemplate = std::string(sTmp != nullptr && sTmp[0] != '\0' ? sTmp : "/tmp") + "/" + asTag + "_XXXXXX";
  if (mkdtemp(&sTemplate[0]) == nullptr) std::abort();
  if (vFolders.empty()) {
    std::atexit([] {
      std::error_code error;
      for (const std::string& sFolder : vFolders) std::filesystem::remove_all(sFolder, error);
    });
  }
  vFolders.push_back(sTemplate);
  return sTemplate;
}

}  // namespace fuzzsupport
