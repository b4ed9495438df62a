// The animation manager: extension search through the loader registry, the first animation
// of a model file kept, user-counted release, and the failure lines.
#include <doctest/doctest.h>

#include <fstream>

#include "MeshRig.h"
#include "graphics/Animation.h"
#include "graphics/Mesh.h"
#include "impl/LowLevelResourcesSDL.h"
#include "resources/AnimationManager.h"
#include "resources/MeshLoader.h"
#include "resources/MeshLoaderHandler.h"
#include "resources/Resources.h"

using namespace kes;

namespace {

// Reads any file of its extension as a model holding the number of animations named by the
// file's first character (a '0' file holds none, an 'x' file fails to load).
class cFakeLoader : public iMeshLoader {
 public:
  explicit cFakeLoader(const tString& asExt) : msExt(asExt) {}
  // The text is read once and decides everything: "2" gives a mesh with two animations, "0" a mesh
  // with none, and "x" or an empty text gives null before any mesh is allocated.
  cMesh* LoadMesh(const tString& asFile, unsigned int alFlags) override {
    (void)alFlags;
    const std::string sText = kestest::ReadFile(asFile);
    if (sText.empty() || sText[0] == 'x') return nullptr;
    cMesh* pMesh = new cMesh(asFile, nullptr, nullptr);
    for (int i = 0; i < sText[0] - '0'; ++i) {
      // The first animation gets the bare file name and later ones a number behind it, so "2" in
      // walk.dae makes "walk.dae" and "walk.dae1". The name then tells which of them the manager
      // kept.
      cAnimation* pAnim = new cAnimation(cString::GetFileName(asFile) + (i ? std::to_string(i) : ""), asFile);
      pAnim->SetLength(1);
      pMesh->AddAnimation(pAnim);
    }
    return pMesh;
  }
  bool IsSupported(const tString asExtension) override { return asExtension == msExt; }
  void AddSupportedTypes(std::vector<tString>* apVec) override { apVec->push_back(msExt); }

 private:
  tString msExt;
};

// Member order matters: resources takes the address of lowLevel, so lowLevel is declared first.
// The manager is a raw pointer because it can be built only after the loaders are registered.
struct cManagerRig {
  std::string msDir = kestest::MakeTempDir("anim_manager");
  cLowLevelResourcesSDL lowLevel{nullptr};
  cResources resources{&lowLevel, nullptr};
  cMeshLoaderHandler handler{nullptr, nullptr};
  cAnimationManager* mpManager = nullptr;

  cManagerRig() {
    // "msh" goes in before "dae", and this order is the one in which extensions are tried for a
    // name without one.
    handler.AddLoader(new cFakeLoader("msh"));
    handler.AddLoader(new cFakeLoader("dae"));
    mpManager = new cAnimationManager(nullptr, &resources);
    mpManager->SetMeshLoaderHandler(&handler);
  }
  // Runs before the members are destroyed, so the manager goes while the resources and handler it
  // points to still exist.
  ~cManagerRig() { delete mpManager; }
  void Write(const std::string& asName, const std::string& asText) { std::ofstream(msDir + "/" + asName) << asText; }
  void Index() { resources.AddResourceDir(msDir, "*.*"); }
};

}  // namespace

TEST_CASE("A name without extension loads the first file found in the loaders' order") {
  cManagerRig rig;
  meshrig::cLogCapture log("anim_manager_ext");
  rig.Write("walk.dae", "2");
  rig.Index();
  // No walk.msh was written, so the search passes over the first extension and settles on
  // walk.dae.
  cAnimation* pAnim = rig.mpManager->CreateAnimation("walk");
  REQUIRE(pAnim != nullptr);
  CHECK(pAnim->GetName() == "walk.dae");
  CHECK(pAnim->GetUserCount() == 1);

  // The full file name leads to the same object and adds a second user, so two Destroy calls are
  // needed to release it.
  CHECK(rig.mpManager->CreateAnimation("walk.dae") == pAnim);
  CHECK(pAnim->GetUserCount() == 2);
  rig.mpManager->Destroy(pAnim);
  CHECK(pAnim->GetUserCount() == 1);
  CHECK(rig.mpManager->GetByName("walk.dae") == pAnim);
  rig.mpManager->Destroy(pAnim);
  // After the last user is gone pAnim is not read again; the lookup by name shows the release.
  CHECK(rig.mpManager->GetByName("walk.dae") == nullptr);
}

TEST_CASE("Failures log their line and give null") {
  cManagerRig rig;
  meshrig::cLogCapture log("anim_manager_fail");
  rig.Write("broken.dae", "x");
  rig.Write("still.dae", "0");
  rig.Index();
  CHECK(rig.mpManager->CreateAnimation("missing") == nullptr);
  CHECK(log.Has("Couldn't create mesh 'missing'\n"));
  CHECK(rig.mpManager->CreateAnimation("broken") == nullptr);
  // Matched only up to the opening quote, because what follows depends on the temporary folder.
  CHECK(log.Has("Couldn't load animation from '"));
  CHECK(rig.mpManager->CreateAnimation("still") == nullptr);
  CHECK(log.Has("No animations found in '"));
  // With an extension in the name the failure line speaks of an animation, while "missing" above,
  // without one, is reported as a mesh.
  CHECK(rig.mpManager->CreateAnimation("gone.dae") == nullptr);
  CHECK(log.Has("Couldn't create animation 'gone.dae'\n"));
}

TEST_CASE("The registry picks the loader by lower-case extension") {
  meshrig::cLogCapture log("anim_manager_registry");
  cMeshLoaderHandler handler(nullptr, nullptr);
  handler.AddLoader(new cFakeLoader("msh"));
  handler.AddLoader(new cFakeLoader("dae"));
  REQUIRE(handler.mvSupportedTypes.size() == 2);
  CHECK(handler.mvSupportedTypes[0] == "msh");
  // The path has no extension, so neither "msh" nor "dae" matches the empty string and the result
  // is null.
  CHECK(handler.LoadMesh("/nowhere/model", 0) == nullptr);
  CHECK(log.Has("No loader for '' found!\n"));
}
