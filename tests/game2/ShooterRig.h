#pragma once
// A headless engine running from the game's data folder with a root that holds what the shooter
// uses (button handler, map handler without a map, music handler, graphics helper, game GUI
// handler) and a shooter in its own updater container. The user's folders are a temporary one,
// so the high-score file starts missing. Random numbers are seeded by the rig.

#include <doctest/doctest.h>

#include <memory>
#include <string>
#include <vector>

#include "ButtonHandler.h"
#include "GameGuiHandler.h"
#include "GameMusicHandler.h"
#include "GraphicsHelper.h"
#include "Init.h"
#include "MapHandler.h"
#include "Shooter.h"
#include "ShooterEnemyBanana.h"
#include "ShooterEnemyBossBottle.h"
#include "ShooterEnemyBossElGloamfen.h"
#include "ShooterEnemyBossHunterHead.h"
#include "ShooterEnemyBulletNormal.h"
#include "ShooterEnemyCrabbo.h"
#include "ShooterEnemyEgg.h"
#include "ShooterEnemyOctu.h"
#include "ShooterEnemySpinner.h"
#include "ShooterParticle.h"
#include "ShooterPlayer.h"
#include "ShooterPlayerBulletHeavy.h"
#include "ShooterPlayerBulletNormal.h"
#include "ShooterPlayerLaserHeavy.h"
#include "ShooterPowerUp.h"
#include "ShooterPowerUpLaser.h"
#include "ShooterStar.h"
#include "ShooterWave.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "game/Updater.h"
#include "graphics/GraphicsDrawer.h"
#include "impl/SDLGameSetup.h"
#include "math/Math.h"
#include "resources/Resources.h"
#include "system/ConfigFile.h"

namespace shooterrig {

const float kStep = 1.0f / 60;

struct cShooterRig {
  std::string msHome = kestest::MakeTempDir("shooter_home");
  kestest::cEnvGuard mHome{"HOME", msHome.c_str()};
  kestest::cEnvGuard mConfigHome{"XDG_CONFIG_HOME", (msHome + "/.config").c_str()};
  kestest::cLogCapture mLog{"shooter"};
  kestest::cWorkingDirGuard mDataDir{kestest::SourcePath("data")};
  cInit init;
  kes::cGame* mpGame = nullptr;
  std::unique_ptr<kes::cConfigFile> mpConfig{new kes::cConfigFile(kestest::W(msHome + "/settings.cfg"))};
  cShooter* mpShooter = nullptr;

  explicit cShooterRig(int alSeed = 7) {
    kes::cSetupVarContainer vars;
    vars.AddInt("ScreenWidth", 800);
    vars.AddInt("ScreenHeight", 600);
    vars.AddBool("UseSoundThreading", false);
    mpGame = new kes::cGame(new kes::cSDLGameSetup(), vars);
    init.mpGame = mpGame;
    init.mpConfig = mpConfig.get();
    REQUIRE(mpGame->GetResources()->LoadResourceDirsFile("resources.cfg"));
    init.mpButtonHandler = new cButtonHandler(&init);
    init.mpMapHandler = new cMapHandler(&init);
    init.mpMusicHandler = new cGameMusicHandler(&init);
    init.mpGraphicsHelper = new cGraphicsHelper(&init);
    init.mpGameGuiHandler = new cGameGuiHandler(&init);
    kes::cMath::Randomize(alSeed);
    NewShooter();
    kes::cUpdater* pUpdater = mpGame->GetUpdater();
    pUpdater->AddContainer("Shooter");
    pUpdater->AddUpdate("Shooter", mpShooter);
  }

  // The modules are deleted through their own classes, as the root does.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
  ~cShooterRig() {
    delete mpShooter;
    delete init.mpGameGuiHandler;
    delete init.mpGraphicsHelper;
    delete init.mpMusicHandler;
    delete init.mpMapHandler;
    delete init.mpButtonHandler;
    init.mpGameGuiHandler = nullptr;
    init.mpGraphicsHelper = nullptr;
    init.mpMusicHandler = nullptr;
    init.mpMapHandler = nullptr;
    init.mpButtonHandler = nullptr;
    delete mpGame;
    init.mpGame = nullptr;
  }
#pragma GCC diagnostic pop
  cShooterRig(const cShooterRig&) = delete;
  cShooterRig& operator=(const cShooterRig&) = delete;

  /// A shooter made anew, as at the next start of the program (it reads the high score again).
  void NewShooter() {
    delete mpShooter;
    mpShooter = new cShooter(&init);
  }
  cShooter& S() { return *mpShooter; }
  cShooterPlayer& Ship() { return *mpShooter->mpPlayer; }

  /// The mode entered and the title screen clicked away: the first wave runs.
  void StartPlaying() {
    S().SetActive(true);
    S().OnMouseDown(kes::eMButton_Left);
  }
  /// No wave runs (the wave index -1), so that only what a test adds is in play.
  void StopWaves() { S().mlCurrentWave = -1; }
  void Step(int alSteps = 1, float afStep = kStep) {
    for (int i = 0; i < alSteps; ++i) S().Update(afStep);
  }
  /// Steps for afSeconds of play.
  void Run(float afSeconds) { Step(static_cast<int>(afSeconds / kStep + 0.5f)); }

  /// Takes ownership, as the shooter does.
  template <class tObject>
  tObject* Add(tObject* apObject, const kes::cVector2f& avPos) {
    apObject->SetPosition(avPos);
    S().AddObject(apObject);
    return apObject;
  }

  /// The live objects of a class (destroyed ones still in the list included).
  template <class tObject>
  std::vector<tObject*> All() {
    std::vector<tObject*> vFound;
    for (cShooterObject* pObject : S().GetObjects())
      if (tObject* pFound = dynamic_cast<tObject*>(pObject)) vFound.push_back(pFound);
    return vFound;
  }
  template <class tObject>
  int Count() {
    return static_cast<int>(All<tObject>().size());
  }
};

}  // namespace shooterrig
