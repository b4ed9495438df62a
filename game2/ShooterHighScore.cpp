// The shooter's high-score file format.
#include "ShooterHighScore.h"

#include <cstdint>

namespace {
// Turns a score into four bytes and back by shifts, lowest byte first, so the result does not
// depend on the machine's byte order: 1000 is e8 03 00 00.
const size_t kScoreBytes = 4;
}  // namespace

bool ParseShooterHighScore(const std::string& asBytes, int& alScore) {
  if (asBytes.size() != kScoreBytes) return false;
  uint32_t lBits = 0;
  // Going through unsigned char keeps a byte such as e8 from being sign-extended over the higher
  // bits.
  for (size_t i = 0; i < kScoreBytes; ++i)
    lBits |= static_cast<uint32_t>(static_cast<unsigned char>(asBytes[i])) << (8 * i);
  const int32_t lScore = static_cast<int32_t>(lBits);
  if (lScore < 0) return false;
  alScore = lScore;
  return true;
}

std::string ShooterHighScoreBytes(int alScore) {
  const uint32_t lBits = static_cast<uint32_t>(alScore);
  std::string sBytes(kScoreBytes, '\0');
  for (size_t i = 0; i < kScoreBytes; ++i) sBytes[i] = static_cast<char>((lBits >> (8 * i)) & 0xff);
  return sBytes;
}
