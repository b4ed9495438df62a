#pragma once
// What every benchmark measures with: a steady clock in seconds and the median of its runs.

#include <algorithm>
#include <chrono>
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

}  // namespace benchsupport
