#pragma once
// The screen rectangle of a box the camera stands in or beside, for drawing only the pixels a
// light's volume can reach.

#include "math/BoundingVolume.h"
#include "math/MathTypes.h"

namespace kes {

/// The pixel rectangle (y down from the top) of the part of the volume's world box in front of
/// the near plane. False, with an empty rectangle, when all of the box is behind the near plane;
/// the rectangle is empty too when the box is off to the side.
bool GetNearClippedRectFromBV(cRect2<int>& aDestRect, cBoundingVolume& aBV, const cMatrix<float>& a_mtxView,
                              const cMatrix<float>& a_mtxProj, float afNearClipPlane,
                              const cVector2<int>& avScreenSize);

/// The pixel rectangle (y down from the top) of a sphere given by its centre in view space and
/// its radius: the bounds of its outline, far tighter than its box's when it is near the
/// camera. False when the sphere reaches the near plane (the caller then takes its box's).
bool GetClipRectFromSphere(cRect2<int>& aDestRect, const cVector3<float>& avViewCentre, float afRadius,
                           const cMatrix<float>& a_mtxProj, float afNearClipPlane, const cVector2<int>& avScreenSize);

/// Whether a rectangle holds no pixel.
inline bool IsEmptyScreenRect(const cRect2<int>& aRect) { return aRect.w <= 0 || aRect.h <= 0; }

/// The pixels two rectangles share (empty, all zero, when none), and the smallest rectangle
/// holding both (an empty one adds nothing).
cRect2<int> IntersectScreenRects(const cRect2<int>& aA, const cRect2<int>& aB);
cRect2<int> UniteScreenRects(const cRect2<int>& aA, const cRect2<int>& aB);

}  // namespace kes
