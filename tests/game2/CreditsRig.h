#pragma once
// The statistics page after the credits, read from a running game: its lines as the credits draw
// them from the player's counts, and the play time of its first line in seconds.
#include <cstdio>
#include <string>
#include <vector>

#include "Credits.h"
#include "Init.h"
#include "system/String.h"

namespace creditsrig {

/// The page's four lines, each its label, a blank and its value, e.g. "Completion Time: 0h 21m 3s",
/// "Save artifacts found: 1", "Notes found: 1 / 3", "Collectables found: 0 / 3", from the player's
/// counts at the moment of the call. Read them while the credits run: their end resets the game,
/// and the counts with it. None without credits.
inline std::vector<std::string> StatisticsLines(cInit* apInit) {
  std::vector<std::string> vLines;
  if (apInit == nullptr || apInit->mpCredits == nullptr) return vLines;
  for (const cCreditsStatsLine& line : apInit->mpCredits->GetStatsLines())
    vLines.push_back(kes::cString::To8Char(line.msLabel + L" " + line.msValue));
  return vLines;
}

/// The seconds of a line or value that ends in "<h>h <m>m <s>s"; -1 when it does not.
inline int PlaySeconds(const std::string& asLine) {
  const size_t lAt = asLine.find_last_of(':');
  const std::string sValue = lAt == std::string::npos ? asLine : asLine.substr(lAt + 1);
  int h = 0, m = 0, s = 0;
  char cEnd = 0;
  if (std::sscanf(sValue.c_str(), " %dh %dm %ds%c", &h, &m, &s, &cEnd) != 3) return -1;
  return (h * 60 + m) * 60 + s;
}

}  // namespace creditsrig
