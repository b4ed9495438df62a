// The model manager: loading by name through the loader registry, sharing, release, and a
// model name that no folder holds.
#include <doctest/doctest.h>

#include <fstream>

#include "MeshRig.h"
#include "graphics/Mesh.h"
#include "impl/LowLevelResourcesSDL.h"
#include "resources/FileSearcher.h"
#include "resources/MeshLoader.h"
#include "resources/MeshLoaderHandler.h"
#include "resources/MeshManager.h"
#include "resources/Resources.h"

using namespace kes;

namespace {

// Makes an empty mesh without opening the file, so the test depends on the manager's lookup and
// user counting and not on any model format.
class cNamedLoader : public iMeshLoader {
 public:
  cMesh* LoadMesh(const tString& asFile, unsigned int) override {
    // The folder is cut off, which makes the mesh's name "chair.dae" wherever the temporary
    // directory lies.
    return new cMesh(cString::GetFileName(asFile), mpMaterialManager, mpAnimationManager);
  }
  bool IsSupported(const tString asExtension) override { return asExtension == "dae"; }
  void AddSupportedTypes(std::vector<tString>* apVec) override { apVec->push_back("dae"); }
};

}  // namespace

TEST_CASE("Models are loaded once by name, shared, and deleted with their last user") {
  meshrig::cLogCapture log("mesh_manager");
  const std::string sDir = kestest::MakeTempDir("mesh_manager_files");
  // The stream is a temporary and closes at the end of this statement, so the file exists before
  // the directory is added.
  std::ofstream(sDir + "/chair.dae") << "model";
  cLowLevelResourcesSDL lowLevel(nullptr);
  cResources resources(&lowLevel, nullptr);
  resources.AddResourceDir(sDir, "*.*");
  cMeshManager manager(nullptr, &resources);
  cMeshLoaderHandler handler(nullptr, nullptr);
  handler.AddLoader(new cNamedLoader());
  manager.SetMeshLoaderHandler(&handler);

  // No extension is given; the file is found through the loader's "dae", so the loader must be
  // registered by now.
  cMesh* pChair = manager.CreateMesh("chair");
  REQUIRE(pChair != nullptr);
  CHECK(pChair->GetName() == "chair.dae");
  CHECK(manager.CreateMesh("chair.dae") == pChair);
  CHECK(pChair->GetUserCount() == 2);
  // The count goes from 2 to 1 and the mesh stays findable. The second call takes it to 0, after
  // which pChair must not be dereferenced.
  manager.Destroy(pChair);
  CHECK(manager.GetByName("chair.dae") == pChair);
  manager.Destroy(pChair);
  CHECK(manager.GetByName("chair.dae") == nullptr);

  CHECK(manager.CreateMesh("table") == nullptr);
  CHECK(log.Has("ERROR: Couldn't create mesh 'table'\n"));
}
