// The scripted kit: the order in which an update drives its callbacks, scripted contacts, rays,
// shape tests and joint states played back, and the call record.
#include <doctest/doctest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "PhysicsKitFake.h"

using namespace kes;
using namespace kes::physkit;

namespace {

// Checks the fake kit by logging what its callbacks see and comparing that log, the call record
// and reference counts with exact expected values. A test builds a cFakeScene, which points gpFake
// at its kit and empties gvEvents. Update then calls the free functions below, which append to
// gvEvents and reach the kit through gpFake. Because both are globals, only one scene may be alive
// at a time. Two cases need no update at all and query shape tests or reference counts directly.
cPhysicsKitFake* gpFake = nullptr;
std::vector<std::string> gvEvents;

void Event(const std::string& asEvent) { gvEvents.push_back(asEvent); }

// Body and joint callbacks name the object by the user data they are handed.
void OnForce(cKitBody* apBody, void* apUserData) {
  // The tag travels as an integer cast to a pointer and is never dereferenced, so tag 2 logs
  // "force 2".
  Event("force " + std::to_string(reinterpret_cast<intptr_t>(apUserData)));
  gpFake->BodyAddForce(apBody, cVector3f(0, -10, 0));
}
// Element 12 is the x translation. std::to_string prints six decimals, which is why the expected
// text reads "3.000000".
void OnTransform(cKitBody*, void* apUserData, const cKitMatrix& a_mtxMatrix) {
  Event("transform " + std::to_string(reinterpret_cast<intptr_t>(apUserData)) + " " +
        std::to_string(a_mtxMatrix.m[12]));
}
// Returns how many rows it filled. At an angle of 1 or less it asks for none; beyond that, one row
// drives the hinge back towards 1.
unsigned OnLimit(cKitJoint* apJoint, void* apUserData, cKitJointRow* apRows) {
  Event("limit " + std::to_string(reinterpret_cast<intptr_t>(apUserData)));
  float fAngle = gpFake->HingeGetJointAngle(apJoint);
  if (fAngle <= 1) return 0;
  apRows[0].mfAccel = gpFake->HingeCalculateStopAlpha(apJoint, apRows, 1);
  apRows[0].mfMaxFriction = 0;
  return 1;
}
// Makes OnBegin return 0, which refuses the contact. The scene constructor resets it, so a veto
// cannot leak into the next test.
bool gbVeto = false;
int OnBegin(cKitWorld*, void* apPairData, cKitBody*, cKitBody*) {
  Event("begin " + std::to_string(reinterpret_cast<intptr_t>(apPairData)));
  return gbVeto ? 0 : 1;
}
int OnProcess(cKitWorld*, void*, const cKitContact* apContact) {
  Event("process " + std::to_string(gpFake->ContactGetNormalSpeed(apContact)));
  return 1;
}
void OnEnd(cKitWorld*, void*) { Event("end"); }

struct cFakeScene {
  cPhysicsKitFake kit;
  cKitWorld* mpWorld;
  cKitCollision* mpBox;

  // Clearing the log and the veto flag here lets each test compare the whole of gvEvents without
  // leftovers.
  cFakeScene() {
    gpFake = &kit;
    gvEvents.clear();
    gbVeto = false;
    mpWorld = kit.CreateWorld();
    mpBox = kit.CreateBox(cVector3f(1, 1, 1), nullptr);
  }
  // The world goes first, while the kit and the box still exist. The kit member itself is
  // destroyed only after this body has run.
  ~cFakeScene() {
    kit.DestroyWorld(mpWorld);
    kit.ReleaseCollision(mpBox);
    gpFake = nullptr;
  }
  // Both callbacks are installed on the body, so a test interested only in contacts must remove
  // them again. A mass of 0 makes the body static.
  cKitBody* Body(intptr_t alTag, float afMass) {
    cKitBody* pBody = kit.CreateBody(mpWorld, mpBox);
    kit.BodySetUserData(pBody, reinterpret_cast<void*>(alTag));
    kit.BodySetMassMatrix(pBody, afMass, 1, 1, 1);
    kit.BodySetForceAndTorqueCallback(pBody, OnForce);
    kit.BodySetTransformCallback(pBody, OnTransform);
    return pBody;
  }
};

}  // namespace

TEST_CASE("An update drives forces, limits, contacts and transforms in that order") {
  cFakeScene scene;
  cKitBody* pStatic = scene.Body(1, 0);
  cKitBody* pMoving = scene.Body(2, 3);
  cKitBody* pAsleep = scene.Body(3, 3);
  // Neither the sleeping body nor the static one may appear in the log, although both have
  // callbacks.
  scene.kit.SetBodyAwake(pAsleep, false);
  // Speed 6 over a step of 0.5 moves the body to x = 3, the value in "transform 2 3.000000". The
  // force acts along y and leaves x alone.
  scene.kit.BodySetVelocity(pMoving, cVector3f(6, 0, 0));
  cKitJoint* pHinge = scene.kit.CreateHinge(scene.mpWorld, cVector3f(), cVector3f(0, 1, 0), pMoving, nullptr);
  scene.kit.HingeSetUserCallback(pHinge, OnLimit);
  scene.kit.JointSetUserData(pHinge, reinterpret_cast<void*>(7));
  cFakeJointState state;
  state.mfAngle = 1.5f;
  state.mfOmega = 2;
  scene.kit.SetJointState(pHinge, state);
  scene.kit.MaterialSetCollisionCallback(scene.mpWorld, 0, 0, reinterpret_cast<void*>(9), OnBegin, OnProcess, OnEnd);
  cFakeContactPoint point;
  point.mfNormalSpeed = 5;
  // Two points form one contact: a single begin, one process per point, then a single end.
  scene.kit.AddContact(pMoving, pStatic, {point, point});

  scene.kit.Update(scene.mpWorld, 0.5f);
  const std::vector<std::string> vExpected = {
      "force 2", "limit 7", "begin 9", "process 5.000000", "process 5.000000", "end", "transform 2 3.000000"};
  CHECK(gvEvents == vExpected);
  CHECK(scene.kit.GetLastForce(pMoving) == cVector3f(0, -10, 0));
  CHECK(scene.kit.GetLastForce(pAsleep) == cVector3f());
  // The stop alpha ends the scripted speed 2 and takes back a fifth of the way from 1.5 to 1.
  CHECK(scene.kit.GetLastJointResult(pHinge) == 1);
  // With the numbers put in: (0.2 * -0.5 / 0.5 - 2) / 0.5 = (-0.2 - 2) / 0.5 = -4.4.
  CHECK(scene.kit.GetLastJointRow(pHinge, 0).mfAccel == doctest::Approx((0.2 * (1 - 1.5) / 0.5 - 2) / 0.5));
  CHECK(scene.kit.GetLastJointRow(pHinge, 0).mfMaxFriction == 0);
  // OnLimit never writes the time step, so this value has to come from the kit.
  CHECK(scene.kit.GetLastJointRow(pHinge, 0).mfTimeStep == 0.5f);

  // The contact was scripted once; sub-steps are all recorded.
  gvEvents.clear();
  scene.kit.Update(scene.mpWorld, 0.25f);
  CHECK(std::count(gvEvents.begin(), gvEvents.end(), "begin 9") == 0);
  CHECK(scene.kit.GetUpdateSteps() == std::vector<float>{0.5f, 0.25f});
  CHECK(scene.kit.GetCalls("Update") == std::vector<std::string>{"Update w1 0.5", "Update w1 0.25"});
}

TEST_CASE("Scripted contacts follow the pair's callbacks: veto, every update, no callbacks") {
  cFakeScene scene;
  cKitBody* pA = scene.Body(1, 1);
  cKitBody* pB = scene.Body(2, 1);
  // Without these four resets, force and transform events would mix with the contact events
  // compared below.
  scene.kit.BodySetForceAndTorqueCallback(pA, nullptr);
  scene.kit.BodySetForceAndTorqueCallback(pB, nullptr);
  scene.kit.BodySetTransformCallback(pA, nullptr);
  scene.kit.BodySetTransformCallback(pB, nullptr);
  // doctest reruns the case from the top for each subcase, so every run has a new world and gets
  // group 1 again.
  int lGroup = scene.kit.MaterialCreateGroupID(scene.mpWorld);
  CHECK(lGroup == 1);
  scene.kit.BodySetMaterialGroupID(pB, lGroup);
  cFakeContactPoint point;

  SUBCASE("a vetoed pair gets neither process nor end") {
    gbVeto = true;
    // Registered as (1, 0) here and as (0, 1) in the next subcase, while the contact is always pA
    // in group 0 against pB in group 1. Callbacks must therefore be found in either order.
    scene.kit.MaterialSetCollisionCallback(scene.mpWorld, lGroup, 0, nullptr, OnBegin, OnProcess, OnEnd);
    scene.kit.AddContact(pA, pB, {point});
    scene.kit.Update(scene.mpWorld, 0.1f);
    CHECK(gvEvents == std::vector<std::string>{"begin 0"});
  }
  SUBCASE("a lasting contact comes every update") {
    // The null process callback is simply skipped; begin and end still arrive.
    scene.kit.MaterialSetCollisionCallback(scene.mpWorld, 0, lGroup, nullptr, OnBegin, nullptr, OnEnd);
    scene.kit.AddContact(pA, pB, {point}, true);
    scene.kit.Update(scene.mpWorld, 0.1f);
    scene.kit.Update(scene.mpWorld, 0.1f);
    CHECK(gvEvents == std::vector<std::string>{"begin 0", "end", "begin 0", "end"});
    scene.kit.ClearContacts();
    scene.kit.Update(scene.mpWorld, 0.1f);
    // Still the four events of the first two updates, so the third added none.
    CHECK(gvEvents.size() == 4);
  }
  SUBCASE("a pair of groups without callbacks touches silently") {
    // Only the pair (0, 0) has callbacks, and pB is in group 1.
    scene.kit.MaterialSetCollisionCallback(scene.mpWorld, 0, 0, nullptr, OnBegin, OnProcess, OnEnd);
    scene.kit.AddContact(pA, pB, {point});
    scene.kit.Update(scene.mpWorld, 0.1f);
    CHECK(gvEvents.empty());
  }
}

TEST_CASE("Shape tests return the scripted points of that order of shapes, at most as many as asked") {
  cFakeScene scene;
  cKitCollision* pOther = scene.kit.CreateSphere(cVector3f(1, 1, 1), nullptr);
  cFakeCollidePoint point;
  point.mvNormal = cVector3f(0, 1, 0);
  point.mfDepth = 0.25f;
  scene.kit.SetCollideResult(scene.mpBox, pOther, {point, point, point});
  // Room for exactly two points at three floats each, so writing the third scripted point would
  // overrun the arrays.
  float vPoints[6], vNormals[6], vDepths[2];
  cKitMatrix mtx = cKitMatrix::Identity();
  CHECK(scene.kit.CollisionCollide(scene.mpWorld, 2, scene.mpBox, mtx, pOther, mtx, vPoints, vNormals, vDepths) == 2);
  // Index 4 is the y of the second normal: 1 * 3 + 1.
  CHECK(vNormals[4] == 1);
  CHECK(vDepths[1] == 0.25f);
  // The result was scripted for box against sphere, so the swapped order finds nothing.
  CHECK(scene.kit.CollisionCollide(scene.mpWorld, 2, pOther, mtx, scene.mpBox, mtx, vPoints, vNormals, vDepths) == 0);
  scene.kit.ReleaseCollision(pOther);
}

TEST_CASE("Collisions are counted: bodies and compounds hold references until they go") {
  cFakeScene scene;
  cKitCollision* pPart = scene.kit.CreateCapsule(0.5f, 2, nullptr);
  // A null part is accepted and adds no reference.
  cKitCollision* pCompound = scene.kit.CreateCompound({pPart, nullptr, scene.mpBox});
  cKitBody* pBody = scene.kit.CreateBody(scene.mpWorld, pCompound);
  scene.kit.ReleaseCollision(pCompound);
  scene.kit.ReleaseCollision(pPart);
  // The part had its creator's reference and the compound's; releasing the first leaves 1. The
  // compound likewise survives through the body alone.
  CHECK(scene.kit.GetCollisionReferences(pPart) == 1);
  CHECK(scene.kit.GetCollisionReferences(pCompound) == 1);
  CHECK(scene.kit.GetCollisionReferences(scene.mpBox) == 2);

  cVector3f vInertia, vOrigin;
  scene.kit.ConvexCollisionCalculateInertialMatrix(scene.mpBox, vInertia, vOrigin);
  // A unit box of mass 1 has (1 + 1) / 12 = 1/6 about x, so the box arguments are full side
  // lengths, not halves.
  CHECK(vInertia.x == doctest::Approx(1.0 / 6));

  scene.kit.DestroyBody(scene.mpWorld, pBody);
  // Destroying the body drops the last reference to the compound, which in turn lets go of its
  // parts. The count can still be asked for a collision that is gone.
  CHECK(scene.kit.GetCollisionReferences(pPart) == 0);
  CHECK(scene.kit.GetCollisionReferences(scene.mpBox) == 1);
  CHECK(scene.kit.GetCollisionCount() == 1);
}

TEST_CASE("The call record names handles and prints arguments") {
  cFakeScene scene;
  cKitBody* pBody = scene.Body(1, 2);
  // Drops the scene's setup calls from the record, but handle numbering carries on: the box came
  // first, so the tree is c2.
  scene.kit.ClearCalls();
  scene.kit.BodyAddForce(pBody, cVector3f(0, -9.81f, 0.5f));
  cKitCollision* pTree = scene.kit.CreateTree();
  scene.kit.TreeBeginBuild(pTree);
  // Three vertices with a stride of four floats. The 9s are filler that must not show up in the
  // record.
  const float vFace[] = {0, 0, 0, 9, 1, 0, 0, 9, 0, 0, 1, 9};
  scene.kit.TreeAddFace(pTree, 3, vFace, 4, 7);
  scene.kit.TreeEndBuild(pTree, false);
  CHECK(scene.kit.GetCalls() == std::vector<std::string>{"BodyAddForce b1 0 -9.81 0.5", "CreateTree c2 0 0 0 -",
                                                         "TreeBeginBuild c2", "TreeAddFace c2 3 0 0 0 1 0 0 0 0 1 7",
                                                         "TreeEndBuild c2 0"});
  CHECK(scene.kit.GetTreeFaceCount(pTree) == 1);
  CHECK_FALSE(scene.kit.GetTreeOptimised(pTree));
  CHECK(scene.kit.CountCalls("TreeAddFace") == 1);
  scene.kit.ReleaseCollision(pTree);
}
