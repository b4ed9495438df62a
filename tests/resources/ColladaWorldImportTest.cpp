// COLLADA world import on the real engine: rooms become sectors with a portal, static
// geometry gets bodies, node names make colliders, lights, a start position, an area and an
// AI node; a second load comes from the cache and gives the same world.

#include <algorithm>
#include <functional>
#include <sstream>

#include "../game2/DataSetMaps.h"
#include "ColladaTestSupport.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "graphics/Billboard.h"
#include "graphics/Graphics.h"
#include "graphics/Mesh.h"
#include "impl/SDLGameSetup.h"
#include "physics/Physics.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "resources/EntityLoader.h"
#include "resources/MeshLoaderCollada.h"
#include "resources/MeshLoaderHandler.h"
#include "resources/MeshManager.h"
#include "resources/Resources.h"
#include "scene/Light3D.h"
#include "scene/Light3DSpot.h"
#include "scene/MeshEntity.h"
#include "scene/Portal.h"
#include "scene/PortalContainer.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/World3D.h"

using namespace kes;
using namespace kestest;

namespace {

struct cWorldRig {
  cGame* mpGame;
  cMeshLoaderCollada* mpLoader;
  cMeshManager* mpMeshes;
  std::string msOldCacheDir = iMeshLoader::msCacheDir;
  std::string msDir = MakeTempDir("collada_world");
  std::string msDoc = msDir + "/map.dae";

  cWorldRig() {
    cSetupVarContainer vars;
    vars.AddInt("ScreenWidth", 64);
    vars.AddInt("ScreenHeight", 64);
    vars.AddBool("UseSoundThreading", false);
    mpGame = new cGame(new cSDLGameSetup(), vars);
    REQUIRE(WriteFile(msDoc, ReadFile(DataPath("resources/collada/map/map.dae"))));
    for (const char* sFile : {"wall.mat", "wall.png", "torch_big.lnt"}) {
      REQUIRE(WriteFile(msDir + "/" + sFile, ReadFile(DataPath(std::string("resources/collada/map/") + sFile))));
    }
    mpGame->GetResources()->AddResourceDir(msDir, "*");
    mpLoader = new cMeshLoaderCollada(mpGame->GetGraphics()->GetLowLevel());
    mpLoader->mpMaterialManager = mpGame->GetResources()->GetMaterialManager();
    // The static meshes go back to it when their entities die with the world.
    mpMeshes = mpGame->GetResources()->GetMeshManager();
    mpLoader->mpMeshManager = mpMeshes;
    mpLoader->SetPhysics(mpGame->GetPhysics());
    iMeshLoader::msCacheDir = msDir + "/";
  }
  ~cWorldRig() {
    iMeshLoader::msCacheDir = msOldCacheDir;
    delete mpLoader;
    delete mpGame;
  }
  cWorld3D* Load(int alFlags = 0) { return mpLoader->LoadWorld(msDoc, mpGame->GetScene(), alFlags); }
};

iLight3D* FindLight(cWorld3D* apWorld, const std::string& asName) {
  cLight3DListIterator it = apWorld->GetLightIterator();
  while (it.HasNext()) {
    iLight3D* pLight = it.Next();
    if (pLight->GetName() == asName) return pLight;
  }
  return nullptr;
}

// Everything the document makes, as text, for comparing two loads.
std::string Describe(cWorld3D* apWorld) {
  std::string s = "sectors " + std::to_string(apWorld->GetPortalContainer()->GetSectorNum()) + "\n";
  for (auto& sector : *apWorld->GetPortalContainer()->GetSectorMap()) {
    s += "sector " + sector.first + " portals " + std::to_string(sector.second->GetPortalList()->size()) + "\n";
  }
  cPhysicsBodyIterator bodies = apWorld->GetPhysicsWorld()->GetBodyIterator();
  while (bodies.HasNext()) {
    iPhysicsBody* pBody = bodies.Next();
    s += "body " + pBody->GetName() + " " + pBody->GetWorldMatrix().ToFileString() + " " +
         std::to_string(pBody->GetBlocksSound()) + std::to_string(pBody->GetCollide()) + "\n";
  }
  cLight3DListIterator lights = apWorld->GetLightIterator();
  while (lights.HasNext()) {
    iLight3D* pLight = lights.Next();
    s += "light " + pLight->GetName() + " " + std::to_string(pLight->GetFarAttenuation());
    if (pLight->GetLightType() == eLight3DType_Spot)
      s += " " + std::to_string(static_cast<cLight3DSpot*>(pLight)->GetFOV());
    s += "\n";
  }
  for (auto& area : *apWorld->GetAreaEntityMap()) {
    s += "area " + area.first + " " + area.second->msType + " " + area.second->mvSize.ToFileString() + "\n";
  }
  return s;
}

struct cAreaCall {
  tString msName;
  cVector3f mvSize;
  cVector3f mvPosition;
  cWorld3D* mpWorld;
};

class cRecordingAreaLoader : public iArea3DLoader {
 public:
  cRecordingAreaLoader(const tString& asType, std::vector<cAreaCall>* apCalls)
      : iArea3DLoader(asType), mpCalls(apCalls) {}
  iEntity3D* Load(const tString& asName, const cVector3f& avSize, const cMatrixf& a_mtxTransform,
                  cWorld3D* apWorld) override {
    mpCalls->push_back({asName, avSize, a_mtxTransform.GetTranslation(), apWorld});
    return nullptr;
  }
  std::vector<cAreaCall>* mpCalls;
};

}  // namespace

TEST_CASE("world import: rooms, portals, bodies, colliders, lights and placed objects match the document") {
  cWorldRig rig;
  cColladaLog log("collada_world_log");
  cWorld3D* pWorld = rig.Load();
  REQUIRE(pWorld != nullptr);
  CHECK(pWorld->GetFileName() == "map.dae");
  REQUIRE(pWorld->GetPhysicsWorld() != nullptr);

  cPortalContainer* pPortals = pWorld->GetPortalContainer();
  CHECK(pPortals->GetSectorNum() == 2);
  REQUIRE(pPortals->GetSector("Hall") != nullptr);
  REQUIRE(pPortals->GetSector("Cellar") != nullptr);
  cPortal* pPortal = pPortals->GetSector("Hall")->GetPortal(1);
  REQUIRE(pPortal != nullptr);
  CHECK(pPortal->GetTargetSectorName() == "Cellar");
  CheckVec3(pPortal->GetNormal(), cVector3f(0, 0, 1));
  REQUIRE(pPortal->GetPoints().size() == 4);
  CheckVec3(pPortal->GetPoints()[2], cVector3f(1, 2, 5));
  // "-1" is reported and kept; a text that is no number reads as 0.
  CHECK(log.Has("Bad portal name: '_portal-1_roomHall'!"));
  cSector* pCellar = pPortals->GetSector("Cellar");
  CHECK(pCellar->GetPortalList()->size() == 2);
  REQUIRE(pCellar->GetPortal(-1) != nullptr);
  REQUIRE(pCellar->GetPortal(0) != nullptr);
  CHECK(pCellar->GetPortal(0)->GetTargetSectorName() == "Hall");
  // Its points lie in the world: the room is 10 below.
  CheckVec3(pCellar->GetPortal(0)->GetPoints()[0], cVector3f(-1, -10, 0));
  CHECK(log.Has("Portal node '_portal2_kitchen' does not name the room"));
  CHECK(log.Has("Lights are NOT allowed in the room tree!"));

  iPhysicsWorld* pPhysics = pWorld->GetPhysicsWorld();
  iPhysicsBody* pFloor = pPhysics->GetBody("HallFloor");
  REQUIRE(pFloor != nullptr);
  CHECK(pFloor->GetBlocksSound());
  CHECK(pFloor->GetMass() == 0);
  CHECK(pWorld->GetMeshEntity("HallFloor") != nullptr);
  CHECK(pWorld->GetMeshEntity("HallWall_nodraw") == nullptr);
  CHECK(pWorld->GetMeshEntity("CellarFloor_nocollide") != nullptr);
  iPhysicsBody* pWall = pPhysics->GetBody("HallWall_nodraw");
  REQUIRE(pWall != nullptr);
  CHECK(pWall->GetBlocksSound());
  CHECK_FALSE(pWall->GetBlocksLight());
  CHECK(pPhysics->GetBody("CellarFloor_nocollide") == nullptr);
  CHECK(pPhysics->GetBody("Lost") == nullptr);

  iPhysicsBody* pC2 = pPhysics->GetBody("_charcollider_box_soundblock_C2");
  REQUIRE(pC2 != nullptr);
  CHECK_FALSE(pC2->GetCollide());
  CHECK(pC2->GetCollideCharacter());
  CHECK(pC2->GetBlocksSound());
  CheckVec3(pC2->GetWorldPosition(), cVector3f(-3, 1, 0));
  REQUIRE(pPhysics->GetBody("_collider_capsule_C1") != nullptr);
  CHECK(pWorld->GetColliderEntity("_collider_capsule_C1") != nullptr);

  iLight3D* pLamp = FindLight(pWorld, "Lamp1");
  REQUIRE(pLamp != nullptr);
  CHECK(pLamp->GetFarAttenuation() == doctest::Approx(5));
  CHECK(pLamp->GetDiffuseColor().a == doctest::Approx(0.5));
  CHECK(pLamp->GetCastShadows());
  CHECK(pLamp->IsStatic());
  iLight3D* pSpot = FindLight(pWorld, "Spot1");
  REQUIRE(pSpot != nullptr);
  CHECK(pSpot->GetLightType() == eLight3DType_Spot);
  CHECK_FALSE(pSpot->IsStatic());
  // The opening angle comes from the light record, the rest from the light file the name gives.
  cLight3DSpot* pSpotLight = static_cast<cLight3DSpot*>(pSpot);
  CHECK(pSpotLight->GetFOV() == doctest::Approx(cMath::ToRad(50.0f)));
  CHECK(pSpotLight->GetFarAttenuation() == doctest::Approx(7));
  CHECK(pSpotLight->GetTexture() != nullptr);
  CHECK(pSpotLight->GetAspect() == doctest::Approx(2));
  CHECK(pSpotLight->GetNearClipPlane() == doctest::Approx(0.5));
  CHECK(pSpotLight->GetCastShadows());
  CHECK(pSpotLight->GetDiffuseColor().a == doctest::Approx(0.75));
  CHECK_FALSE(log.Has("torch_big.lnt"));
  CHECK_FALSE(pSpot->GetOnlyAffectInSector());
  CHECK_FALSE(pLamp->GetOnlyAffectInSector());
  CHECK(log.Has("Invalid light type 'directional' for light 'Sun1'"));
  // Everything it places lies within its bounds.
  CHECK_FALSE(log.Has("is not made"));

  cStartPosEntity* pStart = pWorld->GetStartPosEntity("Player_1");
  REQUIRE(pStart != nullptr);
  CheckVec3(pStart->m_mtxTransform.GetTranslation(), cVector3f(1, 2, 3));
  cAreaEntity* pArea = pWorld->GetAreaEntity("Hall");
  REQUIRE(pArea != nullptr);
  CHECK(pArea->msType == "script");
  CheckVec3(pArea->mvSize, cVector3f(4, 3, 4));
  CHECK(log.Has("Source 'nothing' is not found!"));
  REQUIRE(pWorld->GetAINodeList("enemy") != nullptr);
  CHECK(pWorld->GetAINodeList("enemy")->size() == 1);

  // Again: from the cache, object by object the same.
  std::string sFirst = Describe(pWorld);
  kestest::SetFileTime(rig.msDoc, 1700000000);
  int lReloads = log.Count("Cache out of date!");
  cWorld3D* pAgain = rig.Load();
  REQUIRE(pAgain != nullptr);
  CHECK(log.Count("Cache out of date!") == lReloads);
  CHECK(Describe(pAgain) == sFirst);

  // A touched document makes the cache out of date.
  kestest::SetFileTime(rig.msDoc, time(nullptr) + 5);
  cWorld3D* pThird = rig.Load();
  REQUIRE(pThird != nullptr);
  CHECK(log.Count("Cache out of date!") == lReloads + 1);
  CHECK(Describe(pThird) == sFirst);

  // Without lights or placed objects.
  cWorld3D* pBare = rig.Load(eColladaWorldLoad_NoLights | eColladaWorldLoad_NoPlacedObjects);
  REQUIRE(pBare != nullptr);
  CHECK(FindLight(pBare, "Lamp1") == nullptr);
  CHECK(pBare->GetStartPosEntity("Player_1") == nullptr);
  CHECK(pBare->GetPhysicsWorld()->GetBody("_collider_capsule_C1") != nullptr);
}

TEST_CASE("with lights restricted to their sector, a map's static and dynamic lights light only their own room") {
  cWorldRig rig;
  cColladaLog log("collada_world_restrict_log");
  const bool bOldRestrict = iMeshLoader::mbRestricStaticLightToSector;
  iMeshLoader::mbRestricStaticLightToSector = true;
  cWorld3D* pWorld = rig.Load();
  iMeshLoader::mbRestricStaticLightToSector = bOldRestrict;
  REQUIRE(pWorld != nullptr);
  for (const char* sLight : {"Lamp1", "Spot1"}) {
    INFO("light " << sLight);
    iLight3D* pLight = FindLight(pWorld, sLight);
    REQUIRE(pLight != nullptr);
    CHECK(pLight->GetOnlyAffectInSector());
  }
}

TEST_CASE("a map loaded by the scene goes through the registry's COLLADA loader and the scene's physics") {
  cWorldRig rig;
  cColladaLog log("collada_world_scene");
  cResources* pResources = rig.mpGame->GetResources();
  CHECK(pResources->GetMeshLoaderHandler()->mvSupportedTypes == std::vector<tString>{"msh", "dae"});

  cScene* pScene = rig.mpGame->GetScene();
  cWorld3D* pWorld = pScene->LoadWorld3D("map.dae", false, 0);
  REQUIRE(pWorld != nullptr);
  CHECK(pScene->GetWorld3D() == pWorld);
  CHECK(pScene->HasLoadedWorld("map.dae"));
  CHECK(pWorld->GetFileName() == "map.dae");
  CHECK(pWorld->GetPortalContainer()->GetSectorNum() == 2);
  CHECK(pWorld->GetPortalContainer()->GetSector("Hall") != nullptr);
  CHECK(pWorld->GetPortalContainer()->GetSector("Cellar") != nullptr);
  // The registry's loader was given no physics module of its own: the world's comes from the scene's.
  REQUIRE(pWorld->GetPhysicsWorld() != nullptr);
  CHECK(pWorld->GetPhysicsWorld()->GetBody("HallFloor") != nullptr);
  cMeshEntity* pFloor = pWorld->GetMeshEntity("HallFloor");
  REQUIRE(pFloor != nullptr);
  CHECK(pFloor->GetWorld() == pWorld);
  CHECK(FindLight(pWorld, "Lamp1") != nullptr);
  CHECK_FALSE(log.Has("No physics module"));

  // An upper-case extension goes to the same loader; a missing map is reported and yields null.
  CHECK(pResources->GetMeshLoaderHandler()->LoadWorld(rig.msDoc.substr(0, rig.msDoc.size() - 3) + "DAE", 0) == nullptr);
  CHECK_FALSE(log.Has("No loader for 'dae' found!"));
  CHECK(pScene->LoadWorld3D("nomap.dae", false, 0) == nullptr);
  CHECK(log.Has("World 'nomap.dae' doesn't exist"));
}

// The map loaded by the scene, as the game loads it: a typed area node runs the area loader of
// its type, unless the map is loaded without loader objects; the world keeps the area's record
// either way.
TEST_CASE("typed areas of a map go through their area loader unless loader objects are left out") {
  cWorldRig rig;
  std::vector<cAreaCall> vCalls;
  rig.mpGame->GetResources()->AddArea3DLoader(new cRecordingAreaLoader("script", &vCalls));

  for (int lFlags : {0, static_cast<int>(eColladaWorldLoad_NoLoaderObjects)}) {
    INFO("flags " << lFlags);
    vCalls.clear();
    cWorld3D* pWorld = rig.mpGame->GetScene()->LoadWorld3D("map.dae", false, lFlags);
    REQUIRE(pWorld != nullptr);
    cAreaEntity* pArea = pWorld->GetAreaEntity("Hall");
    REQUIRE(pArea != nullptr);
    if (lFlags == 0) {
      REQUIRE(vCalls.size() == 1);
      CHECK(vCalls[0].msName == "Hall");
      CHECK(vCalls[0].mvSize == pArea->mvSize);
      CHECK(vCalls[0].mvPosition == pArea->m_mtxTransform.GetTranslation());
      CHECK(vCalls[0].mpWorld == pWorld);
    } else {
      CHECK(vCalls.empty());
    }
    rig.mpGame->GetScene()->DestroyWorld3D(pWorld);
  }
}

// A map that names a model file: the model loads through the same COLLADA loader in the middle
// of the map's walk, and the map's own static geometry makes meshes of its own.
TEST_CASE("a model a map names keeps the map's load flags, and the map's static meshes leave the mesh manager's alone") {
  cWorldRig rig;
  cColladaLog log("collada_world_refs");
  const std::string sMaterial =
      "<library_images><image id=\"wall_png\"><init_from>wall.png</init_from></image></library_images>"
      "<library_effects><effect id=\"wall_fx\"><profile_COMMON><technique sid=\"common\"><phong><diffuse>"
      "<texture texture=\"wall_png\"/></diffuse></phong></technique></profile_COMMON></effect></library_effects>"
      "<library_materials><material id=\"wall_mat\"><instance_effect url=\"#wall_fx\"/></material>"
      "</library_materials>";
  const std::string sQuad =
      "<library_geometries><geometry id=\"quad\" name=\"quad\"><mesh>"
      "<source id=\"quad-p\"><float_array>-1 0 -1 1 0 -1 1 0 1 -1 0 1</float_array><technique_common>"
      "<accessor count=\"4\" stride=\"3\"/></technique_common></source>"
      "<source id=\"quad-n\"><float_array>0 1 0</float_array><technique_common><accessor count=\"1\" stride=\"3\"/>"
      "</technique_common></source>"
      "<source id=\"quad-t\"><float_array>0 0 1 0 1 1 0 1</float_array><technique_common>"
      "<accessor count=\"4\" stride=\"2\"/></technique_common></source>"
      "<vertices id=\"quad-v\"><input semantic=\"POSITION\" source=\"#quad-p\"/></vertices>"
      "<triangles material=\"wall_mat\"><input semantic=\"VERTEX\" source=\"#quad-v\" offset=\"0\"/>"
      "<input semantic=\"NORMAL\" source=\"#quad-n\" offset=\"1\"/><input semantic=\"TEXCOORD\" source=\"#quad-t\" "
      "offset=\"2\"/><p>0 0 0 1 0 1 2 0 2 0 0 0 2 0 2 3 0 3</p></triangles></mesh></geometry></library_geometries>";
  const std::string sDir = MakeTempDir("collada_world_refs");
  const std::string sModel =
      ColladaDoc(sMaterial + sQuad + SceneBody("<node name=\"Crate\"><instance_geometry url=\"#quad\"/></node>"));
  REQUIRE(WriteFile(sDir + "/crate.dae", sModel));
  REQUIRE(WriteFile(sDir + "/barrel.dae", sModel));
  REQUIRE(WriteFile(
      sDir + "/refs.dae",
      ColladaDoc("<library_lights><light id=\"lamp\"><technique_common><point><color>1 1 1</color></point>"
                 "</technique_common></light></library_lights>" +
                 sMaterial + sQuad +
                 SceneBody("<node name=\"static_crate\"><instance_geometry url=\"crate.dae\"/></node>"
                           "<node name=\"Lamp2\"><scale>5 1 1</scale><instance_light url=\"#lamp\"/></node>"
                           "<node name=\"_start_P2\"><translate>1 0 0</translate></node>"
                           "<node name=\"Floor2\"><instance_geometry url=\"#quad\"/></node>"))));

  rig.mpGame->GetResources()->AddResourceDir(sDir, "*");
  // Loaded before the map, so that it holds the manager's first handle.
  iResourceBase* pBarrel = rig.mpMeshes->CreateMesh("barrel.dae");
  REQUIRE(pBarrel != nullptr);
  const unsigned int lBarrelHandle = pBarrel->GetHandle();

  cScene* pScene = rig.mpGame->GetScene();
  cWorld3D* pWorld =
      pScene->LoadWorld3D("refs.dae", false, eColladaWorldLoad_NoLights | eColladaWorldLoad_NoPlacedObjects);
  REQUIRE(pWorld != nullptr);
  // The model loads in the middle of the walk: the light and the start position after it are
  // still left out.
  CHECK(pWorld->GetMeshEntity("static_crate") != nullptr);
  CHECK(FindLight(pWorld, "Lamp2") == nullptr);
  CHECK(pWorld->GetStartPosEntity("P2") == nullptr);

  cMeshEntity* pFloor = pWorld->GetMeshEntity("Floor2");
  REQUIRE(pFloor != nullptr);
  CHECK(rig.mpMeshes->GetByHandle(pFloor->GetMesh()->GetHandle()) != pFloor->GetMesh());

  pScene->DestroyWorld3D(pWorld);
  CHECK(rig.mpMeshes->GetByHandle(lBarrelHandle) == pBarrel);
  CHECK(rig.mpMeshes->GetByName("barrel.dae") == pBarrel);
  CHECK(rig.mpMeshes->GetByName("crate.dae") == nullptr);
  rig.mpMeshes->Destroy(pBarrel);
  CHECK(rig.mpMeshes->GetByHandle(lBarrelHandle) == nullptr);
}

// A billboard node's scale gives the billboard's size (x, y) and its forward offset (z): the
// placement keeps the node's turn without that scale, also with no offset (z scaled to 0),
// where dividing the scale out would give no placement at all.
TEST_CASE("a map's billboard is placed without its node's scale, also when the node is flat") {
  cWorldRig rig;
  cColladaLog log("collada_world_billboard");
  std::string sDoc = ReadFile(rig.msDoc);
  const size_t lAt = sDoc.find("<node id=\"start\"");
  REQUIRE(lAt != std::string::npos);
  sDoc.insert(lAt,
              "<node id=\"glow\" name=\"_bb_glow_Glow1\"><translate>1 2 3</translate><rotate>0 1 0 90</rotate>"
              "<scale>2 4 0.5</scale></node>"
              "<node id=\"flat\" name=\"_bb_glow_Flat1\"><translate>1 2 3</translate><rotate>0 1 0 90</rotate>"
              "<scale>2 4 0</scale></node>");
  REQUIRE(WriteFile(rig.msDoc, sDoc));
  cWorld3D* pWorld = rig.Load();
  REQUIRE(pWorld != nullptr);

  for (const char* sName : {"Glow1", "Flat1"}) {
    INFO(sName);
    cBillboard* pBillboard = pWorld->GetBillboard(sName);
    REQUIRE(pBillboard != nullptr);
    CHECK(pBillboard->GetSize() == cVector2f(2, 4));
    const cMatrixf mtx = pBillboard->GetWorldMatrix();
    CheckVec3(mtx.GetTranslation(), cVector3f(1, 2, 3));
    // A quarter turn about y: x goes to -z, y stays, z goes to x.
    CheckVec3(cVector3f(mtx.m[0][0], mtx.m[1][0], mtx.m[2][0]), cVector3f(0, 0, -1));
    CheckVec3(cVector3f(mtx.m[0][1], mtx.m[1][1], mtx.m[2][1]), cVector3f(0, 1, 0));
    CheckVec3(cVector3f(mtx.m[0][2], mtx.m[1][2], mtx.m[2][2]), cVector3f(1, 0, 0));
  }
  CHECK(pWorld->GetBillboard("Glow1")->GetForwardOffset() == doctest::Approx(0.5));
  CHECK(pWorld->GetBillboard("Flat1")->GetForwardOffset() == 0);
}

namespace {

// Makes a billboard for each entity asked of it, and keeps the names.
class cThingLoader : public iEntity3DLoader {
 public:
  explicit cThingLoader(std::vector<tString>* apNames) : iEntity3DLoader("Thing"), mpNames(apNames) {}
  iEntity3D* Load(const tString& asName, TiXmlElement*, const cMatrixf& a_mtxTransform, cWorld3D* apWorld,
                  const tString&, bool) override {
    mpNames->push_back(asName);
    cMatrixf mtx = a_mtxTransform;
    return apWorld->CreateBillboard(asName, cVector2f(1, 1), "", false, &mtx);
  }
  std::vector<tString>* mpNames;
};

// The one log line that names asNode, or empty when none or more than one do.
std::string OnlyLineNaming(const std::string& asLog, const std::string& asNode) {
  std::string sFound;
  size_t lStart = 0;
  int lCount = 0;
  while (lStart < asLog.size()) {
    size_t lEnd = asLog.find('\n', lStart);
    if (lEnd == std::string::npos) lEnd = asLog.size();
    const std::string sLine = asLog.substr(lStart, lEnd - lStart);
    if (sLine.find("'" + asNode + "'") != std::string::npos) {
      sFound = sLine;
      ++lCount;
    }
    lStart = lEnd + 1;
  }
  return lCount == 1 ? sFound : "";
}

}  // namespace

// The map's rooms are the hall, x -5..5, y 0..2 (its portal's top), z -5..5 (the undrawn wall
// is in none), and the cellar, x -5..5, y -10..-8, z -5..5. A start or entity must lie in one of
// them; the bounds with their margin of 10 (x -15..15, y -20..12, z -15..15) are for bodies
// moving in play, and a place in the margin alone is refused.
TEST_CASE("a start or entity the map places where it can't be used is refused with one line naming the map") {
  cWorldRig rig;
  cColladaLog log("collada_world_places");
  std::vector<tString> vMade;
  rig.mpGame->GetResources()->AddEntity3DLoader(new cThingLoader(&vMade));
  const std::string sDir = MakeTempDir("collada_world_places");
  REQUIRE(WriteFile(sDir + "/thing.ent", "<Entity><MAIN Type=\"Thing\"/></Entity>"));
  rig.mpGame->GetResources()->AddResourceDir(sDir, "*");

  struct cCase {
    const char* msNode;
    const char* msPlace;
    bool mbMade;
  };
  const cCase vCases[] = {
      {"_start_Far", "0 1e30 0", false},
      {"_start_Out", "15.5 0 0", false},
      {"_start_Edge", "5 2 -5", true},
      {"_start_Margin", "14.5 0 0", false},
      {"_start_Between", "0 -5 0", false},
      {"_ref_thing_FarThing", "1e30 0 0", false},
      {"_ref_thing_OutThing", "0 12.5 0", false},
      {"_ref_thing_MarginThing", "0 11.5 -14", false},
      {"_ref_thing_InThing", "4 -9 -4.5", true},
  };
  std::string sDoc = ReadFile(rig.msDoc);
  std::string sNodes;
  for (const cCase& c : vCases)
    sNodes += std::string("<node name=\"") + c.msNode + "\"><translate>" + c.msPlace + "</translate></node>";
  // Before the map's own start, which is then the first one made.
  const size_t lAt = sDoc.find("<node id=\"start\"");
  REQUIRE(lAt != std::string::npos);
  REQUIRE(WriteFile(rig.msDoc, sDoc.insert(lAt, sNodes)));
  cWorld3D* pWorld = rig.Load();
  REQUIRE(pWorld != nullptr);

  for (const cCase& c : vCases) {
    INFO(std::string(c.msNode) << " at " << std::string(c.msPlace));
    const std::string sName = NameWords(c.msNode).back();
    const bool bStart = std::string(c.msNode).rfind("_start_", 0) == 0;
    const bool bMade = bStart ? pWorld->GetStartPosEntity(sName) != nullptr
                              : std::find(vMade.begin(), vMade.end(), sName) != vMade.end();
    CHECK(bMade == c.mbMade);
    cMatrixf mtxPlace;
    if (!bStart) CHECK(pWorld->GetEntityMapPlace(sName, &mtxPlace) == c.mbMade);
    const std::string sLine = OnlyLineNaming(log.Text(), c.msNode);
    if (c.mbMade) {
      CHECK(sLine.empty());
    } else {
      CHECK(sLine.find("WARNING: Collada file '" + rig.msDoc + "'") == 0);
      CHECK(sLine.find(bStart ? "the start position is not made" : "the entity is not made") != std::string::npos);
      CHECK(sLine.find("lies outside the map's rooms") != std::string::npos);
      CHECK(pWorld->IsRefusedStartPos(sName) == bStart);
    }
  }
  CHECK(pWorld->GetFirstStartPosEntity()->GetName() == "Edge");
  // The physics world is given the same bounds the places were checked against.
  CheckVec3(pWorld->GetMapBoundsMin(), cVector3f(-15, -20, -15));
  CheckVec3(pWorld->GetMapBoundsMax(), cVector3f(15, 12, 15));
  CheckVec3(pWorld->GetPhysicsWorld()->GetWorldSizeMin(), pWorld->GetMapBoundsMin());
  CheckVec3(pWorld->GetPhysicsWorld()->GetWorldSizeMax(), pWorld->GetMapBoundsMax());
}

// One rule for every number a node gives, whatever element holds it and whatever the node
// makes: a number that is not finite (or overflows to one as text or in the products) refuses
// the node, and everything under it, with one line naming the map and the node. Nothing of it
// is read as 0, and a load from the cache tells the same.
TEST_CASE("a node whose place or scale holds a number that is not finite is refused by name") {
  cWorldRig rig;
  cColladaLog log("collada_world_numbers");
  std::vector<tString> vMade;
  rig.mpGame->GetResources()->AddEntity3DLoader(new cThingLoader(&vMade));
  const std::string sDir = MakeTempDir("collada_world_numbers");
  REQUIRE(WriteFile(sDir + "/thing.ent", "<Entity><MAIN Type=\"Thing\"/></Entity>"));
  rig.mpGame->GetResources()->AddResourceDir(sDir, "*");

  struct cCase {
    const char* msNode;  // the node named in the line
    const char* msXml;
    const char* msWhy;
    const char* msNotMade;
    std::function<bool(cWorld3D*)> mMade;
  };
  const auto Start = [](const char* asName) {
    return [asName](cWorld3D* apWorld) { return apWorld->GetStartPosEntity(asName) != nullptr; };
  };
  const auto Thing = [&vMade](const char* asName) {
    return [asName, &vMade](cWorld3D* apWorld) {
      cMatrixf mtx;
      return std::find(vMade.begin(), vMade.end(), asName) != vMade.end() || apWorld->GetEntityMapPlace(asName, &mtx);
    };
  };
  const cCase vCases[] = {
      {"_start_NanStart", "<node name=\"_start_NanStart\"><translate>nan 1 0</translate></node>",
       "its 'translate' holds a number that is not finite", "the start position is not made", Start("NanStart")},
      {"_ref_thing_InfThing",
       "<node name=\"_ref_thing_InfThing\"><translate>0 1 0</translate><scale>1 inf 1</scale></node>",
       "its 'scale' holds a number that is not finite", "the entity is not made", Thing("InfThing")},
      {"_ref_thing_HugeThing", "<node name=\"_ref_thing_HugeThing\"><rotate>0 1 0 1e309</rotate></node>",
       "its 'rotate' holds a number that is not finite", "the entity is not made", Thing("HugeThing")},
      {"Lamp2",
       "<node name=\"Lamp2\"><translate>0 1 0</translate><matrix>1 0 0 0 0 1 0 0 0 0 1 -inf 0 0 0 1</matrix>"
       "<instance_light url=\"#lamp\"/></node>",
       "its 'matrix' holds a number that is not finite", "the light is not made",
       [](cWorld3D* apWorld) { return FindLight(apWorld, "Lamp2") != nullptr; }},
      {"Slab", "<node name=\"Slab\"><translate>1e39 0 0</translate><instance_geometry url=\"#floor\"/></node>",
       "its 'translate' holds a number that is not finite", "the static mesh is not made",
       [](cWorld3D* apWorld) {
         return apWorld->GetMeshEntity("Slab") != nullptr || apWorld->GetPhysicsWorld()->GetBody("Slab") != nullptr;
       }},
      {"Stack",
       "<node name=\"Stack\"><scale>1e20 1 1</scale><scale>1e20 1 1</scale>"
       "<node name=\"_start_Stacked\"><translate>0 1 0</translate></node></node>",
       "its transforms multiply to a number that is not finite", "the 1 node under it is not made", Start("Stacked")},
      {"_area_Script_FarArea",
       "<node name=\"Far\"><translate>3e38 0 0</translate><node name=\"_area_Script_FarArea\">"
       "<translate>3e38 0 0</translate><instance_geometry url=\"#areageo\"/></node></node>",
       "its transforms and those of the nodes above it multiply to a number that is not finite", "the area is not made",
       [](cWorld3D* apWorld) { return apWorld->GetAreaEntity("FarArea") != nullptr; }},
  };
  std::string sDoc = ReadFile(rig.msDoc);
  std::string sNodes;
  for (const cCase& c : vCases) sNodes += c.msXml;
  const size_t lAt = sDoc.find("<node id=\"start\"");
  REQUIRE(lAt != std::string::npos);
  REQUIRE(WriteFile(rig.msDoc, sDoc.insert(lAt, sNodes)));

  // Fresh, then from the cache the fresh load wrote.
  for (const bool bCached : {false, true}) {
    INFO((bCached ? "from the cache" : "from the document"));
    const size_t lBefore = log.Text().size();
    if (bCached) kestest::SetFileTime(rig.msDoc, 1700000000);
    const int lReloads = log.Count("Cache out of date!");
    cWorld3D* pWorld = rig.Load();
    REQUIRE(pWorld != nullptr);
    CHECK(log.Count("Cache out of date!") == lReloads + (bCached ? 0 : 1));
    const std::string sLog = log.Text().substr(lBefore);
    for (const cCase& c : vCases) {
      INFO(std::string(c.msNode));
      CHECK_FALSE(c.mMade(pWorld));
      const std::string sLine = OnlyLineNaming(sLog, c.msNode);
      CHECK(sLine == "WARNING: Collada file '" + rig.msDoc + "': the numbers of node '" + c.msNode +
                         "' can't be used: " + c.msWhy + "; " + c.msNotMade);
    }
    // A start refused with its node, or under it, falls back without a second line.
    CHECK(pWorld->IsRefusedStartPos("NanStart"));
    CHECK(pWorld->IsRefusedStartPos("Stacked"));
    CHECK(OnlyLineNaming(sLog, "_start_Stacked").empty());
    CHECK(sLog.find("read as 0") == std::string::npos);
    CHECK(pWorld->GetFirstStartPosEntity()->GetName() == "Player_1");
  }
}

// Without rooms the static geometry outside them (here a floor x -5..5, z -5..5) holds the
// map's places, whatever comes first in the document, without the margin of the bounds; a map
// with no geometry at all takes any finite place.
TEST_CASE("without rooms a map is bounded by its static geometry, and without geometry not at all") {
  cWorldRig rig;
  cColladaLog log("collada_world_roomless");
  std::string sDoc = ReadFile(rig.msDoc);
  const size_t lFrom = sDoc.find("<node id=\"hall\"");
  const size_t lTo = sDoc.find("<extra>", lFrom);
  REQUIRE(lTo != std::string::npos);
  struct cCase {
    const char* msFile;
    const char* msNodes;
    const char* msRefused;  // the start left out, or none
  };
  const cCase vCases[] = {
      {"roomless.dae",
       "<node name=\"_start_Near\"><translate>4 0 -5</translate></node>"
       "<node name=\"Floor\"><instance_geometry url=\"#floor\"/></node>"
       "<node name=\"_start_Beyond\"><translate>0 0 -14</translate></node>",
       "Beyond"},
      {"empty.dae", "<node name=\"_start_Near\"><translate>1e30 0 0</translate></node>", nullptr},
  };
  for (const cCase& c : vCases) {
    INFO(std::string(c.msFile));
    const std::string sFile = rig.msDir + "/" + c.msFile;
    REQUIRE(WriteFile(sFile, std::string(sDoc).replace(lFrom, lTo - lFrom, c.msNodes)));
    cWorld3D* pWorld = rig.mpLoader->LoadWorld(sFile, rig.mpGame->GetScene(), 0);
    REQUIRE(pWorld != nullptr);
    CHECK(pWorld->GetStartPosEntity("Near") != nullptr);
    if (c.msRefused) {
      CHECK(pWorld->GetStartPosEntity(c.msRefused) == nullptr);
      CHECK(log.Count("Collada file '" + sFile + "': the place") == 1);
      CHECK(log.Has("of node '_start_" + std::string(c.msRefused) + "' lies outside the map's geometry"));
    } else {
      CHECK_FALSE(log.Has("Collada file '" + sFile + "': the place"));
    }
    rig.mpGame->GetScene()->DestroyWorld3D(pWorld);
  }
}

// A file that is no map (here a save) and a material whose texture names no image: each line
// says which file it is about.
TEST_CASE("the lines of a file that is no map and of a missing image name the file") {
  cWorldRig rig;
  cColladaLog log("collada_world_named");
  const std::string sSave = rig.msDir + "/save.dae";
  REQUIRE(WriteFile(sSave, ReadFile(DataPath("system/serialize/record.xml"))));
  const std::string sLost = rig.msDir + "/lost.dae";
  std::string sDoc = ReadFile(rig.msDoc);
  // The effect's texture goes through a sampler to a surface of an image the map lacks.
  const size_t lFrom = sDoc.find("<effect id=\"wall_fx\">");
  const size_t lTo = sDoc.find("</effect>", lFrom);
  REQUIRE(lTo != std::string::npos);
  REQUIRE(WriteFile(sLost, sDoc.replace(lFrom, lTo - lFrom,
                                        "<effect id=\"wall_fx\"><profile_COMMON>"
                                        "<newparam sid=\"wall_surface\"><surface type=\"2D\"><init_from>lost_png"
                                        "</init_from></surface></newparam><newparam sid=\"wall_sampler\"><sampler2D>"
                                        "<source>wall_surface</source></sampler2D></newparam><technique sid=\"common\">"
                                        "<phong><diffuse><texture texture=\"wall_sampler\"/></diffuse></phong>"
                                        "</technique></profile_COMMON>")));

  // An image whose file and material the map's folder lacks: the managers that look for them
  // name the map too.
  const std::string sGone = rig.msDir + "/gone.dae";
  sDoc = ReadFile(rig.msDoc);
  const size_t lImage = sDoc.find("textures/wall.png");
  REQUIRE(lImage != std::string::npos);
  REQUIRE(WriteFile(sGone, sDoc.replace(lImage, 17, "textures/gone.png")));

  struct cCase {
    std::string msFile;
    std::vector<std::string> mvLines;
  };
  const cCase vCases[] = {
      {sSave, {"Collada file '" + sSave + "': Couldn't find asset element!",
               "Collada file '" + sSave + "': No scene element found!"}},
      {sLost, {"Collada file '" + sLost + "': Couldn't file image file id 'lost_png'"}},
      {sGone, {"Couldn't create material 'gone.mat' in '" + sGone + "'"}},
  };
  for (const cCase& c : vCases) {
    INFO(c.msFile);
    const size_t lBefore = log.Text().size();
    cWorld3D* pWorld = rig.mpLoader->LoadWorld(c.msFile, rig.mpGame->GetScene(), 0);
    REQUIRE(pWorld != nullptr);
    const std::string sLog = log.Text().substr(lBefore);
    INFO(sLog);
    for (const std::string& sLine : c.mvLines) CHECK(sLog.find(sLine) != std::string::npos);
    // Every warning and error of the load names the file.
    std::istringstream lines(sLog);
    for (std::string sLine; std::getline(lines, sLine);) {
      if (sLine.find("WARNING: ") != std::string::npos || sLine.find("ERROR: ") != std::string::npos)
        CHECK_MESSAGE(sLine.find(c.msFile) != std::string::npos, sLine);
    }
    rig.mpGame->GetScene()->DestroyWorld3D(pWorld);
  }
}

// The data set's maps as the rules for a map's places stand: every start and entity lies in a
// room, and every map has a start for the player.
TEST_CASE("every map of the data set places its starts and entities in its rooms") {
  cWorldRig rig;
  cColladaLog log("collada_world_data_set");
  for (const char* sDir : {"maps", "textures", "models", "entities", "particles", "core/textures"}) {
    rig.mpGame->GetResources()->AddResourceDir(SourcePath(std::string("data/") + sDir), "*");
  }
  const std::string sMaps = SourcePath("data/maps");
  const std::vector<std::string> vMaps = datasetmaps::MapFiles(sMaps);
  REQUIRE(vMaps.size() >= 8);
  for (const std::string& sMap : vMaps) {
    INFO(sMap);
    const size_t lBefore = log.Text().size();
    cWorld3D* pWorld = rig.mpLoader->LoadWorld(sMaps + "/" + sMap, rig.mpGame->GetScene(), 0);
    REQUIRE(pWorld != nullptr);
    const std::string sLog = log.Text().substr(lBefore);
    INFO(sLog);
    CHECK(sLog.find("not made") == std::string::npos);
    const std::vector<std::string> vStarts = datasetmaps::StartPositions(sMaps + "/" + sMap);
    CHECK_FALSE(vStarts.empty());
    for (const std::string& sStart : vStarts) CHECK_MESSAGE(pWorld->GetStartPosEntity(sStart) != nullptr, sStart);
    rig.mpGame->GetScene()->DestroyWorld3D(pWorld);
  }
}
