#pragma once
// What the force-feedback base reads of the scene: the transform of an entity that a shape
// follows and the matrices of the camera through which the proxy is projected.

#include "math/MathTypes.h"

namespace kes {

/// A scene entity that force-feedback shapes can follow. The scene's 3D entity provides these
/// operations; the force-feedback code reads entities only through this interface.
class iHapticEntity {
 public:
  /// Changes (by any amount) whenever the entity's transform changes; only compared for equality.
  virtual int GetTransformUpdateCount() = 0;
  /// The transform relative to the entity's parent.
  virtual const cMatrixf& GetLocalMatrix() = 0;
  /// The transform in world space.
  virtual const cMatrixf& GetWorldMatrix() = 0;

 protected:
  // Entities are owned and deleted by the scene, never through this interface.
  ~iHapticEntity() = default;
};

/// A camera through which the proxy is projected to the screen. The scene's 3D camera provides
/// these operations.
class iHapticCamera {
 public:
  virtual const cMatrixf& GetViewMatrix() = 0;
  virtual const cMatrixf& GetProjectionMatrix() = 0;

 protected:
  // Cameras are owned and deleted by the scene, never through this interface.
  ~iHapticCamera() = default;
};

}  // namespace kes
