// Feeds arbitrary bytes to the reader of the shooter's high-score file. What it accepts is a
// score of at least 0 that writes back to the same bytes; what it refuses leaves the score as
// it was.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "ShooterHighScore.h"

using fuzzsupport::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::string sBytes(reinterpret_cast<const char*>(apData), alSize);
  int lScore = -7;
  if (!ParseShooterHighScore(sBytes, lScore)) {
    Require(lScore == -7, "a refused file changed the score");
    return 0;
  }
  Require(lScore >= 0, "an accepted file gave a negative score");
  Require(ShooterHighScoreBytes(lScore) == sBytes, "an accepted score writes back different bytes");
  return 0;
}
