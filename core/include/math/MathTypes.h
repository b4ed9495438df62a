#pragma once
// The engine's small value types: 2D and 3D vectors, rectangles, planes, 4x4 matrices
// and colours. None owns memory; all are copied freely by value.
//
// Conventions shared by the whole engine: right-handed space; matrices are stored row by
// row and act on column vectors (M * (x, y, z, 1)), so the translation is the last column
// (storage elements 3, 7, 11) and A * B applies B first; angles are in radians.

#include <cmath>
#include <cstdio>
#include <string>

namespace kes {

namespace math_detail {
// All text forms format into a fixed buffer; 512 bytes holds any float printed with "%f".
inline std::string Format(const char* fmt, double a, double b) {
  char buf[512];
  snprintf(buf, sizeof(buf), fmt, a, b);
  return buf;
}
inline std::string Format(const char* fmt, double a, double b, double c) {
  char buf[512];
  snprintf(buf, sizeof(buf), fmt, a, b, c);
  return buf;
}
inline std::string Format(const char* fmt, double a, double b, double c, double d) {
  char buf[512];
  snprintf(buf, sizeof(buf), fmt, a, b, c, d);
  return buf;
}
}  // namespace math_detail

//---------------------------------------------------------------------------------------
/// 2D vector (x, y); used as float and int.
template <class T>
class cVector2 {
 public:
  T x, y;

  constexpr cVector2() : x(0), y(0) {}
  constexpr cVector2(T afX, T afY) : x(afX), y(afY) {}

  cVector2 operator+(const cVector2& v) const { return cVector2(x + v.x, y + v.y); }
  cVector2 operator-(const cVector2& v) const { return cVector2(x - v.x, y - v.y); }
  cVector2 operator-() const { return cVector2(-x, -y); }
  cVector2 operator*(T s) const { return cVector2(x * s, y * s); }
  cVector2 operator/(T s) const { return cVector2(x / s, y / s); }
  cVector2& operator+=(const cVector2& v) {
    x += v.x;
    y += v.y;
    return *this;
  }
  cVector2& operator-=(const cVector2& v) {
    x -= v.x;
    y -= v.y;
    return *this;
  }
  cVector2& operator*=(T s) {
    x *= s;
    y *= s;
    return *this;
  }
  cVector2& operator/=(T s) {
    x /= s;
    y /= s;
    return *this;
  }
  bool operator==(const cVector2& v) const { return x == v.x && y == v.y; }
  bool operator!=(const cVector2& v) const { return !(*this == v); }

  T Length() const { return static_cast<T>(std::sqrt(x * x + y * y)); }
  T SqrLength() const { return x * x + y * y; }

  /// Scales the vector to unit length and returns its previous length. A vector of
  /// length 1e-8 or less (zero included) is left unchanged.
  T Normalise() {
    T len = Length();
    if (static_cast<double>(len) > 1e-8) {
      T inv = static_cast<T>(1) / len;
      x *= inv;
      y *= inv;
    }
    return len;
  }

  /// "%f : %f", for log lines.
  std::string ToString() const {
    return math_detail::Format("%f : %f", static_cast<double>(x), static_cast<double>(y));
  }
};

//---------------------------------------------------------------------------------------
/// 3D vector (x, y, z); used as float and int. Ordered x, then y, then z, so it can key maps.
template <class T>
class cVector3 {
 public:
  T x, y, z;

  constexpr cVector3() : x(0), y(0), z(0) {}
  constexpr cVector3(T afX, T afY, T afZ) : x(afX), y(afY), z(afZ) {}

  cVector3 operator+(const cVector3& v) const { return cVector3(x + v.x, y + v.y, z + v.z); }
  cVector3 operator-(const cVector3& v) const { return cVector3(x - v.x, y - v.y, z - v.z); }
  cVector3 operator-() const { return cVector3(-x, -y, -z); }
  cVector3 operator*(T s) const { return cVector3(x * s, y * s, z * s); }
  cVector3 operator/(T s) const { return cVector3(x / s, y / s, z / s); }
  cVector3& operator+=(const cVector3& v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  cVector3& operator-=(const cVector3& v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }
  cVector3& operator*=(T s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  cVector3& operator/=(T s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  bool operator==(const cVector3& v) const { return x == v.x && y == v.y && z == v.z; }
  bool operator!=(const cVector3& v) const { return !(*this == v); }

  /// Lexicographic: x first, then y, then z.
  bool operator<(const cVector3& v) const {
    if (x != v.x) return x < v.x;
    if (y != v.y) return y < v.y;
    return z < v.z;
  }

  T Length() const { return static_cast<T>(std::sqrt(x * x + y * y + z * z)); }
  T SqrLength() const { return x * x + y * y + z * z; }

  /// Scales the vector to unit length and returns its previous length. A vector of
  /// length 1e-8 or less (zero included) is left unchanged.
  T Normalise() {
    T len = Length();
    if (static_cast<double>(len) > 1e-8) {
      T inv = static_cast<T>(1) / len;
      x *= inv;
      y *= inv;
      z *= inv;
    }
    return len;
  }

  /// "%f : %f : %f", for log lines.
  std::string ToString() const {
    return math_detail::Format("%f : %f : %f", static_cast<double>(x), static_cast<double>(y), static_cast<double>(z));
  }
  /// "%g %g %g", the form written into data files.
  std::string ToFileString() const {
    return math_detail::Format("%g %g %g", static_cast<double>(x), static_cast<double>(y), static_cast<double>(z));
  }
};

//---------------------------------------------------------------------------------------
/// Rectangle: top-left corner (x, y) and size (w, h). An int rectangle covers the cells
/// x .. x + w - 1; a float rectangle covers [x, x + w] with its edges.
template <class T>
class cRect2 {
 public:
  T x, y, w, h;

  constexpr cRect2() : x(0), y(0), w(0), h(0) {}
  constexpr cRect2(T afX, T afY, T afW, T afH) : x(afX), y(afY), w(afW), h(afH) {}
};

//---------------------------------------------------------------------------------------
/// Plane a x + b y + c z + d = 0. The signed distance of a point is a x + b y + c z + d,
/// positive on the side (a, b, c) points to. The cached `normal` stays zero until
/// CalcNormal() fills it.
template <class T>
class cPlane {
 public:
  T a, b, c, d;
  cVector3<T> normal;

  constexpr cPlane() : a(0), b(0), c(0), d(0), normal() {}
  constexpr cPlane(T afA, T afB, T afC, T afD) : a(afA), b(afB), c(afC), d(afD), normal() {}
  cPlane(const cVector3<T>& avNormal, const cVector3<T>& avPoint) { FromNormalPoint(avNormal, avPoint); }
  cPlane(const cVector3<T>& avP0, const cVector3<T>& avP1, const cVector3<T>& avP2) { FromPoints(avP0, avP1, avP2); }

  void SetPlane(T afA, T afB, T afC, T afD) {
    a = afA;
    b = afB;
    c = afC;
    d = afD;
    normal = cVector3<T>();
  }

  /// (a, b, c) = n and d = -(n . p); the cached normal is cleared.
  void FromNormalPoint(const cVector3<T>& n, const cVector3<T>& p) {
    SetPlane(n.x, n.y, n.z, -(n.x * p.x + n.y * p.y + n.z * p.z));
  }

  /// (a, b, c) = (p1 - p0) x (p2 - p0) and d = -((a, b, c) . p0); the cached normal is cleared.
  void FromPoints(const cVector3<T>& p0, const cVector3<T>& p1, const cVector3<T>& p2) {
    cVector3<T> e1 = p1 - p0;
    cVector3<T> e2 = p2 - p0;
    T na = e1.y * e2.z - e1.z * e2.y;
    T nb = e1.z * e2.x - e1.x * e2.z;
    T nc = e1.x * e2.y - e1.y * e2.x;
    SetPlane(na, nb, nc, -(na * p0.x + nb * p0.y + nc * p0.z));
  }

  /// Divides a, b, c and d by the length of (a, b, c). A zero (a, b, c) gives non-finite values.
  void Normalise() {
    T len = static_cast<T>(std::sqrt(a * a + b * b + c * c));
    a /= len;
    b /= len;
    c /= len;
    d /= len;
  }

  /// Fills the cached normal with (a, b, c) normalised by the vector rule.
  void CalcNormal() {
    normal = cVector3<T>(a, b, c);
    normal.Normalise();
  }
};

//---------------------------------------------------------------------------------------
/// 4x4 matrix stored row by row, m[row][column]; acts on column vectors. Storage element k
/// is m[k / 4][k % 4]. A default-constructed matrix is the identity.
template <class T>
class cMatrix {
 public:
  T m[4][4];

  static const cMatrix Identity;
  static const cMatrix Zero;

  constexpr cMatrix() : m{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}
  /// The sixteen values row by row.
  constexpr cMatrix(T a00, T a01, T a02, T a03, T a10, T a11, T a12, T a13, T a20, T a21, T a22, T a23, T a30, T a31,
                    T a32, T a33)
      : m{{a00, a01, a02, a03}, {a10, a11, a12, a13}, {a20, a21, a22, a23}, {a30, a31, a32, a33}} {}
  /// Sixteen values in storage order.
  explicit cMatrix(const T* apValues) {
    for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = apValues[i];
  }

  /// The sixteen values in storage order.
  T* GetArray() { return &m[0][0]; }
  const T* GetArray() const { return &m[0][0]; }

  cVector3<T> GetTranslation() const { return cVector3<T>(m[0][3], m[1][3], m[2][3]); }
  /// Writes only the translation column (m[0][3], m[1][3], m[2][3]).
  void SetTranslation(const cVector3<T>& v) {
    m[0][3] = v.x;
    m[1][3] = v.y;
    m[2][3] = v.z;
  }
  /// Copy with the translation column zeroed and the bottom row (0, 0, 0, 1).
  cMatrix GetRotation() const {
    cMatrix r = *this;
    r.m[0][3] = r.m[1][3] = r.m[2][3] = 0;
    r.m[3][0] = r.m[3][1] = r.m[3][2] = 0;
    r.m[3][3] = 1;
    return r;
  }

  /// The sixteen values with "%g", single blanks between, in storage order.
  std::string ToFileString() const {
    std::string s;
    char buf[64];
    for (int i = 0; i < 16; ++i) {
      snprintf(buf, sizeof(buf), i == 0 ? "%g" : " %g", static_cast<double>(m[i / 4][i % 4]));
      s += buf;
    }
    return s;
  }
};

template <class T>
const cMatrix<T> cMatrix<T>::Identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
template <class T>
const cMatrix<T> cMatrix<T>::Zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);

//---------------------------------------------------------------------------------------
/// RGBA colour in floats, nominally 0 to 1 (nothing clamps). Defaults to opaque black.
class cColor {
 public:
  float r, g, b, a;

  constexpr cColor() : r(0), g(0), b(0), a(1) {}
  constexpr cColor(float afR, float afG, float afB) : r(afR), g(afG), b(afB), a(1) {}
  constexpr cColor(float afR, float afG, float afB, float afA) : r(afR), g(afG), b(afB), a(afA) {}
  /// Grey (v, v, v) with alpha 1.
  constexpr explicit cColor(float afVal) : r(afVal), g(afVal), b(afVal), a(1) {}
  /// Grey (v, v, v) with the given alpha.
  constexpr cColor(float afVal, float afA) : r(afVal), g(afVal), b(afVal), a(afA) {}

  /// Copies four floats r, g, b, a and returns the colour.
  cColor& FromVec(const float* apValues) {
    r = apValues[0];
    g = apValues[1];
    b = apValues[2];
    a = apValues[3];
    return *this;
  }

  cColor operator*(float s) const { return cColor(r * s, g * s, b * s, a * s); }
  cColor operator/(float s) const { return cColor(r / s, g / s, b / s, a / s); }
  cColor operator+(const cColor& c) const { return cColor(r + c.r, g + c.g, b + c.b, a + c.a); }
  cColor operator-(const cColor& c) const { return cColor(r - c.r, g - c.g, b - c.b, a - c.a); }
  cColor operator*(const cColor& c) const { return cColor(r * c.r, g * c.g, b * c.b, a * c.a); }
  cColor operator/(const cColor& c) const { return cColor(r / c.r, g / c.g, b / c.b, a / c.a); }

  /// Exact comparison of all four channels; a NaN channel never compares equal.
  bool operator==(const cColor& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }

  /// "%f : %f : %f : %f", for log lines.
  std::string ToString() const { return math_detail::Format("%f : %f : %f : %f", r, g, b, a); }
  /// "%g %g %g %g", the form written into data files.
  std::string ToFileString() const { return math_detail::Format("%g %g %g %g", r, g, b, a); }
};

typedef cVector2<float> cVector2f;
typedef cVector2<int> cVector2l;
typedef cVector3<float> cVector3f;
typedef cVector3<int> cVector3l;
typedef cRect2<float> cRect2f;
typedef cRect2<int> cRect2l;
typedef cPlane<float> cPlanef;
typedef cMatrix<float> cMatrixf;

}  // namespace kes
