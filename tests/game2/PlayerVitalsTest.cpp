// The player's vitals, footsteps, collide scripts and save hooks.
#include <doctest/doctest.h>

#include <memory>
#include <string>
#include <vector>

#include "MapHandler.h"
#include "PlayerGlobalSave.h"
#include "PlayerRig.h"
#include "PlayerTestEntity.h"
#include "SaveGameTypes.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "physics/Physics.h"
#include "physics/SurfaceData.h"
#include "resources/Resources.h"
#include "scene/Camera3D.h"
#include "sound/SoundEntityManager.h"
#include "sound/SoundManager.h"
#include "system/SerializeClass.h"

using kes::cVector3f;

TEST_CASE("damage by difficulty, the hit's strength by the damage dealt, and health's upper limit") {
  playerrig::cPlayerRig rig;
  cPlayer& player = rig.Player();
  struct cCase {
    eGameDifficulty mDifficulty;
    float mfDamage, mfDealt, mfStrength;
  };
  // Easy halves the damage, Hard doubles it and Normal leaves it alone. The strength goes by the
  // damage after that scaling: 15 on Easy deals 7.5 and gives 0.5, while 15 on Hard deals 30 and
  // gives 2. The limits belong to the lower step: 10 still gives 0.5 and 10.5 gives 1.5, 80 gives
  // 3 and 81 gives 4. Damage of 0 or below takes nothing.
  const cCase cases[] = {
      {eGameDifficulty_Easy, 15, 7.5f, 0.5f}, {eGameDifficulty_Hard, 15, 30, 2},
      {eGameDifficulty_Normal, 80, 80, 3},    {eGameDifficulty_Normal, 81, 81, 4},
      {eGameDifficulty_Normal, 10, 10, 0.5f}, {eGameDifficulty_Normal, 10.5f, 10.5f, 1.5f},
      {eGameDifficulty_Normal, 0, 0, 0},      {eGameDifficulty_Normal, -5, 0, 0},
  };
  for (const cCase& c : cases) {
    CAPTURE(c.mDifficulty);
    CAPTURE(c.mfDamage);
    rig.rig.init.mDifficulty = c.mDifficulty;
    // Filled up again for each row, so the loss is always read from 100; even the 81 leaves the
    // player alive with 19.
    player.SetHealth(100);
    player.Damage(c.mfDamage, ePlayerDamageType_BloodSplash);
    CHECK(player.GetHealth() == doctest::Approx(100 - c.mfDealt));
    if (c.mfDealt > 0) CHECK(cPlayer::HitStrength(c.mfDealt) == c.mfStrength);
  }
  rig.rig.init.mDifficulty = eGameDifficulty_Normal;

  player.SetHealth(50);
  // 50 + 70 = 120 is cut to 100.
  player.AddHealth(70);
  CHECK(player.GetHealth() == 100);
  player.SetOxygen(120);
  CHECK(player.GetOxygen() == 100);
  // 100 - 130 = -30 is raised to 0.
  player.AddOxygen(-130);
  CHECK(player.GetOxygen() == 0);
}

TEST_CASE("power: within 0 to 100, the low-power callback runs once when strictly below its limit") {
  playerrig::cPlayerRig rig;
  cPlayer& player = rig.Player();
  player.SetFlashLightLowCallback("OnLowPower", 20);
  // 100 - 80 leaves 20, and a power equal to the limit does not yet run the callback.
  player.AddPower(-80);  // exactly at the limit
  CHECK(player.GetPower() == 20);
  CHECK(player.GetFlashLightLowCallback() == "OnLowPower");
  player.AddPower(-1);
  // The name is emptied once the callback has run, which is what keeps a further loss of power
  // from running it again.
  CHECK(player.GetFlashLightLowCallback().empty());
  player.AddPower(-50);
  CHECK(player.GetPower() == 0);
  player.AddPower(500);
  CHECK(player.GetPower() == 100);
}

TEST_CASE("footsteps: the surface under the feet and the step type choose the sound; the enemies hear it") {
  playerrig::cPlayerRig rig;
  cPlayer& player = rig.Player();
  rig.Enter();
  struct cCase {
    const char* msType;
    bool mbInAir, mbForce, mbHeard;
  };
  // An empty type lets the move state choose the step. A type without a sound gives the enemies
  // nothing to hear. In the air a step is silent unless it is forced.
  const cCase cases[] = {
      {"", false, false, true},       // the walk state's "walk" on tile
      {"run", false, false, true},    {"sneak", false, false, true},
      {"nosuchstep", false, false, false}, {"run", true, false, false},
      {"run", true, true, true},
  };
  for (const cCase& c : cases) {
    CAPTURE(c.msType);
    CAPTURE(c.mbInAir);
    // A ground count of 0 puts the player in the air for FootStep, and 25 is the full count of one
    // standing on ground.
    cPlayerTestAccess::SetGroundCount(player, c.mbInAir ? 0 : 25);
    // Sound triggers of earlier rows may still be listed, so a step is judged by the growth of the
    // list and not by its size.
    const size_t lBefore = rig.mTriggers.GetTriggerNum();
    player.FootStep(1, c.msType, c.mbForce);
    CHECK((rig.mTriggers.GetTriggerNum() > lBefore) == c.mbHeard);
  }
}

TEST_CASE("step sounds: a map's surfaces get theirs after its first frame, one a frame, walking first") {
  // Opened before the rig, so it also catches what is logged while the player and the map are set
  // up.
  kestest::cLogCapture log("player_step_sounds_ahead");
  playerrig::cPlayerRig rig;
  cPlayer& player = rig.Player();
  // The crate is never touched or stepped on; a body made of wood somewhere in the map is enough
  // for wood's step sounds to be wanted.
  rig.Box("Crate", cVector3f(1, 1, 1), cVector3f(5, 0.5f, 5))->SetMaterial(rig.Physics()->GetMaterialFromName("Wood"));
  // A surface whose step sounds were never made: only a step on it asks for them, as before.
  kes::cSurfaceData* pCarpet = rig.rig.mpGame->GetPhysics()->CreateSurfaceData("Carpet");
  pCarpet->SetStepType("carpet");
  rig.Box("Rug", cVector3f(1, 1, 1), cVector3f(-5, 0.5f, 5))->SetMaterial(pCarpet->ToMaterial(rig.Physics()));
  rig.Enter();  // the map's load and a second of logic, no frame yet

  kes::cResources* pResources = rig.rig.mpGame->GetResources();
  // Asks only for what the manager already holds. The checks for false below depend on this lookup
  // not loading anything itself.
  auto Loaded = [&](const std::string& asName) {
    return pResources->GetSoundEntityManager()->GetByName("player_step_" + asName + ".snt") != nullptr;
  };
  // All surfaces of one step type come before the next type: three types on two surfaces make six
  // entries, and so six frames.
  const std::vector<std::string> vOrder = {"walk_tile", "walk_wood", "run_tile", "run_wood", "sneak_tile", "sneak_wood"};
  CHECK_FALSE(Loaded("walk_tile"));
  for (size_t lFrame = 0; lFrame < vOrder.size(); ++lFrame) {
    // Stands for the end of one drawn frame, the only point at which the player loads a step sound
    // ahead.
    player.OnPostBufferSwap();
    for (size_t i = 0; i < vOrder.size(); ++i) {
      CAPTURE(vOrder[i]);
      // After the third call (lFrame 2) walk_tile, walk_wood and run_tile are there and the other
      // three are not, so a frame that loads two or none fails.
      CHECK(Loaded(vOrder[i]) == (i <= lFrame));
    }
  }
  for (const std::string& sName : vOrder) {
    for (int i = 1; i <= 3; ++i) {
      CAPTURE(sName);
      // The sound entity alone is not enough: its three wave files have to be in memory too, or
      // the first step would still wait for the disk.
      CHECK(pResources->GetSoundManager()->GetByName("player_step_" + sName + std::to_string(i) + ".wav") != nullptr);
    }
  }
  player.OnPostBufferSwap();  // nothing left to load
  // A try at loading the carpet's sounds would have left its name in the log, so its absence shows
  // that the surface was passed over.
  CHECK_FALSE(log.Has("carpet"));
}

TEST_CASE("collide scripts: exact names, enter and leave as the body touches, removal deferred in a pass") {
  playerrig::cPlayerRig rig;
  cPlayer& player = rig.Player();
  rig.Enter();
  // The box surrounds the spot where the player stands, so the two touch from the first step on.
  kes::iPhysicsBody* pDoorBody = rig.Box("DoorBody", cVector3f(1, 2, 1), cVector3f(0, 1, 0));
  auto* pDoor = new cPlayerTestEntity(&rig.rig.init, "Door", eGameEntityType_Object, {pDoorBody});
  rig.rig.init.mpMapHandler->AddGameEntity(pDoor);

  // An unknown entity is reported and adds no script, which the count of 1 below confirms.
  player.AddCollideScript(eGameCollideScriptType_Enter, "OnDoorEnter", "Nowhere");
  CHECK(rig.rig.log.Has("Couldn't find entity 'Nowhere'"));
  player.AddCollideScript(eGameCollideScriptType_Enter, "OnDoorEnter", "Door");
  player.AddCollideScript(eGameCollideScriptType_Leave, "OnDoorLeave", "Door");
  // Scripts are kept one per entity, with a function name for each type: Enter and Leave for the
  // door share a single one.
  REQUIRE(player.GetCollideScriptNum() == 1);
  // Names are compared with their case, so "door" does not match "Door" and nothing is removed.
  player.RemoveCollideScript(eGameCollideScriptType_Enter, "door");
  CHECK(rig.rig.log.Has("Entity 'door' callback doesn't exist in 'Player'"));
  cGameCollideScript* pScript = player.GetCollideScript("Door");
  REQUIRE(pScript != nullptr);
  CHECK(pScript->msFuncName[eGameCollideScriptType_Enter] == "OnDoorEnter");

  // The body stands inside the door's box: touching; moved away: not any more.
  rig.Steps(1);
  CHECK(pScript->mbCollides);
  pDoor->SetActive(false);  // an inactive entity keeps its flag
  // Two steps far from the door change nothing while it is inactive; the first step after it is
  // active again notices that they have parted.
  rig.Body()->SetFeetPosition(cVector3f(5, 0, 5));
  rig.Steps(2);
  CHECK(pScript->mbCollides);
  pDoor->SetActive(true);
  rig.Steps(1);
  CHECK_FALSE(pScript->mbCollides);

  // Saved with the map and back, by the entity's name.
  cSavedWorld saved;
  player.AddSaveData(&saved);
  // Emptied between saving and loading, so that the script found afterwards can only come from the
  // saved data.
  player.ClearCollideScripts();
  CHECK(player.GetCollideScriptNum() == 0);
  player.LoadSaveData(&saved);
  REQUIRE(player.GetCollideScript("Door") != nullptr);
  CHECK(player.GetCollideScript("Door")->msFuncName[eGameCollideScriptType_Leave] == "OnDoorLeave");

  // Taking away one function leaves the script in place while the other is still set; only the
  // last one removes it.
  player.RemoveCollideScript(eGameCollideScriptType_Enter, "Door");
  CHECK(player.GetCollideScriptNum() == 1);
  player.RemoveCollideScript(eGameCollideScriptType_Leave, "Door");
  CHECK(player.GetCollideScriptNum() == 0);
  player.AddCollideScript(eGameCollideScriptType_During, "OnDoorDuring", "Door");
  player.RemoveCollideScriptWithChildEntity(pDoor);
  CHECK(player.GetCollideScriptNum() == 0);
}

TEST_CASE("the player's save record: written in full, read back except what a loaded game resets") {
  playerrig::cPlayerRig rig;
  cPlayer& player = rig.Player();
  rig.Enter();
  // The values differ from those a reset player has, so a field that is not saved or not read
  // shows up below.
  player.mlStat_NumOfSaves = 3;
  player.mfGrabMassMul = 0.25f;
  player.SetHealth(42);
  player.SetPower(33);
  player.SetSpeedMul(0.5f);
  player.SetNoFallDamage(true);
  player.SetFlashLightLowCallback("OnLow", 10);
  player.ChangeMoveState(ePlayerMoveState_Crouch);
  player.ChangeState(ePlayerState_Message);
  rig.Body()->SetPosition(cVector3f(2, 0.5f, -3));
  rig.Body()->SetYaw(0.7f);
  player.GetCamera()->SetPitch(-0.3f);

  cPlayer_GlobalSave save;
  player.SaveToGlobal(&save);
  CHECK(save.mState == ePlayerState_Message);
  CHECK(save.mfSpeedMul == 0.5f);

  // Through a save file and back.
  const std::string sFile = kestest::MakeTempDir("player_save") + "/player.sav";
  REQUIRE(kes::cSerializeClass::SaveToFile(&save, kes::cString::To16Char(sFile), "SaveGame"));
  cPlayer_GlobalSave loaded;
  REQUIRE(kes::cSerializeClass::LoadFromFile(&loaded, kes::cString::To16Char(sFile)));

  // Puts the player back to his starting values first, as loading writes over them; what is right
  // afterwards came from the file.
  player.Reset();
  player.OnWorldLoad();
  player.LoadFromGlobal(&loaded);
  CHECK(player.mlStat_NumOfSaves == 3);
  CHECK(player.mfGrabMassMul == 0.25f);
  CHECK(player.GetHealth() == 42);
  CHECK(player.GetPower() == 33);
  CHECK(player.GetNoFallDamage());
  CHECK(player.GetFlashLightLowCallback() == "OnLow");
  CHECK(player.GetMoveState() == ePlayerMoveState_Crouch);
  CHECK(player.GetHeightAdd() == doctest::Approx(-0.8f));  // the crouch height at once
  CHECK(rig.Body()->GetPosition().x == 2);
  CHECK(rig.Body()->GetYaw() == doctest::Approx(0.7f));
  // The test set the yaw on the body alone, so loading has to turn the camera with it.
  CHECK(player.GetCamera()->GetYaw() == doctest::Approx(0.7f));
  CHECK(player.GetCamera()->GetPitch() == doctest::Approx(-0.3f));
  // Not read back: the reset's values stay.
  CHECK(player.GetState() == ePlayerState_Normal);
  // The record holds 0.5, as checked above, but loading leaves the reset's 1.
  CHECK(player.GetSpeedMul() == 1);
}
