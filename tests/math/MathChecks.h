#pragma once
// Checks and fixtures shared by the math tests.

#include <doctest/doctest.h>

#include <cmath>

#include "math/BoundingVolume.h"
#include "math/MathTypes.h"

namespace mathtest {

/// Every component of a within eps of b's; both vectors are shown on failure.
inline void CheckVec(const kes::cVector3f& a, const kes::cVector3f& b, float eps = 1e-5f) {
  INFO(a.ToString() << " vs " << b.ToString());
  CHECK(std::fabs(a.x - b.x) <= eps);
  CHECK(std::fabs(a.y - b.y) <= eps);
  CHECK(std::fabs(a.z - b.z) <= eps);
}

/// A cube of edge `size` centred on pos.
inline kes::cBoundingVolume Box(const kes::cVector3f& pos, float size) {
  kes::cBoundingVolume bv;
  bv.SetSize(kes::cVector3f(size, size, size));
  bv.SetPosition(pos);
  return bv;
}

}  // namespace mathtest
