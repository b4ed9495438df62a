// The 2D collider and bodies in the small test world (tests/data/2d/world.kes): 32-unit tiles,
// a floor along row 5 (its top at y = 160) and a stone wall in column 5, rows 3 and 4 (x 160 to
// 192, y 96 to 160), all on the collide layer.
#include <doctest/doctest.h>

#include <memory>

#include "World2DRig.h"
#include "graphics/MeshCreator.h"
#include "scene/Body2D.h"
#include "scene/Collider2D.h"
#include "scene/TileMap.h"
#include "scene/World2D.h"

using namespace kes;

namespace {

/// The test world loaded with a collider of its own, and a square mesh of side 2 for bodies
/// (it makes collision polygons of exactly a body's size).
struct cColliderWorld {
  kestest::cWorld2DRig mRig;
  cCollider2D mCollider;
  std::unique_ptr<cWorld2D> mpWorld;
  std::unique_ptr<cMesh2D> mpSquare;

  cColliderWorld() {
    mpWorld.reset(new cWorld2D("", mRig.mpGraphics, mRig.mpResources, nullptr, &mCollider));
    REQUIRE(mpWorld->CreateFromFile("world.kes"));
    mCollider.SetWorld(mpWorld.get());
    mpSquare.reset(mRig.mpGraphics->GetMeshCreator()->Create2D("square", cVector2f(2, 2)));
  }
  ~cColliderWorld() { mCollider.SetWorld(nullptr); }

  cBody2D* Body(const char* asName, cVector2f avSize, cVector3f avPos) {
    cBody2D* pBody = mpWorld->CreateBody2D(asName, mpSquare.get(), avSize);
    REQUIRE(pBody != nullptr);
    pBody->SetPosition(avPos);
    pBody->UpdateCollisionMesh();
    return pBody;
  }
};

}  // namespace

TEST_CASE("a body resting on the floor keeps its vertical force at 0 and brakes by the ground friction") {
  cColliderWorld w;
  cBody2D* pBody = w.Body("b", cVector2f(16, 16), cVector3f(100, 152, 0));
  pBody->SetForce(cVector2f(2, 0));
  const float vExpected[] = {1.695f, 1.39f, 1.085f, 0.78f, 0.475f, 0.17f, 0, 0};
  for (float fX : vExpected) {
    pBody->UpdateLogic(0);
    CHECK(pBody->OnGround());
    CHECK(pBody->GetForce().x == doctest::Approx(fX).epsilon(1e-3));
    CHECK(pBody->GetForce().y == doctest::Approx(0).epsilon(1e-3));
  }
  CHECK(pBody->GetPosition().y == doctest::Approx(152).epsilon(1e-3));
}

TEST_CASE("a body that walks off a ledge gets three times the gravity in its first step in the air") {
  cColliderWorld w;
  cBody2D* pBody = w.Body("b", cVector2f(16, 16), cVector3f(176, 88, 0));  // on top of the wall
  pBody->UpdateLogic(0);
  REQUIRE(pBody->OnGround());
  pBody->SetPosition(cVector3f(216, 88, 0));  // past the wall's edge
  pBody->UpdateLogic(0);
  CHECK_FALSE(pBody->OnGround());
  CHECK(pBody->GetForce().y == doctest::Approx(3 * 0.4f - 0.005f).epsilon(1e-4));
  pBody->UpdateLogic(0);
  CHECK(pBody->GetForce().y == doctest::Approx(3 * 0.4f - 0.005f + 0.4f - 0.005f).epsilon(1e-4));
}

TEST_CASE("a body pushed into tiles moves out once, away from them, and counts as not moving") {
  struct cCase {
    const char* msWhat;
    cVector2f mvSize;
    cVector3f mvPos, mvAfter;
    int mlTiles;
  };
  const cCase vCases[] = {
      // Into two floor tiles in a row by 4: pushed up by 4, not by 8.
      {"two floor tiles", cVector2f(32, 16), cVector3f(96, 156, 0), cVector3f(96, 152, 0), 1},
      // Into the wall from the left by 5 (the shorter way out): pushed left.
      {"the wall from the left", cVector2f(16, 16), cVector3f(157, 120, 0), cVector3f(152, 120, 0), 1},
      {"the wall from the right", cVector2f(16, 16), cVector3f(197, 120, 0), cVector3f(200, 120, 0), 1},
      {"in the air", cVector2f(16, 16), cVector3f(100, 50, 0), cVector3f(100, 50, 0), 0},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msWhat);
    cColliderWorld w;
    cBody2D* pBody = w.Body("b", c.mvSize, c.mvPos);
    cCollideData2D data;
    CHECK(w.mCollider.CollideBody(pBody, &data) == (c.mlTiles > 0 ? 1 : 0));
    CHECK(pBody->GetPosition().x == doctest::Approx(c.mvAfter.x).epsilon(1e-4));
    CHECK(pBody->GetPosition().y == doctest::Approx(c.mvAfter.y).epsilon(1e-4));
    CHECK(static_cast<int>(data.mlstTiles.size()) == c.mlTiles);
    if (c.mlTiles > 0) {
      CHECK(pBody->GetLastPosition() == pBody->GetPosition());
      const cVector2f vPush = w.mCollider.GetLastPush();
      CHECK(vPush.x == doctest::Approx(c.mvAfter.x - c.mvPos.x).epsilon(1e-4));
      CHECK(vPush.y == doctest::Approx(c.mvAfter.y - c.mvPos.y).epsilon(1e-4));
    }
  }
}

TEST_CASE("bodies collide only where the mover's flags select the other's type") {
  struct cCase {
    unsigned int mlFlags;
    int mlHit;
  };
  const cCase vCases[] = {{1, 0}, {3, 1}};
  for (const cCase& c : vCases) {
    CAPTURE(c.mlFlags);
    cColliderWorld w;
    cBody2D* pMover = w.Body("mover", cVector2f(16, 16), cVector3f(100, 50, 0));
    cBody2D* pOther = w.Body("other", cVector2f(16, 16), cVector3f(110, 50, 0));
    pMover->SetCollideFlag(c.mlFlags);
    cCollideData2D data;
    CHECK(w.mCollider.CollideBody(pMover, &data) == c.mlHit);
    CHECK(static_cast<int>(data.mlstBodies.size()) == c.mlHit);
    // Pushed away from the other body, out of it.
    CHECK(pMover->GetPosition().x == doctest::Approx(c.mlHit ? 94 : 100).epsilon(1e-4));
    CHECK(pOther->GetPosition().x == 110);
  }
}

TEST_CASE("a rectangle finds tiles with bit 0 and bodies by type; a line finds tiles only") {
  cColliderWorld w;
  w.Body("a", cVector2f(16, 16), cVector3f(100, 50, 0));
  w.Body("b", cVector2f(16, 16), cVector3f(108, 50, 0));
  cBody2D* pOff = w.Body("off", cVector2f(16, 16), cVector3f(104, 50, 0));
  pOff->SetActive(false);

  struct cCase {
    cRect2f mRect;
    unsigned int mlFlags, mlResult;
    int mlBodies;
  };
  const cCase vCases[] = {
      {cRect2f(96, 44, 16, 12), 1, 0, 0},  // bodies of type 2 are not tiles
      {cRect2f(96, 44, 16, 12), 3, 2, 2},
      {cRect2f(96, 44, 16, 12), 2, 2, 2},
      {cRect2f(100, 150, 16, 16), 1, 1, 0},  // into the floor
      {cRect2f(20, 20, 16, 16), 3, 0, 0},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.mRect.x);
    CAPTURE(c.mlFlags);
    cRect2f rect = c.mRect;
    cCollideData2D data;
    CHECK(w.mCollider.CollideRect(rect, c.mlFlags, &data) == c.mlResult);
    CHECK(static_cast<int>(data.mlstBodies.size()) == c.mlBodies);
  }
  // The rectangle is moved out of the floor: up by its overlap of 6.
  cRect2f sunk(100, 150, 16, 16);
  w.mCollider.CollideRect(sunk, 1, nullptr);
  CHECK(sunk.y == doctest::Approx(144));

  cCollideData2D lineData;
  CHECK(w.mCollider.CollideLine(cVector2f(10, 10), cVector2f(250, 180), 2, &lineData) == 0);
  CHECK(lineData.mlstTiles.empty());
  CHECK(w.mCollider.CollideLine(cVector2f(10, 10), cVector2f(250, 180), 1, &lineData) == 1);
  CHECK_FALSE(lineData.mlstTiles.empty());
  CHECK(w.mCollider.CollideLine(cVector2f(10, 10), cVector2f(140, 10), 1, nullptr) == 0);
}

TEST_CASE("a body that lands on another rides on it and leaves it when it walks off") {
  cColliderWorld w;
  cBody2D* pGround = w.Body("platform", cVector2f(48, 16), cVector3f(96, 120, 0));
  pGround->SetGravity(0);
  pGround->SetAirFriction(0);
  cBody2D* pRider = w.Body("rider", cVector2f(16, 16), cVector3f(96, 100, 0));
  pRider->SetCollideFlag(3);
  pRider->SetAttachToGround(true);

  for (int i = 0; i < 20 && pRider->GetParentBody() == nullptr; ++i) pRider->UpdateLogic(0);
  REQUIRE(pRider->GetParentBody() == pGround);
  CHECK(pGround->GetAttachedBodies().size() == 1);
  CHECK(pRider->GetPosition().y == doctest::Approx(104).epsilon(1e-3));  // standing on the top at 112

  // The platform moves; the rider follows it.
  pGround->SetForce(cVector2f(2, 0));
  const float fStart = pRider->GetPosition().x;
  for (int i = 0; i < 3; ++i) {
    pGround->UpdateLogic(0);
    pRider->UpdateLogic(0);
  }
  CHECK(pRider->GetPosition().x == doctest::Approx(fStart + 6).epsilon(1e-3));
  CHECK(pRider->GetParentBody() == pGround);

  // Off the platform's edge: the link goes on both sides.
  pRider->SetPosition(cVector3f(150, 104, 0));
  pRider->UpdateLogic(0);
  CHECK(pRider->GetParentBody() == nullptr);
  CHECK(pGround->GetAttachedBodies().empty());
}
