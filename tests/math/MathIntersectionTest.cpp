/*
 * Checks the geometry helpers that decide what overlaps and which pixels a volume covers:
 * rectangle overlap, fit and clipping, boxes and spheres against planes, segments and quads
 * against pairs of planes, and the screen rectangles of boxes and spheres. Most tests walk a table
 * of cases and log the current row, so a failure shows which one broke. The projection tests share
 * an 800 by 600 screen and a 90 degree view from the origin down -z. Rectangles passed in for
 * output start at -7 where it matters whether the function wrote to them.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "math/BoundingVolume.h"
#include "math/Math.h"
#include "math/ScreenRect.h"

using namespace kes;

namespace {

// The transform stays at identity, so the corners given are also the world corners until a test
// moves the box.
cBoundingVolume Box(const cVector3f& min, const cVector3f& max) {
  cBoundingVolume bv;
  bv.SetLocalMinMax(min, max);
  return bv;
}

// Standard perspective projection (column vectors), as the cameras build it.
cMatrixf Perspective(float fovY, float aspect, float zNear, float zFar) {
  // At 90 degrees f is 1, so y / depth runs from -1 to 1 over the screen's height. The last row of
  // the matrix sets w to -z, which makes depth positive in front of the eye.
  const float f = 1.0f / std::tan(fovY / 2);
  return cMatrixf(f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (zFar + zNear) / (zNear - zFar),
                  2 * zFar * zNear / (zNear - zFar), 0, 0, -1, 0);
}

}  // namespace

TEST_CASE("rectangle tests") {
  struct Case {
    cRect2l a, b;
    bool collide, fit;
  };
  // Integer rectangles cover the cells x to x + w - 1, which is why neighbours at 0..9 and 10..14
  // do not collide.
  const Case intCases[] = {
      {{0, 0, 10, 10}, {10, 0, 5, 5}, false, false},  // cells 0..9 and 10..14
      {{0, 0, 10, 10}, {9, 9, 5, 5}, true, false},   {{0, 0, 10, 10}, {0, 0, 10, 10}, true, true},
      {{0, 0, 11, 10}, {0, 0, 10, 10}, true, false},  // one wider does not fit
      {{2, 2, 3, 3}, {0, 0, 10, 10}, true, true},    {{-1, 2, 3, 3}, {0, 0, 10, 10}, true, false},
      {{0, 11, 3, 3}, {0, 0, 10, 10}, false, false},
  };
  for (const Case& c : intCases) {
    INFO(c.a.x << "," << c.a.y << "," << c.a.w << "," << c.a.h << " / " << c.b.x << "," << c.b.y << "," << c.b.w << ","
               << c.b.h);
    CHECK(cMath::BoxCollision(c.a, c.b) == c.collide);
    // The order of the arguments matters: a is the one that has to lie wholly within b.
    CHECK(cMath::BoxFit(c.a, c.b) == c.fit);
  }

  // Float rectangles include their edges, so touching ones collide.
  CHECK(cMath::BoxCollision(cRect2f(0, 0, 10, 10), cRect2f(10, 0, 5, 5)));
  CHECK_FALSE(cMath::BoxCollision(cRect2f(0, 0, 10, 10), cRect2f(10.01f, 0, 5, 5)));
  // This one covers y from -6 to -1 and so ends one unit short of the other's edge at 0.
  CHECK_FALSE(cMath::BoxCollision(cRect2f(0, 0, 10, 10), cRect2f(0, -6, 5, 5)));
  CHECK(cMath::BoxFit(cRect2f(0, 0, 10, 10), cRect2f(0, 0, 10, 10)));
  CHECK_FALSE(cMath::BoxFit(cRect2f(0, 0, 11, 10), cRect2f(0, 0, 10, 10)));

  CHECK(cMath::PointBoxCollision(cVector2f(10, 20), cRect2f(0, 0, 10, 20)));
  CHECK(cMath::PointBoxCollision(cVector2f(0, 0), cRect2f(0, 0, 10, 20)));
  CHECK_FALSE(cMath::PointBoxCollision(cVector2f(10.5f, 5), cRect2f(0, 0, 10, 20)));

  struct ClipCase {
    cRect2f rect, expected;
  };
  // Clipping moves the edges, and the size follows from them: x -5 with width 10 ends at 5, so it
  // becomes x 0 with width 5. In the last row the right edge is at -40 and the left moves to 0,
  // giving width -40. Callers must therefore treat a negative size as nothing visible.
  const ClipCase clips[] = {
      {{-5, 0, 10, 10}, {0, 0, 5, 10}}, {{95, 90, 10, 20}, {95, 90, 5, 10}}, {{-5, -5, 200, 200}, {0, 0, 100, 100}},
      {{10, 10, 5, 5}, {10, 10, 5, 5}}, {{-50, 0, 10, 10}, {0, 0, -40, 10}},  // wholly outside: negative size, not
                                                                              // clamped
  };
  for (const ClipCase& c : clips) {
    // ClipRect changes its first argument in place, so it works on a copy of the constant case.
    cRect2f r = c.rect;
    cMath::ClipRect(r, cRect2f(0, 0, 100, 100));
    INFO(r.x << "," << r.y << "," << r.w << "," << r.h);
    CHECK(r.x == c.expected.x);
    CHECK(r.y == c.expected.y);
    CHECK(r.w == c.expected.w);
    CHECK(r.h == c.expected.h);
  }
}

TEST_CASE("volume and plane tests") {
  cBoundingVolume a = Box(cVector3f(0, 0, 0), cVector3f(1, 1, 1));
  cBoundingVolume touching = Box(cVector3f(1, 0, 0), cVector3f(2, 1, 1));
  cBoundingVolume apart = Box(cVector3f(0, 1.01f, 0), cVector3f(1, 2, 1));
  // Sharing only the face x = 1 counts as a collision, whichever box comes first. The gap of 0.01
  // in y does not.
  CHECK(cMath::CheckCollisionBV(a, touching));
  CHECK(cMath::CheckCollisionBV(touching, a));
  CHECK_FALSE(cMath::CheckCollisionBV(a, apart));
  // The move brings y from 1.01..2 down to 0.51..1.5, which overlaps a.
  apart.SetPosition(cVector3f(0, -0.5f, 0));  // the moved world box is what counts
  CHECK(cMath::CheckCollisionBV(a, apart));

  CHECK(cMath::PointBVCollision(cVector3f(1, 1, 1), a));
  CHECK(cMath::PointBVCollision(cVector3f(0.5f, 0, 0.5f), a));
  CHECK_FALSE(cMath::PointBVCollision(cVector3f(0.5f, 0.5f, -0.01f), a));

  const cPlanef plane(0, 0, 1, 0);
  // The result is 2 * 3 + 1 = 7, not divided by the normal's length of 2. It is a true distance
  // only for planes with unit normals.
  CHECK(cMath::PlaneToPointDist(cPlanef(0, 2, 0, 1), cVector3f(5, 3, 5)) == 7);
  CHECK(cMath::CheckSphereInPlanes(cVector3f(0, 0, -1), 1, &plane, 1));  // -1 is not below -1
  // The centre is 1 behind the plane and the radius only 0.99, so no part of the sphere reaches
  // the front.
  CHECK_FALSE(cMath::CheckSphereInPlanes(cVector3f(0, 0, -1), 0.99f, &plane, 1));
  // The last argument is the number of planes to test. With zero of them nothing can reject the
  // sphere, however far behind it lies.
  CHECK(cMath::CheckSphereInPlanes(cVector3f(0, 0, -100), 0, &plane, 0));

  cVector3f dir, point;
  // The direction is the cross product of the normals, (0, 1, 0) x (0, 1, 1) = (1, 0, 0). The
  // point is found at x = 0: y = 2, then 2 + z = 3 gives z = 1. Here d stands on the right of the
  // equation, whereas PlaneToPointDist adds it to the sum.
  cMath::PlaneIntersectionLine(cPlanef(0, 1, 0, 2), cPlanef(0, 1, 1, 3), dir, point);
  CHECK(dir == cVector3f(1, 0, 0));
  CHECK(point.x == 0);
  CHECK(point.y == doctest::Approx(2));  // b1 y + c1 z = d1
  CHECK(point.y + point.z == doctest::Approx(3));
}

TEST_CASE("segments and quads against plane pairs") {
  // The slab |x| <= 1, |y| <= 1, |z| <= 1 as three pairs of inward planes.
  const cPlanef box[6] = {cPlanef(1, 0, 0, 1),  cPlanef(-1, 0, 0, 1), cPlanef(0, 1, 0, 1),
                          cPlanef(0, -1, 0, 1), cPlanef(0, 0, 1, 1),  cPlanef(0, 0, -1, 1)};
  struct Case {
    cVector3f a, b;
    bool mayCross;
  };
  // A segment is rejected when both ends are behind the same plane. In the first row x + 1 is -4
  // and -2, so it fails; in the fourth, 1 - y is -4 at both ends even though the x planes are
  // crossed.
  const Case segments[] = {
      {{-5, 0, 0}, {-3, 0.5f, 0}, false},  // both ends on one side
      {{-5, 0, 0}, {5, 0, 0}, true},       // from beyond one plane to beyond its partner
      {{0, 0, 0}, {9, 9, 9}, true},        // one end inside
      {{-5, 5, 0}, {5, 5, 0}, false},      // crosses x but stays above y
      {{-5, 5, 0}, {5, -5, 0}, true},      // diagonal through the middle
  };
  for (const Case& c : segments) {
    INFO(c.a.ToString() << " to " << c.b.ToString());
    // The 3 counts pairs, not planes. Each pair holds two opposite planes next to each other in
    // the array, so their order must be kept.
    CHECK(cMath::CheckFrustumLineIntersection(box, c.a, c.b, 3) == c.mayCross);
  }
  // With no pairs nothing rejects.
  CHECK(cMath::CheckFrustumLineIntersection(box, cVector3f(-5, 0, 0), cVector3f(-4, 0, 0), 0));

  std::vector<cVector3f> quads;
  // An empty mesh crosses nothing, so the answer is false and not the acceptance that zero plane
  // pairs give.
  CHECK_FALSE(cMath::CheckFrustumQuadMeshIntersection(box, &quads, 3));
  // A quad far to the side, then one whose closing edge (3 to 0) crosses the slab.
  const cVector3f outside[4] = {{5, 5, 5}, {6, 5, 5}, {6, 6, 5}, {5, 6, 5}};
  quads.assign(outside, outside + 4);
  CHECK_FALSE(cMath::CheckFrustumQuadMeshIntersection(box, &quads, 3));
  const cVector3f crossing[4] = {{-5, 0, 0}, {-5, 5, 0}, {5, 5, 0}, {5, 0, 0}};
  // The array is read four points at a time. Appending the crossing quad after the one that misses
  // shows that the search goes on past the first quad.
  quads.insert(quads.end(), crossing, crossing + 4);
  CHECK(cMath::CheckFrustumQuadMeshIntersection(box, &quads, 3));
}

TEST_CASE("screen rectangle of a bounding volume") {
  const cMatrixf proj = Perspective(3.14159265f / 2, 800.0f / 600.0f, 1, 100);
  const cMatrixf view = cMatrixf::Identity;
  const cVector2l screen(800, 600);

  cRect2l rect(-7, -7, -7, -7);
  cBoundingVolume straddling = Box(cVector3f(-1, -1, -3), cVector3f(1, 1, -0.5f));
  // The box reaches from depth 3 to 0.5, through the near plane at 1. The call then fails and
  // leaves the rectangle as it was.
  CHECK_FALSE(cMath::GetClipRectFromBV(rect, straddling, view, proj, 1, screen));
  CHECK(rect.x == -7);
  CHECK(rect.w == -7);

  cBoundingVolume filling = Box(cVector3f(-100, -100, -6), cVector3f(100, 100, -5));
  // At depth 5 a y of 100 projects to 20 times the half-height, so the rectangle is cut back to
  // the whole screen.
  REQUIRE(cMath::GetClipRectFromBV(rect, filling, view, proj, 1, screen));
  CHECK(rect.x == 0);
  CHECK(rect.y == 0);
  CHECK(rect.w == 800);
  CHECK(rect.h == 600);

  // Upper-right quarter: x from 0 to the right edge, y from the middle to the top.
  const float aspect = 800.0f / 600.0f;
  cBoundingVolume quarter = Box(cVector3f(0, 0, -10), cVector3f(5 * aspect, 5, -5));
  REQUIRE(cMath::GetClipRectFromBV(rect, quarter, view, proj, 1, screen));
  CHECK(rect.x == 400);
  CHECK(rect.y == 0);
  CHECK(rect.w == 400);
  // Both end rows count: 0 to 300 makes 301. The columns run from 400 and stop at the screen's
  // last one, 799, which makes 400.
  CHECK(rect.h == 301);

  // Far off to the side: an empty or negative rectangle, never an overflow.
  cBoundingVolume offside = Box(cVector3f(1e30f, 0, -10), cVector3f(2e30f, 1, -5));
  // The call still succeeds, because the box is in front of the near plane. Success alone does not
  // mean that anything is on the screen, so the size has to be checked too.
  REQUIRE(cMath::GetClipRectFromBV(rect, offside, view, proj, 1, screen));
  CHECK(rect.w <= 0);
}

TEST_CASE("screen rectangle of the part of a box in front of the near plane") {
  const cMatrixf proj = Perspective(3.14159265f / 2, 800.0f / 600.0f, 1, 100);
  const cMatrixf view = cMatrixf::Identity;
  const cVector2l screen(800, 600);
  const float aspect = 800.0f / 600.0f;
  // mRect counts both end pixels. Around the eye, x = 0.75 in projected units gives columns 100 to
  // 700, so 601. Beside the eye, 0.5 * 0.75 / 4 * 400 + 400 = 437.5 starts at column 437, and 437
  // to 799 makes 363.
  struct cCase {
    const char* msName;
    cVector3f mvMin, mvMax;
    bool mbInFront;
    cRect2l mRect;
  } vCases[] = {
      // Wholly in front: the rectangle of the whole box, as without clipping.
      {"in front", cVector3f(0, 0, -10), cVector3f(5 * aspect, 5, -5), true, cRect2l(400, 0, 400, 301)},
      // Around the eye: where its sides cut the near plane, x at +-0.75 and y at +-1 there.
      {"around the eye", cVector3f(-1, -1, -3), cVector3f(1, 1, 3), true, cRect2l(100, 0, 601, 600)},
      // Right of the eye, from behind it to beyond the near plane: from where its far left edge
      // projects (x 0.5 at depth 4) to the right side of the screen.
      {"beside the eye", cVector3f(0.5f, -1, -4), cVector3f(3, 1, 2), true, cRect2l(437, 0, 363, 600)},
      {"behind the eye", cVector3f(-1, -1, 0), cVector3f(1, 1, 5), false, cRect2l(0, 0, 0, 0)},
  };
  for (const cCase& c : vCases) {
    CAPTURE(std::string(c.msName));
    cBoundingVolume box = Box(c.mvMin, c.mvMax);
    cRect2l rect(-7, -7, -7, -7);
    // Unlike GetClipRectFromBV, this one writes the rectangle even when it returns false: the box
    // behind the eye turns the -7 values into zeros.
    CHECK(GetNearClippedRectFromBV(rect, box, view, proj, 1, screen) == c.mbInFront);
    CHECK(rect.x == c.mRect.x);
    CHECK(rect.y == c.mRect.y);
    CHECK(rect.w == c.mRect.w);
    CHECK(rect.h == c.mRect.h);
  }
}

TEST_CASE("screen rectangle of a sphere: holds every pixel of its outline, within its box's, tighter near the eye") {
  const cMatrixf proj = Perspective(3.14159265f / 2, 800.0f / 600.0f, 1, 100);
  const cVector2l screen(800, 600);
  // mbFits is true when the whole sphere is beyond the near plane at depth 1. Centre depth 3.5
  // with radius 2 starts at 1.5 and fits; depth 2.5 starts at 0.5 and does not.
  struct cCase {
    const char* msName;
    cVector3f mvCentre;
    float mfRadius;
    bool mbFits;
  } vCases[] = {
      {"ahead, far", cVector3f(0, 0, -40), 3, true},
      {"ahead, near", cVector3f(0, 0, -3.5f), 2, true},
      {"up and to the left, near", cVector3f(-2, 1.5f, -4), 2.5f, true},
      {"off to the right", cVector3f(30, 0, -10), 2, true},
      {"through the near plane", cVector3f(0, 0, -2.5f), 2, false},
      {"around the eye", cVector3f(0, 0, 0), 5, false},
  };
  for (const cCase& c : vCases) {
    CAPTURE(std::string(c.msName));
    cRect2l rect(-7, -7, -7, -7);
    // No view matrix is passed, so the centre must already be in view space.
    REQUIRE(GetClipRectFromSphere(rect, c.mvCentre, c.mfRadius, proj, 1, screen) == c.mbFits);
    if (!c.mbFits) {
      CHECK(rect.w == -7);
      continue;
    }
    // The smallest box around the sphere gives an upper bound for its rectangle.
    const cVector3f vHalf(c.mfRadius, c.mfRadius, c.mfRadius);
    cBoundingVolume box = Box(c.mvCentre - vHalf, c.mvCentre + vHalf);
    cRect2l boxRect;
    REQUIRE(cMath::GetClipRectFromBV(boxRect, box, cMatrixf::Identity, proj, 1, screen));
    // The sphere off to the right ends up here: its box starts at 28 * 0.75 / 12 = 1.75, past the
    // screen's edge at 1. Both rectangles must be empty then, and the comparisons below would say
    // nothing about them.
    if (boxRect.w <= 0 || boxRect.h <= 0) {
      CHECK((rect.w <= 0 || rect.h <= 0));
      continue;
    }
    // If the shared part is as large as rect itself, rect lies within the box's rectangle.
    CHECK(IntersectScreenRects(rect, boxRect).w == rect.w);
    CHECK(IntersectScreenRects(rect, boxRect).h == rect.h);
    // Every point of the sphere's surface projects inside the rectangle.
    int lOutside = 0;
    // Theta takes 41 values from pole to pole. Phi takes 80 steps of pi / 40, a full turn without
    // repeating its start.
    for (int i = 0; i <= 40; ++i) {
      for (int j = 0; j < 80; ++j) {
        const float fTheta = 3.14159265f * static_cast<float>(i) / 40, fPhi = 3.14159265f * static_cast<float>(j) / 40;
        const cVector3f vPoint = c.mvCentre + cVector3f(std::sin(fTheta) * std::cos(fPhi),
                                                        std::sin(fTheta) * std::sin(fPhi), std::cos(fTheta)) *
                                                  c.mfRadius;
        const cVector3f vNdc = cMath::MatrixMulDivideW(proj, vPoint);
        // The rectangle is cut to the screen, so points that project off it cannot be expected
        // inside.
        if (vNdc.x < -1 || vNdc.x > 1 || vNdc.y < -1 || vNdc.y > 1) continue;
        // Pixel rows grow downwards while projected y grows upwards, hence the minus.
        const float fX = vNdc.x * 400 + 400, fY = 300 - vNdc.y * 300;
        if (fX < static_cast<float>(rect.x) || fX > static_cast<float>(rect.x + rect.w) ||
            fY < static_cast<float>(rect.y) || fY > static_cast<float>(rect.y + rect.h)) {
          ++lOutside;
        }
      }
    }
    // Misses are counted and checked once, which keeps thousands of sample points from becoming as
    // many assertions.
    CHECK(lOutside == 0);
    // The box's front face at depth 1.5 fills the whole screen, 480000 pixels. The sphere's
    // outline has the slope 2 / sqrt(3.5 * 3.5 - 4), about 0.7, and so needs only about 418 by
    // 418.
    if (std::string(c.msName) == "ahead, near") CHECK(rect.w * rect.h * 2 < boxRect.w * boxRect.h);
  }
}

TEST_CASE("screen rectangles: what two share, and the smallest holding both") {
  struct cCase {
    cRect2<int> mA, mB, mShared, mBoth;
  };
  // The shared part runs from the larger of the two starts to the smaller of the two ends, 5 to 10
  // in the first row. When nothing is shared, the position is zero as well as the size.
  const cCase cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},      // overlapping
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, {0, 0, 10, 10}},        // one inside the other
      {{0, 0, 10, 10}, {10, 0, 5, 10}, {0, 0, 0, 0}, {0, 0, 15, 10}},      // touching edges share nothing
      {{0, 0, 0, 0}, {4, 4, 2, 2}, {0, 0, 0, 0}, {4, 4, 2, 2}},            // an empty one adds nothing
      {{30, 40, 0, 5}, {-5, -5, 10, 10}, {0, 0, 0, 0}, {-5, -5, 10, 10}},  // empty by its width alone
  };
  for (const cCase& c : cases) {
    // Each row runs in both orders, since neither function may depend on which rectangle comes
    // first.
    for (bool bSwapped : {false, true}) {
      const cRect2<int>& a = bSwapped ? c.mB : c.mA;
      const cRect2<int>& b = bSwapped ? c.mA : c.mB;
      const cRect2<int> shared = IntersectScreenRects(a, b), both = UniteScreenRects(a, b);
      CAPTURE(c.mA.x);
      CAPTURE(bSwapped);
      CHECK((shared.x == c.mShared.x && shared.y == c.mShared.y && shared.w == c.mShared.w && shared.h == c.mShared.h));
      // An empty rectangle must not stretch the result towards its position: the one at (30, 40)
      // has height 5 but no width, and the other comes back unchanged.
      CHECK((both.x == c.mBoth.x && both.y == c.mBoth.y && both.w == c.mBoth.w && both.h == c.mBoth.h));
    }
  }
}
