// Joints on the scripted kit: limit callbacks and what a limit contact sets off (listener,
// controller hand-over, limit sound), sticky ends, resting at a limit, breakage, the move
// sound and the save records.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "PhysWorldRig.h"
#include "impl/PhysicsBodyNewton.h"
#include "impl/PhysicsJointNewton.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJointBall.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsJointScrew.h"
#include "physics/PhysicsJointSlider.h"
#include "system/ScriptJointCallback.h"
#include "system/SerializeClass.h"

using namespace kes;
using physrig::cFakeRig;
using physrig::CheckVec;
using physrig::cLogCapture;

namespace {

// Drives hinge, slider, screw and ball joints on a kit that takes a joint's angle, position and
// force from the test instead of simulating them. cJointRig holds the world, one door and the
// joint under test; StepAt writes a state into the kit joint and runs one world step, in which the
// joint compares it with its limits. The results are then read from cLimitListener's strings, the
// kit's last row and result, the sounds in the world and the door's own state. MakeJoint has to
// come before KitJoint, StepAt and AddController, which use the joint it stores.
constexpr float kStep = 1.0f / 60.0f;

/// A world with a dynamic door on the static world, and a way to script its joint.
struct cJointRig : cFakeRig {
  iPhysicsBody* mpDoor;
  iPhysicsJoint* mpJoint = nullptr;

  // The mass makes the door dynamic, and gravity is off so that weight adds nothing to the
  // velocities that tests set and later compare exactly.
  cJointRig() {
    mpDoor = world->CreateBody("door_body", world->CreateBoxShape(cVector3f(1, 2, 0.1f), nullptr));
    mpDoor->SetMass(5);
    mpDoor->SetGravity(false);
  }

  /// Kind 1 hinge, 2 slider, 3 screw; limits (min, max) on the kind's scale.
  iPhysicsJoint* MakeJoint(int alKind, float afMin, float afMax, iPhysicsBody* apParent = nullptr) {
    // The pivot is half the door's 1 m width from its centre. The pin along +y is the hinge's axis
    // and also the slider's and screw's direction of travel, which is why tests give the door a
    // velocity in y to move it along the joint.
    cVector3f vPivot(-0.5f, 0, 0), vPin(0, 1, 0);
    if (alKind == ePhysicsJointType_Hinge) {
      iPhysicsJointHinge* pHinge = world->CreateJointHinge("door", vPivot, vPin, apParent, mpDoor);
      pHinge->SetMinAngle(afMin);
      pHinge->SetMaxAngle(afMax);
      mpJoint = pHinge;
    } else if (alKind == ePhysicsJointType_Slider) {
      iPhysicsJointSlider* pSlider = world->CreateJointSlider("door", vPivot, vPin, apParent, mpDoor);
      pSlider->SetMinDistance(afMin);
      pSlider->SetMaxDistance(afMax);
      mpJoint = pSlider;
    } else {
      // Whatever is neither hinge nor slider is made here as a screw, so the kind passed in must
      // be one of the three.
      iPhysicsJointScrew* pScrew = world->CreateJointScrew("door", vPivot, vPin, apParent, mpDoor);
      pScrew->SetMinDistance(afMin);
      pScrew->SetMaxDistance(afMax);
      mpJoint = pScrew;
    }
    return mpJoint;
  }

  // The implementation is a template over the joint's interface, so each kind is a different class
  // and the cast must match the type exactly. It is unchecked: mpJoint must be set, and a ball
  // joint would fall through to the screw cast.
  physkit::cKitJoint* KitJoint() {
    if (mpJoint->GetType() == ePhysicsJointType_Hinge)
      return static_cast<iPhysicsJointNewton<iPhysicsJointHinge>*>(mpJoint)->GetNewtonJoint();
    if (mpJoint->GetType() == ePhysicsJointType_Slider)
      return static_cast<iPhysicsJointNewton<iPhysicsJointSlider>*>(mpJoint)->GetNewtonJoint();
    return static_cast<iPhysicsJointNewton<iPhysicsJointScrew>*>(mpJoint)->GetNewtonJoint();
  }

  /// Puts the joint at this angle (hinge) or position (slider, screw) and runs one step.
  void StepAt(float afValue) {
    // Angle and position get the same value, so one call serves all three kinds: the hinge's
    // limits are angles, the slider's and screw's are distances.
    physkit::cFakeJointState state;
    state.mfAngle = afValue;
    state.mfPosition = afValue;
    kit.SetJointState(KitJoint(), state);
    world->Update(kStep);
  }

  // The next controller is given by name and need not exist yet: a chain can be built front to
  // back, and a wrong name shows up only when the hand-over looks for it.
  iPhysicsController* AddController(const char* asName, bool abActive, ePhysicsControllerEnd aEnd, const char* asNext) {
    iPhysicsController* pCtrl = world->CreateController(asName);
    pCtrl->SetEndType(aEnd);
    pCtrl->SetNextController(asNext);
    mpJoint->AddController(pCtrl);
    pCtrl->SetActive(abActive);
    return pCtrl;
  }
};

/// Records each limit call with what was true at that moment.
class cLimitListener : public iPhysicsJointCallback {
 public:
  // Keeps a plain pointer to the rig, so the rig must outlive the last step in which the listener
  // can be called.
  explicit cLimitListener(cJointRig* apRig) : mpRig(apRig) {}
  void OnMinLimit(iPhysicsJoint* apJoint) override { Record("min", apJoint); }
  void OnMaxLimit(iPhysicsJoint* apJoint) override { Record("max", apJoint); }
  bool IsScript() override { return false; }

  // One string per call, in the order the calls came, so its size is also the number of contacts
  // reported.
  std::vector<std::string> mvCalls;

 private:
  // Builds for example "max controller on sounds 0": the limit, whether the controller "a_close"
  // is active, and how many "door_stop" sounds exist at that moment. A joint without that
  // controller reads as "controller off", so tests that have none look only at the first word or
  // the count.
  void Record(const std::string& asWhich, iPhysicsJoint* apJoint) {
    iPhysicsController* pFirst = apJoint->GetController("a_close");
    std::string sState = pFirst && pFirst->IsActive() ? " controller on" : " controller off";
    mvCalls.push_back(asWhich + sState + " sounds " + std::to_string(mpRig->CountSounds("door_stop")));
  }
  cJointRig* mpRig;
};

}  // namespace

// Taken as real limits, 0 and 0 would make both 0.01 and 3 a contact at the maximum. Auto-sleep
// and a sticky distance of 5, wide enough to cover both values, are switched on as well to show
// that they too depend on real limits.
TEST_CASE("limits of 0 and 0 leave a joint's motion to the kit") {
  for (int lKind : {ePhysicsJointType_Hinge, ePhysicsJointType_Slider, ePhysicsJointType_Screw}) {
    CAPTURE(lKind);
    cJointRig rig;
    iPhysicsJoint* pJoint = rig.MakeJoint(lKind, 0, 0);
    cLimitListener listener(&rig);
    // The listener lives on the stack, so false tells the joint not to delete it.
    pJoint->SetCallback(&listener, false);
    pJoint->SetLimitAutoSleep(true);
    pJoint->SetStickyMaxDistance(5);
    rig.mpDoor->SetLinearVelocity(cVector3f(0, 0.5f, 0));
    // Fifteen steps are more than the ten a door may rest at a limit before it is put to sleep, so
    // a sleep started by mistake would show.
    for (int i = 0; i < 15; ++i) rig.StepAt(i % 2 ? 3.0f : 0.01f);

    CHECK(listener.mvCalls.empty());
    // A result of 0 means the joint did not take over the motion in this step; at a reached limit
    // it is 1.
    CHECK(rig.kit.GetLastJointResult(rig.KitJoint()) == 0);
    CHECK(rig.mpDoor->GetEnabled());
    CHECK(rig.mpDoor->GetLinearVelocity().y == 0.5f);  // no sticky end held it
  }
}

TEST_CASE("a limit contact calls the listener, hands over controllers and sounds once") {
  cLogCapture log("jointlimit");
  cJointRig rig;
  iPhysicsJoint* pJoint = rig.MakeJoint(ePhysicsJointType_Hinge, -1, 1);
  cLimitListener listener(&rig);
  pJoint->SetCallback(&listener, false);
  pJoint->GetMaxLimit()->msSound = "door_stop";
  // These are speeds, not angles. The door moves at 1, a quarter of the way from 0 to 4, which
  // gives the volume of 0.25 checked below.
  pJoint->GetMaxLimit()->mfMinSpeed = 0;
  pJoint->GetMaxLimit()->mfMaxSpeed = 4;
  // The first two end at the maximum, so one contact passes control from a_close through b_mid to
  // c_open. That one ends at the minimum and therefore stays active.
  iPhysicsController* pA = rig.AddController("a_close", true, ePhysicsControllerEnd_OnMax, "b_mid");
  iPhysicsController* pB = rig.AddController("b_mid", false, ePhysicsControllerEnd_OnMax, "c_open");
  iPhysicsController* pC = rig.AddController("c_open", false, ePhysicsControllerEnd_OnMin, "nowhere");
  rig.mpDoor->SetLinearVelocity(cVector3f(0, 0, 1));

  // The door stays past its maximum of 1 for five steps, yet this must count as a single contact.
  for (int i = 0; i < 5; ++i) rig.StepAt(1.2f);

  // The listener came first: the controllers had not moved and no sound played yet.
  CHECK(listener.mvCalls == std::vector<std::string>{"max controller on sounds 0"});
  // A chain of controllers that end at the maximum advances in one pass.
  CHECK_FALSE(pA->IsActive());
  CHECK_FALSE(pB->IsActive());
  CHECK(pC->IsActive());
  REQUIRE(rig.CountSounds("door_stop") == 1);
  cSoundEntity* pSound = rig.world3D.GetSoundEntity("LimitSound");
  CHECK(pSound->GetVolume() == doctest::Approx(0.25f));
  // The kit was asked to stop the hinge at the maximum, pushing only back.
  physkit::cKitJointRow row = rig.kit.GetLastJointRow(rig.KitJoint(), 0);
  CHECK(rig.kit.GetLastJointResult(rig.KitJoint()) == 1);
  CHECK(row.mfMaxFriction == 0);
  CHECK(row.mfAccel == doctest::Approx(rig.kit.HingeCalculateStopAlpha(rig.KitJoint(), &row, 1)));
  // At 1.2 the hinge is 0.2 past its limit, so the correction has to point towards smaller angles.
  CHECK(row.mfAccel < 0);

  SUBCASE("leaving the limit and reaching the other one is a new contact") {
    // 0.5 is well inside -1 to 1 and ends the contact; without this step the joint would go from
    // one limit straight to the other.
    rig.StepAt(0.5f);
    CHECK_FALSE(pJoint->IsLimitReached());
    for (int i = 0; i < 3; ++i) rig.StepAt(-1.5f);
    CHECK(listener.mvCalls.size() == 2);
    // The controller reads as off because the first contact already ended a_close, and the one
    // sound is from that contact, as the minimum has none set.
    CHECK(listener.mvCalls[1] == "min controller off sounds 1");
    // The ending controller is switched off even though its successor cannot be found; the missing
    // name only causes a warning.
    CHECK_FALSE(pC->IsActive());
    CHECK(log.Has("WARNING: Controller 'nowhere' does not exist in joint 'door'\n"));
    // The mirror of the maximum: here the lower bound is 0, so the stop can push only towards
    // larger angles.
    CHECK(rig.kit.GetLastJointRow(rig.KitJoint(), 0).mfMinFriction == 0);
  }
  SUBCASE("coming back to the same limit repeats listener and sound") {
    rig.StepAt(0.5f);
    rig.StepAt(1.2f);
    CHECK(listener.mvCalls.size() == 2);
    CHECK(rig.CountSounds("door_stop") == 2);
  }
}

// Leaving takes more than crossing back over the limit. With a range of 2, 0.005 inside still
// counts as contact and 0.1 does not; with a range of only 0.02, 0.006 inside is already enough to
// leave. Without such a margin a joint trembling at its stop would call the listener and play its
// sound again and again.
TEST_CASE("a limit contact lasts until the joint is clearly inside its limits") {
  // Values the joint passes through after reaching its maximum of 1 (from a minimum of -1, or of
  // 0.98 for a narrow joint), and how many arrivals the listener has seen after the last.
  struct cCase {
    const char* msWhat;
    float mfMin;
    std::vector<float> mvValues;
    int mlMax, mlMin;
  };
  const cCase cases[] = {
      {"wavering across the limit", -1, {1.1f, 0.999f, 1.1f, 0.995f, 1.05f}, 1, 0},
      {"clearly back inside and again at the limit", -1, {1.1f, 0.9f, 1.1f}, 2, 0},
      {"from the maximum to near the minimum and past it", -1, {1.1f, -0.995f, -1.1f}, 1, 1},
      {"a narrow joint leaves its limit nearer to it", 0.98f, {1.1f, 0.994f, 1.1f}, 2, 0},
  };
  for (int lKind : {ePhysicsJointType_Hinge, ePhysicsJointType_Slider, ePhysicsJointType_Screw}) {
    for (const cCase& c : cases) {
      CAPTURE(lKind);
      CAPTURE(c.msWhat);
      // The contact is remembered in the joint, so each row needs a fresh rig or the previous
      // row's last value would carry over.
      cJointRig rig;
      iPhysicsJoint* pJoint = rig.MakeJoint(lKind, c.mfMin, 1);
      cLimitListener listener(&rig);
      pJoint->SetCallback(&listener, false);
      for (float fValue : c.mvValues) rig.StepAt(fValue);
      int lMax = 0, lMin = 0;
      // rfind with position 0 only tests whether the string starts with "max"; the chosen counter
      // is then incremented.
      for (const std::string& sCall : listener.mvCalls) (sCall.rfind("max", 0) == 0 ? lMax : lMin)++;
      CHECK(lMax == c.mlMax);
      CHECK(lMin == c.mlMin);
    }
  }
}

// The volume is the speed's place in the range: for speed 2 between 1 and 3 it is (2 - 1) / (3 -
// 1) = 0.5. It is capped at 1, and an empty range gives 1 instead of dividing by zero.
TEST_CASE("a limit sound's volume follows the relative speed") {
  struct cCase {
    // The first two are the limit effect's speed range; the joint's own limits are -1 and 1 in
    // each row.
    float mfMin, mfMax, mfSpeed;
    int mlSounds;
    float mfVolume;
  };
  const cCase cases[] = {
      {1, 3, 2, 1, 0.5f},  // half way
      {1, 3, 9, 1, 1.0f},  // faster counts as the maximum
      {1, 1, 1, 1, 1.0f},  // no range: full volume
      {1, 3, 0.5f, 0, 0},  // too slow: silent
  };
  for (const cCase& c : cases) {
    CAPTURE(c.mfSpeed);
    cJointRig rig;
    iPhysicsJoint* pJoint = rig.MakeJoint(ePhysicsJointType_Slider, -1, 1);
    pJoint->GetMinLimit()->msSound = "slide_stop";
    pJoint->GetMinLimit()->mfMinSpeed = c.mfMin;
    pJoint->GetMinLimit()->mfMaxSpeed = c.mfMax;
    rig.mpDoor->SetLinearVelocity(cVector3f(0, c.mfSpeed, 0));
    rig.StepAt(-2);
    REQUIRE(rig.CountSounds("slide_stop") == c.mlSounds);
    // The silent row creates no sound entity, so there is nothing to look up.
    if (c.mlSounds) CHECK(rig.world3D.GetSoundEntity("LimitSound")->GetVolume() == doctest::Approx(c.mfVolume));
    // Still at the limit: the contact was counted even when it was silent.
    rig.mpDoor->SetLinearVelocity(cVector3f(0, 9, 0));
    rig.StepAt(-2);
    CHECK(rig.CountSounds("slide_stop") == c.mlSounds);
  }
}

// 0.7 is above the maximum of 0.5 and below the minimum of 1 at the same time, so whichever limit
// is tested first wins.
TEST_CASE("which limit a value beyond both counts as depends on the kind") {
  struct cCase {
    int mlKind;
    float mfValue;
    const char* msExpected;
  };
  // Minimum 1 above maximum 0.5: the hinge tests the maximum first, slider and screw the minimum.
  const cCase cases[] = {
      {ePhysicsJointType_Hinge, 0.7f, "max"},
      {ePhysicsJointType_Slider, 0.7f, "min"},
      {ePhysicsJointType_Screw, 0.7f, "min"},
  };
  for (const cCase& c : cases) {
    CAPTURE(c.mlKind);
    cJointRig rig;
    iPhysicsJoint* pJoint = rig.MakeJoint(c.mlKind, 1, 0.5f);
    cLimitListener listener(&rig);
    pJoint->SetCallback(&listener, false);
    rig.StepAt(c.mfValue);
    // Only one limit may be reported in a step, even though the value is beyond both.
    REQUIRE(listener.mvCalls.size() == 1);
    CHECK(listener.mvCalls[0].rfind(c.msExpected, 0) == 0);
  }
}

// The angle wraps at half a turn, so a small movement past it reads as a jump of nearly 2 pi. From
// -2.9 to 3.0 is 5.9 rad, about 338 degrees; taken at face value, 3.0 would be a false contact at
// the maximum of 1.
TEST_CASE("a hinge angle that jumps by more than 300 degrees counts as inside its limits once") {
  cJointRig rig;
  iPhysicsJoint* pJoint = rig.MakeJoint(ePhysicsJointType_Hinge, -3.1f, 1);
  cLimitListener listener(&rig);
  pJoint->SetCallback(&listener, false);
  // Inside the limits, and the angle from which the next step's jump is measured.
  rig.StepAt(-2.9f);
  rig.StepAt(3.0f);  // wrapped round: a jump of 5.9 rad
  CHECK(listener.mvCalls.empty());
  CHECK(rig.kit.GetLastJointResult(rig.KitJoint()) == 0);
  // The same angle again is no jump, so it is now believed and reported as past the maximum.
  rig.StepAt(3.0f);
  CHECK(listener.mvCalls.size() == 1);
}

// With a maximum of 1 and a sticky distance of 0.1 the hold works from about 0.9 up to 1: 0.95 is
// held, 0.8 is too far away and 1.05 is already past the limit. A joint with no parent hangs on
// the static world and counts as having a static one.
TEST_CASE("sticky ends hold the child only on a static parent and inside the limits") {
  struct cCase {
    int mlParent;  // 0 none, 1 static, 2 dynamic
    float mfAngle;
    bool mbHeld;
  };
  const cCase cases[] = {{0, 0.95f, true}, {1, 0.95f, true}, {2, 0.95f, false}, {0, 0.8f, false}, {0, 1.05f, false}};
  for (const cCase& c : cases) {
    CAPTURE(c.mlParent);
    CAPTURE(c.mfAngle);
    cJointRig rig;
    iPhysicsBody* pParent = nullptr;
    if (c.mlParent) {
      pParent = rig.world->CreateBody("frame", rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
      // Mass 0 makes the parent static, any other mass dynamic.
      pParent->SetMass(c.mlParent == 2 ? 1.0f : 0.0f);
    }
    iPhysicsJoint* pJoint = rig.MakeJoint(ePhysicsJointType_Hinge, -1, 1, pParent);
    pJoint->SetStickyMaxDistance(0.1f);
    // Both velocities start above zero, so a zero after the step can only come from the hold.
    rig.mpDoor->SetLinearVelocity(cVector3f(1, 0, 0));
    rig.mpDoor->SetAngularVelocity(cVector3f(0, 1, 0));
    rig.StepAt(c.mfAngle);
    CHECK((rig.mpDoor->GetLinearVelocity().x == 0) == c.mbHeld);
    CHECK((rig.mpDoor->GetAngularVelocity().y == 0) == c.mbHeld);
  }
}

// 0.99 has not reached the maximum of 1 but is near enough to count as resting. Ten such steps
// leave the door awake and the eleventh puts it to sleep.
TEST_CASE("a child resting at a limit is put to sleep after the auto-sleep steps") {
  cJointRig rig;
  iPhysicsJoint* pJoint = rig.MakeJoint(ePhysicsJointType_Hinge, -1, 1);
  pJoint->SetLimitAutoSleep(true);
  for (int i = 0; i < 10; ++i) rig.StepAt(0.99f);
  CHECK(rig.mpDoor->GetEnabled());
  rig.StepAt(0.99f);
  CHECK_FALSE(rig.mpDoor->GetEnabled());

  SUBCASE("moving away from the limit restarts the count") {
    // The door is asleep from the steps above and has to be woken before it can move away.
    rig.mpDoor->SetEnabled(true);
    rig.StepAt(0.5f);
    CHECK(pJoint->GetLimitStepCount() == 0);
  }
}

TEST_CASE("a child kept awake on purpose is not put to sleep at its limit") {
  // A body the player holds has its auto-disable off; resting at its limit it stays awake, and
  // once let go it rests its full count of steps there before it sleeps.
  cJointRig rig;
  iPhysicsJoint* pJoint = rig.MakeJoint(ePhysicsJointType_Hinge, -1, 1);
  pJoint->SetLimitAutoSleep(true);
  rig.mpDoor->SetAutoDisable(false);
  for (int i = 0; i < 30; ++i) rig.StepAt(0.99f);
  CHECK(rig.mpDoor->GetEnabled());
  // The count is kept at 0 while auto-disable is off. If it ran on, the door would fall asleep on
  // the first step after being let go instead of the eleventh.
  CHECK(pJoint->GetLimitStepCount() == 0);

  rig.mpDoor->SetAutoDisable(true);
  for (int i = 0; i < 10; ++i) rig.StepAt(0.99f);
  CHECK(rig.mpDoor->GetEnabled());
  rig.StepAt(0.99f);
  CHECK_FALSE(rig.mpDoor->GetEnabled());
}

TEST_CASE("a joint breaks at its break force or when broken by hand, at the next step") {
  struct cCase {
    bool mbBreakable;
    bool mbBreakByHand;
    float mfForce;
    const char* msSound;
    bool mbBroken;
  };
  // The joint breaks when the force reaches 5, so 5 breaks it and 4.9 does not. In the last row it
  // is not breakable, and even a force of 100 leaves it whole.
  const cCase cases[] = {
      {false, true, 0, "", true},      // Break works on a joint that is not breakable
      {true, false, 10, "", true},     // broken without a sound
      {true, false, 5, "snap", true},  // exactly the break force
      {true, false, 4.9f, "snap", false}, {false, false, 100, "snap", false},
  };
  for (const cCase& c : cases) {
    CAPTURE(c.mfForce);
    cJointRig rig;
    iPhysicsJoint* pJoint = rig.MakeJoint(ePhysicsJointType_Hinge, 0, 0);
    pJoint->SetBreakable(c.mbBreakable);
    pJoint->SetBreakForce(5);
    pJoint->SetBreakSound(c.msSound);
    if (c.mbBreakByHand) pJoint->Break();
    physkit::cFakeJointState state;
    state.mvForce = cVector3f(0, c.mfForce, 0);
    rig.kit.SetJointState(rig.KitJoint(), state);
    // Counted after Break and before the step: the drop by one below shows that Break only marks
    // the joint and that the step removes it.
    int lKitJoints = rig.kit.GetJointCount();
    rig.world->Update(kStep);

    // The checks ask the world, the kit and the door, because after a break pJoint no longer
    // refers to a joint of the world and must not be used.
    CHECK((rig.world->GetJoint("door") == nullptr) == c.mbBroken);
    CHECK(rig.kit.GetJointCount() == lKitJoints - (c.mbBroken ? 1 : 0));
    CHECK(rig.mpDoor->GetJointNum() == (c.mbBroken ? 0 : 1));
    bool bSound = c.mbBroken && std::string(c.msSound) == "snap";
    REQUIRE(rig.CountSounds("snap") == (bSound ? 1 : 0));
    // The pivot of a joint on the static world stays where it was made.
    if (bSound) CheckVec(rig.world3D.GetSoundEntity("BreakSound")->GetLocalPosition(), cVector3f(-0.5f, 0, 0));
  }
}

TEST_CASE("the move sound starts on the fourth check above its start speed and follows the speed") {
  cJointRig rig;
  iPhysicsJoint* pJoint = rig.MakeJoint(ePhysicsJointType_Slider, 0, 0);
  pJoint->SetMoveSound("slide_loop");
  pJoint->SetMoveSpeedType(ePhysicsJointSpeed_Linear);
  pJoint->SetMinMoveSpeed(0.25f);
  pJoint->SetMinMoveFreqSpeed(0.5f);
  pJoint->SetMinMoveFreq(0.5f);
  pJoint->SetMinMoveVolume(0.2f);
  pJoint->SetMiddleMoveSpeed(1);
  pJoint->SetMiddleMoveVolume(0.6f);
  pJoint->SetMaxMoveFreqSpeed(3);
  pJoint->SetMaxMoveFreq(2);
  pJoint->SetMaxMoveVolume(1);

  rig.mpDoor->SetLinearVelocity(cVector3f(0, 1, 0));
  // Each subcase starts with three of the four checks already counted, so one more update at this
  // speed starts the sound.
  for (int i = 0; i < 3; ++i) rig.world->Update(kStep);
  CHECK(rig.CountSounds("slide_loop") == 0);

  SUBCASE("one check at or below the start speed restarts the count") {
    // Exactly the start speed is not above it, so this check sets the count back to zero and four
    // new ones are needed.
    rig.mpDoor->SetLinearVelocity(cVector3f(0, 0.25f, 0));
    rig.world->Update(kStep);
    rig.mpDoor->SetLinearVelocity(cVector3f(0, 1, 0));
    for (int i = 0; i < 3; ++i) rig.world->Update(kStep);
    CHECK(rig.CountSounds("slide_loop") == 0);
    rig.world->Update(kStep);
    CHECK(rig.CountSounds("slide_loop") == 1);
  }
  SUBCASE("playing, it follows the speed, sits at the pivot and stops at the stop speed") {
    rig.world->Update(kStep);
    REQUIRE(rig.CountSounds("slide_loop") == 1);
    cSoundEntity* pSound = pJoint->GetSound();
    REQUIRE(pSound != nullptr);
    CHECK_FALSE(pSound->IsSaved());

    // At the middle speed of 1 the frequency is 1 and the volume is the middle volume of 0.6.
    rig.world->Update(kStep);  // at the middle speed
    cSoundEntry* pEntry = pSound->GetSoundEntry(eSoundEntityType_Main);
    CHECK(pEntry->mfNormalSpeed == doctest::Approx(1));
    CHECK(pEntry->mfNormalVolumeMul == doctest::Approx(0.6f));
    CheckVec(pSound->GetLocalPosition(), cVector3f(-0.5f, 0, 0));

    // Awake or not, a child whose placement did not change counts as still.
    rig.kit.SetBodyAwake(static_cast<cPhysicsBodyNewton*>(rig.mpDoor)->GetNewtonBody(), false);
    rig.world->Update(kStep);
    CHECK(pJoint->GetSound() == nullptr);
    // The joint lets go of its sound at once, but the entity lives on while it fades, which is why
    // the test kept its own pointer.
    CHECK(pSound->IsFadingOut());
    CHECK(pEntry->mfNormalVolumeFadeSpeed == doctest::Approx(-4.3f));
  }
  // Stopping below the start speed keeps a door that moves at about 0.25 from switching its sound
  // on and off. At 0.11 a playing sound goes on, though that speed could not have started it.
  SUBCASE("with a start speed of 0.25 it stops at 0.1, not before") {
    rig.world->Update(kStep);
    REQUIRE(pJoint->GetSound() != nullptr);
    rig.mpDoor->SetLinearVelocity(cVector3f(0, 0.11f, 0));
    rig.world->Update(kStep);
    CHECK(pJoint->GetSound() != nullptr);
    rig.mpDoor->SetLinearVelocity(cVector3f(0, 0.1f, 0));
    rig.world->Update(kStep);
    CHECK(pJoint->GetSound() == nullptr);
  }
}

// Two straight lines meet at the middle speed of 2, where the frequency is 1. Speed 3 is half way
// to 4 and gives 1.5 and 0.8; 1.25 is half way from 0.5 to 2 and gives 0.75 and 0.4. The sign is
// ignored, and speeds outside 0.5 to 4 give the values at the ends.
TEST_CASE("the move sound's frequency and volume follow the speed linearly about the middle") {
  cJointRig rig;
  iPhysicsJoint* pJoint = rig.MakeJoint(ePhysicsJointType_Hinge, 0, 0);
  pJoint->SetMinMoveFreqSpeed(0.5f);
  pJoint->SetMinMoveFreq(0.5f);
  pJoint->SetMinMoveVolume(0.2f);
  pJoint->SetMiddleMoveSpeed(2);
  pJoint->SetMiddleMoveVolume(0.6f);
  pJoint->SetMaxMoveFreqSpeed(4);
  pJoint->SetMaxMoveFreq(2);
  pJoint->SetMaxMoveVolume(1);
  struct cCase {
    float mfSpeed, mfFreq, mfVol;
  };
  const cCase cases[] = {{2, 1, 0.6f}, {3, 1.5f, 0.8f},    {-3, 1.5f, 0.8f}, {4, 2, 1},
                         {9, 2, 1},    {0.5f, 0.5f, 0.2f}, {0, 0.5f, 0.2f},  {1.25f, 0.75f, 0.4f}};
  for (const cCase& c : cases) {
    CAPTURE(c.mfSpeed);
    float fFreq = 0, fVol = 0;
    pJoint->CalcSoundFreq(c.mfSpeed, &fFreq, &fVol);
    CHECK(fFreq == doctest::Approx(c.mfFreq));
    CHECK(fVol == doctest::Approx(c.mfVol));
  }
}

TEST_CASE("a joint keeps one controller per name and destroys its kit joint with itself") {
  cJointRig rig;
  iPhysicsJoint* pJoint = rig.MakeJoint(ePhysicsJointType_Hinge, 0, 0);
  iPhysicsController* pFirst = rig.AddController("open", false, ePhysicsControllerEnd_Null, "");
  iPhysicsController* pSecond = rig.world->CreateController("open");
  pJoint->AddController(pSecond);
  CHECK(pJoint->GetController("open") == pFirst);
  // The second controller is tied to the door and the joint although its name is taken; only the
  // lookup by name keeps the first.
  CHECK(pSecond->GetBody() == rig.mpDoor);
  CHECK(pSecond->GetJoint() == pJoint);

  iPhysicsController* pClose = rig.AddController("close", true, ePhysicsControllerEnd_Null, "");
  // An unknown name must change nothing: were the others switched off before the lookup, the joint
  // would be left without an active controller.
  CHECK_FALSE(pJoint->ChangeController("missing"));
  CHECK(pClose->IsActive());
  CHECK(pJoint->ChangeController("open"));
  CHECK(pFirst->IsActive());
  CHECK_FALSE(pClose->IsActive());

  pJoint->SetAllControllersPaused(true);
  CHECK(pFirst->IsPaused());
  CHECK(pClose->IsPaused());

  std::vector<std::string> vNames;
  cPhysicsControllerIterator it = pJoint->GetControllerIterator();
  while (it.HasNext()) vNames.push_back(it.Next()->GetName());
  // The order is by name, not by time of adding, since "open" was added first. The second "open"
  // does not appear.
  CHECK(vNames == std::vector<std::string>{"close", "open"});

  int lKitJoints = rig.kit.GetJointCount();
  rig.world->DestroyJoint(pJoint);
  CHECK(rig.kit.GetJointCount() == lKitJoints - 1);
  CHECK(rig.mpDoor->GetJointNum() == 0);
}

TEST_CASE("a ball joint passes its cone limits to the kit") {
  cJointRig rig;
  // This joint is not stored in mpJoint, so KitJoint, StepAt and AddController cannot be used in
  // this test.
  iPhysicsJointBall* pBall = rig.world->CreateJointBall("ball", cVector3f(0, 1, 0), nullptr, rig.mpDoor);
  CHECK(pBall->GetType() == ePhysicsJointType_Ball);
  // A ball joint is made without a pin, so its direction is zero until the cone limits supply one.
  CheckVec(pBall->GetPinDir(), cVector3f(0, 0, 0));
  pBall->SetConeLimits(cVector3f(0, -1, 0), 0.5f, 0.25f);
  CHECK(rig.kit.CountCalls("BallSetConeLimits") == 1);
  CheckVec(pBall->GetPinDir(), cVector3f(0, -1, 0));
  CheckVec(pBall->GetConePin(), cVector3f(0, -1, 0));
  CHECK(pBall->GetMaxConeAngle() == 0.5f);
  CHECK(pBall->GetMaxTwistAngle() == 0.25f);
}

TEST_CASE("the joint save records are registered and a hinge writes itself into one") {
  struct cReg {
    const char* msName;
    const char* msParent;
    bool mbFactory;
  };
  const cReg regs[] = {{"cJointLimitEffect", "", true},
                       {"cSaveData_iPhysicsJoint", "iSaveData", false},
                       {"cSaveData_iPhysicsJointBall", "cSaveData_iPhysicsJoint", true},
                       {"cSaveData_iPhysicsJointHinge", "cSaveData_iPhysicsJoint", true},
                       {"cSaveData_iPhysicsJointSlider", "cSaveData_iPhysicsJoint", true},
                       {"cSaveData_iPhysicsJointScrew", "cSaveData_iPhysicsJoint", true}};
  for (const cReg& reg : regs) {
    CAPTURE(reg.msName);
    cSerializeSavedClass* pClass = cSerializeClass::GetClass(reg.msName);
    REQUIRE(pClass != nullptr);
    CHECK(std::string(pClass->msParentName) == reg.msParent);
    // The common joint record has no create function: it only serves as parent to the records of
    // the four kinds, which can be created by name.
    CHECK((pClass->mpCreateFunc != nullptr) == reg.mbFactory);
  }

  cJointRig rig;
  iPhysicsJoint* pJoint = rig.MakeJoint(ePhysicsJointType_Hinge, -0.5f, 1.5f);
  pJoint->SetMoveSound("creak");
  pJoint->GetMaxLimit()->msSound = "bang";
  pJoint->SetBreakable(true);
  // Added in reverse order on purpose: the record below must list them by name.
  rig.AddController("z_last", true, ePhysicsControllerEnd_Null, "");
  rig.AddController("a_first", false, ePhysicsControllerEnd_OnMax, "z_last");
  // Allocated with new because the joint is told to delete it. No step is run in this test, so the
  // callback is never called and needs no script.
  cScriptJointCallback* pCallback = new cScriptJointCallback(nullptr);
  pCallback->msMaxFunc = "OnDoorOpen";
  pJoint->SetCallback(pCallback, true);

  cSaveData_iPhysicsJointHinge saved;
  pJoint->SaveToSaveData(&saved);
  // Through a save file and back.
  std::string sPath = kestest::MakeTempDir("jointrecord") + "/joint.sav";
  REQUIRE(cSerializeClass::SaveToFile(&saved, cString::To16Char(sPath), "SaveGame"));
  // A second, empty record is filled, so the values checked below can only have come through the
  // file.
  cSaveData_iPhysicsJointHinge data;
  REQUIRE(cSerializeClass::LoadFromFile(&data, cString::To16Char(sPath)));
  CHECK(data.msName == "door");
  // No body stands for the static world, so its id is saved as -1.
  CHECK(data.mlParentBodyId == -1);
  CHECK(data.mlChildBodyId == rig.mpDoor->GetSaveObjectId());
  CHECK(data.mfMinAngle == -0.5f);
  CHECK(data.mfMaxAngle == 1.5f);
  CHECK(data.msMoveSound == "creak");
  CHECK(data.mMaxLimit.msSound == "bang");
  CHECK(data.mbBreakable);
  CHECK(data.msCallbackMaxFunc == "OnDoorOpen");
  CHECK(data.msCallbackMinFunc.empty());
  CHECK(data.mbAutoDeleteCallback);
  REQUIRE(data.mlstControllers.Size() == 2);
  cContainerListIterator<cSaveData_iPhysicsController> it = data.mlstControllers.GetIterator();
  CHECK(it.Next().msName == "a_first");
  cSaveData_iPhysicsController& last = it.Next();
  CHECK(last.msName == "z_last");
  CHECK(last.mbActive);
  CHECK(last.mlJointId == pJoint->GetSaveObjectId());

  // Loading into another hinge restores the limits and recreates the controllers.
  iPhysicsBody* pOther = rig.world->CreateBody("other", rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
  iPhysicsJointHinge* pCopy =
      rig.world->CreateJointHinge("copy", cVector3f(0, 0, 0), cVector3f(0, 1, 0), nullptr, pOther);
  pCopy->LoadFromSaveData(&data);
  CHECK(pCopy->GetMaxAngle() == 1.5f);
  CHECK(pCopy->GetMinAngle() == -0.5f);
  REQUIRE(pCopy->GetController("z_last") != nullptr);
  CHECK(pCopy->GetController("z_last")->IsActive());
  // The controller belongs to the new hinge's own child, not to the door whose id is in the
  // record.
  CHECK(pCopy->GetController("z_last")->GetBody() == pOther);
  // Loading has two stages: limits and controllers are checked straight after LoadFromSaveData,
  // the script callback only after this call.
  pCopy->SaveDataSetup(nullptr, nullptr);
  REQUIRE(pCopy->GetCallback() != nullptr);
  CHECK(pCopy->GetCallback()->IsScript());
  CHECK(static_cast<cScriptJointCallback*>(pCopy->GetCallback())->msMaxFunc == "OnDoorOpen");
}
