// The game's entity files become game entities of their kind holding exactly the engine objects
// the engine's loader makes, areas become area entities of their size, records survive the
// serializer and bring a moved crate and a dark lamp back, and world objects are destroyed with
// their entity only while the root allows it.
#include <doctest/doctest.h>

#include <algorithm>
#include <map>

#include "GameArea.h"
#include "GameButton.h"
#include "GameEnemy.h"
#include "GameEnemyLoader.h"
#include "GameItem.h"
#include "GameItemLoader.h"
#include "GameLamp.h"
#include "GameLever.h"
#include "GameLink.h"
#include "GameMessArea.h"
#include "GameObject.h"
#include "GameSaveArea.h"
#include "GameSecurityCamera.h"
#include "GameStickArea.h"
#include "GameSwingDoor.h"
#include "GameWheel.h"
#include "StandInRig.h"
#include "graphics/Beam.h"
#include "graphics/Billboard.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "resources/MeshLoaderCollada.h"
#include "scene/Light3D.h"
#include "scene/Light3DPoint.h"
#include "scene/MeshEntity.h"
#include "system/SerializeClass.h"

using kes::cMatrixf;
using kes::cVector3f;

namespace {

// The tolerance bounds the straight-line distance, not each axis by itself, and a distance equal
// to it still passes.
bool Near(const cVector3f& a, const cVector3f& b, float afTolerance = 0.01f) { return (a - b).Length() <= afTolerance; }

// Counts every body in the physics world, whoever owns it. Callers compare counts taken before and
// after a step to find how many bodies that step added or removed.
int CountBodies(kes::iPhysicsWorld* apWorld) {
  int lCount = 0;
  for (kes::cPhysicsBodyIterator it = apWorld->GetBodyIterator(); it.HasNext(); it.Next()) ++lCount;
  return lCount;
}

// The same walk for joints; the door test uses the difference between two counts as the door's own
// share.
int CountJoints(kes::iPhysicsWorld* apWorld) {
  int lCount = 0;
  for (kes::cPhysicsJointIterator it = apWorld->GetJointIterator(); it.HasNext(); it.Next()) ++lCount;
  return lCount;
}

/// Leaves the current map as the map handler does: entities go without their world objects,
/// which go with the world.
void LeaveMap(standinrig::cGameRig& rig) {
  // The flag must be off before the entities are deleted, and back on afterwards so that entities
  // of the next map clean up after themselves again. The world goes last, once no entity refers to
  // it. Afterwards the rig has no map, so the caller has to make or load one before creating
  // anything.
  rig.init.mbDestroyWorldObjects = false;
  rig.DeleteEntities();
  rig.init.mpMapHandler->Reset();
  rig.init.mbDestroyWorldObjects = true;
  rig.DestroyMap();
}

/// A game loader whose files make one more light, billboard and beam than their model does, so
/// that what each kind of entity takes of them shows.
template <class tLoader>
class cExtraPartsLoader : public tLoader {
 public:
  using tLoader::tLoader;
  // The extra parts are added before the base call, because that is where the game loader builds
  // its entity from these lists; anything added later would not be offered to it. The names start
  // with the entity's own name, so an entity PartsLamp1 gets PartsLamp1_extra_light, and the test
  // can look the part up in the world.
  void AfterLoad(TiXmlElement* apRootElem, const cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld) override {
    const std::string sName = this->mpEntity->GetName();
    this->mvLights.push_back(apWorld->CreateLightPoint(sName + "_extra_light"));
    this->mvBillboards.push_back(apWorld->CreateBillboard(sName + "_extra_bb", kes::cVector2f(1, 1)));
    this->mvBeams.push_back(apWorld->CreateBeam(sName + "_extra_beam"));
    tLoader::AfterLoad(apRootElem, a_mtxTransform, apWorld);
  }
};

// Compares pointers, so it tells whether the entity holds this very part and not one that merely
// looks like it.
template <class tList, class tPart>
bool Holds(const tList& avList, tPart* apPart) {
  return std::find(avList.begin(), avList.end(), apPart) != avList.end();
}

}  // namespace

TEST_CASE("each kind of entity takes the joints, lights, billboards and beams of its file it is meant to hold") {
  standinrig::cGameRig rig;
  const std::string sDir = kestest::MakeTempDir("standin_parts");
  kes::cResources* pResources = rig.mpGame->GetResources();
  // The four flags say which parts an entity of that kind should hold. An object, for example,
  // takes the light and the beam but leaves the joint and the billboard, while a swing door takes
  // the joint alone. Each loader is registered under a type name of its own starting with Parts,
  // which keeps it apart from the loaders for the plain type names.
  const struct {
    const char* msType;
    kes::iEntity3DLoader* mpLoader;
    bool mbJoints, mbLights, mbBillboards, mbBeams;
  } kCases[] = {
      {"Object", new cExtraPartsLoader<cEntityLoader_GameObject>("PartsObject", &rig.init), false, true, false, true},
      {"SwingDoor", new cExtraPartsLoader<cEntityLoader_GameSwingDoor>("PartsSwingDoor", &rig.init), true, false,
       false, false},
      {"Lamp", new cExtraPartsLoader<cEntityLoader_GameLamp>("PartsLamp", &rig.init), false, true, true, false},
      {"Button", new cExtraPartsLoader<cEntityLoader_GameButton>("PartsButton", &rig.init), false, true, true, false},
      {"Lever", new cExtraPartsLoader<cEntityLoader_GameLever>("PartsLever", &rig.init), true, true, true, false},
      {"Wheel", new cExtraPartsLoader<cEntityLoader_GameWheel>("PartsWheel", &rig.init), true, true, true, false},
      {"Camera", new cExtraPartsLoader<cEntityLoader_GameCamera>("PartsCamera", &rig.init), true, true, true, false},
      {"Item", new cExtraPartsLoader<cItemEntityLoader>("PartsItem", &rig.init), true, true, true, true},
      {"Enemy", new cExtraPartsLoader<cEntityLoader_GameEnemy>("PartsEnemy", &rig.init), true, true, true, true},
  };
  for (const auto& c : kCases) {
    // The resources are given the loader here and the test does not delete it. Its type name has
    // to match the one written into the file below, or the file would not reach this loader.
    pResources->AddEntity3DLoader(c.mpLoader, false);
    // The door's model and hinge give every kind a joint to take or leave.
    REQUIRE(kestest::WriteFile(sDir + "/parts_" + c.msType + ".ent",
                               std::string("<Entity><MAIN Type=\"Parts") + c.msType +
                                   "\" Subtype=\"Dog\" Name=\"thing\"/><GRAPHICS ModelFile=\"door.dae\"/>"
                                   "<PHYSICS SubName=\"door\" Material=\"Wood\" Mass=\"12\"/>"
                                   "<JOINT Name=\"Hinge\" MinValue=\"0\" MaxValue=\"100\"/>"
                                   "<GAME BodySize=\"0.5 0.6 0.5\"/></Entity>"));
  }
  // Setup and checks run in two separate loops, so all loaders and files are in place before the
  // directory is added and the first entity is created.
  pResources->AddResourceDir(sDir, "*");
  for (const auto& c : kCases) {
    INFO(std::string(c.msType));
    const std::string sName = std::string("Parts") + c.msType + "1";
    iGameEntity* pEntity = rig.Create(std::string("parts_") + c.msType + ".ent", sName,
                                      kes::cMath::MatrixTranslate(cVector3f(0, 2, 0)));
    CHECK(pEntity->GetFileName() == std::string("parts_") + c.msType + ".ent");
    CHECK(pEntity->GetMeshEntity() == rig.mpWorld->GetMeshEntity(sName));
    REQUIRE_FALSE(pEntity->GetBodies().empty());
    // The user data leads from a physics body back to its game entity, so it has to be set on
    // every body and not just the first.
    for (kes::iPhysicsBody* pBody : pEntity->GetBodies()) CHECK(pBody->GetUserData() == pEntity);
    // Reads as "holds a joint exactly when the flag is set": for the swing door the list is not
    // empty, false differs from true, and the check passes.
    CHECK(pEntity->GetJoints().empty() != c.mbJoints);
    // Looking the part up by name in the world and then searching the entity's list checks both
    // ways, that a wanted part was taken and that an unwanted one was left.
    CHECK(Holds(pEntity->GetLights(), rig.mpWorld->GetLight(sName + "_extra_light")) == c.mbLights);
    CHECK(Holds(pEntity->GetBillboards(), rig.mpWorld->GetBillboard(sName + "_extra_bb")) == c.mbBillboards);
    CHECK(Holds(pEntity->mvBeams, rig.mpWorld->GetBeam(sName + "_extra_beam")) == c.mbBeams);
  }
}

TEST_CASE("the crate, door and lamp files become game entities of their kind holding their engine objects") {
  standinrig::cGameRig rig;
  const cMatrixf mtx = kes::cMath::MatrixTranslate(cVector3f(2, 1, 0));

  iGameEntity* pCrate = rig.Create("crate.ent", "Crate1", mtx);
  CHECK(pCrate->GetName() == "Crate1");
  CHECK(pCrate->GetFileName() == "crate.ent");
  CHECK(pCrate->GetType() == eGameEntityType_Object);
  CHECK(pCrate->GetWorld() == rig.mpWorld);
  REQUIRE(pCrate->GetMeshEntity() != nullptr);
  CHECK(pCrate->GetMeshEntity() == rig.mpWorld->GetMeshEntity("Crate1"));
  REQUIRE(pCrate->GetBodies().size() == 1);
  CHECK(pCrate->GetBodies()[0]->GetUserData() == pCrate);
  // Half a unit of slack lets the centre of the body lie off the entity's origin while still
  // showing that the transform reached the physics.
  CHECK(Near(pCrate->GetBodies()[0]->GetWorldPosition(), cVector3f(2, 1, 0), 0.5f));

  // The door holds every body and joint its file put into the physics world.
  kes::iPhysicsWorld* pPhysicsWorld = rig.mpWorld->GetPhysicsWorld();
  // The crate's body is already in the world, so the counts are taken just before the door is made
  // and the difference is the door's share alone.
  const int lBodies = CountBodies(pPhysicsWorld), lJoints = CountJoints(pPhysicsWorld);
  iGameEntity* pDoor = rig.Create("door.ent", "OfficeDoor", cMatrixf::Identity);
  CHECK(pDoor->GetType() == eGameEntityType_SwingDoor);
  CHECK(pDoor->GetMeshEntity() == rig.mpWorld->GetMeshEntity("OfficeDoor"));
  CHECK(static_cast<int>(pDoor->GetBodies().size()) == CountBodies(pPhysicsWorld) - lBodies);
  CHECK(static_cast<int>(pDoor->GetJoints().size()) == CountJoints(pPhysicsWorld) - lJoints);

  iGameEntity* pLamp = rig.Create("lamp.ent", "Lamp1", cMatrixf::Identity);
  CHECK(pLamp->GetType() == eGameEntityType_Lamp);
  REQUIRE(pLamp->GetLights().size() == 1);
  // The light is found under the entity's name followed by its own, which keeps the lights of
  // several lamps from one file apart.
  CHECK(pLamp->GetLights()[0] == rig.mpWorld->GetLight("Lamp1_Light"));
  CHECK(static_cast<cGameLamp*>(pLamp)->IsLit());

  // What the map handler is handed is what the map handler keeps as the latest entity.
  CHECK(rig.init.mpMapHandler->GetLatestEntity() == pLamp);
}

TEST_CASE("every entity type name makes a game entity of its kind; enemies join the enemy list") {
  standinrig::cGameRig rig;
  const std::string sDir = kestest::MakeTempDir("standin_kinds");
  const struct {
    const char* msType;
    eGameEntityType mKind;
  } kCases[] = {{"Item", eGameEntityType_Item},   {"Button", eGameEntityType_Button}, {"Lever", eGameEntityType_Lever},
                {"Wheel", eGameEntityType_Wheel}, {"Camera", eGameEntityType_Camera}, {"Enemy", eGameEntityType_Enemy}};
  for (const auto& c : kCases) {
    // All six kinds share one crate model and one set of attributes. The music attributes are
    // checked on the enemy alone; the file leaves out a priority for the attack music so that the
    // default shows.
    REQUIRE(kestest::WriteFile(
        sDir + "/kind_" + c.msType + ".ent",
        std::string("<Entity><MAIN Type=\"") + c.msType + "\" Subtype=\"Dog\"" +
            " Name=\"thing\"/><GRAPHICS ModelFile=\"crate.dae\"/>"
            "<GAME CloseMusic=\"close.ogg\" CloseMusicPrio=\"4\" CloseMusicStartDist=\"7.5\" "
            "AttackMusic=\"attack.ogg\" BodySize=\"0.5 0.6 0.5\"/>"
            "<PHYSICS Collides=\"true\" HasPhysics=\"true\" Material=\"Wood\" Mass=\"6\"/></Entity>"));
  }
  rig.mpGame->GetResources()->AddResourceDir(sDir, "*");
  for (const auto& c : kCases) {
    INFO(std::string(c.msType));
    iGameEntity* pEntity = rig.Create(std::string("kind_") + c.msType + ".ent", c.msType + std::string("1"),
                                      kes::cMath::MatrixTranslate(cVector3f(0, 2, 0)));
    CHECK(pEntity->GetType() == c.mKind);
    CHECK(pEntity->GetMeshEntity() != nullptr);
    CHECK(pEntity->GetBodies().size() == 1);
    // Holds in both directions: the item row must give a cGameItem, and the other five rows must
    // not.
    CHECK((c.mKind == eGameEntityType_Item) == (dynamic_cast<cGameItem*>(pEntity) != nullptr));
    if (c.mKind == eGameEntityType_Enemy) {
      // One row makes an enemy, so the first element of the map handler's enemy list has to be
      // that enemy. The REQUIRE keeps Next from being called on an empty list.
      tGameEnemyIterator it = rig.init.mpMapHandler->GetGameEnemyIterator();
      REQUIRE(it.HasNext());
      iGameEnemy* pEnemy = it.Next();
      CHECK(static_cast<iGameEntity*>(pEnemy) == pEntity);
      CHECK(Near(pEnemy->GetPosition(), cVector3f(0, 2, 0), 0.6f));
      CHECK(pEnemy->GetCloseMusic() == "close.ogg");
      CHECK(pEnemy->GetCloseMusicPrio() == 4);
      CHECK(pEnemy->GetCloseMusicStartDist() == doctest::Approx(7.5f));
      CHECK(pEnemy->GetAttackMusic() == "attack.ogg");
      // The file gives no priority for the attack music, so it falls back to 0.
      CHECK(pEnemy->GetAttackMusicPrio() == 0);
    }
  }
}

TEST_CASE("typed areas become area entities of their kind and size, stick areas in their own class") {
  standinrig::cGameRig rig;
  const cMatrixf mtx = kes::cMath::MatrixTranslate(cVector3f(0, 1, 5));
  struct {
    const char* msType;
    eGameEntityType mKind;
  } kCases[] = {{"script", eGameEntityType_Area}, {"link", eGameEntityType_Link}, {"stick", eGameEntityType_StickArea}};
  for (const auto& c : kCases) {
    INFO(std::string(c.msType));
    // The size differs on each axis and so does the position, so swapped axes would fail the
    // checks below.
    iGameEntity* pArea = rig.CreateArea(c.msType, std::string("Area_") + c.msType, cVector3f(2, 3, 4), mtx);
    CHECK(pArea->GetType() == c.mKind);
    CHECK(pArea->GetTransform().GetTranslation() == cVector3f(0, 1, 5));
    // The stick row must give a cGameStickArea, and the script and link rows must not.
    CHECK((c.mKind == eGameEntityType_StickArea) == (dynamic_cast<cGameStickArea*>(pArea) != nullptr));

    // Saving takes two steps: the entity allocates a record of the class that suits it, then fills
    // it in. The caller owns the record and deletes it.
    iGameEntity_SaveData* pData = pArea->CreateSaveData();
    pArea->SaveToSaveData(pData);
    // An area has no entity file, and the empty file name is what tells its record apart when a
    // map is restored.
    CHECK(pData->msFileName.empty());
    CHECK(pData->mType == c.mKind);
    cVector3f vSize;
    // The return value says whether the record holds an area size at all; for the crate's record
    // in the next test it is false.
    CHECK(GetAreaSaveDataSize(pData, &vSize));
    CHECK(vSize == cVector3f(2, 3, 4));
    delete pData;
  }
}

TEST_CASE("a record brings a moved crate back where it was left, still moving, and a dark lamp stays dark") {
  standinrig::cGameRig rig;
  iGameEntity* pCrate = rig.Create("crate.ent", "Crate1", kes::cMath::MatrixTranslate(cVector3f(0, 1, 0)));
  iGameEntity* pLamp = rig.Create("lamp.ent", "Lamp1", kes::cMath::MatrixTranslate(cVector3f(0, 3, 0)));

  // Pushed across the room and still sliding when the map is left.
  kes::iPhysicsBody* pBody = pCrate->GetBodies()[0];
  // The body is moved directly, away from where the entity was created, so a restore that went
  // back to the starting place would fail.
  pBody->SetMatrix(kes::cMath::MatrixTranslate(cVector3f(3, 1, -2)));
  pBody->SetLinearVelocity(cVector3f(1, 0, 0));
  pBody->SetAngularVelocity(cVector3f(0, 0.5f, 0));
  static_cast<cGameLamp*>(pLamp)->SetLit(false, false, false);
  CHECK_FALSE(pLamp->GetLights()[0]->IsVisible());

  // The records go through the save file format and back.
  const std::string sDir = kestest::MakeTempDir("standin_records");
  // Loading fills an object that already exists, so each one has to be of the class its entity
  // saves. Through the base class alone the lamp's mbLit could not be read below. The two arrays
  // list crate and lamp in the same order, because the loop pairs them by index.
  cGameObject_SaveData crateRead;
  cGameLamp_SaveData lampRead;
  iGameEntity_SaveData* vRead[] = {&crateRead, &lampRead};
  iGameEntity* vEntities[] = {pCrate, pLamp};
  for (int i = 0; i < 2; ++i) {
    iGameEntity_SaveData* pData = vEntities[i]->CreateSaveData();
    vEntities[i]->SaveToSaveData(pData);
    const kes::tWString sFile = kestest::W(sDir + "/record" + std::to_string(i) + ".xml");
    REQUIRE(kes::cSerializeClass::SaveToFile(pData, sFile, "Record"));
    // The original record is gone before the file is read, so what the checks see can have come
    // from the file alone.
    delete pData;
    REQUIRE(kes::cSerializeClass::LoadFromFile(vRead[i], sFile));
  }
  CHECK(crateRead.msFileName == "crate.ent");
  CHECK(crateRead.msName == "Crate1");
  CHECK(crateRead.mType == eGameEntityType_Object);
  cVector3f vNoSize;
  CHECK_FALSE(GetAreaSaveDataSize(&crateRead, &vNoSize));
  REQUIRE(crateRead.mvBodies.Size() == 1);
  CHECK_FALSE(lampRead.mbLit);

  // From here on pCrate, pLamp and pBody point to things that no longer exist; what follows uses
  // the new map's entities. Leaving comes before NewMap, since the old entities must go before
  // their world does.
  LeaveMap(rig);
  rig.NewMap();
  for (iGameEntity_SaveData* pData : vRead) {
    // The record's name, file and transform are enough to build the entity again. LoadFromSaveData
    // then brings back the state the file knows nothing of, such as velocities and whether the
    // lamp is lit.
    iGameEntity* pEntity = rig.Create(pData->msFileName, pData->msName, pData->m_mtxTransform);
    pEntity->LoadFromSaveData(pData);
  }
  // LeaveMap emptied the list, so the indices follow the order of vRead: the crate first, then the
  // lamp.
  iGameEntity* pNewCrate = rig.mvEntities[0];
  iGameEntity* pNewLamp = rig.mvEntities[1];
  kes::iPhysicsBody* pNewBody = pNewCrate->GetBodies()[0];
  // The physics is not stepped here after the restore, so place and speeds can be compared closely
  // although the crate is still sliding.
  CHECK(Near(pNewBody->GetWorldPosition(), cVector3f(3, 1, -2)));
  CHECK(Near(pNewBody->GetLinearVelocity(), cVector3f(1, 0, 0)));
  CHECK(Near(pNewBody->GetAngularVelocity(), cVector3f(0, 0.5f, 0)));
  CHECK_FALSE(static_cast<cGameLamp*>(pNewLamp)->IsLit());
  CHECK_FALSE(pNewLamp->GetLights()[0]->IsVisible());
}

TEST_CASE("an entity takes its world objects with it only while the root lets it") {
  standinrig::cGameRig rig;
  kes::iPhysicsWorld* pPhysicsWorld = rig.mpWorld->GetPhysicsWorld();

  // The pass that leaves objects behind comes first, in the same world the second pass uses. Names
  // ending in A and B keep the second pass from finding what the first one left.
  for (bool bDestroy : {false, true}) {
    INFO("destroy world objects: " << bDestroy);
    // Counted anew in each pass, so the bodies left over from the first pass are part of the
    // second one's starting number.
    const int lBodiesBefore = CountBodies(pPhysicsWorld);
    iGameEntity* pLamp = rig.Create("lamp.ent", bDestroy ? "LampB" : "LampA", cMatrixf::Identity);
    iGameEntity* pCrate = rig.Create("crate.ent", bDestroy ? "CrateB" : "CrateA", cMatrixf::Identity);
    const int lEntityBodies = static_cast<int>(pLamp->GetBodies().size() + pCrate->GetBodies().size());
    CHECK(lEntityBodies >= 1);
    // The names are copied now, because the entities are gone when the world is searched for their
    // objects.
    const std::string sLight = pLamp->GetLights()[0]->GetName();
    const std::string sCrate = pCrate->GetName();

    rig.init.mbDestroyWorldObjects = bDestroy;
    rig.DeleteEntities();
    // Put back before the checks, so that the next pass and the end of the rig start from the
    // usual setting.
    rig.init.mbDestroyWorldObjects = true;
    // Comparing two truths covers both passes: the light must be gone when the flag was on and
    // still there when it was off.
    CHECK((rig.mpWorld->GetLight(sLight) == nullptr) == bDestroy);
    CHECK((rig.mpWorld->GetMeshEntity(sCrate) == nullptr) == bDestroy);
    // If the two entities bring n bodies, the count ends n higher with the flag off and back where
    // it began with it on.
    CHECK(CountBodies(pPhysicsWorld) == lBodiesBefore + (bDestroy ? 0 : lEntityBodies));
  }
}

namespace {

/// The game's loaders, each also noting the entity it made.
template <class LOADER>
class cNoting : public LOADER {
 public:
  cNoting(const kes::tString& asName, standinrig::cGameRig* apRig) : LOADER(asName, &apRig->init), mpRig(apRig) {}
  // The base call has to come first, since it makes the entity and hands it to the map handler.
  // Asked before that, the map handler would name the entity made previously.
  void AfterLoad(TiXmlElement* apRoot, const cMatrixf& a_mtx, kes::cWorld3D* apWorld) override {
    LOADER::AfterLoad(apRoot, a_mtx, apWorld);
    mpRig->mvEntities.push_back(mpRig->init.mpMapHandler->GetLatestEntity());
  }
  // Points to the test's rig and is not owned, so the rig has to outlive any loading done through
  // this loader.
  standinrig::cGameRig* mpRig;
};

template <class LOADER>
class cNotingArea : public LOADER {
 public:
  cNotingArea(const kes::tString& asName, standinrig::cGameRig* apRig) : LOADER(asName, &apRig->init), mpRig(apRig) {}
  // An area entity is made inside Load itself, so it is noted right after the base call, and the
  // base's result is passed on unchanged.
  kes::iEntity3D* Load(const kes::tString& asName, const cVector3f& avSize, const cMatrixf& a_mtx,
                       kes::cWorld3D* apWorld) override {
    kes::iEntity3D* pEntity = LOADER::Load(asName, avSize, a_mtx, apWorld);
    mpRig->mvEntities.push_back(mpRig->init.mpMapHandler->GetLatestEntity());
    return pEntity;
  }
  standinrig::cGameRig* mpRig;
};

}  // namespace

TEST_CASE("the game's first map loads its objects and areas as game entities") {
  standinrig::cGameRig rig(false);
  kes::cResources* pResources = rig.mpGame->GetResources();
  // The type names are the ones the map's files and areas use. These noting loaders are how
  // mvEntities gets filled when a whole map is loaded, since nothing here goes through the rig's
  // own Create.
  pResources->AddEntity3DLoader(new cNoting<cEntityLoader_GameObject>("Object", &rig));
  pResources->AddEntity3DLoader(new cNoting<cEntityLoader_GameSwingDoor>("SwingDoor", &rig));
  pResources->AddEntity3DLoader(new cNoting<cEntityLoader_GameLamp>("Lamp", &rig));
  pResources->AddArea3DLoader(new cNotingArea<cAreaLoader_GameArea>("script", &rig));
  pResources->AddArea3DLoader(new cNotingArea<cAreaLoader_GameLink>("link", &rig));
  pResources->AddArea3DLoader(new cNotingArea<cAreaLoader_GameSaveArea>("save", &rig));
  pResources->AddArea3DLoader(new cNotingArea<cAreaLoader_GameMessArea>("mess", &rig));
  rig.DestroyMap();
  // The rig has to point to the loaded world in place of the one just destroyed, because LeaveMap
  // later tears down whatever map the rig holds.
  rig.mpWorld = rig.Scene()->LoadWorld3D("map01_warehouse.dae", false, 0);
  REQUIRE(rig.mpWorld != nullptr);

  std::map<std::string, eGameEntityType> kinds;
  // Keyed by name, so the order in which the map loads its parts does not matter. The comparison
  // below is exact: a missing entity, an unexpected one or one of the wrong kind fails it.
  for (iGameEntity* pEntity : rig.mvEntities) kinds[pEntity->GetName()] = pEntity->GetType();
  const std::map<std::string, eGameEntityType> kExpected = {
      {"Banner1", eGameEntityType_Object},       {"Crate1", eGameEntityType_Object},
      {"Crate2", eGameEntityType_Object},        {"Crate3", eGameEntityType_Object},
      {"OfficeDoor", eGameEntityType_SwingDoor}, {"Lamp1", eGameEntityType_Lamp},
      {"HallTrigger", eGameEntityType_Area},     {"ToVault", eGameEntityType_Link},
      {"Vase1", eGameEntityType_Object},
      {"SavePoint", eGameEntityType_SaveArea},   {"SavePointLamp", eGameEntityType_Object},
      {"Mess_Stains", eGameEntityType_MessArea},
      {"WorksLamp", eGameEntityType_Lamp},       {"WorksGate", eGameEntityType_Object},
      {"WorksGrate", eGameEntityType_Object},    {"Fuse1", eGameEntityType_Object},
      {"SocketLamp", eGameEntityType_Lamp},
      {"WeaponsVase", eGameEntityType_Object},   {"WeaponsTarget1", eGameEntityType_Object},
      {"WeaponsTarget2", eGameEntityType_Object},
      {"WorkCrate", eGameEntityType_Object},     {"WorkDoor", eGameEntityType_SwingDoor},
      {"WorkDrawer", eGameEntityType_Object},    {"WorkHeavy", eGameEntityType_Object},
      {"ItemsLockedDoor", eGameEntityType_SwingDoor}, {"ItemsCodeDoor", eGameEntityType_SwingDoor},
      {"ItemsKeypad", eGameEntityType_Area},
      {"ItemsSafeSight", eGameEntityType_Area},  {"ItemsTerminal", eGameEntityType_Area},
      {"ItemsRadioSet", eGameEntityType_Area},   {"ArcadeTerminal", eGameEntityType_Area},
      {"ToCourse", eGameEntityType_Link},     {"ToWorkshop", eGameEntityType_Link},
      {"ToArmory", eGameEntityType_Link},     {"ToWorks", eGameEntityType_Link},
      {"ToAreas", eGameEntityType_Link},      {"ToItems", eGameEntityType_Link},
      {"CourseToHall", eGameEntityType_Link}, {"WorkshopToHall", eGameEntityType_Link},
      {"ArmoryToHall", eGameEntityType_Link}, {"WorksToHall", eGameEntityType_Link},
      {"AreasToHall", eGameEntityType_Link},  {"ItemsToHall", eGameEntityType_Link}};
  CHECK(kinds == kExpected);
  // One second of simulation with the loaded entities in place, before anything is moved and
  // recorded.
  for (int i = 0; i < 60; ++i) rig.mpWorld->Update(1.0f / 60);

  // Leave the map with a crate moved and the lamp switched off, then come back: the world is
  // loaded without its entity-file objects and areas, which the records make again.
  iGameEntity* pCrate = nullptr;
  for (iGameEntity* pEntity : rig.mvEntities) {
    if (pEntity->GetName() == "Crate2") pCrate = pEntity;
    if (pEntity->GetName() == "Lamp1") static_cast<cGameLamp*>(pEntity)->SetLit(false, false, false);
  }
  REQUIRE(pCrate != nullptr);
  // The shift starts from where the crate is after that second, not from its place in the map
  // file, so the expected position is the one being recorded.
  const cVector3f vMovedTo = pCrate->GetBodies()[0]->GetWorldPosition() + cVector3f(0.5f, 0, 0.5f);
  pCrate->GetBodies()[0]->SetPosition(vMovedTo);
  // The records are filled while the entities exist and have to outlive them, so this test owns
  // them and deletes each one after its entity has been restored.
  std::vector<iGameEntity_SaveData*> vRecords;
  for (iGameEntity* pEntity : rig.mvEntities) {
    vRecords.push_back(pEntity->CreateSaveData());
    pEntity->SaveToSaveData(vRecords.back());
  }
  LeaveMap(rig);
  rig.mpWorld = rig.Scene()->LoadWorld3D("map01_warehouse.dae", false, kes::eColladaWorldLoad_NoLoaderObjects);
  REQUIRE(rig.mpWorld != nullptr);
  // Had this load made entities, the noting loaders would have listed them, and the records would
  // then make each one a second time.
  CHECK(rig.mvEntities.empty());

  // A record stores its kind as a number while area loaders are found by type name, so this table
  // turns one into the other. It covers the four area kinds this map contains; a further kind
  // would need a row here and a loader above.
  const std::map<int, std::string> kAreaTypes = {{eGameEntityType_Area, "script"},
                                                 {eGameEntityType_Link, "link"},
                                                 {eGameEntityType_SaveArea, "save"},
                                                 {eGameEntityType_MessArea, "mess"}};
  for (iGameEntity_SaveData* pData : vRecords) {
    // As the map handler restores a map: the loaders note what they make.
    if (!pData->msFileName.empty()) {
      // CreateEntity goes through the noting loaders as well, so the restored entity ends up in
      // mvEntities just as on the first load.
      CHECK(rig.mpWorld->CreateEntity(pData->msName, pData->m_mtxTransform, pData->msFileName, true) != nullptr);
    } else {
      // Stops with a clear failure on a kind the table does not know, where the lookup below would
      // throw.
      REQUIRE(kAreaTypes.count(pData->mType) == 1);
      cVector3f vSize;
      REQUIRE(GetAreaSaveDataSize(pData, &vSize));
      pResources->GetArea3DLoader(kAreaTypes.at(pData->mType))
          ->Load(pData->msName, vSize, pData->m_mtxTransform, rig.mpWorld);
    }
    // The latest entity is the one made just above, so nothing else may be created between that
    // and this call, or the record would be loaded into the wrong entity.
    rig.init.mpMapHandler->GetLatestEntity()->LoadFromSaveData(pData);
    delete pData;
  }
  // Entries from the first load would otherwise hide an entity that did not come back.
  kinds.clear();
  for (iGameEntity* pEntity : rig.mvEntities) {
    kinds[pEntity->GetName()] = pEntity->GetType();
    // The world is not updated after the restore, so the crate must still stand exactly where its
    // record placed it, within 0.01.
    if (pEntity->GetName() == "Crate2") CHECK(Near(pEntity->GetBodies()[0]->GetWorldPosition(), vMovedTo));
    if (pEntity->GetName() == "Lamp1") CHECK_FALSE(static_cast<cGameLamp*>(pEntity)->IsLit());
  }
  // The same full set is expected as after the first load, this time made from the records alone.
  CHECK(kinds == kExpected);
}
