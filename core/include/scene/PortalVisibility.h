#pragma once
// One portal as seen from a visibility query's origin: the shadow volume its box casts,
// the region behind the portal in which whatever is seen through it must lie.

#include "math/ShadowVolumeBV.h"

namespace kes {

class cPortal;

/// Made and owned by a cPortalVisibilitySet.
class cPortalVisibility {
 public:
  cPortalVisibility() : mpPortal(nullptr), mbNoShadow(false) {}

  /// A copy: the portal's box reuses its own volume for every query.
  cShadowVolumeBV mShadow;
  cPortal* mpPortal;
  /// The origin lies inside the portal's box, which casts no volume; every volume passes.
  bool mbNoShadow;
};

}  // namespace kes
