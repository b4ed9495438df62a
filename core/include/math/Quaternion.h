#pragma once
// Rotation quaternion: the form in which animation, bones, joints and held objects
// interpolate rotations. Spherical interpolation and matrix conversion helpers are in cMath.

#include "math/MathTypes.h"

namespace kes {

/// Rotation quaternion, stored as the vector part v (x, y, z) and then the scalar w.
/// A rotation by angle t about the unit axis a is v = a sin(t/2), w = cos(t/2).
class cQuaternion {
 public:
  cVector3<float> v;
  float w;

  /// The identity rotation: zero vector part, w = 1.
  cQuaternion() : v(0, 0, 0), w(1) {}
  /// Rotation by afAngle (radians) about avAxis, which must be of unit length.
  cQuaternion(float afAngle, const cVector3<float>& avAxis) { FromAngleAxis(afAngle, avAxis); }
  /// Note the order: the scalar part comes first here, unlike the storage order.
  cQuaternion(float afW, float afX, float afY, float afZ) : v(afX, afY, afZ), w(afW) {}

  /// Sets the rotation by afAngle (radians) about the unit axis avAxis (not normalised here).
  void FromAngleAxis(float afAngle, const cVector3<float>& avAxis);

  /// Divides by the quaternion's length. A zero quaternion gives non-finite values.
  void Normalise();

  /// Writes the rotation into the upper-left 3x3 part of a_mtxDest; its other seven
  /// values are left as they were.
  void ToRotationMatrix(cMatrix<float>& a_mtxDest) const;
  /// Sets the quaternion from the 3x3 part of a_mtxRot, which must be a pure rotation.
  void FromRotationMatrix(const cMatrix<float>& a_mtxRot);

  cQuaternion operator+(const cQuaternion& q) const;
  cQuaternion operator-(const cQuaternion& q) const;
  /// Hamilton product this * q: q's rotation acts first.
  cQuaternion operator*(const cQuaternion& q) const;
  cQuaternion operator*(float s) const;
};

}  // namespace kes
