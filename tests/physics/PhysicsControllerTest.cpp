// PID and spring controllers: the control laws, limits, axes, pausing, the log line and the
// hand-over at the destination.
#include <doctest/doctest.h>

#include <string>

#include "PhysWorldRig.h"
#include "impl/PhysicsBodyNewton.h"
#include "impl/PhysicsJointNewton.h"
#include "math/Math.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJointHinge.h"
#include "system/SerializeClass.h"

using namespace kes;
using physrig::CheckVec;
using physrig::cLogCapture;

namespace {

// A long step that keeps the sums simple: an error of 1 adds 0.5 to the integral, and the
// derivative is the change in error times 2.
constexpr float kStep = 0.5f;

/// A hinge whose angle the test sets, with one controller on its child.
struct cControllerRig : physrig::cFakeRig {
  cPhysicsBodyNewton* mpBody;
  iPhysicsJointHinge* mpHinge;
  iPhysicsController* mpCtrl;

  // The order is needed: the hinge takes the body, and AddController attaches to mpHinge. The mass
  // of 2 is what the case that multiplies by the mass expects in its result.
  cControllerRig() {
    mpBody = static_cast<cPhysicsBodyNewton*>(
        world->CreateBody("wheel", world->CreateBoxShape(cVector3f(1, 1, 1), nullptr)));
    mpBody->SetMass(2);
    mpHinge = world->CreateJointHinge("wheel", cVector3f(0, 0, 0), cVector3f(1, 0, 0), nullptr, mpBody);
    mpCtrl = AddController("spin", true);
  }

  // Activation comes last, so the controller already has its axes and its joint when it starts.
  iPhysicsController* AddController(const char* asName, bool abActive) {
    iPhysicsController* pCtrl = world->CreateController(asName);
    pCtrl->SetInputType(ePhysicsControllerInput_JointAngle, ePhysicsControllerAxis_X);
    pCtrl->SetOutputType(ePhysicsControllerOutput_Force, ePhysicsControllerAxis_X);
    mpHinge->AddController(pCtrl);
    pCtrl->SetActive(abActive);
    return pCtrl;
  }

  // The angle is set in the fake kit, from which the hinge reads it, so no simulation is needed to
  // turn the wheel.
  void SetAngle(float afAngle) {
    physkit::cFakeJointState state;
    state.mfAngle = afAngle;
    kit.SetJointState(static_cast<iPhysicsJointNewton<iPhysicsJointHinge>*>(mpHinge)->GetNewtonJoint(), state);
  }

  /// One controller step at this joint angle; returns the force it applied.
  cVector3f StepAt(float afAngle, iPhysicsController* apCtrl = nullptr) {
    SetAngle(afAngle);
    // The controller is updated without a world step, so nothing else would empty the gathered
    // force. Without this the result would include earlier steps.
    mpBody->ClearForces();
    (apCtrl ? apCtrl : mpCtrl)->Update(kStep);
    return mpBody->GetTotalForce();
  }
};

}  // namespace

TEST_CASE("the PID law: proportional, integral over its window, derivative from the previous step") {
  cControllerRig rig;
  // The factors are 1 for the error, 0.5 for its integral and 2 for its derivative. With the
  // destination at 1, the error is 1 minus the angle.
  rig.mpCtrl->SetA(1);
  rig.mpCtrl->SetB(0.5f);
  rig.mpCtrl->SetC(2);
  rig.mpCtrl->SetDestValue(1);

  SUBCASE("the first step after activation has no derivative") {
    // error 1: 1·1 + 0.5·(1·0.5) + 0
    CHECK(rig.StepAt(0).x == doctest::Approx(1.25f));
    // error 0.5: 0.5 + 0.5·(0.5 + 0.25) + 2·(0.5 − 1) / 0.5
    CHECK(rig.StepAt(0.5f).x == doctest::Approx(0.5f + 0.375f - 2));
  }
  SUBCASE("activation again forgets the history") {
    rig.StepAt(0);
    rig.mpCtrl->SetActive(true);  // no change: nothing forgotten
    CHECK(rig.StepAt(0.5f).x == doctest::Approx(0.5f + 0.375f - 2));
    rig.mpCtrl->SetActive(false);
    rig.mpCtrl->SetActive(true);
    // Only the current error of 0.5 counts: 0.5 + 0.5 · (0.5 · 0.5), with neither the older
    // integral part nor a derivative.
    CHECK(rig.StepAt(0.5f).x == doctest::Approx(0.5f + 0.125f));
  }
  SUBCASE("with an integral size of 1 there is never a derivative") {
    // A window of one entry holds just the current error, so there is no earlier one to take a
    // difference from, and the integral is the current error times the step.
    rig.mpCtrl->SetPidIntegralSize(1);
    rig.StepAt(0);
    CHECK(rig.StepAt(0.5f).x == doctest::Approx(0.5f + 0.5f * 0.25f));
    CHECK(rig.StepAt(0.25f).x == doctest::Approx(0.75f + 0.5f * 0.375f));
  }
  SUBCASE("a paused controller applies nothing and keeps its history") {
    rig.StepAt(0);
    rig.mpCtrl->SetPaused(true);
    // Had the pause recorded this error of 0.1, the next derivative term would be 2 · (0.5 − 0.1)
    // / 0.5 = 1.6 instead of −2.
    CheckVec(rig.StepAt(0.9f), cVector3f(0, 0, 0));
    rig.mpCtrl->SetPaused(false);
    CHECK(rig.StepAt(0.5f).x == doctest::Approx(0.5f + 0.375f - 2));
  }
}

TEST_CASE("outputs: limit, spring law, axes, mass and the body's rotation") {
  struct cCase {
    const char* msName;
    ePhysicsControllerType mType;
    // A maximum output of 0 means no limit; any other value here bounds the output on both sides.
    float mfA, mfB, mfMaxOutput;
    float mfAngle;
    int mlOutputAxis;
    bool mbMulMass;
    cVector3f mvExpected;
  };
  // The destination is 1 in each case. At angle 0 the output is 7 · 1 and is cut to 5; at angle 2
  // it is 7 · (1 − 2) and is cut to −5.
  const cCase cases[] = {
      {"clamped high", ePhysicsControllerType_Pid, 7, 0, 5, 0, ePhysicsControllerAxis_X, false, cVector3f(5, 0, 0)},
      {"clamped low", ePhysicsControllerType_Pid, 7, 0, 5, 2, ePhysicsControllerAxis_X, false, cVector3f(-5, 0, 0)},
      {"no limit", ePhysicsControllerType_Pid, 7, 0, 0, 0, ePhysicsControllerAxis_X, false, cVector3f(7, 0, 0)},
      // 2·(1 − 0.5) − 0.5·0.5
      {"spring", ePhysicsControllerType_Spring, 2, 0.5f, 0, 0.5f, ePhysicsControllerAxis_Y, false,
       cVector3f(0, 0.75f, 0)},
      {"any other type is a spring", ePhysicsControllerType_LastEnum, 2, 0.5f, 0, 0.5f, ePhysicsControllerAxis_Z, false,
       cVector3f(0, 0, 0.75f)},
      {"times the mass", ePhysicsControllerType_Spring, 1, 0, 0, 0, ePhysicsControllerAxis_X, true, cVector3f(2, 0, 0)},
      {"no axis", ePhysicsControllerType_Pid, 7, 0, 0, 0, ePhysicsControllerAxis_LastEnum, false, cVector3f(0, 0, 0)},
  };
  for (const cCase& c : cases) {
    CAPTURE(c.msName);
    // A new rig for each case makes its step the first after activation, so no derivative or older
    // integral enters the result.
    cControllerRig rig;
    rig.mpCtrl->SetType(c.mType);
    rig.mpCtrl->SetA(c.mfA);
    rig.mpCtrl->SetB(c.mfB);
    rig.mpCtrl->SetMaxOutput(c.mfMaxOutput);
    rig.mpCtrl->SetMulMassWithOutput(c.mbMulMass);
    rig.mpCtrl->SetDestValue(1);
    rig.mpCtrl->SetOutputType(ePhysicsControllerOutput_Force, static_cast<ePhysicsControllerAxis>(c.mlOutputAxis));
    CheckVec(rig.StepAt(c.mfAngle), c.mvExpected);
  }

  SUBCASE("an input axis outside X, Y, Z reads 0") {
    cControllerRig rig;
    rig.mpCtrl->SetType(ePhysicsControllerType_Spring);
    rig.mpCtrl->SetA(1);
    rig.mpCtrl->SetDestValue(1);
    // With the input read as 0 the spring gives 1 · (1 − 0) = 1. The real angle of 0.7 would have
    // shown up as a smaller force.
    rig.mpCtrl->SetInputType(ePhysicsControllerInput_JointAngle, ePhysicsControllerAxis_LastEnum);
    CheckVec(rig.StepAt(0.7f), cVector3f(1, 0, 0));
  }
  SUBCASE("torque along the body's own axis, the joint angle read in the body's frame") {
    cControllerRig rig;
    rig.mpBody->SetMatrix(cMath::MatrixRotateZ(1.5707963f));  // body x is world y, body y is world -x
    rig.mpCtrl->SetType(ePhysicsControllerType_Spring);
    rig.mpCtrl->SetA(1);
    rig.mpCtrl->SetDestValue(1);
    rig.mpCtrl->SetInputType(ePhysicsControllerInput_JointAngle, ePhysicsControllerAxis_Y);
    rig.mpCtrl->SetOutputType(ePhysicsControllerOutput_Torque, ePhysicsControllerAxis_X);
    // StepAt returns the force, and this case needs the torque, so the angle and the update are
    // done by hand.
    rig.SetAngle(0.25f);
    rig.mpCtrl->Update(kStep);
    // (0.25, 0.25, 0.25) in the body's frame has y = −0.25: the error is 1.25.
    CheckVec(rig.mpBody->GetTotalTorque(), cVector3f(0, 1.25f, 0));
    CheckVec(rig.mpBody->GetTotalForce(), cVector3f(0, 0, 0));
  }
}

TEST_CASE("speed inputs read the body's velocity") {
  cControllerRig rig;
  rig.mpBody->SetLinearVelocity(cVector3f(0, 0, 3));
  CheckVec(rig.mpCtrl->GetInputValue(ePhysicsControllerInput_LinearSpeed), cVector3f(0, 0, 3));
  CheckVec(rig.mpCtrl->GetInputValue(ePhysicsControllerInput_AngularSpeed), cVector3f(0, 0, 0));
  rig.SetAngle(0.4f);
  // A hinge has a single angle, which fills all three components, so any valid input axis reads
  // the same value unless the body is rotated.
  CheckVec(rig.mpCtrl->GetInputValue(ePhysicsControllerInput_JointAngle), cVector3f(0.4f, 0.4f, 0.4f));
  CheckVec(rig.mpCtrl->GetInputValue(ePhysicsControllerInput_LastEnum), cVector3f(0, 0, 0));
}

TEST_CASE("a controller that reaches its destination hands over in the same step") {
  cControllerRig rig;
  rig.mpCtrl->SetType(ePhysicsControllerType_Spring);
  rig.mpCtrl->SetDestValue(1);
  rig.mpCtrl->SetEndType(ePhysicsControllerEnd_OnDest);
  // The next controller is named before it exists, so the name has to be looked up at the
  // hand-over, not here.
  rig.mpCtrl->SetNextController("hold");
  iPhysicsController* pHold = rig.AddController("hold", false);

  // The two angles enclose the tolerance: 0.0002 away is not yet there, 0.00005 away is, even from
  // the far side.
  rig.StepAt(0.9998f);
  CHECK(rig.mpCtrl->IsActive());
  rig.StepAt(1.00005f);
  CHECK_FALSE(rig.mpCtrl->IsActive());
  CHECK(pHold->IsActive());

  SUBCASE("an already active next controller is left as it is") {
    pHold->SetType(ePhysicsControllerType_Pid);
    pHold->SetC(1);
    pHold->SetDestValue(0);
    // Puts an error of 0 into its history. Starting it anew at the hand-over would lose that
    // entry, and with it the derivative checked below.
    rig.StepAt(0, pHold);  // starts its history
    rig.mpCtrl->SetActive(true);
    rig.StepAt(1, nullptr);
    CHECK(pHold->IsActive());
    // Its history was kept: the step has a derivative, (−1 − 0) / 0.5.
    CHECK(rig.StepAt(1, pHold).x == doctest::Approx(-2));
  }
  SUBCASE("a missing next controller is not reported and nothing else starts") {
    cLogCapture log("ondest");
    rig.mpCtrl->SetNextController("nobody");
    // The hand-over above has switched it on, so it is switched off again to show that the unknown
    // name starts nothing.
    pHold->SetActive(false);
    rig.mpCtrl->SetActive(true);
    rig.StepAt(1);
    CHECK_FALSE(rig.mpCtrl->IsActive());
    CHECK_FALSE(pHold->IsActive());
    CHECK(log.Text().find("nobody") == std::string::npos);
  }
}

TEST_CASE("a controller with log info logs one line per update") {
  cLogCapture log("ctrllog");
  cControllerRig rig;
  rig.mpCtrl->SetType(ePhysicsControllerType_Spring);
  rig.mpCtrl->SetA(2);
  rig.mpCtrl->SetB(0.5f);
  rig.mpCtrl->SetDestValue(1);
  rig.mpCtrl->SetLogInfo(true);
  rig.StepAt(0.5f);
  // The output is 2 · 0.5 − 0.5 · 0.5 = 0.75. The text is matched exactly, down to the six
  // decimals and the spelling of the labels.
  CHECK(log.Has("spin | Input: 0.500000 Dest: 1.000000 Error: 0.500000 OutPut: 0.750000\n"));
}

TEST_CASE("a controller without a body does nothing; its record keeps the settings") {
  physrig::cFakeRig rig;
  iPhysicsController* pCtrl = rig.world->CreateController("loose");
  pCtrl->SetActive(true);
  pCtrl->Update(kStep);  // no body: nothing to drive, nothing fails

  REQUIRE(cSerializeClass::GetClass("cSaveData_iPhysicsController") != nullptr);
  CHECK(std::string(cSerializeClass::GetClass("cSaveData_iPhysicsController")->msParentName).empty());

  pCtrl->SetA(3);
  pCtrl->SetDestValue(0.5f);
  pCtrl->SetEndType(ePhysicsControllerEnd_OnMin);
  pCtrl->SetNextController("after");
  cSaveData_iPhysicsController data;
  pCtrl->SaveToSaveData(&data);
  // A body id of −1 stands for no body.
  CHECK(data.mlBodyId == -1);
  CHECK(data.mfA == 3);
  CHECK(data.mEndType == ePhysicsControllerEnd_OnMin);
  CHECK(data.mbActive);
  // The record does not make a controller by itself; its settings are loaded into one that already
  // exists, as below.
  CHECK(data.CreateSaveObject(nullptr, nullptr) == nullptr);

  iPhysicsController* pCopy = rig.world->CreateController("copy");
  pCopy->LoadFromSaveData(&data);
  // Loading replaces the name too, so the controller created as "copy" takes the saved one.
  CHECK(pCopy->GetName() == "loose");
  CHECK(pCopy->GetDestValue() == 0.5f);
  CHECK(pCopy->GetNextController() == "after");
  CHECK(pCopy->IsActive());
}
