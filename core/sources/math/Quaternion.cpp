// Rotation quaternion: conversions and algebra.

#include "math/Quaternion.h"

#include <cmath>

namespace kes {

// The axis after each of x, y, z, for the largest-diagonal branch of FromRotationMatrix.
static const int kvNextAxis[3] = {1, 2, 0};

// Takes the angle in radians. The axis is used at the length given, so only a unit axis yields a
// unit quaternion. A quarter turn about (0,0,1) gives w and v.z of about 0.707.
void cQuaternion::FromAngleAxis(float afAngle, const cVector3<float>& avAxis) {
  float fHalf = afAngle * 0.5f;
  w = static_cast<float>(std::cos(static_cast<double>(fHalf)));
  v = avAxis * static_cast<float>(std::sin(static_cast<double>(fHalf)));
}

void cQuaternion::Normalise() {
  // Squaring in double keeps large or tiny float components from overflowing or vanishing in the
  // sum.
  double fLen = std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y +
                          static_cast<double>(v.z) * v.z + static_cast<double>(w) * w);
  double fInv = 1.0 / fLen;
  v.x = static_cast<float>(v.x * fInv);
  v.y = static_cast<float>(v.y * fInv);
  v.z = static_cast<float>(v.z * fInv);
  w = static_cast<float>(w * fInv);
}

// Writes only the upper-left 3x3, so the caller must have set the fourth row and column. Nothing
// divides by the length, so the quaternion must be unit for a pure rotation.
void cQuaternion::ToRotationMatrix(cMatrix<float>& a_mtxDest) const {
  const float x = v.x, y = v.y, z = v.z;
  float(*m)[4] = a_mtxDest.m;
  m[0][0] = 1 - 2 * (y * y + z * z);
  m[0][1] = 2 * x * y - 2 * w * z;
  m[0][2] = 2 * x * z + 2 * w * y;
  m[1][0] = 2 * x * y + 2 * w * z;
  m[1][1] = 1 - 2 * (x * x + z * z);
  m[1][2] = 2 * y * z - 2 * w * x;
  m[2][0] = 2 * x * z - 2 * w * y;
  m[2][1] = 2 * y * z + 2 * w * x;
  m[2][2] = 1 - 2 * (x * x + y * y);
}

void cQuaternion::FromRotationMatrix(const cMatrix<float>& a_mtxRot) {
  const float(*m)[4] = a_mtxRot.m;
  float fTrace = m[0][0] + m[1][1] + m[2][2];
  // For a rotation matrix the trace is 4w²-1, so here w exceeds 0.5 and the division by s is well
  // conditioned.
  if (fTrace > 0) {
    float s = std::sqrt(fTrace + 1.0f);
    w = s * 0.5f;
    s = 0.5f / s;
    v.x = (m[2][1] - m[1][2]) * s;
    v.y = (m[0][2] - m[2][0]) * s;
    v.z = (m[1][0] - m[0][1]) * s;
    return;
  }

  // The largest diagonal element marks the largest of x, y, z, which keeps the root below away
  // from 0. A half turn about x has diagonal 1, -1, -1: i is 0, s is 2, v.x becomes 1 and w 0.
  int i = 0;
  if (m[0][0] < m[1][1]) i = 1;
  if (m[2][2] > m[i][i]) i = 2;
  int j = kvNextAxis[i];
  int k = kvNextAxis[j];

  float vComp[3];
  float s = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
  vComp[i] = s * 0.5f;
  s = 0.5f / s;
  w = (m[k][j] - m[j][k]) * s;
  vComp[j] = (m[j][i] + m[i][j]) * s;
  vComp[k] = (m[k][i] + m[i][k]) * s;
  v = cVector3<float>(vComp[0], vComp[1], vComp[2]);
}

cQuaternion cQuaternion::operator+(const cQuaternion& q) const {
  return cQuaternion(w + q.w, v.x + q.v.x, v.y + q.v.y, v.z + q.v.z);
}

cQuaternion cQuaternion::operator-(const cQuaternion& q) const {
  return cQuaternion(w - q.w, v.x - q.v.x, v.y - q.v.y, v.z - q.v.z);
}

// Order matters: the product turns by q first, then by this quaternion, matching the product of
// their matrices in the same order.
cQuaternion cQuaternion::operator*(const cQuaternion& q) const {
  const float x1 = v.x, y1 = v.y, z1 = v.z, w1 = w;
  const float x2 = q.v.x, y2 = q.v.y, z2 = q.v.z, w2 = q.w;
  return cQuaternion(w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2,   // w
                     w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2,   // x
                     w1 * y2 + y1 * w2 + z1 * x2 - x1 * z2,   // y
                     w1 * z2 + z1 * w2 + x1 * y2 - y1 * x2);  // z
}

cQuaternion cQuaternion::operator*(float s) const { return cQuaternion(w * s, v.x * s, v.y * s, v.z * s); }

}  // namespace kes
