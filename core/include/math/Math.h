#pragma once
// cMath: the engine's static math functions: random values, angle arithmetic, 2D headings,
// vector products, matrix builders and products, quaternion interpolation, mesh helpers
// and the cheap intersection tests.
//
// Conventions are those of MathTypes.h: row-major matrices acting on column vectors,
// right-handed rotations, radians. Random values come from the C library's rand(),
// seeded by Randomize(). Single-threaded: the generator and MatrixToChar's buffer are
// process-wide.

#include <vector>

#include "math/MathTypes.h"
#include "math/MeshGeometry.h"
#include "math/Quaternion.h"

namespace kes {

class cBoundingVolume;

/// Order in which the three axis rotations of an Euler triple apply, first letter first.
enum eEulerRotationOrder : int {
  eEulerRotationOrder_XYZ = 0,
  eEulerRotationOrder_XZY = 1,
  eEulerRotationOrder_YXZ = 2,
  eEulerRotationOrder_YZX = 3,
  eEulerRotationOrder_ZXY = 4,
  eEulerRotationOrder_ZYX = 5,
  eEulerRotationOrder_LastEnum
};

class cMath {
 public:
  //------------------------------------------------------------------------------------
  // Random values. Each component takes one rand() call, in the order x, y, z (r, g, b, a).

  /// Integer in [alMin, alMax], both ends included. An empty range (alMax <= alMin) gives alMin.
  static int RandRectl(int alMin, int alMax);
  /// Float in [afMin, afMax]; the top end can be reached through float rounding.
  static float RandRectf(float afMin, float afMax);
  /// x and y drawn between the x and y of the two vectors (z is ignored).
  static cVector2<float> RandRectVector2f(const cVector3<float>& avMin, const cVector3<float>& avMax);
  static cVector3<float> RandRectVector3f(const cVector3<float>& avMin, const cVector3<float>& avMax);
  static cColor RandRectColor(const cColor& aMin, const cColor& aMax);
  /// Seeds the generator; -1 seeds it with the current time in seconds, or with the seed a
  /// test fixed with SetClockSeedForTests.
  static void Randomize(int alSeed = -1);
  /// Makes Randomize(-1) seed with alSeed in place of the time, so that a test's whole run of
  /// the program, its start-up included, draws the same numbers every time; -1 gives the time
  /// back.
  static void SetClockSeedForTests(int alSeed);

  //------------------------------------------------------------------------------------
  // Scalars.

  /// x - floor(x), in [0, 1).
  static float GetFraction(float afVal);
  /// |a| - |b| floor(|a / b|): the remainder of the magnitudes (signs are dropped).
  static float Modulus(float afDividend, float afDivisor);
  /// Brings afX into [afMin, afMax]; values already inside, bounds included, are returned
  /// unchanged. An empty range gives non-finite values.
  static float Wrap(float afX, float afMin, float afMax);
  /// afMax when afX > afMax, else afMin when afX < afMin, else afX.
  static float Clamp(float afX, float afMin, float afMax);
  /// t b + (1 - t) a.
  static float InterpolateFloat(float afA, float afB, float afT);
  /// Base-2 logarithm rounded to the nearest integer; exact for 1 .. 512. Values <= 0 give 0.
  static int Log2ToInt(int alX);
  /// True for 0 and the powers of two up to 8192; false for anything else.
  static bool IsPow2(int alX);

  //------------------------------------------------------------------------------------
  // Angles.

  static float ToRad(float afAngle);
  static float ToDeg(float afAngle);

  /// Signed shortest turn from afAngle1 to afAngle2 on a circle of circumference afMaxAngle.
  /// At exactly half a turn the result goes the "other way" (0 to 180 gives -180).
  static float GetAngleDistance(float afAngle1, float afAngle2, float afMaxAngle);
  static float GetAngleDistanceRad(float afAngle1, float afAngle2);
  static float GetAngleDistanceDeg(float afAngle1, float afAngle2);

  /// Steps afAngle by afSpeed towards afGoal the short way; snaps to afGoal when within
  /// 1.5 steps. afHalfCircle is pi or 180. The stepped angle is not wrapped.
  static float TurnAngle(float afAngle, float afGoal, float afSpeed, float afHalfCircle);
  static float TurnAngleRad(float afAngle, float afGoal, float afSpeed);
  static float TurnAngleDeg(float afAngle, float afGoal, float afSpeed);

  //------------------------------------------------------------------------------------
  // 2D. Headings: angle 0 points to negative y and angles grow clockwise with y pointing
  // down, in [0, 2 pi).

  static float Dist2D(const cVector2<float>& avA, const cVector2<float>& avB);
  static float Dist2D(const cVector3<float>& avA, const cVector3<float>& avB);
  static float SqrDist2D(const cVector2<float>& avA, const cVector2<float>& avB);
  static float SqrDist2D(const cVector3<float>& avA, const cVector3<float>& avB);

  /// Heading from avFrom to avTo. A NaN input gives 0.
  static float GetAngleFromPoints2D(const cVector2<float>& avFrom, const cVector2<float>& avTo);
  /// (sin(angle) length, -cos(angle) length).
  static cVector2<float> GetVectorFromAngle2D(float afAngle, float afLength);
  /// Length and heading of avVec. Either output pointer may be null.
  static void GetAngleFromVector(const cVector2<float>& avVec, float* apAngle, float* apLength);
  /// Projection of avSrc on avDest; avDest must not be zero.
  static cVector2<float> ProjectVector2D(const cVector2<float>& avSrc, const cVector2<float>& avDest);

  //------------------------------------------------------------------------------------
  // 3D vectors.

  static cVector3<float> Vector3Cross(const cVector3<float>& avA, const cVector3<float>& avB);
  static float Vector3Dot(const cVector3<float>& avA, const cVector3<float>& avB);
  /// Projection of avSrc on avDest; avDest must not be zero.
  static cVector3<float> ProjectVector3D(const cVector3<float>& avSrc, const cVector3<float>& avDest);
  /// Angle between two unit vectors; exactly 0 when their dot product is within 1e-4 of 1.
  static float Vector3Angle(const cVector3<float>& avA, const cVector3<float>& avB);
  /// Euler angles (x pitch, y yaw, z 0; XYZ order) of a view at avFrom looking at avTo
  /// along its negative z axis. Logs an error for a target that lands behind after the turn.
  static cVector3<float> GetAngleFromPoints3D(const cVector3<float>& avFrom, const cVector3<float>& avTo);
  /// Screen point (x, y in the viewport, z in 0..1) back through the inverse of a_mtxProjView;
  /// the result is returned with all three components negated.
  static cVector3<float> Vector3UnProject(const cVector3<float>& avPoint, const cRect2<float>& aScreenRect,
                                          cMatrix<float> a_mtxProjView);

  //------------------------------------------------------------------------------------
  // Matrices.

  /// a * b: b acts first.
  static cMatrix<float> MatrixMul(const cMatrix<float>& a_mtxA, const cMatrix<float>& a_mtxB);
  /// Rows 0 to 2 applied to (v, 1): the affine transform of a point.
  static cVector3<float> MatrixMul(const cMatrix<float>& a_mtxA, const cVector3<float>& avB);
  /// All four rows applied to (v, 1), then divided by the fourth result.
  static cVector3<float> MatrixMulDivideW(const cMatrix<float>& a_mtxA, const cVector3<float>& avB);
  static cMatrix<float> MatrixMulScalar(const cMatrix<float>& a_mtxA, float afB);
  /// Classical adjugate: m * adj(m) = det(m) * identity.
  static cMatrix<float> MatrixAdjoint(const cMatrix<float>& a_mtxA);
  /// Inverse through the adjugate. A singular matrix gives non-finite values.
  static cMatrix<float> MatrixInverse(const cMatrix<float>& a_mtxA);

  static cMatrix<float> MatrixRotateX(float afAngle);
  static cMatrix<float> MatrixRotateY(float afAngle);
  static cMatrix<float> MatrixRotateZ(float afAngle);
  /// Euler angles to a matrix, the rotations applied in aOrder (XYZ: Rz * Ry * Rx).
  /// An unknown order gives the identity.
  static cMatrix<float> MatrixRotate(cVector3<float> avRot, eEulerRotationOrder aOrder);
  static cMatrix<float> MatrixScale(cVector3<float> avScale);
  static cMatrix<float> MatrixTranslate(cVector3<float> avTrans);
  /// Inverse of MatrixRotate for the XYZ order; aOrder does not change the result.
  static cVector3<float> MatrixToEulerAngles(const cMatrix<float>& a_mtxA, eEulerRotationOrder aOrder);
  /// The matrix as "[a, b, c, d] [...] [...] [...]" with three decimals, for log lines.
  /// Returns a shared buffer that the next call overwrites.
  static const char* MatrixToChar(const cMatrix<float>& a_mtxA);

  //------------------------------------------------------------------------------------
  // Quaternions.

  static float QuaternionDot(const cQuaternion& aqA, const cQuaternion& aqB);
  /// Spherical interpolation from aqA (t = 0) to aqB (t = 1). With a negative dot product and
  /// abShortestPath the result is normalised and turns the short way.
  static cQuaternion QuaternionSlerp(float afT, const cQuaternion& aqA, const cQuaternion& aqB, bool abShortestPath);
  /// Identity with the quaternion's rotation in its 3x3 part.
  static cMatrix<float> MatrixQuaternion(const cQuaternion& aqRot);
  /// Translation interpolated linearly, rotation by shortest-path slerp. The matrices must
  /// hold rotation and translation only.
  static cMatrix<float> MatrixSlerp(float afT, const cMatrix<float>& a_mtxA, const cMatrix<float>& a_mtxB,
                                    bool abShortestPath);

  //------------------------------------------------------------------------------------
  // Mesh helpers, run once per mesh at load time. Indices are three per triangle and must
  // lie inside the vertex arrays; positions are x, y, z at the start of each vertex, with
  // a stride in floats between vertices. Edge creation is single-threaded.

  /// Face normal of every triangle. The vector is enlarged to alIndexNum / 3 entries when
  /// shorter (a longer one keeps its length). Always true.
  static bool CreateTriangleData(tTriangleDataVec& avTriangles, const unsigned int* apIndexArray, int alIndexNum,
                                 const float* apVertexArray, int alVertexStride, int alVertexNum);
  /// Appends every distinct edge (end points welded by position) with the first two
  /// triangles that use it; each edge runs against its first triangle's winding. *apIsOpen
  /// tells whether some edge has one triangle only. Always true.
  static bool CreateEdges(tTriEdgeVec& avEdges, const unsigned int* apIndexArray, int alIndexNum,
                          const float* apVertexArray, int alVertexStride, int alVertexNum, bool* apIsOpen);
  /// Writes four floats per vertex into apDestArray (alVertexNum * 4): the tangent along
  /// increasing u, orthogonal to the normal, and its handedness (1 or -1) in w. Texture
  /// coordinates and normals are three floats per vertex. Vertices sharing position and
  /// normal share their tangent. Triangles with degenerate texture coordinates add nothing.
  /// Always true.
  static bool CreateTriTangentVectors(float* apDestArray, const unsigned int* apIndexArray, int alIndexNum,
                                      const float* apVertexArray, int alVecSize, const float* apTexArray,
                                      const float* apNormalArray, int alVertexNum);

  //------------------------------------------------------------------------------------
  // Rectangle tests. Int rectangles cover x .. x + w - 1; float ones include their edges.

  static bool BoxCollision(cRect2<int> aRect1, cRect2<int> aRect2);
  /// Touching edges count as a collision.
  static bool BoxCollision(cRect2<float> aRect1, cRect2<float> aRect2);
  static bool PointBoxCollision(cVector2<float> avPoint, cRect2<float> aRect);
  /// True when aRectSrc lies inside aRectDest.
  static bool BoxFit(cRect2<int> aRectSrc, cRect2<int> aRectDest);
  static bool BoxFit(cRect2<float> aRectSrc, cRect2<float> aRectDest);
  /// Cuts aRect to aClipRect in place. A rectangle outside ends with a zero or negative size.
  static void ClipRect(cRect2<float>& aRect, const cRect2<float>& aClipRect);

  //------------------------------------------------------------------------------------
  // Volume and plane tests. Bounding volumes are brought up to date first.

  /// Signed distance a x + b y + c z + d; negative is behind (outside).
  static float PlaneToPointDist(const cPlane<float>& aPlane, const cVector3<float>& avVec);
  /// The two world boxes overlap on every axis, touching faces included.
  static bool CheckCollisionBV(cBoundingVolume& aBV1, cBoundingVolume& aBV2);
  /// The point lies in the world box, edges included.
  static bool PointBVCollision(const cVector3<float>& avPoint, cBoundingVolume& aBV);
  /// False as soon as the centre lies more than afRadius behind one plane.
  static bool CheckSphereInPlanes(const cVector3<float>& avCenter, float afRadius, const cPlane<float>* apPlanes,
                                  int alPlaneCount);
  /// The line where two planes meet: its direction and its point with x = 0. aPlane1.b must
  /// not be zero.
  static void PlaneIntersectionLine(const cPlane<float>& aPlane1, const cPlane<float>& aPlane2, cVector3<float>& avDir,
                                    cVector3<float>& avPoint);
  /// Whether the segment avStart-avEnd may cross the region bounded by alPairNum pairs of
  /// opposite planes (0 and 1, 2 and 3, ...). Conservative: never false for a real crossing.
  static bool CheckFrustumLineIntersection(const cPlane<float>* apPlanePairs, const cVector3<float>& avStart,
                                           const cVector3<float>& avEnd, int alPairNum);
  /// Whether some edge of the quads (four consecutive points each) may cross the region.
  static bool CheckFrustumQuadMeshIntersection(const cPlane<float>* apPlanePairs,
                                               const std::vector<cVector3<float>>* apPoints, int alPairNum);
  /// The screen rectangle in pixels (y down from the top) that the volume's world box
  /// covers. False, with aDestRect unchanged, when the box reaches the near plane.
  static bool GetClipRectFromBV(cRect2<int>& aDestRect, cBoundingVolume& aBV, const cMatrix<float>& a_mtxView,
                                const cMatrix<float>& a_mtxProj, float afNearClipPlane,
                                const cVector2<int>& avScreenSize);
};

}  // namespace kes
