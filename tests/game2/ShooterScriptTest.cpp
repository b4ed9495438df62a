// The shooter opened from a map's script: a test map whose script gives StartSchmup a wrong code
// and then the right one, with a screen GUI open over the map, and the way back to the map.
#include <doctest/doctest.h>

#include <string>

#include "GameGui.h"
#include "GameGuiHandler.h"
#include "MapHandlerRig.h"
#include "Shooter.h"
#include "game/Updater.h"
#include "gui/GuiSet.h"

namespace {

/// The map rig with the shooter and the game GUI handler, their data and a small screen GUI.
struct cShooterMapRig {
  kestest::cLogCapture mLog{"shooter_script"};
  maptest::cMapRig mRig;
  cGameGuiHandler* mpGuiHandler = nullptr;
  cShooter* mpShooter = nullptr;

  cShooterMapRig() {
    kes::cResources* pResources = mRig.mpGame->GetResources();
    const std::string sDir = kestest::MakeTempDir("shooter_script");
    REQUIRE(
        kestest::WriteFile(sDir + "/gate.gui",
                           "<Gui><Main ScriptFile=\"gate_gui.ksc\" SkinFile=\"default_skin.xml\" "
                           "IsFullScreen=\"false\" /><Fonts/><Images/><Widgets><Button Name=\"b\"/></Widgets></Gui>"));
    REQUIRE(kestest::WriteFile(sDir + "/gate_gui.ksc", "void OnStart() {}\n"));
    pResources->AddResourceDir(sDir, "*");
    pResources->AddResourceDir(kestest::DataPath("shooter/maps"), "*");
    pResources->AddResourceDir(kestest::SourcePath("data/gui"), "*");
    pResources->AddResourceDir(kestest::SourcePath("data/music"), "*");

    mpGuiHandler = new cGameGuiHandler(&mRig.mInit);
    mRig.mInit.mpGameGuiHandler = mpGuiHandler;
    mpShooter = new cShooter(&mRig.mInit);
    mRig.mInit.mpShooter = mpShooter;
    kes::cUpdater* pUpdater = mRig.mpGame->GetUpdater();
    pUpdater->AddContainer("Shooter");
    pUpdater->AddUpdate("Shooter", mpShooter);
  }
  ~cShooterMapRig() {
    mRig.mInit.mpShooter = nullptr;
    mRig.mInit.mpGameGuiHandler = nullptr;
    delete mpShooter;
    delete mpGuiHandler;
  }
  cShooterMapRig(const cShooterMapRig&) = delete;
  cShooterMapRig& operator=(const cShooterMapRig&) = delete;
};

}  // namespace

TEST_CASE("a map script opens the shooter only with the access code, hiding the screen GUI until it is left") {
  cShooterMapRig r;
  kes::cUpdater* pUpdater = r.mRig.mpGame->GetUpdater();
  REQUIRE(r.mRig.Maps()->Load("shooter_gate.dae", "Start"));
  CHECK(r.mLog.Has("gate: wrong code refused"));
  CHECK_FALSE(r.mpShooter->IsActive());

  r.mpGuiHandler->OpenScreenGui("gate.gui");
  REQUIRE(r.mpGuiHandler->HasOpenScreenGui());
  kes::cGuiSet* pSet = r.mpGuiHandler->GetScreenGui()->GetSet();
  REQUIRE(pSet->IsActive());

  // The map's timer runs the right code, twice: the second call finds the shooter running.
  r.mRig.Step(12);
  CHECK(r.mLog.Has("gate: right code opened\n"));
  CHECK(r.mLog.Has("gate: right code opened again\n"));
  CHECK(r.mpShooter->IsActive());
  CHECK(pUpdater->GetCurrentContainerName() == "Shooter");
  CHECK_FALSE(pSet->IsActive());

  // Escape and a click leave: the GUI shows again over the map it was opened on.
  r.mpShooter->Exit();
  r.mpShooter->OnMouseDown(kes::eMButton_Left);
  CHECK_FALSE(r.mpShooter->IsActive());
  CHECK(pUpdater->GetCurrentContainerName() == "Default");
  CHECK(r.mpGuiHandler->GetScreenGui()->GetSet() == pSet);
  CHECK(pSet->IsActive());
  CHECK_FALSE(r.mLog.Has("gate: wrong code opened"));
}
