// Twenty dogs hunting the player against the same map without them, in the same run: a 60 by 60
// floor with a grid of path nodes, the real player standing in the middle (healed every step), and
// twenty dogs in a ring sent after it. Each round times kSteps logic steps with the dogs active
// (world, player and dogs; the physics step timed on its own as well) and kSteps with the dogs
// switched off; the sides take turns, a different one first each round. The figure is the dogs'
// share of the step (with minus without) over the physics step's own time, median of the rounds
// with the smallest and largest. Goal: at most 1.5; the program fails when it is missed. Run from
// the project folder (or build-bench/bench) with SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null.

#include <tinyxml.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AttackHandler.h"
#include "BenchSupport.h"
#include "GameEnemy_Dog.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "impl/SDLGameSetup.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/Physics.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/ConfigFile.h"
#include "system/Log.h"

using benchsupport::AlternatingRounds;
using benchsupport::RoundRatios;
using benchsupport::Spread;
using benchsupport::TimeOf;

namespace {

constexpr int kDogs = 20;
constexpr int kSteps = 60;
constexpr int kRounds = 15;
constexpr float kStep = 1.0f / 60;
constexpr double kGoal = 1.5;

const char* kDogKeys =
    R"(<GAME MaxHealth="50" MaxSeeDist="30" MaxForwardSpeed="1.5" Acceleration="6" Deacceleration="8"
    BodySize="0.6 0.6 0.6" BodyMass="10" MaxPushMass="5" PushForce="50" IdleFOV="120" HuntFOV="200" HuntSpeed="3"
    HuntForLostPlayerTime="2" AttentionMinDist="100" AttackDistance="1.2" AttackDamageTime="0.2"
    AttackDamageSize="0.8 0.8 0.8" AttackDamageRange="0.8" AttackMinDamage="5" AttackMaxDamage="5"
    AttackMaxMass="100" AttackMaxImpulse="2" FleePositionMaxTime="2" FleePositionMinDistance="2"
    FleePositionMaxDistance="6" FleeBackTime="1" FleeBackSpeed="1" CallBackupRange="5" LengthBodyToAss="0.5" />)";

std::string DataDir() {
  if (access("data/resources.cfg", R_OK) == 0) return "data";
  char sSelf[4096];
  const ssize_t lLen = readlink("/proc/self/exe", sSelf, sizeof(sSelf) - 1);
  if (lLen <= 0) return "data";
  std::string sDir(sSelf, static_cast<size_t>(lLen));
  for (int i = 0; i < 3; ++i) sDir = sDir.substr(0, sDir.rfind('/'));
  return sDir + "/data";
}

}  // namespace

int main() {
  // No log file: the engine's default one would be left in the data folder.
  kes::SetLogFile(L"");
  if (chdir(DataDir().c_str()) != 0) {
    fprintf(stderr, "EnemyBench: no data folder\n");
    return 1;
  }
  kes::cSetupVarContainer vars;
  vars.AddInt("ScreenWidth", 64);
  vars.AddInt("ScreenHeight", 48);
  vars.AddBool("UseSoundThreading", false);
  auto* pGame = new kes::cGame(new kes::cSDLGameSetup(), vars);
  cInit init;
  init.mpGame = pGame;
  init.mpGameConfig = new kes::cConfigFile(L"config/game.cfg");
  init.mpGameConfig->Load();
  kes::cConfigFile settings(L"enemybench_settings.cfg");
  settings.LoadFromText("<Debug />", "enemybench_settings.cfg");
  init.mpConfig = &settings;
  pGame->GetResources()->LoadResourceDirsFile("resources.cfg");
  pGame->GetPhysics()->LoadSurfaceData("materials.cfg");
  init.mpMapHandler = new cMapHandler(&init);
  cAttackHandler attacks(&init);
  init.mpAttackHandler = &attacks;
  kes::cMath::Randomize(2020);

  kes::cScene* pScene = pGame->GetScene();
  kes::cWorld3D* pWorld = pScene->CreateWorld3D("enemybench");
  pWorld->SetPhysicsWorld(pGame->GetPhysics()->CreateWorld(true), true);
  pScene->SetWorld3D(pWorld);
  kes::iPhysicsWorld* pPhysics = pWorld->GetPhysicsWorld();
  kes::iPhysicsBody* pFloor =
      pPhysics->CreateBody("Floor", pPhysics->CreateBoxShape(kes::cVector3f(60, 1, 60), nullptr));
  pFloor->SetMass(0);
  pFloor->SetMatrix(kes::cMath::MatrixTranslate(kes::cVector3f(0, -0.5f, 0)));
  for (int x = -14; x <= 14; x += 2)
    for (int z = -14; z <= 14; z += 2)
      pWorld->AddAINode("n" + std::to_string(x) + "_" + std::to_string(z), "ground", kes::cVector3f(x, 0, z));

  auto* pPlayer = new cPlayer(&init);
  init.mpPlayer = pPlayer;
  pPlayer->OnWorldLoad();
  pPlayer->GetCharacterBody()->SetFeetPosition(kes::cVector3f(0, 0, 0));

  TiXmlDocument doc;
  doc.Parse(kDogKeys);
  std::vector<cGameEnemy_Dog*> vDogs;
  for (int i = 0; i < kDogs; ++i) {
    auto* pDog = new cGameEnemy_Dog(&init, "Dog" + std::to_string(i), doc.RootElement());
    pDog->msEnemyType = "dog";
    pDog->Setup(pWorld);
    init.mpMapHandler->AddGameEntity(pDog);
    init.mpMapHandler->AddGameEnemy(pDog);
    float fAngle = 6.2831853f * i / kDogs;
    pDog->GetCharacterBody()->SetFeetPosition(kes::cVector3f(std::cos(fAngle) * 12, 0, std::sin(fAngle) * 12));
    pDog->OnWorldLoad();
    vDogs.push_back(pDog);
  }

  auto Hunt = [&] {
    for (cGameEnemy_Dog* pDog : vDogs) {
      if (pDog->GetCurrentStateId() == eEnemyStateId_Idle || pDog->GetCurrentStateId() == eEnemyStateId_Patrol)
        pDog->ShowPlayer(pPlayer->GetCharacterBody()->GetFeetPosition());
    }
  };
  auto SetDogsActive = [&](bool abX) {
    for (cGameEnemy_Dog* pDog : vDogs) pDog->SetActive(abX);
  };

  std::vector<double> vPhysics;
  int lMinFighting = kDogs;
  auto WithDogs = [&] {
    SetDogsActive(true);
    Hunt();
    double fPhysics = 0;
    double fTime = TimeOf([&] {
      for (int s = 0; s < kSteps; ++s) {
        fPhysics += TimeOf([&] { pWorld->Update(kStep); });
        pPlayer->Update(kStep);
        pPlayer->SetHealth(100);
        for (cGameEnemy_Dog* pDog : vDogs) static_cast<iGameEntity*>(pDog)->OnUpdate(kStep);
      }
    });
    vPhysics.push_back(fPhysics);
    int lFighting = 0;
    for (cGameEnemy_Dog* pDog : vDogs) lFighting += pDog->IsFighting() ? 1 : 0;
    lMinFighting = std::min(lMinFighting, lFighting);
    return fTime;
  };
  auto WithoutDogs = [&] {
    SetDogsActive(false);
    return TimeOf([&] {
      for (int s = 0; s < kSteps; ++s) {
        pWorld->Update(kStep);
        pPlayer->Update(kStep);
        pPlayer->SetHealth(100);
        for (cGameEnemy_Dog* pDog : vDogs) static_cast<iGameEntity*>(pDog)->OnUpdate(kStep);
      }
    });
  };

  auto vTimes = AlternatingRounds(kRounds, {WithDogs, WithoutDogs});
  std::vector<double> vShare;
  for (int r = 0; r < kRounds; ++r) vShare.push_back((vTimes[0][r] - vTimes[1][r]) / vPhysics[r]);
  auto with = Spread(vTimes[0]);
  auto without = Spread(vTimes[1]);
  auto physics = Spread(vPhysics);
  auto share = Spread(vShare);
  printf("EnemyBench: %d dogs, %d rounds of %d steps (at least %d fighting after each round with them)\n", kDogs,
         kRounds, kSteps, lMinFighting);
  printf("  logic step with the dogs    (ms/step): median %.3f, min %.3f, max %.3f\n", with.mfMedian * 1000 / kSteps,
         with.mfMin * 1000 / kSteps, with.mfMax * 1000 / kSteps);
  printf("  logic step without the dogs (ms/step): median %.3f, min %.3f, max %.3f\n", without.mfMedian * 1000 / kSteps,
         without.mfMin * 1000 / kSteps, without.mfMax * 1000 / kSteps);
  printf("  physics step with the dogs  (ms/step): median %.3f, min %.3f, max %.3f\n", physics.mfMedian * 1000 / kSteps,
         physics.mfMin * 1000 / kSteps, physics.mfMax * 1000 / kSteps);
  printf("  dogs' share / physics step: median %.2f, min %.2f, max %.2f (goal at most %.1f)\n", share.mfMedian,
         share.mfMin, share.mfMax, kGoal);
  (void)RoundRatios;
  fflush(stdout);

  init.mbDestroyWorldObjects = true;
  init.mpMapHandler->Reset();
  init.mpPlayer = nullptr;
  delete pPlayer;
  if (pScene->GetWorld3D() == pWorld) pScene->DestroyWorld3D(pWorld);
  init.mpAttackHandler = nullptr;
  delete init.mpMapHandler;
  init.mpMapHandler = nullptr;
  delete init.mpGameConfig;
  init.mpConfig = nullptr;
  delete pGame;
  return share.mfMedian <= kGoal ? 0 : 1;
}
