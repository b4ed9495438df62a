#pragma once
// What every benchmark measures with: a steady clock in seconds, the median and spread of its
// runs, and rounds in which the sides compared take turns.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

/// Processor time of the whole process, the rasteriser's threads included.
inline double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Processor time of the calling thread alone.
inline double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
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

/// The share by which a bench makes the project's side slower on purpose, from the environment
/// variable KES_BENCH_HANDICAP (0.3: 30 % slower; 0 when unset): with it a goal must be missed,
/// or the goal measures nothing. Each bench says where it adds the time; the time added is busy
/// processor time (Spin), as slower code's would be.
inline double Handicap() {
  const char* sValue = getenv("KES_BENCH_HANDICAP");
  if (sValue == nullptr || *sValue == '\0') return 0;
  char* pEnd = nullptr;
  const double fValue = strtod(sValue, &pEnd);
  if (*pEnd != '\0' || !(fValue >= 0 && fValue <= 100)) {
    fprintf(stderr, "KES_BENCH_HANDICAP='%s' is no share between 0 and 100: no handicap\n", sValue);
    return 0;
  }
  return fValue;
}

/// Keeps the calling thread busy for the given seconds.
inline void Spin(double afSeconds) {
  const double fEnd = Seconds() + afSeconds;
  while (Seconds() < fEnd) {
  }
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

/// A side for AlternatingRounds: one frame to warm up, then alFrames timed; the frames'
/// processor time is appended to avCpu beside the wall time returned.
inline std::function<double()> TimedFrames(int alFrames, std::vector<double>& avCpu, std::function<void()> aFrame) {
  return [alFrames, &avCpu, aFrame] {
    aFrame();
    const double fCpuStart = CpuSeconds();
    const double fTime = TimeOf([&] {
      for (int f = 0; f < alFrames; ++f) aFrame();
    });
    avCpu.push_back(CpuSeconds() - fCpuStart);
    return fTime;
  };
}

/// Compares two RGBA frames alWidth pixels wide, colour channels only: prints the first five
/// pixels that differ with both sides' colours (named asA and asB) and answers how many
/// differ; the largest difference goes to alMaxDiff.
inline int CountDifferingPixels(const std::vector<unsigned char>& avA, const std::vector<unsigned char>& avB,
                                int alWidth, const char* asA, const char* asB, int& alMaxDiff) {
  int lDiffering = 0;
  alMaxDiff = 0;
  for (size_t i = 0; i + 3 < avA.size() && i + 3 < avB.size(); i += 4) {
    int lDiff = 0;
    for (size_t c = 0; c < 3; ++c) lDiff = std::max(lDiff, std::abs(avA[i + c] - avB[i + c]));
    if (lDiff > 0 && ++lDiffering <= 5) {
      const size_t lPx = i / 4;
      printf("  pixel (%zu, %zu) from the bottom left: %s %d %d %d, %s %d %d %d\n", lPx % alWidth, lPx / alWidth, asA,
             avA[i], avA[i + 1], avA[i + 2], asB, avB[i], avB[i + 1], avB[i + 2]);
    }
    alMaxDiff = std::max(alMaxDiff, lDiff);
  }
  return lDiffering;
}

/// The ratio of two sides' seconds in each round, a's over b's.
inline std::vector<double> RoundRatios(const std::vector<double>& avA, const std::vector<double>& avB) {
  std::vector<double> vRatios;
  for (size_t i = 0; i < avA.size() && i < avB.size(); ++i) vRatios.push_back(avA[i] / avB[i]);
  return vRatios;
}

}  // namespace benchsupport
