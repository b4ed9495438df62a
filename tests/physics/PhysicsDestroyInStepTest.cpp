// Bodies, joints and worlds destroyed from inside a step of the Bullet kit (a limit listener, a
// collision listener) leave when the step has ended; the address sanitizer guards every case.
// A hold on a body (cPhysicsBodyRef) reads null from the moment its body is destroyed.
#include <doctest/doctest.h>

#include <functional>

#include "PhysWorldRig.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsBodyRef.h"
#include "physics/PhysicsJointHinge.h"

using namespace kes;

namespace {

constexpr float kStep = 1.0f / 60.0f;

/// Runs an action the first time the joint reaches either limit.
class cLimitAction : public iPhysicsJointCallback {
 public:
  explicit cLimitAction(std::function<void(iPhysicsJoint*)> aAction) : mAction(std::move(aAction)) {}
  void OnMinLimit(iPhysicsJoint* apJoint) override { Fire(apJoint); }
  void OnMaxLimit(iPhysicsJoint* apJoint) override { Fire(apJoint); }
  bool IsScript() override { return false; }
  int mlFired = 0;

 private:
  void Fire(iPhysicsJoint* apJoint) {
    if (mlFired++ == 0) mAction(apJoint);
  }
  std::function<void(iPhysicsJoint*)> mAction;
};

/// A 1 x 2 m door of 5 kg hinged on the static world along its left edge, with limits of
/// +-0.5 rad and a swing that reaches the maximum within a few steps.
iPhysicsJointHinge* MakeSwingingDoor(iPhysicsWorld* apWorld, iPhysicsBody** appDoor) {
  iPhysicsBody* pDoor = apWorld->CreateBody("door", apWorld->CreateBoxShape(cVector3f(1, 2, 0.1f), nullptr));
  pDoor->SetMass(5);
  pDoor->SetPosition(cVector3f(0.5f, 1, 0));
  iPhysicsJointHinge* pHinge =
      apWorld->CreateJointHinge("door_hinge", cVector3f(0, 1, 0), cVector3f(0, 1, 0), nullptr, pDoor);
  pHinge->SetMinAngle(-0.5f);
  pHinge->SetMaxAngle(0.5f);
  pDoor->SetAngularVelocity(cVector3f(0, 3, 0));
  pDoor->SetLinearVelocity(cVector3f(0, 0, -1.5f));
  *appDoor = pDoor;
  return pHinge;
}

}  // namespace

TEST_CASE("a hinge limit listener may destroy its joint; the joint goes when the step has ended") {
  physrig::cBulletRig rig;
  iPhysicsBody* pDoor = nullptr;
  iPhysicsJointHinge* pHinge = MakeSwingingDoor(rig.world, &pDoor);
  bool bStillThereInStep = false;
  cLimitAction action([&](iPhysicsJoint* apJoint) {
    rig.world->DestroyJoint(apJoint);
    // Inside the step the joint is only marked; destroying it twice changes nothing.
    rig.world->DestroyJoint(apJoint);
    bStillThereInStep = rig.world->GetJoint("door_hinge") == apJoint;
  });
  pHinge->SetCallback(&action, false);

  // Steps of several sub-steps: the kit steps on after the listener has run, with the joint
  // still in it but idle.
  for (int i = 0; i < 30 && action.mlFired == 0; ++i) rig.world->Update(2.5f * kStep);
  REQUIRE(action.mlFired == 1);
  CHECK(bStillThereInStep);
  CHECK(rig.world->GetJoint("door_hinge") == nullptr);

  // Free of its hinge the door falls.
  float fStartY = pDoor->GetLocalPosition().y;
  for (int i = 0; i < 30; ++i) rig.world->Update(kStep);
  CHECK(pDoor->GetLocalPosition().y < fStartY - 0.5f);
}

TEST_CASE("a limit listener may destroy the joint's body, and a collision listener the other body") {
  SUBCASE("the door from its hinge's listener") {
    physrig::cBulletRig rig;
    iPhysicsBody* pDoor = nullptr;
    iPhysicsJointHinge* pHinge = MakeSwingingDoor(rig.world, &pDoor);
    cLimitAction action([&](iPhysicsJoint* apJoint) { rig.world->DestroyBody(apJoint->GetChildBody()); });
    pHinge->SetCallback(&action, false);
    for (int i = 0; i < 60 && action.mlFired == 0; ++i) rig.world->Update(kStep);
    REQUIRE(action.mlFired == 1);
    CHECK(rig.world->GetBody("door") == nullptr);
    // The hinge lost its only body with it.
    CHECK(rig.world->GetJoint("door_hinge") == nullptr);
    for (int i = 0; i < 5; ++i) rig.world->Update(kStep);
  }

  SUBCASE("a falling crate from the floor's collision listener") {
    physrig::cBulletRig rig;
    struct cSwallow : public iPhysicsBodyCallback {
      iPhysicsWorld* mpWorld = nullptr;
      int mlCollides = 0;
      bool OnBeginCollision(iPhysicsBody*, iPhysicsBody*) override { return true; }
      void OnCollide(iPhysicsBody*, iPhysicsBody* apOther, cPhysicsContactData*) override {
        ++mlCollides;
        mpWorld->DestroyBody(apOther);
      }
    } swallow;
    swallow.mpWorld = rig.world;
    iPhysicsBody* pFloor = rig.world->CreateBody("floor", rig.world->CreateBoxShape(cVector3f(10, 1, 10), nullptr));
    pFloor->SetPosition(cVector3f(0, -0.5f, 0));
    pFloor->AddBodyCallback(&swallow);
    iPhysicsBody* pCrate = rig.world->CreateBody("crate", rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
    pCrate->SetMass(2);
    pCrate->SetPosition(cVector3f(0, 1, 0));

    for (int i = 0; i < 120 && swallow.mlCollides == 0; ++i) rig.world->Update(kStep);
    REQUIRE(swallow.mlCollides >= 1);
    CHECK(rig.world->GetBody("crate") == nullptr);
    for (int i = 0; i < 5; ++i) rig.world->Update(kStep);
  }
}

TEST_CASE("a world destroyed from a listener inside its own step is deleted when the step has ended") {
  physrig::cBulletRig rig(false);
  iPhysicsBody* pDoor = nullptr;
  iPhysicsJointHinge* pHinge = MakeSwingingDoor(rig.world, &pDoor);
  iPhysicsWorld* pWorld = rig.world;
  bool bSteppingWhenDestroyed = false;
  cLimitAction action([&](iPhysicsJoint*) {
    bSteppingWhenDestroyed = pWorld->IsStepping();
    rig.physics.DestroyWorld(pWorld);
  });
  pHinge->SetCallback(&action, false);

  for (int i = 0; i < 60 && action.mlFired == 0; ++i) pWorld->Update(kStep);
  CHECK(action.mlFired == 1);
  CHECK(bSteppingWhenDestroyed);
  // Deleted by its step: the leak checker reports it otherwise, and the rig's module no longer
  // holds it.
}

TEST_CASE("a hold on a body reads null once the body is destroyed, in a step or out of one, or with its world") {
  physrig::cBulletRig rig(false);
  iPhysicsWorld* pWorld = rig.world;
  iPhysicsBody* pDoor = nullptr;
  iPhysicsJointHinge* pHinge = MakeSwingingDoor(pWorld, &pDoor);
  iPhysicsBody* pCrate = pWorld->CreateBody("crate", pWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
  iPhysicsBody* pLid = pWorld->CreateBody("lid", pWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
  cPhysicsBodyRef door(pDoor), crate(pCrate), lid(pLid), none;
  CHECK(door.Get() == pDoor);
  CHECK(crate.Is(pCrate));
  CHECK_FALSE(crate.Is(nullptr));
  CHECK(none.Get() == nullptr);
  CHECK_FALSE(none.IsSet());

  // Destroyed by a listener inside a step: already gone while the step runs on.
  bool bGoneInStep = false;
  cLimitAction action([&](iPhysicsJoint*) {
    pWorld->DestroyBody(pDoor);
    bGoneInStep = door.Get() == nullptr;
  });
  pHinge->SetCallback(&action, false);
  for (int i = 0; i < 60 && action.mlFired == 0; ++i) pWorld->Update(kStep);
  REQUIRE(action.mlFired == 1);
  CHECK(bGoneInStep);
  CHECK(door.Get() == nullptr);
  CHECK(door.IsSet());

  // Destroyed outside a step; a body made next, perhaps at its address, is not the one held.
  pWorld->DestroyBody(pCrate);
  iPhysicsBody* pNext = pWorld->CreateBody("crate", pWorld->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
  CHECK(crate.Get() == nullptr);
  CHECK_FALSE(crate.Is(pNext));

  // Gone with its world.
  CHECK(lid.Get() == pLid);
  rig.physics.DestroyWorld(pWorld);
  CHECK(lid.Get() == nullptr);
}
