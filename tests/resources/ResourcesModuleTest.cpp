// The resources module: start-up and shut-down lines, loader registries with their defaults,
// the language file behind Translate, the model loader registry's choice of loader, and the
// mesh and video managers.
#include <doctest/doctest.h>

#include <string>

#include "../scene/MeshRig.h"
#include "TestSupport.h"
#include "graphics/Mesh.h"
#include "impl/LowLevelResourcesSDL.h"
#include "resources/EntityLoader.h"
#include "resources/MeshLoader.h"
#include "resources/MeshLoaderHandler.h"
#include "resources/MeshManager.h"
#include "resources/Resources.h"
#include "resources/VideoManager.h"
#include "resources/VideoStream.h"

using namespace kes;
using meshrig::cLogCapture;

namespace {

// Loads nothing: the registry tests only compare which loader object is returned for a name.
class cNamedEntityLoader : public iEntity3DLoader {
 public:
  explicit cNamedEntityLoader(const tString& asType) : iEntity3DLoader(asType) {}
  iEntity3D* Load(const tString&, TiXmlElement*, const cMatrixf&, cWorld3D*, const tString&, bool) override {
    return nullptr;
  }
};

class cNamedAreaLoader : public iArea3DLoader {
 public:
  explicit cNamedAreaLoader(const tString& asType) : iArea3DLoader(asType) {}
  iEntity3D* Load(const tString&, const cVector3f&, const cMatrixf&, cWorld3D*) override { return nullptr; }
};

/// Reads files of one extension as empty meshes named after the file; a file whose text is
/// "fail" gives null. Counts its calls.
class cCountingLoader : public iMeshLoader {
 public:
  explicit cCountingLoader(const tString& asExt) : msExt(asExt) {}
  cMesh* LoadMesh(const tString& asFile, unsigned int) override {
    // Counted before the file is read, so a failed load counts as well.
    ++mlLoads;
    if (kestest::ReadFile(asFile) == "fail") return nullptr;
    // The mesh takes the file name with its extension, and the caller owns it.
    return new cMesh(cString::GetFileName(asFile), mpMaterialManager, mpAnimationManager);
  }
  // An exact comparison, so the handler must pass the extension in lower case and without its dot.
  bool IsSupported(const tString asExt) override { return asExt == msExt; }
  void AddSupportedTypes(std::vector<tString>* apVec) override { apVec->push_back(msExt); }
  tString msExt;
  // Lets a test tell a shared mesh, which leaves the count as it was, from one loaded again.
  int mlLoads = 0;
};

// Members are built from the top down: the log is captured before the module exists, and lowLevel
// is ready before mpResources takes its address.
struct cModuleRig {
  cLogCapture log{"resmodule"};
  std::string msDir = kestest::MakeTempDir("resmodule_files");
  cLowLevelResourcesSDL lowLevel{nullptr};
  cResources* mpResources = new cResources(&lowLevel, nullptr);
  cModuleRig() { mpResources->Init(nullptr, nullptr, nullptr, nullptr, nullptr); }
  // This body runs before the members are destroyed, so the module shuts down while lowLevel and
  // the log capture still exist.
  ~cModuleRig() { delete mpResources; }
  void Write(const std::string& asName, const std::string& asText) {
    REQUIRE(kestest::WriteFile(msDir + "/" + asName, asText));
  }
  // Call this after the writes: the folder's files are indexed when it is registered, and a file
  // written later would not be found.
  void Index() { mpResources->AddResourceDir(msDir, "*.*"); }
};

}  // namespace

TEST_CASE("start-up and shut-down log their lines, and the mesh-file loader comes first") {
  cLogCapture log("resmodule_lines");
  cLowLevelResourcesSDL lowLevel(nullptr);
  {
    // The block ends the module's life before the log is read, since the shut-down lines come from
    // its destructor.
    cResources resources(&lowLevel, nullptr);
    resources.Init(nullptr, nullptr, nullptr, nullptr, nullptr);
    CHECK(resources.GetMeshManager() != nullptr);
    CHECK(resources.GetAnimationManager() != nullptr);
    CHECK(resources.GetVideoManager() != nullptr);
    // Guards the index below, which would be undefined on an empty list.
    REQUIRE(!resources.GetMeshLoaderHandler()->mvSupportedTypes.empty());
    CHECK(resources.GetMeshLoaderHandler()->mvSupportedTypes[0] == "msh");
    resources.Update(0.1f);
  }
  const std::string sText = log.Text();
  const size_t lInit = sText.find("Initializing Resources Module\n");
  const size_t lManagers = sText.find(" Creating resource managers\n");
  const size_t lMisc = sText.find(" Misc Creation\n");
  const size_t lExit = sText.find("Exiting Resources Module\n");
  const size_t lMeshes = sText.find(" Done with meshes\n");
  const size_t lAll = sText.find(" All resources deleted\n");
  REQUIRE(lInit != std::string::npos);
  CHECK(lInit < lManagers);
  CHECK(lManagers < lMisc);
  CHECK(lMisc < lExit);
  CHECK(lExit < lMeshes);
  CHECK(lMeshes < lAll);
}

TEST_CASE("loader registries: first of a name wins, exact names, defaults") {
  cModuleRig rig;
  cResources& res = *rig.mpResources;
  cNamedEntityLoader* pFirst = new cNamedEntityLoader("Object");
  res.AddEntity3DLoader(pFirst);
  res.AddEntity3DLoader(new cNamedEntityLoader("Object"));
  CHECK(res.GetEntity3DLoader("Object") == pFirst);

  // Loader names are compared exactly, unlike resource names, which are matched in lower case.
  CHECK(res.GetEntity3DLoader("object") == nullptr);
  CHECK(rig.log.Count("No loader for type 'object' found!\n") == 1);
  // No default has been registered yet, so the lookup ends with null and the line about the
  // default must be absent.
  CHECK_FALSE(rig.log.Has("Using default loader!\n"));

  // A refused loader may still become the default, and lives until the module goes.
  cNamedEntityLoader* pDefault = new cNamedEntityLoader("Object");
  res.AddEntity3DLoader(pDefault, true);
  CHECK(res.GetEntity3DLoader("Object") == pFirst);
  // An unknown type falls back to pDefault, while "Object" still gives pFirst: being the default
  // does not replace the loader registered under a name.
  CHECK(res.GetEntity3DLoader("Lamp") == pDefault);
  CHECK(rig.log.Has("Using default loader!\n"));

  cNamedAreaLoader* pScript = new cNamedAreaLoader("script");
  res.AddArea3DLoader(pScript);
  CHECK(res.GetArea3DLoader("script") == pScript);
  // This has to be checked before the area default is registered below; after that the misspelt
  // name would give the default instead of null.
  CHECK(res.GetArea3DLoader("Script") == nullptr);
  CHECK(rig.log.Has("No loader for area type 'Script' found!\n"));
  cNamedAreaLoader* pAreaDefault = new cNamedAreaLoader("any");
  res.AddArea3DLoader(pAreaDefault, true);
  CHECK(res.GetArea3DLoader("vent") == pAreaDefault);

  // The default for 3D entities does not serve 2D ones, so each registry needs its own.
  CHECK(res.GetEntity2DLoader("tile") == nullptr);
  CHECK(rig.log.Has("No loader for type 'tile' found!\n"));
}

TEST_CASE("Translate without a language file, with a missing one, and with an unreadable one") {
  cModuleRig rig;
  cResources& res = *rig.mpResources;
  rig.Write("english.lang",
            "<Lang><RESOURCES/><CATEGORY Name=\"Menu\"><Entry Name=\"Start\">Start[br]game</Entry></CATEGORY></Lang>");
  // A file that can be found but not parsed, as its elements are never closed. It takes another
  // path through SetLanguageFile than a name no folder holds.
  rig.Write("broken.lang", "<Lang><CATEGORY");
  rig.Index();

  // With no language file set, Translate gives an empty string and logs nothing.
  CHECK(res.Translate("Menu", "Start").empty());
  CHECK_FALSE(rig.log.Has("Could not find"));

  CHECK(res.SetLanguageFile("english.lang"));
  // The [br] mark in the entry becomes a line break.
  CHECK(res.Translate("Menu", "Start") == L"Start\ngame");

  CHECK_FALSE(res.SetLanguageFile("german.lang"));
  CHECK(rig.log.Has("ERROR: Couldn't load language file 'german.lang'\n"));
  // The failed call has also dropped english.lang, so its texts are gone rather than kept as a
  // fallback.
  CHECK(res.Translate("Menu", "Start").empty());
  CHECK_FALSE(rig.log.Has("Could not find"));

  CHECK_FALSE(res.SetLanguageFile("broken.lang"));
  CHECK(rig.log.Has("Couldn't find language file '" + rig.msDir + "/broken.lang'\n"));
  CHECK(res.Translate("Menu", "Start").empty());
  // After the broken file Translate does search, finds no categories and warns. After the missing
  // file it had nothing to search and stayed silent.
  CHECK(rig.log.Has("WARNING: Could not find language file category 'Menu'\n"));
}

TEST_CASE("the model registry chooses by lower-case extension, and a failing loader is final") {
  cLogCapture log("resmodule_registry");
  const std::string sDir = kestest::MakeTempDir("resmodule_registry");
  REQUIRE(kestest::WriteFile(sDir + "/bad.msh", "fail"));
  cMeshLoaderHandler handler(nullptr, nullptr);
  cCountingLoader* pMsh = new cCountingLoader("msh");
  cCountingLoader* pDae = new cCountingLoader("dae");
  cCountingLoader* pSecondMsh = new cCountingLoader("msh");
  // The handler owns the loaders from here on, so the test deletes only the meshes it gets back.
  handler.AddLoader(pMsh);
  handler.AddLoader(pDae);
  handler.AddLoader(pSecondMsh);
  // A repeated extension is listed again, in order of registration.
  CHECK(handler.mvSupportedTypes == std::vector<tString>{"msh", "dae", "msh"});

  // Door.DAE was never written, as only the choice of loader is checked here. Deleting the result
  // is fine either way, since delete ignores null.
  delete handler.LoadMesh(sDir + "/Door.DAE", 0);
  CHECK(pDae->mlLoads == 1);
  // Only the part after the last dot counts, so "door.final.msh" goes to the msh loader.
  delete handler.LoadMesh(sDir + "/door.final.msh", 0);
  CHECK(pMsh->mlLoads == 1);

  CHECK(handler.LoadMesh(sDir + "/bad.msh", 0) == nullptr);
  CHECK(pMsh->mlLoads == 2);
  // The first loader for the extension decides: when it returns null, the second msh loader is not
  // tried.
  CHECK(pSecondMsh->mlLoads == 0);

  // The extension is the file name's: a dot in a folder name gives none.
  CHECK(handler.LoadMesh("maps.old/door", 0) == nullptr);
  CHECK(log.Count("No loader for '' found!\n") == 1);
  CHECK(handler.LoadAnimation("walk") == nullptr);
  // The count covers the whole log, so the name "walk", which has no extension either, raises it
  // from 1 to 2.
  CHECK(log.Count("No loader for '' found!\n") == 2);
  CHECK_FALSE(handler.SaveMesh(nullptr, "x.obj"));
}

TEST_CASE("meshes without extension take the first extension a folder holds, and are shared") {
  cModuleRig rig;
  cResources& res = *rig.mpResources;
  cMeshLoaderHandler* pHandler = res.GetMeshLoaderHandler();
  // The module registers the real loaders first; a format of their own comes after them.
  cCountingLoader* pObj = new cCountingLoader("obj");
  // Extensions are tried in order of registration, so msh stays ahead of obj and "door" becomes
  // door.msh although door.obj exists too.
  pHandler->AddLoader(pObj);
  // This one is read by the module's own loader, so it must be a valid mesh document, here with no
  // submeshes.
  rig.Write("door.msh", "<KES_Mesh><SubMeshes/></KES_Mesh>");
  rig.Write("door.obj", "model");
  rig.Write("crate.obj", "model");
  rig.Index();
  cMeshManager* pManager = res.GetMeshManager();

  cMesh* pDoor = pManager->CreateMesh("door");
  REQUIRE(pDoor != nullptr);
  CHECK(pDoor->GetName() == "door.msh");
  cMesh* pCrate = pManager->CreateMesh("crate");
  REQUIRE(pCrate != nullptr);
  CHECK(pCrate->GetName() == "crate.obj");
  CHECK(pManager->CreateMesh("Crate") == pCrate);
  // One load for two creates of the crate; it also shows that door.obj was never read.
  CHECK(pObj->mlLoads == 1);
  CHECK(pCrate->GetUserCount() == 2);

  CHECK(pManager->CreateMesh("table") == nullptr);
  CHECK(rig.log.Has("ERROR: Couldn't create mesh 'table'\n"));
  // With the extension given, only that one file is looked for, and the failure is reported in the
  // same way.
  CHECK(pManager->CreateMesh("table.obj") == nullptr);
  CHECK(rig.log.Has("ERROR: Couldn't create mesh 'table.obj'\n"));
  CHECK(iResourceManager::mlTabCount == 0);
}

TEST_CASE("videos: no file, no loader") {
  cModuleRig rig;
  rig.Write("intro.ogv", "video");
  rig.Index();
  cVideoManager* pVideos = rig.mpResources->GetVideoManager();
  CHECK(pVideos->CreateVideo("outro.ogv") == nullptr);
  CHECK(rig.log.Has("ERROR: Video file 'outro.ogv' could not be found!\n"));
  // This file is found, so the create gets past the search and fails at the choice of a loader.
  CHECK(pVideos->CreateVideo("intro.ogv") == nullptr);
  CHECK(rig.log.Has("ERROR: Could not find a loader for 'intro.ogv'\n"));
  CHECK(iResourceManager::mlTabCount == 0);
}
