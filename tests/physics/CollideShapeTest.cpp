// Collide shapes: sizes, volumes and bounding volumes by kind, triangle meshes, compounds and
// their users, inertia, and the point budget of shape-against-shape tests.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "PhysWorldRig.h"
#include "impl/CollideShapeNewton.h"
#include "math/Math.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"

using namespace kes;
using physrig::cFakeRig;
using physrig::CheckVec;
using physrig::cLogCapture;

namespace {

// Makes shapes through a physics world that runs on a scripted kit, then checks both sides: what
// the shape reports, and what the kit recorded of calls, tree faces, references and live
// collisions. This helper links the two, giving the kit's handle behind a shape, which is also the
// key under which contact points are scripted for a pair. Each test has its own rig, so counts and
// scripted results never carry over. The cast is unchecked and relies on shapes coming from the
// rig's Newton world.
physkit::cKitCollision* KitCollision(iCollideShape* apShape) {
  return static_cast<cCollideShapeNewton*>(apShape)->GetKitCollision();
}

// Two triangles of the unit square at y = 0, positions with four floats as vertex buffers keep them.
const float kSquare[] = {0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0, 1, 1};
// Both triangles use vertices 0 and 2, the diagonal from (0, 0, 0) to (1, 0, 1).
const unsigned int kSquareIdx[] = {0, 1, 2, 0, 2, 3};

}  // namespace

TEST_CASE("primitive shapes get their size, volume and bounding volume by kind") {
  cFakeRig rig;
  const float kPi = 3.14159265f;
  struct {
    const char* what;
    iCollideShape* shape;
    eCollideShapeType type;
    cVector3f size;
    // Full extents, where a sphere's size holds radii: 1 2 3 gives 2 4 6. Cylinders and capsules
    // lie along x, so radius 0.5 and height 3 give 3 1 1.
    cVector3f bvSize;
    // 4.1887903 is 4/3 pi, a ball of radius 1; times 0.125 it is one of radius 0.5. The long
    // capsule adds a cylinder of length 2 - 2 * 0.5 = 1. The short one, 0.8 against a diameter of
    // 1, has no room for a cylinder and keeps the ball's volume.
    float volume;
  } cases[] = {
      {"box", rig.world->CreateBoxShape(cVector3f(1, 2, 3), nullptr), eCollideShapeType_Box, {1, 2, 3}, {1, 2, 3}, 6},
      {"sphere",
       rig.world->CreateSphereShape(cVector3f(1, 2, 3), nullptr),
       eCollideShapeType_Sphere,
       {1, 2, 3},
       {2, 4, 6},
       4.1887903f},
      {"cylinder",
       rig.world->CreateCylinderShape(0.5f, 3, nullptr),
       eCollideShapeType_Cylinder,
       {0.5f, 3, 0.5f},
       {3, 1, 1},
       kPi * 0.25f * 3},
      {"short capsule",
       rig.world->CreateCapsuleShape(0.5f, 0.8f, nullptr),
       eCollideShapeType_Capsule,
       {0.5f, 0.8f, 0.5f},
       {0.8f, 1, 1},
       4.1887903f * 0.125f},
      {"long capsule",
       rig.world->CreateCapsuleShape(0.5f, 2, nullptr),
       eCollideShapeType_Capsule,
       {0.5f, 2, 0.5f},
       {2, 1, 1},
       4.1887903f * 0.125f + kPi * 0.25f},
      {"null", rig.world->CreateNullShape(), eCollideShapeType_Null, {0, 0, 0}, {0, 0, 0}, 0},
  };
  for (auto& c : cases) {
    INFO(c.what);
    CHECK(c.shape->GetType() == c.type);
    CheckVec(c.shape->GetSize(), c.size);
    CheckVec(c.shape->GetBoundingVolume().GetSize(), c.bvSize);
    CHECK(c.shape->GetVolume() == doctest::Approx(c.volume));
    // Making a shape adds no user; a body or a compound does that.
    CHECK(c.shape->GetUserCount() == 0);
    // A simple shape is its own single part, so a loop over sub shapes handles it and a compound
    // alike.
    CHECK(c.shape->GetSubShapeNum() == 1);
    CHECK(c.shape->GetSubShape(0) == c.shape);
    CheckVec(c.shape->GetOffset().GetTranslation(), cVector3f(0, 0, 0));
  }

  SUBCASE("an offset places the shape and its volume") {
    cMatrixf mtxOffset = cMath::MatrixTranslate(cVector3f(0, 1, 0));
    iCollideShape* pShape = rig.world->CreateBoxShape(cVector3f(1, 1, 1), &mtxOffset);
    CheckVec(pShape->GetBoundingVolume().GetWorldCenter(), cVector3f(0, 1, 0));
    // The kit takes the offset transposed: its position row holds the translation.
    const std::string sCall = rig.kit.GetCalls("CreateBox").back();
    // The last 12 characters are six one-digit numbers, each after a space; the final three are
    // the translation 0 1 0.
    CHECK(sCall.substr(sCall.size() - 12) == " 1 1 1 0 1 0");
  }
}

TEST_CASE("a flat mesh is built without optimisation; a mesh off its plane with it") {
  cFakeRig rig;
  struct {
    // 0.0005 still counts as flat and 0.01 does not, so the tolerance lies between them.
    float lift;
    bool optimised;
  } cases[] = {{0, false}, {0.0005f, false}, {0.01f, true}};
  for (const auto& c : cases) {
    INFO(c.lift);
    std::vector<float> vVertices(kSquare, kSquare + 16);
    // Index 9 is the y of vertex 2. It lies on the shared diagonal, so lifting it tilts both
    // triangles, each its own way.
    vVertices[2 * 4 + 1] = c.lift;  // raise one corner of the second triangle
    cCollideShapeNewton shape(eCollideShapeType_Mesh, cVector3f(0, 0, 0), nullptr, &rig.kit, rig.world->GetKitWorld(),
                              rig.world);
    shape.CreateFromVertices(kSquareIdx, 6, vVertices.data(), 4, 4);
    CHECK(rig.kit.GetTreeFaceCount(shape.GetKitCollision()) == 2);
    CHECK(rig.kit.GetTreeOptimised(shape.GetKitCollision()) == c.optimised);
    CheckVec(shape.GetBoundingVolume().GetLocalMin(), cVector3f(0, 0, 0));
    CheckVec(shape.GetBoundingVolume().GetLocalMax(), cVector3f(1, c.lift, 1));
    // A mesh is a surface and reports no volume, bent or flat.
    CHECK(shape.GetVolume() == 0);
  }
}

TEST_CASE("a mesh uses whole index triples only and skips faces beyond its vertices") {
  cLogCapture log("meshfaces");
  cFakeRig rig;
  // Of these eight indices, 0 1 2 makes a face, 0 2 9 names a vertex past the four given, and the
  // trailing 0 1 is no whole triple. One face remains.
  const unsigned int vIdx[] = {0, 1, 2, 0, 2, 9, 0, 1};
  cCollideShapeNewton shape(eCollideShapeType_Mesh, cVector3f(0, 0, 0), nullptr, &rig.kit, rig.world->GetKitWorld(),
                            rig.world);
  shape.CreateFromVertices(vIdx, 8, kSquare, 4, 4);
  CHECK(rig.kit.GetTreeFaceCount(shape.GetKitCollision()) == 1);
  CHECK(log.Has("WARNING: Mesh shape: 1 faces"));
}

TEST_CASE("a compound sums its parts, holds a user of each and skips null entries") {
  cFakeRig rig;
  // Taken before the first shape is made, so a return to this number means that every collision
  // made below is gone.
  int lCollisionsBefore = rig.kit.GetCollisionCount();
  cMatrixf mtxRight = cMath::MatrixTranslate(cVector3f(2, 0, 0));
  iCollideShape* pBox = rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
  iCollideShape* pBall = rig.world->CreateSphereShape(cVector3f(0.5f, 0.5f, 0.5f), &mtxRight);
  tCollideShapeVec vParts = {pBox, nullptr, pBall};
  iCollideShape* pCompound = rig.world->CreateCompundShape(vParts);

  CHECK(pCompound->GetType() == eCollideShapeType_Compound);
  // The null leaves no gap: the ball, third in the list, becomes part 1. A shorter list stops the
  // test before that part is read.
  REQUIRE(pCompound->GetSubShapeNum() == 2);
  CHECK(pCompound->GetSubShape(0) == pBox);
  CHECK(pCompound->GetSubShape(1) == pBall);
  CHECK(pBox->GetUserCount() == 1);
  CHECK(pCompound->GetVolume() == doctest::Approx(1 + 4.1887903f * 0.125f));
  CheckVec(pCompound->GetBoundingVolume().GetLocalMin(), cVector3f(-0.5f, -0.5f, -0.5f));
  // The ball's offset counts: centred at x 2 with radius 0.5 it reaches 2.5, while the box sets
  // the lower corner.
  CheckVec(pCompound->GetBoundingVolume().GetLocalMax(), cVector3f(2.5f, 0.5f, 0.5f));

  // doctest runs the test case afresh for each subcase, so each starts with a new rig and an
  // undestroyed compound.
  SUBCASE("destroying it takes the parts no one else holds") {
    rig.world->DestroyShape(pCompound);
    CHECK(rig.kit.GetCollisionCount() == lCollisionsBefore);
  }
  SUBCASE("a part a body still uses outlives the compound") {
    // The box now has two users, the compound and the body. Destroying the compound leaves one,
    // and destroying the body then takes the box too.
    iPhysicsBody* pBody = rig.world->CreateBody("crate", pBox);
    rig.world->DestroyShape(pCompound);
    CHECK(pBox->GetUserCount() == 1);
    CHECK(rig.kit.GetCollisionReferences(KitCollision(pBox)) > 0);
    rig.world->DestroyBody(pBody);
    CHECK(rig.kit.GetCollisionCount() == lCollisionsBefore);
  }
  SUBCASE("the world's teardown deletes every shape once") {
    // Nesting makes the inner compound and its parts reachable both from the world and through
    // their parents, so teardown meets them by more than one path.
    tCollideShapeVec vOuter = {pCompound, rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr)};
    rig.world->CreateCompundShape(vOuter);
    rig.world->DestroyAll();
    CHECK(rig.kit.GetCollisionCount() == lCollisionsBefore);
  }
  SUBCASE("a compound of nothing touches nothing") {
    tCollideShapeVec vNone = {nullptr};
    iCollideShape* pEmpty = rig.world->CreateCompundShape(vNone);
    CHECK(pEmpty->GetSubShapeNum() == 0);
    cCollideData data;
    // Room for four points, so the false result comes from having no parts and not from a full
    // buffer.
    data.SetMaxSize(4);
    CHECK_FALSE(rig.world->CheckShapeCollision(pEmpty, cMatrixf::Identity, pBox, cMatrixf::Identity, data, 4));
  }
}

TEST_CASE("inertia by kind") {
  cFakeRig rig;
  struct {
    const char* what;
    iCollideShape* shape;
    float mass;
    // Box: mass 12 over 12 leaves the sums of squares 4 + 9, 1 + 9 and 1 + 4. Sphere: 2/5 * 1 * 2
    // * 2 = 1.6. Cylinder: 12 * (3 + 4) / 12 = 7 across, 12 / 2 = 6 about its axis, expected in z.
    // A null shape gives ones whatever its mass.
    cVector3f inertia;
  } cases[] = {
      {"box", rig.world->CreateBoxShape(cVector3f(1, 2, 3), nullptr), 12, {13, 10, 5}},
      {"sphere", rig.world->CreateSphereShape(cVector3f(2, 2, 2), nullptr), 1, {1.6f, 1.6f, 1.6f}},
      {"cylinder", rig.world->CreateCylinderShape(1, 2, nullptr), 12, {7, 7, 6}},
      {"null", rig.world->CreateNullShape(), 5, {1, 1, 1}},
  };
  for (auto& c : cases) {
    INFO(c.what);
    CheckVec(static_cast<cCollideShapeNewton*>(c.shape)->GetInertia(c.mass), c.inertia);
  }
}

TEST_CASE("shape tests stay within the caller's room and the scratch size") {
  cFakeRig rig;
  iCollideShape* pA = rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
  iCollideShape* pB = rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
  // More points than the largest expected count, so the limits decide the result and not the
  // supply.
  std::vector<physkit::cFakeCollidePoint> vMany(600, {cVector3f(0, 0, 0), cVector3f(0, 1, 0), 0.1f});
  rig.kit.SetCollideResult(KitCollision(pA), KitCollision(pB), vMany);

  struct {
    int room;
    int asked;
    // The smallest of room, asked and 500, the scratch size. With no room at all the test reports
    // no hit, though the kit has points to give.
    int expected;
  } cases[] = {{1000, 1000, 500}, {1000, 20, 20}, {8, 1000, 8}, {0, 10, 0}};
  for (const auto& c : cases) {
    INFO(c.room << " " << c.asked);
    cCollideData data;
    data.SetMaxSize(c.room);
    bool bHit = rig.world->CheckShapeCollision(pA, cMatrixf::Identity, pB, cMatrixf::Identity, data, c.asked);
    CHECK(bHit == (c.expected > 0));
    CHECK(data.mlNumOfPoints == c.expected);
  }

  SUBCASE("a compound's parts share one budget") {
    iCollideShape* pC = rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
    rig.kit.SetCollideResult(KitCollision(pC), KitCollision(pB), {{cVector3f(5, 0, 0), cVector3f(1, 0, 0), 0.2f}});
    // Replaces the 600 points scripted for this pair above, so the first part now uses two of the
    // three places.
    rig.kit.SetCollideResult(
        KitCollision(pA), KitCollision(pB),
        {{cVector3f(1, 0, 0), cVector3f(0, 1, 0), 0.1f}, {cVector3f(2, 0, 0), cVector3f(0, 1, 0), 0.1f}});
    tCollideShapeVec vParts = {pA, pC};
    iCollideShape* pCompound = rig.world->CreateCompundShape(vParts);
    cCollideData data;
    data.SetMaxSize(3);
    REQUIRE(rig.world->CheckShapeCollision(pCompound, cMatrixf::Identity, pB, cMatrixf::Identity, data, 3));
    CHECK(data.mlNumOfPoints == 3);
    // Points follow the order of the parts: the first part fills 0 and 1, the second part's single
    // point lands at 2.
    CheckVec(data.mvContactPoints[2].mvPoint, cVector3f(5, 0, 0));
    CHECK(data.mvContactPoints[2].mfDepth == doctest::Approx(0.2f));

    // With the budget spent by the first part, the second is not asked.
    rig.kit.ClearCalls();
    REQUIRE(rig.world->CheckShapeCollision(pCompound, cMatrixf::Identity, pB, cMatrixf::Identity, data, 2));
    CHECK(data.mlNumOfPoints == 2);
    CHECK(rig.kit.CountCalls("CollisionCollide") == 1);
  }
}
