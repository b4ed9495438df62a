// Areas (script, save, mess and link) and the entities' save records: every kind's record goes
// through the save-file format and back into a fresh map with the same state, and a map left and
// entered again through the map handler keeps its broken, opened and dark things so.
#include <doctest/doctest.h>

#include <cmath>
#include <memory>

#include "Effect_SaveEffect.h"
#include "EntityRig.h"
#include "FadeHandler.h"
#include "GameArea.h"
#include "GameLamp.h"
#include "GameLink.h"
#include "GameMessArea.h"
#include "GameObject.h"
#include "GameSaveArea.h"
#include "GameSwingDoor.h"
#include "Player.h"
#include "SaveGameTypes.h"
#include "math/Math.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsJoint.h"
#include "resources/Resources.h"
#include "scene/Light3D.h"
#include "scene/World3D.h"
#include "system/SerializeClass.h"

using kes::cMatrixf;
using kes::cVector3f;

namespace {

// Casts an entity to its concrete class. A null pointer or an entity of another class fails the
// REQUIRE, which ends the test case at once, so callers can use the result without a check of
// their own.
template <class T>
T* As(iGameEntity* apEntity) {
  T* pResult = dynamic_cast<T*>(apEntity);
  REQUIRE(pResult != nullptr);
  return pResult;
}

/// The map's records through a save file and back, as a save game carries them.
void ThroughFile(cSavedWorld* apWorld, cSavedWorld* apRead, const std::string& asDir) {
  // Both steps are REQUIREd: if the write or the read failed, later checks would run on an empty
  // or half-filled world. The caller passes two separate worlds, so nothing can pass merely
  // because it was still in the one that was saved.
  const kes::tWString sFile = kestest::W(asDir + "/saved_world.xml");
  REQUIRE(kes::cSerializeClass::SaveToFile(apWorld, sFile, "SaveGame"));
  REQUIRE(kes::cSerializeClass::LoadFromFile(apRead, sFile));
}

}  // namespace

TEST_CASE("areas: one box body that collides with nothing, their crosshairs and reaches") {
  entityrig::cEntityRig rig;
  rig.mpGame->GetResources()->SetLanguageFile("english.lang");
  // Areas are created by type name, so each name needs a registered loader. Only four of the ten
  // are created below; the others are just looked up here.
  for (const char* sType : {"script", "link", "save", "ladder", "damage", "force", "liquid", "stick", "mess", "vent"}) {
    CHECK(rig.mpGame->GetResources()->GetArea3DLoader(sType) != nullptr);
  }
  const cMatrixf mtx = kes::cMath::MatrixTranslate(cVector3f(1, 2, 3));
  auto* pScript = As<cGameArea>(rig.CreateArea("script", "Area1", cVector3f(2, 3, 4), mtx));
  auto* pSave = As<cGameSaveArea>(rig.CreateArea("save", "SavePoint", cVector3f(1, 2, 1), mtx));
  auto* pMess = As<cGameMessArea>(rig.CreateArea("mess", "Save_DefaultDesc", cVector3f(1, 1, 1), mtx));
  // A mess area takes its text from its own name, split at the underscore: "Save_DefaultDesc"
  // gives category "Save" and entry "DefaultDesc". "Stains" has no second part, so it logs an
  // error and its description stays empty.
  auto* pBadMess = As<cGameMessArea>(rig.CreateArea("mess", "Stains", cVector3f(1, 1, 1), mtx));
  auto* pLink = As<cGameLink>(rig.CreateArea("link", "ToVault", cVector3f(1, 2, 1), mtx));
  for (iGameEntity* pArea : rig.mvEntities) {
    INFO(pArea->GetName());
    REQUIRE(pArea->GetBodies().size() == 1);
    kes::iPhysicsBody* pBody = pArea->GetBodies()[0];
    // An area must not block things or the player, yet a pick has to lead back from the body to
    // the area, hence the user data check below.
    CHECK_FALSE(pBody->GetCollide());
    CHECK_FALSE(pBody->GetCollideCharacter());
    CHECK(pBody->GetUserData() == pArea);
    CHECK(pBody->GetWorldPosition() == cVector3f(1, 2, 3));
  }
  CHECK(pScript->GetBodies()[0]->GetShape()->GetSize() == cVector3f(2, 3, 4));
  CHECK(pMess->msDescription == L"A save point. Use it to save the game.");
  CHECK(pBadMess->msDescription.empty());
  CHECK(rig.log.Has("Too few param for mess area 'Stains'"));
  CHECK(pSave->msDescription == L"A save point. Use it to save the game.");

  // Crosshair and use by distance: what each area sets after the look step's choice.
  const struct {
    iGameEntity* mpArea;
    float mfDist;
    eCrossHairState mCrossHair;
    bool mbSaves;
    bool mbChange;
  } kCases[] = {
      {pScript, 1.5f, eCrossHairState_Ladder, false, false}, {pScript, 1.6f, eCrossHairState_None, false, false},
      {pSave, 2.1f, eCrossHairState_Active, true, false},    {pSave, 2.5f, eCrossHairState_None, false, false},
      {pLink, 1.81f, eCrossHairState_None, false, false},    {pLink, 1.8f, eCrossHairState_DoorLink, false, true},
  };
  // The script area shows the icon it is given here, so the Ladder crosshair in the first row
  // comes from this call.
  pScript->SetCustomIcon(eCrossHairState_Ladder);
  pLink->msMapFile = "map02_vault.dae";
  pLink->msMapPos = "FromWarehouse";
  // The handler lives on this test's stack and is destroyed before the rig, which was declared
  // earlier. The rig's pointer to it is therefore set to null at the end.
  cFadeHandler fade(&rig.init);
  rig.init.mpFadeHandler = &fade;
  cEffect_SaveEffect* pSaveEffect = rig.init.mpEffectHandler->GetSaveEffect();
  for (const auto& c : kCases) {
    INFO(c.mpArea->GetName() << " at " << c.mfDist);
    // Effect and crosshair are cleared for each row, or one row's success would leak into the
    // next: the save begun at 2.1 would still be active at 2.5, where none is expected.
    pSaveEffect->Reset();
    rig.Player()->SetCrossHairState(eCrossHairState_None);
    rig.Pick(c.mpArea->GetBodies()[0], c.mfDist);
    c.mpArea->PlayerPick();
    CHECK(rig.Player()->GetCrossHairState() == c.mCrossHair);
    c.mpArea->PlayerInteract();
    // The save point's sequence started.
    CHECK(pSaveEffect->IsActive() == c.mbSaves);
    CHECK(rig.init.mpMapHandler->IsChangingMap() == c.mbChange);
  }
  // The pending change goes with the map, before the modules it needs.
  rig.mpWorld->SetScript(nullptr);
  // The rig's list holds plain pointers, so it is emptied before the reset rather than kept across
  // it.
  rig.mvEntities.clear();
  rig.init.mpMapHandler->Reset();
  rig.mpWorld = nullptr;
  rig.init.mpFadeHandler = nullptr;
}

TEST_CASE("a locked link tells so; a link without a map does nothing") {
  entityrig::cEntityRig rig;
  auto* pLink = As<cGameLink>(rig.CreateArea("link", "Hatch", cVector3f(1, 1, 1), cMatrixf::Identity));
  rig.Pick(pLink->GetBodies()[0], 1);
  // The link has no map file yet, so using it must start no map change. It must show no message
  // either, since the final check allows exactly one.
  pLink->PlayerInteract();
  CHECK_FALSE(rig.init.mpMapHandler->IsChangingMap());
  pLink->msMapFile = "map02_vault.dae";
  // The map file is now set, so the lock alone is what holds the change back.
  pLink->mbLocked = true;
  pLink->msLockedDesc = L"Stuck.";
  pLink->PlayerInteract();
  CHECK_FALSE(rig.init.mpMapHandler->IsChangingMap());
  CHECK(rig.Messages() == std::vector<kes::tWString>{L"Stuck."});
}

TEST_CASE("every kind's record goes through the save file and back into a fresh map unchanged") {
  entityrig::cEntityRig rig;
  rig.mpGame->GetResources()->SetLanguageFile("english.lang");
  const std::string sDir = kestest::MakeTempDir("entity_records");

  // The order of creation matters: records are saved in this order and the checks at the end find
  // entities by index, from crate 0, door 1 and lamp 2 to link 6. State is set to values that
  // differ from a fresh entity's, so that a record that was never applied shows up.
  auto* pCrate = As<cGameObject>(rig.Create("crate.ent", "Crate1", kes::cMath::MatrixTranslate(cVector3f(0, 1, 0))));
  pCrate->SetInteractMode(eObjectInteractMode_Push);
  // The body is moved away from where the crate was created, (0, 1, 0), so the final position
  // check can't be met by the starting place.
  pCrate->GetBodies()[0]->SetPosition(cVector3f(3, 1, -2));
  pCrate->CreateVar("Kicks", 4);
  pCrate->AddScript(eGameEntityScriptType_OnBreak, "CrateBroke");
  pCrate->msDescription = L"A crate.";
  auto* pDoor = As<cGameSwingDoor>(rig.Create("door.ent", "Door1", cMatrixf::Identity));
  pDoor->msLockedMessage = L"Locked.";
  pDoor->SetLocked(true);
  auto* pLamp = As<cGameLamp>(rig.Create("lamp.ent", "Lamp1", kes::cMath::MatrixTranslate(cVector3f(0, 3, 0))));
  pLamp->msLitChangeCallback = "LampChanged";
  pLamp->SetLit(false, false, false);
  auto* pArea = As<cGameArea>(rig.CreateArea("script", "Area1", cVector3f(2, 3, 4), cMatrixf::Identity));
  pArea->SetCustomIcon(eCrossHairState_PickUp);
  // The name is given as "crate1" although the entity is "Crate1"; the check after loading expects
  // the entity's own spelling.
  pArea->AddCollideScript(eGameCollideScriptType_Enter, "CrateIn", "crate1");
  auto* pSave = As<cGameSaveArea>(rig.CreateArea("save", "SavePoint", cVector3f(1, 2, 1), cMatrixf::Identity));
  pSave->msMessageCat = "Save";
  pSave->msMessageEntry = "DefaultDesc";
  pSave->mbHasBeenUsed = true;
  As<cGameMessArea>(rig.CreateArea("mess", "Save_DefaultDesc", cVector3f(1, 1, 1), cMatrixf::Identity));
  auto* pLink = As<cGameLink>(rig.CreateArea("link", "ToVault", cVector3f(1, 2, 1), cMatrixf::Identity));
  pLink->msMapFile = "map02_vault.dae";
  pLink->mfFadeOutTime = 1.5f;
  pLink->mbLocked = true;
  pLink->msLockedDesc = L"Barred.";

  cSavedWorld saved, read;
  for (iGameEntity* pEntity : rig.mvEntities) {
    // Each entity makes the record class that fits its kind and then fills it, so one list of base
    // pointers carries them all.
    iGameEntity_SaveData* pData = pEntity->CreateSaveData();
    pEntity->SaveToSaveData(pData);
    saved.mlstEntities.Add(pData);
  }
  ThroughFile(&saved, &read, sDir);
  // These pointers are borrowed from the world that was read, which has to outlive both restoring
  // loops.
  std::vector<iGameEntity_SaveData*> vRecords;
  for (kes::cContainerListIterator<iGameEntity_SaveData*> it = read.mlstEntities.GetIterator(); it.HasNext();) {
    vRecords.push_back(it.Next());
  }
  REQUIRE(vRecords.size() == rig.mvEntities.size());

  // The old entities go here, so the pointers taken above must not be used again. The rig's list
  // starts afresh, which keeps its indices in step with the records.
  rig.ChangeToNewMap();

  // As the map handler restores a map: make each one, give it its record, then the second pass.
  for (iGameEntity_SaveData* pData : vRecords) {
    // A file name marks an entity made from an entity file. An area has none, so it is rebuilt
    // from its type, name, transform and saved size.
    if (!pData->msFileName.empty()) {
      rig.Create(pData->msFileName, pData->msName, pData->m_mtxTransform);
    } else {
      cVector3f vSize;
      REQUIRE(GetAreaSaveDataSize(pData, &vSize));
      // The last branch takes whatever is left as a link, which holds for the four area kinds
      // saved here. Another kind added to this test needs its own branch.
      const char* sType = pData->mType == eGameEntityType_Area       ? "script"
                          : pData->mType == eGameEntityType_SaveArea ? "save"
                          : pData->mType == eGameEntityType_MessArea ? "mess"
                                                                     : "link";
      rig.CreateArea(sType, pData->msName, vSize, pData->m_mtxTransform);
    }
    rig.mvEntities.back()->LoadFromSaveData(pData);
  }
  // The second pass waits until every entity exists, since a record can name another one, as the
  // script area's collide callback names the crate.
  for (size_t i = 0; i < vRecords.size(); ++i) rig.mvEntities[i]->SetupSaveData(vRecords[i]);

  auto* pNewCrate = As<cGameObject>(rig.mvEntities[0]);
  CHECK(pNewCrate->GetInteractMode() == eObjectInteractMode_Push);
  CHECK(pNewCrate->GetBodies()[0]->GetWorldPosition() == cVector3f(3, 1, -2));
  CHECK(pNewCrate->GetVar("Kicks") == 4);
  CHECK(pNewCrate->HasScript(eGameEntityScriptType_OnBreak));
  CHECK(pNewCrate->msDescription == L"A crate.");
  auto* pNewDoor = As<cGameSwingDoor>(rig.mvEntities[1]);
  CHECK(pNewDoor->GetLocked());
  CHECK(pNewDoor->msLockedMessage == L"Locked.");
  auto* pNewLamp = As<cGameLamp>(rig.mvEntities[2]);
  CHECK_FALSE(pNewLamp->IsLit());
  // The light itself is checked as well as the flag, because a lamp could report being off while
  // its light still renders.
  CHECK_FALSE(pNewLamp->GetLights()[0]->IsRendered());
  CHECK(pNewLamp->msLitChangeCallback == "LampChanged");
  auto* pNewArea = As<cGameArea>(rig.mvEntities[3]);
  CHECK(pNewArea->GetUseCustomIcon());
  CHECK(pNewArea->GetBodies()[0]->GetShape()->GetSize() == cVector3f(2, 3, 4));
  // The collide callback came back under the other entity's own name.
  REQUIRE(pNewArea->GetCollideScripts().size() == 1);
  CHECK(pNewArea->GetCollideScripts().begin()->first == "Crate1");
  auto* pNewSave = As<cGameSaveArea>(rig.mvEntities[4]);
  CHECK(pNewSave->msMessageEntry == "DefaultDesc");
  CHECK(pNewSave->mbHasBeenUsed);
  CHECK(As<cGameMessArea>(rig.mvEntities[5])->msDescription == L"A save point. Use it to save the game.");
  auto* pNewLink = As<cGameLink>(rig.mvEntities[6]);
  CHECK(pNewLink->msMapFile == "map02_vault.dae");
  CHECK(pNewLink->mfFadeOutTime == doctest::Approx(1.5f));
  CHECK(pNewLink->mbLocked);
  CHECK(pNewLink->msLockedDesc == L"Barred.");
}

TEST_CASE("records with fewer bodies or lights than the entity, or of another class, apply what they can") {
  entityrig::cEntityRig rig;
  auto* pLamp = As<cGameLamp>(rig.Create("lamp.ent", "Lamp1", cMatrixf::Identity));
  iGameEntity* pCrate = rig.Create("crate.ent", "Crate1", kes::cMath::MatrixTranslate(cVector3f(0, 1, 0)));
  // An older save: its crate record has no body, its record is of the wrong class for the lamp.
  cGameObject_SaveData crateData;
  // The record is filled properly first and then spoiled in two places, so the two log lines
  // checked below come from the missing body and the bad mode.
  pCrate->SaveToSaveData(&crateData);
  crateData.mvBodies.Clear();
  crateData.mInteractMode = 17;
  pCrate->LoadFromSaveData(&crateData);
  CHECK(rig.log.Has("Saved entity 'Crate1' has 0 body records for 1 bodies"));
  CHECK(rig.log.Has("entity 'Crate1': saved 'mInteractMode' holds 17, which is no way an object is handled"));
  // The number 17 is not taken over as a mode; the crate is in Grab mode after the load.
  CHECK(As<cGameObject>(pCrate)->GetInteractMode() == eObjectInteractMode_Grab);

  cGameObject_SaveData wrongClass;
  pLamp->SaveToSaveData(&wrongClass);
  wrongClass.mbActive = true;
  // A record of another class carries no lamp state to apply, so the lamp stays lit as it was
  // created.
  pLamp->LoadFromSaveData(&wrongClass);
  CHECK(pLamp->IsLit());

  // A plain entity that saves its lights, and a record with none for them.
  iGameEntity_SaveData lights;
  pLamp->mbSaveLights = true;
  pLamp->SaveToSaveData(&lights);
  CHECK(lights.mvLights.Size() == 1);
  // With one light and no records, loading has to log the mismatch instead of reading past the end
  // of the list.
  lights.mvLights.Clear();
  pLamp->LoadFromSaveData(&lights);
  CHECK(rig.log.Has("Saved entity 'Lamp1' has 0 light records for 1 lights"));
}

TEST_CASE("a map left and entered again keeps a broken object broken, an opened door open and a lamp off") {
  entityrig::cEntityRig rig;
  // The broken version is registered first, because the vase's BreakEntity refers to it, by name
  // and without the file extension.
  rig.AddEntityFile("test_vase_broken.ent", entityrig::EntityFile("Object", "<GAME/>", 0.3f));
  rig.AddEntityFile(
      "test_vase.ent",
      entityrig::EntityFile("Object", "<GAME Health=\"5\" Breakable=\"true\" BreakEntity=\"test_vase_broken\"/>", 1));
  iGameEntity* pVase = rig.Create("test_vase.ent", "Vase1", kes::cMath::MatrixTranslate(cVector3f(4, 1, 0)));
  auto* pDoor = As<cGameSwingDoor>(rig.Create("door.ent", "Door1", cMatrixf::Identity));
  auto* pLamp = As<cGameLamp>(rig.Create("lamp.ent", "Lamp1", kes::cMath::MatrixTranslate(cVector3f(0, 3, 0))));
  // The vase is about to be replaced by its broken version, so the rig must not keep a pointer to
  // it.
  rig.mvEntities.clear();

  // Damage of 10 exceeds the health of 5, so the vase breaks. The replacement is looked up after a
  // step, under the old name with "_broken" added, and pVase is not used from here on.
  pVase->Damage(10, -1);
  rig.Step();
  REQUIRE(rig.init.mpMapHandler->GetGameEntity("Vase1_broken", false) != nullptr);
  kes::iPhysicsBody* pLeaf = nullptr;
  for (kes::iPhysicsBody* pBody : pDoor->GetBodies()) {
    // A body without mass is a fixed part of the door; the one with mass is the leaf that swings.
    if (pBody->GetMass() != 0) pLeaf = pBody;
  }
  REQUIRE(pLeaf != nullptr);
  // The leaf is turned by 1.2 radians and the matrix is kept by value, so it can still be compared
  // once the old door is gone.
  const cMatrixf mtxOpen = kes::cMath::MatrixMul(pLeaf->GetWorldMatrix(), kes::cMath::MatrixRotateY(1.2f));
  pLeaf->SetMatrix(mtxOpen);
  pLamp->SetLit(false, false, false);

  cSavedWorld saved;
  rig.init.mpMapHandler->AddSaveData(&saved);
  rig.ChangeToNewMap();
  // Here the map handler does the whole restore itself, creating the entities as well as applying
  // their records, straight from memory with no file between.
  rig.init.mpMapHandler->LoadSaveData(&saved);

  cMapHandler* pMaps = rig.init.mpMapHandler;
  // Both halves matter: the whole vase must not come back, and its broken version, which was made
  // during play, must.
  CHECK(pMaps->GetGameEntity("Vase1", false) == nullptr);
  CHECK(pMaps->GetGameEntity("Vase1_broken", false) != nullptr);
  auto* pNewDoor = As<cGameSwingDoor>(pMaps->GetGameEntity("Door1", false));
  kes::iPhysicsBody* pNewLeaf = nullptr;
  for (kes::iPhysicsBody* pBody : pNewDoor->GetBodies()) {
    if (pBody->GetMass() != 0) pNewLeaf = pBody;
  }
  REQUIRE(pNewLeaf != nullptr);
  CHECK((pNewLeaf->GetWorldMatrix().GetTranslation() - mtxOpen.GetTranslation()).Length() < 0.01f);
  // This element holds the sine of the turn, about 0.93 in size for 1.2 radians if the leaf starts
  // unrotated, against 0 when shut. It tells an open door from a closed one where the position
  // alone might not.
  CHECK(std::fabs(pNewLeaf->GetWorldMatrix().m[0][2] - mtxOpen.m[0][2]) < 0.01f);
  CHECK_FALSE(As<cGameLamp>(pMaps->GetGameEntity("Lamp1", false))->IsLit());
}
