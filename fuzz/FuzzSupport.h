#pragma once
// What the fuzz targets check with: an invariant that fails stops the run with its name.

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

inline void Require(bool abX, const char* asWhat) {
  if (abX) return;
  std::fprintf(stderr, "%s\n", asWhat);
  std::abort();
}

/// Equal, or both not a number: what a second read of the same text must give back.
inline bool SameFloat(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace fuzzsupport
