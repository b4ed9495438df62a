// The joint, body and joint-controller script functions and the script joint callback, on
// the Bullet kit: a hinged door that runs the map script at its limits, sliders, ball joints
// and pushed bodies.
#include <cmath>

#include "ScriptRig.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJointBall.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsJointSlider.h"
#include "system/ScriptJointCallback.h"

using namespace kes;
using scriptrig::cScriptRig;

namespace {

// One simulated frame. The 150 steps used by most tests are 2.5 seconds, and 120 steps are 2
// seconds.
constexpr float kStep = 1.0f / 60.0f;
constexpr float kPi = 3.14159265f;

// Makes a 0.4 m cube with its centre at avPos. The physics world creates the body, and the tests
// use the pointer without deleting it.
iPhysicsBody* MakeBox(iPhysicsWorld* apWorld, const char* asName, float afMass, const cVector3f& avPos) {
  iPhysicsBody* pBody = apWorld->CreateBody(asName, apWorld->CreateBoxShape(cVector3f(0.4f, 0.4f, 0.4f), nullptr));
  pBody->SetMass(afMass);
  pBody->SetPosition(avPos);
  return pBody;
}

/// A 1 x 2 m door of 5 kg, hinged on the static world along its left edge (pin +y), with
/// limits of -1 and 1 radians.
struct cDoorMap {
  // The rig holds the physics world that created door and hinge. The two pointers are borrowed,
  // and hinge must not be used once a script has broken the joint.
  cScriptRig rig;
  iPhysicsBody* door = nullptr;
  iPhysicsJointHinge* hinge = nullptr;

  cDoorMap() {
    rig.MakeMap("joints");
    door = rig.physicsWorld->CreateBody("door", rig.physicsWorld->CreateBoxShape(cVector3f(1, 2, 0.1f), nullptr));
    door->SetMass(5);
    // The door is 1 m wide, so a centre at x = 0.5 puts its left edge at x = 0, on the pivot given
    // to the hinge. The null parent ties it to the static world.
    door->SetPosition(cVector3f(0.5f, 1, 0));
    hinge = rig.physicsWorld->CreateJointHinge("door_hinge", cVector3f(0, 1, 0), cVector3f(0, 1, 0), nullptr, door);
    // Limits are radians on the C++ side; the script functions work in degrees.
    hinge->SetMinAngle(-1);
    hinge->SetMaxAngle(1);
  }

  /// Turns the door with a torque about the hinge for a number of steps.
  void Turn(float afTorque, int alSteps) {
    for (int i = 0; i < alSteps; ++i) {
      // The torque is given anew before every step to keep a steady push. The lookup by name keeps
      // the loop from using the door pointer if a callback has removed the body.
      if (rig.physicsWorld->GetBody("door")) door->AddTorque(cVector3f(0, afTorque, 0));
      rig.physicsWorld->Update(kStep);
    }
  }
};

}  // namespace

TEST_CASE("a hinge at its limits runs the map script's functions once per arrival, with the joint's name") {
  cDoorMap map;
  cScriptRig& rig = map.rig;
  rig.Run("SetDoorCallbacks()");
  // An unknown callback type is warned about, and the valid ones set by the same script function
  // still take effect.
  CHECK(rig.log.Has("WARNING: Joint callback type 'OnMiddle' does not exist\n"));
  // One listener holds both names; the joint owns it.
  REQUIRE(map.hinge->GetCallback() != nullptr);
  // Confirms the kind of callback before the static_cast below, which checks nothing itself.
  CHECK(map.hinge->GetCallback()->IsScript());
  CHECK(map.hinge->GetAutoDeleteCallback());
  cScriptJointCallback* pCallback = static_cast<cScriptJointCallback*>(map.hinge->GetCallback());
  CHECK(pCallback->msMaxFunc == "OnDoorOpen");
  CHECK(pCallback->msMinFunc == "OnDoorShut");

  map.Turn(10, 150);  // held against the maximum all the while
  // The door reaches the maximum early and is pressed against it for the remaining steps, yet the
  // function runs once. Here mlInt counts arrivals at the maximum and mfFloat those at the
  // minimum.
  CHECK(rig.mlInt == 1);
  CHECK(rig.msText == "door_hinge");
  CHECK(rig.mfFloat == 0);
  // Swinging to the other limit leaves the maximum, so the next push towards it counts as a new
  // arrival and brings mlInt to 2.
  map.Turn(-10, 150);
  CHECK(rig.mfFloat == 1);
  map.Turn(10, 150);
  CHECK(rig.mlInt == 2);

  // An emptied name switches its limit off.
  pCallback->msMaxFunc.clear();
  // Both limits are visited again: the minimum's count rises to 2, while the maximum, now without
  // a function, stays at 2.
  map.Turn(-10, 150);
  map.Turn(10, 150);
  CHECK(rig.mlInt == 2);
  CHECK(rig.mfFloat == 2);
}

TEST_CASE("a limit callback may break its own joint, which goes after the step") {
  cDoorMap map;
  cScriptRig& rig = map.rig;
  rig.Run("SetBreakingCallback()");
  // The callback runs inside the physics update, so the joint has to outlive the step that is
  // still using it. Turn carries on afterwards because it touches the door and not the hinge.
  map.Turn(10, 150);
  CHECK(rig.mlInt == 1);
  // Looked up by name because map.hinge points to a joint that is gone by now.
  CHECK(rig.physicsWorld->GetJoint("door_hinge") == nullptr);
  CHECK(rig.physicsWorld->GetBody("door") == map.door);
}

TEST_CASE("limit callbacks without a map script warn instead of running") {
  cDoorMap map;
  cScriptRig& rig = map.rig;
  rig.Run("SetDoorCallbacks()");
  rig.Manager()->Destroy(rig.world->GetScript());
  // The world is told at once that it has no script; otherwise it would keep a pointer to the one
  // just destroyed. The hinge's callback still holds its function names and fires with nothing to
  // run them.
  rig.world->SetScript(nullptr);
  map.Turn(10, 150);
  CHECK(rig.log.Has("WARNING: No map script to run 'OnDoorOpen' for joint 'door_hinge'\n"));
}

TEST_CASE("joint properties: angles in degrees, distances, limits by joint kind, missing names") {
  cDoorMap map;
  cScriptRig& rig = map.rig;
  // The cart and the bob hang well above the 2 m door, so the three kinds of joint do not disturb
  // one another.
  iPhysicsBody* pCart = MakeBox(rig.physicsWorld, "cart", 2, cVector3f(0, 5, 0));
  iPhysicsJointSlider* pRail =
      rig.physicsWorld->CreateJointSlider("rail", cVector3f(0, 5, 0), cVector3f(1, 0, 0), nullptr, pCart);
  iPhysicsBody* pBob = MakeBox(rig.physicsWorld, "bob", 1, cVector3f(0, 8, 0));
  rig.physicsWorld->CreateJointBall("ball", cVector3f(0, 9, 0), nullptr, pBob);

  // Hinge limits go in as degrees and are stored as radians: 90 becomes pi / 2 and -30 becomes -pi
  // / 6. Property names match in any case.
  rig.Run("SetJoint(\"door_hinge\", \"MaxLimit\", 90)");
  rig.Run("SetJoint(\"door_hinge\", \"minlimit\", -30)");
  CHECK(map.hinge->GetMaxAngle() == doctest::Approx(kPi / 2));
  CHECK(map.hinge->GetMinAngle() == doctest::Approx(-kPi / 6));
  rig.Run("GetJoint(\"door_hinge\", \"maxlimit\")");
  CHECK(rig.mfFloat == doctest::Approx(90));
  // Pushes the door against its new limit, so the angle to be read is known: about 90 degrees,
  // with some tolerance for the give of the limit.
  map.Turn(10, 150);
  rig.Run("GetJoint(\"door_hinge\", \"ANGLE\")");
  CHECK(rig.mfFloat == doctest::Approx(90).epsilon(0.05));
  rig.Run("GetJoint(\"door_hinge\", \"angularspeed\")");
  CHECK(rig.mfFloat == doctest::Approx(map.door->GetAngularVelocity().Length()).epsilon(0.2));
  rig.Run("GetJoint(\"door_hinge\", \"Force\")");
  CHECK(rig.mfFloat >= 0);

  // A slider's limits are distances and pass through without the degree conversion, so 0.5 stays
  // 0.5.
  rig.Run("SetJoint(\"rail\", \"maxlimit\", 0.5)");
  rig.Run("SetJoint(\"rail\", \"minlimit\", -0.25)");
  CHECK(pRail->GetMaxDistance() == doctest::Approx(0.5f));
  CHECK(pRail->GetMinDistance() == doctest::Approx(-0.25f));
  rig.Run("GetJoint(\"rail\", \"minlimit\")");
  CHECK(rig.mfFloat == doctest::Approx(-0.25f));
  rig.Run("GetJoint(\"rail\", \"distance\")");
  CHECK(rig.mfFloat == doctest::Approx(pRail->GetDistance()));

  // A ball joint has no limits: setting one only wakes its bodies, reading one warns.
  pBob->SetEnabled(false);
  rig.Run("SetJoint(\"ball\", \"minlimit\", 5)");
  CHECK(pBob->GetEnabled());
  CHECK_FALSE(rig.log.Has("'minlimit' does not exist"));
  // Set to something other than 0, so the 0 checked below must come from the failed read.
  rig.mfFloat = 1;
  rig.Run("GetJoint(\"ball\", \"minlimit\")");
  CHECK(rig.mfFloat == 0);
  CHECK(rig.log.Has("WARNING: Joint property 'minlimit' does not exist!\n"));

  // An unknown property still wakes the bodies before the warning.
  pBob->SetEnabled(false);
  rig.Run("SetJoint(\"ball\", \"Colour\", 1)");
  // The bob was put to sleep just before, so being enabled now is the work of the script call,
  // even though the property is unknown.
  CHECK(pBob->GetEnabled());
  CHECK(rig.log.Has("WARNING: Joint property 'Colour' does not exist!\n"));

  rig.mfFloat = 1;
  // Joint names are matched with their case, unlike property names: "Door_Hinge" does not find
  // "door_hinge".
  rig.Run("GetJoint(\"Door_Hinge\", \"angle\")");
  CHECK(rig.mfFloat == 0);
  CHECK(rig.log.Has("WARNING: Couldn't find joint 'Door_Hinge'\n"));
}

TEST_CASE("body properties and pushes") {
  cScriptRig rig;
  rig.MakeMap("joints");
  iPhysicsBody* pBox = MakeBox(rig.physicsWorld, "box", 2, cVector3f(0, 0, 0));

  rig.Run("GetBody(\"box\", \"Mass\")");
  CHECK(rig.mfFloat == 2);

  pBox->SetLinearVelocity(cVector3f(0, 0, 3));
  rig.Run("GetBody(\"box\", \"LinearSpeed\")");
  CHECK(rig.mfFloat == doctest::Approx(3));
  // A tiny mass must be kept and not treated as zero, and setting it leaves the current velocity
  // alone.
  rig.Run("SetBody(\"box\", \"mass\", 0.0001)");
  CHECK(pBox->GetMass() == doctest::Approx(0.0001f));
  CHECK(pBox->GetLinearVelocity().z == doctest::Approx(3));
  pBox->SetAngularVelocity(cVector3f(1, 0, 0));
  // Mass 0 is the special case: it stops the body, clearing both the linear velocity of 3 and the
  // angular one just set.
  rig.Run("SetBody(\"box\", \"mass\", 0)");
  CHECK(pBox->GetLinearVelocity().Length() == 0);
  CHECK(pBox->GetAngularVelocity().Length() == 0);

  // The script passes a float for an on/off flag, and the switch lies between 0.04 and 0.05. The
  // cases alternate between off and on, so from the second onwards each check needs a real change.
  const struct {
    float mfValue;
    bool mbSet;
  } thresholds[] = {{0.04f, false}, {0.05f, true}, {0, false}, {1, true}};
  for (const auto& c : thresholds) {
    CAPTURE(c.mfValue);
    rig.Run("SetBody(\"box\", \"CollideCharacter\", " + std::to_string(c.mfValue) + ")");
    CHECK(pBox->GetCollideCharacter() == c.mbSet);
  }
  // Gravity is gravity; whether characters collide stays as it was.
  rig.Run("SetBody(\"box\", \"hasgravity\", 0)");
  CHECK_FALSE(pBox->GetGravity());
  // The last threshold case left this on, so a gravity call that wrote to the wrong flag would
  // show here.
  CHECK(pBox->GetCollideCharacter());
  rig.Run("SetBody(\"box\", \"hasgravity\", 1)");
  CHECK(pBox->GetGravity());

  rig.Run("SetBody(\"box\", \"Colour\", 1)");
  CHECK(rig.log.Has("WARNING: Body property 'Colour' does not exist!\n"));
  rig.Run("GetBody(\"box\", \"Colour\")");
  // The last value read was the speed of 3, so 0 is the answer for the unknown property.
  CHECK(rig.mfFloat == 0);
  rig.Run("GetBody(\"Box\", \"mass\")");
  CHECK(rig.log.Has("WARNING: Couldn't find Body 'Box'\n"));

  // Impulses in world and in the body's own coordinates.
  iPhysicsBody* pPuck = MakeBox(rig.physicsWorld, "puck", 2, cVector3f(5, 0, 0));
  pPuck->SetGravity(false);
  rig.Run("Push(\"puck\", \"world\", 0, 0, 2)");
  // The speed gained from an impulse of 2 is measured and not assumed; the local push further down
  // has the same size and is compared with it.
  const float fSpeed = pPuck->GetLinearVelocity().z;
  CHECK(fSpeed > 0);
  CHECK(pPuck->GetLinearVelocity().Length() == doctest::Approx(fSpeed));
  pPuck->SetLinearVelocity(cVector3f(0, 0, 0));
  // A quarter turn about y lays the body's own x axis along the world's z axis, so a local and a
  // world push along x give clearly different results.
  pPuck->SetMatrix(cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(5, 0, 0)), cMath::MatrixRotateY(kPi / 2)));
  rig.Run("Push(\"puck\", \"LOCAL\", 2, 0, 0)");
  // Takes the direction from the body's own matrix, so the test does not depend on which way a
  // positive rotation turns.
  const cVector3f vTurned = cMath::MatrixMul(pPuck->GetLocalMatrix().GetRotation(), cVector3f(1, 0, 0));
  CHECK(std::fabs(vTurned.x) < 1e-4f);
  CHECK(std::fabs(pPuck->GetLinearVelocity().x) < 1e-3f);
  CHECK(pPuck->GetLinearVelocity().z == doctest::Approx(vTurned.z * fSpeed).epsilon(0.01));
  rig.Run("Push(\"puck\", \"global\", 1, 0, 0)");
  CHECK(rig.log.Has("WARNING: Coord system type 'global' is not valid.\n"));

  // Removes the speed left by the impulses, so the force alone accounts for the result.
  pPuck->SetLinearVelocity(cVector3f(0, 0, 0));
  rig.Run("Force(\"puck\", \"world\", 0, 120, 0)");
  rig.physicsWorld->Update(kStep);
  // A force acts over the step: 120 N on 2 kg is 60 m/s² and, over 1/60 s, gives 1 m/s. Gravity is
  // off for the puck and does not add to it.
  CHECK(pPuck->GetLinearVelocity().y == doctest::Approx(1).epsilon(0.05));
}

TEST_CASE("joint controllers by name, and bodies joined by a short slider") {
  cDoorMap map;
  cScriptRig& rig = map.rig;
  iPhysicsController* pHold = rig.physicsWorld->CreateController("hold");
  iPhysicsController* pSpin = rig.physicsWorld->CreateController("spin");
  for (iPhysicsController* pController : {pHold, pSpin}) {
    pController->SetInputType(ePhysicsControllerInput_JointAngle, ePhysicsControllerAxis_X);
    pController->SetOutputType(ePhysicsControllerOutput_Force, ePhysicsControllerAxis_X);
    map.hinge->AddController(pController);
    // Both start inactive, so an active one later on was switched on by the script.
    pController->SetActive(false);
  }

  rig.Run("Controllers()");
  CHECK(pHold->IsActive());
  CHECK(pHold->GetDestValue() == doctest::Approx(0.75f));  // "destvalue" and "Other" are ignored
  // Two calls name a controller that does not exist, and each of them warns.
  CHECK(rig.log.Count("WARNING: Couldn't find controller missing in joint 'door_hinge'\n") == 2);
  rig.Run("SwitchController(\"spin\")");
  CHECK(pSpin->IsActive());
  // Switching to one controller also turns the other one off, where plain activation would leave
  // both running.
  CHECK_FALSE(pHold->IsActive());
  rig.Run("SwitchController(\"nope\")");
  CHECK(rig.log.Has("WARNING: Couldn't find controller nope in joint 'door_hinge'\n"));

  MakeBox(rig.physicsWorld, "left", 1, cVector3f(10, 0, 0));
  MakeBox(rig.physicsWorld, "right", 1, cVector3f(12, 0, 0));
  rig.Run("Attach(\"left\", \"right\", \"glue\")");
  iPhysicsJoint* pGlue = rig.physicsWorld->GetJoint("glue");
  REQUIRE(pGlue != nullptr);
  // The type is checked before the cast to a slider, since a static_cast to the wrong joint class
  // would be undefined behaviour.
  REQUIRE(pGlue->GetType() == ePhysicsJointType_Slider);
  iPhysicsJointSlider* pSlider = static_cast<iPhysicsJointSlider*>(pGlue);
  // One centimetre of play either way keeps the two bodies practically fixed to each other.
  CHECK(pSlider->GetMinDistance() == doctest::Approx(-0.01f));
  CHECK(pSlider->GetMaxDistance() == doctest::Approx(0.01f));
  // The first name given becomes the parent and the second the child.
  CHECK(pSlider->GetParentBody() == rig.physicsWorld->GetBody("left"));
  CHECK(pSlider->GetChildBody() == rig.physicsWorld->GetBody("right"));

  rig.Run("Attach(\"left\", \"missing\", \"other\")");
  CHECK(rig.log.Has("WARNING: Couldn't find Body 'missing'\n"));
}

TEST_CASE("bodies at one place are joined by a slider with a zero pin that the physics steps without NaNs") {
  cDoorMap map;
  cScriptRig& rig = map.rig;
  iPhysicsBody* pA = MakeBox(rig.physicsWorld, "same_a", 1, cVector3f(20, 0, 0));
  // With both centres at one point there is no direction from one body to the other. Normalising
  // that zero vector would divide by zero, so the pin is expected to stay exactly zero.
  iPhysicsBody* pB = MakeBox(rig.physicsWorld, "same_b", 1, cVector3f(20, 0, 0));
  rig.Run("Attach(\"same_a\", \"same_b\", \"together\")");
  iPhysicsJoint* pJoint = rig.physicsWorld->GetJoint("together");
  REQUIRE(pJoint != nullptr);
  REQUIRE(pJoint->GetType() == ePhysicsJointType_Slider);
  iPhysicsJointSlider* pSlider = static_cast<iPhysicsJointSlider*>(pJoint);
  CHECK(pSlider->GetPinDir() == cVector3f(0, 0, 0));
  CHECK(pSlider->GetMinDistance() == doctest::Approx(-0.01f));
  CHECK(pSlider->GetMaxDistance() == doctest::Approx(0.01f));

  // Pushes along all three axes, so the solver has to work on the joint in every direction.
  pB->AddImpulse(cVector3f(3, 2, 1));
  // Two seconds give a bad value time to spread: a NaN in one step carries into the positions and
  // velocities of those after it.
  for (int i = 0; i < 120; ++i) rig.physicsWorld->Update(kStep);
  auto finite = [](const cVector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  CHECK(finite(pA->GetLocalPosition()));
  CHECK(finite(pB->GetLocalPosition()));
  CHECK(finite(pB->GetLinearVelocity()));
  for (const char* sProperty : {"distance", "linearspeed", "angularspeed", "force"}) {
    CAPTURE(sProperty);
    // Starts as NaN, so a call that fails to write a result is caught by the check as well.
    rig.mfFloat = NAN;
    rig.Run(std::string("GetJoint(\"together\", \"") + sProperty + "\")");
    CHECK(std::isfinite(rig.mfFloat));
  }
}
