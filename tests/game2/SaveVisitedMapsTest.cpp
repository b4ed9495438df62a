// A save game remembers which maps were visited: after loading it, a map visited before the save
// is entered as a revisit, with its saved state and without its first-visit hooks.
#include "MapHandlerRig.h"
#include "scene/Light3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

using kestest::cLogCapture;
using maptest::cMapRig;

TEST_CASE("a map visited before a save is a revisit after loading the save in a fresh game") {
  const kes::tWString sSaveDir = kestest::W(kestest::MakeTempDir("save_visited") + "/");
  {
    cMapRig rig;
    REQUIRE(rig.Maps()->Load("mh_alpha.dae", "Start"));
    kes::iLight3D* pLamp = rig.Scene()->GetWorld3D()->GetLight("AlphaLamp");
    REQUIRE(pLamp != nullptr);
    pLamp->SetDiffuseColor(kes::cColor(0, 1));
    rig.mInit.RunScriptCommand("@GoTo(\"mh_beta.dae\")");
    rig.Step();
    REQUIRE(rig.Maps()->GetCurrentMapName() == "mh_beta");
    rig.mInit.mpSaveHandler->msSavePath = sSaveDir;
    REQUIRE(rig.mInit.mpSaveHandler->SaveGameToFile(L"visited.sav"));
  }

  cMapRig rig;
  cLogCapture log("save_visited");
  rig.mInit.mpSaveHandler->msSavePath = sSaveDir;
  REQUIRE(rig.mInit.mpSaveHandler->LoadGameFromFile(L"visited.sav"));
  REQUIRE(rig.Maps()->GetCurrentMapName() == "mh_beta");
  CHECK(rig.Scene()->GetLoadedMaps() == std::set<kes::tString>{"mh_alpha", "mh_beta"});
  rig.mInit.RunScriptCommand("@GoTo(\"mh_alpha.dae\")");
  rig.Step();
  REQUIRE(rig.Maps()->GetCurrentMapName() == "mh_alpha");
  CHECK(log.Count("map alpha OnStart") == 0);
  kes::iLight3D* pLamp = rig.Scene()->GetWorld3D()->GetLight("AlphaLamp");
  REQUIRE(pLamp != nullptr);
  CHECK(pLamp->GetDiffuseColor().r == 0);
}
