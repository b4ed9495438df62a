// A map left and entered again is as it was left: the map handler stores the world's lights,
// particle systems, beams, sound entities, joints, timers and script variables in the saved map,
// the map is loaded again as its file makes it, and the saved state is put back on top.
#include <doctest/doctest.h>

#include <set>
#include <string>
#include <vector>

#include "../scene/ParticleWorldSupport.h"
#include "EngineSaveData.h"
#include "GameEntity.h"
#include "Init.h"
#include "MapHandler.h"
#include "SaveGameTypes.h"
#include "SaveHandler.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "graphics/Beam.h"
#include "graphics/Billboard.h"
#include "graphics/Graphics.h"
#include "graphics/ParticleSystem3D.h"
#include "graphics/Renderer3D.h"
#include "impl/SDLGameSetup.h"
#include "physics/Physics.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsController.h"
#include "physics/PhysicsJointBall.h"
#include "physics/PhysicsJointHinge.h"
#include "physics/PhysicsJointSlider.h"
#include "physics/PhysicsWorld.h"
#include "resources/EntityLoader.h"
#include "resources/Resources.h"
#include "scene/ColliderEntity.h"
#include "scene/Light3DPoint.h"
#include "scene/Portal.h"
#include "scene/PortalContainer.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "system/ScriptJointCallback.h"
#include "system/SerializeClass.h"

// The leak checker comes with AddressSanitizer; a build without it has nothing to pause.
#if defined(__SANITIZE_ADDRESS__)
#define KES_TEST_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KES_TEST_LEAK_CHECK 1
#endif
#endif
#if defined(KES_TEST_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
typedef __lsan::ScopedDisabler cLeakCheckPause;
#else
struct cLeakCheckPause {
  cLeakCheckPause() {}
};
#endif

using namespace kes;

// The test's records are registered with the serializer, whose registration variables must have
// linkage; the rest of the test is file-local.
namespace mapstate {

// Placed at the origin, as every record a save makes has a placement.
class cThingData : public iGameEntity_SaveData {
  kSerializableClassInit(cThingData)

 public:
  cThingData() { m_mtxTransform = cMatrixf::Identity; }
  cMatrixf m_mtxBody;
};

class cAreaData : public iGameEntity_SaveData {
  kSerializableClassInit(cAreaData)

 public:
  cAreaData() { m_mtxTransform = cMatrixf::Identity; }
  cVector3f mvSize{0, 0, 0};
};

}  // namespace mapstate

namespace {

using mapstate::cAreaData;
using mapstate::cThingData;

//---------------------------------------------------------------------------------------
// Game entities of the test: a thing with a body, made from an entity file, and an area.

std::set<iGameEntity*> gsetLiveEntities;

class cTestEntity : public iGameEntity {
 public:
  cTestEntity(cInit* apInit, const tString& asName) : iGameEntity(apInit, asName) { gsetLiveEntities.insert(this); }
  ~cTestEntity() override { gsetLiveEntities.erase(this); }

  void LoadFromSaveData(iGameEntity_SaveData* apData) override {
    iGameEntity::LoadFromSaveData(apData);
    ++mlLoads;
  }
  void SetupSaveData(iGameEntity_SaveData* apData) override {
    mpSetupData = apData;
    mlEntitiesAtSetup = static_cast<int>(gsetLiveEntities.size());
  }

  int mlLoads = 0;
  int mlEntitiesAtSetup = 0;
  iGameEntity_SaveData* mpSetupData = nullptr;
};

class cThing : public cTestEntity {
 public:
  cThing(cInit* apInit, const tString& asName, iPhysicsBody* apBody) : cTestEntity(apInit, asName), mpBody(apBody) {}
  iGameEntity_SaveData* CreateSaveData() override { return new cThingData(); }
  void LoadFromSaveData(iGameEntity_SaveData* apData) override {
    cTestEntity::LoadFromSaveData(apData);
    mpBody->SetMatrix(static_cast<cThingData*>(apData)->m_mtxBody);
  }
  iPhysicsBody* mpBody;
};

class cArea : public cTestEntity {
 public:
  cArea(cInit* apInit, const tString& asName, const cVector3f& avSize) : cTestEntity(apInit, asName), mvSize(avSize) {}
  iGameEntity_SaveData* CreateSaveData() override { return new cAreaData(); }
  cVector3f mvSize;
};

/// "Thing" files make a body and register a game entity for it; "Mute" files make the engine
/// object only, like an entity type without a game loader.
class cThingLoader : public iEntity3DLoader {
 public:
  cThingLoader(cInit* apInit, bool abRegister) : iEntity3DLoader(abRegister ? "Thing" : "Mute"), mpInit(apInit) {}
  iEntity3D* Load(const tString& asName, TiXmlElement*, const cMatrixf& a_mtxTransform, cWorld3D* apWorld,
                  const tString&, bool) override {
    iPhysicsWorld* pPhysics = apWorld->GetPhysicsWorld();
    iPhysicsBody* pBody = pPhysics->CreateBody(asName, pPhysics->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
    pBody->SetMatrix(a_mtxTransform);
    if (GetName() == "Thing") mpInit->mpMapHandler->AddGameEntity(new cThing(mpInit, asName, pBody));
    return apWorld->CreateColliderEntity(asName, pBody);
  }
  cInit* mpInit;
};

class cScriptAreaLoader : public iArea3DLoader {
 public:
  explicit cScriptAreaLoader(cInit* apInit) : iArea3DLoader("script"), mpInit(apInit) {}
  iEntity3D* Load(const tString& asName, const cVector3f& avSize, const cMatrixf&, cWorld3D*) override {
    mpInit->mpMapHandler->AddGameEntity(new cArea(mpInit, asName, avSize));
    return nullptr;
  }
  cInit* mpInit;
};

std::string Snt(bool abLoop) {
  return std::string("<SOUNDENTITY><MAIN MainSound=\"hum\"/><PROPERTIES Loop=\"") + (abLoop ? "true" : "false") +
         "\" MinDistance=\"1\" MaxDistance=\"10\"/></SOUNDENTITY>";
}

//---------------------------------------------------------------------------------------
/// A headless engine with the map handler and the save handler, and a small map "map01" built
/// by hand the way its file would make it.
struct cMapStateRig {
  cGame* mpGame = nullptr;
  cInit mInit;
  cMapHandler* mpMapHandler = nullptr;
  cSaveHandler* mpSaveHandler = nullptr;
  cWorld3D* mpWorld = nullptr;

  cMapStateRig() {
    const std::string sDir = kestest::MakeTempDir("mapstate");
    REQUIRE(kestest::WriteFile(sDir + "/loop.snt", Snt(true)));
    REQUIRE(kestest::WriteFile(sDir + "/shot.snt", Snt(false)));
    REQUIRE(kestest::WriteFile(sDir + "/thing.ent", "<Entity><MAIN Type=\"Thing\"/></Entity>"));
    REQUIRE(kestest::WriteFile(sDir + "/mute.ent", "<Entity><MAIN Type=\"Mute\"/></Entity>"));

    cSetupVarContainer vars;
    vars.AddInt("ScreenWidth", 64);
    vars.AddInt("ScreenHeight", 64);
    vars.AddBool("UseSoundThreading", false);
    mpGame = new cGame(new cSDLGameSetup(), vars);
    mpGame->GetResources()->AddResourceDir(sDir, "*");
    particleworld::AddQuietTypes(*mpGame->GetResources(), {"fire", "smoke"});
    mpGame->GetResources()->AddEntity3DLoader(new cThingLoader(&mInit, true));
    mpGame->GetResources()->AddEntity3DLoader(new cThingLoader(&mInit, false));
    mpGame->GetResources()->AddArea3DLoader(new cScriptAreaLoader(&mInit));

    mInit.mpGame = mpGame;
    mInit.mbDestroyWorldObjects = false;
    mpMapHandler = new cMapHandler(&mInit);
    mInit.mpMapHandler = mpMapHandler;
    mpSaveHandler = new cSaveHandler(&mInit);
    mInit.mpSaveHandler = mpSaveHandler;
  }

  ~cMapStateRig() {
    DestroyWorld();
    delete mpSaveHandler;
    delete mpMapHandler;
    // Entities the map handler did not take over are deleted here.
    std::vector<iGameEntity*> vLeft(gsetLiveEntities.begin(), gsetLiveEntities.end());
    for (iGameEntity* pEntity : vLeft) delete pEntity;
    delete mpGame;
  }

  cScene* Scene() { return mpGame->GetScene(); }

  /// The map as its file makes it.
  cWorld3D* Enter() {
    mpWorld = Scene()->CreateWorld3D("map01");
    iPhysicsWorld* pPhysics = mpGame->GetPhysics()->CreateWorld(false);
    mpWorld->SetPhysicsWorld(pPhysics, true);
    Scene()->SetWorld3D(mpWorld);

    // Two sectors; the hall has two portals.
    cPortalContainer* pPortals = mpWorld->GetPortalContainer();
    pPortals->AddSector("hall");
    pPortals->AddSector("store");
    for (int lId : {1, 2}) pPortals->AddPortal(new cPortal(lId, pPortals), "hall");

    cLight3DPoint* pLamp = mpWorld->CreateLightPoint("lamp");
    pLamp->SetDiffuseColor(cColor(1, 1, 1, 1));
    pLamp->SetFarAttenuation(4);
    pLamp->AttachBillboard(mpWorld->CreateBillboard("glow", cVector2f(1, 1)));
    mpWorld->CreateLightPoint("torch")->SetFarAttenuation(3);
    mpWorld->CreateLightPoint("fader")->SetFarAttenuation(2);

    for (const char* sName : {"fire1", "fire2", "fire3"}) {
      mpWorld->CreateParticleSystem(sName, "fire", cVector3f(1, 1, 1), cMatrixf::Identity);
    }
    mpWorld->CreateBeam("laser");
    mpWorld->CreateBeam("laser2");

    mpWorld->CreateSoundEntity("hum", "loop", false);
    mpWorld->CreateSoundEntity("drip", "shot", false);
    mpWorld->CreateSoundEntity("bang", "shot", true);
    mpWorld->CreateSoundEntity("siren", "loop", true);

    iPhysicsBody* pFrame = pPhysics->CreateBody("frame", pPhysics->CreateBoxShape(cVector3f(1, 2, 1), nullptr));
    iPhysicsBody* pDoor = pPhysics->CreateBody("door", pPhysics->CreateBoxShape(cVector3f(1, 2, 0.1f), nullptr));
    pDoor->SetMass(5);
    iPhysicsJointHinge* pHinge =
        pPhysics->CreateJointHinge("hinge", cVector3f(0, 1, 0), cVector3f(0, 1, 0), pFrame, pDoor);
    pHinge->AddController(pPhysics->CreateController("b_ctrl"));
    pHinge->AddController(pPhysics->CreateController("A_ctrl"));
    pPhysics->CreateJointHinge("weak", cVector3f(0, 1, 1), cVector3f(0, 1, 0), pFrame, pDoor);
    pPhysics->CreateJointBall("chain", cVector3f(0, 2, 0), pFrame, pDoor)
        ->SetConeLimits(cVector3f(0, -1, 0), 0.5f, 0.25f);
    pPhysics->CreateJointSlider("drawer", cVector3f(0, 1, 0), cVector3f(1, 0, 0), pFrame, pDoor);
    return mpWorld;
  }

  void DestroyWorld() {
    if (mpWorld == nullptr) return;
    Scene()->SetWorld3D(nullptr);
    Scene()->DestroyWorld3D(mpWorld);
    mpWorld = nullptr;
    Scene()->GetLocalVarMap()->clear();
  }

  /// Leaving stores the map's state under its name and ends its world.
  void Leave(const tString& asName) {
    mpSaveHandler->SaveData(asName);
    DestroyWorld();
  }

  cSavedWorld* Saved(const tString& asName) { return mpSaveHandler->GetSavedGame()->GetSavedWorld(asName); }
};

template <class T>
std::vector<std::string> Names(cContainerList<T>& aList) {
  std::vector<std::string> vNames;
  cContainerListIterator<T> it = aList.GetIterator();
  while (it.HasNext()) vNames.push_back(it.Next().msName);
  return vNames;
}

bool SameColor(const cColor& a, const cColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

namespace mapstate {
// clang-format off
kBeginSerializeBase(cThingData)
kSerializeVar(m_mtxBody, eSerializeType_Matrixf)
kEndSerialize()

kBeginSerializeBase(cAreaData)
kSerializeVar(mvSize, eSerializeType_Vector3f)
kEndSerialize()
// clang-format on
}  // namespace mapstate

//---------------------------------------------------------------------------------------

TEST_CASE("a map entered again gets back its lights, particle systems, beams, sounds and joints as they were left") {
  cMapStateRig rig;
  cWorld3D* pWorld = rig.Enter();

  // Play: a lamp is switched off, a torch flickers, a light fades, a light flash burns.
  iLight3D* pLamp = pWorld->GetLight("lamp");
  pLamp->SetDiffuseColor(cColor(1, 0, 0, 1));
  pLamp->SetFarAttenuation(7);
  pLamp->SetVisible(false);
  iLight3D* pTorch = pWorld->GetLight("torch");
  pTorch->SetDiffuseColor(cColor(0, 1, 0, 1));
  pTorch->SetFlicker(cColor(0, 0, 0, 0), 0, 0.1f, 0.2f, "on_snd", "", 0.3f, 0.4f, "", "off_ps", true, 0.05f, 0.06f);
  pTorch->SetFlickerActive(true);
  // Caught in an off phase: black, without range.
  pTorch->SetDiffuseColor(cColor(0, 0, 0, 0));
  pTorch->SetFarAttenuation(0);
  pWorld->GetLight("fader")->FadeTo(cColor(0, 0, 1, 1), 9, 10);
  pWorld->CreateLightPoint("flash")->SetIsSaved(false);

  // A fire dies down, another was removed, a new one started.
  cParticleSystem3D* pFire1 = pWorld->GetParticleSystem("fire1");
  pFire1->GetEmitter(0)->Kill();
  pWorld->DestroyParticleSystem(pWorld->GetParticleSystem("fire3"));
  pWorld->CreateParticleSystem("Spark", "smoke", cVector3f(2, 2, 2), cMatrixf::Identity)->SetVisible(false);

  // Beams: one moved, one removed, one new.
  cBeam* pLaser = pWorld->GetBeam("laser");
  pLaser->SetPosition(cVector3f(1, 2, 3));
  pLaser->GetEnd()->SetPosition(cVector3f(4, 5, 6));
  pWorld->DestroyBeam(pWorld->GetBeam("laser2"));
  pWorld->CreateBeam("ray")->SetPosition(cVector3f(0, 7, 0));

  // Sounds: the hum is switched off.
  pWorld->GetSoundEntity("hum")->SetActive(false);

  // Sectors: the script darkens the hall and shuts its first portal.
  cSector* pHall = pWorld->GetPortalContainer()->GetSector("hall");
  pHall->SetAmbientColor(cColor(0.25f, 0.5f, 0.75f, 1));
  pHall->GetPortal(1)->SetActive(false);

  // The renderer's look for the map: the script brings up a fog and a dim sky. (Switching the
  // fog on needs its programs, which this rig has not.)
  cRenderer3D* pRenderer = rig.mpGame->GetGraphics()->GetRenderer3D();
  const auto SetLook = [pRenderer](float afShade, bool abOn) {
    pRenderer->SetAmbientColor(cColor(afShade, afShade, afShade, 1));
    pRenderer->SetFogStart(afShade * 2);
    pRenderer->SetFogEnd(afShade * 20);
    pRenderer->SetFogColor(cColor(0, afShade, 0, 1));
    pRenderer->SetFogCulling(abOn);
    pRenderer->SetSkyBoxActive(abOn);
    pRenderer->SetSkyBoxColor(cColor(0, 0, afShade, 1));
  };
  SetLook(0.5f, true);

  // What play makes only for the moment is not kept: an impact's particles, a tracer, a thud.
  pWorld->CreateParticleSystem("impact", "smoke", cVector3f(1, 1, 1), cMatrixf::Identity)->SetIsSaved(false);
  pWorld->CreateBeam("tracer")->SetIsSaved(false);
  pWorld->CreateSoundEntity("thud", "loop", false)->SetIsSaved(false);

  // Joints: limits, controllers and a limit callback on the hinge; the weak joint breaks.
  iPhysicsJointHinge* pHinge = static_cast<iPhysicsJointHinge*>(pWorld->GetPhysicsWorld()->GetJoint("hinge"));
  pHinge->SetMaxAngle(1.0f);
  pHinge->SetMinAngle(-0.5f);
  pHinge->GetController("A_ctrl")->SetDestValue(3);
  pHinge->GetController("b_ctrl")->SetDestValue(4);
  cScriptJointCallback* pCallback = new cScriptJointCallback(rig.Scene());
  pCallback->msMaxFunc = "OnOpen";
  pHinge->SetCallback(pCallback, true);
  pWorld->GetPhysicsWorld()->GetJoint("weak")->Break();
  static_cast<iPhysicsJointBall*>(pWorld->GetPhysicsWorld()->GetJoint("chain"))
      ->SetConeLimits(cVector3f(0, -1, 0), 0.75f, 0.125f);
  iPhysicsJointSlider* pDrawer = static_cast<iPhysicsJointSlider*>(pWorld->GetPhysicsWorld()->GetJoint("drawer"));
  pDrawer->SetMinDistance(-0.25f);
  pDrawer->SetMaxDistance(0.5f);

  rig.Scene()->CreateLocalVar("DoorOpen")->mlVal = 3;

  kestest::cLogCapture log("mapstate_leave");
  rig.Leave("map01");
  CHECK(log.Count("Creating saved world map01") == 1);

  cSavedWorld* pSaved = rig.Saved("map01");
  CHECK(Names(pSaved->mlstLights) == std::vector<std::string>{"lamp", "torch", "fader"});
  CHECK(Names(pSaved->mlstPS) == std::vector<std::string>{"fire2", "Spark"});
  CHECK(Names(pSaved->mlstBeams) == std::vector<std::string>{"laser", "ray"});
  CHECK(Names(pSaved->mlstSounds) == std::vector<std::string>{"hum", "drip", "siren"});
  CHECK(Names(pSaved->mlstJoints) == std::vector<std::string>{"hinge", "chain", "drawer"});
  cEngineJoint_SaveData& hinge = pSaved->mlstJoints.GetIterator().Next();
  REQUIRE(hinge.mvControllers.Size() == 2);
  CHECK(hinge.mvControllers[0].msName == "A_ctrl");  // byte order: upper case first
  CHECK(hinge.mvControllers[1].mfDestValue == 4);

  // The saved map goes through a save file and back; what follows runs on what the file held.
  const std::string sPath = kestest::MakeTempDir("mapstate_file") + "/map01.xml";
  REQUIRE(cSerializeClass::SaveToFile(pSaved, kestest::W(sPath), "SaveGame"));
  pSaved->Reset();
  REQUIRE(cSerializeClass::LoadFromFile(pSaved, kestest::W(sPath)));
  CHECK(pSaved->mlstLights.Size() == 3);

  // Entered again: the file makes everything anew, then the saved state goes on top. The name's
  // letter case does not matter for the saved map, but object names are matched exactly.
  pWorld = rig.Enter();
  pWorld->CreateParticleSystem("spark", "smoke", cVector3f(1, 1, 1), cMatrixf::Identity);
  SetLook(1, false);  // as the map file sets it
  rig.mpSaveHandler->LoadData("MAP01");

  CHECK(SameColor(pRenderer->GetAmbientColor(), cColor(0.5f, 0.5f, 0.5f, 1)));
  CHECK(pRenderer->GetFogStart() == 1);
  CHECK(pRenderer->GetFogEnd() == 10);
  CHECK(SameColor(pRenderer->GetFogColor(), cColor(0, 0.5f, 0, 1)));
  CHECK(pRenderer->GetFogCulling());
  CHECK(pRenderer->GetSkyBoxActive());
  CHECK(SameColor(pRenderer->GetSkyBoxColor(), cColor(0, 0, 0.5f, 1)));
  pHall = pWorld->GetPortalContainer()->GetSector("hall");
  CHECK(SameColor(pHall->GetAmbientColor(), cColor(0.25f, 0.5f, 0.75f, 1)));
  CHECK_FALSE(pHall->GetPortal(1)->GetActive());
  CHECK(pHall->GetPortal(2)->GetActive());
  CHECK(rig.mpSaveHandler->GetSavedGame()->mlstWorlds.Size() == 1);

  pLamp = pWorld->GetLight("lamp");
  CHECK_FALSE(pLamp->IsVisible());
  CHECK(SameColor(pLamp->GetDiffuseColor(), cColor(1, 0, 0, 1)));
  CHECK(pLamp->GetFarAttenuation() == 7);
  CHECK(pLamp->GetBillboards().size() == 1);
  pTorch = pWorld->GetLight("torch");
  CHECK(pTorch->GetFlickerActive());
  CHECK(pTorch->IsRendered());  // left in a dark phase, it still flickers on
  CHECK(SameColor(pTorch->GetFlickerOnColor(), cColor(0, 1, 0, 1)));
  CHECK(pTorch->GetFlickerOnSound() == "on_snd");
  CHECK(pTorch->GetFlickerOffPS() == "off_ps");
  CHECK(pTorch->GetFlickerOffMaxLength() == doctest::Approx(0.4f));
  CHECK(pTorch->GetFlickerFade());
  iLight3D* pFader = pWorld->GetLight("fader");
  CHECK(SameColor(pFader->GetDiffuseColor(), cColor(0, 0, 1, 1)));
  CHECK(pFader->GetFarAttenuation() == 9);
  CHECK(pWorld->GetLight("flash") == nullptr);

  // The dying fire, the removed one and the unsaved "spark" end at once; "Spark" comes back.
  CHECK(pWorld->GetParticleSystem("fire1")->IsDead());
  CHECK(pWorld->GetParticleSystem("fire3")->IsDead());
  CHECK(pWorld->GetParticleSystem("spark")->IsDead());
  CHECK_FALSE(pWorld->GetParticleSystem("fire2")->IsDying());
  cParticleSystem3D* pSpark = pWorld->GetParticleSystem("Spark");
  REQUIRE(pSpark != nullptr);
  CHECK(pSpark->GetDataName() == "smoke");
  CHECK(pSpark->GetDataSize().x == 2);
  CHECK_FALSE(pSpark->IsVisible());

  pLaser = pWorld->GetBeam("laser");
  CHECK(pLaser->GetLocalPosition().y == 2);
  CHECK(pLaser->GetEnd()->GetLocalPosition().z == 6);
  CHECK(pWorld->GetBeam("laser2") == nullptr);
  REQUIRE(pWorld->GetBeam("ray") != nullptr);
  CHECK(pWorld->GetBeam("ray")->GetLocalPosition().y == 7);

  CHECK_FALSE(pWorld->GetSoundEntity("hum")->IsActive());
  CHECK(pWorld->GetSoundEntity("drip") != nullptr);
  CHECK(pWorld->GetSoundEntity("bang") == nullptr);
  CHECK(pWorld->GetSoundEntity("siren") != nullptr);

  iPhysicsWorld* pPhysics = pWorld->GetPhysicsWorld();
  CHECK(pPhysics->GetJoint("weak") == nullptr);
  pHinge = static_cast<iPhysicsJointHinge*>(pPhysics->GetJoint("hinge"));
  CHECK(pHinge->GetMaxAngle() == 1.0f);
  CHECK(pHinge->GetMinAngle() == -0.5f);
  CHECK(pHinge->GetController("A_ctrl")->GetDestValue() == 3);
  REQUIRE(pHinge->GetCallback() != nullptr);
  REQUIRE(pHinge->GetCallback()->IsScript());
  CHECK(static_cast<cScriptJointCallback*>(pHinge->GetCallback())->msMaxFunc == "OnOpen");
  CHECK(pHinge->GetAutoDeleteCallback());
  iPhysicsJointBall* pChain = static_cast<iPhysicsJointBall*>(pPhysics->GetJoint("chain"));
  CHECK(pChain->GetMaxConeAngle() == 0.75f);
  CHECK(pChain->GetMaxTwistAngle() == 0.125f);
  CHECK(pChain->GetConePin().y == -1);
  iPhysicsJointSlider* pSlider = static_cast<iPhysicsJointSlider*>(pPhysics->GetJoint("drawer"));
  CHECK(pSlider->GetMinDistance() == -0.25f);
  CHECK(pSlider->GetMaxDistance() == 0.5f);

  REQUIRE(rig.Scene()->GetLocalVar("dooropen") != nullptr);
  CHECK(rig.Scene()->GetLocalVar("dooropen")->mlVal == 3);

  // Leaving again refills the same saved map without duplicates.
  rig.Leave("Map01");
  CHECK(rig.mpSaveHandler->GetSavedGame()->mlstWorlds.Size() == 1);
  CHECK(Names(rig.Saved("map01")->mlstLights).size() == 3);
  CHECK(rig.Saved("map01")->mlstVars.Size() == 1);
}

TEST_CASE("a map without a saved state loses every particle system, beam, sound entity and joint of its file") {
  cMapStateRig rig;
  cWorld3D* pWorld = rig.Enter();
  kestest::cLogCapture log("mapstate_new");
  rig.mpSaveHandler->LoadData("map02");
  CHECK(log.Has("Creating saved world map02"));
  CHECK(pWorld->GetParticleSystem("fire2")->IsDead());
  CHECK(pWorld->GetBeam("laser") == nullptr);
  CHECK(pWorld->GetSoundEntity("hum") == nullptr);
  CHECK(pWorld->GetPhysicsWorld()->GetJoint("hinge") == nullptr);
  CHECK(pWorld->GetLight("lamp")->IsVisible());  // lights without a record stay as loaded
}

TEST_CASE("a game entity removed in play does not come back when its map is entered again") {
  cMapStateRig rig;
  cWorld3D* pWorld = rig.Enter();
  REQUIRE(pWorld->CreateEntity("kept", cMatrixf::Identity, "thing.ent", true) != nullptr);
  REQUIRE(pWorld->CreateEntity("eaten", cMatrixf::Identity, "thing.ent", true) != nullptr);
  iGameEntity* pEaten = rig.mpMapHandler->GetGameEntity("eaten");
  REQUIRE(pEaten != nullptr);
  // Removed as an item picked up or a crate broken is: it goes at the next update, after the save.
  rig.mpMapHandler->RemoveGameEntity(pEaten);
  rig.Leave("map01");

  std::vector<std::string> vNames;
  cContainerListIterator<iGameEntity_SaveData*> it = rig.Saved("map01")->mlstEntities.GetIterator();
  while (it.HasNext()) vNames.push_back(it.Next()->msName);
  CHECK(vNames == std::vector<std::string>{"kept"});
}

TEST_CASE("game entities are made anew from their records, each record going to the entity made for it") {
  cMapStateRig rig;
  rig.Enter();
  cSavedWorld* pSaved = rig.Saved("map01");

  cThingData* pCrate = new cThingData();
  pCrate->msFileName = "thing.ent";
  pCrate->msName = "crate";
  pCrate->mType = eGameEntityType_Object;
  pCrate->m_mtxBody = cMatrixf::Identity;
  pCrate->m_mtxBody.SetTranslation(cVector3f(5, 1, 2));  // where the player left it
  pSaved->mlstEntities.Add(pCrate);

  // A record of another kind than the one its file makes (the file changed since the save, or
  // the save was damaged): the entity stays as made, and the record is not read as its kind.
  cAreaData* pWrongKind = new cAreaData();
  pWrongKind->msFileName = "thing.ent";
  pWrongKind->msName = "crate2";
  pWrongKind->mvSize = cVector3f(7, 7, 7);
  pSaved->mlstEntities.Add(pWrongKind);

  // Its file makes no game entity: the crate must not receive this record.
  cThingData* pGhost = new cThingData();
  pGhost->msFileName = "mute.ent";
  pGhost->msName = "ghost";
  pSaved->mlstEntities.Add(pGhost);

  cThingData* pMissing = new cThingData();
  pMissing->msFileName = "nothere.ent";
  pMissing->msName = "lost";
  pSaved->mlstEntities.Add(pMissing);

  cAreaData* pTrigger = new cAreaData();
  pTrigger->msName = "trigger";
  pTrigger->mType = eGameEntityType_Area;
  pTrigger->mvSize = cVector3f(2, 3, 4);
  pSaved->mlstEntities.Add(pTrigger);

  // A link area without a loader, and a record of a kind that is no area.
  cAreaData* pLink = new cAreaData();
  pLink->msName = "link01";
  pLink->mType = eGameEntityType_Link;
  pSaved->mlstEntities.Add(pLink);
  cAreaData* pOdd = new cAreaData();
  pOdd->msName = "odd";
  pOdd->mType = eGameEntityType_SwingDoor;
  pSaved->mlstEntities.Add(pOdd);

  kestest::cLogCapture log("mapstate_entities");
  rig.mpSaveHandler->LoadData("map01");
  CHECK(log.Has("entity 'ghost': its entity file 'mute.ent' made no game entity"));
  CHECK(log.Has("No loader for area type 'link' found!"));
  CHECK(log.Has("entity 'crate2': it keeps its state in a cThingData, but its saved record is a cAreaData"));

  REQUIRE(gsetLiveEntities.size() == 3);
  cThing* pThing = nullptr;
  cThing* pThing2 = nullptr;
  cArea* pArea = nullptr;
  for (iGameEntity* pEntity : gsetLiveEntities) {
    if (pEntity->GetName() == "crate") pThing = dynamic_cast<cThing*>(pEntity);
    if (pEntity->GetName() == "crate2") pThing2 = dynamic_cast<cThing*>(pEntity);
    if (pEntity->GetName() == "trigger") pArea = dynamic_cast<cArea*>(pEntity);
  }
  REQUIRE(pThing != nullptr);
  REQUIRE(pThing2 != nullptr);
  REQUIRE(pArea != nullptr);
  CHECK(pThing2->mlLoads == 0);
  CHECK(pThing2->GetSaveData() == nullptr);
  CHECK(pThing2->mpSetupData == nullptr);
  CHECK(pThing->mlLoads == 1);
  CHECK(pThing->GetSaveData() == pCrate);
  CHECK(pThing->mpBody->GetWorldMatrix().GetTranslation().x == 5);
  CHECK(pArea->mvSize.z == 4);
  CHECK(pArea->GetSaveData() == pTrigger);
  CHECK(rig.mpMapHandler->GetLatestEntity() == pArea);
  // The second pass sees every entity already made.
  CHECK(pThing->mpSetupData == pCrate);
  CHECK(pThing->mlEntitiesAtSetup == 3);
  CHECK(pArea->mlEntitiesAtSetup == 3);
}

TEST_CASE("local timers stay with their map; global timers, play time and visited maps go into the save game") {
  cMapStateRig rig;
  cMapHandler_GlobalSave start;
  start.mfGameTime = 12.25f;
  start.mvLoadedMaps.Resize(2);
  start.mvLoadedMaps[0].msName = "map01";
  start.mvLoadedMaps[0].mfTime = 1.5f;
  start.mvLoadedMaps[1].msName = "map02";
  start.mvLoadedMaps[1].mfTime = 10;
  cMapHandlerTimer_GlobalSave local;
  local.msName = "local_t";
  local.msCallback = "OnLocal";
  local.mfTime = 3.5f;
  local.mbPaused = true;
  start.mlstTimers.Add(local);
  cMapHandlerTimer_GlobalSave global;
  global.msName = "global_t";
  global.msCallback = "@OnGlobal";
  global.mbGlobal = true;
  global.mfTime = 7;
  start.mlstTimers.Add(global);
  {
    // Timers are the map handler's to free when the game resets, which these tests never do.
    const cLeakCheckPause pause;
    rig.mpMapHandler->LoadFromGlobal(&start);
  }

  rig.Enter();
  rig.Leave("map01");
  cSavedWorld* pSaved = rig.Saved("map01");
  REQUIRE(pSaved->mlstTimers.Size() == 1);
  cGameTimer& saved = pSaved->mlstTimers.GetIterator().Next();
  CHECK(saved.msName == "local_t");
  CHECK(saved.msCallback == "OnLocal");
  CHECK(saved.mfTime == 3.5f);
  CHECK(saved.mbPaused);

  cMapHandler_GlobalSave out;
  rig.mpMapHandler->SaveToGlobal(&out);
  const std::string sPath = kestest::MakeTempDir("mapstate_global") + "/global.xml";
  REQUIRE(cSerializeClass::SaveToFile(&out, kestest::W(sPath), "SaveGame"));
  const std::string sText = kestest::ReadFile(sPath);
  CHECK(sText.find("type=\"cMapHandler_GlobalSave\"") != std::string::npos);
  CHECK(sText.find("cMapHandlerLoadedMap_GlobalSave") != std::string::npos);
  CHECK(sText.find("cMapHandlerTimer_GlobalSave") != std::string::npos);

  cMapHandler_GlobalSave back;
  REQUIRE(cSerializeClass::LoadFromFile(&back, kestest::W(sPath)));
  CHECK(back.mfGameTime == 12.25f);
  REQUIRE(back.mvLoadedMaps.Size() == 2);
  CHECK(back.mvLoadedMaps[0].msName == "map01");
  CHECK(back.mvLoadedMaps[0].mfTime == 1.5f);
  CHECK(back.mvLoadedMaps[1].msName == "map02");
  CHECK(back.mvLoadedMaps[1].mfTime == 10);
  REQUIRE(back.mlstTimers.Size() == 1);
  cMapHandlerTimer_GlobalSave& backTimer = back.mlstTimers.GetIterator().Next();
  CHECK(backTimer.msName == "global_t");
  CHECK(backTimer.msCallback == "@OnGlobal");
  CHECK(backTimer.mbGlobal);
  CHECK(backTimer.mfTime == 7);

  // Entering the map again brings its local timer back as it was left.
  rig.Enter();
  {
    const cLeakCheckPause pause;
    rig.mpSaveHandler->LoadData("map01");
  }
  cSavedWorld check;
  rig.mpMapHandler->AddSaveData(&check);
  // The first is the timer that never left (nothing removed the local timers here), the second
  // the one restored.
  REQUIRE(check.mlstTimers.Size() == 2);
  cContainerListIterator<cGameTimer> it = check.mlstTimers.GetIterator();
  it.Next();
  cGameTimer& restored = it.Next();
  CHECK(restored.msName == "local_t");
  CHECK(restored.mfTime == 3.5f);
  CHECK(restored.mbPaused);
  CHECK_FALSE(restored.mbGlobal);
}
