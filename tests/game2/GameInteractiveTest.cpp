// Buttons, levers, wheels and security cameras from the shipped entity files on the real physics
// kit: the button's switching with its callback and affected entities, the lever's and the wheel's
// states, callbacks and sticking, the wheel's summed angle and connections, the camera's sweep,
// its sight of the player and its alert, each kind's record through the save file format, and
// broken entity files.
#include <doctest/doctest.h>

#include <cmath>

#include "EntityRig.h"
#include "GameButton.h"
#include "GameLamp.h"
#include "GameLever.h"
#include "GameLink.h"
#include "GameSecurityCamera.h"
#include "GameSwingDoor.h"
#include "GameWheel.h"
#include "math/Math.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsJointSlider.h"
#include "physics/PhysicsWorld.h"
#include "scene/Light3D.h"
#include "scene/World3D.h"
#include "system/SerializeClass.h"

using kes::cMatrixf;
using kes::cVector3f;

namespace {

// Radians in one degree, pi / 180. The tables and entity files use degrees, while the hinges work
// in radians.
const float kDegree = 0.017453292f;

// The cast checks that the file made the expected kind; if not, the test stops here instead of
// going on with null. Callers never delete the entity.
template <class T>
T* Make(entityrig::cEntityRig& rig, const std::string& asFile, const std::string& asName,
        const cMatrixf& a_mtx = cMatrixf::Identity) {
  auto* pEntity = dynamic_cast<T*>(rig.Create(asFile, asName, a_mtx));
  REQUIRE(pEntity != nullptr);
  return pEntity;
}

/// The record through the save file format, into a fresh record of the same class.
template <class tData>
void RoundTrip(iGameEntity* apEntity, tData* apRead) {
  // CreateSaveData hands over a new record, which is deleted once written. The values are read
  // back into another object, so a field that the file does not carry keeps its default there and
  // fails the caller's checks.
  iGameEntity_SaveData* pData = apEntity->CreateSaveData();
  apEntity->SaveToSaveData(pData);
  const std::string sFile = kestest::MakeTempDir("interactive_record") + "/record.xml";
  REQUIRE(kes::cSerializeClass::SaveToFile(pData, kestest::W(sFile), "Record"));
  delete pData;
  REQUIRE(kes::cSerializeClass::LoadFromFile(apRead, kestest::W(sFile)));
}

/// Turns the hinge's child to the angle at once (a hinge about the body's axis through the
/// pivot), as a player's hand would over several steps.
void SetHingeAngle(kes::iPhysicsJointHinge* apHinge, float afAngle) {
  kes::iPhysicsBody* pBody = apHinge->GetChildBody();
  // The turn starts from the body's setup matrix, not from where it is now, so the angle is
  // absolute: calling this with 40 and then 10 degrees leaves 10, not 50.
  const cMatrixf mtxSetup = apHinge->GetChildBodySetup();
  const cVector3f vPivot = apHinge->GetStartPivotPoint();
  cMatrixf mtx = kes::cMath::MatrixMul(kes::cMath::MatrixTranslate(vPivot * -1), mtxSetup);
  // The pin direction times the angle is used as three Euler angles, which is an exact turn only
  // when the pin lies along a coordinate axis. The pivot is moved to the origin before the turn
  // and back after it, so the body swings around the pivot.
  mtx = kes::cMath::MatrixMul(kes::cMath::MatrixRotate(apHinge->GetPinDir() * afAngle, kes::eEulerRotationOrder_XYZ),
                              mtx);
  pBody->SetMatrix(kes::cMath::MatrixMul(kes::cMath::MatrixTranslate(vPivot), mtx));
  // The body has been placed, not pushed; any speed left over would carry it away from the angle
  // just set.
  pBody->SetLinearVelocity(cVector3f(0, 0, 0));
  pBody->SetAngularVelocity(cVector3f(0, 0, 0));
}

}  // namespace

TEST_CASE("the shipped files make a button, a lever, a wheel and a camera of their kinds with their parts") {
  entityrig::cEntityRig rig;
  auto* pButton = Make<cGameButton>(rig, "button.ent", "Button1");
  CHECK(pButton->IsOn());
  CHECK(pButton->mfMaxInteractDist == doctest::Approx(1.8f));
  auto* pLever = Make<cGameLever>(rig, "lever.ent", "Lever1");
  REQUIRE(pLever->GetHinge() != nullptr);
  // These 45 degrees are the hinge's own stop. The lever counts as at its end somewhat earlier, as
  // the lever test shows at 36 degrees.
  CHECK(pLever->GetHinge()->GetMaxAngle() == doctest::Approx(45 * kDegree));
  CHECK(pLever->mbPauseControllers);
  auto* pWheel = Make<cGameWheel>(rig, "wheel.ent", "Wheel1");
  REQUIRE(pWheel->GetJoints().size() == 1);
  auto* pWheelHinge = static_cast<kes::iPhysicsJointHinge*>(pWheel->GetJoints()[0]);
  // Opened a whole turn each way for the first update.
  CHECK(pWheelHinge->GetMaxAngle() == doctest::Approx(6.2831855f));
  CHECK(pWheelHinge->GetMinAngle() == doctest::Approx(-6.2831855f));
  auto* pCamera = Make<cGameCamera>(rig, "security_camera.ent", "Camera1");
  CHECK(pCamera->CanWork());
  REQUIRE(pCamera->GetLights().size() == 1);
  CHECK(pCamera->GetLights()[0]->GetCastShadows());
  CHECK_FALSE(rig.log.Has("ERROR"));
}

TEST_CASE("pressing the button runs its callback and switches the entities of its list by kind") {
  entityrig::cEntityRig rig;
  auto* pButton = Make<cGameButton>(rig, "button.ent", "Button1");
  auto* pLamp = Make<cGameLamp>(rig, "lamp.ent", "Lamp1");
  auto* pDoor = Make<cGameSwingDoor>(rig, "door.ent", "Door1");
  auto* pLink = dynamic_cast<cGameLink*>(rig.CreateArea("link", "Link1", cVector3f(1, 2, 1), cMatrixf::Identity));
  REQUIRE(pLink != nullptr);
  iGameEntity* pCrate = rig.Create("crate.ent", "Crate1", kes::cMath::MatrixTranslate(cVector3f(3, 1, 0)));
  pButton->msCallbackFunc = "Pressed";
  // One name for each kind the button treats differently, plus "Nobody", which matches no entity
  // and must only cause a log line.
  for (const char* sName : {"Lamp1", "Door1", "Link1", "Crate1", "Nobody"}) pButton->AddAffectedEntity(sName);
  kes::iPhysicsBody* pPlate = pButton->GetBodies()[0];

  // Exactly at reach is out of reach.
  rig.Pick(pPlate, 1.8f);
  pButton->PlayerInteract();
  CHECK(pButton->IsOn());
  CHECK(rig.mScript.mvCommands.empty());

  // The button starts switched on, so the first press turns it off and the second turns it on
  // again.
  const struct {
    bool mbOn;
    const char* msCommand;
    const char* msSound;
  } kPresses[] = {{false, "Pressed(\"Button1\",false)", "ButtonOff"}, {true, "Pressed(\"Button1\",true)", "ButtonOn"}};
  for (const auto& c : kPresses) {
    INFO("pressed to " << c.mbOn);
    rig.Pick(pPlate, 1.0f);
    pButton->PlayerInteract();
    CHECK(pButton->IsOn() == c.mbOn);
    // The commands are not cleared between presses, so only the last one is compared; the total is
    // checked at the end.
    CHECK(rig.mScript.mvCommands.back() == c.msCommand);
    CHECK(rig.mpWorld->GetSoundEntity(c.msSound) != nullptr);
    // The same switch means something different for each kind: the lamp is lit, the door and the
    // link are locked, and the crate is active when the button is on.
    CHECK(pLamp->IsLit() == c.mbOn);
    CHECK(pDoor->GetLocked() == c.mbOn);
    CHECK(pLink->mbLocked == c.mbOn);
    CHECK(pCrate->IsActive() == c.mbOn);
  }
  // Once for each press: the missing name is looked up every time, and the rest of the list is
  // still switched.
  CHECK(rig.log.Count("Couldn't find game entity 'Nobody'") == 2);
  // The same state again changes nothing.
  pButton->SetOn(true, true);
  CHECK(rig.mScript.mvCommands.size() == 2);
}

TEST_CASE("a lever's state follows its hinge angle, with enter before leave at each end, and sticks") {
  entityrig::cEntityRig rig;
  // It has hinge stops at 45 degrees and ends beginning at 35, and it sticks at the minimum. That
  // puts the middle of an end at 40 degrees.
  rig.AddEntityFile("lever_sticky.ent",
                    "<Entity><MAIN Type=\"Lever\" Name=\"lever\"/><GRAPHICS ModelFile=\"lever.dae\"/>"
                    "<PHYSICS SubName=\"leverbase\" Mass=\"0\"/><PHYSICS SubName=\"lever\" Mass=\"2\"/>"
                    "<JOINT Name=\"Hinge\" MinValue=\"45\" MaxValue=\"45\"/>"
                    "<GAME MinLimit=\"-35\" MaxLimit=\"35\" StuckAtMin=\"true\" MinSound=\"door_shut\"/></Entity>");
  auto* pLever = Make<cGameLever>(rig, "lever.ent", "Lever1");
  auto* pSticky = Make<cGameLever>(rig, "lever_sticky.ent", "Lever2");
  for (cGameLever* pEach : {pLever, pSticky}) {
    pEach->SetCallback(eGameLeverAction_Enter, "In");
    pEach->SetCallback(eGameLeverAction_Leave, "Out");
  }
  kes::iPhysicsJointHinge* pHinge = pLever->GetHinge();
  // The rows depend on their order, as each starts in the state the last one left. Commands carry
  // the name, the action (0 enter, 1 leave) and a state (1 maximum, 0 middle, -1 minimum): going
  // from 40 to -36 enters -1 and then leaves 1, without passing through the middle.
  const struct {
    float mfDegrees;
    eGameLeverState mState;
    std::vector<std::string> mvCommands;
  } kCases[] = {
      {0, eGameLeverState_Middle, {}},
      {36, eGameLeverState_Max, {"In(\"Lever1\",0,1)", "Out(\"Lever1\",1,0)"}},
      {40, eGameLeverState_Max, {}},
      {-36, eGameLeverState_Min, {"In(\"Lever1\",0,-1)", "Out(\"Lever1\",1,1)"}},
      {-10, eGameLeverState_Middle, {"In(\"Lever1\",0,0)", "Out(\"Lever1\",1,-1)"}},
  };
  for (const auto& c : kCases) {
    INFO("at " << c.mfDegrees << " degrees");
    SetHingeAngle(pHinge, c.mfDegrees * kDegree);
    // Makes sure the hinge reads the angle set, so that a wrong state below can only be the
    // lever's doing.
    REQUIRE(pHinge->GetAngle() == doctest::Approx(c.mfDegrees * kDegree).epsilon(0.01));
    // Cleared for each row, so a row with an empty list proves that staying in a state runs
    // neither callback.
    rig.mScript.mvCommands.clear();
    pLever->Update(1.0f / 60);
    CHECK(pLever->GetState() == c.mState);
    CHECK(rig.mScript.mvCommands == c.mvCommands);
  }
  CHECK(rig.mpWorld->GetSoundEntity("LeverMin") != nullptr);

  // Stuck from a script at the maximum: a degree either side of the middle of its end, state
  // kept whatever the angle, the during callback still running; freed, the limits of load.
  SetHingeAngle(pHinge, 38 * kDegree);
  pLever->Update(1.0f / 60);
  // No end is named here, so the lever sticks at the one it is in; the Update before it is what
  // made that the maximum.
  pLever->SetIsStuck(true);
  // The middle of the end is 40 degrees, and one degree either side gives 39 to 41.
  CHECK(pHinge->GetMaxAngle() == doctest::Approx(41 * kDegree));
  CHECK(pHinge->GetMinAngle() == doctest::Approx(39 * kDegree));
  pLever->SetCallback(eGameLeverAction_During, "During");
  // Setting the matrix directly ignores the hinge's limits, so the lever can be put at 0 while it
  // is held at 39 to 41. The state must stay at the maximum all the same.
  SetHingeAngle(pHinge, 0);
  rig.mScript.mvCommands.clear();
  pLever->Update(1.0f / 60);
  CHECK(pLever->GetState() == eGameLeverState_Max);
  // The arguments are action 2, during, and state 1. There is no enter or leave, although the
  // hinge is in the middle.
  CHECK(rig.mScript.mvCommands == std::vector<std::string>{"During(\"Lever1\",2,1)"});
  pLever->SetIsStuck(false);
  CHECK(pHinge->GetMaxAngle() == doctest::Approx(45 * kDegree));
  CHECK(pHinge->GetMinAngle() == doctest::Approx(-45 * kDegree));
  // Stuck from a script at the minimum while between: the state stays between.
  pLever->SetStuck(eGameLeverState_Min);
  CHECK(pLever->IsStuck());
  // SetStuck does not touch the state: it is still the maximum, as at the last Update, even though
  // the hinge stands at 0.
  CHECK(pLever->GetState() == eGameLeverState_Max);

  // "StuckAtMin": reaching the minimum holds both limits a degree above the middle of that end.
  SetHingeAngle(pSticky->GetHinge(), -40 * kDegree);
  pSticky->Update(1.0f / 60);
  CHECK(pSticky->IsStuck());
  // Both limits are the same here, unlike the two-degree window above: the middle of the end is
  // -40, and one degree more gives -39.
  CHECK(pSticky->GetHinge()->GetMaxAngle() == doctest::Approx(-39 * kDegree));
  CHECK(pSticky->GetHinge()->GetMinAngle() == doctest::Approx(-39 * kDegree));
}

namespace {
/// Turns the wheel's hinge from afFromDegrees to afToDegrees in steps of 30 degrees, updating
/// the wheel after each.
void Turn(cGameWheel* apWheel, float afFromDegrees, float afToDegrees) {
  auto* pHinge = static_cast<kes::iPhysicsJointHinge*>(apWheel->GetJoints()[0]);
  // With equal angles the direction is -1, but the loop condition is 0 > 0, so nothing is turned
  // or updated.
  const float fDir = afToDegrees > afFromDegrees ? 1.0f : -1.0f;
  for (float fDeg = afFromDegrees; fDir * (afToDegrees - fDeg) > 0;) {
    // The last step is cut short to land exactly on the target: 0 to 200 goes 30, 60 and so on to
    // 180, then 200, which makes seven updates.
    fDeg = fDir > 0 ? std::min(fDeg + 30, afToDegrees) : std::max(fDeg - 30, afToDegrees);
    // A body turned to 390 degrees looks the same as one at 30, so the wheel can only learn of
    // whole turns by adding up small steps. A single jump would lose them.
    SetHingeAngle(pHinge, fDeg * kDegree);
    apWheel->Update(1.0f / 60);
  }
}
}  // namespace

TEST_CASE("a wheel sums whole turns, keeps its hinge window, enters its ends a degree early and drives") {
  entityrig::cEntityRig rig;
  auto* pWheel = Make<cGameWheel>(rig, "wheel.ent", "Wheel1");
  auto* pHinge = static_cast<kes::iPhysicsJointHinge*>(pWheel->GetJoints()[0]);
  iGameEntity* pGate = rig.Create("gate.ent", "Gate1", kes::cMath::MatrixTranslate(cVector3f(4, 0, 0)));
  rig.Create("grate.ent", "Grate1", kes::cMath::MatrixTranslate(cVector3f(-4, 0, 0)));
  auto* pSlider = dynamic_cast<kes::iPhysicsJointSlider*>(rig.mpWorld->GetPhysicsWorld()->GetJoint("Grate1_Slider"));
  REQUIRE(pSlider != nullptr);
  pWheel->SetCallback(eGameLeverAction_Enter, "In");
  // An unknown controller name is refused with a log line, and the wheel can still be connected
  // properly afterwards.
  CHECK_FALSE(pWheel->ConnectToController(pGate, "Nope", 0, 1));
  CHECK(rig.log.Has("Could not find controller 'Nope' in 'Gate1'"));
  REQUIRE(pWheel->ConnectToController(pGate, "Open", 0, 1));
  REQUIRE(pWheel->ConnectToJointLimit(pSlider, 0, 2, 0.1f));

  const float kPi = 3.1415927f;
  // The wheel goes from 0 to 720 degrees.
  const struct {
    float mfToDegrees;
    eGameLeverState mState;
    float mfHingeMax, mfHingeMin;
  } kCases[] = {
      {30, eGameLeverState_Middle, 2 * kPi, 0},  // the minimum within half a turn: at hinge 0
      {360, eGameLeverState_Middle, 2 * kPi, -2 * kPi},
      {719.5f, eGameLeverState_Max, 2 * kPi, -2 * kPi},
      {750, eGameLeverState_Max, 0, -2 * kPi},  // past the maximum: held at it
      {1080, eGameLeverState_Max, -2 * kPi, -2 * kPi},  // three turns
  };
  // Each row goes on from where the previous one stopped, so the sum builds up over the whole
  // table.
  float fFrom = 0;
  for (const auto& c : kCases) {
    INFO("turned to " << c.mfToDegrees);
    Turn(pWheel, fFrom, c.mfToDegrees);
    fFrom = c.mfToDegrees;
    // The sum is not cut off at the limit: 1080 is reported in full, past the maximum of 720.
    CHECK(pWheel->GetAngle() == doctest::Approx(c.mfToDegrees * kDegree).epsilon(0.001));
    CHECK(pWheel->GetState() == c.mState);
    CHECK(pHinge->GetMaxAngle() == doctest::Approx(c.mfHingeMax).epsilon(0.001));
    CHECK(pHinge->GetMinAngle() == doctest::Approx(c.mfHingeMin).epsilon(0.001));
  }
  // Nothing was cleared, so this is the whole run: the wheel starts in the middle and enters the
  // maximum once, at 719.5, without entering it again at 750 or 1080.
  CHECK(rig.mScript.mvCommands == std::vector<std::string>{"In(\"Wheel1\",0,1)"});
  CHECK(rig.mpWorld->GetSoundEntity("WheelMax") != nullptr);
  // From 750 to 1080 is eleven full steps, so the last update moved 30 degrees, divided by the
  // game's step size and not by the time passed to Update.
  CHECK(pWheel->GetSpeed() == doctest::Approx(30 * kDegree / rig.mpGame->GetStepSize()).epsilon(0.01));

  // Back to halfway: the controller's destination and the grate's window follow at the next update.
  Turn(pWheel, 1080, 360);
  // The wheel does not move in this update, so its speed drops to 0. 360 of 720 degrees is a half:
  // the controller aims at 0.5 of 0 to 1, and the slider at 1 of 0 to 2, with its window of 0.1
  // spread evenly around that, 0.95 to 1.05.
  pWheel->Update(1.0f / 60);
  CHECK(pWheel->GetSpeed() == doctest::Approx(0).epsilon(0.001));
  kes::iPhysicsController* pOpen = pWheel->GetController();
  REQUIRE(pOpen != nullptr);
  CHECK(pOpen->GetDestValue() == doctest::Approx(0.5f).epsilon(0.01));
  CHECK(pSlider->GetMinDistance() == doctest::Approx(0.95f).epsilon(0.01));
  CHECK(pSlider->GetMaxDistance() == doctest::Approx(1.05f).epsilon(0.01));

  // Sticking at the maximum sets the sum to the limit exactly and holds the hinge a degree wide.
  pWheel->SetStuck(eGameLeverState_Max);
  // 4 pi is 720 degrees, although the wheel had been turned back to 360.
  CHECK(pWheel->GetAngle() == doctest::Approx(4 * kPi));
  CHECK(pHinge->GetMaxAngle() - pHinge->GetMinAngle() == doctest::Approx(2 * kDegree));
  // Sticking moves the sum but not the state, so no enter callback runs for it.
  CHECK(pWheel->GetState() == eGameLeverState_Middle);
  pWheel->SetIsStuck(false);
  CHECK(pHinge->GetMaxAngle() == doctest::Approx(2 * kPi));

  // The grate's joint breaks and the world deletes it: the wheel lets go of it.
  pSlider->Break();
  // Breaking only marks the joint; this step deletes it, and pSlider must not be used from here
  // on.
  rig.mpWorld->Update(1.0f / 60);
  REQUIRE(rig.mpWorld->GetPhysicsWorld()->GetJoint("Grate1_Slider") == nullptr);
  pWheel->Update(1.0f / 60);
  CHECK(pWheel->GetConnectedJoint() == nullptr);
  CHECK(rig.log.Has("Wheel 'Wheel1' lost its joint 'Grate1_Slider'"));
}

TEST_CASE("a wheel with equal limits refuses both connections with a warning") {
  entityrig::cEntityRig rig;
  // With both limits at 90 the range is 0, so the wheel's position cannot be turned into a share
  // of it without dividing by zero. That is why both connections are refused.
  rig.AddEntityFile("wheel_flat.ent",
                    "<Entity><MAIN Type=\"Wheel\" Name=\"wheel\"/><GRAPHICS ModelFile=\"wheel.dae\"/>"
                    "<PHYSICS SubName=\"wheelmount\" Mass=\"0\"/><PHYSICS SubName=\"wheel\" Mass=\"3\"/>"
                    "<GAME MinLimit=\"90\" MaxLimit=\"90\"/></Entity>");
  auto* pWheel = Make<cGameWheel>(rig, "wheel_flat.ent", "Flat");
  iGameEntity* pGate = rig.Create("gate.ent", "Gate1", kes::cMath::MatrixTranslate(cVector3f(4, 0, 0)));
  CHECK_FALSE(pWheel->ConnectToController(pGate, "Open", 0, 1));
  CHECK_FALSE(pWheel->ConnectToJointLimit(rig.mpWorld->GetPhysicsWorld()->GetJoint("Gate1_Hinge"), 0, 90, 2));
  // Twice, once for each refused connection.
  CHECK(rig.log.Count("Wheel 'Flat' of entity file 'wheel_flat.ent' has equal limits") == 2);
  pWheel->Update(1.0f / 60);
  CHECK(pWheel->GetController() == nullptr);
  CHECK(pWheel->GetConnectedJoint() == nullptr);
}

TEST_CASE("a lever or wheel whose hinge the world destroys lets go of it and keeps still") {
  entityrig::cEntityRig rig;
  auto* pWheel = Make<cGameWheel>(rig, "wheel.ent", "Wheel1");
  auto* pLever = Make<cGameLever>(rig, "lever.ent", "Lever1");
  // The casts give both the common base type, so that one loop can run over them.
  for (iGameHingedEntity* pEntity : {static_cast<iGameHingedEntity*>(pWheel), static_cast<iGameHingedEntity*>(pLever)}) {
    INFO(pEntity->GetName());
    kes::iPhysicsJoint* pHinge = pEntity->GetJoints()[0];
    // The name is copied first because the hinge no longer exists after the call below, while the
    // entity must still be able to name it.
    const kes::tString sHinge = pHinge->GetName();
    // As a restored map whose record names the joint gone does it: no one tells the entity.
    rig.mpWorld->GetPhysicsWorld()->DestroyJoint(pHinge);
    CHECK(pEntity->GetHinge() == nullptr);
    CHECK(pEntity->GetJoints().empty());
    CHECK(pEntity->GetGoneJointNames() == std::vector<kes::tString>{sHinge});
    // The updates check that neither entity reaches for the hinge that is gone; they pass simply
    // by running through.
    for (int i = 0; i < 3; ++i) pEntity->Update(1.0f / 60);
  }
}

TEST_CASE("a camera sweeps to each end, pauses there and turns its body about the vertical") {
  entityrig::cEntityRig rig;
  const cMatrixf mtxStart = kes::cMath::MatrixTranslate(cVector3f(0, 2.5f, 0));
  auto* pCamera = Make<cGameCamera>(rig, "security_camera.ent", "Camera1", mtxStart);
  // Taken before the first update, this is the pose that the sweep's angle is measured from.
  const cMatrixf mtxBody = pCamera->GetBodies()[0]->GetWorldMatrix();
  // With the defaults: +30 degrees after about 1.05 s, a 2 s pause, about 2.1 s to -30 degrees.
  const struct {
    bool mbPausing;
    int mlSteps;
  } kPhases[] = {{false, 63}, {true, 121}, {false, 126}, {true, 121}};
  for (const auto& c : kPhases) {
    INFO((c.mbPausing ? "pausing" : "turning") << " for " << c.mlSteps);
    int lSteps = 0;
    // The cap of 1000 turns a camera that never changes phase into a failed count instead of an
    // endless loop.
    while ((pCamera->GetStopTime() > 0) == c.mbPausing && lSteps < 1000) {
      pCamera->Update(1.0f / 60);
      ++lSteps;
    }
    CHECK(lSteps == c.mlSteps);
  }
  const cMatrixf mtxNow = pCamera->GetBodies()[0]->GetWorldMatrix();
  // The expected pose is the starting one turned about the vertical by the angle the camera
  // reports, so the check holds wherever the sweep has got to.
  const cMatrixf mtxWanted = kes::cMath::MatrixMul(kes::cMath::MatrixRotateY(pCamera->GetAngle()), mtxBody);
  for (int i = 0; i < 3; ++i) {
    CHECK(mtxNow.m[i][0] == doctest::Approx(mtxWanted.m[i][0]).epsilon(0.001));
    CHECK(mtxNow.m[i][2] == doctest::Approx(mtxWanted.m[i][2]).epsilon(0.001));
  }
  // The camera turns in place, so its position must stay exactly as it was, with no tolerance.
  CHECK(mtxNow.GetTranslation() == mtxBody.GetTranslation());
}

TEST_CASE("a camera spots the player standing in its light in plain view, and alerts after four sightings") {
  entityrig::cEntityRig rig;
  rig.Player()->OnWorldLoad();
  kes::iCharacterBody* pBody = rig.Player()->GetCharacterBody();
  REQUIRE(pBody != nullptr);
  kes::iPhysicsWorld* pPhysics = rig.mpWorld->GetPhysicsWorld();
  // The camera hangs at 2.5 looking along -Z, its light tilted down 25 degrees, reaching 9.
  const struct {
    const char* msName;
    cVector3f mvPlayer;
    bool mbWall;
    bool mbSpotted;
  } kCases[] = {
      {"in the light", cVector3f(0, 1, -4), false, true},
      {"beyond its reach", cVector3f(0, 1, -8.5f), false, false},
      {"behind the camera", cVector3f(0, 1, 4), false, false},
      {"behind a wall", cVector3f(0, 1, -4), true, false},
  };
  // Every case gets its own camera 100 further along X, far outside the reach of the earlier ones,
  // which stay in the world.
  int lCamera = 0;
  for (const auto& c : kCases) {
    INFO(std::string(c.msName));
    const std::string sName = "Camera" + std::to_string(++lCamera);
    auto* pCamera = Make<cGameCamera>(rig, "security_camera.ent", sName,
                                      kes::cMath::MatrixTranslate(cVector3f(100.0f * lCamera, 2.5f, 0)));
    pCamera->Setup(-30, 30, 2, 2, 0, "Seen", "Calm");
    pBody->SetPosition(c.mvPlayer + cVector3f(100.0f * lCamera, 0, 0));
    kes::iPhysicsBody* pWall = nullptr;
    if (c.mbWall) {
      // The wall stands at Z -2, halfway to the player, where the line of sight is at height 1.75.
      // It is 4 high around 1.5, from -0.5 to 3.5, so it covers that line.
      pWall = pPhysics->CreateBody("Wall", pPhysics->CreateBoxShape(cVector3f(4, 4, 0.2f), nullptr));
      pWall->SetMass(0);
      pWall->SetMatrix(kes::cMath::MatrixTranslate(cVector3f(100.0f * lCamera, 1.5f, -2)));
    }
    rig.mScript.mvCommands.clear();
    // Tests every 0.25 s (as the steps fall, every 17th step).
    for (int i = 0; i < 45; ++i) pCamera->Update(1.0f / 60);
    // Three sightings fit into 45 steps because the first test comes near the start: for example
    // at steps 1, 18 and 35. The fourth, at 52, falls within the next 15 steps and sets off the
    // alert.
    CHECK(pCamera->GetSpottedCount() == (c.mbSpotted ? 3 : 0));
    CHECK_FALSE(pCamera->IsAlerted());
    for (int i = 0; i < 15; ++i) pCamera->Update(1.0f / 60);
    CHECK(pCamera->IsAlerted() == c.mbSpotted);
    // The start callback runs once, at the alert, and not for each sighting.
    CHECK(rig.mScript.mvCommands ==
          (c.mbSpotted ? std::vector<std::string>{"Seen(\"" + sName + "\")"} : std::vector<std::string>{}));
    // Removed again, so that each case cleans up its own wall.
    if (pWall) pPhysics->DestroyBody(pWall);
  }
}

TEST_CASE("a camera's alert flares its light, plays its sound and runs out with the stop callback") {
  entityrig::cEntityRig rig;
  rig.AddEntityFile("camera_forever.ent",
                    "<Entity><MAIN Type=\"Camera\" Name=\"cam\"/><GRAPHICS ModelFile=\"security_camera.dae\"/>"
                    "<PHYSICS SubName=\"camera\" Collides=\"true\" HasPhysics=\"true\" Mass=\"0\"/>"
                    "<GAME SpottedPlayerTime=\"0\"/>"
                    "</Entity>");
  auto* pCamera = Make<cGameCamera>(rig, "security_camera.ent", "Camera1");
  pCamera->Setup(-30, 30, 2, 2, 0.5f, "Seen", "Calm");
  kes::iLight3D* pLight = pCamera->GetLights()[0];
  // Read before the alert changes the colour, to compare with once the light has faded back.
  const kes::cColor normal = pLight->GetDiffuseColor();

  // A script's alert runs no start callback; it runs out after "SpottedPlayerTime" (4 s).
  pCamera->SetAlerted(true);
  CHECK(pLight->IsFading());
  CHECK(rig.mpWorld->GetSoundEntity("CameraAlert") != nullptr);
  const float fAngle = pCamera->GetAngle();
  // 239 steps are 3.98 s, just short of the 4 s; the two that follow make 241, or 4.02 s, and end
  // the alert.
  for (int i = 0; i < 239; ++i) pCamera->Update(1.0f / 60);
  CHECK(pCamera->IsAlerted());
  // A camera with a timed alert stands still while it lasts; the camera with an alert time of 0
  // below does not.
  CHECK(pCamera->GetAngle() == fAngle);
  for (int i = 0; i < 2; ++i) pCamera->Update(1.0f / 60);
  CHECK_FALSE(pCamera->IsAlerted());
  CHECK(rig.mScript.mvCommands == std::vector<std::string>{"Calm(\"Camera1\")"});
  // The light fades in the world's update, not in the camera's, so it has not moved until now. 70
  // steps, about 1.2 s, are enough for it to finish.
  for (int i = 0; i < 70; ++i) rig.mpWorld->Update(1.0f / 60);
  CHECK(pLight->GetDiffuseColor() == normal);
  // Switched off by a script: no callback.
  pCamera->SetAlerted(true);
  pCamera->SetAlerted(false);
  // Still only the "Calm" from the alert that ran out.
  CHECK(rig.mScript.mvCommands.size() == 1);

  // An alert time of 0 keeps the camera alerted for good while it goes on sweeping; every
  // further spotting runs the start callback again.
  auto* pForever = Make<cGameCamera>(rig, "camera_forever.ent", "Camera2");
  pForever->Setup(-30, 30, 2, 2, 0.5f, "Seen", "Calm");
  rig.mScript.mvCommands.clear();
  // Called directly, this alerts at once and needs neither a sight line nor the four sightings.
  pForever->PlayerIsSpotted();
  pForever->PlayerIsSpotted();
  for (int i = 0; i < 10; ++i) pForever->Update(1.0f / 60);
  CHECK(pForever->IsAlerted());
  CHECK(pForever->GetAngle() > 0);
  CHECK(rig.mScript.mvCommands == std::vector<std::string>{"Seen(\"Camera2\")", "Seen(\"Camera2\")"});
}

TEST_CASE("each kind's record brings it back as it was into a fresh map") {
  entityrig::cEntityRig rig;
  auto* pButton = Make<cGameButton>(rig, "button.ent", "Button1");
  auto* pLever = Make<cGameLever>(rig, "lever.ent", "Lever1");
  auto* pWheel = Make<cGameWheel>(rig, "wheel.ent", "Wheel1");
  auto* pCamera = Make<cGameCamera>(rig, "security_camera.ent", "Camera1");
  rig.Create("grate.ent", "Grate1", kes::cMath::MatrixTranslate(cVector3f(-4, 0, 0)));
  pButton->AddAffectedEntity("Lamp1");
  // Added twice on purpose: the list keeps duplicates, and the record must bring both back.
  pButton->AddAffectedEntity("Lamp1");
  pButton->SetOn(false, false);
  SetHingeAngle(pLever->GetHinge(), 40 * kDegree);
  // The state changes only in Update, so it has to run before SetIsStuck for the lever to stick at
  // its maximum.
  pLever->Update(1.0f / 60);
  pLever->SetIsStuck(true);
  pLever->SetCallback(eGameLeverAction_Leave, "LeverLeft");
  REQUIRE(pWheel->ConnectToJointLimit(rig.mpWorld->GetPhysicsWorld()->GetJoint("Grate1_Slider"), 0, 2, 0.1f));
  pWheel->SetCallback(eGameLeverAction_During, "Turning");
  // This leaves the wheel at 200 of 720 degrees, between its ends, which is why its callback later
  // reports state 0.
  Turn(pWheel, 0, 200);
  pCamera->Setup(-20, 40, 1, 3, 0.25f, "Seen", "Calm");
  for (int i = 0; i < 30; ++i) pCamera->Update(1.0f / 60);
  pCamera->SetAlerted(true);

  cGameButton_SaveData buttonRead;
  cGameLever_SaveData leverRead;
  cGameWheel_SaveData wheelRead;
  cGameCamera_SaveData cameraRead;
  // All records are written while the first map still stands; after ChangeToNewMap the entity
  // pointers above are stale.
  RoundTrip(pButton, &buttonRead);
  RoundTrip(pLever, &leverRead);
  RoundTrip(pWheel, &wheelRead);
  RoundTrip(pCamera, &cameraRead);
  // Copied for the same reason: the wheel and the camera themselves cannot be asked once the map
  // has changed.
  const float fWheelAngle = pWheel->GetAngle(), fCameraAngle = pCamera->GetAngle();

  rig.ChangeToNewMap();
  // The grate comes back before the wheel's record is loaded, since the record has to find the
  // joint again by name.
  rig.Create("grate.ent", "Grate1", kes::cMath::MatrixTranslate(cVector3f(-4, 0, 0)));
  iGameEntity_SaveData* vRecords[] = {&buttonRead, &leverRead, &wheelRead, &cameraRead};
  for (iGameEntity_SaveData* pData : vRecords) {
    // Each entity is made from the file, name and transform in its own record before the rest is
    // loaded into it.
    rig.Create(pData->msFileName, pData->msName, pData->m_mtxTransform)->LoadFromSaveData(pData);
  }
  auto* pButton2 = dynamic_cast<cGameButton*>(rig.init.mpMapHandler->GetGameEntity("Button1"));
  auto* pLever2 = dynamic_cast<cGameLever*>(rig.init.mpMapHandler->GetGameEntity("Lever1"));
  auto* pWheel2 = dynamic_cast<cGameWheel*>(rig.init.mpMapHandler->GetGameEntity("Wheel1"));
  auto* pCamera2 = dynamic_cast<cGameCamera*>(rig.init.mpMapHandler->GetGameEntity("Camera1"));
  REQUIRE((pButton2 && pLever2 && pWheel2 && pCamera2));
  CHECK_FALSE(pButton2->IsOn());
  CHECK(pButton2->GetAffectedEntities() == std::vector<kes::tString>{"Lamp1", "Lamp1"});
  CHECK(pLever2->GetState() == eGameLeverState_Max);
  CHECK(pLever2->IsStuck());
  // The stuck window of 39 to 41 degrees is back, not the 45 of the entity file.
  CHECK(pLever2->GetHinge()->GetMaxAngle() == doctest::Approx(41 * kDegree));
  CHECK(pLever2->GetCallback(eGameLeverAction_Leave) == "LeverLeft");
  CHECK(pWheel2->GetAngle() == doctest::Approx(fWheelAngle));
  // Compared with the joint of the new map, as the old one went with its world.
  CHECK(pWheel2->GetConnectedJoint() == rig.mpWorld->GetPhysicsWorld()->GetJoint("Grate1_Slider"));
  rig.mScript.mvCommands.clear();
  pWheel2->Update(1.0f / 60);
  // The restored callback runs on the first update, with action 2 and state 0, and with no enter
  // or leave caused by the loading.
  CHECK(rig.mScript.mvCommands == std::vector<std::string>{"Turning(\"Wheel1\",2,0)"});
  CHECK(pCamera2->GetAngle() == doctest::Approx(fCameraAngle));
  CHECK(pCamera2->IsAlerted());
  // Setup was given 40 in degrees, while the record holds radians.
  CHECK(cameraRead.mfMaxSearchAngle == doctest::Approx(40 * kDegree));
  CHECK(cameraRead.msAlertStopCallback == "Calm");
}

TEST_CASE("broken entity files give log lines naming the file and entities that keep still") {
  entityrig::cEntityRig rig;
  // Rows are tied to their place: the third makes "Bad3" from "bad3.ent", and some expected lines
  // spell that out. A row put in between means renumbering those after it.
  const struct {
    const char* msType;
    const char* msBody;
    const char* msLine;
  } kCases[] = {
      {"Lever", "<GAME MinLimit=\"far\" StuckAtMax=\"maybe\"/>", "MinLimit"},
      {"Lever", "", "Couldn't find game element for entity 'Bad2'"},
      {"Lever", "<GAME/>", "Lever 'Bad3' of entity file 'bad3.ent' has no hinge"},
      {"Wheel", "<GAME SpinDir=\"1x\"/>", "Wheel 'Bad4' of entity file 'bad4.ent' has no hinge"},
      {"Button", "<GAME InteractOn=\"perhaps\"/>", "InteractOn"},
      {"Camera", "<GAME AlertColor=\"1 0\"/>", "Camera 'Bad6' of entity file 'bad6.ent' has no light"},
      {"Camera", "<GAME SpottedPlayerTime=\"\"/>", "Camera 'Bad7' of entity file 'bad7.ent' has no light"},
  };
  int lCase = 0;
  for (const auto& c : kCases) {
    ++lCase;
    const std::string sFile = "bad" + std::to_string(lCase) + ".ent";
    INFO(sFile);
    rig.AddEntityFile(sFile, entityrig::EntityFile(c.msType, c.msBody));
    iGameEntity* pEntity = rig.Create(sFile, "Bad" + std::to_string(lCase), cMatrixf::Identity);
    CHECK(rig.log.Has(c.msLine));
    // The log is shared by all rows, but each file name is used only once, so this line must come
    // from the current one.
    CHECK(rig.log.Has(sFile));
    // The updates and the player's calls have no result to check; an entity lacking its hinge or
    // light must simply get through them.
    for (int i = 0; i < 3; ++i) pEntity->OnUpdate(1.0f / 60);
    pEntity->PlayerPick();
    pEntity->PlayerInteract();
  }
  // The lever from the garbled file went on with its defaults.
  auto* pLever = dynamic_cast<cGameLever*>(rig.init.mpMapHandler->GetGameEntity("Bad1"));
  REQUIRE(pLever != nullptr);
  // "far" was logged and dropped, and the lever was still made; it rests in the middle.
  CHECK(pLever->GetState() == eGameLeverState_Middle);
}
