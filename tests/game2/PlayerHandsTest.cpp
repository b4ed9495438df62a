// The player's hands: reading ".hud" files and their faults, the model registry, equipping and
// putting away with its timing and turn-backs, and where the models stand before the camera.

#include <cmath>
#include <string>

#include "HudModelFile.h"
#include "HudModel_Normal.h"
#include "PlayerHandsRig.h"

using helperrig::kStep;
using handsrig::cHandsRig;

// The missing file goes through the lookup by name, which is given without the ".hud" ending that
// the log line shows. The other texts go straight to ReadModel, so no broken files have to lie on
// disk.
TEST_CASE("a .hud file that can't be used logs a line naming it and registers nothing") {
  cHandsRig rig;
  struct cCase {
    const char* msText;  // the file's text; null: the file does not exist
    const char* msLine;
  };
  const cCase vCases[] = {
      {nullptr, "Couldn't find 'hands_missing.hud' in resource directories!"},
      {"<Hud><MAIN Name=\"Bad\"", "Couldn't load XML document 'hands_bad.hud'"},
      {"", "Couldn't load XML document 'hands_bad.hud'"},
      {"<?xml version=\"1.0\" ?>", "Couldn't load root from XML document 'hands_bad.hud'"},
      {"<Hud><OTHER Name=\"Bad\" /></Hud>", "Couldn't load MAIN element from XML document 'hands_bad.hud'"},
      {"<Hud><MAIN Name=\"Bad\" ModelFile=\"no_such_mesh.dae\" /></Hud>", "no_such_mesh.dae"},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msLine);
    if (c.msText == nullptr) {
      CHECK_FALSE(rig.Hands()->AddModelFromFile("hands_missing"));
    } else {
      // A text may fail at either of two stages: ReadModel gives null, or it gives a model that
      // AddHudModel then has to refuse. release() passes ownership to the hands before the answer
      // is known, so the test must not touch the model after a refusal.
      std::unique_ptr<iHudModel> pModel = cPlayerHands::ReadModel(c.msText, "hands_bad.hud");
      if (pModel != nullptr) CHECK_FALSE(rig.Hands()->AddHudModel(pModel.release()));
    }
    CHECK(rig.log.Has(c.msLine));
    CHECK(rig.Hands()->GetModel("Bad") == nullptr);
  }
}

TEST_CASE("MAIN gives the name, mesh, times, poses in radians and sounds; missing keys their defaults") {
  // The root element's name is arbitrary here, since only its MAIN child is looked for. Angles are
  // written in degrees and stored in radians, so 90 becomes pi/2, and -180 becomes -pi with its
  // sign kept.
  std::unique_ptr<iHudModel> pModel = cPlayerHands::ReadModel(
      "<Anything><MAIN Type=\"THROW\" Name=\"Lamp\" ModelFile=\"lamp.dae\" EquipTime=\"0.5\" EquipPose_Pos=\"1 2 3\""
      " EquipPose_Rot=\"90 0 -180\" UnequipSound=\"off\" /></Anything>",
      "lamp.hud");
  REQUIRE(pModel != nullptr);
  CHECK(pModel->msName == "Lamp");
  CHECK(pModel->msModelFile == "lamp.dae");
  CHECK(pModel->mfEquipTime == 0.5f);
  // UnequipTime, UnequipPose_Pos and EquipSound are left out of the text on purpose: they must
  // come out as 0.3 s, the zero vector and an empty name.
  CHECK(pModel->mfUnequipTime == 0.3f);
  CHECK(pModel->mEquipPose.mvPos == kes::cVector3f(1, 2, 3));
  CHECK(pModel->mEquipPose.mvRot.x == doctest::Approx(M_PI / 2));
  CHECK(pModel->mEquipPose.mvRot.z == doctest::Approx(-M_PI));
  CHECK(pModel->mUnequipPose.mvPos == kes::cVector3f(0, 0, 0));
  CHECK(pModel->msEquipSound.empty());
  CHECK(pModel->msUnequipSound == "off");
  CHECK(pModel->mState == eHudModelState_Idle);

  struct cCase {
    const char* msType;
    ePlayerHandType mType;
  };
  // A null type and an unknown word both fall back to the normal type instead of failing, and a
  // type written all in capitals is still recognised.
  const cCase vCases[] = {{nullptr, ePlayerHandType_Normal}, {"WeaponMelee", ePlayerHandType_WeaponMelee},
                          {"THROW", ePlayerHandType_Throw}, {"sword", ePlayerHandType_Normal}};
  for (const cCase& c : vCases) CHECK(HudModelTypeFromString(c.msType) == c.mType);
}

TEST_CASE("models are found in any letter case; a second model of a name is released and the first kept") {
  cHandsRig rig;
  iHudModel* pFirst = rig.AddModel("Lantern", 0.1f, 0.1f);
  REQUIRE(pFirst != nullptr);
  CHECK(rig.Hands()->GetModel("LANTERN") == pFirst);
  // The refused model differs from the first only in letter case, so registering has to compare
  // names the same way as the lookup does. GetModel must go on returning the first pointer, which
  // callers may still hold.
  CHECK(rig.AddModel("lantern", 0.1f, 0.1f) == nullptr);
  CHECK(rig.Hands()->GetModel("Lantern") == pFirst);
  CHECK(rig.Hands()->GetModel("Nobody") == nullptr);
}

TEST_CASE("equipping and putting away take their times; times of 0 or less finish at the next step") {
  struct cCase {
    float mfTime;
    int mlStepsBusy;  // steps after which the movement still runs
    int mlStepsDone;  // steps after which it has finished
  };
  // 0.25 s is 15 steps of 1/60 s. The checks stand at 14 and 16, one step to either side, so that
  // rounding in the summed progress can't tip them. With 0 or -1 the movement has begun before any
  // step and is over after one.
  const cCase vCases[] = {{0.25f, 14, 16}, {0, 0, 1}, {-1, 0, 1}};
  for (const cCase& c : vCases) {
    CAPTURE(c.mfTime);
    cHandsRig rig;
    iHudModel* pModel = rig.AddModel("Lantern", c.mfTime, c.mfTime);
    REQUIRE(pModel != nullptr);
    rig.Hands()->SetCurrentModel(1, "Lantern");
    rig.Step(c.mlStepsBusy);
    CHECK(pModel->mState == eHudModelState_Equipping);
    rig.Step(c.mlStepsDone - c.mlStepsBusy);
    CHECK(pModel->mState == eHudModelState_Idle);
    CHECK(pModel->mfTime == 1);

    // An empty name puts the model away. The slot goes on holding it until the movement ends; only
    // then is the slot cleared, the entity dropped and the progress set back from 1 to 0.
    rig.Hands()->SetCurrentModel(1, "");
    rig.Step(c.mlStepsBusy);
    CHECK(rig.Hands()->GetCurrentModel(1) == pModel);
    CHECK(rig.Hands()->IsUnequipping(1));
    rig.Step(c.mlStepsDone - c.mlStepsBusy);
    CHECK(rig.Hands()->GetCurrentModel(1) == nullptr);
    CHECK(pModel->mpEntity == nullptr);
    CHECK(pModel->mfTime == 0);
  }
}

TEST_CASE("switching models: the new one waits until the old one has left; turning back reverses the progress") {
  cHandsRig rig;
  cPlayerHands* pHands = rig.Hands();
  // At 0.1 s a movement lasts 6 steps, and the step counts below are chosen around that number.
  iHudModel* pA = rig.AddModel("A", 0.1f, 0.1f);
  iHudModel* pB = rig.AddModel("B", 0.1f, 0.1f);
  REQUIRE(pA != nullptr);
  REQUIRE(pB != nullptr);

  pHands->SetCurrentModel(1, "");  // an empty slot stays empty
  CHECK(pHands->GetCurrentModel(1) == nullptr);
  pHands->SetCurrentModel(1, "A");
  CHECK(pA->mState == eHudModelState_Equipping);
  CHECK(pA->mpEntity != nullptr);
  CHECK(rig.GuiSounds("lamp_switch1") == 1);
  rig.Step(10);
  CHECK(pA->mState == eHudModelState_Idle);

  // The resting model asked for again, in any case: nothing, not even a sound.
  rig.StopSounds();
  pHands->SetCurrentModel(1, "a");
  CHECK(pA->mState == eHudModelState_Idle);
  CHECK(rig.GuiSounds("lamp_switch1") == 0);

  pHands->SetCurrentModel(1, "B");
  CHECK(pA->mState == eHudModelState_Unequipping);
  rig.Step(3);
  CHECK(pB->mpEntity == nullptr);
  // Three of the six steps have passed, so the progress is about 0.5. Progress runs from 0 to 1 in
  // both directions, hence turning back must continue at 1 - fGone: a model that is 30% gone is
  // 70% equipped.
  const float fGone = pA->mfTime;
  pHands->SetCurrentModel(1, "A");
  CHECK(pA->mState == eHudModelState_Equipping);
  CHECK(pA->mfTime == doctest::Approx(1 - fGone));
  // Far more steps than A needs to come back. B still has no entity afterwards, which shows that
  // asking for A again dropped the waiting request for B.
  rig.Step(20);
  CHECK(pHands->GetCurrentModel(1) == pA);
  CHECK(pB->mpEntity == nullptr);

  pHands->SetCurrentModel(1, "B");
  // After 5 of 6 steps A still holds the slot and B has no entity. Two more steps pass the end
  // with one to spare for rounding, and B takes over in its equipping state.
  rig.Step(5);
  CHECK(pHands->GetCurrentModel(1) == pA);
  CHECK(pB->mpEntity == nullptr);
  rig.Step(2);
  CHECK(pHands->GetCurrentModel(1) == pB);
  CHECK(pA->mpEntity == nullptr);
  CHECK(pB->mState == eHudModelState_Equipping);

  // Putting away twice plays the sound once and takes the full time.
  rig.Step(10);
  rig.StopSounds();
  pHands->SetCurrentModel(1, "");
  rig.Step(3);
  // The second request comes after 3 steps. The model is still there after 5 and gone after 7; had
  // the request restarted the movement, only 4 of its 6 steps would have run by then.
  pHands->SetCurrentModel(1, "");
  CHECK(rig.GuiSounds("lamp_switch1") == 1);
  rig.Step(2);
  CHECK(pHands->GetCurrentModel(1) == pB);
  rig.Step(2);
  CHECK(pHands->GetCurrentModel(1) == nullptr);

  pHands->SetCurrentModel(1, "Nobody");
  CHECK(rig.log.Has(" Couldn't find hud model 'Nobody'!"));
  CHECK(pHands->GetCurrentModel(1) == nullptr);
}

TEST_CASE("models stand in camera space before the camera, turned by the smoothed camera rotation") {
  cHandsRig rig;
  cPlayerHands* pHands = rig.Hands();
  iHudModel* pModel = rig.AddModel("Lantern", 0.2f, 0.2f);
  REQUIRE(pModel != nullptr);
  // Camera space has z pointing forward while the camera looks along world -z at yaw 0, so z is
  // subtracted. From the camera at (1, 2, 3) the equip pose lands at (1.2, 1.8, 2.5) and the
  // unequip pose at (1.2, 1, 2.5).
  pModel->mEquipPose.mvPos = kes::cVector3f(0.2f, -0.2f, 0.5f);
  pModel->mUnequipPose.mvPos = kes::cVector3f(0.2f, -1, 0.5f);
  kes::cCamera3D* pCamera = rig.Camera();
  pCamera->SetPosition(kes::cVector3f(1, 2, 3));
  pCamera->SetPitch(0);
  pCamera->SetYaw(0);
  pHands->OnWorldLoad();

  // A progress below 0 holds the model at the start of its movement.
  pHands->SetCurrentModel(0, "Lantern");
  // One step adds 1/12 at 0.2 s, which leaves the progress at about -0.42, still below 0. The
  // model must stand exactly at the unequip pose and not be extrapolated beyond it. Reaching 1
  // from -0.5 takes 18 steps in all, which the 20 further steps cover.
  pModel->mfTime = -0.5f;
  rig.Step(1);
  CHECK(rig.ModelPos(pModel) == handsrig::Near(kes::cVector3f(1.2f, 1, 2.5f)));
  rig.Step(20);
  // x right, y up, z forward: the camera looks along -z.
  CHECK(rig.ModelPos(pModel) == handsrig::Near(kes::cVector3f(1.2f, 1.8f, 2.5f)));

  // The rotation averages the last 16 steps; the position follows at once.
  pHands->OnWorldLoad();
  pCamera->SetYaw(0.8f);
  rig.Step(1);
  CHECK(pHands->GetSmoothRotation().y == doctest::Approx(0.8f));
  rig.Step(15);
  pCamera->SetYaw(0);
  // The window now holds 15 samples of 0.8 and one of 0, and 15 * 0.8 / 16 = 0.75. The model's
  // position already matches yaw 0, so it isn't taken from the smoothed rotation. Fifteen more
  // steps push out the last 0.8.
  rig.Step(1);
  CHECK(pHands->GetSmoothRotation().y == doctest::Approx(0.75f));
  CHECK(rig.ModelPos(pModel) == handsrig::Near(kes::cVector3f(1.2f, 1.8f, 2.5f)));
  rig.Step(15);
  CHECK(pHands->GetSmoothRotation().y == doctest::Approx(0));
}

TEST_CASE("leaving a map keeps slots and progress; a reset empties the slots at once and silently") {
  cHandsRig rig;
  cPlayerHands* pHands = rig.Hands();
  iHudModel* pModel = rig.AddModel("Lantern", 0.2f, 0.2f);
  REQUIRE(pModel != nullptr);
  pHands->SetCurrentModel(1, "Lantern");
  rig.Step(3);
  // Three of twelve steps leave the model partway through equipping. No step runs between here and
  // the comparison after the reload, so the progress must be equal exactly, not just nearly.
  const float fTime = pModel->mfTime;

  pHands->OnWorldExit();
  CHECK(pModel->mpEntity == nullptr);
  pHands->OnWorldLoad();
  CHECK(pModel->mpEntity != nullptr);
  CHECK(pHands->GetCurrentModel(1) == pModel);
  CHECK(pModel->mState == eHudModelState_Equipping);
  CHECK(pModel->mfTime == fTime);

  // The equip sound may still be playing, so it is stopped first; a sound counted after the reset
  // could then only come from the reset itself. Unlike a request for an empty name, the reset
  // needs no step to clear the slot.
  rig.StopSounds();
  pHands->Reset();
  CHECK(pHands->GetCurrentModel(1) == nullptr);
  CHECK(pModel->mpEntity == nullptr);
  CHECK(pModel->mfTime == 0);
  CHECK(rig.GuiSounds("lamp_switch1") == 0);
}
