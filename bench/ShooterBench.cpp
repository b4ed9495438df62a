// The shooter's step against a plain loop, in the same run: a wave with the ship, 300 player
// bullets and 40 enemies on the screen, updated (moved, enemy behaviour, the collision pass) and
// drawn through the 2D drawer every step, beside a plain loop that moves the same boxes by their
// velocities, tests every bullet against every enemy and draws the same images at the same sizes
// with the same drawer. The logic and the drawing of each step are timed apart: the drawing is
// most of a step, and would hide the logic. Each round builds the scene anew (not timed) and
// times kSteps steps; the sides take turns, a different one starting each round, and the median
// of the rounds' time ratios is the figure for each of the two, printed with the smallest and
// largest. The goal: the shooter at most 1.5 times the plain loop in its logic and in its
// drawing; the program fails when either is missed. Run from anywhere with
// SDL_VIDEODRIVER=offscreen and ALSOFT_DRIVERS=null.

#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Init.h"
#include "Shooter.h"
#include "ShooterEnemyOctu.h"
#include "ShooterPlayer.h"
#include "ShooterPlayerBulletNormal.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "impl/SDLGameSetup.h"
#include "resources/Resources.h"
#include "system/Log.h"

using benchsupport::AlternatingRounds;
using benchsupport::cSpread;
using benchsupport::RoundRatios;
using benchsupport::Seconds;
using benchsupport::Spread;
using benchsupport::TimeOf;

namespace {

constexpr int kBullets = 300;
constexpr int kEnemies = 40;
// Short rounds, each from a fresh scene: the bullets rise 100 units and never reach the enemies.
constexpr int kSteps = 10;
constexpr int kRounds = 60;
constexpr float kStep = 1.0f / 60;
constexpr double kGoal = 1.5;

/// The data folder: the working directory's "data" when run in the project, else found from the
/// program's place (build-bench/bench/ inside the project).
std::string DataDir() {
  if (access("data/resources.cfg", R_OK) == 0) return "data";
  char sSelf[4096];
  const ssize_t lLen = readlink("/proc/self/exe", sSelf, sizeof(sSelf) - 1);
  if (lLen <= 0) return "data";
  std::string sDir(sSelf, static_cast<size_t>(lLen));
  for (int i = 0; i < 3; ++i) sDir = sDir.substr(0, sDir.rfind('/'));
  return sDir + "/data";
}

/// Bullets in rows below the enemies, enemies in a grid of 8 by 5 at the top.
kes::cVector2f BulletPos(int i) { return kes::cVector2f(20 + (i % 30) * 25.0f, 370 + (i / 30) * 20.0f); }
kes::cVector2f EnemyPos(int i) { return kes::cVector2f(80 + (i % 8) * 90.0f, 40 + (i / 8) * 40.0f); }

/// One box of the plain loop.
struct cBox {
  kes::cVector2f mvPos, mvVel, mvHalf, mvDrawSize;
  kes::cGfxObject* mpGfx;
  kes::cColor mColor;
};

}  // namespace

int main() {
  kes::SetLogFile(L"");
  if (chdir(DataDir().c_str()) != 0) {
    fprintf(stderr, "No data folder\n");
    return 1;
  }
  int lResult = 0;
  kes::cSetupVarContainer vars;
  vars.AddInt("ScreenWidth", 800);
  vars.AddInt("ScreenHeight", 600);
  vars.AddBool("UseSoundThreading", false);
  kes::cGame* pGame = new kes::cGame(new kes::cSDLGameSetup(), vars);
  {
    cInit init;
    init.mpGame = pGame;
    pGame->GetResources()->LoadResourceDirsFile("resources.cfg");
    cShooter shooter(&init);
    kes::cGraphicsDrawer* pDrawer = pGame->GetGraphics()->GetDrawer();

    // The wave: the ship at the bottom, no stars, no wave spawning, enemies that hold their fire.
    auto BuildScene = [&]() {
      shooter.ResetGame();
      shooter.mbStartScreen = false;
      shooter.mlCurrentWave = -1;
      for (cShooterObject* pObject : shooter.GetObjects())
        if (pObject->mType == eShooterObject_Effect) pObject->mbDestroyed = true;
      shooter.Update(0);
      shooter.mpPlayer->mvPosition = kes::cVector2f(400, 570);
      for (int i = 0; i < kEnemies; ++i) {
        cShooterEnemy* pEnemy = new cShooterEnemyOctu(&shooter);
        pEnemy->SetPosition(EnemyPos(i));
        pEnemy->mfFireCount = -1000;
        shooter.AddObject(pEnemy);
      }
      for (int i = 0; i < kBullets; ++i) {
        cShooterPlayerBullet* pBullet = new cShooterPlayerBulletNormal(&shooter);
        pBullet->SetPosition(BulletPos(i));
        shooter.AddObject(pBullet);
      }
    };
    // One side's kSteps steps, the logic and the drawing of each timed apart: the seconds of
    // each are appended to the side's lists.
    auto TimedSteps = [](const std::function<void()>& aLogic, const std::function<void()>& aDraw,
                         std::vector<double>& avLogic, std::vector<double>& avDraw) {
      double fLogic = 0, fDraw = 0;
      for (int s = 0; s < kSteps; ++s) {
        const double fStart = Seconds();
        aLogic();
        const double fLogicEnd = Seconds();
        aDraw();
        fLogic += fLogicEnd - fStart;
        fDraw += Seconds() - fLogicEnd;
      }
      avLogic.push_back(fLogic);
      avDraw.push_back(fDraw);
      return fLogic + fDraw;
    };
    std::vector<double> vShooterLogic, vShooterDraw, vPlainLogic, vPlainDraw;
    auto ShooterSide = [&]() {
      BuildScene();
      return TimedSteps([&] { shooter.Update(kStep); },
                        [&] {
                          shooter.OnDraw();
                          pDrawer->DrawAll();
                          glFinish();
                        },
                        vShooterLogic, vShooterDraw);
    };

    // The plain loop's boxes: the same images, sizes, colours and velocities.
    BuildScene();
    std::vector<cBox> vBullets, vEnemies;
    for (cShooterObject* pObject : shooter.GetObjects()) {
      cBox box{pObject->mvPosition, kes::cVector2f(0, 0), pObject->mvCollideSize * 0.5f,
               pObject->mvSize,     pObject->mpGfx,       pObject->mColor};
      if (pObject->mType == eShooterObject_PlayerBullet) {
        box.mvVel = static_cast<cShooterPlayerBullet*>(pObject)->mvVel;
        vBullets.push_back(box);
      } else {
        if (pObject->mType == eShooterObject_Enemy) box.mvVel = static_cast<cShooterEnemy*>(pObject)->mvVel;
        vEnemies.push_back(box);
      }
    }
    int lHits = 0;
    auto PlainSide = [&]() {
      std::vector<cBox> vB = vBullets, vE = vEnemies;
      return TimedSteps(
          [&] {
            for (cBox& box : vB) box.mvPos += box.mvVel * kStep;
            for (cBox& box : vE) box.mvPos += box.mvVel * kStep;
            for (const cBox& b : vB) {
              for (const cBox& e : vE) {
                if (b.mvPos.x - b.mvHalf.x > e.mvPos.x + e.mvHalf.x ||
                    e.mvPos.x - e.mvHalf.x > b.mvPos.x + b.mvHalf.x ||
                    b.mvPos.y - b.mvHalf.y > e.mvPos.y + e.mvHalf.y || e.mvPos.y - e.mvHalf.y > b.mvPos.y + b.mvHalf.y)
                  continue;
                ++lHits;
              }
            }
          },
          [&] {
            for (const std::vector<cBox>* pList : {&vE, &vB}) {
              for (const cBox& box : *pList) {
                const kes::cVector2f vCorner = box.mvPos - box.mvDrawSize * 0.5f;
                pDrawer->DrawGfxObject(box.mpGfx, kes::cVector3f(vCorner.x, vCorner.y, 0), box.mvDrawSize,
                                       box.mColor);
              }
            }
            pDrawer->DrawAll();
            glFinish();
          },
          vPlainLogic, vPlainDraw);
    };

    // One round of each to warm up, then the timed rounds.
    ShooterSide();
    PlainSide();
    for (std::vector<double>* pTimes : {&vShooterLogic, &vShooterDraw, &vPlainLogic, &vPlainDraw}) pTimes->clear();
    AlternatingRounds(kRounds, {PlainSide, ShooterSide});
    printf("the ship, %d bullets and %d enemies; %d alternating rounds of %d steps a side\n", kBullets, kEnemies,
           kRounds, kSteps);
    bool bMet = true;
    for (int lPart = 0; lPart < 2; ++lPart) {
      const std::vector<double>& vGame = lPart == 0 ? vShooterLogic : vShooterDraw;
      const std::vector<double>& vPlain = lPart == 0 ? vPlainLogic : vPlainDraw;
      const cSpread ratio = Spread(RoundRatios(vGame, vPlain));
      const cSpread plain = Spread(vPlain), game = Spread(vGame);
      const char* sPart = lPart == 0 ? "logic (move, behave, collide)" : "drawing";
      printf("  %s, milliseconds per step, min / median / max: shooter %.4f / %.4f / %.4f, plain loop %.4f / %.4f / "
             "%.4f\n",
             sPart, game.mfMin * 1000 / kSteps, game.mfMedian * 1000 / kSteps, game.mfMax * 1000 / kSteps,
             plain.mfMin * 1000 / kSteps, plain.mfMedian * 1000 / kSteps, plain.mfMax * 1000 / kSteps);
      printf("  %s, shooter over plain loop in each round, min / median / max: %.3f / %.3f / %.3f (goal: median at "
             "most %.2f): %s\n",
             sPart, ratio.mfMin, ratio.mfMedian, ratio.mfMax, kGoal, ratio.mfMedian <= kGoal ? "met" : "MISSED");
      bMet = bMet && ratio.mfMedian <= kGoal;
    }
    // The scene keeps bullets and enemies apart: a hit would mean the two sides did different work.
    if (lHits != 0 || shooter.mlEnemyCount != kEnemies) {
      printf("the scene changed while it was timed: no comparison\n");
      lResult = 1;
    } else if (!bMet) {
      printf("goal missed: the shooter takes more than %.2f times the plain loop\n", kGoal);
      lResult = 1;
    }
  }
  delete pGame;
  return lResult;
}
