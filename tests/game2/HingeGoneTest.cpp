// A joint may go at any time: a lever's or a wheel's hinge broken by a script, by the break force
// its entity file gives it or by the hand that pulls past it, an object's joint by a blow. The
// world deletes the joint without a word to those who hold it; none reads it again. The handle
// hangs loose, the lever or wheel reports no state and runs no callback, and a save taken then
// keeps the joint gone when the map is entered again from the file. A saved joint record that
// names no joint of the map leaves the map's joints as they are, with a line.
#include <doctest/doctest.h>

#include <regex>
#include <string>

#include "AttackHandler.h"
#include "EntityRig.h"
#include "GameLever.h"
#include "GameWheel.h"
#include "MapHandler.h"
#include "PlayerState.h"
#include "SaveGameTypes.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"
#include "scene/Camera3D.h"
#include "scene/World3D.h"
#include "system/SerializeClass.h"

using kes::cVector3f;

namespace {

/// The entity rig with the player standing on a floor at the origin.
struct cHingeRig : entityrig::cEntityRig {
  cHingeRig() {
    StandPlayerOnFloor();
    GameSteps(30);
  }
  kes::iPhysicsWorld* Physics() { return mpWorld->GetPhysicsWorld(); }
  /// The map's state through a save file and back, read as the save handler reads one.
  std::unique_ptr<cSavedWorld> SaveAndRead() {
    cSavedWorld saved;
    init.mpMapHandler->AddSaveData(&saved);
    const std::string sPath = kestest::MakeTempDir("hinge_gone") + "/saved_world.xml";
    REQUIRE(kes::cSerializeClass::SaveToFile(&saved, kestest::W(sPath), "SaveGame"));
    auto pRead = std::make_unique<cSavedWorld>();
    REQUIRE(kes::cSerializeClass::LoadFromFile(pRead.get(), kestest::W(sPath)));
    pRead->msReadFrom = "Save file 'hinge.sav'";
    return pRead;
  }
  /// Leaves the map and enters it again from the saved state, as a load does.
  void EnterAgain(cSavedWorld* apSaved) {
    Player()->OnWorldExit();
    ChangeToNewMap();
    StandPlayerOnFloor();
    init.mpMapHandler->LoadSaveData(apSaved);
  }
  /// The commands the map script was asked to run that name the entity.
  int CommandsOf(const std::string& asEntity) {
    int lCount = 0;
    for (const std::string& sCommand : mScript.mvCommands) lCount += sCommand.find(asEntity) != std::string::npos;
    return lCount;
  }
};

/// The shipped file's text with its JOINT element given the attributes.
std::string WithJoint(const std::string& asFile, const std::string& asAttributes) {
  std::string sText = kestest::ReadFile(kestest::SourcePath("data/entities/" + asFile));
  return std::regex_replace(sText, std::regex("<JOINT "), "<JOINT " + asAttributes + " ");
}

enum eBreak { eBreak_Script, eBreak_File, eBreak_Hand };

}  // namespace

TEST_CASE("a lever or a wheel whose hinge breaks lets its handle hang loose, and a save keeps it broken") {
  const struct {
    const char* msFile;
    const char* msName;
  } kKinds[] = {{"lever.ent", "Lever1"}, {"wheel.ent", "Wheel1"}};
  const struct {
    const char* msHow;
    eBreak mBreak;
  } kBreaks[] = {
      {"a script breaks it", eBreak_Script},
      {"its file's break force of 0", eBreak_File},
      {"the hand pulls past its break force", eBreak_Hand},
  };
  for (const auto& kind : kKinds) {
    for (const auto& how : kBreaks) {
      INFO(kind.msName << ": " << how.msHow);
      cHingeRig rig;
      std::string sFile = kind.msFile;
      if (how.mBreak != eBreak_Script) {
        sFile = std::string("weak_") + kind.msFile;
        rig.AddEntityFile(sFile, WithJoint(kind.msFile, how.mBreak == eBreak_File ? "Breakable=\"true\" BreakForce=\"0\""
                                                                              : "Breakable=\"true\" BreakForce=\"40\""));
      }
      const kes::cMatrixf mtxPlace = kes::cMath::MatrixTranslate(rig.Ahead(0.9f) + cVector3f(0, -0.3f, 0));
      auto* pEntity = dynamic_cast<iGameHingedEntity*>(rig.Create(sFile, kind.msName, mtxPlace));
      REQUIRE(pEntity != nullptr);
      for (eGameLeverAction action : {eGameLeverAction_Enter, eGameLeverAction_Leave, eGameLeverAction_During})
        pEntity->SetCallback(action, "OnHandle");
      kes::iPhysicsBody* pHandle = nullptr;
      for (kes::iPhysicsBody* pBody : pEntity->GetBodies())
        if (pBody->GetMass() != 0) pHandle = pBody;
      REQUIRE(pHandle != nullptr);
      const std::string sHinge = std::string(kind.msName) + "_Hinge";

      switch (how.mBreak) {
        case eBreak_Script:
          // What the map script's BreakJoint does.
          REQUIRE(pEntity->GetHinge() != nullptr);
          rig.GameSteps(5);
          rig.Physics()->GetJoint(sHinge)->Break();
          break;
        case eBreak_File:
          break;
        case eBreak_Hand: {
          // The player takes hold of the handle and drags it down and aside at a hand's speed,
          // on against the hinge's end.
          cPlayer* pPlayer = rig.Player();
          rig.Pick(pHandle, 0.9f);
          pPlayer->GetPickRay()->mvPickedPos = pHandle->GetWorldPosition();
          pEntity->PlayerInteract();
          REQUIRE(pPlayer->GetState() == ePlayerState_Move);
          for (int i = 0; i < 600 && rig.Physics()->GetJoint(sHinge); ++i) {
            pPlayer->GetStateData(ePlayerState_Move)->OnAddPitch(0.02f);
            pPlayer->GetStateData(ePlayerState_Move)->OnAddYaw(0.02f);
            rig.GameSteps(1);
          }
          break;
        }
      }
      rig.GameSteps(2);
      REQUIRE(rig.Physics()->GetJoint(sHinge) == nullptr);
      const int lCommands = rig.CommandsOf(kind.msName);
      const float fBrokeAt = pHandle->GetWorldPosition().y;

      // The game steps on: the handle falls free, the hand has let go, no state and no callback.
      rig.GameSteps(90);
      CHECK(pEntity->GetHinge() == nullptr);
      CHECK(pEntity->GetJoints().empty());
      CHECK(pHandle->GetJointNum() == 0);
      CHECK(pHandle->GetGravity());
      CHECK(pHandle->GetWorldPosition().y < fBrokeAt - 0.1f);
      CHECK(pEntity->GetState() == eGameLeverState_Middle);
      CHECK(rig.Player()->GetState() == ePlayerState_Normal);
      CHECK(rig.CommandsOf(kind.msName) == lCommands);

      // Saved, through a file, and the map entered again: its file makes the hinge, the save
      // takes it away, twice over.
      for (int lVisit = 0; lVisit < 2; ++lVisit) {
        INFO("visit " << lVisit);
        std::unique_ptr<cSavedWorld> pSaved = rig.SaveAndRead();
        rig.EnterAgain(pSaved.get());
        auto* pAgain = dynamic_cast<iGameHingedEntity*>(rig.init.mpMapHandler->GetGameEntity(kind.msName, false));
        REQUIRE(pAgain != nullptr);
        rig.GameSteps(30);
        CHECK(rig.Physics()->GetJoint(sHinge) == nullptr);
        CHECK(pAgain->GetHinge() == nullptr);
        CHECK(pAgain->GetState() == eGameLeverState_Middle);
        CHECK(rig.CommandsOf(kind.msName) == lCommands);
      }
      CHECK_FALSE(rig.log.Has("names no joint"));
    }
  }
}

TEST_CASE("an object a blow breaks off its joint stays off it through saves") {
  cHingeRig rig;
  cAttackHandler attacks(&rig.init);
  rig.init.mpAttackHandler = &attacks;
  // A sign that hangs on a hinge: an object leaves its joints to the world.
  rig.AddEntityFile("sign.ent",
                    "<Entity><MAIN Type=\"Object\" Subtype=\"Sign\" Name=\"sign\"/><GRAPHICS ModelFile=\"lever.dae\"/>"
                    "<PHYSICS SubName=\"leverbase\" HasPhysics=\"true\" Mass=\"0\"/>"
                    "<PHYSICS SubName=\"lever\" HasPhysics=\"true\" Mass=\"2\"/>"
                    "<JOINT Name=\"Hinge\" MinValue=\"45\" MaxValue=\"45\"/>"
                    "<GAME Destroyable=\"true\" DestroyStrength=\"1\"/></Entity>");
  iGameEntity* pSign =
      rig.Create("sign.ent", "Sign1", kes::cMath::MatrixTranslate(rig.Ahead(0.9f) + cVector3f(0, -0.3f, 0)));
  REQUIRE(rig.Physics()->GetJoint("Sign1_Hinge") != nullptr);
  kes::iPhysicsBody* pBoard = nullptr;
  for (kes::iPhysicsBody* pBody : pSign->GetBodies())
    if (pBody->GetMass() != 0) pBoard = pBody;
  REQUIRE(pBoard != nullptr);
  const cVector3f vEye = rig.Player()->GetCamera()->GetPosition();
  const cVector3f vAt = pBoard->GetBoundingVolume()->GetWorldCenter();
  kes::iPhysicsBody* pHit = nullptr;
  // The blow's line starts past the player's own body.
  const cVector3f vStart = vEye + (vAt - vEye) * 0.5f;
  attacks.CreateLineDestroyBody(vStart, vEye + (vAt - vEye) * 2, 10, 10, nullptr, &pHit);
  CHECK(pHit == pBoard);
  rig.GameSteps(60);
  CHECK(rig.Physics()->GetJoint("Sign1_Hinge") == nullptr);
  CHECK(pBoard->GetJointNum() == 0);

  for (int lVisit = 0; lVisit < 2; ++lVisit) {
    INFO("visit " << lVisit);
    std::unique_ptr<cSavedWorld> pSaved = rig.SaveAndRead();
    rig.EnterAgain(pSaved.get());
    REQUIRE(rig.init.mpMapHandler->GetGameEntity("Sign1", false) != nullptr);
    rig.GameSteps(10);
    CHECK(rig.Physics()->GetJoint("Sign1_Hinge") == nullptr);
  }
  rig.init.mpAttackHandler = nullptr;
}

TEST_CASE("a saved joint record that names no joint of the map leaves the map's joints as they are, with a line") {
  cHingeRig rig;
  rig.Create("door.ent", "Office", kes::cMath::MatrixTranslate(cVector3f(0, 0, -3)));
  rig.Create("lever.ent", "Lever1", kes::cMath::MatrixTranslate(cVector3f(2, 1, -3)));
  REQUIRE(rig.Physics()->GetJoint("Office_Hinge") != nullptr);
  rig.Physics()->GetJoint("Lever1_Hinge")->Break();
  rig.GameSteps(2);
  std::unique_ptr<cSavedWorld> pSaved = rig.SaveAndRead();
  // The office door's record renamed, the broken hinge's record left out: each names no joint.
  bool bRenamed = false;
  kes::cContainerListIterator<cEngineJoint_SaveData> it = pSaved->mlstJoints.GetIterator();
  while (it.HasNext()) {
    cEngineJoint_SaveData& record = it.Next();
    if (record.msName == "Office_Hinge") {
      record.msName = "Office_Hinge2";
      bRenamed = true;
    } else if (record.msName == "Lever1_Hinge") {
      CHECK(record.mbGone);
      record.msName = "Lever1_Gone";
    }
  }
  REQUIRE(bRenamed);
  rig.EnterAgain(pSaved.get());
  rig.GameSteps(10);

  auto* pDoor = rig.init.mpMapHandler->GetGameEntity("Office", false);
  REQUIRE(pDoor != nullptr);
  CHECK(pDoor->GetJoints().size() == 1);
  CHECK(rig.Physics()->GetJoint("Office_Hinge") != nullptr);
  CHECK(rig.Physics()->GetJoint("Lever1_Hinge") != nullptr);
  CHECK(rig.log.Count("Save file 'hinge.sav': entity 'Office' joint 'Office_Hinge2': saved 'msName' names no joint "
                      "of the map; the map's joints stay as the map made them\n") == 1);
  CHECK(rig.log.Count("Save file 'hinge.sav': entity 'Lever1' joint 'Lever1_Gone': saved 'msName' names no joint "
                      "of the map; the map's joints stay as the map made them\n") == 1);
  CHECK(rig.log.Count("names no joint") == 2);
}
