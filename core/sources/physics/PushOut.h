#pragma once
// How the pushes out of a shape's contacts combine into one move out of what it overlaps.
#include <cmath>

#include "math/MathTypes.h"

namespace kes {

/// Keeps, per axis, the signed push of largest magnitude (later values only when strictly larger),
/// so that two contacts against the same wall do not push twice as far.
inline void KeepLargestPush(cVector3f& avKept, const cVector3f& avPush) {
  if (std::fabs(avPush.x) > std::fabs(avKept.x)) avKept.x = avPush.x;
  if (std::fabs(avPush.y) > std::fabs(avKept.y)) avKept.y = avPush.y;
  if (std::fabs(avPush.z) > std::fabs(avKept.z)) avKept.z = avPush.z;
}

}  // namespace kes
