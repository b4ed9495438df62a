// Swing doors and lamps on the real physics kit: the door's stop controllers, locking, use and
// breaking; the lamp's switching with and without fades, flicker and its item.
#include <doctest/doctest.h>

#include <cmath>

#include "EffectHandler.h"
#include "Effect_SubTitle.h"
#include "EntityRig.h"
#include "GameLamp.h"
#include "GameSwingDoor.h"
#include "graphics/Billboard.h"
#include "math/Math.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsJointBall.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsWorld.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"
#include "scene/World3D.h"

using kes::cMatrixf;
using kes::cVector3f;

namespace {

/// The door's file with another GAME element.
std::string DoorFile(const std::string& asGame) {
  // The caller passes asGame as one complete element. It is pasted in as it stands, so its quotes
  // and closing slash must already be right.
  return "<Entity><MAIN Type=\"SwingDoor\" Name=\"door\"/><GRAPHICS ModelFile=\"door.dae\"/>"
         "<PHYSICS SubName=\"door\" Material=\"Wood\" Mass=\"12\"/>"
         "<JOINT Name=\"Hinge\" MinValue=\"0\" MaxValue=\"100\"/>" +
         asGame + "</Entity>";
}

// Creates the door at the identity transform and ends the test unless the result is a swing door
// with exactly one joint. Hinge() takes joint 0 without looking, so it leans on this check.
cGameSwingDoor* MakeDoor(entityrig::cEntityRig& rig, const std::string& asFile, const std::string& asName) {
  auto* pDoor = dynamic_cast<cGameSwingDoor*>(rig.Create(asFile, asName, cMatrixf::Identity));
  REQUIRE(pDoor != nullptr);
  REQUIRE(pDoor->GetJoints().size() == 1);
  return pDoor;
}

// An unchecked downcast of joint 0, valid only while the door still has its joint and that joint
// is a hinge. Breaking a door empties GetJoints(), so this must not be called afterwards.
kes::iPhysicsJointHinge* Hinge(cGameSwingDoor* apDoor) {
  return static_cast<kes::iPhysicsJointHinge*>(apDoor->GetJoints()[0]);
}

// Finds the part that swings by its mass: the first body whose mass is not 0. If there is none the
// result is null, which is why some callers check it before use.
kes::iPhysicsBody* Leaf(iGameEntity* apEntity) {
  for (kes::iPhysicsBody* pBody : apEntity->GetBodies()) {
    if (pBody->GetMass() != 0) return pBody;
  }
  return nullptr;
}

}  // namespace

TEST_CASE("every hinge of a door gets a damping stop controller") {
  entityrig::cEntityRig rig;
  cGameSwingDoor* pDoor = MakeDoor(rig, "door.ent", "Door1");
  REQUIRE(pDoor->GetStopControllers().size() == 1);
  kes::iPhysicsController* pStop = pDoor->GetStopControllers()[0];
  CHECK(pStop->GetName() == "Stop");
  // The pointers are compared, so the door's list and the hinge must hold the very same controller
  // and not two alike.
  CHECK(Hinge(pDoor)->GetController("Stop") == pStop);
  CHECK(pStop->GetType() == kes::ePhysicsControllerType_Pid);
  CHECK(pStop->GetA() == doctest::Approx(1.5f));
  CHECK(pStop->GetB() == doctest::Approx(1));
  CHECK(pStop->GetC() == 0);
  CHECK(pStop->GetMulMassWithOutput());
  CHECK(pStop->IsActive());
  CHECK(pDoor->GetHealth() == doctest::Approx(200));
}

TEST_CASE("locking keeps a door within a degree of closed on the side it swings farther; unlocking restores") {
  entityrig::cEntityRig rig;
  kes::iPhysicsJointHinge* pHinge = Hinge(MakeDoor(rig, "door.ent", "Door1"));
  // Limits in degrees, before and after locking. The side with the larger swing is cut to one
  // degree: -100..0 becomes -1..0, and 0..100 becomes 0..1. At -90..90 both sides are equal and
  // the upper one is cut, which leaves -90..1.
  const struct {
    float mfMin, mfMax, mfLockedMin, mfLockedMax;
  } kCases[] = {{-100, 0, -1, 0}, {-90, 90, -90, 1}, {0, 100, 0, 1}};
  for (const auto& c : kCases) {
    INFO("limits " << c.mfMin << " " << c.mfMax);
    // The limits go on the hinge before the new door is set up, so that they are the ones it
    // starts from and has to give back. The hinge takes radians, the table holds degrees.
    pHinge->SetMinAngle(kes::cMath::ToRad(c.mfMin));
    pHinge->SetMaxAngle(kes::cMath::ToRad(c.mfMax));
    // A door set up on the hinge as it is now, without a world to make controllers in.
    cGameSwingDoor door(&rig.init, "LockDoor");
    // The local door only borrows the hinge, which still belongs to the door made by the rig.
    door.mvJoints = {{pHinge, pHinge->GetName()}};
    door.SetupPhysics(nullptr);
    door.SetLocked(true);
    CHECK(pHinge->GetMinAngle() == doctest::Approx(kes::cMath::ToRad(c.mfLockedMin)));
    CHECK(pHinge->GetMaxAngle() == doctest::Approx(kes::cMath::ToRad(c.mfLockedMax)));
    // A second lock must not take the narrowed limits for the original ones, or the unlock below
    // would give back a door that swings one degree.
    door.SetLocked(true);
    CHECK(pHinge->GetMaxAngle() == doctest::Approx(kes::cMath::ToRad(c.mfLockedMax)));
    door.SetLocked(false);
    CHECK(pHinge->GetMinAngle() == doctest::Approx(kes::cMath::ToRad(c.mfMin)));
    CHECK(pHinge->GetMaxAngle() == doctest::Approx(kes::cMath::ToRad(c.mfMax)));
    // The borrowed hinge is taken off the list before the local door is destroyed at the end of
    // the pass, so its destructor finds no joint. The rig's door still holds the hinge and the
    // next pass uses it again.
    door.mvJoints.clear();
  }
}

TEST_CASE("a joint that is no hinge gets no stop controller and is left alone by locking") {
  entityrig::cEntityRig rig;
  cGameSwingDoor* pLoaded = MakeDoor(rig, "door.ent", "Door1");
  // The joint needs a real body to hang on, so a loaded door lends its leaf.
  kes::iPhysicsJoint* pBall =
      rig.mpWorld->GetPhysicsWorld()->CreateJointBall("Ball", cVector3f(0, 1, 0), nullptr, Leaf(pLoaded));
  REQUIRE(pBall != nullptr);
  cGameSwingDoor door(&rig.init, "BallDoor");
  door.mvJoints = {{pBall, pBall->GetName()}};
  // Unlike in the locking test a real world is passed, so the empty controller list must come from
  // the kind of joint and not from a missing world.
  door.SetupPhysics(rig.mpWorld);
  CHECK(door.GetStopControllers().empty());
  CHECK(rig.log.Has("Joint 0 of door 'BallDoor'"));
  // No value is compared here: the pair passes if both calls get through a joint that has no hinge
  // limits to change.
  door.SetLocked(true);
  door.SetLocked(false);
  door.mvJoints.clear();
}

TEST_CASE("using a door: a locked one tells so and still swings a degree; a broken one is carried") {
  entityrig::cEntityRig rig;
  cGameSwingDoor* pDoor = MakeDoor(rig, "door.ent", "Door1");
  kes::iPhysicsBody* pLeaf = Leaf(pDoor);
  REQUIRE(pLeaf != nullptr);
  pDoor->msLockedMessage = L"It is locked.";
  pDoor->SetLocked(true);

  // From 1.6 the use does not take hold of the leaf, from 1.0 it does, so the door's reach lies
  // between the two.
  rig.Pick(pLeaf, 1.6f);
  pDoor->PlayerInteract();
  CHECK(rig.Player()->GetState() == ePlayerState_Normal);
  rig.Pick(pLeaf, 1.0f);
  pDoor->PlayerInteract();
  pDoor->PlayerInteract();
  // The same line again is not listed twice.
  CHECK(rig.SubTitles() == std::vector<kes::tWString>{L"It is locked."});
  CHECK(rig.Player()->GetState() == ePlayerState_Move);
  // The locked door is handled like an open one: the player enters the Move state with the leaf as
  // the body he holds.
  CHECK(rig.Player()->mpInteractBody == pLeaf);

  // Broken without a broken version: off its hinges at once, then carried.
  rig.Player()->ChangeState(ePlayerState_Normal);
  // 500 is well above the 200 health that the first test finds for the same file. The joints are
  // gone when Damage returns, with no rig.Step() between, unlike for a door with a BreakEntity.
  pDoor->Damage(500, -1);
  CHECK(pDoor->IsBroken());
  CHECK(pDoor->GetJoints().empty());
  CHECK(rig.mpWorld->GetSoundEntity("Break") != nullptr);
  // A broken door ignores the lock call, so it keeps the flag it had when it broke.
  pDoor->SetLocked(false);
  CHECK(pDoor->GetLocked());
  // With no joint left, use leads to Grab and not to Move, even though the lock flag is still on.
  pDoor->PlayerInteract();
  CHECK(rig.Player()->GetState() == ePlayerState_Grab);
  CHECK_FALSE(rig.Player()->mbCanBeThrown);
}

TEST_CASE("a door unlocked while its locked message shows takes the message back, and says it no more") {
  entityrig::cEntityRig rig;
  cGameSwingDoor* pDoor = MakeDoor(rig, "door.ent", "Door1");
  kes::iPhysicsBody* pLeaf = Leaf(pDoor);
  REQUIRE(pLeaf != nullptr);
  pDoor->msLockedMessage = L"It is locked.";
  pDoor->SetLocked(true);
  cEffect_SubTitle* pSubTitles = rig.init.mpEffectHandler->GetSubTitle();
  // Another line waits behind the door's: it is no business of the door's.
  rig.Pick(pLeaf, 1.0f);
  pDoor->PlayerInteract();
  pSubTitles->Add(L"Someone else speaks.", 3, false);
  pSubTitles->Update(0.5f);
  REQUIRE(rig.SubTitles() == std::vector<kes::tWString>{L"It is locked.", L"Someone else speaks."});

  pDoor->SetLocked(false);
  // The line on show gets 20 updates of 0.1, two seconds in all, to go away. The other speaker's
  // line must survive this.
  for (int i = 0; i < 20; ++i) pSubTitles->Update(0.1f);
  CHECK(rig.SubTitles() == std::vector<kes::tWString>{L"Someone else speaks."});
  // The earlier use left the player in another state, so he is put back to Normal and the next use
  // starts as the first one did.
  rig.Player()->ChangeState(ePlayerState_Normal);
  pDoor->PlayerInteract();
  CHECK(rig.SubTitles() == std::vector<kes::tWString>{L"Someone else speaks."});

  // A waiting line of it is dropped at once.
  pDoor->SetLocked(true);
  rig.Player()->ChangeState(ePlayerState_Normal);
  pDoor->PlayerInteract();
  // This time the door's line stands second, behind the other one. That order matters, since the
  // check after the unlock runs without a single subtitle update.
  REQUIRE(rig.SubTitles() == std::vector<kes::tWString>{L"Someone else speaks.", L"It is locked."});
  pDoor->SetLocked(false);
  CHECK(rig.SubTitles() == std::vector<kes::tWString>{L"Someone else speaks."});
}

TEST_CASE("a door with a broken version swaps at its next update, the leaf's speed doubled") {
  entityrig::cEntityRig rig;
  // The file is registered with its extension, while BreakEntity names it without one. It has to
  // be there before the door breaks.
  rig.AddEntityFile("test_door_broken.ent", entityrig::EntityFile("Object", "<GAME/>", 3));
  rig.AddEntityFile("breakdoor.ent", DoorFile("<GAME Health=\"10\" BreakEntity=\"test_door_broken\"/>"));
  cGameSwingDoor* pDoor = MakeDoor(rig, "breakdoor.ent", "Door1");
  pDoor->AddScript(eGameEntityScriptType_OnBreak, "DoorBroke");
  kes::iPhysicsBody* pLeaf = Leaf(pDoor);
  // The player is put in the middle of moving the leaf, so that the swap has a hold to release.
  rig.Player()->mpInteractBody = pLeaf;
  rig.Player()->ChangeState(ePlayerState_Move);

  // 20 damage against 10 health sets the broken flag inside the call. The replacement, named after
  // the door with "_broken" added, must not exist until the next step.
  pDoor->Damage(20, -1);
  CHECK(pDoor->IsBroken());
  CHECK(rig.init.mpMapHandler->GetGameEntity("Door1_broken", false) == nullptr);
  rig.Step();
  iGameEntity* pBroken = rig.init.mpMapHandler->GetGameEntity("Door1_broken", false);
  REQUIRE(pBroken != nullptr);
  // The swap lets go of the player's hold and switches the old leaf off, so he is not left moving
  // a body that is out of play.
  CHECK(rig.Player()->GetState() == ePlayerState_Normal);
  CHECK_FALSE(pLeaf->IsActive());
  CHECK(pDoor->GetJoints().empty());
  CHECK(rig.mScript.mvCommands == std::vector<std::string>{"DoorBroke(\"Door1\")"});
  // It breaks once only.
  rig.Step();
  CHECK(rig.mScript.mvCommands.size() == 1);
}

TEST_CASE("a lamp switched without a fade changes at once, silently; with a fade it fades and calls back") {
  entityrig::cEntityRig rig;
  auto* pLamp = dynamic_cast<cGameLamp*>(rig.Create("lamp.ent", "Lamp1", cMatrixf::Identity));
  REQUIRE(pLamp != nullptr);
  REQUIRE(pLamp->GetLights().size() == 1);
  kes::iLight3D* pLight = pLamp->GetLights()[0];
  // Read before the first switch, as the colour that a finished fade has to bring back.
  const kes::cColor litColor = pLight->GetDiffuseColor();
  pLamp->msLitChangeCallback = "LampChanged";
  CHECK(pLamp->IsLit());
  CHECK(pLight->GetOnlyAffectInSector());

  // The lamp is already lit, so this call must do nothing even with both other flags on: the
  // command list is still empty below.
  pLamp->SetLit(true, true, true);
  pLamp->SetLit(false, false, false);
  CHECK_FALSE(pLight->IsRendered());
  CHECK(pLamp->GetAlpha() == 0);
  for (kes::cBillboard* pBillboard : pLamp->GetBillboards()) CHECK_FALSE(pBillboard->IsVisible());
  CHECK(rig.mScript.mvCommands.empty());
  CHECK(rig.mpWorld->GetSoundEntity("LampOff") == nullptr);

  pLamp->SetLit(true, true, true);
  CHECK(pLight->IsRendered());
  CHECK(pLight->IsFading());
  // The callback comes as the fade begins, not when it ends, for no step has run yet.
  CHECK(rig.mScript.mvCommands == std::vector<std::string>{"LampChanged(true)"});
  CHECK(rig.mpWorld->GetSoundEntity("LampOn") != nullptr);
  // The billboards follow the fade level: TurnOnTime 0.3 s.
  rig.Step(9);
  // Half of 0.3 s after nine steps makes a step 1/60 s: 9/60 = 0.15. Ten more give 19/60, about
  // 0.32 s, which is past the end, and the level must then stop at exactly 1.
  CHECK(pLamp->GetAlpha() == doctest::Approx(0.5f).epsilon(0.02));
  rig.Step(10);
  CHECK(pLamp->GetAlpha() == 1);
  // Another half second of world updates, longer than the 0.3 s fade, before the light's colour is
  // compared exactly.
  for (int i = 0; i < 30; ++i) rig.mpWorld->Update(1.0f / 60);
  CHECK(pLight->GetDiffuseColor() == litColor);

  pLamp->SetLit(false, true, true);
  CHECK(rig.mScript.mvCommands.back() == "LampChanged(false)");
  CHECK(rig.mpWorld->GetSoundEntity("LampOff") != nullptr);
}

TEST_CASE("lamp flicker waits for a fade to end; an item lamp is lit by its item only") {
  entityrig::cEntityRig rig;
  rig.AddEntityFile("lantern.ent",
                    "<Entity><MAIN Type=\"Lamp\" Name=\"lantern\"/><GRAPHICS ModelFile=\"lamp.dae\"/>"
                    "<PHYSICS HasPhysics=\"true\" Material=\"Metal\" Mass=\"2\"/>"
                    "<LIGHT Name=\"Light\" Attenuation=\"5\" Color=\"1 0.8 0.6 1\"/>"
                    "<GAME TurnOnTime=\"0.5\" OnItem=\"matches\" Flickering=\"true\" FlickerOffColor=\"0 0 0 0\" "
                    "FlickerOnMinLength=\"0.1\" FlickerOnMaxLength=\"0.2\" FlickerOffMinLength=\"0.1\" "
                    "FlickerOffMaxLength=\"0.2\"/></Entity>");
  auto* pLamp = dynamic_cast<cGameLamp*>(rig.Create("lantern.ent", "Lantern", cMatrixf::Identity));
  REQUIRE(pLamp != nullptr);
  REQUIRE(pLamp->GetLights().size() == 1);
  kes::iLight3D* pLight = pLamp->GetLights()[0];
  CHECK(pLight->GetFlickerActive());
  // The file above sets no distance, so 1.8 is the lamp's own default.
  CHECK(pLamp->mfMaxInteractDist == doctest::Approx(1.8f));

  pLamp->SetLit(false, false, false);
  CHECK_FALSE(pLight->GetFlickerActive());
  // Dark and waiting for its item: using it by hand carries its loose body instead.
  kes::iPhysicsWorld* pPhysics = rig.mpWorld->GetPhysicsWorld();
  // The body is made by hand and added to the lamp's list. Its mass makes it a loose one that can
  // be carried.
  kes::iPhysicsBody* pBody =
      pPhysics->CreateBody("LanternBody", pPhysics->CreateBoxShape(cVector3f(0.2f, 0.3f, 0.2f), nullptr));
  pBody->SetMass(2);
  pLamp->mvBodies.push_back(pBody);
  rig.Pick(pBody, 1);
  pLamp->PlayerInteract();
  CHECK_FALSE(pLamp->IsLit());
  CHECK(rig.Player()->GetState() == ePlayerState_Grab);
  CHECK(rig.Player()->mfGrabMassMul == 1);
  // Only the name given in OnItem lights the lamp; another item is refused with false.
  CHECK_FALSE(pLamp->UseItemNamed("key"));
  CHECK(pLamp->UseItemNamed("matches"));
  CHECK(pLamp->IsLit());
  CHECK_FALSE(pLight->GetFlickerActive());
  rig.Step();
  CHECK_FALSE(pLight->GetFlickerActive());
  // 40 updates of 1/60 are about 0.67 s, more than the TurnOnTime of 0.5. The flicker then returns
  // with the lamp's next step, once the light's fade is over.
  for (int i = 0; i < 40; ++i) rig.mpWorld->Update(1.0f / 60);
  rig.Step();
  CHECK(pLight->GetFlickerActive());
}
