/*
 * Checks quaternion construction, matrix conversion, algebra and slerp against matrices built
 * directly from angles or values worked out from the slerp weights. CheckQuat compares signed
 * components, whereas CheckMatrix3 compares the rotations themselves and so accepts both q and -q.
 * Both rest on Near, and their INFO lines show the values or the element when a check fails.
 */
#include <doctest/doctest.h>

#include <cmath>

#include "math/Math.h"

using namespace kes;

namespace {

const float kPi = 3.14159265f;

// The tolerance is absolute, and a NaN on either side makes the comparison false, so it fails the
// check.
bool Near(float a, float b, float eps = 1e-5f) { return std::fabs(a - b) <= eps; }

void CheckQuat(const cQuaternion& q, float w, float x, float y, float z, float eps = 1e-5f) {
  INFO("(" << q.w << "; " << q.v.x << ", " << q.v.y << ", " << q.v.z << ")");
  CHECK(Near(q.w, w, eps));
  CHECK(Near(q.v.x, x, eps));
  CHECK(Near(q.v.y, y, eps));
  CHECK(Near(q.v.z, z, eps));
}

// Compares the rotation part only; the translation column and the bottom row need checks of their
// own.
void CheckMatrix3(const cMatrixf& a, const cMatrixf& b, float eps = 1e-5f) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      INFO("element [" << r << "][" << c << "]");
      CHECK(Near(a.m[r][c], b.m[r][c], eps));
    }
}

}  // namespace

TEST_CASE("quaternion construction") {
  cQuaternion identity;
  CheckQuat(identity, 1, 0, 0, 0);

  cQuaternion wFirst(0.5f, 1, 2, 3);  // scalar first in the argument list
  CHECK(wFirst.w == 0.5f);
  CHECK(wFirst.v == cVector3f(1, 2, 3));

  // Angle first, then axis. The components hold the half angle: 90 degrees gives w = cos 45 =
  // 0.7071 and z = sin 45 = 0.7071, which turns x onto y.
  cQuaternion q(kPi / 2, cVector3f(0, 0, 1));
  CheckQuat(q, std::cos(kPi / 4), 0, 0, std::sin(kPi / 4));
  cMatrixf m = cMath::MatrixQuaternion(q);
  cVector3f v = cMath::MatrixMul(m, cVector3f(1, 0, 0));
  CHECK(Near(v.x, 0));
  CHECK(Near(v.y, 1));
  CHECK(Near(v.z, 0));

  cQuaternion n(2, 0, 0, 0);
  n.Normalise();
  CheckQuat(n, 1, 0, 0, 0);
  // The length is sqrt(1 + 1 + 1 + 1) = 2, so each component is halved.
  n = cQuaternion(1, 1, 1, 1);
  n.Normalise();
  CheckQuat(n, 0.5f, 0.5f, 0.5f, 0.5f);
}

TEST_CASE("quaternion and matrix conversions") {
  cQuaternion q;
  q.FromRotationMatrix(cMatrixf::Identity);
  CheckQuat(q, 1, 0, 0, 0);

  // Trace -1: the largest-diagonal branch with x as its axis.
  q.FromRotationMatrix(cMath::MatrixRotateX(kPi));
  // Half turns about +x and -x are the same rotation, so the sign of v.x is left open.
  CHECK(Near(std::fabs(q.v.x), 1));
  CHECK(Near(q.v.y, 0));
  CHECK(Near(q.v.z, 0));
  CHECK(Near(q.w, 0));

  // ToRotationMatrix writes only the 3x3 part.
  cMatrixf target(9, 9, 9, 1, 9, 9, 9, 2, 9, 9, 9, 3, 4, 5, 6, 7);
  // The target is filled row by row: 1, 2, 3 end the upper rows as the translation, 4 to 7 form
  // the bottom row, and the nines are what the rotation must replace.
  cQuaternion(0.3f, cVector3f(0, 1, 0)).ToRotationMatrix(target);
  CHECK(target.GetTranslation() == cVector3f(1, 2, 3));
  CHECK(target.m[3][0] == 4);
  CHECK(target.m[3][3] == 7);
  CheckMatrix3(target, cMath::MatrixRotateY(0.3f));

  // Round trips through every branch: positive trace and each dominant diagonal axis.
  const cVector3f angles[] = {
      cVector3f(0.1f, 0.2f, 0.3f),  cVector3f(3.0f, 0.1f, 0.2f),  cVector3f(0.1f, 3.0f, -0.2f),
      cVector3f(0.2f, -0.1f, 3.0f), cVector3f(-2.0f, 1.3f, 2.5f), cVector3f(kPi, 0, 0),
      cVector3f(0, kPi, 0),         cVector3f(0, 0, kPi),
  };
  for (const cVector3f& a : angles) {
    INFO("angles " << a.ToString());
    cMatrixf rot = cMath::MatrixRotate(a, eEulerRotationOrder_XYZ);
    cQuaternion r;
    r.FromRotationMatrix(rot);
    // The result must have unit length without a call to Normalise. The comparison then goes
    // through matrices, because r and -r are equally right.
    CHECK(Near(cMath::QuaternionDot(r, r), 1, 1e-5f));
    CheckMatrix3(cMath::MatrixQuaternion(r), rot);
  }
}

TEST_CASE("quaternion algebra") {
  cQuaternion a(1, 2, 3, 4), b(0.5f, -1, 0, 2);
  CheckQuat(a + b, 1.5f, 1, 3, 6);
  CheckQuat(a - b, 0.5f, 3, 3, 2);
  CheckQuat(a * 2.0f, 2, 4, 6, 8);
  CHECK(cMath::QuaternionDot(a, b) == 0.5f - 2 + 0 + 8);

  // The product of two rotations is the product of their matrices; the right factor acts first.
  cQuaternion q(0.7f, cVector3f(0, 0, 1));
  // The axis has unit length (0.36 + 0.64 = 1) and differs from that of q, so swapping the factors
  // would give another matrix and the order is really tested.
  cQuaternion p(-1.1f, cVector3f(0.6f, 0.8f, 0));
  CheckMatrix3(cMath::MatrixQuaternion(q * p),
               cMath::MatrixMul(cMath::MatrixQuaternion(q), cMath::MatrixQuaternion(p)));
  // i * j = k.
  CheckQuat(cQuaternion(0, 1, 0, 0) * cQuaternion(0, 0, 1, 0), 0, 0, 0, 1);
}

TEST_CASE("spherical interpolation") {
  const cQuaternion q1(0.4f, cVector3f(0, 0, 1));
  // Both turn about z, so slerp only has to interpolate the angle: midway between 0.4 and 1.2 is
  // 0.8. The dot product is cos 0.4, about 0.92.
  const cQuaternion q2(1.2f, cVector3f(0, 0, 1));

  SUBCASE("end points and midway for a positive dot product") {
    cQuaternion r0 = cMath::QuaternionSlerp(0, q1, q2, true);
    cQuaternion r1 = cMath::QuaternionSlerp(1, q1, q2, true);
    CheckQuat(r0, q1.w, q1.v.x, q1.v.y, q1.v.z);
    CheckQuat(r1, q2.w, q2.v.x, q2.v.y, q2.v.z);
    cQuaternion mid = cMath::QuaternionSlerp(0.5f, q1, q2, false);
    cQuaternion expected(0.8f, cVector3f(0, 0, 1));
    CheckQuat(mid, expected.w, expected.v.x, expected.v.y, expected.v.z);
  }

  SUBCASE("equal inputs return the first exactly") {
    cQuaternion r = cMath::QuaternionSlerp(0.3f, q1, q1, true);
    // Equal inputs have an angle of 0, where the weights sin(t * angle) / sin(angle) would be 0 /
    // 0, so the exact comparison also guards against NaN.
    CHECK(r.w == q1.w);
    CHECK(r.v == q1.v);
  }

  SUBCASE("a negative dot product") {
    const cQuaternion a;                                  // identity
    const cQuaternion b(1.5f * kPi, cVector3f(0, 0, 1));  // -90 degrees about z the long way
    // b is (cos 135; 0, 0, sin 135), so the dot product is -0.7071 and the angle below is 135
    // degrees.
    const float dot = cMath::QuaternionDot(a, b);
    REQUIRE(dot < 0);
    const double angle = std::acos(static_cast<double>(dot));

    // Shortest path: the weights of the obtuse angle, the first one negated, then normalised.
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
      INFO("t = " << t);
      cQuaternion r = cMath::QuaternionSlerp(t, a, b, true);
      CHECK(Near(cMath::QuaternionDot(r, r), 1));
      float w1 = static_cast<float>(std::sin((1 - t) * angle) / std::sin(angle));
      float w2 = static_cast<float>(std::sin(t * angle) / std::sin(angle));
      // At t = 0.5 both weights are 1.3066, the sum is (-2.2304; 0, 0, 0.9239), and normalised it
      // is (-0.9239; 0, 0, 0.3827): a turn of -45 degrees with all signs flipped. At t = 0 the
      // result is -a, not a.
      cQuaternion e = a * (-w1) + b * w2;
      e.Normalise();
      CheckQuat(r, e.w, e.v.x, e.v.y, e.v.z);
    }
    // Midway the short turn from 0 to -90 degrees is -45 degrees.
    cMatrixf mid = cMath::MatrixQuaternion(cMath::QuaternionSlerp(0.5f, a, b, true));
    CheckMatrix3(mid, cMath::MatrixRotateZ(-kPi / 4));

    // Without the flag: the plain weighted sum, not normalised.
    cQuaternion plain = cMath::QuaternionSlerp(0.25f, a, b, false);
    // The weights are 1.3870 and 0.7857, giving w = 0.8315 and z = 0.5556, the cosine and sine of
    // 33.75 degrees: a turn of 67.5, a quarter of 270.
    float w1 = static_cast<float>(std::sin(0.75 * angle) / std::sin(angle));
    float w2 = static_cast<float>(std::sin(0.25 * angle) / std::sin(angle));
    CheckQuat(plain, w1 * a.w + w2 * b.w, 0, 0, w2 * b.v.z);
    // ... which turns the long way: midway from 0 to 270 degrees is 135 degrees.
    CheckMatrix3(cMath::MatrixQuaternion(cMath::QuaternionSlerp(0.5f, a, b, false)), cMath::MatrixRotateZ(0.75f * kPi));
  }
}

TEST_CASE("matrix interpolation") {
  SUBCASE("two pure translations meet in the middle with no rotation") {
    cMatrixf m = cMath::MatrixSlerp(0.5f, cMath::MatrixTranslate(cVector3f(0, 0, 0)),
                                    cMath::MatrixTranslate(cVector3f(2, 4, -6)), true);
    CHECK(m.GetTranslation() == cVector3f(1, 2, -3));
    CheckMatrix3(m, cMatrixf::Identity);
    CHECK(m.m[3][0] == 0);
    CHECK(m.m[3][3] == 1);
  }
  SUBCASE("rotation and translation together") {
    cMatrixf a = cMath::MatrixTranslate(cVector3f(1, 0, 0));
    // The rotation acts first, so the translation stays (3, 0, 0) and its midpoint with (1, 0, 0)
    // has x = 2.
    cMatrixf b = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(3, 0, 0)), cMath::MatrixRotateZ(kPi / 2));
    cMatrixf m = cMath::MatrixSlerp(0.5f, a, b, true);
    CHECK(Near(m.GetTranslation().x, 2));
    CheckMatrix3(m, cMath::MatrixRotateZ(kPi / 4));
    // The far way round still turns the short way.
    cMatrixf far = cMath::MatrixSlerp(0.5f, cMatrixf::Identity, cMath::MatrixRotateZ(1.5f * kPi), true);
    // 270 degrees is the same orientation as -90, so half of the short way is -45.
    CheckMatrix3(far, cMath::MatrixRotateZ(-kPi / 4));
  }
}
