// A sound entity restored from its save record in a running engine: recreated by name and data in
// the scene's current world with its volume and flags; a record that was fading out comes back
// stopped; a finished one-shot is not recreated.
#include <doctest/doctest.h>

#include "SoundTestRig.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "impl/SDLGameSetup.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/SaveObjectHandler.h"

using namespace kes;

TEST_CASE("a saved sound entity is recreated in the current world") {
  const std::string sDir = kestest::MakeTempDir("sound_save");
  REQUIRE(kestest::WriteFile(sDir + "/wind.snt", soundtest::Snt("wind", "MaxDistance=\"30\"")));
  cSetupVarContainer vars;
  vars.AddInt("ScreenWidth", 64);
  vars.AddInt("ScreenHeight", 64);
  vars.AddBool("UseSoundThreading", false);
  cGame* pGame = new cGame(new cSDLGameSetup(), vars);
  pGame->GetResources()->AddResourceDir(sDir, "*");
  cWorld3D* pWorld = new cWorld3D("map", pGame->GetGraphics(), pGame->GetResources(), pGame->GetSound(),
                                  pGame->GetPhysics(), pGame->GetScene(), pGame->GetSystem(), pGame->GetAI(), nullptr);
  pGame->GetScene()->SetWorld3D(pWorld);

  cSoundEntity* pWind = pWorld->CreateSoundEntity("gust", "wind", false);
  REQUIRE(pWind != nullptr);
  pWind->SetPosition(cVector3f(1, 2, 3));
  pWind->SetVolume(0.3f);
  cSaveData_cSoundEntity record;
  pWind->SaveToSaveData(&record);
  pWorld->DestroySoundEntity(pWind);

  cSaveObjectHandler handler;
  cSoundEntity* pCopy = static_cast<cSoundEntity*>(record.CreateSaveObject(&handler, pGame));
  REQUIRE(pCopy != nullptr);
  CHECK(pCopy->GetName() == "gust");
  CHECK(pWorld->GetSoundEntity("gust") == pCopy);
  CHECK(pCopy->GetVolume() == doctest::Approx(0.3f));
  CHECK(pCopy->GetLocalPosition().z == doctest::Approx(3));
  CHECK_FALSE(pCopy->IsStopped());

  record.mbFadingOut = true;
  record.msName = "faded";
  cSoundEntity* pFaded = static_cast<cSoundEntity*>(record.CreateSaveObject(&handler, pGame));
  REQUIRE(pFaded != nullptr);
  CHECK(pFaded->IsStopped());

  record.mbStopped = true;
  record.mbRemoveWhenOver = true;
  CHECK(record.CreateSaveObject(&handler, pGame) == nullptr);

  pGame->GetScene()->SetWorld3D(nullptr);
  delete pWorld;
  delete pGame;
}
