#include <doctest/doctest.h>

#include <cmath>

#include "MathChecks.h"
#include "math/Frustum.h"
#include "math/Math.h"

using namespace kes;
using mathtest::Box;

namespace {

const float kPi = 3.14159265f;

cMatrixf Perspective(float fovY, float aspect, float zNear, float zFar) {
  const float f = 1.0f / std::tan(fovY / 2);
  return cMatrixf(f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (zFar + zNear) / (zNear - zFar),
                  2 * zFar * zNear / (zNear - zFar), 0, 0, -1, 0);
}

void CheckVec(const cVector3f& a, const cVector3f& b, float eps = 1e-4f) { mathtest::CheckVec(a, b, eps); }

// fov 90 degrees, aspect 1, near 1, far 11, at the origin looking down -z.
cFrustum MakeFrustum(bool infiniteFar = false) {
  cFrustum frustum;
  frustum.SetViewProjMatrix(Perspective(kPi / 2, 1, 1, 11), cMatrixf::Identity, 11, 1, kPi / 2, 1, cVector3f(0, 0, 0),
                            infiniteFar);
  return frustum;
}

}  // namespace

TEST_CASE("frustum geometry") {
  cFrustum frustum = MakeFrustum();

  cPlanef nearPlane = frustum.GetPlane(eFrustumPlane_Near);
  CHECK(nearPlane.c == doctest::Approx(-1));
  CHECK(nearPlane.d == doctest::Approx(-1));
  CheckVec(nearPlane.normal, cVector3f(0, 0, -1));
  cPlanef farPlane = frustum.GetPlane(eFrustumPlane_Far);
  CHECK(farPlane.c == doctest::Approx(1));
  CHECK(farPlane.d == doctest::Approx(11));
  // Side planes lean outwards at 45 degrees and pass through the eye.
  cPlanef left = frustum.GetPlane(eFrustumPlane_Left);
  CHECK(left.a == doctest::Approx(std::sqrt(0.5)));
  CHECK(left.c == doctest::Approx(-std::sqrt(0.5)));
  CHECK(left.d == doctest::Approx(0).epsilon(1e-6));
  CHECK(frustum.GetPlane(eFrustumPlane_Top).b == doctest::Approx(-std::sqrt(0.5)));

  CheckVec(frustum.GetEndPoint(0), cVector3f(-11, 11, -11));
  CheckVec(frustum.GetEndPoint(1), cVector3f(11, 11, -11));
  CheckVec(frustum.GetEndPoint(2), cVector3f(-11, -11, -11));
  CheckVec(frustum.GetEndPoint(3), cVector3f(11, -11, -11));

  CheckVec(frustum.GetBoundingSphereCenter(), cVector3f(0, 0, -6));
  CHECK(frustum.GetBoundingSphereRadius() == doctest::Approx(std::sqrt(216.0)));

  CheckVec(frustum.GetBoundingVolume().GetLocalMin(), cVector3f(-11, -11, -11));
  CheckVec(frustum.GetBoundingVolume().GetLocalMax(), cVector3f(11, 11, 0));
  CheckVec(frustum.GetOriginBV().GetMin(), cVector3f(-1, -1, -1));
  CheckVec(frustum.GetOriginBV().GetMax(), cVector3f(1, 1, 1));
  CheckVec(frustum.GetForward(), cVector3f(0, 0, 1));

  SUBCASE("the horizontal half-width is far sin(aspect fov / 2) / cos(fov / 2)") {
    cFrustum wide;
    const float fov = 1.0f, aspect = 1.5f;
    wide.SetViewProjMatrix(Perspective(fov, aspect, 1, 20), cMatrixf::Identity, 20, 1, fov, aspect, cVector3f(0, 0, 0));
    CHECK(wide.GetEndPoint(1).x == doctest::Approx(20 * std::sin(aspect * fov / 2) / std::cos(fov / 2)));
    CHECK(wide.GetEndPoint(1).y == doctest::Approx(20 * std::tan(fov / 2)));
  }

  SUBCASE("a moved and turned camera") {
    // Camera at (10, 0, 0) turned a quarter left, so it looks down -x.
    const cMatrixf camera =
        cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(10, 0, 0)), cMath::MatrixRotateY(kPi / 2));
    cFrustum turned;
    turned.SetViewProjMatrix(Perspective(kPi / 2, 1, 1, 11), cMath::MatrixInverse(camera), 11, 1, kPi / 2, 1,
                             cVector3f(10, 0, 0));
    CheckVec(turned.GetForward(), cVector3f(1, 0, 0));
    CheckVec(turned.GetBoundingSphereCenter(), cVector3f(4, 0, 0));
    CheckVec(turned.GetEndPoint(0), cVector3f(-1, 11, 11));  // top-left: the camera's left is +z
    cBoundingVolume ahead = Box(cVector3f(3, 0, 0), 1);
    cBoundingVolume behind = Box(cVector3f(15, 0, 0), 1);
    CHECK(turned.CollideBoundingVolume(&ahead) == eFrustumCollision_Inside);
    CHECK(turned.CollideBoundingVolume(&behind) == eFrustumCollision_Outside);
  }
}

TEST_CASE("frustum classification of bounding volumes") {
  cFrustum frustum = MakeFrustum();
  struct Case {
    const char* what;
    cVector3f pos;
    float size;
    eFrustumCollision expected;
  };
  const Case cases[] = {
      {"wholly inside", {0, 0, -5}, 1, eFrustumCollision_Inside},
      {"straddling the left plane", {-5, 0, -5}, 1, eFrustumCollision_Intersect},
      {"straddling the near plane", {0, 0, -1}, 0.5f, eFrustumCollision_Intersect},
      {"far to the left", {-20, 0, -5}, 1, eFrustumCollision_Outside},
      {"at the eye, behind the camera", {0, 0, 3}, 1, eFrustumCollision_Outside},
      {"beyond the far plane", {0, 0, -12}, 1, eFrustumCollision_Outside},
      {"far beyond the bounding sphere", {0, 0, -40}, 1, eFrustumCollision_Outside},
  };
  for (const Case& c : cases) {
    INFO(c.what);
    cBoundingVolume bv = Box(c.pos, c.size);
    CHECK(frustum.CollideBoundingVolume(&bv) == c.expected);
  }

  // The eye-side box passes the sphere test and is still rejected by a plane.
  cBoundingVolume atEye = Box(cVector3f(0, 0, 3), 1);
  CHECK(frustum.CollideFustrumSphere(&atEye) == eFrustumCollision_Intersect);
  CHECK(frustum.CollideBVSphere(&atEye) == eFrustumCollision_Outside);

  cBoundingVolume straddle = Box(cVector3f(-5, 0, -5), 1);
  CHECK(frustum.CollideBVSphere(&straddle) == eFrustumCollision_Intersect);
  CHECK(frustum.CollideBVAABB(&straddle) == eFrustumCollision_Intersect);
  cBoundingVolume inside = Box(cVector3f(0, 0, -5), 1);
  CHECK(frustum.CollideBVSphere(&inside) == eFrustumCollision_Inside);
  CHECK(frustum.CollideBVAABB(&inside) == eFrustumCollision_Inside);

  SUBCASE("a sphere reaching over a plane with its box wholly outside is decided by the box") {
    // The corner region beyond the left plane: the sphere crosses it, the box does not.
    cBoundingVolume corner = Box(cVector3f(-6.1f, 0, -5), 1);
    CHECK(frustum.CollideBVSphere(&corner) == eFrustumCollision_Intersect);
    CHECK(frustum.CollideBoundingVolume(&corner) == eFrustumCollision_Outside);
  }

  SUBCASE("an infinite far plane takes no part in the plane tests") {
    cFrustum infinite = MakeFrustum(true);
    cBoundingVolume beyond = Box(cVector3f(0, 0, -12), 1);
    CHECK(infinite.CollideBoundingVolume(&beyond) == eFrustumCollision_Inside);
    cBoundingVolume farBeyond = Box(cVector3f(0, 0, -40), 1);
    CHECK(infinite.CollideBoundingVolume(&farBeyond) == eFrustumCollision_Outside);  // still the sphere test
  }
}

TEST_CASE("frustum line, quad and shadow-volume tests") {
  cFrustum frustum = MakeFrustum();
  CHECK_FALSE(frustum.CheckLineIntersection(cVector3f(-20, 0, -5), cVector3f(-30, 0, -8)));
  CHECK(frustum.CheckLineIntersection(cVector3f(-20, 0, -5), cVector3f(20, 0, -5)));
  CHECK(frustum.CheckLineIntersection(cVector3f(0, 0, -5), cVector3f(0, 0, 50)));

  std::vector<cVector3f> quad = {{-20, 0, -5}, {-20, 1, -5}, {20, 1, -5}, {20, 0, -5}};
  CHECK(frustum.CheckQuadMeshIntersection(&quad));
  std::vector<cVector3f> away = {{-20, 0, -5}, {-20, 1, -5}, {-21, 1, -5}, {-21, 0, -5}};
  CHECK_FALSE(frustum.CheckQuadMeshIntersection(&away));

  // A box behind the camera, lit from between it and the camera, throws its shadow
  // away from the view.
  cBoundingVolume behindBox = Box(cVector3f(0, 0, 20), 2);
  cShadowVolumeBV* pShadow = behindBox.GetShadowVolume(cVector3f(0, 0, 15), 30, true);
  REQUIRE(pShadow != nullptr);
  CHECK_FALSE(frustum.CheckVolumeIntersection(pShadow));

  // Lit from behind, the same box throws its shadow through the view.
  pShadow = behindBox.GetShadowVolume(cVector3f(0, 0, 25), 30, true);
  REQUIRE(pShadow != nullptr);
  CHECK(frustum.CheckVolumeIntersection(pShadow));

  // A flat square (a wall, a floor, a portal) lit from off its corner throws its shadow through
  // the view; corners of the flat box that coincide make no side of the volume.
  cBoundingVolume flat;
  flat.SetLocalMinMax(cVector3f(-1, -1, 20), cVector3f(1, 1, 20));
  pShadow = flat.GetShadowVolume(cVector3f(1.5f, 1.5f, 25), 30, true);
  REQUIRE(pShadow != nullptr);
  CHECK(pShadow->mlCapPlanes == 3);
  CHECK(pShadow->mlPlaneCount == 7);
  for (int i = 0; i < pShadow->mlPlaneCount; ++i) {
    const cPlanef& p = pShadow->mvPlanes[i];
    CHECK(std::isfinite(p.a + p.b + p.c + p.d));
  }
  CHECK(frustum.CheckVolumeIntersection(pShadow));

  // A box in view lit from the eye shadows the view too.
  cBoundingVolume inView = Box(cVector3f(0, 0, -5), 1);
  pShadow = inView.GetShadowVolume(cVector3f(0, 0, 0), 20, true);
  REQUIRE(pShadow != nullptr);
  CHECK(frustum.CheckVolumeIntersection(pShadow));
}
