#pragma once
// What the fuzz targets check with: an invariant that fails stops the run with its name.

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

inline void Require(bool abX, const char* asWhat) {
  if (abX) return;
  std::fprintf(stderr, "%s\n", asWhat);
  std::abort();
}

}  // namespace fuzzsupport
