// Physics bodies: forces and speed limits in the kit's force callback, listeners, the scrape
// sound's bookkeeping, inertia, destruction with joints, and the save records.
#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PhysWorldRig.h"
#include "impl/PhysicsBodyNewton.h"
#include "math/Math.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJointHinge.h"
#include "scene/Node3D.h"
#include "system/SerializeClass.h"

using namespace kes;
using physrig::CheckVec;

namespace {

// One engine step. Expected numbers are worked out against it: a speed of 60 moves a body by 60 /
// 60 = 1 in one step, and an update of 2.5 steps is expected to run three sub-steps.
constexpr float kStep = 1.0f / 60.0f;

// The box has sides of 1 and is centred on the given position. The callers keep a plain pointer
// and never delete the body; it goes with DestroyBody or with the rig's world.
iPhysicsBody* MakeBox(iPhysicsWorld* apWorld, const char* asName, float afMass, const cVector3f& avPos) {
  iPhysicsBody* pBody = apWorld->CreateBody(asName, apWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
  pBody->SetMass(afMass);
  pBody->SetPosition(avPos);
  return pBody;
}

// The fake kit's queries take the kit's own handle. The cast is not checked at run time, so it
// holds only for bodies that really are cPhysicsBodyNewton.
physkit::cKitBody* KitBody(iPhysicsBody* apBody) { return static_cast<cPhysicsBodyNewton*>(apBody)->GetNewtonBody(); }

/// Records what it is asked and answers as told.
class cRecordingListener : public iPhysicsBodyCallback {
 public:
  // The log is only pointed to, so it has to outlive the listener. Several listeners may share one
  // log, which then shows the order in which they were asked.
  cRecordingListener(std::vector<std::string>* apLog, const std::string& asName, bool abAnswer)
      : mpLog(apLog), msName(asName), mbAnswer(abAnswer) {}
  bool OnBeginCollision(iPhysicsBody*, iPhysicsBody*) override {
    // Written before answering, so the log shows that a listener was asked even when its answer
    // does not change the result.
    mpLog->push_back(msName + " begin");
    return mbAnswer;
  }
  void OnCollide(iPhysicsBody*, iPhysicsBody*, cPhysicsContactData*) override { mpLog->push_back(msName + " collide"); }

 private:
  std::vector<std::string>* mpLog;
  std::string msName;
  bool mbAnswer;
};

}  // namespace

TEST_CASE("the force callback applies gravity and the gathered force once per update") {
  physrig::cFakeRig rig;
  iPhysicsBody* pBody = MakeBox(rig.world, "box", 2, cVector3f(0, 0, 0));
  physkit::cKitBody* pKitBody = KitBody(pBody);

  SUBCASE("two AddForce calls add up and are gone after the step") {
    pBody->AddForce(cVector3f(1, 0, 0));
    pBody->AddForce(cVector3f(2, 0, 3));
    rig.world->Update(kStep);
    // The pushes add up to (1 + 2, 0, 3), and gravity adds the weight along y, 2 · -9.81 = -19.62.
    CheckVec(rig.kit.GetLastForce(pKitBody), cVector3f(3, 2 * -9.81f, 3));
    // No force is added before this second step, so only the weight may be left. A push that was
    // not cleared would show up again in x and z.
    rig.world->Update(kStep);
    CheckVec(rig.kit.GetLastForce(pKitBody), cVector3f(0, 2 * -9.81f, 0));
  }
  SUBCASE("the gathered force counts in every sub-step of one engine step") {
    // Without gravity the push of 5 along x is the only force, so its text in the call log can be
    // matched as a whole.
    pBody->SetGravity(false);
    pBody->AddForce(cVector3f(5, 0, 0));
    rig.kit.ClearCalls();
    rig.world->Update(2.5f * kStep);
    std::vector<std::string> vForces = rig.kit.GetCalls("BodyAddForce");
    int lPushes = 0;
    // Matching depends on how the kit writes its calls. The leading space keeps a value that
    // merely ends in 5, such as 15, from counting.
    for (const std::string& sCall : vForces) lPushes += sCall.find(" 5 0 0") != std::string::npos ? 1 : 0;
    CHECK(lPushes == 3);
  }
  SUBCASE("an inactive body gets no gravity, buoyancy or stored force") {
    cPhysicsBody_Buoyancy buoyancy;
    buoyancy.mbActive = true;
    // Buoyancy, gravity and a stored push are all in place before the body is made inactive, so a
    // zero force below can only come from the inactive state.
    pBody->SetBuoyancy(buoyancy);
    pBody->AddForce(cVector3f(1, 1, 1));
    pBody->SetActive(false);
    rig.kit.ClearCalls();
    rig.world->Update(kStep);
    CheckVec(rig.kit.GetLastForce(pKitBody), cVector3f(0, 0, 0));
    // Buoyancy goes through a kit call of its own, so the calls are counted as well as the force
    // being read.
    CHECK(rig.kit.CountCalls("BodyAddBuoyancyForce") == 0);
  }
  SUBCASE("a force at the body's own position turns nothing, an arm turns it") {
    pBody->SetGravity(false);
    pBody->AddForceAtPosition(cVector3f(0, 0, 4), cVector3f(0, 0, 0));
    rig.world->Update(kStep);
    CheckVec(rig.kit.GetLastTorque(pKitBody), cVector3f(0, 0, 0));
    // The arm is the position relative to the body, here (0, 2, 0). Its cross product with (0, 0,
    // 4) is (2 · 4, 0, 0), a torque of 8 about x.
    pBody->AddForceAtPosition(cVector3f(0, 0, 4), cVector3f(0, 2, 0));
    rig.world->Update(kStep);
    CheckVec(rig.kit.GetLastTorque(pKitBody), cVector3f(8, 0, 0));
  }
}

TEST_CASE("speed limits clamp the velocity in the force callback") {
  struct cCase {
    // Used for the linear and the angular limit alike, so each case checks both clamps with the
    // same numbers.
    float mfMax;
    cVector3f mvVel;
    cVector3f mvExpected;
  };
  // Clamping scales the whole vector: (6, 8, 0) has length 10, so a limit of 4 multiplies each
  // component by 0.4.
  const cCase cases[] = {
      {4, cVector3f(6, 8, 0), cVector3f(2.4f, 3.2f, 0)},  // speed 10 leaves at 4, same direction
      {0, cVector3f(6, 8, 0), cVector3f(6, 8, 0)},        // 0 is no limit
      {20, cVector3f(6, 8, 0), cVector3f(6, 8, 0)},       // under the limit
  };
  for (const cCase& c : cases) {
    CAPTURE(c.mfMax);
    physrig::cFakeRig rig;
    iPhysicsBody* pBody = MakeBox(rig.world, "box", 1, cVector3f(0, 0, 0));
    pBody->SetGravity(false);
    pBody->SetMaxLinearSpeed(c.mfMax);
    pBody->SetMaxAngularSpeed(c.mfMax);
    pBody->SetLinearVelocity(c.mvVel);
    pBody->SetAngularVelocity(c.mvVel);
    // The clamp sits in the force callback, so a step has to run before the velocities are read
    // back.
    rig.world->Update(kStep);
    CheckVec(pBody->GetLinearVelocity(), c.mvExpected);
    CheckVec(pBody->GetAngularVelocity(), c.mvExpected);
  }
}

TEST_CASE("on the Bullet kit the speed limit and the gathered force act as in the engine") {
  physrig::cBulletRig rig;

  SUBCASE("a falling body never gets faster than its limit plus one step of gravity") {
    iPhysicsBody* pBody = MakeBox(rig.world, "faller", 1, cVector3f(0, 50, 0));
    // Damping would slow the fall by itself and hide whether the limit is what holds the speed.
    pBody->SetLinearDamping(0);
    pBody->SetMaxLinearSpeed(2);
    float fMaxSeen = 0;
    for (int i = 0; i < 120; ++i) {
      rig.world->Update(kStep);
      fMaxSeen = std::max(fMaxSeen, pBody->GetLinearVelocity().Length());
    }
    CHECK(fMaxSeen > 1.9f);
    // The limit is applied before the kit adds the step's gravity, so the speed read after a step
    // may exceed it by 9.81 / 60, about 0.16. The last term allows for rounding.
    CHECK(fMaxSeen <= 2 + 9.81f * kStep + 1e-3f);
    // 120 steps are two seconds, about 4 units at speed 2. Getting up to that speed costs a
    // little, hence the looser bound of 3.5.
    CHECK(pBody->GetLocalPosition().y < 50 - 3.5f);  // it did fall, at the limited speed
  }
  SUBCASE("two forces in one step give one step of their sum, and nothing after") {
    iPhysicsBody* pBody = MakeBox(rig.world, "pushed", 2, cVector3f(0, 0, 0));
    pBody->SetLinearDamping(0);
    pBody->SetGravity(false);
    pBody->AddForce(cVector3f(6, 0, 0));
    pBody->AddForce(cVector3f(6, 0, 0));
    rig.world->Update(kStep);
    // Force over mass times the step: 12 / 2 / 60 = 0.1.
    float fExpected = 12.0f / 2.0f * kStep;
    CHECK(pBody->GetLinearVelocity().x == doctest::Approx(fExpected).epsilon(0.01));
    // With neither damping nor gravity the speed must stay as it is. A force that outlived its
    // step would double it to 0.2.
    rig.world->Update(kStep);
    CHECK(pBody->GetLinearVelocity().x == doctest::Approx(fExpected).epsilon(0.01));
  }
}

TEST_CASE("begin-collision asks every listener and is false when any says no") {
  physrig::cFakeRig rig;
  iPhysicsBody* pA = MakeBox(rig.world, "a", 1, cVector3f(0, 0, 0));
  iPhysicsBody* pB = MakeBox(rig.world, "b", 1, cVector3f(0, 1, 0));
  std::vector<std::string> vLog;
  cRecordingListener no(&vLog, "no", false);
  cRecordingListener yes(&vLog, "yes", true);

  CHECK(pA->OnBeginCollision(pB));  // without listeners
  pA->AddBodyCallback(&no);
  pA->AddBodyCallback(&yes);
  // The refusing listener was added first, yet the other one must still be asked: the answers are
  // combined without stopping at the first no. The log also fixes the order, which is that of
  // adding.
  CHECK_FALSE(pA->OnBeginCollision(pB));
  CHECK(vLog == std::vector<std::string>{"no begin", "yes begin"});

  pA->RemoveBodyCallback(&no);
  CHECK(pA->OnBeginCollision(pB));
  // Asking whether a collision may begin does not count as one; the flag is set by OnCollide.
  CHECK_FALSE(pA->HasCollision());
  // The contact data may be null here because the listener left on the body does not read it.
  pA->OnCollide(pB, nullptr);
  CHECK(pA->HasCollision());
  CHECK(vLog.back() == "yes collide");
}

TEST_CASE("a scrape sound lasts 8 steps after the last slide, then fades out") {
  physrig::cFakeRig rig;
  iPhysicsBody* pBody = MakeBox(rig.world, "box", 1, cVector3f(0, 0, 0));
  iPhysicsBody* pOther = MakeBox(rig.world, "floor", 0, cVector3f(0, -1, 0));
  cSoundEntity* pSound = rig.world3D.CreateSoundEntity("Scrape", "scrape_metal", true);
  REQUIRE(pSound != nullptr);
  pSound->Play();  // as the sound's first update in the world would
  pBody->SetScrapeSoundEntity(pSound);
  pBody->SetScrapeBody(pOther);

  pBody->UpdateBeforeSimulate(kStep);
  // The slide is reported between the two update calls, as a contact found during the simulation
  // would be. The call after the simulation then sets the count to its full 8.
  pBody->SetHasSlide(true);
  pBody->UpdateAfterSimulate(kStep);
  CHECK(pBody->GetSlideCount() == 8);

  // Eight steps without a slide use up the count, and the sound must keep playing through all of
  // them. The ninth step, after the loop, starts the fade.
  for (int i = 0; i < 8; ++i) {
    pBody->UpdateBeforeSimulate(kStep);
    pBody->UpdateAfterSimulate(kStep);
    REQUIRE(pBody->GetScrapeSoundEntity() == pSound);
    CHECK_FALSE(pSound->IsFadingOut());
  }
  pBody->UpdateBeforeSimulate(kStep);
  pBody->UpdateAfterSimulate(kStep);
  CHECK(pSound->IsFadingOut());
  CHECK(pSound->GetSoundEntry(eSoundEntityType_Main)->mfNormalVolumeFadeSpeed == doctest::Approx(-5.2f));
  // The body lets go of the sound and of the other body as soon as the fade starts. The sound
  // itself lives on to fade out, which is why it can still be read above.
  CHECK(pBody->GetScrapeSoundEntity() == nullptr);
  CHECK(pBody->GetScrapeBody() == nullptr);
}

TEST_CASE("a body marked to be disabled after the step is put to sleep then") {
  physrig::cFakeRig rig;
  iPhysicsBody* pBody = MakeBox(rig.world, "box", 1, cVector3f(0, 0, 0));
  // Checked first, as a body that was already asleep would pass the test without the mark doing
  // anything.
  REQUIRE(pBody->GetEnabled());
  pBody->SetDisableAfterSimulation(true);
  rig.world->Update(kStep);
  CHECK_FALSE(pBody->GetEnabled());
  // The mark is used up by the step, so it does not put the body to sleep again later.
  CHECK_FALSE(pBody->GetDisableAfterSimulation());
}

TEST_CASE("mass gives the shape's inertia, turned into world axes by the body's rotation") {
  physrig::cBulletRig rig;
  // Three different sides give three different moments, so a mixed-up axis shows: about y it is
  // (1² + 3²) · 12 / 12 = 10, about z (1² + 2²) = 5.
  iPhysicsBody* pBody = rig.world->CreateBody("plank", rig.world->CreateBoxShape(cVector3f(1, 2, 3), nullptr));
  pBody->SetMass(12);
  CHECK(pBody->GetMass() == 12);
  cMatrixf mtxInertia = pBody->GetInertiaMatrix();
  CHECK(mtxInertia.m[0][0] == doctest::Approx(13));  // (2² + 3²) · 12 / 12
  CHECK(mtxInertia.m[1][1] == doctest::Approx(10));
  CHECK(mtxInertia.m[2][2] == doctest::Approx(5));

  // A quarter turn about z swaps the x and y axes.
  pBody->SetMatrix(cMath::MatrixRotateZ(1.5707963f));
  mtxInertia = pBody->GetInertiaMatrix();
  CHECK(mtxInertia.m[0][0] == doctest::Approx(10).epsilon(1e-4));
  CHECK(mtxInertia.m[1][1] == doctest::Approx(13).epsilon(1e-4));
  // A small leftover is expected, as the angle is a rounded quarter turn. Approx adds 1 to the
  // scale of its tolerance, so comparing with 0 still allows about 1e-4.
  CHECK(mtxInertia.m[0][1] == doctest::Approx(0).epsilon(1e-4));
}

TEST_CASE("placing a body moves its kit body, and the kit moving it is not echoed back") {
  physrig::cFakeRig rig;
  iPhysicsBody* pBody = MakeBox(rig.world, "box", 1, cVector3f(0, 0, 0));
  pBody->SetGravity(false);
  cNode3D* pNode = pBody->CreateNode();
  // A second call gives back the node the body already has, so there is one node to keep in step
  // with it.
  CHECK(pBody->CreateNode() == pNode);

  rig.kit.ClearCalls();
  pBody->SetPosition(cVector3f(1, 2, 3));
  // Placing the body from the engine side must reach the kit exactly once, and the attached node
  // takes the new position without waiting for a step.
  REQUIRE(rig.kit.CountCalls("BodySetMatrix") == 1);
  CHECK(rig.kit.GetCalls("BodySetMatrix")[0].find(" 1 2 3") != std::string::npos);
  CheckVec(pNode->GetLocalPosition(), cVector3f(1, 2, 3));

  pBody->SetLinearVelocity(cVector3f(60, 0, 0));
  // Taken after the placement, so that only the kit's own move is counted in the step.
  int lUpdateCount = pBody->GetTransformUpdateCount();
  rig.kit.ClearCalls();
  rig.world->Update(kStep);
  // Here the kit is the one that moved the body. Sending the matrix back to it would be the echo
  // that must not happen, while the engine's copy still moves from x = 1 to 1 + 60 / 60 = 2.
  CHECK(rig.kit.CountCalls("BodySetMatrix") == 0);
  CHECK(pBody->GetTransformUpdateCount() == lUpdateCount + 1);
  CheckVec(pBody->GetLocalPosition(), cVector3f(2, 2, 3));
  CheckVec(pNode->GetLocalPosition(), cVector3f(2, 2, 3));
}

TEST_CASE("destroying a body takes the joints that lose their last body with it") {
  // A generic lambda, so that the same sequence runs on both rigs, whose types differ.
  auto run = [](auto& rig) {
    iPhysicsWorld* pWorld = rig.world;
    iPhysicsBody* pDoor = MakeBox(pWorld, "door", 1, cVector3f(0, 1, 0));
    iPhysicsBody* pFrame = MakeBox(pWorld, "frame", 1, cVector3f(2, 1, 0));
    iPhysicsBody* pLid = MakeBox(pWorld, "lid", 1, cVector3f(4, 1, 0));
    // A null parent hinges the door to the static world. The door is therefore the joint's only
    // body, and destroying it has to take the joint along.
    pWorld->CreateJointHinge("world_hinge", cVector3f(0.5f, 1, 0), cVector3f(0, 1, 0), nullptr, pDoor);
    iPhysicsJointHinge* pPair =
        pWorld->CreateJointHinge("pair_hinge", cVector3f(3, 1, 0), cVector3f(0, 1, 0), pFrame, pLid);
    iPhysicsController* pCtrl = pWorld->CreateController("drive");
    pPair->AddController(pCtrl);
    // Active on purpose: the updates further down then run a controller that has lost its body.
    pCtrl->SetActive(true);

    pWorld->DestroyBody(pDoor);
    CHECK(pWorld->GetJoint("world_hinge") == nullptr);

    pWorld->DestroyBody(pLid);
    // The frame still holds the joint, so it stays, with its child and its controller's body set
    // to null instead of pointing at the destroyed lid.
    REQUIRE(pWorld->GetJoint("pair_hinge") == pPair);
    CHECK(pPair->GetChildBody() == nullptr);
    CHECK(pPair->GetParentBody() == pFrame);
    CHECK(pCtrl->GetBody() == nullptr);
    CHECK(pFrame->GetJointNum() == 1);

    // The joint that lost its child does nothing in its steps.
    pPair->Break();
    for (int i = 0; i < 3; ++i) pWorld->Update(kStep);
    CHECK(pWorld->GetJoint("pair_hinge") == pPair);

    // With the frame the joint loses its last body. It is looked up by name afterwards, as pPair
    // may no longer be followed.
    pWorld->DestroyBody(pFrame);
    CHECK(pWorld->GetJoint("pair_hinge") == nullptr);
  };

  SUBCASE("on the scripted kit, whose joints are released with their bodies") {
    physrig::cFakeRig rig;
    run(rig);
    // The shared sequence destroyed all three bodies, so the kit must be empty while the rig is
    // still alive.
    CHECK(rig.kit.GetJointCount() == 0);
    CHECK(rig.kit.GetBodyCount() == 0);
  }
  SUBCASE("on the Bullet kit") {
    physrig::cBulletRig rig;
    run(rig);
  }
}

TEST_CASE("the body's save records are registered and a body writes its state into them") {
  struct cReg {
    const char* msName;
    const char* msParent;
  };
  for (const cReg& reg : {cReg{"cSaveData_iPhysicsBody", "cSaveData_iEntity3D"}, cReg{"cSaveData_iCollideShape", ""}}) {
    cSerializeSavedClass* pClass = cSerializeClass::GetClass(reg.msName);
    REQUIRE(pClass != nullptr);
    CHECK(std::string(pClass->msParentName) == reg.msParent);
    CHECK((pClass->mpCreateFunc != nullptr));
  }

  physrig::cFakeRig rig;
  cMatrixf mtxOffset = cMath::MatrixTranslate(cVector3f(0, 0.5f, 0));
  // The order of the parts matters: the saved list is read back below as box first, then sphere.
  tCollideShapeVec vParts = {rig.world->CreateBoxShape(cVector3f(1, 2, 3), &mtxOffset),
                             rig.world->CreateSphereShape(cVector3f(0.5f, 0.5f, 0.5f), nullptr)};
  iPhysicsBody* pBody = rig.world->CreateBody("crate", rig.world->CreateCompundShape(vParts));
  pBody->SetMass(3);
  pBody->SetBlocksSound(true);
  pBody->SetCollide(false);
  pBody->SetLinearVelocity(cVector3f(1, 0, 0));

  cSaveData_iPhysicsBody data;
  pBody->SaveToSaveData(&data);
  CHECK(data.msName == "crate");
  // No material was set on the body, so the record holds the name of the one it got by itself.
  CHECK(data.msMaterial == "Default");
  CHECK(data.mfMass == 3);
  CHECK(data.mbBlocksSound);
  CHECK_FALSE(data.mbCollide);
  CheckVec(data.mvLinearVelocity, cVector3f(1, 0, 0));
  // Required, because the iterator below takes two entries without asking whether there are any.
  REQUIRE(data.mlstShapes.Size() == 2);
  cContainerListIterator<cSaveData_iCollideShape> it = data.mlstShapes.GetIterator();
  cSaveData_iCollideShape& box = it.Next();
  CHECK(box.mType == eCollideShapeType_Box);
  CheckVec(box.mvSize, cVector3f(1, 2, 3));
  // The translation is in the last column, so the y offset of 0.5 is found in row 1, column 3.
  CHECK(box.m_mtxOffset.m[1][3] == 0.5f);
  CHECK(it.Next().mType == eCollideShapeType_Sphere);

  // The copy starts with mass 1 and without the crate's settings, so the values checked below must
  // come from the record.
  iPhysicsBody* pCopy = MakeBox(rig.world, "copy", 1, cVector3f(0, 0, 0));
  pCopy->LoadFromSaveData(&data);
  CHECK(pCopy->GetMass() == 3);
  CHECK(pCopy->GetBlocksSound());
  CHECK_FALSE(pCopy->GetCollide());
  CheckVec(pCopy->GetLinearVelocity(), cVector3f(1, 0, 0));
}
