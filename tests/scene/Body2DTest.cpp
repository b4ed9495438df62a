// 2D bodies: walking along the facing, forces by angle, free fall with its cap and air
// friction, riding links, and the box and collision mesh that follow the body.
#include <doctest/doctest.h>

#include <memory>

#include "graphics/MeshCreator.h"
#include "math/Math.h"
#include "scene/Body2D.h"
#include "scene/Collider2D.h"

using namespace kes;

namespace {

/// A square mesh of side 2, which makes collision polygons of exactly the body's size.
std::unique_ptr<cMesh2D> UnitSquare() {
  // The creator is gone when the function returns; the mesh lives on in the returned pointer,
  // which must outlast the bodies using it.
  cMeshCreator creator(nullptr, nullptr);
  return std::unique_ptr<cMesh2D>(creator.Create2D("square", cVector2f(2, 2)));
}

// A quarter turn clockwise from up: facing right.
const float kQuarterTurn = 1.5707964f;

}  // namespace

TEST_CASE("walking accelerates along the facing up to the max move speed") {
  // Each row gives the force before and after a single Move. Screen y points down, so facing up
  // means a negative y.
  struct cCase {
    const char* msWhat;
    float mfMaxSpeed, mfAcc, mfFacing;
    cVector2f mvForce;
    cVector2f mvAfter;
  };
  const float kRight = kQuarterTurn;
  const cCase vCases[] = {
      {"max speed 0 (the default): nothing", 0, 1, kRight, cVector2f(0, 0), cVector2f(0, 0)},
      {"one step of acceleration", 5, 1, kRight, cVector2f(0, 0), cVector2f(1, 0)},
      {"the last step only up to the max", 5, 1, kRight, cVector2f(4.5f, 0), cVector2f(5, 0)},
      {"already faster: nothing", 5, 1, kRight, cVector2f(6, 0), cVector2f(6, 0)},
      {"moving backwards counts by its length", 5, 1, kRight, cVector2f(-6, 0), cVector2f(-6, 0)},
      {"facing up", 5, 2, 0, cVector2f(3, 0), cVector2f(3, -2)},
  };
  std::unique_ptr<cMesh2D> pMesh = UnitSquare();
  for (const cCase& c : vCases) {
    CAPTURE(c.msWhat);
    // Without a collider, and with a new body per row, the force depends on nothing but the values
    // set here.
    cBody2D body("b", pMesh.get(), cVector2f(10, 10), nullptr, 0);
    body.SetMaxMoveSpeed(c.mfMaxSpeed);
    body.SetMoveAcc(c.mfAcc);
    body.SetRotation(cVector3f(0, 0, c.mfFacing));
    body.SetForce(c.mvForce);
    // Acceleration 1 on top of 4.5 would give 5.5 and is cut to the maximum of 5. Facing up with
    // acceleration 2 adds (0, -2) to (3, 0): the sideways part stays, and the length of about 3.6
    // is still under 5.
    body.Move(0);
    CHECK(body.GetForce().x == doctest::Approx(c.mvAfter.x).epsilon(1e-4));
    CHECK(body.GetForce().y == doctest::Approx(c.mvAfter.y).epsilon(1e-4));
    // The body counts as moving when Move changed its force, so one already at speed 6 is expected
    // not to be moving.
    CHECK(body.IsMoving() == (c.mvAfter != c.mvForce));
  }
}

TEST_CASE("a body in free fall gains the gravity each step up to the max fall speed, less air friction") {
  std::unique_ptr<cMesh2D> pMesh = UnitSquare();
  cCollider2D collider;  // no world: nothing to land on
  cBody2D body("b", pMesh.get(), cVector2f(10, 10), &collider, 0);
  body.SetPosition(cVector3f(50, 50, 0));
  // Each step adds 0.4 of gravity and then loses 0.005 to friction, a net 0.395: 0.395, 0.79,
  // 1.185.
  const float vExpected[] = {0.395f, 0.79f, 1.185f};
  for (float fY : vExpected) {
    body.UpdateLogic(1.0f / 60);
    CHECK(body.GetForce().y == doctest::Approx(fY).epsilon(1e-4));
  }
  // Uncapped, 23 steps would give about 9.1, so by now the cap of 3 holds. Friction is taken off
  // after the cap: the force ends at 2.995 while the movement of the step is the full 3.
  for (int i = 0; i < 20; ++i) body.UpdateLogic(1.0f / 60);
  CHECK(body.GetForce().y == doctest::Approx(3 - 0.005f).epsilon(1e-4));
  CHECK(body.GetMovement().y == doctest::Approx(3).epsilon(1e-4));
  CHECK_FALSE(body.OnGround());
  // Falling does not count as moving; that flag belongs to walking.
  CHECK_FALSE(body.IsMoving());
}

TEST_CASE("forces by angle point up at 0 and turn clockwise") {
  cBody2D body("b", nullptr, cVector2f(1, 1), nullptr, 3);
  // Angle 0 with strength 2 is (0, -2). SetForce replaces the force, while AddForce below adds to
  // it: a quarter turn with strength 1 adds (1, 0), giving (1, -2).
  body.SetForce(0, 2);
  CHECK(body.GetForce().x == doctest::Approx(0).epsilon(1e-5));
  CHECK(body.GetForce().y == doctest::Approx(-2));
  body.AddForce(kQuarterTurn, 1);
  CHECK(body.GetForce().x == doctest::Approx(1));
  CHECK(body.GetForce().y == doctest::Approx(-2));
  // Moves x and y from the starting origin and leaves z at 0.
  body.AddPosXY(cVector2f(3, 4));
  CHECK(body.GetPosition() == cVector3f(3, 4, 0));
  CHECK(body.GetID() == 3);
  CHECK(body.GetEntityType() == "Body");
  // A body without a mesh has no collision mesh and never collides.
  CHECK(body.GetCollisionMesh() == nullptr);
}

TEST_CASE("the box is centred on the body; the collision mesh follows it") {
  std::unique_ptr<cMesh2D> pMesh = UnitSquare();
  cBody2D body("b", pMesh.get(), cVector2f(10, 20), nullptr, 0);
  body.SetPosition(cVector3f(100, 50, 2));
  // The position is the centre, so the left edge is 100 - 10 / 2 = 95 and the top edge 50 - 20 / 2
  // = 40. The z of 2 plays no part.
  CHECK(body.GetBoundingBox().x == 95);
  CHECK(body.GetBoundingBox().y == 40);
  CHECK(body.GetBoundingBox().w == 10);
  CHECK(body.GetBoundingBox().h == 20);
  // Brings the collision polygon to the body's present position; the box above is correct without
  // this call.
  body.UpdateCollisionMesh();
  cCollisionMesh2D* pColl = body.GetCollisionMesh();
  REQUIRE(pColl->mvPos.size() == 4);
  // The square's corners lie 1 from its centre and are scaled by half the body size: corner 0 is
  // (100 + 5, 50 - 10), and corner 2, opposite it, is (100 - 5, 50 + 10).
  CHECK(pColl->mvPos[0] == cVector2f(105, 40));
  CHECK(pColl->mvPos[2] == cVector2f(95, 60));
}

TEST_CASE("riding links are dropped on both sides when either body goes") {
  std::unique_ptr<cMesh2D> pMesh = UnitSquare();
  auto pGround = std::make_unique<cBody2D>("ground", pMesh.get(), cVector2f(10, 10), nullptr, 0);
  auto pRider = std::make_unique<cBody2D>("rider", pMesh.get(), cVector2f(10, 10), nullptr, 1);
  // A link has two halves, the rider's parent pointer and the ground's list, and each is set by
  // its own call.
  pRider->SetParentBody(pGround.get());
  pGround->AttachBody(pRider.get());
  // Attaching twice is not filtered out: the list holds two entries, and one detach leaves one.
  pGround->AttachBody(pRider.get());
  pGround->DetachBody(pRider.get());  // only the first entry
  CHECK(pGround->GetAttachedBodies().size() == 1);

  // The ground goes first and must clear the rider's parent pointer, which would otherwise point
  // at a destroyed body.
  pGround.reset();
  CHECK(pRider->GetParentBody() == nullptr);

  pGround = std::make_unique<cBody2D>("ground", pMesh.get(), cVector2f(10, 10), nullptr, 0);
  pRider->SetParentBody(pGround.get());
  pGround->AttachBody(pRider.get());
  // Now the other way round: the rider goes first and takes itself out of the ground's list, so no
  // dangling entry stays behind.
  pRider.reset();
  CHECK(pGround->GetAttachedBodies().empty());
}
