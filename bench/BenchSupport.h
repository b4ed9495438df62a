#pragma once
// What every benchmark measures with: a steady clock in seconds, the median and spread of its
// runs, and rounds in which the sides compared take turns.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace benchsupport {

inline double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// The middle value; the mean of the two middle ones for an even count; 0 for none.
inline double Median(std::vector<double> avValues) {
  if (avValues.empty()) return 0;
  std::sort(avValues.begin(), avValues.end());
  const size_t n = avValues.size();
  return n % 2 ? avValues[n / 2] : 0.5 * (avValues[n / 2 - 1] + avValues[n / 2]);
}

/// Smallest, median and largest of a series; all 0 for none.
struct cSpread {
  double mfMin = 0, mfMedian = 0, mfMax = 0;
};

inline cSpread Spread(const std::vector<double>& avValues) {
  cSpread spread;
  if (avValues.empty()) return spread;
  const auto [itMin, itMax] = std::minmax_element(avValues.begin(), avValues.end());
  spread.mfMin = *itMin;
  spread.mfMedian = Median(avValues);
  spread.mfMax = *itMax;
  return spread;
}

/// Seconds the call takes.
inline double TimeOf(const std::function<void()>& aCall) {
  const double fStart = Seconds();
  aCall();
  return Seconds() - fStart;
}

/// Runs every side once a round, the sides taking turns: round r starts with side r % n and goes
/// on in order, so each side goes first equally often and a busy moment of the machine hits all
/// sides alike. A side returns the seconds it measured (its own setup left out). The result holds
/// each side's seconds, round by round: [side][round].
inline std::vector<std::vector<double>> AlternatingRounds(int alRounds,
                                                          const std::vector<std::function<double()>>& avSides) {
  const size_t lSides = avSides.size();
  std::vector<std::vector<double>> vTimes(lSides);
  for (int r = 0; r < alRounds; ++r) {
    for (size_t k = 0; k < lSides; ++k) {
      const size_t lSide = (static_cast<size_t>(r) + k) % lSides;
      vTimes[lSide].push_back(avSides[lSide]());
    }
  }
  return vTimes;
}

/// The ratio of two sides' seconds in each round, a's over b's.
inline std::vector<double> RoundRatios(const std::vector<double>& avA, const std::vector<double>& avB) {
  std::vector<double> vRatios;
  for (size_t i = 0; i < avA.size() && i < avB.size(); ++i) vRatios.push_back(avA[i] / avB[i]);
  return vRatios;
}

}  // namespace benchsupport
