#pragma once
// What the fuzz targets check with: an invariant that fails stops the run with its name; and the
// input read as the text of an XML file.

#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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

}  // namespace fuzzsupport
