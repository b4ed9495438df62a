// The 2D collider's separating-axis test between convex collision meshes and its helpers.
#include <doctest/doctest.h>

#include <vector>

#include "TestSupport.h"
#include "scene/Collider2D.h"

using namespace kes;

namespace {

/// The axis-aligned box (x, y, w, h) as a collision mesh with outward normals.
cCollisionMesh2D Box(float x, float y, float w, float h) {
  cCollisionMesh2D mesh;
  // Normal i belongs to the edge from corner i to corner i + 1, so the two lists must keep the
  // same order.
  mesh.mvPos = {cVector2f(x, y), cVector2f(x + w, y), cVector2f(x + w, y + h), cVector2f(x, y + h)};
  mesh.mvNormal = {cVector2f(0, -1), cVector2f(1, 0), cVector2f(0, 1), cVector2f(-1, 0)};
  return mesh;
}

}  // namespace

TEST_CASE("the separating-axis test: touching is apart, the shortest push wins") {
  struct cCase {
    const char* msWhat;
    cCollisionMesh2D mA, mB;
    bool mbHit;
    // What vPush holds after the call; (7, 7) is its start value, expected back unchanged when the
    // meshes are apart.
    cVector2f mvPush;
  };
  // The sign of an expected push is that of the normal listed first in Box: (1, 0) before (-1, 0)
  // and (0, -1) before (0, 1). In the fifth case x overlaps by 1 - 0.7 = 0.3 and y by 1 - 0.9 =
  // 0.1, so the push is along y.
  const cCase vCases[] = {
      {"sharing an edge", Box(0, 0, 1, 1), Box(1, 0, 1, 1), false, cVector2f(7, 7)},
      {"sharing a corner", Box(0, 0, 1, 1), Box(1, 1, 1, 1), false, cVector2f(7, 7)},
      {"far apart", Box(0, 0, 1, 1), Box(5, 0, 1, 1), false, cVector2f(7, 7)},
      {"overlapping 0.25 in x", Box(0, 0, 1, 1), Box(0.75f, 0, 1, 1), true, cVector2f(0.25f, 0)},
      {"0.3 in x, 0.1 in y", Box(0, 0, 1, 1), Box(0.7f, 0.9f, 1, 1), true, cVector2f(0, -0.1f)},
      {"equal overlaps: the first axis", Box(0, 0, 1, 1), Box(0.5f, 0.5f, 1, 1), true, cVector2f(0, -0.5f)},
  };
  cCollider2D collider;
  for (const cCase& c : vCases) {
    CAPTURE(c.msWhat);
    cCollisionMesh2D a = c.mA, b = c.mB;
    cVector2f vPush(7, 7);
    CHECK(collider.Collide(&a, &b, vPush) == c.mbHit);
    CHECK(vPush.x == doctest::Approx(c.mvPush.x));
    CHECK(vPush.y == doctest::Approx(c.mvPush.y));
  }
}

TEST_CASE("meshes with more normals than the test takes are refused, not overrun") {
  kestest::cLogCapture log("collider2d_axes");
  cCollider2D collider;
  cCollisionMesh2D a = Box(0, 0, 1, 1), b = Box(0.5f, 0, 1, 1);
  // The additions repeat a normal that the mesh already has, so the count grows to 4 + 25 + 4
  // while the shape stays the same.
  for (int i = 0; i < 25; ++i) a.mvNormal.push_back(cVector2f(1, 0));  // 33 normals in all
  cVector2f vPush(7, 7);
  // A refusal returns false and leaves the push alone, just as a miss does; the log line is what
  // tells them apart here.
  CHECK_FALSE(collider.Collide(&a, &b, vPush));
  CHECK(vPush == cVector2f(7, 7));
  CHECK(log.Has("2D collision meshes with 33 edges together are more than the 32 the test takes"));

  a.mvNormal.pop_back();  // 32: tested
  CHECK(collider.Collide(&a, &b, vPush));
  CHECK(vPush.x == doctest::Approx(0.5f));
}

TEST_CASE("the smallest push vector, the projections of a mesh and a box mesh from a rectangle") {
  const cVector2f vPushes[] = {cVector2f(3, 0), cVector2f(0, -2), cVector2f(2, 0), cVector2f(0, 1)};
  // The second argument is the number of entries looked at: with 1, the shorter vectors behind (3,
  // 0) do not count.
  CHECK(FindMTD(vPushes, 1) == cVector2f(3, 0));
  CHECK(FindMTD(vPushes, 3) == cVector2f(0, -2));  // equal lengths: the earlier one
  CHECK(FindMTD(vPushes, 4) == cVector2f(0, 1));

  cCollider2D collider;
  cCollisionMesh2D box = Box(1, 2, 3, 4);
  float fMin = 0, fMax = 0;
  collider.CalculateInterval(cVector2f(1, 0), &box, fMin, fMax);
  CHECK(fMin == 1);
  CHECK(fMax == 4);
  // This axis negates y, so the box's 2 to 6 becomes -6 to -2, and the lower end must still land
  // in fMin.
  collider.CalculateInterval(cVector2f(0, -1), &box, fMin, fMax);
  CHECK(fMin == -6);
  CHECK(fMax == -2);

  cCollisionMesh2D other = Box(3, 5, 2, 2);
  cVector2f vAxis(1, 0);
  CHECK_FALSE(collider.AxisSeparateMeshes(vAxis, &box, &other));
  CHECK(vAxis == cVector2f(1, 0));  // overlap 1 either way
  vAxis = cVector2f(0, 1);
  cCollisionMesh2D below = Box(0, 6, 1, 1);  // touches the box's bottom edge
  CHECK(collider.AxisSeparateMeshes(vAxis, &box, &below));

  cCollisionMesh2D moved = Box(0, 0, 1, 1);
  collider.SetCollideMesh(&moved, cRect2f(10, 20, 5, 6));
  CHECK(moved.mvPos[2] == cVector2f(15, 26));
  CHECK(moved.mvNormal[3] == cVector2f(-1, 0));
  // A rectangle's four corners do not fit a mesh of three, so the call must leave the triangle's
  // points as they were.
  cCollisionMesh2D triangle;
  triangle.mvPos = {cVector2f(0, 0), cVector2f(1, 0), cVector2f(0, 1)};
  triangle.mvNormal = {cVector2f(0, -1), cVector2f(1, 1), cVector2f(-1, 0)};
  collider.SetCollideMesh(&triangle, cRect2f(10, 20, 5, 6));
  CHECK(triangle.mvPos[1] == cVector2f(1, 0));
}
