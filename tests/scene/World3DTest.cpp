// The 3D world: the order of a step's updates, objects the world deletes by itself, the
// pre-update, the physics bounds from the map, look-ups by exact name, entity files,
// collider entities, path-node containers and the save record.
#include <doctest/doctest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../physics/PhysWorldRig.h"
#include "ParticleWorldSupport.h"
#include "SceneTestSupport.h"
#include "ai/AINode.h"
#include "ai/AINodeContainer.h"
#include "graphics/Beam.h"
#include "graphics/Billboard.h"
#include "graphics/ParticleEmitter3D.h"
#include "graphics/ParticleSystem3D.h"
#include "impl/LowLevelResourcesSDL.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"
#include "resources/EntityLoader.h"
#include "resources/Resources.h"
#include "scene/ColliderEntity.h"
#include "graphics/Mesh.h"
#include "scene/Light3DPoint.h"
#include "scene/MeshEntity.h"
#include "scene/Light3DSpot.h"
#include "scene/PortalContainer.h"
#include "scene/Sector.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"

using namespace kes;
using scenetest::cBoxRenderable;
using scenetest::cLogCapture;

namespace {

/// A mesh entity stand-in that runs a probe when the world updates it.
/// A mesh without sub meshes, alive for the whole run, for mesh entities that draw nothing.
/// A model without parts for entities made without managers, which never free it.
cMesh* EmptyMesh() {
  static cMesh mesh("empty", nullptr, nullptr);
  return &mesh;
}

class cProbe : public cMeshEntity {
 public:
  cProbe(const tString& asName, std::function<void()> aProbe)
      : cMeshEntity(asName, EmptyMesh(), nullptr, nullptr, nullptr), mProbe(std::move(aProbe)) {}
  void UpdateLogic(float afStep) override {
    cMeshEntity::UpdateLogic(afStep);
    mProbe();
  }
  std::function<void()> mProbe;
};

/// A resources module over the files of one temporary folder.
struct cFileRig {
  std::string msDir;
  cLowLevelResourcesSDL lowLevel{nullptr};
  cResources resources{&lowLevel, nullptr};

  explicit cFileRig(const std::string& asTag) : msDir(kestest::MakeTempDir(asTag)) {}
  void Write(const std::string& asName, const std::string& asText) {
    REQUIRE(kestest::WriteFile(msDir + "/" + asName, asText));
  }
  /// Registers the folder once every file is written.
  void Index() { resources.AddResourceDir(msDir, "*"); }
};

class cTestLoader : public iEntity3DLoader {
 public:
  cTestLoader() : iEntity3DLoader("Thing") {}
  iEntity3D* Load(const tString& asName, TiXmlElement*, const cMatrixf& a_mtxTransform, cWorld3D* apWorld,
                  const tString& asFileName, bool) override {
    msFileName = asFileName;
    cBillboard* pBillboard = apWorld->CreateBillboard(asName, cVector2f(1, 1));
    pBillboard->SetMatrix(a_mtxTransform);
    return pBillboard;
  }
  tString msFileName;
};

}  // namespace

TEST_CASE("a step updates physics, mesh entities, particle systems, lights and sound entities in that order") {
  physrig::cFakeRig rig{true, {"smoke"}};
  cWorld3D& world = rig.world3D;
  std::vector<std::string> vLog;

  cParticleSystem3D* pDying = world.CreateParticleSystem("dying", "smoke", cVector3f(1, 1, 1), cMatrixf::Identity);
  cParticleSystem3D* pLiving = world.CreateParticleSystem("living", "Smoke.ps", cVector3f(1, 1, 1), cMatrixf::Identity);
  REQUIRE(pDying != nullptr);
  REQUIRE(pLiving != nullptr);
  REQUIRE(pDying->GetEmitterNum() == 1);
  iParticleEmitter3D* pEmitter = pDying->GetEmitter(0);
  // The world files the emitters in its container and gives them itself for collisions.
  CHECK(world.GetPortalContainer()->GetDynamicOutsideSectors()->count(pEmitter) == 1);
  CHECK(pEmitter->GetWorld() == &world);

  cSoundEntity* pOver = world.CreateSoundEntity("over", "bell", true);
  cSoundEntity* pKept = world.CreateSoundEntity("kept", "bell", false);
  pOver->Stop();
  pOver->SetActive(false);
  pKept->Stop();
  world.CreateLightPoint("lamp");

  // Each mesh entity sees what the earlier steps did and what the later ones have not yet done.
  auto Probe = [&](const std::string& asName) {
    return new cProbe(asName, [&, asName] {
      vLog.push_back("mesh " + asName + " after " + std::to_string(rig.kit.CountCalls("Update")) + " physics step");
      CHECK(world.ParticleSystemExists(pDying));
      CHECK(world.SoundEntityExists(pOver));
    });
  };
  world.AddMeshEntity(Probe("first"), true);
  cProbe* pIdle = Probe("idle");
  pIdle->SetActive(false);
  world.AddMeshEntity(pIdle, true);
  world.AddMeshEntity(Probe("second"), true);
  pDying->Kill();

  world.Update(1.0f / 60);

  CHECK(vLog == std::vector<std::string>{"mesh first after 1 physics step", "mesh second after 1 physics step"});
  CHECK(rig.kit.GetUpdateSteps() == std::vector<float>{1.0f / 60});
  // The dead system is gone with its emitter out of the container; the living one stays.
  CHECK_FALSE(world.ParticleSystemExists(pDying));
  CHECK(world.ParticleSystemExists(pLiving));
  CHECK(world.GetPortalContainer()->GetDynamicOutsideSectors()->count(pEmitter) == 0);
  // A finished sound marked for removal goes, inactive or not; the other stays.
  CHECK_FALSE(world.SoundEntityExists(pOver));
  CHECK(world.SoundEntityExists(pKept));
  // Destroying what the world already deleted changes nothing.
  world.DestroySoundEntity(pOver);
  CHECK(world.SoundEntityExists(pKept));
}

TEST_CASE("pre-update runs physics and particles ahead, silently") {
  physrig::cFakeRig rig;
  struct {
    float mfTime;
    float mfStep;
    size_t mlSteps;
  } cases[] = {{0.5f, 0.25f, 2}, {0, 0.25f, 0}, {-1, 0.25f, 0}, {0.3f, 0.1f, 3}, {0.2f, 0, 0}};
  for (const auto& c : cases) {
    CAPTURE(c.mfTime);
    CAPTURE(c.mfStep);
    size_t lBefore = rig.kit.GetUpdateSteps().size();
    rig.world3D.PreUpdate(c.mfTime, c.mfStep);
    // The physics world splits each step into sub-steps: count the time it was given.
    float fSimulated = 0;
    for (size_t i = lBefore; i < rig.kit.GetUpdateSteps().size(); ++i) fSimulated += rig.kit.GetUpdateSteps()[i];
    // 0.3 - 3 * 0.1 may leave a rounding remainder above 0, which runs one step more.
    if (c.mfTime == 0.3f)
      CHECK((fSimulated == doctest::Approx(0.3f) || fSimulated == doctest::Approx(0.4f)));
    else
      CHECK(fSimulated == doctest::Approx(c.mlSteps * c.mfStep));
    CHECK_FALSE(rig.sound.GetSoundHandler()->GetSilent());
  }
}

TEST_CASE("set-up gives the physics world the sectors' bounds widened by 10, an empty map an inverted box") {
  SUBCASE("two sectors") {
    physrig::cFakeRig rig;
    cPortalContainer* pContainer = rig.world3D.GetPortalContainer();
    pContainer->AddSector("A");
    pContainer->AddSector("B");
    cBoxRenderable* pA = cBoxRenderable::FromMinMax("a", cVector3f(-5, 0, 0), cVector3f(5, 1, 1));
    cBoxRenderable* pB = cBoxRenderable::FromMinMax("b", cVector3f(0, 0, 0), cVector3f(20, 2, 3));
    pContainer->AddToSector(pA, "A");
    pContainer->AddToSector(pB, "B");
    rig.world3D.SetUpData();
    scenetest::CheckVec(rig.world->GetWorldSizeMin(), cVector3f(-15, -10, -10));
    scenetest::CheckVec(rig.world->GetWorldSizeMax(), cVector3f(30, 12, 13));
    delete pA;
    delete pB;
  }
  SUBCASE("nothing at all: stored and reported inverted, yet bodies still move") {
    physrig::cBulletRig rig;
    rig.world3D.SetUpData();
    scenetest::CheckVec(rig.world->GetWorldSizeMin(), cVector3f(9990, 9990, 99990));
    scenetest::CheckVec(rig.world->GetWorldSizeMax(), cVector3f(-9990, -9990, -99990));
    iPhysicsBody* pBody = rig.world->CreateBody("falling", rig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
    pBody->SetMass(1);
    pBody->SetGravity(true);
    for (int i = 0; i < 10; ++i) rig.world3D.Update(1.0f / 60);
    CHECK(pBody->GetLocalPosition().y < 0);
  }
}

// A map's own places (its starts and entities) must lie in one of its rooms' boxes, as the map's
// bounds were taken; the bounds, the rooms' box widened by 10, are for bodies moving in play and
// the places a save gives. Without rooms the geometry's own box holds the places; in a map with
// nothing at all any finite place is usable.
TEST_CASE("a map's place is usable when finite and in a room's box; the bounds' margin is for saved places") {
  cMatrixf mtxNaN = cMatrixf::Identity;
  mtxNaN.m[0][1] = std::nanf("");
  struct cCase {
    const char* msWhat;
    cMatrixf m_mtxPlace;
    bool mbInRooms;
    bool mbInBounds;
    bool mbInRoomless;
    bool mbInEmpty;
  };
  const cCase vCases[] = {
      {"in room A", cMath::MatrixTranslate(cVector3f(0, 1, 1)), true, true, true, true},
      {"on room B's far corner", cMath::MatrixTranslate(cVector3f(20, 2, 3)), true, true, false, true},
      {"between the rooms", cMath::MatrixTranslate(cVector3f(7, 1, 1)), false, true, false, true},
      {"in the margin", cMath::MatrixTranslate(cVector3f(-14.5f, 1, 1)), false, true, false, true},
      {"beyond the margin", cMath::MatrixTranslate(cVector3f(30.5f, 0, 0)), false, false, false, true},
      {"far off", cMath::MatrixTranslate(cVector3f(0, 1e30f, 0)), false, false, false, true},
      {"not finite", mtxNaN, false, true, false, false},
  };
  // Two rooms, A and B, with a gap between them.
  physrig::cFakeRig rooms;
  cBoxRenderable* pA = cBoxRenderable::FromMinMax("a", cVector3f(-5, 0, 0), cVector3f(5, 2, 3));
  cBoxRenderable* pB = cBoxRenderable::FromMinMax("b", cVector3f(10, 0, 0), cVector3f(20, 2, 3));
  rooms.world3D.GetPortalContainer()->AddSector("A");
  rooms.world3D.GetPortalContainer()->AddSector("B");
  rooms.world3D.GetPortalContainer()->AddToSector(pA, "A");
  rooms.world3D.GetPortalContainer()->AddToSector(pB, "B");
  rooms.world3D.SetMapBounds();
  // The geometry of A without rooms.
  physrig::cFakeRig roomless;
  cBoxRenderable* pGeometry = cBoxRenderable::FromMinMax("g", cVector3f(-5, 0, 0), cVector3f(5, 2, 3));
  roomless.world3D.GetPortalContainer()->Add(pGeometry, true);
  roomless.world3D.SetMapBounds();
  physrig::cFakeRig empty;
  empty.world3D.SetUpData();
  const cVector3f vMin = rooms.world3D.GetMapBoundsMin(), vMax = rooms.world3D.GetMapBoundsMax();
  for (const cCase& c : vCases) {
    INFO(std::string(c.msWhat));
    const std::string sRooms = rooms.world3D.UnusablePlace(c.m_mtxPlace);
    CHECK(sRooms.empty() == c.mbInRooms);
    if (!c.mbInRooms && std::isfinite(c.m_mtxPlace.m[0][1])) CHECK(sRooms == "lies outside the map's rooms");
    CHECK(cWorld3D::PositionOutsideBounds(c.m_mtxPlace.GetTranslation(), vMin, vMax).empty() == c.mbInBounds);
    const std::string sRoomless = roomless.world3D.UnusablePlace(c.m_mtxPlace);
    CHECK(sRoomless.empty() == c.mbInRoomless);
    if (!c.mbInRoomless && std::isfinite(c.m_mtxPlace.m[0][1])) CHECK(sRoomless == "lies outside the map's geometry");
    CHECK(empty.world3D.UnusablePlace(c.m_mtxPlace).empty() == c.mbInEmpty);
  }
  delete pA;
  delete pB;
  delete pGeometry;
}

TEST_CASE("look-ups are exact and the first created wins") {
  physrig::cFakeRig rig;
  cWorld3D& world = rig.world3D;
  // The world's entities hand their model back to the mesh manager, which frees it.
  cMeshEntity* pFirst = world.CreateMeshEntity("Crate", new cMesh("crate", nullptr, nullptr), true);
  REQUIRE(pFirst != nullptr);
  CHECK(pFirst->GetWorld() == &world);
  world.AddMeshEntity(new cMeshEntity("Crate", EmptyMesh(), nullptr, nullptr, nullptr), false);
  CHECK(world.CreateMeshEntity("NoMesh", nullptr) == nullptr);
  CHECK(world.GetMeshEntity("Crate") == pFirst);
  CHECK(world.GetMeshEntity("crate") == nullptr);

  iLight3D* pLight = world.CreateLightPoint("Lamp");
  world.CreateLightSpot("Lamp");
  CHECK(world.GetLight("Lamp") == pLight);
  CHECK(world.GetLight("LAMP") == nullptr);
  CHECK(pLight->GetWorld3D() == &world);

  cBillboard* pBillboard = world.CreateBillboard("Halo", cVector2f(2, 2));
  cBeam* pBeam = world.CreateBeam("Ray");
  CHECK(world.GetBillboard("Halo") == pBillboard);
  CHECK(world.GetBeam("Ray") == pBeam);
  CHECK(world.GetPortalContainer()->GetDynamicOutsideSectors()->count(pBeam) == 1);

  cStartPosEntity* pStart = world.CreateStartPos("Start");
  world.CreateStartPos("Start2");
  CHECK(world.GetFirstStartPosEntity() == pStart);
  CHECK(world.GetStartPosEntity("Start2") != nullptr);

  cAreaEntity* pArea = world.CreateAreaEntity("Zone");
  cAreaEntity* pSecond = world.CreateAreaEntity("Zone");
  CHECK(pSecond != pArea);
  CHECK(world.GetAreaEntity("Zone") == pArea);
  CHECK(world.GetAreaEntity("zone") == nullptr);

  // Destroying takes objects out of the container and the lists.
  world.DestroyBillboard(pBillboard);
  world.DestroyBeam(pBeam);
  world.DestroyLight(pLight);
  world.DestroyMeshEntity(pFirst);
  world.DestroyMeshEntity(nullptr);
  world.DestroyParticleSystem(nullptr);
  CHECK(world.GetBillboard("Halo") == nullptr);
  CHECK(world.GetLight("Lamp") != nullptr);  // the spot light of the same name
  CHECK(world.GetMeshEntity("Crate") != nullptr);
  CHECK(world.GetPortalContainer()->GetDynamicOutsideSectors()->size() == 1);  // the spot light
}

TEST_CASE("collider entities own their body; removing all sounds clears the bodies' sound pointers") {
  physrig::cFakeRig rig;
  iPhysicsBody* pBody = rig.world->CreateBody("wall", rig.world->CreateBoxShape(cVector3f(2, 4, 6), nullptr));
  cColliderEntity* pCollider = rig.world3D.CreateColliderEntity("wall", pBody);
  scenetest::CheckVec(pCollider->GetBoundingVolume()->GetSize(), cVector3f(2, 4, 6));
  CHECK(pCollider->GetRenderType() == eRenderableType_NeverDrawn);
  CHECK_FALSE(pCollider->IsVisible());
  CHECK(rig.world3D.GetColliderEntity("wall") == pCollider);

  cSoundEntity* pScrape = rig.world3D.CreateSoundEntity("scrape", "metal", false);
  pBody->SetScrapeSoundEntity(pScrape);
  rig.world3D.DestroyAllSoundEntities();
  CHECK(pBody->GetScrapeSoundEntity() == nullptr);
  CHECK(rig.CountSounds() == 0);

  rig.world3D.DestroyColliderEntity(pCollider);
  CHECK_FALSE(rig.world->GetBodyIterator().HasNext());
}

TEST_CASE("entity files: missing, unreadable, of unknown type, and loaded") {
  cLogCapture log("world_entity");
  cFileRig files("world_entity_files");
  files.Write("broken.ent", "<Entity><MAIN Type=");
  files.Write("notype.ent", "<Entity><MAIN/></Entity>");
  files.Write("thing.ent", "<Entity><MAIN Type=\"Thing\"/></Entity>");
  files.Index();
  cTestLoader* pLoader = new cTestLoader();
  files.resources.AddEntity3DLoader(pLoader);
  cWorld3D world("map", nullptr, &files.resources, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);

  CHECK(world.CreateEntity("a", cMatrixf::Identity, "missing", false) == nullptr);
  CHECK(log.Has("Entity file 'missing.ent' was not found!\n"));
  CHECK(world.CreateEntity("b", cMatrixf::Identity, "broken.ent", false) == nullptr);
  CHECK(log.Has("Couldn't load '" + files.msDir + "/broken.ent'!\n"));
  CHECK(world.CreateEntity("c", cMatrixf::Identity, "notype", false) == nullptr);
  CHECK(log.Has("No loader for type '' found!\n"));
  CHECK(log.Has("Couldn't find loader for type '' in file 'notype.ent'\n"));

  iEntity3D* pEntity = world.CreateEntity("d", cMath::MatrixTranslate(cVector3f(1, 2, 3)), "thing.xyz", false);
  REQUIRE(pEntity != nullptr);
  CHECK(pEntity->GetSourceFile() == "thing.ent");
  CHECK(pLoader->msFileName == "thing.ent");
  scenetest::CheckVec(pEntity->GetWorldPosition(), cVector3f(1, 2, 3));
}

TEST_CASE("path-node containers are made from the map's nodes of a type") {
  cLogCapture log("world_nodes");
  cFileRig files("world_nodes_files");
  files.Write("level.dae", "map");
  files.Index();
  cWorld3D world("map", nullptr, &files.resources, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  world.SetFileName("level.dae");
  world.AddAINode("n1", "enemy", cVector3f(0, 0, 0));
  world.AddAINode("n2", "enemy", cVector3f(1, 0, 0));
  world.AddAINode("x1", "other", cVector3f(2, 0, 0));

  CHECK(world.CreateAINodeContainer("dogs", "flyer", cVector3f(1, 1, 1), false, 2, 6, 5, 0.41f) == nullptr);
  CHECK(log.Has("WARNING: AI node type 'flyer' does not exist!\n"));

  cAINodeContainer* pDogs = world.CreateAINodeContainer("dogs", "enemy", cVector3f(1, 1, 1), false, 2, 6, 5, 0.41f);
  REQUIRE(pDogs != nullptr);
  REQUIRE(pDogs->GetNodeNum() == 2);
  CHECK(pDogs->GetNode(0)->GetName() == "n1");
  CHECK(pDogs->GetNode(1)->GetName() == "n2");
  CHECK(pDogs->GetMaxEdges() == 6);
  CHECK(pDogs->GetMaxHeight() == doctest::Approx(0.41f));
  CHECK(log.Has("Rebuilding node connections and saving to '" + files.msDir + "/level_dogs.nodes'\n"));
  CHECK(world.CreateAINodeContainer("dogs", "other", cVector3f(1, 1, 1), true, 1, 1, 1, 1) == pDogs);
  CHECK(world.CreateAStarHandler(pDogs) != nullptr);
}

TEST_CASE("bad input to the world's create operations") {
  cLogCapture log("world_bad");
  physrig::cFakeRig rig;
  // Sound entity data the folders hold make an entity; a name they lack is refused.
  CHECK(rig.world3D.CreateSoundEntity("s", "bell", true) != nullptr);
  CHECK(rig.world3D.CreateSoundEntity("s", "nosuch", true) == nullptr);
  CHECK(log.Has("ERROR: Cannot find sound entity 'nosuch'\n"));
  rig.world3D.DestroySoundEntity(nullptr);
  rig.world3D.DestroyColliderEntity(nullptr);
  rig.world3D.DestroyLight(nullptr);
  CHECK(rig.world3D.CreateFromFile("level.dae") == false);
  // A world without a particle manager makes no particle systems; one with a manager none of
  // a type it cannot find.
  cWorld3D bare{"bare", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  CHECK(bare.CreateParticleSystem("fire", "flames", cVector3f(1, 1, 1), cMatrixf::Identity) == nullptr);
  CHECK(log.Has("ERROR: Couldn't create particle system 'fire' of type 'flames'\n"));
  physrig::cFakeRig withParticles{true, {"smoke"}};
  CHECK(withParticles.world3D.CreateParticleSystem("fog", "mist", cVector3f(1, 1, 1), cMatrixf::Identity) == nullptr);
  CHECK(log.Has("Couldn't find particle system file 'mist.ps'\n"));
  CHECK(log.Has("ERROR: Couldn't create particle system 'fog' of type 'mist'\n"));
  CHECK(withParticles.world3D.GetParticleSystem("fog") == nullptr);
  CHECK(rig.world3D.GetAINodeList("new")->empty());
}
