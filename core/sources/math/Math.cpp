// cMath: random values, angles, 2D headings, vectors, matrices and quaternion interpolation.

#include "math/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "system/Log.h"

namespace kes {

// Shared text buffer of MatrixToChar; the next call overwrites it.
static char mpTempChar[1024];

// The float values the angle functions are defined with.
static const float kfTwoPi = 6.2831855f;
static const float kfPi = 3.1415927f;
// Rounded to float and widened again, so GetAngleFromPoints2D adds float's idea of pi in double
// arithmetic. Using M_PI directly could change the last bits of its results.
static const double kdHalfPiF = static_cast<double>(static_cast<float>(M_PI / 2));
static const double kdPiF = static_cast<double>(static_cast<float>(M_PI));

// Evaluates in double and rounds once at the end; the rotation builders, GetVectorFromAngle2D and
// QuaternionSlerp share it.
static inline float SinF(float afX) { return static_cast<float>(std::sin(static_cast<double>(afX))); }
static inline float CosF(float afX) { return static_cast<float>(std::cos(static_cast<double>(afX))); }

// Determinant of the 3x3 minor of a that leaves out row alRow and column alCol.
static float Minor3(const cMatrix<float>& a, int alRow, int alCol) {
  // r and c collect the three indices that stay, in ascending order: leaving out row 1 gives r =
  // {0, 2, 3}. The order matters, since swapping two rows would flip the determinant's sign.
  int r[3], c[3];
  for (int i = 0, n = 0; i < 4; ++i)
    if (i != alRow) r[n++] = i;
  for (int i = 0, n = 0; i < 4; ++i)
    if (i != alCol) c[n++] = i;
  const float(*m)[4] = a.m;
  return m[r[0]][c[0]] * (m[r[1]][c[1]] * m[r[2]][c[2]] - m[r[1]][c[2]] * m[r[2]][c[1]]) -
         m[r[0]][c[1]] * (m[r[1]][c[0]] * m[r[2]][c[2]] - m[r[1]][c[2]] * m[r[2]][c[0]]) +
         m[r[0]][c[2]] * (m[r[1]][c[0]] * m[r[2]][c[1]] - m[r[1]][c[1]] * m[r[2]][c[0]]);
}

// Determinant expanded along row 0.
static float Determinant(const cMatrix<float>& a) {
  // The signs alternate along the row because Minor3 returns the plain minor without its cofactor
  // sign.
  const float(*m)[4] = a.m;
  return m[0][0] * Minor3(a, 0, 0) - m[0][1] * Minor3(a, 0, 1) + m[0][2] * Minor3(a, 0, 2) - m[0][3] * Minor3(a, 0, 3);
}

//--------------------------------------------------------------------------------------
// Random values

int cMath::RandRectl(int alMin, int alMax) {
  // Computed in 64 bits: max - min + 1 overflows int for wide ranges, and an empty range
  // (which scripts can pass) would divide by zero.
  if (alMax <= alMin) return alMin;
  int64_t lRange = static_cast<int64_t>(alMax) - alMin + 1;
  // Both ends are included: -2 and 3 give a range of 6, so the remainder 0 to 5 maps to -2 to 3.
  return static_cast<int>(alMin + static_cast<int64_t>(rand()) % lRange);
}

float cMath::RandRectf(float afMin, float afMax) {
  // The factor is 1 / 2^31, so the whole span is covered where RAND_MAX is 2147483647, as with
  // glibc. The largest values round up to 2^31 as floats, which makes fRand exactly 1, so afMax
  // itself can come out.
  float fRand = static_cast<float>(rand()) * (1.0f / 2147483648.0f);
  return (afMax - afMin) * fRand + afMin;
}

// Takes 3D bounds but reads just their x and y, and draws two random numbers.
cVector2<float> cMath::RandRectVector2f(const cVector3<float>& avMin, const cVector3<float>& avMax) {
  cVector2<float> vRet;
  vRet.x = RandRectf(avMin.x, avMax.x);
  vRet.y = RandRectf(avMin.y, avMax.y);
  return vRet;
}

cVector3<float> cMath::RandRectVector3f(const cVector3<float>& avMin, const cVector3<float>& avMax) {
  cVector3<float> vRet;
  // Separate statements fix the draw order as x, y, z. As constructor arguments the calls could
  // run in any order, and the same seed could then give different vectors.
  vRet.x = RandRectf(avMin.x, avMax.x);
  vRet.y = RandRectf(avMin.y, avMax.y);
  vRet.z = RandRectf(avMin.z, avMax.z);
  return vRet;
}

cColor cMath::RandRectColor(const cColor& aMin, const cColor& aMax) {
  cColor ret;
  ret.r = RandRectf(aMin.r, aMax.r);
  ret.g = RandRectf(aMin.g, aMax.g);
  ret.b = RandRectf(aMin.b, aMax.b);
  ret.a = RandRectf(aMin.a, aMax.a);
  return ret;
}

// -1 means that no test seed is set.
static int glClockSeedForTests = -1;

void cMath::SetClockSeedForTests(int alSeed) { glClockSeedForTests = alSeed; }

// -1 asks for a seed from the clock, which a test seed replaces when one is set. Any other
// argument is used as it is, even with a test seed in place. It seeds the rand() sequence that the
// RandRect functions draw from.
void cMath::Randomize(int alSeed) {
  if (alSeed == -1) alSeed = glClockSeedForTests;
  if (alSeed == -1)
    srand(static_cast<unsigned>(time(nullptr)));
  else
    srand(static_cast<unsigned>(alSeed));
}

//--------------------------------------------------------------------------------------
// Scalars

float cMath::GetFraction(float afVal) { return afVal - floorf(afVal); }

// Works on magnitudes, so signs are dropped: Modulus(-7, 3) is 7 - 3 * 2 = 1. A zero divisor gives
// NaN.
float cMath::Modulus(float afDividend, float afDivisor) {
  float fDividend = std::fabs(afDividend);
  float fDivisor = std::fabs(afDivisor);
  return fDividend - fDivisor * floorf(std::fabs(afDividend / afDivisor));
}

float cMath::Wrap(float afX, float afMin, float afMax) {
  // The bounds count as inside: Wrap(360, 0, 360) stays 360.
  if (afX >= afMin && afX <= afMax) return afX;

  // afMax must be greater than afMin, as the range is a divisor. For 0 to 360, 750 loses two whole
  // turns and becomes 30, while -30 has a quotient of 0 and gains one turn to become 330. Whole
  // multiples differ by side: 720 lands on 0, but -360 lands on the upper bound 360.
  float fRange = afMax - afMin;
  float fVal = afX - afMin;
  float fNum = floorf(std::fabs(fVal / fRange));
  if (fVal >= fRange)
    fVal -= fRange * fNum;
  else if (fVal < 0)
    fVal += fRange * (fNum + 1);
  return fVal + afMin;
}

// NaN fails both comparisons and is passed through unchanged.
float cMath::Clamp(float afX, float afMin, float afMax) {
  if (afX > afMax) return afMax;
  if (afX < afMin) return afMin;
  return afX;
}

// afT is not clamped: 0 gives afA, 1 gives afB, and values outside that range extrapolate.
float cMath::InterpolateFloat(float afA, float afB, float afT) { return afT * afB + (1 - afT) * afA; }

int cMath::Log2ToInt(int alX) {
  // Exact for the one-bit values 1 .. 512, the flags this is mostly used on.
  for (int k = 0; k <= 9; ++k) {
    if (alX == (1 << k)) return k;
  }
  // The logarithm of zero or a negative value has no integer form.
  if (alX <= 0) return 0;
  // Adding 0.5 before floor rounds to the nearest exponent: 1000 has a logarithm of about 9.97 and
  // gives 10, while 5 has about 2.32 and gives 2.
  return static_cast<int>(std::floor(std::log(static_cast<double>(static_cast<float>(alX))) / std::log(2.0) + 0.5));
}

bool cMath::IsPow2(int alX) {
  // The sizes images are checked against: 0 and 1 up to 8192.
  if (alX == 0) return true;
  for (int k = 0; k <= 13; ++k) {
    if (alX == (1 << k)) return true;
  }
  // Negative values and anything above 8192 that the loop did not match end here.
  return false;
}

//--------------------------------------------------------------------------------------
// Angles

float cMath::ToRad(float afAngle) { return afAngle / 360.0f * kfTwoPi; }
float cMath::ToDeg(float afAngle) { return afAngle / kfTwoPi * 360.0f; }

// Returns the signed shorter way from the first angle to the second, where afMaxAngle is a full
// turn in the caller's unit. Adding the result to the first angle reaches the second, give or take
// a full turn.
float cMath::GetAngleDistance(float afAngle1, float afAngle2, float afMaxAngle) {
  afAngle1 = Wrap(afAngle1, 0, afMaxAngle);
  afAngle2 = Wrap(afAngle2, 0, afMaxAngle);
  if (afAngle1 == afAngle2) return 0;

  // fDist1 is the direct way and fDist2 the way across the wrap point, with the opposite sign.
  // From 350 to 10 the direct way is -340 and the other 20, so 20 is returned; from 10 to 350 it
  // is -20. Wrap leaves both 0 and 360 in place, and for that pair fDist2 becomes zero, as it
  // should for equal directions.
  float fDist1 = afAngle2 - afAngle1;
  float fDist2 = afMaxAngle - std::fabs(fDist1);
  if (fDist1 > 0) fDist2 = -fDist2;
  // At exactly half a turn the other way round wins.
  if (std::fabs(fDist1) < std::fabs(fDist2)) return fDist1;
  return fDist2;
}

float cMath::GetAngleDistanceRad(float afAngle1, float afAngle2) {
  return GetAngleDistance(afAngle1, afAngle2, kfTwoPi);
}

float cMath::GetAngleDistanceDeg(float afAngle1, float afAngle2) {
  return GetAngleDistance(afAngle1, afAngle2, 360.0f);
}

float cMath::TurnAngle(float afAngle, float afGoal, float afSpeed, float afHalfCircle) {
  if (afAngle != afGoal) {
    // Steps upwards when the goal is above by less than half a turn, or below by more than half,
    // where going up through the wrap point is shorter: from 350 to 10 the difference is -340,
    // below -180, so the angle grows.
    if ((afAngle < afGoal && afGoal - afAngle < afHalfCircle) || (afGoal < afAngle && afGoal - afAngle < -afHalfCircle))
      afAngle += afSpeed;
    else
      afAngle -= afSpeed;
  }

  float fDist = std::fabs(GetAngleDistance(afAngle, afGoal, afHalfCircle * 2));
  // Snapping within one and a half steps stops the angle from swinging back and forth around the
  // goal. At speed 10, going from 0 to 24 first steps to 10, where the remaining 14 is within 15,
  // so 24 is returned at once. Without a snap the stepped angle is returned unwrapped and may pass
  // a full turn.
  if (fDist <= afSpeed * 1.5f) return afGoal;
  return afAngle;
}

float cMath::TurnAngleRad(float afAngle, float afGoal, float afSpeed) {
  return TurnAngle(afAngle, afGoal, afSpeed, kfPi);
}

float cMath::TurnAngleDeg(float afAngle, float afGoal, float afSpeed) {
  return TurnAngle(afAngle, afGoal, afSpeed, 180.0f);
}

//--------------------------------------------------------------------------------------
// 2D

float cMath::Dist2D(const cVector2<float>& avA, const cVector2<float>& avB) { return std::sqrt(SqrDist2D(avA, avB)); }

// Measures in the xy plane; z is ignored.
float cMath::Dist2D(const cVector3<float>& avA, const cVector3<float>& avB) { return std::sqrt(SqrDist2D(avA, avB)); }

// Enough for comparing distances, and it saves the square root that Dist2D adds.
float cMath::SqrDist2D(const cVector2<float>& avA, const cVector2<float>& avB) {
  float dx = avA.x - avB.x;
  float dy = avA.y - avB.y;
  return dx * dx + dy * dy;
}

float cMath::SqrDist2D(const cVector3<float>& avA, const cVector3<float>& avB) {
  float dx = avA.x - avB.x;
  float dy = avA.y - avB.y;
  return dx * dx + dy * dy;
}

// Returns a heading from 0 to a full turn in radians: 0 points to -y, a quarter turn to +x, half a
// turn to +y and three quarters to -x. GetVectorFromAngle2D is the reverse mapping and must keep
// the same convention.
float cMath::GetAngleFromPoints2D(const cVector2<float>& avFrom, const cVector2<float>& avTo) {
  float dx = avTo.x - avFrom.x;
  float dy = avTo.y - avFrom.y;
  // The small offsets keep the divisions below away from zero. Being positive, they also make
  // straight -y come out just above 0 rather than just below a full turn. For two equal points
  // both offsets apply, and the result is 135 degrees.
  if (dx == 0) dx = 0.00001f;
  if (dy == 0) dy = 0.00001f;

  // Each quadrant takes the arctangent of a positive ratio, 0 to 90 degrees, and adds the quarter
  // turns before it. An offset of (1, 1) gives 45 + 90 = 135 degrees, and (-1, -1) gives 45 + 270
  // = 315.
  if (dx >= 0 && dy < 0) return static_cast<float>(std::atan(static_cast<double>(dx / -dy)));
  if (dx >= 0 && dy >= 0) return static_cast<float>(std::atan(static_cast<double>(dy / dx)) + kdHalfPiF);
  if (dx < 0 && dy >= 0) return static_cast<float>(std::atan(static_cast<double>(-dx / dy)) + kdPiF);
  if (dx < 0 && dy < 0) return static_cast<float>(std::atan(static_cast<double>(dy / dx)) + kdHalfPiF + kdPiF);
  return 0;  // NaN input
}

cVector2<float> cMath::GetVectorFromAngle2D(float afAngle, float afLength) {
  return cVector2<float>(SinF(afAngle) * afLength, -CosF(afAngle) * afLength);
}

// Either output pointer may be null when the caller does not need that value.
void cMath::GetAngleFromVector(const cVector2<float>& avVec, float* apAngle, float* apLength) {
  if (apLength) *apLength = avVec.Length();
  if (apAngle) *apAngle = GetAngleFromPoints2D(cVector2<float>(0, 0), avVec);
}

// Dividing by the squared length means avDest need not be a unit vector: (3, 4) onto (2, 0) has
// dot 6 and square 4, giving 1.5 * (2, 0) = (3, 0). A zero avDest divides by zero.
cVector2<float> cMath::ProjectVector2D(const cVector2<float>& avSrc, const cVector2<float>& avDest) {
  float fDot = avSrc.x * avDest.x + avSrc.y * avDest.y;
  float fSqr = avDest.x * avDest.x + avDest.y * avDest.y;
  return avDest * (fDot / fSqr);
}

//--------------------------------------------------------------------------------------
// 3D vectors

cVector3<float> cMath::Vector3Cross(const cVector3<float>& avA, const cVector3<float>& avB) {
  // Order matters: x cross y is z, and swapping the arguments negates the result.
  return cVector3<float>(avA.y * avB.z - avA.z * avB.y, avA.z * avB.x - avA.x * avB.z, avA.x * avB.y - avA.y * avB.x);
}

float cMath::Vector3Dot(const cVector3<float>& avA, const cVector3<float>& avB) {
  return avA.x * avB.x + avA.y * avB.y + avA.z * avB.z;
}

// Same formula as ProjectVector2D, so avDest may have any length except zero.
cVector3<float> cMath::ProjectVector3D(const cVector3<float>& avSrc, const cVector3<float>& avDest) {
  return avDest * (Vector3Dot(avSrc, avDest) / Vector3Dot(avDest, avDest));
}

// Expects unit vectors, since the dot product is used directly as the cosine. The early return
// treats angles below about 0.014 radians as 0.
float cMath::Vector3Angle(const cVector3<float>& avA, const cVector3<float>& avB) {
  float fDot = Vector3Dot(avA, avB);
  if (std::fabs(fDot - 1.0f) <= 0.0001f) return 0;
  // Rounding can put the dot of two unit vectors just outside [-1, 1], where acos is NaN.
  return static_cast<float>(std::acos(std::max(-1.0, std::min(1.0, static_cast<double>(fDot)))));
}

cVector3<float> cMath::GetAngleFromPoints3D(const cVector3<float>& avFrom, const cVector3<float>& avTo) {
  cVector3<float> vAngle;

  // The yaw is the 2D heading in the xz plane, with z in place of y, so heading 0 points to -z. It
  // is stored negated.
  float fAngle2D = GetAngleFromPoints2D(cVector2<float>(avFrom.x, avFrom.z), cVector2<float>(avTo.x, avTo.z));
  vAngle.y = -fAngle2D;

  // Turn the offset into the yaw's frame; only y and z matter for the pitch.
  cVector3<float> vTurned = MatrixMul(MatrixRotateY(fAngle2D), avTo - avFrom);
  float fY = vTurned.y;
  float fZ = vTurned.z;
  // After the turn the target lies along -z, so z should never be positive. A target straight
  // above or below has z = 0, and the negative nudge keeps it out of the error branch and the
  // division valid. The positive y nudge puts a level target's pitch just above 0.
  if (fZ == 0) fZ = -0.0001f;
  if (fY == 0) fY = 0.0001f;

  float fPitch;
  if (fZ > 0) {
    Error("Error in GetAngle 3D code! ARGHHH run in terror\n");
    fPitch = -1000;
  } else {
    float fQ = static_cast<float>(std::atan(static_cast<double>(fY / fZ)));
    // z is negative here, so a target above gives a negative fQ and a pitch between 0 and a
    // quarter turn, returned directly. A target below gives a negative pitch that Wrap moves up:
    // 45 degrees below becomes 315, in radians.
    if (fQ >= -kfTwoPi && fQ <= 0) {
      vAngle.x = -fQ;
      return vAngle;
    }
    fPitch = -fQ;
  }
  vAngle.x = Wrap(fPitch, 0, kfTwoPi);
  return vAngle;
}

cVector3<float> cMath::Vector3UnProject(const cVector3<float>& avPoint, const cRect2<float>& aScreenRect,
                                        cMatrix<float> a_mtxProjView) {
  // The combined matrix must be invertible, because its determinant is used as a divisor without a
  // check.
  float fDet = Determinant(a_mtxProjView);
  cMatrix<float> mtxInv = MatrixMulScalar(MatrixAdjoint(a_mtxProjView), 1.0f / fDet);

  // Maps the rectangle to the -1 to 1 range of clip space: with x = 0 and w = 800, a point at 400
  // becomes 0. Depth goes from 0..1 to -1..1 in the same way. y is negated in the call below
  // because screen y grows downwards and clip y upwards.
  float fX = (avPoint.x - aScreenRect.x) * 2.0f / aScreenRect.w - 1.0f;
  float fY = (avPoint.y - aScreenRect.y) * 2.0f / aScreenRect.h - 1.0f;
  float fZ = avPoint.z * 2.0f - 1.0f;
  cVector3<float> vRes = MatrixMulDivideW(mtxInv, cVector3<float>(fX, -fY, fZ));
  return -vRes;
}

//--------------------------------------------------------------------------------------
// Matrices

cMatrix<float> cMath::MatrixMul(const cMatrix<float>& a_mtxA, const cMatrix<float>& a_mtxB) {
  cMatrix<float> mtxRet;
  const float(*a)[4] = a_mtxA.m;
  const float(*b)[4] = a_mtxB.m;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // Row of A times column of B, so with column vectors the product applies B first and A
      // second.
      mtxRet.m[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
    }
  }
  return mtxRet;
}

// Treats the vector as a point with w = 1, so column 3 adds the translation. The bottom row is
// left out; projections need MatrixMulDivideW.
cVector3<float> cMath::MatrixMul(const cMatrix<float>& a_mtxA, const cVector3<float>& avB) {
  const float(*m)[4] = a_mtxA.m;
  return cVector3<float>(m[0][0] * avB.x + m[0][1] * avB.y + m[0][2] * avB.z + m[0][3],
                         m[1][0] * avB.x + m[1][1] * avB.y + m[1][2] * avB.z + m[1][3],
                         m[2][0] * avB.x + m[2][1] * avB.y + m[2][2] * avB.z + m[2][3]);
}

cVector3<float> cMath::MatrixMulDivideW(const cMatrix<float>& a_mtxA, const cVector3<float>& avB) {
  const float(*m)[4] = a_mtxA.m;
  // w comes from the bottom row, which MatrixMul skips. It must not be zero; with a perspective
  // matrix that happens for points in the plane of the eye, so callers have to keep points in
  // front of it.
  float fW = m[3][0] * avB.x + m[3][1] * avB.y + m[3][2] * avB.z + m[3][3];
  float fInvW = 1.0f / fW;
  return MatrixMul(a_mtxA, avB) * fInvW;
}

cMatrix<float> cMath::MatrixMulScalar(const cMatrix<float>& a_mtxA, float afB) {
  cMatrix<float> mtxRet;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) mtxRet.m[i][j] = a_mtxA.m[i][j] * afB;
  return mtxRet;
}

cMatrix<float> cMath::MatrixAdjoint(const cMatrix<float>& a_mtxA) {
  cMatrix<float> mtxRet;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // Row and column are swapped on purpose: the adjoint is the transposed cofactor matrix, and
      // only then does dividing by the determinant give the inverse.
      float fCofactor = Minor3(a_mtxA, j, i);
      mtxRet.m[i][j] = ((i + j) % 2 == 0) ? fCofactor : -fCofactor;
    }
  }
  return mtxRet;
}

// There is no test for a singular matrix; a zero determinant gives infinite or NaN elements.
cMatrix<float> cMath::MatrixInverse(const cMatrix<float>& a_mtxA) {
  return MatrixMulScalar(MatrixAdjoint(a_mtxA), 1.0f / Determinant(a_mtxA));
}

// Positive angles are in radians and turn +y towards +z.
cMatrix<float> cMath::MatrixRotateX(float afAngle) {
  float s = SinF(afAngle), c = CosF(afAngle);
  return cMatrix<float>(1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1);
}

// Turns +z towards +x for positive angles, which is why the minus sign sits below the diagonal
// here and above it for x and z.
cMatrix<float> cMath::MatrixRotateY(float afAngle) {
  float s = SinF(afAngle), c = CosF(afAngle);
  return cMatrix<float>(c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1);
}

// Turns +x towards +y for positive angles.
cMatrix<float> cMath::MatrixRotateZ(float afAngle) {
  float s = SinF(afAngle), c = CosF(afAngle);
  return cMatrix<float>(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

cMatrix<float> cMath::MatrixRotate(cVector3<float> avRot, eEulerRotationOrder aOrder) {
  // The axes (0 x, 1 y, 2 z) of each order, first applied first.
  static const int kvOrderAxes[eEulerRotationOrder_LastEnum][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2},
                                                                   {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  cMatrix<float> mtxRot = cMatrix<float>::Identity;
  // An order outside the enum would index past the table, so it yields the identity instead.
  if (aOrder < 0 || aOrder >= eEulerRotationOrder_LastEnum) return mtxRot;

  const cMatrix<float> vAxisRot[3] = {MatrixRotateX(avRot.x), MatrixRotateY(avRot.y), MatrixRotateZ(avRot.z)};
  // Each rotation is multiplied on the left, so the first one named acts first on a vector.
  for (int lAxis : kvOrderAxes[aOrder]) mtxRot = MatrixMul(vAxisRot[lAxis], mtxRot);
  return mtxRot;
}

cMatrix<float> cMath::MatrixScale(cVector3<float> avScale) {
  return cMatrix<float>(avScale.x, 0, 0, 0, 0, avScale.y, 0, 0, 0, 0, avScale.z, 0, 0, 0, 0, 1);
}

// The offset sits in the last column, where the vector form of MatrixMul adds it.
cMatrix<float> cMath::MatrixTranslate(cVector3<float> avTrans) {
  return cMatrix<float>(1, 0, 0, avTrans.x, 0, 1, 0, avTrans.y, 0, 0, 1, avTrans.z, 0, 0, 0, 1);
}

cVector3<float> cMath::MatrixToEulerAngles(const cMatrix<float>& a_mtxA, eEulerRotationOrder aOrder) {
  (void)aOrder;
  const float(*m)[4] = a_mtxA.m;
  // These elements fit a matrix built as Z * Y * X, the first row of MatrixRotate's table: m[2][0]
  // is -sin(y), and the other pairs share a factor cos(y) that atan2 cancels. The matrix must
  // carry no scale, or asin gets a wrong or out-of-range value. With y at a quarter turn cos(y)
  // vanishes, and x and z can no longer be told apart.
  const double fM21 = m[2][1], fM22 = m[2][2], fM20 = m[2][0], fM10 = m[1][0], fM00 = m[0][0];
  return cVector3<float>(static_cast<float>(std::atan2(fM21, fM22)), static_cast<float>(-std::asin(fM20)),
                         static_cast<float>(std::atan2(fM10, fM00)));
}

const char* cMath::MatrixToChar(const cMatrix<float>& a_mtxA) {
  const float(*m)[4] = a_mtxA.m;
  // snprintf cuts text that does not fit, so huge values never run past the buffer.
  snprintf(mpTempChar, sizeof(mpTempChar),
           "[%.3f, %.3f, %.3f, %.3f] [%.3f, %.3f, %.3f, %.3f] [%.3f, %.3f, %.3f, %.3f] [%.3f, %.3f, %.3f, %.3f]",
           m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1], m[1][2], m[1][3], m[2][0], m[2][1], m[2][2], m[2][3],
           m[3][0], m[3][1], m[3][2], m[3][3]);
  return mpTempChar;
}

//--------------------------------------------------------------------------------------
// Quaternions

float cMath::QuaternionDot(const cQuaternion& aqA, const cQuaternion& aqB) {
  // For unit quaternions this is the cosine of the angle between them in four dimensions, which
  // QuaternionSlerp passes to acos.
  return aqA.w * aqB.w + aqA.v.x * aqB.v.x + aqA.v.y * aqB.v.y + aqA.v.z * aqB.v.z;
}

cQuaternion cMath::QuaternionSlerp(float afT, const cQuaternion& aqA, const cQuaternion& aqB, bool abShortestPath) {
  float fDot = QuaternionDot(aqA, aqB);
  // Nearly equal rotations would make the sine below almost zero and its inverse huge, so the
  // first one is returned whatever afT is.
  if (std::fabs(fDot - 1.0f) <= 0.0001f) return aqA;

  float fAngle = static_cast<float>(std::acos(static_cast<double>(fDot)));
  float fInvSin = 1.0f / SinF(fAngle);
  // The weights are sin((1 - t) * angle) and sin(t * angle) over sin(angle). At t = 0 they are 1
  // and 0; at t = 0.5 with a 90 degree angle both are about 0.707, which keeps the sum at unit
  // length.
  float fCoeff0 = static_cast<float>(std::sin(static_cast<double>((1.0f - afT) * fAngle)) * fInvSin);
  float fCoeff1 = static_cast<float>(std::sin(static_cast<double>(afT * fAngle)) * fInvSin);

  if (fDot < 0 && abShortestPath) {
    // Only the sign of the first weight flips; the weights keep the angle of the
    // negative dot product, and the sum is normalised afterwards.
    cQuaternion qRet = aqA * (-fCoeff0) + aqB * fCoeff1;
    qRet.Normalise();
    return qRet;
  }
  return aqA * fCoeff0 + aqB * fCoeff1;
}

cMatrix<float> cMath::MatrixQuaternion(const cQuaternion& aqRot) {
  cMatrix<float> mtxRet = cMatrix<float>::Identity;
  aqRot.ToRotationMatrix(mtxRet);
  return mtxRet;
}

cMatrix<float> cMath::MatrixSlerp(float afT, const cMatrix<float>& a_mtxA, const cMatrix<float>& a_mtxB,
                                  bool abShortestPath) {
  // Every caller wants the short way; the flag is kept for the interface only.
  (void)abShortestPath;
  // Position is blended linearly and rotation through quaternions, because blending the matrix
  // elements directly would distort the axes along the way. The result is assembled from those two
  // parts alone.
  cVector3<float> vPos = a_mtxA.GetTranslation() * (1.0f - afT) + a_mtxB.GetTranslation() * afT;

  cQuaternion qA, qB;
  qA.FromRotationMatrix(a_mtxA);
  qB.FromRotationMatrix(a_mtxB);
  cQuaternion qFinal = QuaternionSlerp(afT, qA, qB, true);

  cMatrix<float> mtxRet = cMatrix<float>::Identity;
  qFinal.ToRotationMatrix(mtxRet);
  mtxRet.SetTranslation(vPos);
  return mtxRet;
}

}  // namespace kes
