// Frame times of the whole game at 800x600 and the engine's share of them. The real root (cInit)
// starts from a clean user folder with the menus off, headless (SDL's offscreen video driver), and
// a driver in the updater changes (by the map-change script command) to each game map in turn:
// every map in data/maps whose name starts with "level" or "map0", in name order, at its first
// start position. In each it seeds the random source, holds the forward key and turns the view at
// a fixed rate, so the player walks the same path every run; kWarmFrames frames are drawn first,
// then kTimedFrames are timed. Frames are drawn without the frame limit, one logic step each.
//
// How GL time is measured: glFinish is called and timed when the frame's drawing begins (the
// step's uploads), after everything is drawn before the buffer swap, and after the swap; the
// time in those three waits and in the swap is the GL time, the rest of the frame the engine's.
// The driver's own work on the GL side (command setup inside the draw calls; on the software
// rasteriser also the vertex stage) is done in the engine's calls and counts as the engine's,
// so the share printed is an upper bound. The waits keep the rasteriser from overlapping the
// next frame's logic, so the frames are a little longer than the game's own.
//
// Per map: median and 99th percentile of the frame, of its engine part and of its GL part (ms),
// and the median of each frame's engine share; then the parts of the slowest 1% of frames beside
// the median's. Goals: that share under a quarter, and the 99th percentile of the frame at most
// 1.5 times its median, on every map; the program fails when one is missed. Run from the
// project's folder (tools/bench.sh does).

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/game2/DataSetMaps.h"
#include "BenchSupport.h"
#include "GameSettings.h"
#include "Init.h"
#include "MapHandler.h"
#include "Player.h"
#include "game/Game.h"
#include "game/Updateable.h"
#include "game/Updater.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "scene/Camera3D.h"
#include "system/LowLevelSystem.h"
#include "system/String.h"

using benchsupport::Median;
using benchsupport::Seconds;

namespace {

constexpr int kWarmFrames = 60;
constexpr int kTimedFrames = 300;
constexpr int kSeed = 5150;
constexpr double kGoalShare = 0.25;
constexpr double kGoalSpread = 1.5;
/// The view turns once around in this many logic steps while the player walks on.
constexpr int kStepsPerTurn = 480;

double Percentile(std::vector<double> avValues, double afShare) {
  if (avValues.empty()) return 0;
  std::sort(avValues.begin(), avValues.end());
  const size_t lIndex = static_cast<size_t>(std::ceil(afShare * avValues.size())) - 1;
  return avValues[std::min(lIndex, avValues.size() - 1)];
}

void PushForwardKey(bool abDown) {
  SDL_Event event;
  SDL_zero(event);
  event.type = abDown ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = abDown ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = SDL_SCANCODE_W;
  event.key.keysym.sym = SDLK_w;
  SDL_PushEvent(&event);
}

/// Seconds spent waiting for the GL to finish what it was given.
double TimedFinish() {
  const double fStart = Seconds();
  glFinish();
  return Seconds() - fStart;
}

struct cMapTimes {
  std::string msMap;
  std::vector<double> mvFrame, mvEngine, mvGL, mvShare;
  /// The frame's parts (ms): the logic step with the render list, the engine's drawing calls,
  /// the waits for the GL before and after the swap, the swap itself with the occlusion
  /// queries' fetch; and the processor time of all the process's threads (the rasteriser's
  /// included) over the frame, which tells more work from a wait for the processor.
  std::vector<double> mvStep, mvDraw, mvWait, mvSwap, mvCpu;
};

/// The mean of the values at the positions of the slowest frames.
double MeanAt(const std::vector<double>& avValues, const std::vector<size_t>& avAt) {
  double fSum = 0;
  for (size_t lAt : avAt) fSum += avValues[lAt];
  return avAt.empty() ? 0 : fSum / static_cast<double>(avAt.size());
}

/// Last in the play container, so its pre-swap wait comes after every hook of the game has drawn.
class cSwapEdge : public kes::iUpdateable {
 public:
  cSwapEdge() : iUpdateable("FrameTimeSwapEdge") {}
  void OnPostGUIDraw() override {
    mfWait = TimedFinish();
    mfDrawn = Seconds();
  }
  double mfWait = 0, mfDrawn = 0;
};

/// Leads the game through the maps and times their frames.
class cFrameDriver : public kes::iUpdateable {
 public:
  cFrameDriver(cInit* apInit, std::vector<std::string> avMaps)
      : iUpdateable("FrameTimeDriver"), mpInit(apInit), mvMaps(std::move(avMaps)) {}

  void Update(float) override {
    kes::cGame* pGame = mpInit->mpGame;
    if (mbChanging) {
      if (mpInit->mpMapHandler->IsChangingMap()) return;
      mbChanging = false;
      mlFrames = 0;
      mlSteps = 0;
      kes::cMath::Randomize(kSeed);
      if (kes::iCharacterBody* pBody = mpInit->mpPlayer->GetCharacterBody()) mfStartYaw = pBody->GetYaw();
      PushForwardKey(true);
      return;
    }
    if (mlFrames >= kWarmFrames + kTimedFrames || mvTimes.empty()) {
      if (!mvTimes.empty()) PushForwardKey(false);
      if (mlNext == mvMaps.size()) {
        pGame->Exit();
        return;
      }
      const std::string& sMap = mvMaps[mlNext++];
      const std::vector<std::string> vStarts = datasetmaps::StartPositions("maps/" + sMap);
      mvTimes.push_back({sMap, {}, {}, {}, {}});
      mpInit->RunScriptCommand("ChangeMap(\"" + sMap + "\", \"" + (vStarts.empty() ? "" : vStarts[0]) +
                               "\", \"\", \"\", 0.1f, 0.1f, \"\", \"\", \"\")");
      mbChanging = true;
      return;
    }
    ++mlSteps;
    const float fYaw = mfStartYaw + 2 * static_cast<float>(M_PI) * static_cast<float>(mlSteps) / kStepsPerTurn;
    if (kes::iCharacterBody* pBody = mpInit->mpPlayer->GetCharacterBody()) pBody->SetYaw(fYaw);
    if (kes::cCamera3D* pCamera = mpInit->mpPlayer->GetCamera()) pCamera->SetYaw(fYaw);
  }

  void OnDraw() override {
    mfDrawCalled = Seconds();
    mfWaitAtDraw = TimedFinish();
  }

  void OnPostBufferSwap() override {
    const double fSwapped = Seconds();
    glFinish();
    const double fNow = Seconds();
    const double fCpu = benchsupport::CpuSeconds();
    if (!mbChanging && !mvTimes.empty() && mlFrames++ >= kWarmFrames && mfLastSwap > 0) {
      const double fFrame = fNow - mfLastSwap;
      // The pre-swap wait, the swap and the wait after it.
      const double fGL = mfWaitAtDraw + mEdge.mfWait + (fNow - mEdge.mfDrawn);
      cMapTimes& times = mvTimes.back();
      times.mvFrame.push_back(fFrame * 1000);
      times.mvGL.push_back(fGL * 1000);
      times.mvEngine.push_back((fFrame - fGL) * 1000);
      times.mvShare.push_back((fFrame - fGL) / fFrame);
      times.mvStep.push_back((mfDrawCalled - mfLastSwap) * 1000);
      times.mvCpu.push_back((fCpu - mfLastCpu) * 1000);
      times.mvDraw.push_back((mEdge.mfDrawn - mEdge.mfWait - mfDrawCalled - mfWaitAtDraw) * 1000);
      times.mvWait.push_back((mfWaitAtDraw + mEdge.mfWait + (fNow - fSwapped)) * 1000);
      times.mvSwap.push_back((fSwapped - mEdge.mfDrawn) * 1000);
    }
    mfLastSwap = fNow;
    mfLastCpu = fCpu;
  }

  cSwapEdge mEdge;
  std::vector<cMapTimes> mvTimes;

 private:
  cInit* mpInit;
  std::vector<std::string> mvMaps;
  size_t mlNext = 0;
  bool mbChanging = false;
  int mlFrames = 0, mlSteps = 0;
  float mfStartYaw = 0;
  double mfWaitAtDraw = 0, mfLastSwap = 0, mfDrawCalled = 0, mfLastCpu = 0;
};

int RemoveEntry(const char* asPath, const struct stat*, int, struct FTW*) { return remove(asPath); }

/// The shipped settings with the screens before play turned off.
bool WriteSettings(const std::string& asPath) {
  std::ifstream in("config/default_settings.cfg");
  std::stringstream text;
  text << in.rdbuf();
  std::string sText = text.str();
  const std::string sScreens = "ShowPreMenu=\"true\" ShowMenu=\"true\" ShowIntro=\"true\"";
  const size_t lAt = sText.find(sScreens);
  if (lAt == std::string::npos) {
    fprintf(stderr, "FrameTimeBench: config/default_settings.cfg does not show the screens as expected\n");
    return false;
  }
  sText.replace(lAt, sScreens.size(), "ShowPreMenu=\"false\" ShowMenu=\"false\" ShowIntro=\"false\"");
  std::ofstream out(asPath);
  out << sText;
  return static_cast<bool>(out);
}

}  // namespace

int main() {
  if (chdir("data") != 0) {
    fprintf(stderr, "FrameTimeBench: run from the project's folder (no data/ here)\n");
    return 1;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  const std::vector<std::string> vMaps = datasetmaps::MapFiles("maps", {"level", "map0"});
  if (vMaps.empty()) {
    fprintf(stderr, "FrameTimeBench: no game map in data/maps\n");
    return 1;
  }

  // A clean user folder of its own.
  char sHome[] = "/tmp/kes_frame_time_XXXXXX";
  if (mkdtemp(sHome) == nullptr) return 1;
  const std::string sHomeDir = sHome;
  setenv("HOME", sHome, 1);
  setenv("XDG_CONFIG_HOME", (sHomeDir + "/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (sHomeDir + "/.local/share").c_str(), 1);
  const std::string sUser = kes::cString::To8Char(kes::PrepareUserFolder(kGameUserFolder));
  std::vector<cMapTimes> vTimes;
  bool bStarted = false;
  if (WriteSettings(sUser + "settings.cfg")) {
    cInit init;
    bStarted = init.Init();
    if (bStarted) {
      cFrameDriver driver(&init, vMaps);
      init.mpGame->GetUpdater()->AddGlobalUpdate(&driver);
      init.mpGame->GetUpdater()->AddUpdate("Default", &driver.mEdge);
      // Every frame drawn, each after one logic step, however long it takes.
      init.mpGame->mbLimitFPS = false;
      init.mpGame->SetMaxUpdatesPerFrame(1);
      init.Run();
      vTimes = driver.mvTimes;
      init.Exit();
    }
  }
  nftw(sHome, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  if (!bStarted) {
    fprintf(stderr, "FrameTimeBench: the game did not start (its log is gone with its user folder)\n");
    return 1;
  }

  printf("  800x600, %d frames per map after %d to warm up, one logic step a frame, fixed walk and seed %d\n",
         kTimedFrames, kWarmFrames, kSeed);
  printf("  GL time: glFinish timed when drawing begins, before the swap and after it, plus the swap; the\n"
         "  rest is the engine's (the GL driver's work inside the engine's draw calls included)\n");
  printf("  %-22s %19s %19s %19s %12s\n", "map", "frame med / p99 ms", "engine med / p99", "GL med / p99",
         "engine share");
  bool bMet = vTimes.size() == vMaps.size();
  for (const cMapTimes& times : vTimes) {
    const double fShare = Median(times.mvShare);
    const bool bMapMet = !times.mvFrame.empty() && fShare < kGoalShare;
    bMet = bMet && bMapMet;
    printf("  %-22s %8.2f / %8.2f %8.2f / %8.2f %8.2f / %8.2f %11.1f%%  %s\n", times.msMap.c_str(),
           Median(times.mvFrame), Percentile(times.mvFrame, 0.99), Median(times.mvEngine),
           Percentile(times.mvEngine, 0.99), Median(times.mvGL), Percentile(times.mvGL, 0.99), fShare * 100,
           times.mvFrame.empty() ? "no frames" : "");
  }
  printf("  goal: engine share of the frame (median) under %.0f%% on every map: %s\n", kGoalShare * 100,
         bMet ? "MET" : "MISSED");

  // Where the slowest frames spend their time, beside the median frame's parts.
  printf("\n  the slowest 1%% of frames (mean) against the median frame, ms: logic step and render list /\n"
         "  drawing calls / GL waits / swap and queries / processor time of all threads\n");
  bool bSmooth = vTimes.size() == vMaps.size();
  for (const cMapTimes& times : vTimes) {
    if (times.mvFrame.empty()) continue;
    std::vector<size_t> vOrder(times.mvFrame.size());
    for (size_t i = 0; i < vOrder.size(); ++i) vOrder[i] = i;
    std::sort(vOrder.begin(), vOrder.end(), [&](size_t a, size_t b) { return times.mvFrame[a] > times.mvFrame[b]; });
    vOrder.resize(std::max<size_t>(1, vOrder.size() / 100));
    const double fRatio = Percentile(times.mvFrame, 0.99) / Median(times.mvFrame);
    bSmooth = bSmooth && fRatio <= kGoalSpread;
    printf("  %-22s slowest %6.2f %6.2f %7.2f %5.2f %7.2f | median %6.2f %6.2f %7.2f %5.2f %7.2f | p99/median %.2f\n",
           times.msMap.c_str(), MeanAt(times.mvStep, vOrder), MeanAt(times.mvDraw, vOrder),
           MeanAt(times.mvWait, vOrder), MeanAt(times.mvSwap, vOrder), MeanAt(times.mvCpu, vOrder),
           Median(times.mvStep), Median(times.mvDraw), Median(times.mvWait), Median(times.mvSwap),
           Median(times.mvCpu), fRatio);
    // The same by processor time: frames of more work rather than frames that waited.
    std::vector<size_t> vBusiest(times.mvCpu.size());
    for (size_t i = 0; i < vBusiest.size(); ++i) vBusiest[i] = i;
    std::sort(vBusiest.begin(), vBusiest.end(), [&](size_t a, size_t b) { return times.mvCpu[a] > times.mvCpu[b]; });
    vBusiest.resize(vOrder.size());
    printf("  %-22s slowest frames:", "");
    for (size_t lAt : vOrder) printf(" %zu", lAt);
    printf("; busiest:");
    for (size_t lAt : vBusiest) printf(" %zu", lAt);
    printf("; processor time p99/median %.2f\n", Percentile(times.mvCpu, 0.99) / Median(times.mvCpu));
  }
  printf("  goal: 99th percentile of the frame at most %.1f times its median on every map: %s\n", kGoalSpread,
         bSmooth ? "MET" : "MISSED");
  return bMet && bSmooth ? 0 : 1;
}
