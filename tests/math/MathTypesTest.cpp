/*
 * Pins down the value types that the maths code passes around: colours, vectors, planes and
 * matrices. Expected values are mostly ones that floats hold exactly, so == serves for comparison
 * and Approx is kept for divided results. The cases also fix conventions that callers depend on,
 * such as the text formats, the ordering of vectors, the row-wise matrix layout and a plane normal
 * that is filled in by a separate call.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <map>

#include "math/MathTypes.h"

using namespace kes;

TEST_CASE("colour defaults, equality and text forms") {
  // A colour starts opaque. A single argument gives a grey, and a second one is its alpha.
  CHECK(cColor() == cColor(0, 0, 0, 1));
  CHECK(cColor(0.5f) == cColor(0.5f, 0.5f, 0.5f, 1));
  CHECK(cColor(0.5f, 0.25f) == cColor(0.5f, 0.5f, 0.5f, 0.25f));
  CHECK(cColor(1, 0, 0, 1) == cColor(1, 0, 0));
  CHECK_FALSE(cColor(1, 0, 0, 0.5f) == cColor(1, 0, 0));

  cColor nan(NAN, 0, 0, 1);
  CHECK_FALSE(nan == nan);

  const float values[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  cColor c;
  CHECK(c.FromVec(values) == cColor(0.1f, 0.2f, 0.3f, 0.4f));

  // Every operator acts on alpha too.
  CHECK(cColor(1, 2, 3, 4) * 2.0f == cColor(2, 4, 6, 8));
  CHECK(cColor(2, 4, 6, 8) / 2.0f == cColor(1, 2, 3, 4));
  CHECK(cColor(1, 2, 3, 4) + cColor(1, 1, 1, 1) == cColor(2, 3, 4, 5));
  CHECK(cColor(1, 2, 3, 4) - cColor(1, 1, 1, 1) == cColor(0, 1, 2, 3));
  CHECK(cColor(1, 2, 3, 4) * cColor(2, 2, 2, 0.5f) == cColor(2, 4, 6, 2));
  CHECK(cColor(2, 4, 6, 8) / cColor(2, 2, 2, 4) == cColor(1, 2, 3, 2));

  const cColor text(1, 0.5f, 0.25f, 1);
  // The file form drops trailing zeros and separates with spaces, while ToString prints six
  // decimals.
  CHECK(text.ToFileString() == "1 0.5 0.25 1");
  CHECK(text.ToString() == "1.000000 : 0.500000 : 0.250000 : 1.000000");
}

TEST_CASE("vectors: arithmetic, normalising, ordering and text") {
  cVector3f v(3, 0, 4);
  CHECK(v.Length() == 5);
  CHECK(v.SqrLength() == 25);
  // Returns the length from before the division, 5 for (3, 0, 4).
  CHECK(v.Normalise() == 5);
  CHECK(v.x == doctest::Approx(0.6));
  CHECK(v.y == 0);
  CHECK(v.z == doctest::Approx(0.8));

  cVector3f zero;
  // A zero vector has to come back unchanged, since dividing by its length would give NaN.
  CHECK(zero.Normalise() == 0);
  CHECK(zero == cVector3f(0, 0, 0));

  // Lengths at or below the guard are left alone.
  cVector3f tiny(1e-9f, 0, 0);
  tiny.Normalise();
  CHECK(tiny.x == 1e-9f);

  cVector2f v2(0, -2);
  CHECK(v2.Normalise() == 2);
  CHECK(v2 == cVector2f(0, -1));

  CHECK(cVector3f(1, 2, 3) + cVector3f(1, 1, 1) == cVector3f(2, 3, 4));
  CHECK(cVector3f(1, 2, 3) - cVector3f(1, 1, 1) == cVector3f(0, 1, 2));
  CHECK(-cVector3f(1, 2, 3) == cVector3f(-1, -2, -3));
  CHECK(cVector3f(1, 2, 3) * 2.0f == cVector3f(2, 4, 6));
  CHECK(cVector3f(2, 4, 6) / 2.0f == cVector3f(1, 2, 3));
  CHECK(cVector3l(1, 2, 3) != cVector3l(1, 2, 4));
  cVector2l l(1, 2);
  l += cVector2l(1, 1);
  l *= 3;
  CHECK(l == cVector2l(6, 9));

  // x decides first, and y and z break ties. Equal vectors must not compare as less, in either
  // direction, because std::map takes that to mean the same key.
  CHECK(cVector3f(1, 5, 0) < cVector3f(2, 0, 0));
  CHECK(cVector3f(1, 2, 3) < cVector3f(1, 2, 4));
  CHECK_FALSE(cVector3f(1, 2, 3) < cVector3f(1, 2, 3));
  CHECK_FALSE(cVector3f(2, 0, 0) < cVector3f(1, 5, 0));

  // The order keys maps: equal positions meet in one entry.
  std::map<cVector3f, int> map;
  map[cVector3f(1, 2, 3)]++;
  map[cVector3f(1, 2, 3)]++;
  map[cVector3f(1, 2, 4)]++;
  CHECK(map.size() == 2);

  CHECK(cVector2f(1, 2.5f).ToString() == "1.000000 : 2.500000");
  CHECK(cVector3f(1, 2.5f, -3).ToString() == "1.000000 : 2.500000 : -3.000000");
  CHECK(cVector3f(1, 2.5f, -3).ToFileString() == "1 2.5 -3");
}

TEST_CASE("planes: building, normalising and the cached normal") {
  // d is minus the dot product of normal and point: -(2 * 3) = -6. The constructors leave the
  // cached normal at zero.
  cPlanef fromNormal(cVector3f(0, 0, 2), cVector3f(5, 5, 3));
  CHECK(fromNormal.a == 0);
  CHECK(fromNormal.c == 2);
  CHECK(fromNormal.d == -6);
  CHECK(fromNormal.normal == cVector3f(0, 0, 0));

  // Counter-clockwise points seen from +z give a normal towards +z.
  cPlanef fromPoints(cVector3f(0, 0, 1), cVector3f(1, 0, 1), cVector3f(0, 1, 1));
  // The sides (1, 0, 0) x (0, 1, 0) give (0, 0, 1), and d = -(1 * 1) puts the plane at z = 1.
  CHECK(fromPoints.c == 1);
  CHECK(fromPoints.d == -1);
  CHECK(fromPoints.normal == cVector3f(0, 0, 0));

  // Divides d by the normal's length 2 along with the rest, so the plane still holds the same
  // points.
  fromNormal.Normalise();
  CHECK(fromNormal.c == 1);
  CHECK(fromNormal.d == -3);

  cPlanef coeffs(0, 3, 4, 10);
  CHECK(coeffs.normal == cVector3f(0, 0, 0));
  // The length of (0, 3, 4) is 5, so the cached normal becomes (0, 0.6, 0.8).
  coeffs.CalcNormal();
  CHECK(coeffs.normal.y == doctest::Approx(0.6));
  CHECK(coeffs.normal.z == doctest::Approx(0.8));
  CHECK(coeffs.d == 10);  // computing the normal leaves the coefficients alone
}

TEST_CASE("matrix storage, accessors and text") {
  // Values are given row by row, which puts the translation column at array positions 3, 7 and 11.
  cMatrixf m(1, 2, 3, 1, 4, 5, 6, 2, 7, 8, 9, 3, 0.5f, 0.5f, 0.5f, 2);
  CHECK(m.GetArray()[3] == 1);
  CHECK(m.GetArray()[7] == 2);
  CHECK(m.GetArray()[11] == 3);
  CHECK(m.GetTranslation() == cVector3f(1, 2, 3));

  // Keeps the upper 3x3 part and sets the last row and column as in the identity, although m holds
  // 0.5 and 2 in its last row.
  cMatrixf rot = m.GetRotation();
  const float expected[16] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) CHECK(rot.GetArray()[i] == expected[i]);

  m.SetTranslation(cVector3f(-1, -2, -3));
  CHECK(m.m[0][3] == -1);
  CHECK(m.m[1][3] == -2);
  CHECK(m.m[2][3] == -3);
  CHECK(m.m[3][3] == 2);  // only the translation column is written

  for (int i = 0; i < 16; ++i) {
    // The diagonal of a 4x4 array stored by rows lies at 0, 5, 10 and 15.
    CHECK(cMatrixf::Identity.GetArray()[i] == (i % 5 == 0 ? 1.0f : 0.0f));
    CHECK(cMatrixf::Zero.GetArray()[i] == 0);
  }
  CHECK(cMatrixf::Identity.ToFileString() == "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1");
  CHECK(cMatrixf(cMatrixf::Identity.GetArray()).ToFileString() == cMatrixf::Identity.ToFileString());
}
