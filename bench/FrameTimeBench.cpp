// Frame times of the whole game at 800x600 and the engine's share of them. The real root (cInit)
// starts from a clean user folder with the menus off, headless (SDL's offscreen video driver), and
// a driver in the updater changes (by the map-change script command) to each game map in turn:
// every map in data/maps whose name starts with "level" or "map0", in name order, at its first
// start position. In each it seeds the random source, holds the forward key and turns the view at
// a fixed rate; kWarmFrames frames are drawn first, then kTimedFrames are timed. Frames are drawn
// without the frame limit, one logic step each: the game's clock is the bench's own and moves on
// by a step only when a frame has been shown, and the seed the start takes from the time is fixed
// too, so on every run the player walks the same path (to a few millimetres) and sees the same
// lights flicker, however long the frames take.
// The maps are walked kPasses times in turn (each pass loads every map again), so that a busy
// moment of the machine falls on one pass of a map, not on all of its frames.
//
// How GL time is measured: glFinish is called and timed when the frame's drawing begins (the
// step's uploads), after everything is drawn before the buffer swap, and after the swap; the
// time in those three waits and in the swap is the GL time, the rest of the frame the engine's.
// The driver's own work on the GL side (command setup inside the draw calls; on the software
// rasteriser also the vertex stage) is done in the engine's calls and counts as the engine's,
// so the share printed is an upper bound. The waits keep the rasteriser from overlapping the
// next frame's logic, so the frames are a little longer than the game's own.
//
// The reference: after every game frame, a plain OpenGL frame of fixed work is drawn in a
// context of its own (textured quads added into an offscreen buffer of the same size, as many
// as make it about as long as the map's game frames, counted during the warm-up and then held)
// and timed the same way, from its first call to the end of glFinish. Its work never changes,
// so its 99th percentile against its median is what the machine's load alone does to frames
// drawn by the same rasteriser in the same process at the same moments.
//
// Per map, over the frames of all passes: median and 99th percentile of the frame, of its engine
// part and of its GL part (ms), and the median of each frame's engine share; then the parts of the
// slowest 1% of frames beside the median's, the lights drawn in them beside those in all frames (a
// light is a pass over its part of the screen), and the spread of processor time; then the frames
// grouped by the lights they drew, with the spread (99th percentile / median) of each group, the
// game's and the reference's.
// A view with more lights takes longer: the slowest frames of a walk are mostly those with the
// most lights, a difference of content, not a hitch. So the spread judged is among frames of like
// content: frames that drew as many lights and shaded fragments within 10% of each other (each
// light is a pass over its part of the screen, and the software rasteriser's time follows the
// fragments shaded; both are counts no load on the machine changes), at most 15 steps of the walk
// apart (what a fragment costs depends on what it shows as well). In each pass, every frame
// over the median of the pass's frames like it, and the 99th percentile of that; the reference
// frames drawn after them likewise. Printed per map as min / median / max over the passes, beside
// the spread of all frames; and the frames slower than their content explains (over the goal's
// multiple of the reference's spread), each with the reference frame drawn after it.
// Goals: the engine share under a quarter, and the game's spread among frames of like content at
// most 1.1 times the reference's (median pass) on every map: a machine busy with other work
// widens both alike. The program fails when one is missed. KES_BENCH_HANDICAP=0.3 makes one
// timed frame in 20 longer by 30% of a frame, a hitch that must miss the goal.
// Run from the project's folder (tools/bench.sh does); map files named as arguments (as
// "map01_warehouse.dae") are walked alone.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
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
#include "graphics/Graphics.h"
#include "graphics/RenderList.h"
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
constexpr int kPasses = 3;
constexpr int kSeed = 5150;
constexpr double kGoalShare = 0.25;
/// The game's frame spread (99th percentile / median) among frames of like content over the
/// reference's in the same pass. Frames of like content do the same work, so the game's spread
/// among them is the machine's, as the reference's is (0.97 to 1.05 of it on every map); a hitch
/// of 30% of a frame in one frame of 20 takes it to 1.12 to 1.25.
constexpr double kGoalSpread = 1.1;
/// Frames of like content drew as many lights and shaded at most this many times the fragments
/// of each other, at most this many steps of the walk apart.
constexpr double kLikeFragments = 1.1;
constexpr size_t kLikeSteps = 15;
/// The frames slower than their content explains that are named, per map.
constexpr size_t kNamedFrames = 8;
/// With a handicap, one timed frame in this many is made longer.
constexpr int kHitchEvery = 20;
/// The view turns once around in this many logic steps while the player walks on.
constexpr int kStepsPerTurn = 480;
/// The reference frame's quads: the count it starts each map with, and its bounds.
constexpr int kRefStartQuads = 40, kRefMinQuads = 1, kRefMaxQuads = 2000;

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

/// The game's own clock (ms): it moves on by one logic step each time a frame is shown, so every
/// frame runs exactly one step whatever the frame's length, and the walk is the same on every run.
std::atomic<uint64_t> gGameClockMs{1000};
uint64_t GameClock() { return gGameClockMs.load(); }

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
  /// The lights the frame drew a pass for (those that lit at least one visible object), and the
  /// fragments its drawing shaded (a count no load on the machine changes).
  std::vector<double> mvLights, mvFragments;
  /// The reference frames drawn after the game's (ms): wall time and processor time of all the
  /// process's threads; and the quads each drew.
  std::vector<double> mvRef, mvRefCpu;
  int mlRefQuads = 0;
};

/// A plain OpenGL frame of fixed work in a context of its own, so that the game's GL state and
/// the back end's caches stay as the game left them.
class cReferenceFrame {
 public:
  bool Init() {
    mpWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext pGame = SDL_GL_GetCurrentContext();
    if (mpWindow == nullptr || pGame == nullptr) return false;
    mpContext = SDL_GL_CreateContext(mpWindow);
    if (mpContext == nullptr) return false;
    glGenFramebuffers(1, &mlFramebuffer);
    glGenRenderbuffers(1, &mlColor);
    glBindRenderbuffer(GL_RENDERBUFFER, mlColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, mlFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mlColor);
    // A small texture of a few tones, sampled with filtering like the game's surfaces.
    std::vector<unsigned char> vTexels(64 * 64 * 4);
    for (size_t i = 0; i < vTexels.size(); ++i) vTexels[i] = static_cast<unsigned char>((i * 37) % 64);
    glGenTextures(1, &mlTexture);
    glBindTexture(GL_TEXTURE_2D, mlTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, vTexels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    const bool bComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    SDL_GL_MakeCurrent(mpWindow, pGame);
    return bComplete;
  }

  /// Before the game's window closes.
  void Destroy() {
    if (mpContext == nullptr) return;
    SDL_GLContext pGame = SDL_GL_GetCurrentContext();
    SDL_GL_MakeCurrent(mpWindow, mpContext);
    glDeleteTextures(1, &mlTexture);
    glDeleteRenderbuffers(1, &mlColor);
    glDeleteFramebuffers(1, &mlFramebuffer);
    SDL_GL_MakeCurrent(mpWindow, pGame);
    SDL_GL_DeleteContext(mpContext);
    mpContext = nullptr;
  }

  /// Draws alQuads screen-filling quads, each shifted a little, and waits for them; answers
  /// the wall time taken, and the process's processor time in afCpu.
  double Draw(int alQuads, double& afCpu) {
    SDL_GLContext pGame = SDL_GL_GetCurrentContext();
    const double fCpu = benchsupport::CpuSeconds();
    const double fStart = Seconds();
    SDL_GL_MakeCurrent(mpWindow, mpContext);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(0.02f, 0.02f, 0.02f, 1);
    glBegin(GL_QUADS);
    for (int i = 0; i < alQuads; ++i) {
      const float fShift = static_cast<float>(i % 16) / 16.0f;
      glTexCoord2f(fShift, 0);
      glVertex2f(-1, -1);
      glTexCoord2f(fShift + 3, 0);
      glVertex2f(1, -1);
      glTexCoord2f(fShift + 3, 3);
      glVertex2f(1, 1);
      glTexCoord2f(fShift, 3);
      glVertex2f(-1, 1);
    }
    glEnd();
    glFinish();
    SDL_GL_MakeCurrent(mpWindow, pGame);
    const double fTime = Seconds() - fStart;
    afCpu = benchsupport::CpuSeconds() - fCpu;
    return fTime;
  }

 private:
  static constexpr int kWidth = 800, kHeight = 600;
  SDL_Window* mpWindow = nullptr;
  SDL_GLContext mpContext = nullptr;
  GLuint mlFramebuffer = 0, mlColor = 0, mlTexture = 0;
};

/// The mean of the values at the positions of the slowest frames.
double MeanAt(const std::vector<double>& avValues, const std::vector<size_t>& avAt) {
  double fSum = 0;
  for (size_t lAt : avAt) fSum += avValues[lAt];
  return avAt.empty() ? 0 : fSum / static_cast<double>(avAt.size());
}

/// The frames of like content in a pass: for each frame, the frames (itself among them) that drew
/// as many lights and shaded fragments within kLikeFragments of its count, at most kLikeSteps
/// steps before or after it. Each light is a pass over its part of the screen and the software
/// rasteriser's time follows the fragments it shades; but a fragment's cost depends on what it
/// shows too (its material's program, its textures), and only a view of nearly the same place
/// shows the same (the view turns about 11 degrees in kLikeSteps steps). In the vault the walk's
/// first hundred steps cost half as much again per fragment as the rest in every pass, with the
/// reference frames drawn beside them as fast as ever.
std::vector<std::vector<size_t>> LikeContent(const cMapTimes& aPass) {
  std::vector<std::vector<size_t>> vLike(aPass.mvFrame.size());
  for (size_t i = 0; i < vLike.size(); ++i) {
    const size_t lFirst = i > kLikeSteps ? i - kLikeSteps : 0;
    const size_t lEnd = std::min(vLike.size(), i + kLikeSteps + 1);
    for (size_t j = lFirst; j < lEnd; ++j) {
      if (aPass.mvLights[j] != aPass.mvLights[i]) continue;
      if (std::abs(std::log((aPass.mvFragments[j] + 1) / (aPass.mvFragments[i] + 1))) > std::log(kLikeFragments))
        continue;
      vLike[i].push_back(j);
    }
  }
  return vLike;
}

/// Each value over the median of the values of its frames of like content.
std::vector<double> OverLikeContent(const std::vector<double>& avValues,
                                    const std::vector<std::vector<size_t>>& avLike) {
  std::vector<double> vOver;
  for (size_t i = 0; i < avValues.size(); ++i) {
    std::vector<double> vAt;
    for (size_t j : avLike[i]) vAt.push_back(avValues[j]);
    vOver.push_back(avValues[i] / Median(vAt));
  }
  return vOver;
}

/// Last in the play container, so its pre-swap wait comes after every hook of the game has drawn.
class cSwapEdge : public kes::iUpdateable {
 public:
  cSwapEdge() : iUpdateable("FrameTimeSwapEdge") {}
  void OnPostGUIDraw() override {
    if (mlFragmentQuery != 0) glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS);
    mfWait = TimedFinish();
    mfDrawn = Seconds();
  }
  double mfWait = 0, mfDrawn = 0;
  /// Counts the fragments the game's drawing shades, from its first call to the end of its GUI.
  GLuint mlFragmentQuery = 0;
};

/// The lights of the frame just drawn that had objects to light, each of which costs a pass.
int LightsDrawn(kes::cRenderList* apList) {
  if (apList == nullptr) return 0;
  int lDrawn = 0;
  for (int i = 0; i < std::min(apList->GetLightNum(), kes::kMaxRenderListLights); ++i) {
    if (apList->GetLightObjects(i) != 0) ++lDrawn;
  }
  return lDrawn;
}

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
      mlRefQuads = kRefStartQuads;
      mvRefFits.clear();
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
      mvTimes.push_back(cMapTimes());
      mvTimes.back().msMap = sMap;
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
    // With a handicap, one timed frame in kHitchEvery takes that share of the last frame's time
    // longer: a hitch no content explains.
    if (mfHandicap > 0 && !mbChanging && mlFrames >= kWarmFrames && mlFrames % kHitchEvery == 0 && !mvTimes.empty() &&
        !mvTimes.back().mvFrame.empty()) {
      benchsupport::Spin(mfHandicap * mvTimes.back().mvFrame.back() / 1000);
    }
    mfDrawCalled = Seconds();
    mfWaitAtDraw = TimedFinish();
    if (mEdge.mlFragmentQuery == 0) glGenQueries(1, &mEdge.mlFragmentQuery);
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS, mEdge.mlFragmentQuery);
  }

  void OnPostBufferSwap() override {
    const double fSwapped = Seconds();
    glFinish();
    const double fNow = Seconds();
    const double fCpu = benchsupport::CpuSeconds();
    const bool bCounted = !mbChanging && !mvTimes.empty() && mfLastSwap > 0;
    if (bCounted && mlFrames < kWarmFrames) {
      // Through the warm-up, each pair of frames tells how many quads take as long as a game
      // frame; the median of the second half's counts holds from then on.
      double fRefCpu = 0;
      const double fRef = mRef.Draw(mlRefQuads, fRefCpu);
      if (fRef > 0) {
        const double fFit = std::min(2.0, std::max(0.5, (fNow - mfLastSwap) / fRef)) * mlRefQuads;
        mlRefQuads = std::min(kRefMaxQuads, std::max(kRefMinQuads, static_cast<int>(fFit + 0.5)));
        if (mlFrames >= kWarmFrames / 2) mvRefFits.push_back(fFit);
      }
      if (mlFrames + 1 == kWarmFrames && !mvRefFits.empty()) {
        mlRefQuads = std::min(kRefMaxQuads, std::max(kRefMinQuads, static_cast<int>(Median(mvRefFits) + 0.5)));
      }
    }
    if (bCounted && mlFrames++ >= kWarmFrames) {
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
      times.mvLights.push_back(LightsDrawn(mpInit->mpGame->GetGraphics()->GetRenderList()));
      GLuint64 lFragments = 0;
      if (mEdge.mlFragmentQuery != 0) glGetQueryObjectui64v(mEdge.mlFragmentQuery, GL_QUERY_RESULT, &lFragments);
      times.mvFragments.push_back(static_cast<double>(lFragments));
      double fRefCpu = 0;
      times.mvRef.push_back(mRef.Draw(mlRefQuads, fRefCpu) * 1000);
      times.mvRefCpu.push_back(fRefCpu * 1000);
      times.mlRefQuads = mlRefQuads;
    }
    // The step's length rounded up to whole milliseconds, so that the next step is always due.
    gGameClockMs += static_cast<uint64_t>(std::ceil(mpInit->mpGame->GetStepSize() * 1000));
    // The next game frame starts after the reference.
    mfLastSwap = Seconds();
    mfLastCpu = benchsupport::CpuSeconds();
  }

  cSwapEdge mEdge;
  cReferenceFrame mRef;
  std::vector<cMapTimes> mvTimes;

 private:
  cInit* mpInit;
  std::vector<std::string> mvMaps;
  size_t mlNext = 0;
  bool mbChanging = false;
  int mlFrames = 0, mlSteps = 0, mlRefQuads = kRefStartQuads;
  std::vector<double> mvRefFits;
  float mfStartYaw = 0;
  const double mfHandicap = benchsupport::Handicap();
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

int main(int argc, char** argv) {
  if (chdir("data") != 0) {
    fprintf(stderr, "FrameTimeBench: run from the project's folder (no data/ here)\n");
    return 1;
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  std::vector<std::string> vMaps = datasetmaps::MapFiles("maps", {"level", "map0"});
  // Maps named on the command line (files in data/maps, e.g. "map01_warehouse.dae") alone, for
  // a profile of one of them.
  if (argc > 1) {
    const std::vector<std::string> vNamed(argv + 1, argv + argc);
    vMaps.erase(std::remove_if(vMaps.begin(), vMaps.end(),
                               [&](const std::string& asMap) {
                                 return std::find(vNamed.begin(), vNamed.end(), asMap) == vNamed.end();
                               }),
                vMaps.end());
  }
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
    kes::SetApplicationClockForTests(&GameClock);
    kes::cMath::SetClockSeedForTests(kSeed);
    cInit init;
    bStarted = init.Init();
    if (bStarted) {
      std::vector<std::string> vVisits;
      for (int i = 0; i < kPasses; ++i) vVisits.insert(vVisits.end(), vMaps.begin(), vMaps.end());
      cFrameDriver driver(&init, vVisits);
      if (!driver.mRef.Init()) {
        fprintf(stderr, "FrameTimeBench: no second OpenGL context for the reference frames\n");
        driver.mRef.Destroy();
        init.Exit();
        nftw(sHome, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
        return 1;
      }
      init.mpGame->GetUpdater()->AddGlobalUpdate(&driver);
      init.mpGame->GetUpdater()->AddUpdate("Default", &driver.mEdge);
      // Every frame drawn, each after one logic step, however long it takes.
      init.mpGame->mbLimitFPS = false;
      init.mpGame->SetMaxUpdatesPerFrame(1);
      init.Run();
      vTimes = driver.mvTimes;
      driver.mRef.Destroy();
      init.Exit();
    }
    kes::SetApplicationClockForTests(nullptr);
    kes::cMath::SetClockSeedForTests(-1);
  }
  nftw(sHome, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  if (!bStarted) {
    fprintf(stderr, "FrameTimeBench: the game did not start (its log is gone with its user folder)\n");
    return 1;
  }

  // Each map's passes, and all their frames in one series.
  std::vector<std::vector<const cMapTimes*>> vPasses(vMaps.size());
  std::vector<cMapTimes> vPooled(vMaps.size());
  for (size_t m = 0; m < vMaps.size(); ++m) {
    vPooled[m].msMap = vMaps[m];
    for (const cMapTimes& visit : vTimes) {
      if (visit.msMap != vMaps[m] || visit.mvFrame.empty()) continue;
      vPasses[m].push_back(&visit);
      cMapTimes& pooled = vPooled[m];
      for (auto pSeries :
           {&cMapTimes::mvFrame, &cMapTimes::mvEngine, &cMapTimes::mvGL, &cMapTimes::mvShare, &cMapTimes::mvStep,
            &cMapTimes::mvDraw, &cMapTimes::mvWait, &cMapTimes::mvSwap, &cMapTimes::mvCpu, &cMapTimes::mvLights,
            &cMapTimes::mvFragments, &cMapTimes::mvRef, &cMapTimes::mvRefCpu}) {
        (pooled.*pSeries).insert((pooled.*pSeries).end(), (visit.*pSeries).begin(), (visit.*pSeries).end());
      }
    }
  }
  const bool bAllPasses = vTimes.size() == vMaps.size() * kPasses;

  printf(
      "  800x600, %d passes over the maps, %d frames per map and pass after %d to warm up, one logic\n"
      "  step a frame, fixed walk and seed %d\n",
      kPasses, kTimedFrames, kWarmFrames, kSeed);
  if (benchsupport::Handicap() > 0) {
    printf("  handicap: one timed frame in %d made %.0f%% of a frame longer, on purpose\n", kHitchEvery,
           benchsupport::Handicap() * 100);
  }
  printf(
      "  GL time: glFinish timed when drawing begins, before the swap and after it, plus the swap; the\n"
      "  rest is the engine's (the GL driver's work inside the engine's draw calls included)\n");
  printf("  %-22s %19s %19s %19s %12s\n", "map", "frame med / p99 ms", "engine med / p99", "GL med / p99",
         "engine share");
  bool bMet = bAllPasses;
  for (const cMapTimes& times : vPooled) {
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
  printf(
      "\n  the slowest 1%% of frames (mean) against the median frame, ms: logic step and render list /\n"
      "  drawing calls / GL waits / swap and queries / processor time of all threads\n");
  for (const cMapTimes& times : vPooled) {
    if (times.mvFrame.empty()) continue;
    std::vector<size_t> vOrder(times.mvFrame.size());
    for (size_t i = 0; i < vOrder.size(); ++i) vOrder[i] = i;
    std::sort(vOrder.begin(), vOrder.end(), [&](size_t a, size_t b) { return times.mvFrame[a] > times.mvFrame[b]; });
    vOrder.resize(std::max<size_t>(1, vOrder.size() / 100));
    printf("  %-22s slowest %6.2f %6.2f %7.2f %5.2f %7.2f | median %6.2f %6.2f %7.2f %5.2f %7.2f\n",
           times.msMap.c_str(), MeanAt(times.mvStep, vOrder), MeanAt(times.mvDraw, vOrder),
           MeanAt(times.mvWait, vOrder), MeanAt(times.mvSwap, vOrder), MeanAt(times.mvCpu, vOrder),
           Median(times.mvStep), Median(times.mvDraw), Median(times.mvWait), Median(times.mvSwap), Median(times.mvCpu));
    // The same by processor time: frames of more work rather than frames that waited. A frame
    // is named by its pass and its place in that pass.
    std::vector<size_t> vBusiest(times.mvCpu.size());
    for (size_t i = 0; i < vBusiest.size(); ++i) vBusiest[i] = i;
    std::sort(vBusiest.begin(), vBusiest.end(), [&](size_t a, size_t b) { return times.mvCpu[a] > times.mvCpu[b]; });
    vBusiest.resize(vOrder.size());
    printf("  %-22s slowest frames (pass:frame):", "");
    for (size_t lAt : vOrder) printf(" %zu:%zu", lAt / kTimedFrames + 1, lAt % kTimedFrames);
    printf("; busiest:");
    for (size_t lAt : vBusiest) printf(" %zu:%zu", lAt / kTimedFrames + 1, lAt % kTimedFrames);
    printf("; processor time p99/median %.2f\n", Percentile(times.mvCpu, 0.99) / Median(times.mvCpu));
    // Each light costs a pass over its part of the screen: views with more of them take longer.
    double fAllLights = 0;
    for (double fLights : times.mvLights) fAllLights += fLights;
    printf("  %-22s lights drawn (mean): slowest 1%% %.1f, all frames %.1f\n", "", MeanAt(times.mvLights, vOrder),
           fAllLights / static_cast<double>(times.mvLights.size()));
  }

  // What a frame's lights cost: its frames grouped by the lights drawn.
  printf(
      "\n  frames by lights drawn: count, and the median of the frame, its GL part, the processor time of all\n"
      "  threads (ms) and the fragments shaded (thousands); the 99th percentile / median of the frames and of\n"
      "  the reference frames drawn after them\n");
  for (const cMapTimes& times : vPooled) {
    std::map<int, std::vector<size_t>> mapByLights;
    for (size_t i = 0; i < times.mvLights.size(); ++i) mapByLights[static_cast<int>(times.mvLights[i])].push_back(i);
    for (const auto& group : mapByLights) {
      auto At = [&](const std::vector<double>& avValues) {
        std::vector<double> vAt;
        for (size_t lAt : group.second) vAt.push_back(avValues[lAt]);
        return vAt;
      };
      auto MedianAt = [&](const std::vector<double>& avValues) { return Median(At(avValues)); };
      auto SpreadAt = [&](const std::vector<double>& avValues) {
        return Percentile(At(avValues), 0.99) / Median(At(avValues));
      };
      printf("  %-22s %d lights: %4zu frames %7.2f %7.2f %7.2f ms %8.0f k   spread %.2f, reference %.2f\n",
             times.msMap.c_str(), group.first, group.second.size(), MedianAt(times.mvFrame), MedianAt(times.mvGL),
             MedianAt(times.mvCpu), MedianAt(times.mvFragments) / 1000, SpreadAt(times.mvFrame), SpreadAt(times.mvRef));
    }
  }

  // Each pass's spread among frames of like content, the game's beside the reference's drawn at
  // the same moments: the reference's is what the machine's load alone does, so the goal is on the
  // game's over it.
  printf(
      "\n  spread of each pass's frames (99th percentile / median), min / median / max over the passes: of all\n"
      "  frames, the game's and the reference's (a fixed plain GL frame drawn after each game frame); and among\n"
      "  frames of like content (each over the median of the pass's frames with as many lights drawn and\n"
      "  fragments within %.0f%%, at most %zu steps apart), the game's, the reference's and the game's over the\n"
      "  reference's in the same pass\n",
      (kLikeFragments - 1) * 100, kLikeSteps);
  bool bSmooth = bAllPasses;
  for (size_t m = 0; m < vMaps.size(); ++m) {
    std::vector<double> vGameAll, vRefAll, vGame, vRef, vRelative, vRefQuads;
    /// A frame slower than its content explains: its pass and place, its time over its frames of
    /// like content, the reference's at that moment, and how many frames were alike.
    struct cNamed {
      size_t mlPass, mlFrame;
      double mfOver, mfRefOver;
      size_t mlLike;
    };
    std::vector<cNamed> vNamed;
    for (size_t p = 0; p < vPasses[m].size(); ++p) {
      const cMapTimes& pass = *vPasses[m][p];
      vGameAll.push_back(Percentile(pass.mvFrame, 0.99) / Median(pass.mvFrame));
      vRefAll.push_back(Percentile(pass.mvRef, 0.99) / Median(pass.mvRef));
      const std::vector<std::vector<size_t>> vLike = LikeContent(pass);
      const std::vector<double> vGameOver = OverLikeContent(pass.mvFrame, vLike);
      const std::vector<double> vRefOver = OverLikeContent(pass.mvRef, vLike);
      vGame.push_back(Percentile(vGameOver, 0.99));
      vRef.push_back(Percentile(vRefOver, 0.99));
      vRelative.push_back(vGame.back() / vRef.back());
      vRefQuads.push_back(pass.mlRefQuads);
      for (size_t i = 0; i < vGameOver.size(); ++i) {
        if (vGameOver[i] > kGoalSpread * vRef.back())
          vNamed.push_back({p, i, vGameOver[i], vRefOver[i], vLike[i].size()});
      }
    }
    const benchsupport::cSpread gameAll = benchsupport::Spread(vGameAll), refAll = benchsupport::Spread(vRefAll);
    const benchsupport::cSpread game = benchsupport::Spread(vGame), ref = benchsupport::Spread(vRef);
    const benchsupport::cSpread relative = benchsupport::Spread(vRelative);
    const bool bMapSmooth = !vGame.empty() && relative.mfMedian <= kGoalSpread;
    bSmooth = bSmooth && bMapSmooth;
    printf("  %-22s all frames: game %.2f / %.2f / %.2f, reference (%.0f quads) %.2f / %.2f / %.2f\n", vMaps[m].c_str(),
           gameAll.mfMin, gameAll.mfMedian, gameAll.mfMax, Median(vRefQuads), refAll.mfMin, refAll.mfMedian,
           refAll.mfMax);
    printf(
        "  %-22s like content: game %.2f / %.2f / %.2f, reference %.2f / %.2f / %.2f, game / reference %.2f / %.2f / "
        "%.2f%s\n",
        "", game.mfMin, game.mfMedian, game.mfMax, ref.mfMin, ref.mfMedian, ref.mfMax, relative.mfMin,
        relative.mfMedian, relative.mfMax, bMapSmooth ? "" : "  MISSED");
    // The frames slower than their content explains, the slowest first: a frame whose reference
    // was slow as well waited for the machine.
    std::sort(vNamed.begin(), vNamed.end(), [](const cNamed& a, const cNamed& b) { return a.mfOver > b.mfOver; });
    printf("  %-22s frames slower than their content explains (over %.1f x the reference's spread): %zu", "",
           kGoalSpread, vNamed.size());
    for (size_t k = 0; k < vNamed.size() && k < kNamedFrames; ++k) {
      const cNamed& named = vNamed[k];
      const cMapTimes& pass = *vPasses[m][named.mlPass];
      printf(
          "%s\n    %zu:%zu, %.0f lights, %.0f k fragments, %.2f ms: %.2f x the median of %zu frames like it "
          "(reference %.2f x)",
          k == 0 ? ":" : "", named.mlPass + 1, named.mlFrame, pass.mvLights[named.mlFrame],
          pass.mvFragments[named.mlFrame] / 1000, pass.mvFrame[named.mlFrame], named.mfOver, named.mlLike,
          named.mfRefOver);
    }
    printf("%s\n", vNamed.size() > kNamedFrames ? "\n    ..." : "");
  }
  printf(
      "  goal: the game's spread among frames of like content at most %.1f times the reference's on every map\n"
      "  (median pass): %s\n",
      kGoalSpread, bSmooth ? "MET" : "MISSED");
  return bMet && bSmooth ? 0 : 1;
}
