#pragma once
// The shadow volume a point light casts from a bounding box: the planes of the region the
// box shadows, used to cull shadow casters and receivers against each other and the view.

#include <vector>

#include "math/MathTypes.h"

namespace kes {

class cBoundingVolume;

/// Built by cBoundingVolume::GetShadowVolume. Plane normals point into the shadowed region,
/// so a point is inside when no plane gives a negative distance.
class cShadowVolumeBV {
 public:
  /// A box has at most 3 cap planes and 6 silhouette quads.
  static const int kMaxPlanes = 12;

  /// Caps first (faces of the box turned towards the light), then one side plane per quad.
  cPlane<float> mvPlanes[kMaxPlanes];
  int mlPlaneCount = 0;
  /// The silhouette quads, four points per quad.
  std::vector<cVector3<float>> mvPoints;
  /// Number of leading planes that are caps.
  int mlCapPlanes = 0;

  /// False when the volume's bounding sphere lies wholly behind one plane.
  bool CollideBVSphere(cBoundingVolume* apBV);
  /// False when the volume's eight world-box corners and its position all lie behind one
  /// plane; true otherwise (also with no planes).
  bool CollideBVAABB(cBoundingVolume* apBV);
  /// The sphere test, then the box test.
  bool CollideBoundingVolume(cBoundingVolume* apBV);
};

}  // namespace kes
