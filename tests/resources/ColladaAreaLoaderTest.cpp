// A typed area node of a COLLADA map runs the area loader of its type with the area's name,
// size and placement, unless the map is loaded without loader objects; the world keeps its
// record of the area either way.
#include "ColladaTestSupport.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "graphics/Graphics.h"
#include "impl/SDLGameSetup.h"
#include "resources/EntityLoader.h"
#include "resources/MeshLoaderCollada.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

using namespace kes;
using namespace kestest;

namespace {

// Loads the same map twice, with flags 0 and with eColladaWorldLoad_NoLoaderObjects, and compares
// what a registered area loader was told with the area record the world keeps. The recording
// loader is registered for the type "script" and writes its arguments into a vector owned by the
// test case, so that vector has to outlive the loader. The mesh cache folder is a static shared by
// all loaders; it is pointed at the temporary folder for the loads and put back at the end.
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
    // No entity is made, since the test looks only at the recorded arguments.
    return nullptr;
  }
  std::vector<cAreaCall>* mpCalls;
};

}  // namespace

TEST_CASE("typed areas of a map go through their area loader unless loader objects are left out") {
  cSetupVarContainer vars;
  vars.AddInt("ScreenWidth", 64);
  vars.AddInt("ScreenHeight", 64);
  vars.AddBool("UseSoundThreading", false);
  cGame* pGame = new cGame(new cSDLGameSetup(), vars);
  const std::string sDir = MakeTempDir("collada_areas");
  REQUIRE(WriteFile(sDir + "/map.dae", ReadFile(DataPath("resources/collada/map/map.dae"))));
  for (const char* sFile : {"wall.mat", "wall.png"}) {
    REQUIRE(WriteFile(sDir + "/" + sFile, ReadFile(DataPath(std::string("resources/collada/map/") + sFile))));
  }
  pGame->GetResources()->AddResourceDir(sDir, "*");
  std::vector<cAreaCall> vCalls;
  pGame->GetResources()->AddArea3DLoader(new cRecordingAreaLoader("script", &vCalls));
  const std::string sOldCacheDir = iMeshLoader::msCacheDir;
  iMeshLoader::msCacheDir = sDir + "/";

  for (int lFlags : {0, static_cast<int>(eColladaWorldLoad_NoLoaderObjects)}) {
    INFO("flags " << lFlags);
    // Without this the call recorded in the first pass would still be there and the check for no
    // calls in the second would fail.
    vCalls.clear();
    cWorld3D* pWorld = pGame->GetScene()->LoadWorld3D("map.dae", false, lFlags);
    REQUIRE(pWorld != nullptr);
    // Looked up in both passes, because the record must exist even when no loader runs.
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
    pGame->GetScene()->DestroyWorld3D(pWorld);
  }
  iMeshLoader::msCacheDir = sOldCacheDir;
  delete pGame;
}
