#pragma once
// Settings that start the program straight into a map at a start position, for play tests that
// need one place of one map rather than the way there.
#include <doctest/doctest.h>

#include <string>

#include "TestSupport.h"

namespace mapstartrig {

/// The shipped default settings with the start map and position replaced, the screens before
/// play turned off and a small window, which the software rasteriser fills faster.
inline std::string StartSettings(const std::string& asMap, const std::string& asStartPos) {
  std::string sText = kestest::ReadFile(kestest::SourcePath("data/config/default_settings.cfg"));
  const auto Replace = [&sText](const std::string& asFrom, const std::string& asTo) {
    const size_t lAt = sText.find(asFrom);
    REQUIRE_MESSAGE(lAt != std::string::npos, "default settings without " << asFrom);
    sText.replace(lAt, asFrom.size(), asTo);
  };
  Replace("File=\"map01_warehouse.dae\" StartPos=\"PlayerStart\"",
          "File=\"" + asMap + "\" StartPos=\"" + asStartPos + "\"");
  Replace("ShowPreMenu=\"true\" ShowMenu=\"true\" ShowIntro=\"true\"",
          "ShowPreMenu=\"false\" ShowMenu=\"false\" ShowIntro=\"false\"");
  Replace("Width=\"800\" Height=\"600\"", "Width=\"400\" Height=\"300\"");
  return sText;
}

}  // namespace mapstartrig
