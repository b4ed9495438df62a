#pragma once
// The camera interface shared by the 2D and the 3D camera.
// Stand-in until the scene module is built: only the eye position.

#include "math/MathTypes.h"

namespace kes {

class iCamera {
 public:
  virtual ~iCamera() = default;

  /// Where the eye is, in world space.
  virtual cVector3f GetEyePosition() = 0;
};

}  // namespace kes
