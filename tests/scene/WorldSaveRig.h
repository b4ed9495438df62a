#pragma once
// An engine root on the real platform whose scene holds a 3D world (with a physics world when
// asked), reading resources written to a fresh folder; and the restore of a world's save
// collection the way a save is restored: CreateSaveObject per record in priority order, then
// SetUpAll.
#include <doctest/doctest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "impl/SDLGameSetup.h"
#include "physics/Physics.h"
#include "physics/PhysicsWorld.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/SaveDataHandler.h"
#include "system/SaveObject.h"
#include "system/SaveObjectHandler.h"

namespace worldsaverig {

/// Each file of avFiles (name, text) is written to the rig's folder before the engine starts.
struct cWorldSaveRig {
  kestest::cLogCapture log;
  std::string msDir;
  kes::cGame* mpGame = nullptr;
  kes::cWorld3D* mpWorld3D = nullptr;
  kes::iPhysicsWorld* mpPhysics = nullptr;

  cWorldSaveRig(const std::string& asTag, const std::vector<std::pair<std::string, std::string>>& avFiles,
                bool abPhysics)
      : log(asTag), msDir(kestest::MakeTempDir(asTag)) {
    for (const auto& file : avFiles) REQUIRE(kestest::WriteFile(msDir + "/" + file.first, file.second));
    kes::cSetupVarContainer vars;
    vars.AddInt("ScreenWidth", 64);
    vars.AddInt("ScreenHeight", 64);
    vars.AddBool("UseSoundThreading", false);
    mpGame = new kes::cGame(new kes::cSDLGameSetup(), vars);
    mpGame->GetResources()->AddResourceDir(msDir, "*");
    mpWorld3D = new kes::cWorld3D("map", mpGame->GetGraphics(), mpGame->GetResources(), mpGame->GetSound(),
                                  mpGame->GetPhysics(), mpGame->GetScene(), mpGame->GetSystem(), mpGame->GetAI(),
                                  nullptr);
    if (abPhysics) {
      mpPhysics = mpGame->GetPhysics()->CreateWorld(false);
      mpWorld3D->SetPhysicsWorld(mpPhysics, true);
    }
    mpGame->GetScene()->SetWorld3D(mpWorld3D);
  }
  ~cWorldSaveRig() {
    mpGame->GetScene()->SetWorld3D(nullptr);
    delete mpWorld3D;
    delete mpGame;
  }

  /// Recreates every record in priority order, sets all up, and frees the records.
  void Restore(kes::cSaveDataHandler& aRecords, kes::cSaveObjectHandler& aObjects) {
    kes::cSaveDataIterator it = aRecords.GetIterator();
    while (it.HasNext()) it.Next()->CreateSaveObject(&aObjects, mpGame);
    aObjects.SetUpAll(mpGame);
    it = aRecords.GetIterator();
    while (it.HasNext()) delete it.Next();
    aRecords.Clear();
  }
};

}  // namespace worldsaverig
