// Loading and changing maps on the real engine with two small test maps: the scripts' hooks in
// order, revisits and their catch-up, the visited maps, the world cache, map changes and the
// loads that fail.
#include "GameEntity.h"
#include "GameLoaders.h"
#include "MainMenu.h"
#include "MainMenuWidgets.h"
#include "MapHandlerRig.h"
#include "WorldCache.h"
#include "graphics/Material.h"
#include "impl/SqScript.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "resources/MaterialManager.h"
#include "scene/Light3D.h"
#include "scene/World3D.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

using namespace maptest;
using kestest::cLogCapture;

TEST_CASE("a first load runs the hooks in order; a reload of the current map only places and loads again") {
  cMapRig rig;
  cLogCapture log("map_first_load");
  REQUIRE(rig.Maps()->Load("MH_Alpha.dae", "Start"));

  std::string sLog = log.Text();
  size_t lStart = Find(sLog, "map alpha OnStart\n");
  size_t lMapStart = Find(sLog, "global OnMapStart\n");
  size_t lMapLoad = Find(sLog, "global OnMapLoad\n");
  size_t lLoad = Find(sLog, "map alpha OnLoad\n");
  // The world is named after the file found on disk.
  size_t lTook = Find(sLog, "Loading map 'mh_alpha.dae' took: ");
  REQUIRE(lStart != std::string::npos);
  CHECK(lStart < lMapStart);
  CHECK(lMapStart < lMapLoad);
  CHECK(lMapLoad < lLoad);
  CHECK(lLoad < lTook);
  CHECK(lTook != std::string::npos);
  CHECK(rig.Maps()->GetCurrentMapName() == "mh_alpha");
  CHECK(rig.Maps()->GetMapGameName() == L"MH_Alpha");
  REQUIRE(rig.Scene()->GetWorld3D() != nullptr);
  CHECK(rig.Scene()->GetWorld3D()->GetName() == "mh_alpha");

  // The same map in another letter case and extension: nothing is left or loaded again.
  kes::cWorld3D* pWorld = rig.Scene()->GetWorld3D();
  REQUIRE(rig.Maps()->Load("mh_alpha.DAE", "Start"));
  CHECK(rig.Scene()->GetWorld3D() == pWorld);
  sLog = log.Text();
  CHECK(log.Count("map alpha OnStart") == 1);
  CHECK(log.Count("global OnMapStart") == 1);
  CHECK(log.Count("map alpha OnExit") == 0);
  CHECK(log.Count("global OnMapLoad") == 2);
  CHECK(log.Count("map alpha OnLoad") == 2);
  CHECK(rig.Maps()->GetLoadedMaps().size() == 1);
}

TEST_CASE("a global script text stopped for running too long runs again after a map load") {
  cMapRig rig;
  cLogCapture log("map_stopped_script");
  const unsigned int lBudget = kes::cSqScript::GetRunStatementBudget();
  kes::cSqScript::SetRunStatementBudget(100);  // a few for the print, the rest for the loop
  REQUIRE(rig.Maps()->Load("MH_Alpha.dae", "Start"));
  rig.mInit.mpGlobalScript->Run("Stuck()");
  rig.mInit.mpGlobalScript->Run("Stuck()");
  CHECK(log.Count("stuck\n") == 1);
  REQUIRE(rig.Maps()->Load("MH_Alpha.dae", "Start"));
  rig.mInit.mpGlobalScript->Run("Stuck()");
  CHECK(log.Count("stuck\n") == 2);
  kes::cSqScript::SetRunStatementBudget(lBudget);
}

TEST_CASE("a change there and back leaves each map once, starts each once and keeps one record per map") {
  cMapRig rig;
  cLogCapture log("map_there_and_back");
  REQUIRE(rig.Maps()->Load("mh_alpha.dae", "Start"));
  // A local timer of the map left goes with it; a global one stays.
  rig.Maps()->CreateTimer("local", 100, "MapTimer", false);
  rig.Maps()->CreateTimer("global", 100, "@Fired", true);
  rig.Step(60);
  REQUIRE(rig.Maps()->Load("mh_beta.dae", "Start"));
  CHECK(rig.Maps()->GetTimer("local") == nullptr);
  CHECK(rig.Maps()->GetTimer("global") != nullptr);
  CHECK(log.Count("map alpha OnExit") == 1);
  rig.Step(120);
  REQUIRE(rig.Maps()->Load("mh_alpha.dae", "Start"));

  CHECK(log.Count("map alpha OnStart") == 1);
  CHECK(log.Count("map beta OnStart") == 1);
  CHECK(log.Count("global OnMapStart") == 2);
  CHECK(log.Count("global OnMapLoad") == 3);
  CHECK(log.Count("map beta OnExit") == 1);
  CHECK(log.Count("map alpha OnLoad") == 2);
  const std::vector<cLoadedMap>& vMaps = rig.Maps()->GetLoadedMaps();
  REQUIRE(vMaps.size() == 2);
  CHECK(vMaps[0].msName == "mh_alpha");
  CHECK(vMaps[1].msName == "mh_beta");
  CHECK(vMaps[0].mfTime == doctest::Approx(3.0));
  CHECK(vMaps[1].mfTime == doctest::Approx(1.0));
  CHECK(rig.Maps()->GetCurrentMapName() == "mh_alpha");
}

TEST_CASE("the catch-up of a revisit is capped at 3 seconds, silent, and leaves the play time alone") {
  cMapRig rig;
  REQUIRE(rig.Maps()->Load("mh_alpha.dae", "Start"));
  auto* pEnemy = new cTestEnemy(&rig.mInit, "Grunt", kes::cVector3f(0, 0, 0));
  rig.Maps()->AddGameEntity(pEnemy);
  rig.Maps()->AddGameEnemy(pEnemy);
  kes::cSoundHandler* pSounds = rig.mpGame->GetSound()->GetSoundHandler();

  struct cCase {
    double mfAway;
    int mlPasses;
  };
  for (cCase c : {cCase{10.0, 180}, cCase{1.5, 90}, cCase{0.0, 0}, cCase{-1.0, 0}}) {
    CAPTURE(c.mfAway);
    pEnemy->mlPreUpdates = 0;
    double fGameTime = rig.Maps()->GetGameTime();
    rig.Maps()->PreUpdate(c.mfAway);
    CHECK(pEnemy->mlPreUpdates == c.mlPasses);
    CHECK(rig.Maps()->GetGameTime() == fGameTime);
    CHECK_FALSE(rig.Maps()->mbPreUpdating);
    CHECK_FALSE(pSounds->GetSilent());
  }
}

TEST_CASE("the world cache keeps what two maps in a row share loaded through the change") {
  cMapRig rig;
  REQUIRE(rig.Maps()->Load("mh_alpha.dae", "Start"));
  kes::cMaterialManager* pMaterials = rig.mpGame->GetResources()->GetMaterialManager();
  kes::iResourceBase* pWall = pMaterials->GetByName("wall.mat");
  REQUIRE(pWall != nullptr);
  int lUsersInAlpha = pWall->GetUserCount();
  {
    cWorldCache cache(&rig.mInit);
    cache.AddResources();
    CHECK(pWall->GetUserCount() == lUsersInAlpha + 1);
    CHECK(cache.GetResourceNum() >= 1);
    cache.DecResources();
    CHECK(pWall->GetUserCount() == lUsersInAlpha);
    CHECK(cache.GetResourceNum() == 0);
    cache.AddResources();
  }
  // The cache gave its users back when it went.
  CHECK(pWall->GetUserCount() == lUsersInAlpha);
  REQUIRE(rig.Maps()->Load("mh_beta.dae", "Start"));
  // The same material, never unloaded in between, held by the new world and the cache.
  CHECK(pMaterials->GetByName("wall.mat") == pWall);
  CHECK(pWall->GetUserCount() == lUsersInAlpha);
}

TEST_CASE("a map change fades, shows the load text or the loading screen, loads and gives the player back") {
  cMapRig rig;
  REQUIRE(rig.Maps()->Load("mh_alpha.dae", "Start"));

  rig.Maps()->ChangeMap("mh_gone.dae", "Start", "", "", 1, 1, "", "", "");
  // A second request replaces the first.
  rig.Maps()->ChangeMap("mh_beta.dae", "Start", "", "", 1, 1, "LoadTexts", "Beta", "");
  CHECK(rig.Maps()->IsChangingMap());
  CHECK_FALSE(rig.mInit.mpPlayer->IsActive());
  // The change waits for the screen to be black.
  rig.Step();
  CHECK(rig.Maps()->IsChangingMap());
  for (int i = 0; i < 60; ++i) rig.mInit.mpFadeHandler->Update(1.0f / 60);
  rig.Step();
  CHECK_FALSE(rig.Maps()->IsChangingMap());
  CHECK(rig.Maps()->GetCurrentMapName() == "mh_beta");
  CHECK(rig.mInit.mpPlayer->IsActive());
  CHECK(rig.mInit.mbDestroyWorldObjects);
  cMapLoadText* pText = rig.mInit.mpMapLoadText;
  CHECK(pText->IsActive());
  CHECK(pText->msLoadTextCat == "LoadTexts");
  CHECK(pText->msLoadTextEntry == "Beta");
  CHECK(pText->msLoadScreenFile == "loadscreen_default.jpg");
}

TEST_CASE("a map that can't be found is refused while the current map stays whole") {
  int lDeleted = 0;  // before the rig, which deletes the entity at its end
  cMapRig rig;
  cLogCapture log("map_missing");
  REQUIRE(rig.Maps()->Load("mh_alpha.dae", "Start"));
  kes::cWorld3D* pWorld = rig.Scene()->GetWorld3D();
  rig.Scene()->CreateLocalVar("Kept")->mlVal = 7;
  rig.Maps()->AddGameEntity(new cCountingEntity(&rig.mInit, "Crate", &lDeleted));
  rig.Maps()->CreateTimer("local", 5, "MapTimer", false);

  CHECK_FALSE(rig.Maps()->Load("mh_missing.dae", "Start"));
  CHECK(log.Has("ERROR: Couldn't load map 'mh_missing.dae'"));
  CHECK(rig.Scene()->GetWorld3D() == pWorld);
  CHECK(rig.Maps()->GetCurrentMapName() == "mh_alpha");
  CHECK(rig.Maps()->GetGameEntity("crate") != nullptr);
  CHECK(lDeleted == 0);
  CHECK(rig.Maps()->GetTimer("local") != nullptr);
  REQUIRE(rig.Scene()->GetLocalVar("kept") != nullptr);
  CHECK(rig.Scene()->GetLocalVar("kept")->mlVal == 7);
  CHECK(log.Count("map alpha OnExit") == 0);
  CHECK_FALSE(rig.mInit.mpMainMenu->IsActive());

  // Through a map change the player gets the old map back.
  rig.Maps()->ChangeMap("mh_missing.dae", "Start", "", "", 0, 0, "", "", "");
  rig.Step();
  CHECK(rig.Scene()->GetWorld3D() == pWorld);
  CHECK(rig.mInit.mpPlayer->IsActive());
}

TEST_CASE("a damaged map leaves no map behind, saves nothing under its name and opens the main menu") {
  cMapRig rig;
  cLogCapture log("map_damaged");
  REQUIRE(rig.Maps()->Load("mh_alpha.dae", "Start"));
  rig.Maps()->ChangeMap("mh_broken.dae", "Start", "", "", 0, 0, "LoadTexts", "Broken", "");
  rig.Step();

  CHECK(log.Has("ERROR: Couldn't load map 'mh_broken.dae'"));
  CHECK(log.Count("map alpha OnExit") == 1);
  CHECK(rig.Scene()->GetWorld3D() == nullptr);
  CHECK(rig.Maps()->GetCurrentMapName().empty());
  CHECK(rig.mInit.mpMainMenu->IsActive());
  CHECK(rig.mInit.mpMainMenu->GetNotice() == "MapDamaged");
  CHECK_FALSE(rig.mInit.mpMapLoadText->IsActive());
  CHECK_FALSE(rig.mInit.mpPlayer->IsActive());
  CHECK(rig.mInit.mbDestroyWorldObjects);

  // The map left before is a revisit: entered again without its start hooks.
  REQUIRE(rig.Maps()->Load("mh_alpha.dae", "Start"));
  CHECK(log.Count("map alpha OnStart") == 1);
  CHECK(log.Count("map alpha OnLoad") == 2);
}

TEST_CASE("a missing start map with no map loaded names the file and opens the main menu") {
  cMapRig rig;
  cLogCapture log("map_no_start");
  CHECK_FALSE(rig.Maps()->Load("mh_missing.dae", "Start"));
  CHECK(log.Has("ERROR: Couldn't load map 'mh_missing.dae'"));
  CHECK(rig.Scene()->GetWorld3D() == nullptr);
  CHECK(rig.mInit.mpMainMenu->IsActive());
  CHECK_FALSE(rig.Maps()->LoadSimple("mh_missing.dae", false));

  // Asking again for the current map with no world is refused as such.
  REQUIRE(rig.Maps()->LoadSimple("mh_alpha.dae", true));
  CHECK(rig.Maps()->GetCurrentMapName() == "mh_alpha");
  CHECK(log.Count("map alpha OnStart") == 0);
  rig.Maps()->Reset();
  CHECK(rig.Scene()->GetWorld3D() == nullptr);
  CHECK(rig.Maps()->GetCurrentMapName().empty());
}

TEST_CASE("the data set's two maps load, change over through a map change and back") {
  cMapRig rig;
  cLogCapture log("map_data_set");
  for (const char* sDir : {"maps", "textures", "models", "entities", "particles", "core/textures"}) {
    rig.mpGame->GetResources()->AddResourceDir(kestest::SourcePath(std::string("data/") + sDir), "*");
  }
  AddGameLoaders(&rig.mInit);
  REQUIRE(rig.Maps()->Load("map01_warehouse.dae", "PlayerStart"));
  kes::cWorld3D* pWarehouse = rig.Scene()->GetWorld3D();
  REQUIRE(pWarehouse != nullptr);
  CHECK(pWarehouse->GetPhysicsWorld() != nullptr);

  // A crate pushed aside before leaving is where it was left on the way back.
  iGameEntity* pCrate = rig.Maps()->GetGameEntity("crate1");
  REQUIRE(pCrate != nullptr);
  REQUIRE(pCrate->GetBodies().size() == 1);
  const kes::cVector3f vMoved(-2.0f, 0.36f, 2.5f);
  pCrate->GetBodies()[0]->SetPosition(vMoved);

  rig.Maps()->ChangeMap("map02_vault.dae", "FromWarehouse", "", "", 0, 0, "", "", "");
  rig.Step();
  CHECK(rig.Maps()->GetCurrentMapName() == "map02_vault");
  CHECK(rig.Maps()->GetGameEntity("crate1", false) == nullptr);
  rig.Maps()->ChangeMap("map01_warehouse.dae", "FromVault", "", "", 0, 0, "", "", "");
  rig.Step();
  CHECK(rig.Maps()->GetCurrentMapName() == "map01_warehouse");
  REQUIRE(rig.Scene()->GetWorld3D() != nullptr);
  pCrate = rig.Maps()->GetGameEntity("crate1");
  REQUIRE(pCrate != nullptr);
  REQUIRE(pCrate->GetBodies().size() == 1);
  const kes::cVector3f vBack = pCrate->GetBodies()[0]->GetWorldPosition();
  // The catch-up of the revisit lets it settle, no more.
  CHECK(vBack.x == doctest::Approx(vMoved.x).epsilon(0.02));
  CHECK(vBack.z == doctest::Approx(vMoved.z).epsilon(0.02));
  CHECK(rig.Maps()->GetLoadedMaps().size() == 2);
  CHECK(log.Count("Loading map 'map01_warehouse.dae' took: ") == 2);
  CHECK(log.Count("Loading map 'map02_vault.dae' took: ") == 1);
}

TEST_CASE("a map left through a script's map change and entered again is as it was left") {
  cMapRig rig;
  REQUIRE(rig.Maps()->Load("mh_alpha.dae", "Start"));
  rig.Scene()->CreateLocalVar("Kept")->mlVal = 7;
  rig.Maps()->CreateTimer("AlphaTimer", 100, "MapTimer", false);
  kes::iLight3D* pLamp = rig.Scene()->GetWorld3D()->GetLight("AlphaLamp");
  REQUIRE(pLamp != nullptr);
  pLamp->SetDiffuseColor(kes::cColor(0, 1));

  rig.mInit.RunScriptCommand("@GoTo(\"mh_beta.dae\")");
  rig.Step();
  REQUIRE(rig.Maps()->GetCurrentMapName() == "mh_beta");
  CHECK(rig.Scene()->GetLocalVar("Kept") == nullptr);
  CHECK(rig.Maps()->GetTimer("AlphaTimer") == nullptr);
  rig.mInit.RunScriptCommand("@GoTo(\"mh_alpha.dae\")");
  rig.Step();
  REQUIRE(rig.Maps()->GetCurrentMapName() == "mh_alpha");

  REQUIRE(rig.Scene()->GetLocalVar("kept") != nullptr);
  CHECK(rig.Scene()->GetLocalVar("kept")->mlVal == 7);
  cGameTimer* pTimer = rig.Maps()->GetTimer("AlphaTimer");
  REQUIRE(pTimer != nullptr);
  CHECK(pTimer->mfTime == doctest::Approx(100 - rig.mpGame->GetStepSize()));
  pLamp = rig.Scene()->GetWorld3D()->GetLight("AlphaLamp");
  REQUIRE(pLamp != nullptr);
  CHECK(pLamp->GetDiffuseColor().r == 0);
}

// Starts placed before the map's own, one far off (1e30), one just past the bounds (the room's
// x reaches 5, the bounds 15) and one half a metre inside the bounds but outside the room: none
// is made, each is reported once as the map loads, and asking for one puts the player at the
// map's first start without another line.
TEST_CASE("a start the map places where it can't be used leaves the player at the map's first start") {
  cMapRig rig;
  cLogCapture log("map_far_start");
  const std::string sDir = kestest::MakeTempDir("map_far_start");
  std::string sMap = kestest::ReadFile(kestest::DataPath("game2/maps/mh_alpha.dae"));
  const size_t lAt = sMap.find("<node id=\"start\"");
  REQUIRE(lAt != std::string::npos);
  sMap.insert(lAt,
              "<node name=\"_start_Far\"><translate>0 1e30 0</translate></node>"
              "<node name=\"_start_Out\"><translate>16 1 0</translate></node>"
              "<node name=\"_start_Margin\"><translate>14.5 1 0</translate></node>");
  REQUIRE(kestest::WriteFile(sDir + "/mh_far.dae", sMap));
  rig.mpGame->GetResources()->AddResourceDir(sDir, "*");

  REQUIRE(rig.Maps()->Load("mh_far.dae", "Start"));
  kes::iCharacterBody* pBody = rig.mInit.mpPlayer->GetCharacterBody();
  REQUIRE(pBody != nullptr);
  const kes::cVector3f vStart = pBody->GetPosition();
  // The map's own start lies at x 0, z 0.
  CHECK(vStart.x == doctest::Approx(0));
  CHECK(vStart.z == doctest::Approx(0));
  for (const char* sStart : {"Far", "Out", "Margin"}) {
    const std::string sNode = std::string("_start_") + sStart;
    INFO(sNode);
    pBody->SetPosition(kes::cVector3f(3, 2, 3));
    REQUIRE(rig.Maps()->Load("mh_far.dae", sStart));
    CHECK(pBody->GetPosition() == vStart);
    CHECK(log.Count("'" + sNode + "'") == 1);
    CHECK(log.Has("WARNING: Collada file '" + sDir + "/mh_far.dae': the place"));
    CHECK(log.Has("of node '" + sNode + "' lies outside the map's rooms"));
    CHECK_FALSE(log.Has(std::string("Couldn't find start position '") + sStart + "'"));
  }
}

// A map whose only start is refused, for a number that is not finite or for a place outside its
// room, would drop the player at (0, 0, 0) for ever: it is refused as a damaged map is, the map
// left before goes, and the main menu says why.
TEST_CASE("a map whose only start is refused is refused as a damaged one, and the main menu says why") {
  struct cCase {
    const char* msFile;
    const char* msPlace;
    const char* msWhy;
  };
  const cCase vCases[] = {
      {"mh_nan.dae", "nan 1 0", "the numbers of node '_start_Start' can't be used: its 'translate' holds a number"},
      {"mh_margin.dae", "14.5 1 0", "of node '_start_Start' lies outside the map's rooms"},
  };
  for (const cCase& c : vCases) {
    INFO(c.msFile);
    cMapRig rig;
    cLogCapture log("map_no_start");
    rig.mpGame->GetResources()->AddResourceDir(kestest::SourcePath("data/config"), "*");
    REQUIRE(rig.mpGame->GetResources()->SetLanguageFile("english.lang"));
    const std::string sDir = kestest::MakeTempDir("map_no_start");
    std::string sMap = kestest::ReadFile(kestest::DataPath("game2/maps/mh_alpha.dae"));
    const std::string sOwn = "<translate>0 1 0</translate></node>";
    const size_t lAt = sMap.find("<node id=\"start\" name=\"_start_Start\">" + sOwn);
    REQUIRE(lAt != std::string::npos);
    sMap.replace(sMap.find(sOwn, lAt), sOwn.size(), std::string("<translate>") + c.msPlace + "</translate></node>");
    REQUIRE(kestest::WriteFile(sDir + "/" + c.msFile, sMap));
    rig.mpGame->GetResources()->AddResourceDir(sDir, "*");

    REQUIRE(rig.Maps()->Load("mh_beta.dae", "Start"));
    rig.Maps()->ChangeMap(c.msFile, "Start", "", "", 0, 0, "", "", "");
    rig.Step();
    CHECK(log.Count("'_start_Start'") == 1);
    CHECK(log.Has(c.msWhy));
    CHECK(log.Has(std::string("ERROR: Couldn't load map '") + c.msFile + "': its file '" + sDir + "/" + c.msFile +
                  "' gives no start position the player can stand at"));
    CHECK_FALSE(log.Has("Couldn't find start position"));
    CHECK(rig.Scene()->GetWorld3D() == nullptr);
    CHECK(rig.Maps()->GetCurrentMapName().empty());
    CHECK_FALSE(rig.mInit.mpPlayer->IsActive());
    REQUIRE(rig.mInit.mpMainMenu->IsActive());
    // On the title page (which a first start shows after its welcome page).
    bool bShown = false;
    for (cMainMenuWidget* pWidget : rig.mInit.mpMainMenu->GetStateWidgets(eMainMenuState_Start)) {
      auto* pText = dynamic_cast<cMainMenuWidget_Text*>(pWidget);
      if (pText && pText->msText == L"The map could not be loaded: it has no place where the player can start.")
        bShown = true;
    }
    CHECK(bShown);

    // The map left before is entered again as it was; the menu's notice goes with the menu.
    REQUIRE(rig.Maps()->Load("mh_beta.dae", "Start"));
    rig.mInit.mpMainMenu->SetActive(false);
    CHECK(rig.mInit.mpMainMenu->GetNotice().empty());
  }
}
