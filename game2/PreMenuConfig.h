#pragma once
// The logo list of the start-up sequence, "config/startup.cfg": whether the typed text is shown
// and which logo images follow it.

#include <vector>

#include "system/String.h"

struct cPreMenuConfig {
  /// "ShowText" of the element Main: "true" in any letter case, anything else is off.
  bool mbShowText = false;
  /// "File" of every Logo element under Logos, in document order; a missing attribute is an
  /// empty name.
  std::vector<kes::tString> mvLogoFiles;
};

/// How far a reading of the logo list got.
enum ePreMenuConfigResult {
  ePreMenuConfigResult_Ok,
  /// Not an XML document: nothing read.
  ePreMenuConfigResult_NoDocument,
  /// No root element: nothing read.
  ePreMenuConfigResult_NoRoot,
  /// The root has no child Main: nothing read.
  ePreMenuConfigResult_NoMain,
  /// The root has no child Logos: only the text switch was read.
  ePreMenuConfigResult_NoLogos,
};

/// Reads the list from the file's text into aConfig, which is first set back to its defaults;
/// what was read before a missing element is kept.
ePreMenuConfigResult ParsePreMenuConfig(const kes::tString& asText, cPreMenuConfig& aConfig);
