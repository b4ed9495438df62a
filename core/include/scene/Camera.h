#pragma once
// The camera interface shared by the 2D and the 3D camera.

#include "math/MathTypes.h"

namespace kes {

class iLowLevelGraphics;

/// What GetType answers.
enum eCameraType : int { eCameraType_2D = 0, eCameraType_3D = 1, eCameraType_LastEnum };

/// Cameras are made and deleted by the scene; the destructor is virtual so that the scene
/// can delete any kind through this interface.
class iCamera {
 public:
  virtual ~iCamera() = default;

  /// Loads the camera's matrices into the back end, for cameras that draw that way.
  virtual void SetModelViewMatrix(iLowLevelGraphics* apLowLevel) = 0;
  virtual void SetProjectionMatrix(iLowLevelGraphics* apLowLevel) = 0;
  /// Where the eye is, in world space.
  virtual cVector3f GetEyePosition() = 0;
  virtual eCameraType GetType() = 0;
};

}  // namespace kes
