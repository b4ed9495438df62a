// Joints on the Bullet kit in small scenes: a hinged door swinging into its limits, a slider
// and a screw held between theirs, joints pushed against a limit for a long time, and a PID
// controller turning a door to an angle.
#include <doctest/doctest.h>

#include <cmath>

#include "PhysWorldRig.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsJointScrew.h"
#include "physics/PhysicsJointSlider.h"

using namespace kes;

namespace {

constexpr float kStep = 1.0f / 60.0f;
// How far past a limit the emulated stop may let a joint go within one step.
constexpr float kLimitSlack = 0.05f;

class cCountingListener : public iPhysicsJointCallback {
 public:
  void OnMinLimit(iPhysicsJoint*) override { ++mlMin; }
  void OnMaxLimit(iPhysicsJoint*) override { ++mlMax; }
  bool IsScript() override { return false; }
  int mlMin = 0;
  int mlMax = 0;
};

/// A 1 x 2 m door of 5 kg, hinged on the static world along its left edge (pin +y).
iPhysicsJointHinge* MakeDoor(iPhysicsWorld* apWorld, iPhysicsBody** appDoor) {
  iPhysicsBody* pDoor = apWorld->CreateBody("door", apWorld->CreateBoxShape(cVector3f(1, 2, 0.1f), nullptr));
  pDoor->SetMass(5);
  pDoor->SetPosition(cVector3f(0.5f, 1, 0));
  *appDoor = pDoor;
  return apWorld->CreateJointHinge("door_hinge", cVector3f(0, 1, 0), cVector3f(0, 1, 0), nullptr, pDoor);
}

void Run(iPhysicsWorld* apWorld, float afSeconds) {
  for (int i = 0; i < static_cast<int>(afSeconds / kStep + 0.5f); ++i) apWorld->Update(kStep);
}

}  // namespace

TEST_CASE("a hinged door stops at its limits and tells its listener once per contact") {
  physrig::cBulletRig rig;
  iPhysicsBody* pDoor = nullptr;
  iPhysicsJointHinge* pHinge = MakeDoor(rig.world, &pDoor);
  pHinge->SetMinAngle(-1);
  pHinge->SetMaxAngle(1);
  cCountingListener listener;
  pHinge->SetCallback(&listener, false);

  SUBCASE("swung open, it comes to rest at the maximum instead of bouncing back") {
    // Turning about the hinge: the centre, 0.5 m out along x, moves along -z.
    pDoor->SetAngularVelocity(cVector3f(0, 2.5f, 0));
    pDoor->SetLinearVelocity(cVector3f(0, 0, -1.25f));
    float fMaxAngle = 0;
    for (int i = 0; i < 90; ++i) {
      rig.world->Update(kStep);
      fMaxAngle = std::max(fMaxAngle, pHinge->GetAngle());
    }
    CHECK(fMaxAngle < 1 + 2.5f * kStep);
    CHECK(pHinge->GetAngle() == doctest::Approx(1).epsilon(kLimitSlack));
    CHECK(std::fabs(pDoor->GetAngularVelocity().y) < 0.25f);
    CHECK(listener.mlMax == 1);
  }
  SUBCASE("pushed open and then shut, it stays at each limit while pushed") {
    for (float fTorque : {10.0f, -10.0f}) {
      CAPTURE(fTorque);
      float fLimit = fTorque > 0 ? 1.0f : -1.0f;
      float fWorst = 0;
      for (int i = 0; i < 150; ++i) {
        pDoor->AddTorque(cVector3f(0, fTorque, 0));
        rig.world->Update(kStep);
        if (i >= 90) fWorst = std::max(fWorst, std::fabs(pHinge->GetAngle() - fLimit));
      }
      CHECK(fWorst < kLimitSlack);
    }
    CHECK(listener.mlMax == 1);
    CHECK(listener.mlMin == 1);
  }
}

TEST_CASE("a held door shut against its stop swings open under a hand's small push") {
  // A shut door rests at its minimum and its joint puts it to sleep there. Held (auto-disable
  // off) and pushed every step with the few newtons of a hand's slow drag, it must gather speed
  // and leave the stop; put to sleep after every step, it would lose that speed each time.
  physrig::cBulletRig rig;
  iPhysicsBody* pDoor = nullptr;
  iPhysicsJointHinge* pHinge = MakeDoor(rig.world, &pDoor);
  pHinge->SetMinAngle(0);
  pHinge->SetMaxAngle(1.7f);
  pHinge->SetLimitAutoSleep(true);
  pDoor->SetGravity(false);
  Run(rig.world, 0.5f);
  REQUIRE_FALSE(pDoor->GetEnabled());

  pDoor->SetAutoDisable(false);
  for (int i = 0; i < 60; ++i) {
    // At the door's centre, across it: the way that opens it (the centre moves along -z).
    pDoor->AddForceAtPosition(cVector3f(0, 0, -2), pDoor->GetWorldPosition());
    rig.world->Update(kStep);
  }
  CHECK(pHinge->GetAngle() > 0.2f);
  CHECK(pDoor->GetEnabled());
}

TEST_CASE("a slider and a screw keep their child between the distance limits") {
  for (int lKind : {ePhysicsJointType_Slider, ePhysicsJointType_Screw}) {
    CAPTURE(lKind);
    physrig::cBulletRig rig;
    iPhysicsBody* pCart =
        rig.world->CreateBody("cart", rig.world->CreateBoxShape(cVector3f(0.4f, 0.4f, 0.4f), nullptr));
    pCart->SetMass(2);
    pCart->SetPosition(cVector3f(0, 2, 0));
    cVector3f vPin(1, 0, 0);
    iPhysicsJoint* pJoint;
    if (lKind == ePhysicsJointType_Slider) {
      iPhysicsJointSlider* pSlider = rig.world->CreateJointSlider("rail", cVector3f(0, 2, 0), vPin, nullptr, pCart);
      pSlider->SetMinDistance(-0.5f);
      pSlider->SetMaxDistance(0.5f);
      pJoint = pSlider;
    } else {
      iPhysicsJointScrew* pScrew = rig.world->CreateJointScrew("rail", cVector3f(0, 2, 0), vPin, nullptr, pCart);
      pScrew->SetMinDistance(-0.5f);
      pScrew->SetMaxDistance(0.5f);
      pJoint = pScrew;
    }
    cCountingListener listener;
    pJoint->SetCallback(&listener, false);

    for (float fPush : {20.0f, -20.0f}) {
      CAPTURE(fPush);
      float fLimit = fPush > 0 ? 0.5f : -0.5f;
      float fWorst = 0;
      for (int i = 0; i < 120; ++i) {
        pCart->AddForce(cVector3f(fPush, 0, 0));
        if (lKind == ePhysicsJointType_Screw) pCart->AddTorque(cVector3f(0.5f, 0, 0));
        rig.world->Update(kStep);
        if (i >= 60) fWorst = std::max(fWorst, std::fabs(pJoint->GetDistance() - fLimit));
      }
      CHECK(fWorst < kLimitSlack);
      CHECK(pCart->GetLocalPosition().y == doctest::Approx(2).epsilon(0.01));  // held up against gravity
    }
    CHECK(listener.mlMax == 1);
    CHECK(listener.mlMin == 1);
    if (lKind == ePhysicsJointType_Screw) CHECK(std::fabs(pJoint->GetAngle()) > 0.1f);  // the turn stays free
  }
}

TEST_CASE("a joint held against its limit is one contact until it clearly leaves") {
  // Each kind's child is driven into its maximum (turning the door, sliding the cart) by setting
  // its velocity every step, as a hand pushing it would; the stop then wavers across the limit.
  struct cCase {
    int mlKind;
    cVector3f mvAngular, mvLinear;
  };
  const cCase cases[] = {{ePhysicsJointType_Hinge, cVector3f(0, 1, 0), cVector3f(0, 0, -0.5f)},
                         {ePhysicsJointType_Slider, cVector3f(0, 0, 0), cVector3f(1, 0, 0)},
                         {ePhysicsJointType_Screw, cVector3f(0, 0, 0), cVector3f(1, 0, 0)}};
  for (const cCase& c : cases) {
    CAPTURE(c.mlKind);
    physrig::cBulletRig rig;
    iPhysicsBody* pChild = nullptr;
    iPhysicsJoint* pJoint = nullptr;
    if (c.mlKind == ePhysicsJointType_Hinge) {
      iPhysicsJointHinge* pHinge = MakeDoor(rig.world, &pChild);
      pHinge->SetMinAngle(-0.5f);
      pHinge->SetMaxAngle(1);
      pJoint = pHinge;
    } else {
      pChild = rig.world->CreateBody("cart", rig.world->CreateBoxShape(cVector3f(0.4f, 0.4f, 0.4f), nullptr));
      pChild->SetMass(2);
      pChild->SetPosition(cVector3f(0, 2, 0));
      if (c.mlKind == ePhysicsJointType_Slider) {
        iPhysicsJointSlider* pSlider =
            rig.world->CreateJointSlider("rail", cVector3f(0, 2, 0), cVector3f(1, 0, 0), nullptr, pChild);
        pSlider->SetMinDistance(-0.5f);
        pSlider->SetMaxDistance(0.5f);
        pJoint = pSlider;
      } else {
        iPhysicsJointScrew* pScrew =
            rig.world->CreateJointScrew("rail", cVector3f(0, 2, 0), cVector3f(1, 0, 0), nullptr, pChild);
        pScrew->SetMinDistance(-0.5f);
        pScrew->SetMaxDistance(0.5f);
        pJoint = pScrew;
      }
    }
    cCountingListener listener;
    pJoint->SetCallback(&listener, false);
    auto push = [&](float afSign, int alSteps) {
      for (int i = 0; i < alSteps; ++i) {
        pChild->SetAngularVelocity(c.mvAngular * afSign);
        pChild->SetLinearVelocity(c.mvLinear * afSign);
        rig.world->Update(kStep);
      }
    };

    push(1, 20 * 60);
    CHECK(listener.mlMax == 1);
    // Pulled back a little way and pushed in again: a new arrival.
    push(-1, 10);
    push(1, 60);
    CHECK(listener.mlMax == 2);
    CHECK(listener.mlMin == 0);
  }
}

TEST_CASE("a PID controller turns a hinged door to its destination angle") {
  physrig::cBulletRig rig;
  iPhysicsBody* pDoor = nullptr;
  iPhysicsJointHinge* pHinge = MakeDoor(rig.world, &pDoor);

  iPhysicsController* pCtrl = rig.world->CreateController("open");
  pCtrl->SetType(ePhysicsControllerType_Pid);
  pCtrl->SetA(40);
  pCtrl->SetB(0);
  pCtrl->SetC(8);
  pCtrl->SetDestValue(0.8f);
  pCtrl->SetInputType(ePhysicsControllerInput_JointAngle, ePhysicsControllerAxis_Y);
  pCtrl->SetOutputType(ePhysicsControllerOutput_Torque, ePhysicsControllerAxis_Y);
  pHinge->AddController(pCtrl);
  pCtrl->SetActive(true);

  Run(rig.world, 1);
  CHECK(pHinge->GetAngle() > 0.5f);  // on its way
  Run(rig.world, 4);
  CHECK(pHinge->GetAngle() == doctest::Approx(0.8f).epsilon(0.05));
  CHECK(std::fabs(pDoor->GetAngularVelocity().y) < 0.1f);
}
