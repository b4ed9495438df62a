#pragma once
// What the 2D benchmarks share: the program's start (heap settings, no log file, SDL video), the
// engine's 2D graphics on an 800 by 600 offscreen window, the project folder, and the contest of
// an engine side against a plain OpenGL side: both frames read back and compared, then timed in
// alternating rounds with the figures and the goal printed.

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "graphics/Graphics.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/LowLevelResourcesSDL.h"
#include "resources/Resources.h"
#include "system/Log.h"

namespace bench2d {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

/// The project folder: the current one when asProbe (a path inside the project) is there, else
/// found from the program's place (build-bench/bench/ inside the project).
inline std::string ProjectDir(const std::string& asProbe) {
  if (access(asProbe.c_str(), R_OK) == 0) return ".";
  char sSelf[4096];
  const ssize_t lLen = readlink("/proc/self/exe", sSelf, sizeof(sSelf) - 1);
  if (lLen <= 0) return ".";
  std::string sDir(sSelf, static_cast<size_t>(lLen));
  for (int i = 0; i < 3; ++i) sDir = sDir.substr(0, sDir.rfind('/'));
  return sDir;
}

/// The heap settings of the game's process entry (core/entry/main.cpp), so that the driver's
/// per-frame memory behaves as in the game; no log file, so messages are dropped without an open
/// call each; SDL's video. False, with a line, without video.
inline bool StartProgram() {
  mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  kes::SetLogFile(L"");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "No video: %s\n", SDL_GetError());
    return false;
  }
  return true;
}

/// The engine's graphics and resources at 800 by 600, made in the engine's order: the resources
/// first (with the resource folders given), so that the renderer finds its light texture.
struct cEngine2D {
  kes::cLowLevelGraphicsSDL gfx;
  kes::cLowLevelResourcesSDL lowRes{&gfx};
  kes::cResources resources{&lowRes, &gfx};
  kes::cGraphics graphics{&gfx, &lowRes};

  cEngine2D(const char* asTitle, const std::vector<std::string>& avResourceDirs) {
    resources.Init(&graphics, nullptr, nullptr, nullptr, nullptr);
    for (const std::string& sDir : avResourceDirs) resources.AddResourceDir(sDir, "*.*");
    graphics.Init(kWidth, kHeight, 32, 0, 0, asTitle, &resources);
  }
};

/// The frame a side draws, read back.
inline std::vector<unsigned char> FramePixels(const std::function<void()>& aSide) {
  aSide();
  std::vector<unsigned char> vPixels(static_cast<size_t>(kWidth * kHeight * 4));
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, vPixels.data());
  return vPixels;
}

/// An engine side against a plain loop doing the same work.
struct cContest {
  /// The engine side's name in the figures ("drawer", "renderer").
  const char* msEngine;
  std::function<void()> mEngineFrame;
  std::function<void()> mPlainFrame;
  /// Run before each side's picture is drawn for the comparison (may be empty).
  std::function<void()> mBeforePicture;
  /// Whether a pixel (r, g, b, a) of the engine side's picture counts as lit, and what the count
  /// is called; a picture without one lit pixel is no comparison.
  std::function<bool(const unsigned char*)> mLit;
  const char* msLit;
  /// Frames a side per round, rounds, and the goal: the engine side's time at most this many
  /// times the plain loop's, median of the rounds.
  int mlFrames;
  int mlRounds;
  double mfGoal;
  /// The work of a frame, for the figures' first line; asked after the rounds.
  std::function<std::string()> mWork;
};

/// Both sides must leave the same picture; then they take turns, a different one starting each
/// round, each round one frame to warm up and mlFrames timed, with the processor time kept beside
/// the wall time. 0 when the pictures match and the goal is met, else 1. KES_BENCH_HANDICAP
/// makes the engine side's frames slower by its share.
inline int RunContest(const cContest& aContest) {
  using namespace benchsupport;
  int lResult = 0;
  auto Picture = [&aContest](const std::function<void()>& aSide) {
    if (aContest.mBeforePicture) aContest.mBeforePicture();
    return FramePixels(aSide);
  };
  const std::vector<unsigned char> vPlainPx = Picture(aContest.mPlainFrame);
  const std::vector<unsigned char> vEnginePx = Picture(aContest.mEngineFrame);
  int lMaxDiff = 0, lLit = 0;
  const int lDiffering = CountDifferingPixels(vPlainPx, vEnginePx, kWidth, "plain", aContest.msEngine, lMaxDiff);
  for (size_t i = 0; i < vEnginePx.size(); i += 4) lLit += aContest.mLit(&vEnginePx[i]) ? 1 : 0;
  printf("pictures: %d %s, %d differ (largest difference %d of 255)\n", lLit, aContest.msLit, lDiffering, lMaxDiff);
  if (lDiffering > 0 || lLit == 0) {
    printf("the two sides draw different pictures: no comparison\n");
    lResult = 1;
  }

  // With a handicap, each of the engine side's frames takes that share of its own time longer.
  const double fHandicap = Handicap();
  std::function<void()> engineFrame = aContest.mEngineFrame;
  if (fHandicap > 0) {
    printf("handicap: the %s's frames made %.0f%% slower on purpose\n", aContest.msEngine, fHandicap * 100);
    engineFrame = [&aContest, fHandicap]() { Spin(fHandicap * TimeOf(aContest.mEngineFrame)); };
  }
  const int lFrames = aContest.mlFrames;
  std::vector<double> vCpu[2];
  const std::vector<std::vector<double>> vTimes = AlternatingRounds(
      aContest.mlRounds,
      {TimedFrames(lFrames, vCpu[0], aContest.mPlainFrame), TimedFrames(lFrames, vCpu[1], engineFrame)});
  const cSpread ratio = Spread(RoundRatios(vTimes[1], vTimes[0]));
  const cSpread cpuRatio = Spread(RoundRatios(vCpu[1], vCpu[0]));
  const cSpread plainTime = Spread(vTimes[0]), engineTime = Spread(vTimes[1]);
  printf("%s; %d alternating rounds of %d frames a side\n", aContest.mWork().c_str(), aContest.mlRounds, lFrames);
  printf(
      "  frames per second, min / median / max: %s %.1f / %.1f / %.1f, plain loop batched per texture "
      "%.1f / %.1f / %.1f\n",
      aContest.msEngine, lFrames / engineTime.mfMax, lFrames / engineTime.mfMedian, lFrames / engineTime.mfMin,
      lFrames / plainTime.mfMax, lFrames / plainTime.mfMedian, lFrames / plainTime.mfMin);
  printf(
      "  %s time over plain loop time in each round, min / median / max: %.3f / %.3f / %.3f "
      "(goal: median at most %.2f); processor time, all threads: %.3f / %.3f / %.3f\n",
      aContest.msEngine, ratio.mfMin, ratio.mfMedian, ratio.mfMax, aContest.mfGoal, cpuRatio.mfMin, cpuRatio.mfMedian,
      cpuRatio.mfMax);
  printf("  margin: the %s is %.2f times as fast as the plain loop (goal at least %.2f)\n", aContest.msEngine,
         1.0 / ratio.mfMedian, 1.0 / aContest.mfGoal);
  if (ratio.mfMedian > aContest.mfGoal) {
    printf("goal missed: the %s takes more than %.2f times the plain loop\n", aContest.msEngine, aContest.mfGoal);
    lResult = 1;
  }
  return lResult;
}

}  // namespace bench2d
