#pragma once
// A script engine on the system back end, the resources module finding scripts in the test
// data, a scene with one current map on the Bullet kit, a sound module over a recording back end,
// quiet particle types, and the engine's script functions registered, for the script host and
// script function tests. Host variables give the scripts' results back to the tests.

#include <doctest/doctest.h>

#include <string>

#include "../scene/ParticleWorldSupport.h"
#include "../sound/SoundTestRig.h"
#include "TestSupport.h"
#include "impl/LowLevelPhysicsNewton.h"
#include "impl/LowLevelResourcesSDL.h"
#include "impl/LowLevelSystemSDL.h"
#include "impl/physkit/PhysicsKitBullet.h"
#include "physics/Physics.h"
#include "physics/PhysicsWorld.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/Sound.h"
#include "system/Log.h"
#include "system/Script.h"
#include "system/ScriptFuncs.h"
#include "system/ScriptManager.h"
#include "system/ScriptOutput.h"
#include "system/String.h"
#include "system/System.h"

namespace scriptrig {

/// Points the engine log at a fresh file and reads it back.
class cLogCapture {
 public:
  cLogCapture() {
    msPath = kestest::MakeTempDir("script_log") + "/kes.log";
    kes::SetLogFile(kes::cString::To16Char(msPath));
  }
  std::string Text() const { return kestest::ReadFile(msPath); }
  bool Has(const std::string& asText) const { return Text().find(asText) != std::string::npos; }
  int Count(const std::string& asText) const {
    const std::string sLog = Text();
    int lCount = 0;
    for (size_t pos = sLog.find(asText); pos != std::string::npos; pos = sLog.find(asText, pos + 1)) ++lCount;
    return lCount;
  }

 private:
  std::string msPath;
};

/// Destroyed in reverse: the scene (with its maps and their scripts) goes first, the sound module
/// before the resources, the script engine last.
struct cScriptRig {
  cLogCapture log;
  std::string msTempDir = kestest::MakeTempDir("scripts");
  /// Sound files the scripts may name; indexed at construction.
  std::string msSoundDir = kestest::MakeTempDir("script_sounds");
  soundtest::cFakeLowLevelSound lowSound;
  kes::cLowLevelSystemSDL lowSystem;
  kes::cSystem system{&lowSystem};
  kes::cLowLevelResourcesSDL lowResources{nullptr};
  kes::cResources resources{&lowResources, nullptr};
  kes::physkit::cPhysicsKitBullet kit;
  kes::cLowLevelPhysicsNewton lowPhysics{&kit};
  kes::cPhysics physics{&lowPhysics};
  kes::cSound sound{&lowSound};
  kes::cScene scene{nullptr, &resources, &sound, &physics, &system, nullptr, nullptr};
  kes::cWorld3D* world = nullptr;
  kes::iPhysicsWorld* physicsWorld = nullptr;

  // Host variables the scripts write their results to.
  int mlInt = 0;
  float mfFloat = 0;
  bool mbBool = false;
  std::string msText;

  cScriptRig() {
    resources.AddResourceDir(kestest::DataPath("scripts"), "*");
    WriteSounds();
    resources.AddResourceDir(msSoundDir, "*");
    resources.Init(nullptr, &system, &sound, nullptr, nullptr);
    sound.Init(&resources, true, false, false, 32, 10, true, true, 0, 0, 262144, 2, false, "");
    particleworld::AddQuietTypes(resources, {"smoke_type", "sparks_type", "rain_type"});
    REQUIRE(kes::cScriptFuncs::Init(nullptr, &resources, &system, nullptr, &scene, &sound, nullptr));
    REQUIRE(lowSystem.AddScriptVar("int gInt", &mlInt));
    REQUIRE(lowSystem.AddScriptVar("float gFloat", &mfFloat));
    REQUIRE(lowSystem.AddScriptVar("bool gBool", &mbBool));
    REQUIRE(lowSystem.AddScriptVar("string gText", &msText));
  }

  /// "hum.snt" loops the sound "hum_main" with the start sound "hum_start" and the stop sound
  /// "hum_stop" (one variant each, "<name>1.wav"); "quiet.snt" has only its main sound; "song.ogg",
  /// the interface sound "click" and "beep.wav" are plain samples.
  void WriteSounds() {
    auto write = [this](const std::string& asName, const std::string& asText) {
      REQUIRE(kestest::WriteFile(msSoundDir + "/" + asName, asText));
    };
    write("hum.snt",
          soundtest::Snt("hum_main", "Loop=\"true\" MinDistance=\"1\" MaxDistance=\"10\"", "hum_start", "hum_stop"));
    write("quiet.snt", soundtest::Snt("quiet_main", "Loop=\"true\" MinDistance=\"1\" MaxDistance=\"10\""));
    for (const char* sFile :
         {"hum_main1.wav", "hum_start1.wav", "hum_stop1.wav", "quiet_main1.wav", "song.ogg", "click1.ogg", "beep.wav"})
      write(sFile, "wave");
  }

  /// Makes the files written to msTempDir so far findable (folders are listed once).
  void AddTempDir() { resources.AddResourceDir(msTempDir, "*"); }

  kes::cScriptManager* Manager() { return resources.GetScriptManager(); }

  /// A current map named "map" with a physics world, running the script file asScript (none
  /// for ""); the script must build.
  kes::cWorld3D* MakeMap(const std::string& asScript) {
    world = scene.CreateWorld3D("map");
    physicsWorld = physics.CreateWorld(false);
    world->SetPhysicsWorld(physicsWorld, true);
    scene.SetWorld3D(world);
    if (!asScript.empty()) {
      kes::iScript* pScript = Manager()->CreateScript(asScript);
      REQUIRE(pScript != nullptr);
      world->SetScript(pScript);
    }
    return world;
  }

  /// Runs a statement in the current map's script.
  void Run(const std::string& asCommand) {
    REQUIRE(world != nullptr);
    REQUIRE(world->GetScript() != nullptr);
    world->GetScript()->Run(asCommand);
  }
};

}  // namespace scriptrig
