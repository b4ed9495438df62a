#pragma once
// The game's data folder with its entity and area loaders on the real physics kit (StandInRig),
// plus a map script that records every command the entities run and can act on one, and the
// entities' player link set back to no pick.

#include <functional>
#include <string>
#include <vector>

#include "GameEntityPlayerLink.h"
#include "StandInRig.h"
#include "physics/PhysicsBody.h"
#include "system/Script.h"

namespace entityrig {

/// A map script that keeps the commands it is asked to run.
class cRecordingScript : public kes::iScript {
 public:
  cRecordingScript() : kes::iScript("entity_test.ksc") {}
  bool CreateFromFile(const kes::tString&) override { return true; }
  int GetFuncHandle(const kes::tString&) override { return -1; }
  void AddArg(const kes::tString&) override {}
  bool Run(const kes::tString& asCommand) override {
    mvCommands.push_back(asCommand);
    if (mOnRun) mOnRun(asCommand);
    return true;
  }
  bool Run(int) override { return false; }
  void ResumeStoppedRuns() override {}

  std::vector<std::string> mvCommands;
  /// Called after each command is recorded.
  std::function<void(const std::string&)> mOnRun;
};

struct cEntityRig : standinrig::cGameRig {
  cRecordingScript mScript;

  cEntityRig() {
    Link()->Reset();
    SetScript();
  }
  ~cEntityRig() {
    if (mpWorld) mpWorld->SetScript(nullptr);
    Link()->Reset();
  }

  /// Leaves the map as the map handler does (entities go without their world objects, which go
  /// with the world) and enters a fresh, empty one.
  void ChangeToNewMap() {
    if (mpWorld) mpWorld->SetScript(nullptr);
    init.mbDestroyWorldObjects = false;
    DeleteEntities();
    init.mpMapHandler->Reset();
    init.mbDestroyWorldObjects = true;
    if (Scene()->GetWorld3D() != mpWorld) mpWorld = nullptr;
    DestroyMap();
    NewMap();
    SetScript();
  }
  cGameEntityPlayerLink* Link() { return GetEntityPlayerLink(&init); }
  /// The current map runs its commands in the recording script.
  void SetScript() {
    if (mpWorld) mpWorld->SetScript(&mScript);
  }
  /// The player looks at the body from afDist away.
  void Pick(kes::iPhysicsBody* apBody, float afDist) {
    Link()->mpPickedBody = apBody;
    Link()->mfPickedDist = afDist;
  }
  /// The map handler's step: every active entity updates, marked ones break and go.
  void Step(int alCount = 1) {
    for (int i = 0; i < alCount; ++i) init.mpMapHandler->Update(1.0f / 60.0f);
  }
  /// Writes an entity file into a temporary resource folder.
  void AddEntityFile(const std::string& asName, const std::string& asText) {
    // The searcher indexes a folder once, when it is added: one folder per file.
    const std::string sDir = kestest::MakeTempDir("entity_" + asName);
    REQUIRE(kestest::WriteFile(sDir + "/" + asName, asText));
    mpGame->GetResources()->AddResourceDir(sDir, "*");
  }
};

/// An entity file of type asType on the crate's model with one body of mass afMass and the
/// given GAME element (none when empty).
inline std::string EntityFile(const std::string& asType, const std::string& asGame, float afMass = 6,
                              const std::string& asModel = "crate.dae") {
  return "<Entity><MAIN Type=\"" + asType + "\" Name=\"thing\"/><GRAPHICS ModelFile=\"" + asModel +
         "\"/><PHYSICS Collides=\"true\" HasPhysics=\"true\" Material=\"Wood\" Mass=\"" + std::to_string(afMass) +
         "\"/>" + asGame + "</Entity>";
}

}  // namespace entityrig
