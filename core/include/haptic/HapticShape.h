#pragma once
// A force-feedback shape: a body the device can touch. It can follow a scene entity, whose
// transform the back-end base copies into the shape whenever the entity moves.

#include "math/MathTypes.h"

namespace kes {

class iHapticEntity;

class iHapticShape {
 public:
  iHapticShape() = default;
  virtual ~iHapticShape() = default;

  iHapticShape(const iHapticShape&) = delete;
  iHapticShape& operator=(const iHapticShape&) = delete;

  /// Places the shape in the device's space.
  virtual void SetTransform(const cMatrixf& a_mtxTransform) = 0;

  /// The entity followed through its local matrix (a sub mesh entity), or null. When set, it
  /// takes precedence over the entity followed through its world matrix. Attaching an entity
  /// makes the next update send its transform, whatever its count.
  void SetLocalMatrixEntity(iHapticEntity* apEntity) {
    mpLocalMatrixEntity = apEntity;
    mlTransformCount = kNoTransformCount;
  }
  iHapticEntity* GetLocalMatrixEntity() const { return mpLocalMatrixEntity; }

  /// The entity followed through its world matrix (a physics body), or null.
  void SetWorldMatrixEntity(iHapticEntity* apEntity) {
    mpWorldMatrixEntity = apEntity;
    mlTransformCount = kNoTransformCount;
  }
  iHapticEntity* GetWorldMatrixEntity() const { return mpWorldMatrixEntity; }

  /// The followed entity's transform-update count when the shape last took its transform.
  int GetTransformCount() const { return mlTransformCount; }
  void SetTransformCount(int alCount) { mlTransformCount = alCount; }

 private:
  // No count seen yet: the first update sends the followed entity's transform.
  static constexpr int kNoTransformCount = -1;

  iHapticEntity* mpLocalMatrixEntity = nullptr;
  iHapticEntity* mpWorldMatrixEntity = nullptr;
  int mlTransformCount = kNoTransformCount;
};

}  // namespace kes
