/*
 * Checks how cBoundingVolume turns a local box and a transform into a world box, how it builds a
 * box from queued points, how it survives a save and load, and what shadow volume it throws from a
 * point light. doctest reruns a test case from its top for each SUBCASE, so objects declared ahead
 * of the subcases start fresh in each one. GetShadowVolume hands back a pointer that is null when
 * there is no shadow. The tests never free it, and they finish with one result before asking the
 * same box for another.
 */
#include <doctest/doctest.h>

#include <cmath>

#include "MathChecks.h"
#include "TestSupport.h"
#include "math/BoundingVolume.h"
#include "math/Math.h"
#include "system/SerializeClass.h"

using namespace kes;
using mathtest::Box;
using mathtest::CheckVec;

namespace {

const float kPi = 3.14159265f;

}  // namespace

TEST_CASE("bounding volume world box") {
  SUBCASE("a new volume is a zero box at the origin") {
    cBoundingVolume bv;
    CHECK(bv.GetMin() == cVector3f(0, 0, 0));
    CHECK(bv.GetMax() == cVector3f(0, 0, 0));
    CHECK(bv.GetRadius() == 0);
    CHECK(bv.GetTransform().ToFileString() == cMatrixf::Identity.ToFileString());
  }

  SUBCASE("a sized box centred on the origin") {
    cBoundingVolume bv;
    bv.SetSize(cVector3f(2, 4, 6));
    CHECK(bv.GetLocalMin() == cVector3f(-1, -2, -3));
    CHECK(bv.GetLocalMax() == cVector3f(1, 2, 3));
    CHECK(bv.GetMin() == cVector3f(-1, -2, -3));
    CHECK(bv.GetMax() == cVector3f(1, 2, 3));
    CHECK(bv.GetSize() == cVector3f(2, 4, 6));
    // The radius is half the box's diagonal: sqrt(1 + 4 + 9) for half sizes 1, 2 and 3.
    CHECK(bv.GetRadius() == doctest::Approx(std::sqrt(14.0)));
    CHECK(bv.GetWorldCenter() == cVector3f(0, 0, 0));
  }

  SUBCASE("rotation turns the box, the translation only moves it") {
    cBoundingVolume bv;
    bv.SetLocalMinMax(cVector3f(0, 0, 0), cVector3f(2, 0, 0));
    // The product applies the rotation first and the translation second. The end (2, 0, 0) turns
    // to (0, 2, 0) and then moves to (5, 3, 0), which swapped factors would not give.
    bv.SetTransform(cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(5, 1, 0)), cMath::MatrixRotateZ(kPi / 2)));
    CheckVec(bv.GetMin(), cVector3f(5, 1, 0));
    CheckVec(bv.GetMax(), cVector3f(5, 3, 0));
    // The local centre already includes the rotation but not the translation, so it is (0, 1, 0)
    // and not (1, 0, 0). Adding the position gives the world centre.
    CheckVec(bv.GetLocalCenter(), cVector3f(0, 1, 0));
    CheckVec(bv.GetWorldCenter(), cVector3f(5, 2, 0));
    CHECK(bv.GetRadius() == doctest::Approx(1));

    // SetPosition replaces the translation and does not add to it: the earlier (5, 1, 0) leaves no
    // trace in the results.
    bv.SetPosition(cVector3f(-3, 0, 7));
    CheckVec(bv.GetMin(), cVector3f(-3, 0, 7));
    CheckVec(bv.GetMax(), cVector3f(-3, 2, 7));
    CheckVec(bv.GetPosition(), cVector3f(-3, 0, 7));
    // Moving keeps the rotation.
    CHECK(bv.GetTransform().m[1][0] == doctest::Approx(1));

    // A new transform rebuilds both the extents and the world box.
    bv.SetTransform(cMath::MatrixTranslate(cVector3f(1, 1, 1)));
    // The transform starts again from the box given to SetLocalMinMax, (0, 0, 0) to (2, 0, 0).
    // Were the rotated extents reused, the box would still run along y.
    CheckVec(bv.GetMin(), cVector3f(1, 1, 1));
    CheckVec(bv.GetMax(), cVector3f(3, 1, 1));
  }

  SUBCASE("scale in the transform scales the box") {
    cBoundingVolume bv;
    bv.SetSize(cVector3f(1, 1, 1));
    bv.SetTransform(cMath::MatrixScale(cVector3f(2, 4, 6)));
    // GetSize reports the size after the transform, not the unit size that was set.
    CheckVec(bv.GetSize(), cVector3f(2, 4, 6));
  }

  SUBCASE("copies carry the box and the transform") {
    cBoundingVolume bv = Box(cVector3f(1, 2, 3), 2);
    cBoundingVolume copy = bv;
    CHECK(copy.GetMin() == cVector3f(0, 1, 2));
    // Assignment is tested apart from copy construction, because here the target already holds a
    // zero box that has to be replaced.
    cBoundingVolume assigned;
    assigned = bv;
    CHECK(assigned.GetMax() == cVector3f(2, 3, 4));
  }
}

TEST_CASE("bounding volume from points") {
  cBoundingVolume bv;
  SUBCASE("nothing queued leaves the box inverted") {
    // The extents start inverted at +-100000 so that the first point can replace both ends. With
    // no points they stay that way, and a caller sees a minimum above the maximum.
    bv.CreateFromPoints(3);
    CHECK(bv.GetLocalMin() == cVector3f(100000, 100000, 100000));
    CHECK(bv.GetLocalMax() == cVector3f(-100000, -100000, -100000));
  }
  SUBCASE("every queued array counts, read with the stride") {
    // x, y, z and a fourth value that is not a coordinate.
    const float first[] = {1, 2, 3, 99, -1, 0, 5, 99};
    const float second[] = {0, -4, 0, 99};
    // The count is in points, not floats: eight floats at a stride of 4 make two points. The
    // stride comes later, with CreateFromPoints, and holds for both arrays.
    bv.AddArrayPoints(first, 2);
    bv.AddArrayPoints(second, 1);
    bv.CreateFromPoints(4);
    // The points read are (1, 2, 3), (-1, 0, 5) and (0, -4, 0). A 99 in the result would mean the
    // fourth value was taken for a coordinate.
    CHECK(bv.GetLocalMin() == cVector3f(-1, -4, 0));
    CHECK(bv.GetLocalMax() == cVector3f(1, 2, 5));
    CHECK(bv.GetMax() == cVector3f(1, 2, 5));

    // The queue is emptied.
    bv.CreateFromPoints(4);
    CHECK(bv.GetLocalMin() == cVector3f(100000, 100000, 100000));
  }
}

TEST_CASE("bounding volume is saved and loaded by member name") {
  cSerializeSavedClass* pClass = cSerializeClass::GetClass("cBoundingVolume");
  REQUIRE(pClass != nullptr);
  CHECK(std::string(pClass->msParentName) == "");

  // Names and types are paired by index and follow the order of the class's member table, so a
  // member that is added, renamed or moved needs the same change in both arrays.
  const char* names[] = {"m_mtxTransform", "mvLocalMax", "mvLocalMin", "mvMax",  "mvMin",   "mvPivot",
                         "mvWorldMax",     "mvWorldMin", "mvPosition", "mvSize", "mfRadius"};
  const unsigned int types[] = {9, 8, 8, 8, 8, 8, 8, 8, 8, 8, 3};
  int count = 0;
  // The table carries no length; an entry of type eSerializeType_Last ends it.
  for (cSerializeMemberField* pField = pClass->mpMemberFields; pField->mType != eSerializeType_Last; ++pField) {
    // This has to stop the test, not just report, since a twelfth member would index past both
    // arrays. The check after the loop catches a table that is too short.
    REQUIRE(count < 11);
    CHECK(pField->msName == names[count]);
    CHECK(pField->mType == types[count]);
    CHECK(pField->mlMainType == eSerializeMainType_Variable);
    ++count;
  }
  CHECK(count == 11);

  cBoundingVolume bv;
  CHECK(bv.Serialize_GetTopClass() == "cBoundingVolume");
  bv.SetLocalMinMax(cVector3f(-1, 0, 0), cVector3f(1, 2, 3));
  bv.SetTransform(cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(4, 5, 6)), cMath::MatrixRotateY(0.5f)));
  const std::string path = kestest::MakeTempDir("bv") + "/bv.xml";
  REQUIRE(cSerializeClass::SaveToFile(&bv, cString::To16Char(path), "Test"));

  cBoundingVolume loaded;
  REQUIRE(cSerializeClass::LoadFromFile(&loaded, cString::To16Char(path)));
  // The local extents are small whole numbers and are compared exactly. The rotation by 0.5
  // radians has sines and cosines with no short decimal form, so the world box gets a tolerance.
  CHECK(loaded.GetLocalMin() == bv.GetLocalMin());
  CHECK(loaded.GetLocalMax() == bv.GetLocalMax());
  // The first read after loading rebuilds the world box from the loaded transform.
  CheckVec(loaded.GetMin(), bv.GetMin(), 1e-4f);
  CheckVec(loaded.GetMax(), bv.GetMax(), 1e-4f);
}

TEST_CASE("shadow volume of a box lit by a point light") {
  cBoundingVolume box = Box(cVector3f(0, 0, 0), 2);

  // The box spans -1 to 1 on each axis. A light inside it yields no volume, so callers must test
  // for null.
  CHECK(box.GetShadowVolume(cVector3f(0.5f, 0, 0), 10, true) == nullptr);
  CHECK(box.GetShadowVolume(cVector3f(1, 1, 1), 10, true) == nullptr);  // the box's corner counts as inside

  SUBCASE("beside one face: one cap and four quads") {
    cShadowVolumeBV* pShadow = box.GetShadowVolume(cVector3f(5, 0, 0), 10, true);
    REQUIRE(pShadow != nullptr);
    // The light is beyond the +x face only. That face is the cap, and each of its four edges is
    // extruded into a quad: 1 + 4 planes and 4 * 4 points.
    CHECK(pShadow->mlCapPlanes == 1);
    CHECK(pShadow->mlPlaneCount == 5);
    CHECK(pShadow->mvPoints.size() == 16);
    // The cap faces away from the light into the box.
    CHECK(pShadow->mvPlanes[0].a == -1);
    // The plane reads -x + 1, which is positive on the shadow side: 1 at the origin, -2 at (3, 0,
    // 0).
    CHECK(pShadow->mvPlanes[0].d == 1);
    // Plane distances are true lengths only when the normals have unit length, which comparing
    // them with a sphere's radius relies on.
    for (int i = 1; i < pShadow->mlPlaneCount; ++i) {
      const cPlanef& p = pShadow->mvPlanes[i];
      CHECK(std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c) == doctest::Approx(1));
    }
    // Extruded points lie the extrusion length further along the ray from the light.
    const cVector3f& near = pShadow->mvPoints[0];
    const cVector3f& far = pShadow->mvPoints[3];
    // Points 0 and 3 are a corner and its extruded copy. For a length of 10 they lie about 14.14
    // apart, the length times the square root of 2.
    CHECK((far - near).Length() == doctest::Approx(10 * 1.4142135f));

    // Normals point into the shadow: behind the box is in, beside it or before it is out.
    cBoundingVolume behind = Box(cVector3f(-4, 0, 0), 0.2f);
    cBoundingVolume beside = Box(cVector3f(-4, 5, 0), 0.2f);
    cBoundingVolume before = Box(cVector3f(3, 0, 0), 0.2f);
    cBoundingVolume inside = Box(cVector3f(0, 0, 0), 0.2f);
    // The shadow widens with distance from the light: half-width 1 at x = 1, four units away,
    // becomes 2.25 at x = -4, nine units away. The box at y = 5 is therefore well clear of it.
    CHECK(pShadow->CollideBoundingVolume(&behind));
    CHECK(pShadow->CollideBoundingVolume(&inside));
    CHECK_FALSE(pShadow->CollideBoundingVolume(&beside));
    CHECK_FALSE(pShadow->CollideBoundingVolume(&before));
    CHECK_FALSE(pShadow->CollideBVSphere(&before));
    CHECK_FALSE(pShadow->CollideBVAABB(&beside));

    // The position counts as a test point of the box test even when the box lies elsewhere.
    cBoundingVolume offset;
    offset.SetLocalMinMax(cVector3f(6.9f, -0.1f, -0.1f), cVector3f(7.1f, 0.1f, 0.1f));
    offset.SetPosition(cVector3f(-4, 0, 0));  // box around (3, 0, 0), position in the shadow
    CHECK(pShadow->CollideBVAABB(&offset));
  }

  SUBCASE("diagonally off a corner: three caps and six quads") {
    cShadowVolumeBV* pShadow = box.GetShadowVolume(cVector3f(5, 5, 5), 10, false);
    REQUIRE(pShadow != nullptr);
    // Three faces look towards this light. Their outline has six edges, giving 3 + 6 planes and 6
    // * 4 points.
    CHECK(pShadow->mlCapPlanes == 3);
    CHECK(pShadow->mlPlaneCount == 9);
    CHECK(pShadow->mvPoints.size() == 24);
    cBoundingVolume behind = Box(cVector3f(-3, -3, -3), 0.2f);
    cBoundingVolume aside = Box(cVector3f(-3, 3, -3), 0.2f);
    CHECK(pShadow->CollideBoundingVolume(&behind));
    CHECK_FALSE(pShadow->CollideBoundingVolume(&aside));
  }

  SUBCASE("every face and corner direction shadows the far side only") {
    // Lights off each face and each corner use every edge of the box.
    for (int x = -1; x <= 1; ++x)
      for (int y = -1; y <= 1; ++y)
        for (int z = -1; z <= 1; ++z) {
          // Counts the non-zero axes: 1 is a face direction, 3 a corner. Zero would put the light
          // inside the box and return null; two, the edge directions, are skipped as well.
          const int axes = (x != 0) + (y != 0) + (z != 0);
          if (axes != 1 && axes != 3) continue;
          const cVector3f dir(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
          INFO("light towards " << dir.ToString());
          cShadowVolumeBV* pShadow = box.GetShadowVolume(dir * 5, 10, true);
          REQUIRE(pShadow != nullptr);
          CHECK(pShadow->mlCapPlanes == axes);
          CHECK(pShadow->mlPlaneCount == (axes == 1 ? 5 : 9));
          cBoundingVolume behind = Box(dir * -3, 0.2f);
          cBoundingVolume before = Box(dir * 3, 0.2f);
          CHECK(pShadow->CollideBoundingVolume(&behind));
          CHECK_FALSE(pShadow->CollideBoundingVolume(&before));
          // Beside the shadow: behind the box along dir, but pushed far out sideways.
          const cVector3f side = (axes == 1) ? cVector3f(dir.y + dir.z, dir.x + dir.z, dir.x + dir.y) * 6
                                             : cVector3f(dir.x, -dir.y, 0) * 6;
          // The sideways push is at right angles to dir. For (1, 0, 0) the box lands at (-3, 6,
          // 6), for (1, 1, 1) at (3, -9, -3).
          cBoundingVolume beside = Box(dir * -3 + side, 0.2f);
          CHECK_FALSE(pShadow->CollideBoundingVolume(&beside));
        }
  }

  SUBCASE("every call rebuilds for the current box and light") {
    // This result is dropped on purpose: it has nine planes, so the count of five below shows that
    // none were left over.
    box.GetShadowVolume(cVector3f(5, 5, 5), 10, false);
    box.SetPosition(cVector3f(0, 0, 1));
    cShadowVolumeBV* pShadow = box.GetShadowVolume(cVector3f(0, 0, -5), 10, false);
    REQUIRE(pShadow != nullptr);
    CHECK(pShadow->mlPlaneCount == 5);
    CHECK(pShadow->mvPlanes[0].c == 1);  // the cap is the moved box's -z face, facing +z
    CHECK(pShadow->mvPlanes[0].d == 0);
  }

  SUBCASE("a shadow volume without planes accepts everything") {
    cShadowVolumeBV empty;
    cBoundingVolume any = Box(cVector3f(100, 0, 0), 1);
    // A volume rejects a box only through one of its planes, so with none the answer is true
    // wherever the box lies.
    CHECK(empty.CollideBoundingVolume(&any));
  }
}
