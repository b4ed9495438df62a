// The kit layout of matrices and its conversion from and to the engine's.
#include "impl/physkit/PhysicsKit.h"

namespace kes {
namespace physkit {

cKitMatrix cKitMatrix::Identity() {
  cKitMatrix mtx;
  // Indices 0, 5, 10 and 15, the multiples of 5, are the diagonal of the 4x4 matrix.
  for (int i = 0; i < 16; ++i) mtx.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
  return mtx;
}

// Engine element [r][c] lands at c * 4 + r, so the engine's translation at [0][3] goes to m[12].
// ToEngine uses the same index the other way round.
cKitMatrix cKitMatrix::FromEngine(const cMatrixf& a_mtxEngine) {
  cKitMatrix mtx;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) mtx.m[c * 4 + r] = a_mtxEngine.m[r][c];
  }
  return mtx;
}

cMatrixf cKitMatrix::ToEngine() const {
  cMatrixf mtx;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) mtx.m[r][c] = m[c * 4 + r];
  }
  return mtx;
}

cVector3f cKitMatrix::TransformPoint(const cVector3f& avLocal) const { return RotateVector(avLocal) + GetPosition(); }

// Reads only the three axes, so directions and offsets turn without being moved.
cVector3f cKitMatrix::RotateVector(const cVector3f& v) const {
  return cVector3f(v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
                   v.x * m[2] + v.y * m[6] + v.z * m[10]);
}

}  // namespace physkit
}  // namespace kes
