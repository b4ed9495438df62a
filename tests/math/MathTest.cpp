/*
 * Checks the cMath scalar, angle, vector and matrix functions against small cases, many of them
 * tables whose rows hold the input and the expected value. Rounded vectors and matrices go through
 * CheckVec and CheckMatrix with an absolute tolerance, while plain == marks results that have to
 * be exact. The random calls share one generator state, so the sequence tests reseed it before
 * comparing. Some functions are checked through others, such as a heading by rotating a view with
 * it.
 */
#include <doctest/doctest.h>

#include <climits>
#include <cmath>
#include <cstdlib>

#include "math/Math.h"

using namespace kes;

namespace {

const float kPi = 3.14159265f;

// The tolerance is absolute, so expected zeros work too. A NaN component fails, because its
// comparison is false.
void CheckVec(const cVector3f& a, const cVector3f& b, double eps = 1e-5) {
  INFO(a.ToString() << " vs " << b.ToString());
  CHECK(std::fabs(a.x - b.x) <= eps);
  CHECK(std::fabs(a.y - b.y) <= eps);
  CHECK(std::fabs(a.z - b.z) <= eps);
}

void CheckMatrix(const cMatrixf& a, const cMatrixf& b, double eps = 1e-5) {
  for (int i = 0; i < 16; ++i) {
    INFO("element " << i);
    CHECK(std::fabs(a.GetArray()[i] - b.GetArray()[i]) <= eps);
  }
}

}  // namespace

TEST_CASE("random values stay in their ranges and repeat with a seed") {
  cMath::Randomize(42);
  bool seen[2] = {false, false};
  for (int i = 0; i < 200; ++i) {
    CHECK(cMath::RandRectl(3, 3) == 3);
    int v = cMath::RandRectl(0, 1);
    // Has to be REQUIRE, since v indexes seen on the next line. Both ends of the range can be
    // drawn, and 200 rounds are expected to hit 0 and 1.
    REQUIRE((v == 0 || v == 1));
    seen[v] = true;
    float f = cMath::RandRectf(-2, 5);
    CHECK((f >= -2 && f <= 5));
  }
  CHECK(seen[0]);
  CHECK(seen[1]);

  SUBCASE("empty and huge ranges neither trap nor leave the range") {
    // A maximum below the minimum gives back the minimum.
    CHECK(cMath::RandRectl(5, 4) == 5);
    CHECK(cMath::RandRectl(0, INT_MIN) == 0);
    for (int i = 0; i < 50; ++i) {
      int v = cMath::RandRectl(INT_MIN, INT_MAX);
      (void)v;  // any int is in range; the point is no overflow trap
      // There are 2^31 + 10 values from -10 to INT_MAX, more than an int can count, so a span
      // computed in int would overflow.
      int w = cMath::RandRectl(-10, INT_MAX);
      CHECK(w >= -10);
    }
  }

  SUBCASE("the same seed gives the same sequence, one draw per component") {
    cMath::Randomize(7);
    cVector3f a = cMath::RandRectVector3f(cVector3f(0, 0, 0), cVector3f(1, 10, 100));
    cColor ca = cMath::RandRectColor(cColor(0, 0, 0, 0), cColor(1, 1, 1, 1));
    cMath::Randomize(7);
    cVector3f b = cMath::RandRectVector3f(cVector3f(0, 0, 0), cVector3f(1, 10, 100));
    cColor cb = cMath::RandRectColor(cColor(0, 0, 0, 0), cColor(1, 1, 1, 1));
    CHECK(a == b);
    CHECK(ca == cb);

    cMath::Randomize(9);
    float x = cMath::RandRectf(0, 1);
    float y = cMath::RandRectf(0, 1);
    cMath::Randomize(9);
    // Takes two draws, x before y, and none for z. The two single draws above, made from the same
    // seed, therefore have to give the same numbers.
    cVector2f v = cMath::RandRectVector2f(cVector3f(0, 0, 5), cVector3f(1, 1, 6));
    CHECK(v.x == x);
    CHECK(v.y == y);
  }
}

TEST_CASE("scalar helpers") {
  struct Case {
    float x, min, max, expected;
  };
  // Both ends belong to the range, so 360 stays 360. Whole turns from outside land on the opposite
  // end: 720 comes down to 0 and -360 comes up to 360.
  const Case wraps[] = {
      {370, 0, 360, 10}, {-10, 0, 360, 350},  {360, 0, 360, 360}, {0, 0, 360, 0},
      {720, 0, 360, 0},  {-360, 0, 360, 360}, {5, 10, 20, 15},    {25, 10, 20, 15},
  };
  for (const Case& c : wraps) {
    INFO("Wrap(" << c.x << ", " << c.min << ", " << c.max << ")");
    CHECK(cMath::Wrap(c.x, c.min, c.max) == doctest::Approx(c.expected));
  }

  // The result is the remainder of the magnitudes, 7 mod 3 = 1. The built-in -7 % 3 would give -1
  // and a floored modulus 2.
  CHECK(cMath::Modulus(-7, 3) == 1);
  CHECK(cMath::Modulus(7, -3) == 1);
  // Measured up from the next lower integer: -0.25 - (-1) = 0.75.
  CHECK(cMath::GetFraction(-0.25f) == 0.75f);
  CHECK(cMath::GetFraction(2.5f) == 0.5f);
  CHECK(cMath::Clamp(5, 0, 1) == 1);
  CHECK(cMath::Clamp(-5, 0, 1) == 0);
  CHECK(cMath::Clamp(0.5f, 1, 0) == 0);  // the maximum is tested first
  CHECK(cMath::InterpolateFloat(2, 4, 0.25f) == 2.5f);

  // Rounds to the nearest whole exponent: log2(5) is about 2.32 and gives 2, log2(6) is about 2.58
  // and gives 3. Zero and negative input give 0.
  const int log2Cases[][2] = {{1, 0}, {2, 1}, {4, 2}, {512, 9}, {1024, 10}, {3, 2}, {5, 2}, {6, 3}, {0, 0}, {-4, 0}};
  for (const auto& c : log2Cases) {
    INFO("Log2ToInt(" << c[0] << ")");
    CHECK(cMath::Log2ToInt(c[0]) == c[1]);
  }
  for (int x : {0, 1, 2, 4, 64, 1024, 8192}) CHECK(cMath::IsPow2(x));
  for (int x : {3, 6, 100, 16384, -2, -1}) CHECK_FALSE(cMath::IsPow2(x));
}

TEST_CASE("angle arithmetic") {
  CHECK(cMath::ToRad(180) == doctest::Approx(kPi));
  CHECK(cMath::ToDeg(kPi) == doctest::Approx(180));

  struct Case {
    float a, b, expected;
  };
  // The signed short way from a to b: 350 to 10 is 10 - 350 + 360 = 20. At exactly half a turn the
  // sign is the reverse of b - a, so 0 to 180 gives -180.
  const Case distances[] = {
      {350, 10, 20}, {10, 350, -20}, {0, 180, -180}, {180, 0, 180}, {45, 45, 0}, {-10, 10, 20}, {370, 0, -10},
  };
  for (const Case& c : distances) {
    INFO("GetAngleDistanceDeg(" << c.a << ", " << c.b << ")");
    CHECK(cMath::GetAngleDistanceDeg(c.a, c.b) == doctest::Approx(c.expected));
  }
  CHECK(cMath::GetAngleDistanceRad(0.1f, 6.2f) == doctest::Approx(6.2f - 0.1f - 6.2831855f));

  struct TurnCase {
    float angle, goal, speed, expected;
  };
  // Steps by speed along the signed distance and stops at the goal: 85 + 10 would pass 90, so it
  // gives 90. From 0 to 200 the distance is 200 - 360 = -160, hence the step down to -10.
  const TurnCase turns[] = {
      {0, 90, 10, 10},  {85, 90, 10, 90}, {10, 350, 5, 5},   {350, 10, 5, 355},
      {90, 90, 10, 90}, {95, 90, 10, 90}, {0, 200, 10, -10},  // the short way through 0; the stepped angle is not
                                                              // wrapped
  };
  for (const TurnCase& c : turns) {
    INFO("TurnAngleDeg(" << c.angle << ", " << c.goal << ", " << c.speed << ")");
    CHECK(cMath::TurnAngleDeg(c.angle, c.goal, c.speed) == doctest::Approx(c.expected));
  }
  CHECK(cMath::TurnAngleRad(0, 1, 0.1f) == doctest::Approx(0.1f));
}

TEST_CASE("2D headings and distances") {
  struct Case {
    cVector2f to;
    double expected;
  };
  const double pi = 3.14159265358979;
  // Angle 0 points to -y and grows through +x. The tolerance used below is smaller than the 1e-5
  // shifts on the axis directions, so those shifts are part of the expected result and not slack.
  const Case headings[] = {
      {cVector2f(1, 0), pi / 2 + 1e-5}, {cVector2f(0, 1), pi - 1e-5}, {cVector2f(-1, 0), 3 * pi / 2 - 1e-5},
      {cVector2f(0, -1), 1e-5},         {cVector2f(1, -1), pi / 4},   {cVector2f(-1, -1), 7 * pi / 4},
  };
  for (const Case& c : headings) {
    INFO("to " << c.to.ToString());
    CHECK(cMath::GetAngleFromPoints2D(cVector2f(0, 0), c.to) == doctest::Approx(c.expected).epsilon(1e-6));
  }
  CHECK(cMath::GetAngleFromPoints2D(cVector2f(NAN, 0), cVector2f(1, 1)) == 0);

  cVector2f v = cMath::GetVectorFromAngle2D(0, 2);
  CHECK(v.x == doctest::Approx(0));
  CHECK(v.y == doctest::Approx(-2));
  v = cMath::GetVectorFromAngle2D(kPi / 2, 1);
  CHECK(v.x == doctest::Approx(1));

  // Both start away from the expected results, so an output left unwritten is noticed.
  float angle = -1, length = -1;
  cMath::GetAngleFromVector(cVector2f(3, -4), &angle, &length);
  CHECK(length == 5);
  CHECK(angle == doctest::Approx(std::atan(0.75)));

  // The z values differ by 10 and play no part: sqrt(3 * 3 + 4 * 4) = 5.
  CHECK(cMath::Dist2D(cVector3f(0, 0, 5), cVector3f(3, 4, -5)) == 5);
  CHECK(cMath::SqrDist2D(cVector2f(1, 1), cVector2f(4, 5)) == 25);

  // The dot product 8 over the squared length 16 gives half of (4, 0).
  cVector2f p = cMath::ProjectVector2D(cVector2f(2, 3), cVector2f(4, 0));
  CHECK(p == cVector2f(2, 0));
}

TEST_CASE("3D vector helpers") {
  CHECK(cMath::Vector3Cross(cVector3f(1, 0, 0), cVector3f(0, 1, 0)) == cVector3f(0, 0, 1));
  CHECK(cMath::Vector3Cross(cVector3f(0, 1, 0), cVector3f(1, 0, 0)) == cVector3f(0, 0, -1));
  CHECK(cMath::Vector3Dot(cVector3f(1, 2, 3), cVector3f(4, 5, 6)) == 32);
  CHECK(cMath::ProjectVector3D(cVector3f(2, 3, 4), cVector3f(0, 0, 2)) == cVector3f(0, 0, 4));

  cVector3f u(0.6f, 0, 0.8f);
  // Exactly zero is demanded, although 0.6 and 0.8 have no exact float form. A dot product rounded
  // past 1 would turn a bare acos into NaN.
  CHECK(cMath::Vector3Angle(u, u) == 0);
  CHECK(cMath::Vector3Angle(cVector3f(1, 0, 0), cVector3f(0, 1, 0)) == doctest::Approx(kPi / 2));
  // Opposite unit vectors whose dot rounds just past -1: a half turn, not NaN.
  CHECK(cMath::Vector3Angle(cVector3f(1.0000001f, 0, 0), cVector3f(-1.0000001f, 0, 0)) == doctest::Approx(kPi));

  // Turning a view by the returned angles makes it look at the target.
  const cVector3f from(1, 2, 3);
  // Seen from the start point these lie straight ahead along -z, level in z, behind, and below
  // without a sideways shift, so the angles are tried in different quadrants.
  const cVector3f targets[] = {cVector3f(1, 2, -5), cVector3f(4, 6, 3), cVector3f(-3, -1, 7), cVector3f(1, 0, 2)};
  for (const cVector3f& to : targets) {
    INFO("target " << to.ToString());
    cVector3f angles = cMath::GetAngleFromPoints3D(from, to);
    CHECK(angles.z == 0);
    CHECK(angles.y <= 0);
    CHECK(angles.y > -2 * kPi);
    CHECK(angles.x >= 0);
    CHECK(angles.x < 2 * kPi);
    cMatrixf rot = cMath::MatrixRotate(angles, eEulerRotationOrder_XYZ);
    // (0, 0, -1) is the unturned view direction. Rotating it by the pitch in x and the yaw in y
    // has to give the unit vector to the target, which ties GetAngleFromPoints3D to the XYZ order
    // used here.
    cVector3f look = cMath::MatrixMul(rot, cVector3f(0, 0, -1));
    cVector3f dir = to - from;
    dir.Normalise();
    CheckVec(look, dir, 1e-3);
  }
  // Looking up gives a small positive pitch, looking down one just below 2 pi.
  CHECK(cMath::GetAngleFromPoints3D(cVector3f(0, 0, 0), cVector3f(0, 1, -1)).x == doctest::Approx(kPi / 4));
  CHECK(cMath::GetAngleFromPoints3D(cVector3f(0, 0, 0), cVector3f(0, -1, -1)).x == doctest::Approx(2 * kPi - kPi / 4));
}

TEST_CASE("elementary rotations, scale and translation") {
  const float a = 0.3f, s = std::sin(a), c = std::cos(a);
  CheckMatrix(cMath::MatrixRotateX(a), cMatrixf(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1));
  CheckMatrix(cMath::MatrixRotateY(a), cMatrixf(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1));
  CheckMatrix(cMath::MatrixRotateZ(a), cMatrixf(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));

  // Right-handed: +90 degrees about z turns x into y.
  CheckVec(cMath::MatrixMul(cMath::MatrixRotateZ(kPi / 2), cVector3f(1, 0, 0)), cVector3f(0, 1, 0));

  CheckMatrix(cMath::MatrixScale(cVector3f(2, 3, 4)), cMatrixf(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1));
  cMatrixf t = cMath::MatrixTranslate(cVector3f(5, 6, 7));
  CHECK(t.GetTranslation() == cVector3f(5, 6, 7));

  // Translate * rotate: rotates first, then translates.
  cMatrixf tr = cMath::MatrixMul(t, cMath::MatrixRotateY(kPi / 2));
  // (0, 0, -1) turns into (-1, 0, 0) and then moves to (4, 6, 7). Translating first would give (6,
  // 6, -5).
  CheckVec(cMath::MatrixMul(tr, cVector3f(0, 0, -1)), cVector3f(4, 6, 7));
}

TEST_CASE("Euler rotations in all six orders") {
  struct Case {
    eEulerRotationOrder order;
    cVector3f imageX, imageY, imageZ;  // images of the axes for three quarter turns
  };
  // Worked by hand, applying the quarter turns one after the other in the named order.
  const Case cases[] = {
      {eEulerRotationOrder_XYZ, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
      {eEulerRotationOrder_XZY, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {eEulerRotationOrder_YXZ, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {eEulerRotationOrder_YZX, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
      {eEulerRotationOrder_ZXY, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
      {eEulerRotationOrder_ZYX, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    INFO("order " << c.order);
    // In the XYZ order the y axis goes to z, then to x, then back to y, which is the image in the
    // first row. The six rows differ from one another, so a mixed-up order cannot pass.
    cMatrixf m = cMath::MatrixRotate(cVector3f(kPi / 2, kPi / 2, kPi / 2), c.order);
    CheckVec(cMath::MatrixMul(m, cVector3f(1, 0, 0)), c.imageX);
    CheckVec(cMath::MatrixMul(m, cVector3f(0, 1, 0)), c.imageY);
    CheckVec(cMath::MatrixMul(m, cVector3f(0, 0, 1)), c.imageZ);

    // Each angle drives its own axis, whatever the order.
    CheckMatrix(cMath::MatrixRotate(cVector3f(0.4f, 0, 0), c.order), cMath::MatrixRotateX(0.4f));
    CheckMatrix(cMath::MatrixRotate(cVector3f(0, 0.4f, 0), c.order), cMath::MatrixRotateY(0.4f));
    CheckMatrix(cMath::MatrixRotate(cVector3f(0, 0, 0.4f), c.order), cMath::MatrixRotateZ(0.4f));
  }

  CheckVec(
      cMath::MatrixMul(cMath::MatrixRotate(cVector3f(0, kPi / 2, 0), eEulerRotationOrder_XYZ), cVector3f(0, 0, -1)),
      cVector3f(-1, 0, 0));
  // An order value of 6 gives the identity, even with three non-zero angles.
  CheckMatrix(cMath::MatrixRotate(cVector3f(1, 2, 3), static_cast<eEulerRotationOrder>(6)), cMatrixf::Identity);

  const cVector3f angles(0.3f, -0.7f, 1.2f);
  // The two functions name the order from opposite ends: a matrix built as XYZ is taken apart as
  // ZYX. The middle angle -0.7 lies within a quarter turn of zero, where the three angles can be
  // recovered uniquely.
  cVector3f back =
      cMath::MatrixToEulerAngles(cMath::MatrixRotate(angles, eEulerRotationOrder_XYZ), eEulerRotationOrder_ZYX);
  CheckVec(back, angles);
}

TEST_CASE("matrix products, inverse and adjugate") {
  // The last row is not 0 0 0 1, so an inverse made for affine matrices would not do. Expanding
  // along that row gives the determinant 0.5 * -42 + 1 * 25 = 4.
  const cMatrixf m(2, 1, 0, 3, 0, 3, 1, -1, 1, 0, 4, 2, 0.5f, 0, 0, 1);
  const cMatrixf inv = cMath::MatrixInverse(m);
  CheckMatrix(cMath::MatrixMul(inv, m), cMatrixf::Identity);
  CheckMatrix(cMath::MatrixMul(m, inv), cMatrixf::Identity);

  // m * adj(m) = det(m) * identity; this m has determinant 4.
  CheckMatrix(cMath::MatrixMul(m, cMath::MatrixAdjoint(m)), cMath::MatrixMulScalar(cMatrixf::Identity, 4), 1e-4);

  const cMatrixf rigid = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(1, 2, 3)),
                                          cMath::MatrixRotate(cVector3f(0.2f, 0.5f, -1), eEulerRotationOrder_XYZ));
  CheckMatrix(cMath::MatrixMul(cMath::MatrixInverse(rigid), rigid), cMatrixf::Identity);

  // Rows 0..2 only for the affine product; all four rows and a divide for the projective one.
  const cMatrixf proj(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0);
  // The last row makes w = 2 * 3 = 6. MatrixMul leaves w out and returns the point unchanged,
  // while MatrixMulDivideW divides by it.
  CheckVec(cMath::MatrixMul(proj, cVector3f(1, 2, 3)), cVector3f(1, 2, 3));
  CheckVec(cMath::MatrixMulDivideW(proj, cVector3f(1, 2, 3)), cVector3f(1.0f / 6, 2.0f / 6, 0.5f));
}

TEST_CASE("matrix log text") {
  CHECK(std::string(cMath::MatrixToChar(cMatrixf::Identity)) ==
        "[1.000, 0.000, 0.000, 0.000] [0.000, 1.000, 0.000, 0.000] "
        "[0.000, 0.000, 1.000, 0.000] [0.000, 0.000, 0.000, 1.000]");
  // The widest floats still fit the shared buffer whole.
  cMatrixf huge;
  for (int i = 0; i < 16; ++i) huge.GetArray()[i] = -3.4e38f;
  const std::string text = cMath::MatrixToChar(huge);
  // A value takes 44 characters: the sign, 39 digits, the point and 3 decimals. Sixteen of them
  // plus 35 brackets, commas and spaces make 739. The closing bracket shows that the end was not
  // cut off.
  CHECK(text.size() < 1024);
  CHECK(text.back() == ']');
}

TEST_CASE("unprojecting a screen point") {
  // With the identity the point comes back from normalised device space, negated.
  cVector3f p = cMath::Vector3UnProject(cVector3f(75, 25, 1), cRect2f(0, 0, 100, 100), cMatrixf::Identity);
  CheckVec(p, cVector3f(-0.5f, -0.5f, -1));
}
