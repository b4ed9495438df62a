#pragma once
// Contact points found by the shape queries of a physics world.

#include <vector>

#include "math/MathTypes.h"

namespace kes {

/// One contact of a shape query, in world space.
class cCollidePoint {
 public:
  cVector3f mvPoint;
  /// Unit normal; moving the queried shape by normal × depth separates it at this point.
  cVector3f mvNormal;
  /// Penetration depth in metres.
  float mfDepth = 0;
};

/// The caller sizes mvContactPoints (SetMaxSize); a query fills the first mlNumOfPoints.
class cCollideData {
 public:
  void SetMaxSize(int alSize) { mvContactPoints.resize(alSize > 0 ? alSize : 0); }
  int GetMaxSize() const { return static_cast<int>(mvContactPoints.size()); }

  std::vector<cCollidePoint> mvContactPoints;
  int mlNumOfPoints = 0;
};

}  // namespace kes
