// The physics world: sub-steps, the order of a step, ray casts, the shape-against-world push
// and the bookkeeping of shapes, materials and settings; on the scripted kit and on Bullet.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PhysWorldRig.h"
#include "impl/CollideShapeNewton.h"
#include "impl/PhysicsBodyNewton.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsMaterial.h"
#include "physics/SurfaceData.h"

using namespace kes;
using physrig::cBulletRig;
using physrig::cFakeRig;
using physrig::CheckVec;
using physrig::cLogCapture;

namespace {

// The position is the centre of the box, and avSize holds full edge lengths. Tests pass a mass of
// 0 for bodies that are to stay fixed, such as floors and walls.
iPhysicsBody* MakeBox(iPhysicsWorld* apWorld, const char* asName, const cVector3f& avSize, const cVector3f& avPos,
                      float afMass) {
  iPhysicsBody* pBody = apWorld->CreateBody(asName, apWorld->CreateBoxShape(avSize, nullptr));
  pBody->SetMass(afMass);
  pBody->SetPosition(avPos);
  return pBody;
}

// The scripted kit is addressed by its own body handles, so tests need this one to queue contacts
// and ray hits. The cast is unchecked and holds only for cPhysicsBodyNewton objects.
physkit::cKitBody* KitBody(iPhysicsBody* apBody) { return static_cast<cPhysicsBodyNewton*>(apBody)->GetNewtonBody(); }

physkit::cKitCollision* KitCollision(iCollideShape* apShape) {
  return static_cast<cCollideShapeNewton*>(apShape)->GetKitCollision();
}

// Index of the first call of that name in the fake kit's log, or -1.
int FirstCall(const physkit::cPhysicsKitFake& aKit, const std::string& asName) {
  const std::vector<std::string>& vCalls = aKit.GetCalls();
  for (size_t i = 0; i < vCalls.size(); ++i) {
    // The space after the name is part of the comparison, so looking for Update doesn't stop at a
    // longer call name that starts with it.
    if (vCalls[i].compare(0, asName.size() + 1, asName + " ") == 0) return static_cast<int>(i);
  }
  return -1;
}

struct cRayHit {
  std::string msBody;
  cPhysicsRayParams mParams;
};

// Records which bodies the prefilter asked about and which hits were reported, in the order they
// came, so tests can check both the order and the filtering.
class cRecordingRay : public iPhysicsRayCallback {
 public:
  bool BeforeIntersect(iPhysicsBody* apBody) override {
    mvAsked.push_back(apBody->GetName());
    return apBody->GetName() != msRefuse;
  }
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override {
    // The parameters are copied, because the pointer may refer to storage the cast uses again for
    // the next hit.
    mvHits.push_back({apBody->GetName(), *apParams});
    // The hit just stored is counted, so mlStopAfter = 1 returns false on the first one and ends
    // the cast there.
    return static_cast<int>(mvHits.size()) < mlStopAfter;
  }
  std::vector<std::string> mvAsked;
  std::vector<cRayHit> mvHits;
  std::string msRefuse;
  int mlStopAfter = 1000;
};

class cRecordingCollision : public iPhysicsWorldCollisionCallback {
 public:
  void OnCollision(iPhysicsBody* apBody, cCollideData* apData) override {
    mvBodies.push_back(apBody->GetName());
    // Summed over the calls, so the total shows whether every contact of every reported body was
    // passed on.
    mlPoints += apData->mlNumOfPoints;
  }
  std::vector<std::string> mvBodies;
  int mlPoints = 0;
};

}  // namespace

// Full steps come first and the rest goes into a last shorter one: 2.5/60 at a maximum of 1/60
// gives two updates of 1/60 and one of 0.5/60.
TEST_CASE("a step is cut into kit updates of at most the maximum step") {
  struct {
    float maxStep;
    float step;
    std::vector<float> updates;
  } cases[] = {
      {1.0f / 60, 1.0f / 60, {1.0f / 60}},
      {1.0f / 60, 2.5f / 60, {1.0f / 60, 1.0f / 60, 0.5f / 60}},
      {1.0f / 60, 0.5f / 60, {0.5f / 60}},
      {0.01f, 0.035f, {0.01f, 0.01f, 0.01f, 0.005f}},
  };
  for (const auto& c : cases) {
    INFO(c.step);
    cFakeRig rig;
    rig.world->SetMaxTimeStep(c.maxStep);
    CHECK(rig.world->GetMaxTimeStep() == c.maxStep);
    rig.world->Update(c.step);
    const std::vector<float>& vSteps = rig.kit.GetUpdateSteps();
    REQUIRE(vSteps.size() == c.updates.size());
    for (size_t i = 0; i < vSteps.size(); ++i) CHECK(vSteps[i] == doctest::Approx(c.updates[i]).epsilon(1e-4));
  }
}

// When more than kMaxSubSteps updates would be needed, the count is capped and the updates grow
// longer, so no time is lost. A 10 s step at 1/60 would need 600 updates and instead gets lMax of
// 10 / lMax seconds each.
TEST_CASE("a step ends after a bounded number of kit updates that use its time up, whatever the maximum step") {
  const size_t lMax = cPhysicsWorldNewton::kMaxSubSteps;
  const float fFrame = 1.0f / 60;
  const float fNaN = std::nanf("");
  const float fInf = std::numeric_limits<float>::infinity();
  // A maximum that is zero, negative, undefined or infinite can't divide a step, so the whole step
  // goes into one update. A step that is itself infinite or undefined runs no update.
  struct {
    const char* name;
    float maxStep;
    float step;
    size_t updates;
  } cases[] = {
      // 1 / 1e30 updates a second: far below the float resolution of a frame's time.
      {"maximum step below the time's resolution", 1e-30f, fFrame, lMax},
      {"one update more than allowed", fFrame / (lMax + 1), fFrame, lMax},
      {"as many updates as allowed", 1.0f / 64 / 60, fFrame, lMax},
      {"a long step at the usual maximum", fFrame, 10.0f, lMax},
      {"no maximum step", 0, fFrame, 1},
      {"negative maximum step", -fFrame, fFrame, 1},
      {"undefined maximum step", fNaN, fFrame, 1},
      {"infinite maximum step", fInf, fFrame, 1},
      {"infinite step", fFrame, fInf, 0},
      {"undefined step", fFrame, fNaN, 0},
  };
  for (const auto& c : cases) {
    CAPTURE(c.name);
    cFakeRig rig;
    rig.world->SetMaxTimeStep(c.maxStep);
    rig.world->Update(c.step);
    const std::vector<float>& vSteps = rig.kit.GetUpdateSteps();
    CHECK(vSteps.size() == c.updates);
    // Rows without updates end here. They have an infinite or undefined step, and the code below
    // would compare against it and divide by zero.
    if (vSteps.empty()) continue;
    // Summed in double so that adding many small floats doesn't blur the comparison with the step.
    double fSum = 0;
    for (float fStep : vSteps) fSum += fStep;
    CHECK(fSum == doctest::Approx(c.step).epsilon(1e-4));
    // In these rows the updates are equal parts of the step, without a short one at the end.
    for (float fStep : vSteps) CHECK(fStep == doctest::Approx(c.step / vSteps.size()).epsilon(1e-3));
  }
}

TEST_CASE("Bullet with a maximum step below a frame's resolution moves a falling box as at the usual rate") {
  float vFallen[2] = {0, 0};
  // The second maximum is far too small to be honoured, so each frame runs into the cap on
  // updates. The fall must come out the same as with one update per frame.
  const float vMaxSteps[2] = {1.0f / 60, 1e-30f};
  for (int i = 0; i < 2; ++i) {
    cBulletRig rig;
    iPhysicsBody* pBox = MakeBox(rig.world, "crate", cVector3f(1, 1, 1), cVector3f(0, 10, 0), 1);
    // Already falling: one starting at rest would rest through the kit's count of updates
    // before it freezes a body, which so many short updates reach within the first frame.
    pBox->SetLinearVelocity(cVector3f(0, -4, 0));
    rig.world->SetMaxTimeStep(vMaxSteps[i]);
    for (int lFrame = 0; lFrame < 30; ++lFrame) rig.world->Update(1.0f / 60);
    vFallen[i] = 10 - pBox->GetWorldPosition().y;
  }
  // Half a second: 2 m at the start's speed and 1.2 m of free fall, give or take the integration.
  CHECK(vFallen[0] == doctest::Approx(3.2).epsilon(0.05));
  // Measured against the first run and not the formula, so the integration error both runs share
  // doesn't matter.
  CHECK(vFallen[1] == doctest::Approx(vFallen[0]).epsilon(0.05));
}

TEST_CASE("forces gathered for a step act in every kit update and are cleared after the last") {
  cFakeRig rig;
  iPhysicsBody* pBody = MakeBox(rig.world, "crate", cVector3f(1, 1, 1), cVector3f(0, 0, 0), 2);
  // Without gravity the added force is the only one, and the kit's last force can be compared with
  // it directly.
  pBody->SetGravity(false);
  pBody->AddForce(cVector3f(3, 0, 0));
  // 2.5/60 takes three updates, so the force has to survive the first two.
  rig.world->Update(2.5f / 60);
  CHECK(rig.kit.GetUpdateSteps().size() == 3);
  // The last update still got the full 3, neither split over the three updates nor cleared after
  // the first.
  CheckVec(rig.kit.GetLastForce(KitBody(pBody)), cVector3f(3, 0, 0));
  CheckVec(static_cast<cPhysicsBodyNewton*>(pBody)->GetTotalForce(), cVector3f(0, 0, 0));
}

// Each phase is recognised by a kit call it causes: the controller's force unfreezes the door, the
// character sets its body's matrix, the broken joint is destroyed and the door is frozen
// afterwards. The order of these calls in the log is the order of the phases.
TEST_CASE("a step runs controllers, characters, bodies, the kit, joints and bodies again, in that order") {
  cFakeRig rig;
  iPhysicsBody* pDoor = MakeBox(rig.world, "door", cVector3f(1, 2, 0.1f), cVector3f(0, 0, 0), 1);
  iPhysicsBody* pFrame = MakeBox(rig.world, "frame", cVector3f(1, 2, 0.1f), cVector3f(2, 0, 0), 0);

  iPhysicsController* pController = rig.world->CreateController("opener");
  pController->SetBody(pDoor);
  pController->SetType(ePhysicsControllerType_Pid);
  pController->SetA(1);
  pController->SetInputType(ePhysicsControllerInput_LinearSpeed, ePhysicsControllerAxis_X);
  pController->SetOutputType(ePhysicsControllerOutput_Force, ePhysicsControllerAxis_X);
  // The door is at rest, so a target speed of 5 leaves an error and the controller pushes in this
  // step.
  pController->SetDestValue(5);
  pController->SetActive(true);

  iCharacterBody* pPlayer = rig.world->CreateCharacterBody("player", cVector3f(0.5f, 1.8f, 0.5f));
  pPlayer->SetPosition(cVector3f(10, 1, 0));

  iPhysicsJointHinge* pHinge =
      rig.world->CreateJointHinge("hinge", cVector3f(0.5f, 0, 0), cVector3f(0, 1, 0), pFrame, pDoor);
  // Breaking only marks the joint. The kit's joint is destroyed during the step, which is why
  // DestroyJoint can still be found after the log is cleared below.
  pHinge->Break();

  // Makes the pass over the bodies after the kit update freeze the door, which gives the last
  // phase its mark in the log.
  pDoor->SetDisableAfterSimulation(true);
  // A contact during the kit update marks the door as touched; the pre-step must not undo it.
  physkit::cFakeContactPoint point;
  point.mfNormalSpeed = 1;
  rig.kit.AddContact(KitBody(pDoor), KitBody(pFrame), {point});

  // Building the scene logs calls such as BodySetMatrix too. They have to go, or the first match
  // would come from the setup and not from the step.
  rig.kit.ClearCalls();
  rig.world->Update(1.0f / 60);

  int lController = FirstCall(rig.kit, "UnfreezeBody");
  int lCharacter = FirstCall(rig.kit, "BodySetMatrix");
  int lKit = FirstCall(rig.kit, "Update");
  int lJoint = FirstCall(rig.kit, "DestroyJoint");
  int lAfter = FirstCall(rig.kit, "FreezeBody");
  // FirstCall gives -1 for a missing call. With this one at 0 or above and each later one greater,
  // the chain of comparisons proves that all five calls took place.
  CHECK(lController >= 0);
  CHECK(lController < lCharacter);
  CHECK(lCharacter < lKit);
  CHECK(lKit < lJoint);
  CHECK(lJoint < lAfter);
  CHECK(rig.world->GetJoint("hinge") == nullptr);
  CHECK(pDoor->HasCollision());
}

TEST_CASE("a ray cast reports every body it hits with distance, normal and point") {
  cFakeRig rig;
  iPhysicsBody* pA = MakeBox(rig.world, "a", cVector3f(1, 1, 1), cVector3f(0, 0, -2), 0);
  iPhysicsBody* pB = MakeBox(rig.world, "b", cVector3f(1, 1, 1), cVector3f(0, 0, -5), 0);
  iPhysicsBody* pC = MakeBox(rig.world, "c", cVector3f(1, 1, 1), cVector3f(0, 0, -8), 0);
  // The hits are scripted out of order, c, a, b, while the checks expect them nearest first.
  rig.kit.AddRayHit({KitBody(pC), 0.8f, cVector3f(0, 0, 1), 0});
  rig.kit.AddRayHit({KitBody(pA), 0.2f, cVector3f(0, 0, 1), 0});
  rig.kit.AddRayHit({KitBody(pB), 0.5f, cVector3f(0, 1, 0), 0});

  cRecordingRay ray;
  rig.world->CastRay(&ray, cVector3f(0, 0, 0), cVector3f(0, 0, -10), true, true, true);
  REQUIRE(ray.mvHits.size() == 3);
  struct {
    const char* body;
    float t;
    cVector3f normal;
  } expected[] = {{"a", 0.2f, {0, 0, 1}}, {"b", 0.5f, {0, 1, 0}}, {"c", 0.8f, {0, 0, 1}}};
  for (size_t i = 0; i < 3; ++i) {
    INFO(expected[i].body);
    CHECK(ray.mvHits[i].msBody == expected[i].body);
    CHECK(ray.mvHits[i].mParams.mfT == doctest::Approx(expected[i].t));
    // The ray is 10 long, so a fraction of 0.2 means a distance of 2 and a point at z = -2.
    CHECK(ray.mvHits[i].mParams.mfDist == doctest::Approx(expected[i].t * 10));
    CheckVec(ray.mvHits[i].mParams.mvNormal, expected[i].normal);
    CheckVec(ray.mvHits[i].mParams.mvPoint, cVector3f(0, 0, -10 * expected[i].t));
  }
  CHECK(ray.mvAsked.empty());  // no prefilter asked for

  SUBCASE("returning false stops the cast") {
    cRecordingRay first;
    // All three scripted hits are still there, so a count of one shows that the callback's false
    // ended the cast.
    first.mlStopAfter = 1;
    rig.world->CastRay(&first, cVector3f(0, 0, 0), cVector3f(0, 0, -10), true, false, false);
    CHECK(first.mvHits.size() == 1);
  }
  SUBCASE("values not asked for keep those of an earlier hit") {
    cRecordingRay bare;
    // The cast is twice as long, so fresh values for the first hit would be 0.2 * 20 = 4. The 8
    // and z = -8 checked below are left from c, the last hit of the cast above.
    rig.world->CastRay(&bare, cVector3f(0, 0, 0), cVector3f(0, 0, -20), false, false, false);
    REQUIRE(bare.mvHits.size() == 3);
    CHECK(bare.mvHits[0].mParams.mfDist == doctest::Approx(8));
    CheckVec(bare.mvHits[0].mParams.mvPoint, cVector3f(0, 0, -8));
  }
  SUBCASE("the prefilter asks each body once; inactive bodies are never reported") {
    // An inactive body is dropped before the prefilter, so b is missing from the asked names as
    // well. a is asked and refused, which leaves c as the only hit.
    pB->SetActive(false);
    cRecordingRay filtered;
    filtered.msRefuse = "a";
    rig.world->CastRay(&filtered, cVector3f(0, 0, 0), cVector3f(0, 0, -10), true, true, true, true);
    CHECK(filtered.mvAsked == std::vector<std::string>{"a", "c"});
    REQUIRE(filtered.mvHits.size() == 1);
    CHECK(filtered.mvHits[0].msBody == "c");

    cRecordingRay unfiltered;
    rig.world->CastRay(&unfiltered, cVector3f(0, 0, 0), cVector3f(0, 0, -10), true, true, true, false);
    // With the prefilter off, a is reported again beside c; b stays out because it is inactive.
    CHECK(unfiltered.mvHits.size() == 2);
  }
}

TEST_CASE("a ray through a small Bullet scene hits the crate and the floor") {
  cBulletRig rig;
  MakeBox(rig.world, "floor", cVector3f(10, 1, 10), cVector3f(0, -0.5f, 0), 0);
  MakeBox(rig.world, "crate", cVector3f(1, 1, 1), cVector3f(0, 1, 0), 0);
  cRecordingRay ray;
  rig.world->CastRay(&ray, cVector3f(0, 5, 0), cVector3f(0, -5, 0), true, true, true);
  REQUIRE(ray.mvHits.size() == 2);
  // Sorted by fraction so that the checks don't depend on the order in which Bullet reports the
  // hits.
  std::sort(ray.mvHits.begin(), ray.mvHits.end(),
            [](const cRayHit& a, const cRayHit& b) { return a.mParams.mfT < b.mParams.mfT; });
  CHECK(ray.mvHits[0].msBody == "crate");
  // The crate's top is at 1 + 0.5 = 1.5, which is 3.5 below the start at 5. The floor's top at 0
  // is halfway along the 10 m ray, hence the fraction of 0.5 below.
  CHECK(ray.mvHits[0].mParams.mfDist == doctest::Approx(3.5f).epsilon(0.01));
  CheckVec(ray.mvHits[0].mParams.mvNormal, cVector3f(0, 1, 0), 1e-3f);
  CheckVec(ray.mvHits[0].mParams.mvPoint, cVector3f(0, 1.5f, 0), 0.02f);
  CHECK(ray.mvHits[1].msBody == "floor");
  CHECK(ray.mvHits[1].mParams.mfT == doctest::Approx(0.5f).epsilon(0.01));
}

// Along x the contacts push by +0.1 and -0.3. The deeper one wins and gives -0.3, where a sum
// would give -0.2. Along y the only push is 0.05.
TEST_CASE("a shape is pushed out along each axis by its deepest contact, not by their sum") {
  cFakeRig rig;
  iCollideShape* pProbe = rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
  iPhysicsBody* pWallA = MakeBox(rig.world, "wallA", cVector3f(1, 1, 1), cVector3f(0.5f, 0, 0), 0);
  iPhysicsBody* pWallB = MakeBox(rig.world, "wallB", cVector3f(1, 1, 1), cVector3f(-0.5f, 0, 0), 0);
  rig.kit.SetCollideResult(KitCollision(pProbe), KitCollision(pWallA->GetShape()),
                           {{cVector3f(0.5f, 0, 0), cVector3f(1, 0, 0), 0.1f}});
  rig.kit.SetCollideResult(
      KitCollision(pProbe), KitCollision(pWallB->GetShape()),
      {{cVector3f(-0.5f, 0, 0), cVector3f(-1, 0, 0), 0.3f}, {cVector3f(-0.5f, 0, 0), cVector3f(0, 1, 0), 0.05f}});
  // The offset along z, where no contact pushes, shows that the push is added to the starting
  // position.
  cMatrixf mtxAt = cMath::MatrixTranslate(cVector3f(0, 0, 0.25f));

  cVector3f vNewPos;
  cRecordingCollision callback;
  CHECK(rig.world->CheckShapeWorldCollision(&vNewPos, pProbe, mtxAt, nullptr, false, false, &callback));
  CheckVec(vNewPos, cVector3f(-0.3f, 0.05f, 0.25f));
  CHECK(callback.mvBodies == std::vector<std::string>{"wallA", "wallB"});
  // One point from wallA and two from wallB: the callback gets all contacts, including those too
  // shallow to decide the push.
  CHECK(callback.mlPoints == 3);

  // The walls were made with mass 0 and so count as static, which is why skipping static bodies
  // leaves out both.
  struct {
    const char* what;
    iPhysicsBody* skip;
    bool skipStatic;
    bool isCharacter;
    bool hitsA;
    bool hitsB;
  } filters[] = {
      {"skip body", pWallA, false, false, false, true},
      {"skip static", nullptr, true, false, false, false},
  };
  for (const auto& f : filters) {
    INFO(f.what);
    cRecordingCollision seen;
    // The new position is optional; with null the call only reports collisions to the callback.
    rig.world->CheckShapeWorldCollision(nullptr, pProbe, mtxAt, f.skip, f.skipStatic, f.isCharacter, &seen);
    CHECK((std::find(seen.mvBodies.begin(), seen.mvBodies.end(), "wallA") != seen.mvBodies.end()) == f.hitsA);
    CHECK((std::find(seen.mvBodies.begin(), seen.mvBodies.end(), "wallB") != seen.mvBodies.end()) == f.hitsB);
  }

  SUBCASE("flags of the bodies leave them out") {
    pWallA->SetActive(false);
    pWallB->SetCollide(false);
    cVector3f vPos;
    CHECK_FALSE(rig.world->CheckShapeWorldCollision(&vPos, pProbe, mtxAt));
    // Even without a collision the position is written, as the unchanged starting point.
    CHECK(vPos == cVector3f(0, 0, 0.25f));
    // wallA is still inactive, so the result depends on wallB alone. It collides again but ignores
    // characters, and the call below asks as a character.
    pWallB->SetCollideCharacter(false);
    pWallB->SetCollide(true);
    CHECK_FALSE(rig.world->CheckShapeWorldCollision(nullptr, pProbe, mtxAt, nullptr, false, true));
  }
}

TEST_CASE("Bullet pushes a box out of a wall and leaves a free box where it is") {
  cBulletRig rig;
  MakeBox(rig.world, "wall", cVector3f(1, 4, 4), cVector3f(0, 0, 0), 0);
  iCollideShape* pBox = rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr);

  cVector3f vNewPos;
  // The wall's face is at x = 0.5 and the box reaches down to 0.8 - 0.5 = 0.3, so it is pushed by
  // 0.2 to x = 1.0, while y stays as it was.
  CHECK(rig.world->CheckShapeWorldCollision(&vNewPos, pBox, cMath::MatrixTranslate(cVector3f(0.8f, 0.3f, 0))));
  CheckVec(vNewPos, cVector3f(1.0f, 0.3f, 0), 0.02f);

  // These coordinates have exact float values, and the result is compared without tolerance: a
  // free box must come back at exactly its own place. vNewPos still holds the previous answer, so
  // it must also be written again.
  const cVector3f vFree(3.25f, 0.125f, -7.5f);
  CHECK_FALSE(rig.world->CheckShapeWorldCollision(&vNewPos, pBox, cMath::MatrixTranslate(vFree)));
  CHECK(vNewPos == vFree);
}

TEST_CASE("a shared shape lives until its last user gives it back") {
  cFakeRig rig;
  iCollideShape* pShape = rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr);
  // Fetched up front, because pShape is gone after its last user and can't be asked for its kit
  // shape any more.
  physkit::cKitCollision* pKitShape = KitCollision(pShape);
  iPhysicsBody* pA = rig.world->CreateBody("a", pShape);
  iPhysicsBody* pB = rig.world->CreateBody("b", pShape);
  CHECK(pShape->GetUserCount() == 2);

  // Destroying a body gives back one use of the shape. The kit's shape must stay referenced while
  // b still needs it.
  rig.world->DestroyBody(pA);
  CHECK(pShape->GetUserCount() == 1);
  CHECK(rig.kit.GetCollisionReferences(pKitShape) > 0);
  rig.world->DestroyBody(pB);
  CHECK(rig.kit.GetCollisionReferences(pKitShape) == 0);
  CHECK(rig.world->GetBody("a") == nullptr);

  SUBCASE("two DestroyShape calls delete a shape with two users") {
    iCollideShape* pHeld = rig.world->CreateSphereShape(cVector3f(1, 1, 1), nullptr);
    physkit::cKitCollision* pKitHeld = KitCollision(pHeld);
    // No body uses this shape, so the two users are counted by hand. The first DestroyShape only
    // takes one away; the second finds none left and releases the kit's shape.
    pHeld->IncUserCount();
    pHeld->IncUserCount();
    rig.world->DestroyShape(pHeld);
    CHECK(rig.kit.GetCollisionReferences(pKitHeld) == 1);
    rig.world->DestroyShape(pHeld);
    CHECK(rig.kit.GetCollisionReferences(pKitHeld) == 0);
  }
}

TEST_CASE("lookups, surfaces' preloading and settings") {
  cLogCapture log("worldsettings");
  cFakeRig rig;
  iPhysicsMaterial* pDefault = rig.world->GetMaterialFromName("Default");
  REQUIRE(pDefault != nullptr);
  CHECK(pDefault->GetSurfaceData() == nullptr);
  CHECK_FALSE(pDefault->IsPreloaded());

  cSurfaceData* pStone = rig.physics.CreateSurfaceData("Stone");
  pStone->ToMaterial(rig.world);
  iPhysicsMaterial* pStoneMat = rig.world->GetMaterialFromName("Stone");
  CHECK(pStoneMat->GetSurfaceData() == pStone);
  CHECK(pStoneMat->IsPreloaded());
  // The lookup is case-sensitive and answers null for an unknown name.
  CHECK(rig.world->GetMaterialFromName("stone") == nullptr);

  MakeBox(rig.world, "twin", cVector3f(1, 1, 1), cVector3f(0, 0, 0), 0);
  iPhysicsBody* pSecond = MakeBox(rig.world, "twin", cVector3f(1, 1, 1), cVector3f(0, 0, 0), 0);
  // Names need not be unique; the lookup returns the body created first.
  CHECK(rig.world->GetBody("twin") != pSecond);

  // The corners are stored as given and not put in order: the first argument comes back as the
  // minimum even though it is the larger one.
  rig.world->SetWorldSize(cVector3f(10000, 10000, 100000), cVector3f(-10000, -10000, -100000));
  CHECK(rig.world->GetWorldSizeMin() == cVector3f(10000, 10000, 100000));
  CHECK(rig.world->GetWorldSizeMax() == cVector3f(-10000, -10000, -100000));

  struct {
    ePhysicsAccuracy level;
    const char* solver;
    const char* friction;
  } levels[] = {
      {ePhysicsAccuracy_Low, "8", "1"}, {ePhysicsAccuracy_Medium, "1", "1"}, {ePhysicsAccuracy_High, "0", "0"}};
  for (const auto& l : levels) {
    // Cleared for each level, so the exact comparison below also proves that the setting is sent
    // to the kit only once.
    rig.kit.ClearCalls();
    rig.world->SetAccuracyLevel(l.level);
    CHECK(rig.world->GetAccuracyLevel() == l.level);
    CHECK(rig.kit.GetCalls("SetSolverModel") == std::vector<std::string>{std::string("SetSolverModel w1 ") + l.solver});
    CHECK(rig.kit.GetCalls("SetFrictionModel") ==
          std::vector<std::string>{std::string("SetFrictionModel w1 ") + l.friction});
  }
  CHECK(log.Has("SETTING LOW!\n"));
  CHECK(rig.world->GetGravity() == cVector3f(0, -9.81f, 0));
}
