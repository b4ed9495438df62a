// The scene module: loading maps through a registered loader, the current world, the per-step
// update with the listener and the map script, frame drawing hooks, cameras and the script
// variables.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "../physics/PhysWorldRig.h"
#include "SceneTestSupport.h"
#include "game/Updateable.h"
#include "game/Updater.h"
#include "impl/LowLevelResourcesSDL.h"
#include "impl/LowLevelSystemSDL.h"
#include "resources/MeshLoader.h"
#include "resources/MeshLoaderHandler.h"
#include "resources/Resources.h"
#include "scene/Camera2D.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "../sound/SoundTestRig.h"
#include "sound/LowLevelSound.h"
#include "sound/Sound.h"
#include "system/SaveDataHandler.h"
#include "system/Script.h"
#include "system/System.h"

using namespace kes;
using scenetest::cLogCapture;

namespace {

/// Records where the listener is put.
class cListenerSound : public soundtest::cFakeLowLevelSound {
 public:
  void SetListenerAttributes(const cVector3f& avPos, const cVector3f&, const cVector3f& avForward,
                             const cVector3f& avUp) override {
    // Full attribute updates and plain position updates are counted apart, so a test can tell
    // which of the two calls the scene made for the current camera.
    ++mlAttributeCalls;
    mvPos = avPos;
    mvForward = avForward;
    mvUp = avUp;
  }
  void SetListenerPosition(const cVector3f& avPos) override {
    ++mlPositionCalls;
    mvPos = avPos;
  }
  int mlAttributeCalls = 0;
  int mlPositionCalls = 0;
  cVector3f mvPos, mvForward, mvUp;
};

/// Loads files of the extension "map": a file whose text is "fail" gives no world.
class cTestMapLoader : public iMeshLoader {
 public:
  bool IsSupported(const tString asFileType) override { return asFileType == "map"; }
  cWorld3D* LoadWorld(const tString& asFile, cScene* apScene, int alFlags) override {
    // Stored before the file is read, so the flags are recorded for a failing load as well.
    mlLastFlags = alFlags;
    if (kestest::ReadFile(asFile) == "fail") return nullptr;
    // The scene creates the world, so the loader keeps no pointer to it.
    return apScene->CreateWorld3D(cString::GetFileName(asFile));
  }
  int mlLastFlags = -1;
};

/// Records the updater's drawing hooks.
class cHookRecorder : public iUpdateable {
 public:
  explicit cHookRecorder(std::vector<std::string>* apLog) : iUpdateable("recorder"), mpLog(apLog) {}
  void OnPostSceneDraw() override { mpLog->push_back("post scene"); }
  void OnPostGUIDraw() override { mpLog->push_back("post gui"); }
  std::vector<std::string>* mpLog;
};

// Members are built from top to bottom and destroyed in reverse. Each constructor takes pointers
// to members above it, so the scene comes after the sound, physics and resources it uses and goes
// away before them. Moving a member up past one it points to would break this.
struct cSceneRig {
  std::string msDir = kestest::MakeTempDir("scene_maps");
  cListenerSound lowSound;
  cSound sound{&lowSound};
  physkit::cPhysicsKitFake kit;
  cLowLevelPhysicsNewton lowPhysics{&kit};
  cPhysics physics{&lowPhysics};
  cLowLevelSystemSDL lowSystem;
  cSystem system{&lowSystem};
  cLowLevelResourcesSDL lowResources{nullptr};
  cResources resources{&lowResources, nullptr};
  int mlScriptUpdates = 0;
  cScene scene{nullptr, &resources, &sound, &physics, nullptr, nullptr, nullptr};
  // Handed to the mesh loader handler in the constructor and not deleted by the rig; the pointer
  // is kept so that tests can read mlLastFlags.
  cTestMapLoader* pLoader = new cTestMapLoader();

  cSceneRig() {
    kestest::WriteFile(msDir + "/level.map", "ok");
    // Shares its base name with level.map, which is how the map finds its script. Each run of
    // OnUpdate adds one to the counter.
    kestest::WriteFile(msDir + "/level.ksc", "void OnUpdate() { gScriptUpdates++; }");
    // Binds the script's global to the rig's own integer, so the tests read script runs straight
    // from mlScriptUpdates. The script names this variable, so it is registered before any map is
    // loaded.
    lowSystem.AddScriptVar("int gScriptUpdates", &mlScriptUpdates);
    resources.Init(nullptr, &system, nullptr, nullptr, nullptr);
    // Has no .ksc file beside it, for the case where the world loads but its script does not.
    kestest::WriteFile(msDir + "/noscript.map", "ok");
    kestest::WriteFile(msDir + "/broken.map", "fail");
    resources.AddResourceDir(msDir, "*");
    // The test loader creates its worlds through the scene it is passed, so the handler needs the
    // scene before the first load.
    resources.GetMeshLoaderHandler()->SetScene(&scene);
    resources.GetMeshLoaderHandler()->AddLoader(pLoader);
  }
};

}  // namespace

TEST_CASE("loading a map: missing file, loader failure, script failure, and success") {
  cLogCapture log("scene_load");
  cSceneRig rig;
  cScene& scene = rig.scene;
  scene.CreateGlobalVar("Keys")->mlVal = 3;

  // The rows run in order on one scene. Both failing files come first, while no world is current;
  // then noscript.map becomes current and level.map takes its place. A null log line means the
  // loop checks no message for that row.
  struct {
    const char* msFile;
    bool mbLoads;
    bool mbScript;
    const char* msLogLine;
  } cases[] = {
      {"missing.map", false, false, "ERROR: World 'missing.map' doesn't exist\n"},
      {"broken.map", false, false, nullptr},
      {"noscript.map", true, false, "ERROR: Couldn't load script 'noscript.ksc'\n"},
      {"level.map", true, true, nullptr},
  };
  for (const auto& c : cases) {
    CAPTURE(c.msFile);
    // Created again on each pass, because every load clears the local variables, even one that
    // fails.
    scene.CreateLocalVar("door")->mlVal = 1;
    cWorld3D* pPrevious = scene.GetWorld3D();
    cWorld3D* pWorld = scene.LoadWorld3D(c.msFile, true, 4);
    CHECK((pWorld != nullptr) == c.mbLoads);
    if (c.msLogLine) CHECK(log.Has(c.msLogLine));
    // The locals go in every case; the globals stay.
    CHECK(scene.GetLocalVar("door") == nullptr);
    // Created as "Keys" and found as "keys", so this also covers the lookup ignoring letter case.
    CHECK(scene.GetGlobalVar("keys")->mlVal == 3);
    if (pWorld) {
      CHECK(scene.GetWorld3D() == pWorld);
      // The physics must follow the scene's current world, and lose it again when that world is
      // destroyed below.
      CHECK(rig.physics.GetGameWorld() == pWorld);
      // A missing script does not fail the load: noscript.map still gives a world, only without a
      // script.
      CHECK((pWorld->GetScript() != nullptr) == c.mbScript);
      CHECK(scene.HasLoadedWorld(c.msFile));
      CHECK(rig.pLoader->mlLastFlags == 4);
    } else {
      CHECK(scene.GetWorld3D() == pPrevious);
      CHECK_FALSE(scene.HasLoadedWorld(c.msFile));
    }
  }
  // Checked outside the table because the message holds the full path, and the temporary directory
  // is known only at run time.
  CHECK(log.Has("ERROR: Couldn't load world from '" + rig.msDir + "/broken.map'\n"));

  // Any letter case and any extension; kept after the world is destroyed, until Reset.
  CHECK(scene.HasLoadedWorld("LEVEL.dae"));
  scene.DestroyWorld3D(scene.GetWorld3D());
  CHECK(scene.GetWorld3D() == nullptr);
  CHECK(rig.physics.GetGameWorld() == nullptr);
  CHECK(scene.HasLoadedWorld("level"));
  scene.Reset();
  CHECK_FALSE(scene.HasLoadedWorld("level"));
  // Reset goes further than a load: it also drops the globals, which survived all four loads
  // above.
  CHECK(scene.GetGlobalVar("keys") == nullptr);
}

TEST_CASE("a step moves the listener with the 3D camera and advances the map while map updating is on") {
  cSceneRig rig;
  cScene& scene = rig.scene;
  cWorld3D* pWorld = scene.LoadWorld3D("level.map", true, 0);
  REQUIRE(pWorld != nullptr);
  REQUIRE(pWorld->GetScript() != nullptr);

  // Without a camera nothing happens at all.
  scene.Update(1.0f / 60);
  CHECK(rig.lowSound.mlAttributeCalls == 0);
  CHECK(rig.mlScriptUpdates == 0);

  cCamera3D* pCamera = scene.CreateCamera3D(eCameraMoveMode_Walk);
  pCamera->SetPosition(cVector3f(1, 2, 3));
  // A yaw of minus a quarter turn makes the camera look along positive x, so the listener's
  // forward vector is expected as (-1, 0, 0).
  pCamera->SetYaw(-1.5707964f);
  scene.SetCamera(pCamera);
  scene.Update(1.0f / 60);
  CHECK(rig.lowSound.mlAttributeCalls == 1);
  scenetest::CheckVec(rig.lowSound.mvPos, cVector3f(1, 2, 3));
  scenetest::CheckVec(rig.lowSound.mvForward, cVector3f(-1, 0, 0));  // the negated view direction
  scenetest::CheckVec(rig.lowSound.mvUp, cVector3f(0, 1, 0));
  CHECK(rig.mlScriptUpdates == 1);
  CHECK(rig.kit.CountCalls("Update") == 0);  // the test map has no physics world

  // Switching map updating off stops only the script. The listener still follows the camera, so
  // its count goes to 2 while the script count stays at 1.
  scene.SetUpdateMap(false);
  scene.Update(1.0f / 60);
  CHECK(rig.lowSound.mlAttributeCalls == 2);
  CHECK(rig.mlScriptUpdates == 1);

  // With the camera no longer acting as listener, another step must leave the count at 2.
  scene.SetCameraIsListener(false);
  scene.Update(1.0f / 60);
  CHECK(rig.lowSound.mlAttributeCalls == 2);
}

TEST_CASE("drawing runs the hooks with and without the scene") {
  cSceneRig rig;
  cUpdater updater(nullptr);
  std::vector<std::string> vLog;
  cHookRecorder recorder(&vLog);
  updater.AddGlobalUpdate(&recorder);
  for (bool bDraw : {true, false}) {
    CAPTURE(bDraw);
    // Cleared for each pass, so the comparison below sees the hooks of one Render call only, once
    // each and in order.
    vLog.clear();
    rig.scene.SetDrawScene(bDraw);
    rig.scene.SetCamera(rig.scene.CreateCamera3D(eCameraMoveMode_Fly));
    rig.scene.UpdateRenderList(0.01f);
    rig.scene.Render(&updater, 0.01f);
    CHECK(vLog == std::vector<std::string>{"post scene", "post gui"});
  }
}

TEST_CASE("cameras: positions without a camera, 2D cameras and the listener, destroying") {
  cSceneRig rig;
  cScene& scene = rig.scene;
  // Without a current camera the position is dropped rather than stored: reading it back gives
  // zero, and the sound is not touched.
  scene.SetCameraPosition(cVector3f(1, 2, 3));
  scenetest::CheckVec(scene.GetCameraPosition(), cVector3f(0, 0, 0));
  CHECK(rig.lowSound.mlPositionCalls == 0);

  cCamera2D* pCamera2D = scene.CreateCamera2D(800, 600);
  // Making a 2D camera current places the listener at once, without waiting for an update step.
  scene.SetCamera(pCamera2D);
  CHECK(rig.lowSound.mlPositionCalls == 1);
  scene.SetCameraPosition(cVector3f(4, 5, 0));
  scenetest::CheckVec(scene.GetCameraPosition(), cVector3f(4, 5, 0));
  scenetest::CheckVec(rig.lowSound.mvPos, cVector3f(4, 5, 0));

  cCamera3D* pCamera3D = scene.CreateCamera3D(eCameraMoveMode_Fly);
  // The new 3D camera stands at the origin, so a zero position shows that the scene now reads from
  // it and not from the 2D camera at (4, 5, 0).
  scene.SetCamera(pCamera3D);
  scenetest::CheckVec(scene.GetCameraPosition(), cVector3f(0, 0, 0));

  // Lives on the stack and was not created by the scene, so DestroyCamera has to leave it alone;
  // deleting it would be undefined behaviour. The scene's own camera is then destroyed while
  // current, which must also clear the current camera.
  cCamera3D stranger;
  scene.DestroyCamera(&stranger);
  scene.DestroyCamera(pCamera3D);
  CHECK(scene.GetCamera() == nullptr);

  // A 2D map that does not load leaves the previous 2D world current.
  cLogCapture log("scene_map2d");
  CHECK_FALSE(scene.LoadMap2D("nowhere.kes"));
  CHECK(scene.GetWorld2D() == nullptr);
}

TEST_CASE("script variables by name in any letter case") {
  cSceneRig rig;
  cScene& scene = rig.scene;
  cScriptVar* pVar = scene.CreateLocalVar("DoorOpen");
  pVar->mlVal = 5;
  CHECK(scene.GetLocalVar("DOOROPEN") == pVar);
  // Creating a name that already exists in another letter case returns the existing variable,
  // which keeps its first spelling.
  CHECK(scene.CreateLocalVar("dooropen") == pVar);
  CHECK(pVar->msName == "DoorOpen");
  CHECK(scene.GetGlobalVar("DoorOpen") == nullptr);
  CHECK(scene.CreateGlobalVar("x")->mlVal == 0);

  // The world's save record carries the start positions, areas and local variables.
  cWorld3D* pWorld = scene.CreateWorld3D("w");
  pWorld->CreateStartPos("start")->SetMatrix(cMath::MatrixTranslate(cVector3f(1, 0, 0)));
  pWorld->CreateAreaEntity("zone")->msType = "script";
  std::unique_ptr<cSaveData_cWorld3D> pData(pWorld->CreateSaveData());
  CHECK(pData->mlstStartpos.Size() == 1);
  CHECK(pData->mlstAreaEntities.Size() == 1);
  // The one entry is DoorOpen, made before the world was created; the global x is not part of the
  // world's record.
  CHECK(pData->mlstScriptVars.Size() == 1);
  CHECK(pData->GetSaveCreatePrio() == 4);

  // A world without entities gives its own record only.
  cSaveDataHandler handler;
  // The start position and the area travel inside the world's own record, so they add no records
  // to the handler.
  pWorld->AddSaveData(&handler);
  REQUIRE(handler.Size() == 1);
  std::unique_ptr<iSaveData> pOwn(handler.GetIterator().Next());
  CHECK(dynamic_cast<cSaveData_cWorld3D*>(pOwn.get()) != nullptr);
}
