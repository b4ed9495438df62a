// The game's start-up against a bare window, each run a fresh process (peak memory is per
// process): the game starts as a player's does whose settings turn the logos and the menu off
// (the shipped settings with those two changed, in the user's settings file), so cInit::Init
// loads the start map; it draws the map's first frame and exits; the bare side is an SDL
// program that opens the same 800x600 OpenGL window, compiles the vertex program of the game's
// support test (the game must run that test before its loading screen, and the first program
// compiled in a process sets up the driver's compiler) and shows one frame with a small picture
// blended on it, the work of a loading screen (the driver builds its code for a textured draw
// on both sides). Both sides are this same program, started with exec, so they pay the same
// loading and dynamic linking.
//
// Every time is counted from the exec: the parent reads CLOCK_MONOTONIC just before it forks,
// the child reads the same clock at each event and reports it. The events, each swap of the
// window timed after glFinish once the swap has returned:
//   window shown: the window's first swap (the game's comes from the graphics' set-up and shows
//     it cleared; the bare window's one frame);
//   loading screen: the first swap after it, the game's first drawn frame (the bare window's
//     one frame again);
//   map's first frame: the first frame of the game's loop, the start map drawn (the bare
//     window's one frame again).
// Two kinds of start, each beside the bare window's, alternating sides, as min/median/max:
//   first start: empty caches: a fresh user folder (so no texture cache) and a fresh, empty
//     driver shader cache (MESA_SHADER_CACHE_DIR) for each run of either side;
//   later start: warm caches: one user folder and one shader cache per side, filled by an
//     untimed run before the timed ones.
// Beside the times, the main thread's processor time up to the window and the loading screen,
// and all threads' up to the map's first frame, which a busy machine changes far less than the
// clock.
//
// The driver's part: from the window's first swap on, the child times each GL call that can
// take long on the software driver (programs compiled, textures made, drawing and its waits),
// and notes when the game logs its map load. The game's start after its window is shown is
// printed in parts (to the loading screen, the rest of the set-up with the map load, the map
// load alone, the loop's first frame), each with its GL calls by kind and the game's own rest.
// The map's first frame is a figure, not a goal: the driver makes the map's textures and
// compiles its programs for that frame, which puts it above any fixed multiple of the bare
// window; it is printed as a multiple of the bare window with the shares of the window, the
// driver and the project's own work (the map load, the textures prepared in it).
// Then the peak resident memory (VmHWM) of the later starts and the median frame time at
// 800x600 of the start map (frames not limited to the logic rate) beside the bare window's.
//
// Goals: the later start's loading screen, the first frame the game draws, within 1.2 times the
// bare window's frame; the peak memory within 1.5 times the bare window's plus the size of the
// map's textures and meshes. The program fails when either is missed. The machine may be busy
// with other work: the spread is printed beside each median.
// KES_BENCH_HANDICAP=0.3 holds back the game's loading screen by 30% of its time and gives the
// game's side 30% more memory, touched; the goals must then be missed.
//
// Run from the project's folder (tools/bench.sh does); the game runs in data/.

#include <SDL2/SDL.h>
#include <dirent.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "GameSettings.h"
#include "Init.h"
#include "game/Game.h"
#include "game/Updateable.h"
#include "game/Updater.h"
#include "graphics/Mesh.h"
#include "graphics/SubMesh.h"
#include "graphics/Texture.h"
#include "graphics/VertexBuffer.h"
#include "resources/MeshManager.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "system/LowLevelSystem.h"
#include "system/String.h"

using benchsupport::Median;

namespace {
void BeforeSwap();
void NoteSwap(double afSwapStartMs);
void NoteLogLine(const char* asText);
}  // namespace

// Every swap of the window in this program, the game's through its graphics back end included,
// comes here first: the real one is SDL's, found behind this definition.
extern "C" void SDL_GL_SwapWindow(SDL_Window* apWindow) {
  typedef void (*tSwap)(SDL_Window*);
  static const tSwap pReal = reinterpret_cast<tSwap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  BeforeSwap();
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  if (pReal) pReal(apWindow);
  NoteSwap(static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6);
}

// The engine's log writes each message with fputs: the child notes when the game's lines are
// written, which times the map load the game reports.
extern "C" int fputs(const char* __restrict asText, FILE* __restrict apFile) {
  typedef int (*tPuts)(const char*, FILE*);
  static const tPuts pReal = reinterpret_cast<tPuts>(dlsym(RTLD_NEXT, "fputs"));
  NoteLogLine(asText);
  return pReal(asText, apFile);
}

namespace {

constexpr int kRuns = 7;         // start-up runs per side
constexpr int kFrameRuns = 3;    // frame-time runs per side
constexpr int kWarmFrames = 30;  // frames drawn before frame times are taken
constexpr int kTimedFrames = 120;
constexpr int kReadRuns = 3;
constexpr int kWidth = 800, kHeight = 600;
/// The later start's loading screen at most this many times the bare window's frame. Beyond
/// the bare window's work the game reads its settings and language, sets up its modules and
/// script engine and loads the font of the loading text (about a tenth of the bare window's
/// time); the renderer's own programs wait for the first frame that draws a world.
constexpr double kLoadingGoal = 1.2;
/// The later start's peak memory at most this many times the bare window's plus the map's
/// textures and meshes: the game's memory beyond those two (their second copy, script engine,
/// physics, sound, fonts, interface, the map's structures) is about 0.4 times the bare window's.
constexpr double kPeakBareFactor = 1.5;

/// The vertex program the game's support test compiles, from the project's folder.
const char* const kSupportTestProgram = "data/core/programs/Fallback01_Diffuse_Light_p1_vp.cg";

typedef std::chrono::steady_clock tClock;

double Min(const std::vector<double>& avValues) { return benchsupport::Spread(avValues).mfMin; }
double Max(const std::vector<double>& avValues) { return benchsupport::Spread(avValues).mfMax; }

/// CLOCK_MONOTONIC in ms: one clock for the parent, which reads it before the fork, and the
/// child, which reads it at its events.
double MonotonicMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

/// The child's swaps of the window (monotonic ms, each after glFinish), up to the map's first
/// frame: every frame either side shows goes through SDL_GL_SwapWindow below.
std::vector<double> gvSwapsMs, gvSwapsCpuMs;
bool gbWatchSwaps = true;

//---------------------------------------------------------------------------------------
// The driver's time. From the window's first swap on, every GL call that can take long on the
// software driver (making textures, compiling programs, drawing, waiting, reading back) is timed
// on the way through epoxy's dispatch slot of that function, which is pointed at a timing call
// to the driver's own entry point. What is not in these calls after the window is shown is the
// game's own work (and the libraries it calls: files, images, sound, scripts).

enum eGLKind { eGLKind_Texture, eGLKind_Program, eGLKind_Draw, eGLKind_LastEnum };

/// One GL call: monotonic ms at its start and its end.
struct cGLSpan {
  double mfStart, mfEnd;
  eGLKind mKind;
};
std::vector<cGLSpan> gvGLSpans;
bool gbTimeGL = false;

template <typename tFunc, tFunc* apSlot, eGLKind aKind>
struct cTimedGL;
template <typename tReturn, typename... tArgs, tReturn (**apSlot)(tArgs...), eGLKind aKind>
struct cTimedGL<tReturn (*)(tArgs...), apSlot, aKind> {
  static inline tReturn (*mpDriver)(tArgs...) = nullptr;
  static tReturn Call(tArgs... aArgs) {
    if (!gbTimeGL) return mpDriver(aArgs...);
    struct cSpan {
      double mfStart = MonotonicMs();
      ~cSpan() { gvGLSpans.push_back({mfStart, MonotonicMs(), aKind}); }
    } span;
    return mpDriver(aArgs...);
  }
  /// The driver's entry point from the GL library itself, so that epoxy's own resolution (which
  /// would call the slot again) never runs.
  static void Install(const char* asName) {
    mpDriver = reinterpret_cast<tReturn (*)(tArgs...)>(SDL_GL_GetProcAddress(asName));
    if (mpDriver != nullptr) *apSlot = &Call;
  }
};
#define KES_TIME_GL(name, kind) cTimedGL<decltype(epoxy_##name), &epoxy_##name, kind>::Install(#name)

void TimeGLCalls() {
  KES_TIME_GL(glTexImage1D, eGLKind_Texture);
  KES_TIME_GL(glTexImage2D, eGLKind_Texture);
  KES_TIME_GL(glTexImage3D, eGLKind_Texture);
  KES_TIME_GL(glTexSubImage1D, eGLKind_Texture);
  KES_TIME_GL(glTexSubImage2D, eGLKind_Texture);
  KES_TIME_GL(glTexStorage1D, eGLKind_Texture);
  KES_TIME_GL(glTexStorage2D, eGLKind_Texture);
  KES_TIME_GL(glClearTexImage, eGLKind_Texture);
  KES_TIME_GL(glCopyTexSubImage2D, eGLKind_Texture);
  KES_TIME_GL(glCreateShaderProgramv, eGLKind_Program);
  KES_TIME_GL(glEndFragmentShaderATI, eGLKind_Program);
  KES_TIME_GL(glBufferData, eGLKind_Draw);
  KES_TIME_GL(glClear, eGLKind_Draw);
  KES_TIME_GL(glBegin, eGLKind_Draw);
  KES_TIME_GL(glEnd, eGLKind_Draw);
  KES_TIME_GL(glDrawArrays, eGLKind_Draw);
  KES_TIME_GL(glDrawElements, eGLKind_Draw);
  KES_TIME_GL(glDrawRangeElements, eGLKind_Draw);
  KES_TIME_GL(glFlush, eGLKind_Draw);
  KES_TIME_GL(glFinish, eGLKind_Draw);
  KES_TIME_GL(glReadPixels, eGLKind_Draw);
  KES_TIME_GL(glGetQueryObjectuivARB, eGLKind_Draw);
}

/// Ms of GL calls of the kind (all kinds for eGLKind_LastEnum) between two monotonic times.
double GLMsBetween(double afFrom, double afTo, eGLKind aKind = eGLKind_LastEnum) {
  double fMs = 0;
  for (const cGLSpan& span : gvGLSpans) {
    if (aKind != eGLKind_LastEnum && span.mKind != aKind) continue;
    fMs += std::max(0.0, std::min(span.mfEnd, afTo) - std::max(span.mfStart, afFrom));
  }
  return fMs;
}

/// The game's map load as its log reports it: the line's monotonic time and the ms it gives.
double gfMapLoadEndMs = 0, gfMapLoadMs = 0;

void NoteLogLine(const char* asText) {
  static const char kMapLoad[] = "Loading map '";
  if (strncmp(asText, kMapLoad, sizeof(kMapLoad) - 1) != 0) return;
  const char* pTook = strstr(asText, "took: ");
  if (pTook == nullptr) return;
  gfMapLoadEndMs = MonotonicMs();
  gfMapLoadMs = atof(pTook + 6);
}

long StatusKiB(const char* asKey) {
  std::ifstream status("/proc/self/status");
  std::string sLine;
  const size_t lLen = strlen(asKey);
  while (std::getline(status, sLine)) {
    if (sLine.compare(0, lLen, asKey) == 0) return atol(sLine.c_str() + lLen);
  }
  return 0;
}

/// The monotonic ms of the parent's fork, from the parent; and the handicap of the game's side.
double gfForkMs = 0, gfHandicap = 0;

/// With a handicap, the game's loading screen (its second swap) comes that share of its time
/// later, and everything after it with it.
void BeforeSwap() {
  if (gfHandicap > 0 && gbWatchSwaps && gvSwapsMs.size() == 1)
    benchsupport::Spin(gfHandicap * (MonotonicMs() - gfForkMs) / 1000);
}

void NoteSwap(double afSwapStartMs) {
  if (!gbWatchSwaps) return;
  if (gbTimeGL) gvGLSpans.push_back({afSwapStartMs, MonotonicMs(), eGLKind_Draw});
  glFinish();
  gvSwapsMs.push_back(MonotonicMs());
  gvSwapsCpuMs.push_back(benchsupport::ThreadSeconds() * 1000);
  // The driver's calls are timed from the window's first swap on.
  if (!gbTimeGL) {
    TimeGLCalls();
    gbTimeGL = true;
  }
}

/// Monotonic ms when cInit::Init returned (the game's set-up done, its map loaded).
double gfInitMs = 0;

/// Ends the watch of the start: the map's first frame (or the bare window's one frame) is shown.
void EndWatch() {
  gbWatchSwaps = false;
  gbTimeGL = false;
}

/// The parts of the start after the window is shown, in order: to the loading screen, the rest
/// of the set-up (the map load included), the map load alone (as the game logs it), the loop's
/// first frame (the map drawn). Each has its ms and the ms of GL calls of each kind in it.
const char* const kParts[] = {"load", "setup", "map", "loop"};
const char* const kGLKinds[eGLKind_LastEnum] = {"tex", "prog", "draw"};

/// The swaps and the parts, as "key=value" pairs: the window's first swap and the first swap
/// after it (a side with one swap gives it for both), the last swap watched, and each part's
/// time and its GL calls; a bare window's parts take no time.
std::string SwapEvents() {
  const double fShown = gvSwapsMs.empty() ? 0 : gvSwapsMs[0];
  const double fDrawn = gvSwapsMs.size() > 1 ? gvSwapsMs[1] : fShown;
  const double fLast = gvSwapsMs.empty() ? 0 : gvSwapsMs.back();
  const double fInit = gfInitMs > 0 ? gfInitMs : fLast;
  const double fMapEnd = gfMapLoadEndMs > 0 ? gfMapLoadEndMs : fInit;
  const double vFrom[] = {fShown, fDrawn, fMapEnd - gfMapLoadMs, fInit};
  const double vTo[] = {fDrawn, fInit, fMapEnd, fLast};
  std::string sEvents = "shown_ms=" + std::to_string(fShown) + " drawn_ms=" + std::to_string(fDrawn) +
                        " swaps=" + std::to_string(gvSwapsMs.size());
  if (!gvSwapsCpuMs.empty()) {
    sEvents += " shown_cpu_ms=" + std::to_string(gvSwapsCpuMs[0]) +
               " drawn_cpu_ms=" + std::to_string(gvSwapsCpuMs[std::min<size_t>(1, gvSwapsCpuMs.size() - 1)]);
  }
  for (size_t i = 0; i < std::size(kParts); ++i) {
    const std::string sPart = kParts[i];
    sEvents += " " + sPart + "_ms=" + std::to_string(vTo[i] - vFrom[i]);
    for (int k = 0; k < eGLKind_LastEnum; ++k) {
      sEvents += " " + sPart + "_" + kGLKinds[k] +
                 "_ms=" + std::to_string(GLMsBetween(vFrom[i], vTo[i], static_cast<eGLKind>(k)));
    }
  }
  return sEvents;
}

//---------------------------------------------------------------------------------------
// The children. Each prints one line of "key=value" pairs on stdout for the parent.

/// The textures and meshes the loaded map holds, as uploaded: every texture's texels at 4
/// bytes (the back end uploads 8-bit RGBA), a third more with its mip chain, six faces for a
/// cube map; every mesh's vertex arrays at their float counts and its 32-bit indices. The same
/// data sit once more in system memory with a software rasteriser, and meshes keep their arrays
/// for physics and shadows: the goal's room beyond the bare window and these (half the bare
/// window's) holds that copy with the game's own structures.
double MapAssetKiB(kes::cResources* apResources) {
  double fBytes = 0;
  kes::cResourceBaseIterator textures = apResources->GetTextureManager()->GetResourceBaseIterator();
  while (textures.HasNext()) {
    kes::iTexture* pTexture = dynamic_cast<kes::iTexture*>(textures.Next());
    if (pTexture == nullptr) continue;
    double fTexels =
        static_cast<double>(pTexture->GetWidth()) * pTexture->GetHeight() * std::max(1u, pTexture->GetDepth());
    if (pTexture->GetTarget() == kes::eTextureTarget_CubeMap) fTexels *= 6;
    if (pTexture->UsesMipMaps()) fTexels *= 4.0 / 3.0;
    fBytes += fTexels * 4;
  }
  kes::cResourceBaseIterator meshes = apResources->GetMeshManager()->GetResourceBaseIterator();
  while (meshes.HasNext()) {
    kes::cMesh* pMesh = dynamic_cast<kes::cMesh*>(meshes.Next());
    if (pMesh == nullptr) continue;
    for (int i = 0; i < pMesh->GetSubMeshNum(); ++i) {
      kes::iVertexBuffer* pVb = pMesh->GetSubMesh(i)->GetVertexBuffer();
      if (pVb == nullptr) continue;
      int lFloats = 0;
      for (int f = 0; f < kes::klNumOfVertexFlags; ++f)
        if (pVb->GetFlags() & kes::kvVertexFlags[f]) lFloats += kes::kvVertexElements[f];
      fBytes += 4.0 * lFloats * pVb->GetVertexNum() + 4.0 * pVb->GetIndexNum();
    }
  }
  return fBytes / 1024;
}

/// In the game: notes the first frame shown and ends the loop, or takes frame times first.
class cFrameWatch : public kes::iUpdateable {
 public:
  cFrameWatch(cInit* apInit, bool abTimeFrames) : iUpdateable("BenchFrameWatch"), mpInit(apInit) {
    mbTimeFrames = abTimeFrames;
  }
  void OnPostBufferSwap() override {
    glFinish();
    const double fNow = MonotonicMs();
    if (mlFrames == 0) {
      // The map's first frame is the last swap the start-up watches.
      EndWatch();
      mfFirstFrameMs = gvSwapsMs.empty() ? fNow : gvSwapsMs.back();
      mfFirstFrameCpuMs = benchsupport::CpuSeconds() * 1000;
      mfAssetKiB = MapAssetKiB(mpInit->mpGame->GetResources());
      mlWaiting = mpInit->mpGame->GetResources()->GetTextureManager()->GetWaitingNum();
      // With a handicap, the game's side takes that share of its memory more, all of it touched.
      if (gfHandicap > 0) mvHandicap.assign(static_cast<size_t>(gfHandicap * StatusKiB("VmRSS:") * 1024), 1);
    } else if (mlFrames > kWarmFrames) {
      mvFrameMs.push_back(fNow - mfLastMs);
    }
    mfLastMs = fNow;
    ++mlFrames;
    if (!mbTimeFrames || mlFrames > kWarmFrames + kTimedFrames) mpInit->mpGame->Exit();
  }
  double mfFirstFrameMs = 0, mfFirstFrameCpuMs = 0, mfLastMs = 0, mfAssetKiB = 0;
  int mlWaiting = 0;  ///< textures the first frame did not need, still waiting then
  std::vector<double> mvFrameMs;
  std::vector<char> mvHandicap;

 private:
  cInit* mpInit;
  bool mbTimeFrames;
  int mlFrames = 0;
};

/// A player's settings that go straight to the start map: the shipped ones with the logos and
/// the menu turned off, written to the user's settings file unless there is one already.
bool WriteStraightToMapSettings() {
  const kes::tWString sFolder = kes::PrepareUserFolder(kGameUserFolder);
  if (sFolder.empty()) return false;
  const std::string sPath = kes::cString::To8Char(sFolder) + "settings.cfg";
  if (access(sPath.c_str(), F_OK) == 0) return true;
  std::ifstream shipped("config/default_settings.cfg");
  std::string sText((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
  for (const char* sKey : {"ShowPreMenu=\"", "ShowMenu=\""}) {
    const size_t lPos = sText.find(sKey);
    if (lPos == std::string::npos) return false;
    const size_t lValue = lPos + strlen(sKey);
    sText.replace(lValue, sText.find('"', lValue) - lValue, "false");
  }
  std::ofstream settings(sPath);
  settings << sText;
  return static_cast<bool>(settings.flush());
}

int RunGame(bool abTimeFrames) {
  if (chdir("data") != 0) return 2;
  if (!WriteStraightToMapSettings()) return 2;
  cInit init;
  if (!init.Init()) return 3;
  gfInitMs = MonotonicMs();
  cFrameWatch watch(&init, abTimeFrames);
  init.mpGame->GetUpdater()->AddGlobalUpdate(&watch);
  // Frames as fast as they can be drawn, not one per logic step, when frame times are taken.
  if (abTimeFrames) init.mpGame->mbLimitFPS = false;
  init.Run();
  init.Exit();
  printf("%s first_frame_ms=%f cpu_ms=%f peak_kib=%ld asset_kib=%f frame_ms=%f waiting=%d\n", SwapEvents().c_str(),
         watch.mfFirstFrameMs, watch.mfFirstFrameCpuMs, StatusKiB("VmHWM:"), watch.mfAssetKiB, Median(watch.mvFrameMs),
         watch.mlWaiting);
  return 0;
}

/// The bare side: the window with the engine's GL attributes, a frame shown with a small picture
/// drawn on it (the work of a loading screen).
int RunBare(bool abTimeFrames) {
  if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) < 0) return 2;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_Window* pWindow = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (pWindow == nullptr) return 3;
  SDL_GLContext context = SDL_GL_CreateContext(pWindow);
  if (context == nullptr) return 4;
  // The support test the game runs before its loading screen: the same vertex program file
  // read and compiled the same way. The first program a process compiles sets up the driver's
  // compiler (about 20 ms on the software driver, whatever the program), which a game that
  // draws with GPU programs cannot leave out.
  std::ifstream testFile(kSupportTestProgram);
  const std::string sTestProgram((std::istreambuf_iterator<char>(testFile)), std::istreambuf_iterator<char>());
  const char* pTestProgram = sTestProgram.c_str();
  const GLuint lTestProgram = glCreateShaderProgramv(GL_VERTEX_SHADER, 1, &pTestProgram);
  GLint lLinked = 0;
  glGetProgramiv(lTestProgram, GL_LINK_STATUS, &lLinked);
  if (lLinked == 0) return 5;
  glDeleteProgram(lTestProgram);
  // The picture: a small texture of a few tones, blended over the cleared frame as the game's
  // loading text is, so that the driver builds its code for a textured draw here as well.
  std::vector<unsigned char> vTexels(64 * 64 * 4);
  for (size_t i = 0; i < vTexels.size(); ++i) vTexels[i] = static_cast<unsigned char>((i * 37) % 256);
  GLuint lTexture = 0;
  glGenTextures(1, &lTexture);
  glBindTexture(GL_TEXTURE_2D, lTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, vTexels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  double fFirstFrameMs = 0, fFirstFrameCpuMs = 0, fLastMs = 0;
  std::vector<double> vFrameMs;
  const int lFrames = abTimeFrames ? kWarmFrames + kTimedFrames + 1 : 1;
  for (int i = 0; i < lFrames; ++i) {
    glClearColor(0.1f, 0.1f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-0.5f, -0.1f);
    glTexCoord2f(1, 0);
    glVertex2f(0.5f, -0.1f);
    glTexCoord2f(1, 1);
    glVertex2f(0.5f, 0.1f);
    glTexCoord2f(0, 1);
    glVertex2f(-0.5f, 0.1f);
    glEnd();
    SDL_GL_SwapWindow(pWindow);
    glFinish();
    const double fNow = MonotonicMs();
    if (i == 0) {
      EndWatch();
      fFirstFrameMs = gvSwapsMs.empty() ? fNow : gvSwapsMs.back();
      fFirstFrameCpuMs = benchsupport::CpuSeconds() * 1000;
    }
    if (i > kWarmFrames) vFrameMs.push_back(fNow - fLastMs);
    fLastMs = fNow;
  }
  glDeleteTextures(1, &lTexture);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(pWindow);
  SDL_Quit();
  printf("%s first_frame_ms=%f cpu_ms=%f peak_kib=%ld asset_kib=0 frame_ms=%f\n", SwapEvents().c_str(), fFirstFrameMs,
         fFirstFrameCpuMs, StatusKiB("VmHWM:"), Median(vFrameMs));
  return 0;
}

//---------------------------------------------------------------------------------------
// The parent.

struct cRunResult {
  bool mbOK = false;
  std::map<std::string, double> mValues;
};

int RemoveEntry(const char* asPath, const struct stat*, int, struct FTW*) { return remove(asPath); }

/// A folder of its own below /tmp, removed with everything in it when the object goes.
class cTempFolder {
 public:
  cTempFolder() {
    char sPath[] = "/tmp/kes_bench_XXXXXX";
    if (mkdtemp(sPath) != nullptr) msPath = sPath;
  }
  ~cTempFolder() {
    if (!msPath.empty()) nftw(msPath.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
  cTempFolder(const cTempFolder&) = delete;
  cTempFolder& operator=(const cTempFolder&) = delete;
  const std::string& Path() const { return msPath; }

 private:
  std::string msPath;
};

/// Runs this program as a child of the given mode with the user folder asHome (its
/// preferences, data and cache folders inside it) and the driver's shader cache in
/// asShaderCache. With apOpened, the files below data/ that the child opens are appended to it
/// in the order of their opening (inotify on every folder).
cRunResult RunChild(const char* asMode, const std::string& asHome, const std::string& asShaderCache,
                    std::vector<std::string>* apOpened = nullptr) {
  cRunResult result;
  if (asHome.empty() || asShaderCache.empty()) return result;
  const char* sHome = asHome.c_str();

  int lNotify = -1;
  std::map<int, std::string> mapWatches;
  if (apOpened) {
    lNotify = inotify_init1(IN_NONBLOCK);
    std::vector<std::string> vDirs = {"data"};
    while (!vDirs.empty()) {
      const std::string sDir = vDirs.back();
      vDirs.pop_back();
      mapWatches[inotify_add_watch(lNotify, sDir.c_str(), IN_OPEN)] = sDir;
      if (DIR* pDir = opendir(sDir.c_str())) {
        while (dirent* pEntry = readdir(pDir)) {
          if (pEntry->d_type == DT_DIR && strcmp(pEntry->d_name, ".") != 0 && strcmp(pEntry->d_name, "..") != 0)
            vDirs.push_back(sDir + "/" + pEntry->d_name);
        }
        closedir(pDir);
      }
    }
  }

  int vPipe[2];
  if (pipe(vPipe) != 0) return result;
  // The child's times count from here: the fork, the exec and the dynamic linking are the
  // same on both sides and part of every start a player waits for.
  const double fForkMs = MonotonicMs();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(vPipe[1], STDOUT_FILENO);
    close(vPipe[0]);
    close(vPipe[1]);
    setenv("HOME", sHome, 1);
    setenv("XDG_CONFIG_HOME", (std::string(sHome) + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (std::string(sHome) + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (std::string(sHome) + "/.cache").c_str(), 1);
    setenv("MESA_SHADER_CACHE_DIR", asShaderCache.c_str(), 1);
    setenv("KES_BENCH_FORK_MS", std::to_string(fForkMs).c_str(), 1);
    execl("/proc/self/exe", "GameStartBench", "--child", asMode, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(vPipe[1]);
  std::string sOut;
  char vBuf[4096];
  char vEvents[16384] __attribute__((aligned(__alignof__(struct inotify_event))));
  auto ReadEvents = [&]() {
    ssize_t lLen;
    while ((lLen = read(lNotify, vEvents, sizeof(vEvents))) > 0) {
      for (char* p = vEvents; p < vEvents + lLen;) {
        const inotify_event* pEvent = reinterpret_cast<const inotify_event*>(p);
        if (pEvent->len > 0 && !(pEvent->mask & IN_ISDIR))
          apOpened->push_back(mapWatches[pEvent->wd] + "/" + pEvent->name);
        p += sizeof(inotify_event) + pEvent->len;
      }
    }
  };
  for (;;) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(vPipe[0], &set);
    if (lNotify >= 0) FD_SET(lNotify, &set);
    if (select(std::max(vPipe[0], lNotify) + 1, &set, nullptr, nullptr, nullptr) < 0) break;
    if (lNotify >= 0 && FD_ISSET(lNotify, &set)) ReadEvents();
    if (FD_ISSET(vPipe[0], &set)) {
      const ssize_t lLen = read(vPipe[0], vBuf, sizeof(vBuf));
      if (lLen <= 0) break;
      sOut.append(vBuf, static_cast<size_t>(lLen));
    }
  }
  // Events still queued when the child closed its output.
  if (lNotify >= 0) ReadEvents();
  close(vPipe[0]);
  int lStatus = 0;
  waitpid(pid, &lStatus, 0);
  if (lNotify >= 0) close(lNotify);

  // The game logs to its own file; its stdout holds the result line last.
  const size_t lPos = sOut.rfind("shown_ms=");
  if (!WIFEXITED(lStatus) || WEXITSTATUS(lStatus) != 0 || lPos == std::string::npos) {
    printf("  child '%s' failed (status %d)\n", asMode, lStatus);
    return result;
  }
  char sKey[64];
  double fValue;
  const char* p = sOut.c_str() + lPos;
  int lUsed = 0;
  while (sscanf(p, " %63[^=]=%lf%n", sKey, &fValue, &lUsed) == 2) {
    result.mValues[sKey] = fValue;
    p += lUsed;
  }
  for (const char* sEvent : {"shown_ms", "drawn_ms", "first_frame_ms"}) {
    if (result.mValues.count(sEvent) == 0) {
      printf("  child '%s' did not report '%s'\n", asMode, sEvent);
      return result;
    }
    result.mValues[sEvent] -= fForkMs;
  }
  result.mbOK = true;
  return result;
}

/// Reads every file once after asking the system to drop it from its cache; milliseconds.
double ReadFilesColdish(const std::set<std::string>& aFiles, double* apBytes) {
  std::vector<char> vBuf(1 << 20);
  *apBytes = 0;
  for (const std::string& sFile : aFiles) {
    const int fd = open(sFile.c_str(), O_RDONLY);
    if (fd < 0) continue;
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    close(fd);
  }
  const tClock::time_point start = tClock::now();
  for (const std::string& sFile : aFiles) {
    const int fd = open(sFile.c_str(), O_RDONLY);
    if (fd < 0) continue;
    ssize_t lLen;
    while ((lLen = read(fd, vBuf.data(), vBuf.size())) > 0) *apBytes += static_cast<double>(lLen);
    close(fd);
  }
  return std::chrono::duration<double, std::milli>(tClock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && strcmp(argv[1], "--child") == 0) {
    const std::string sMode = argv[2];
    if (const char* sFork = getenv("KES_BENCH_FORK_MS")) gfForkMs = atof(sFork);
    if (sMode == "game" || sMode == "game-frames") gfHandicap = benchsupport::Handicap();
    if (sMode == "game") return RunGame(false);
    if (sMode == "game-frames") return RunGame(true);
    if (sMode == "bare") return RunBare(false);
    if (sMode == "bare-frames") return RunBare(true);
    return 2;
  }
  // The start map's name without folder and extension, from the shipped settings.
  std::ifstream settings("data/config/default_settings.cfg");
  const std::string sSettings((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
  const size_t lMap = sSettings.find("<Map"), lFile = sSettings.find("File=\"", lMap);
  if (lMap == std::string::npos || lFile == std::string::npos) {
    printf("run from the project's folder: data/config/default_settings.cfg names no start map\n");
    return 1;
  }
  std::string sMapStem = sSettings.substr(lFile + 6, sSettings.find('"', lFile + 6) - lFile - 6);
  sMapStem = sMapStem.substr(0, sMapStem.rfind('.'));

  // A first game run, untimed, finds the files the game reads up to its first frame. The map's
  // files are those opened from the map's own file (or its structure cache) on: the map, its
  // script, entities, models, materials, textures, sounds and particle systems (files that the
  // start-up read before and the map uses again are not counted twice).
  std::vector<std::string> vOpened;
  {
    const cTempFolder home, shaders;
    if (!RunChild("game", home.Path(), shaders.Path(), &vOpened).mbOK) return 1;
  }
  const std::set<std::string> startFiles(vOpened.begin(), vOpened.end());
  std::set<std::string> files;
  bool bInMap = false;
  for (const std::string& sFile : vOpened) {
    if (sFile.compare(sFile.rfind('/') + 1, sMapStem.size() + 1, sMapStem + ".") == 0) bInMap = true;
    // Files written during the run (a cache's temporary file) are gone by now.
    struct stat file;
    if (bInMap && stat(sFile.c_str(), &file) == 0 && S_ISREG(file.st_mode)) files.insert(sFile);
  }
  if (files.empty()) {
    printf("  the game opened no map file\n");
    return 1;
  }
  double fBytes = 0;
  std::vector<double> vRead;
  for (int i = 0; i < kReadRuns; ++i) vRead.push_back(ReadFilesColdish(files, &fBytes));
  const double fReadMs = Median(vRead);

  // The later starts' folders, one set per side, warmed by an untimed run each.
  const cTempFolder gameHome, gameShaders, bareHome, bareShaders;
  if (!RunChild("game", gameHome.Path(), gameShaders.Path()).mbOK ||
      !RunChild("bare", bareHome.Path(), bareShaders.Path()).mbOK) {
    return 1;
  }

  // Each side's figures of each kind of start: [side][kind][key], side 0 the game's, kind 0 the
  // first start.
  std::map<std::string, std::vector<double>> vStarts[2][2];
  std::vector<double> vGameFrame, vBareFrame;
  for (int i = 0; i < kRuns; ++i) {
    for (int lSide = 0; lSide < 2; ++lSide) {
      const bool bGame = (lSide == 0) == (i % 2 == 0);
      const char* sMode = bGame ? "game" : "bare";
      auto Keep = [&](int alKind, const cRunResult& aRun) {
        for (const auto& value : aRun.mValues) vStarts[bGame ? 0 : 1][alKind][value.first].push_back(value.second);
      };
      {
        const cTempFolder home, shaders;
        const cRunResult first = RunChild(sMode, home.Path(), shaders.Path());
        if (!first.mbOK) return 1;
        Keep(0, first);
      }
      const cRunResult later = bGame ? RunChild(sMode, gameHome.Path(), gameShaders.Path())
                                     : RunChild(sMode, bareHome.Path(), bareShaders.Path());
      if (!later.mbOK) return 1;
      Keep(1, later);
    }
  }
  for (int i = 0; i < kFrameRuns; ++i) {
    for (int lSide = 0; lSide < 2; ++lSide) {
      const bool bGame = (lSide == 0) == (i % 2 == 0);
      const cRunResult run = bGame ? RunChild("game-frames", gameHome.Path(), gameShaders.Path())
                                   : RunChild("bare-frames", bareHome.Path(), bareShaders.Path());
      if (!run.mbOK) return 1;
      (bGame ? vGameFrame : vBareFrame).push_back(run.mValues.at("frame_ms"));
    }
  }
  auto Of = [&](int alSide, int alKind, const char* asKey) -> const std::vector<double>& {
    return vStarts[alSide][alKind][asKey];
  };

  const double fGamePeak = Median(Of(0, 1, "peak_kib")) / 1024, fBarePeak = Median(Of(1, 1, "peak_kib")) / 1024;
  const double fAssets = Median(Of(0, 1, "asset_kib")) / 1024;
  const double fPeakGoal = kPeakBareFactor * fBarePeak + fAssets;
  const bool bPeakMet = fGamePeak <= fPeakGoal;

  printf(
      "  %dx%d, %d runs per side and kind of start, alternating (frame times: %d runs of %d frames), each a fresh "
      "process\n",
      kWidth, kHeight, kRuns, kFrameRuns, kTimedFrames);
  if (benchsupport::Handicap() > 0)
    printf("  handicap: the game's loading screen %.0f%% later and its memory %.0f%% more, on purpose\n",
           benchsupport::Handicap() * 100, benchsupport::Handicap() * 100);
  printf(
      "  ms from the fork and exec; processor time: the main thread's up to the window and the loading screen, all\n"
      "  threads' up to the map's first frame\n");
  printf("  %-28s %30s %30s %13s\n", "", "game min / median / max", "bare window min / median / max", "median ratio");
  const char* const vKinds[2] = {"first start (empty caches)", "later start (warm caches)"};
  const struct {
    const char* msKey;
    const char* msName;
  } vEvents[] = {{"shown_ms", "window shown"},
                 {"drawn_ms", "loading screen"},
                 {"first_frame_ms", "map's first frame"},
                 // Processor time depends far less than the clock on what else the machine runs.
                 {"shown_cpu_ms", "processor: window shown"},
                 {"drawn_cpu_ms", "processor: loading screen"},
                 {"cpu_ms", "processor: map's frame"}};
  for (int lKind = 0; lKind < 2; ++lKind) {
    printf("  %s\n", vKinds[lKind]);
    for (const auto& event : vEvents) {
      const std::vector<double>& vGame = Of(0, lKind, event.msKey);
      const std::vector<double>& vBare = Of(1, lKind, event.msKey);
      printf("    %-26s %8.1f / %8.1f / %8.1f %8.1f / %8.1f / %8.1f %10.2f x\n", event.msName, Min(vGame),
             Median(vGame), Max(vGame), Min(vBare), Median(vBare), Max(vBare), Median(vGame) / Median(vBare));
    }
  }

  // The game's parts after its window is shown: what the driver does in GL calls (programs
  // compiled, textures made, drawing and its waits) and what is the game's own.
  printf(
      "\n  the game's start after its window is shown, median ms: each part, its GL calls by kind, and the\n"
      "  game's own rest\n");
  printf("    %-38s %8s %9s %9s %9s %9s\n", "", "part", "programs", "textures", "drawing", "own");
  const char* const vPartNames[] = {"window shown to the loading screen", "set-up after it, map load included",
                                    "  the map load (the game's log line)", "the loop's first frame, the map drawn"};
  for (int lKind = 0; lKind < 2; ++lKind) {
    printf("  %s\n", vKinds[lKind]);
    for (size_t i = 0; i < std::size(kParts); ++i) {
      const std::string sPart = kParts[i];
      std::vector<double> vOwn;
      for (size_t r = 0; r < Of(0, lKind, (sPart + "_ms").c_str()).size(); ++r) {
        double fOwn = Of(0, lKind, (sPart + "_ms").c_str())[r];
        for (const char* sKind : kGLKinds) fOwn -= Of(0, lKind, (sPart + "_" + sKind + "_ms").c_str())[r];
        vOwn.push_back(fOwn);
      }
      printf("    %-38s %8.1f %9.1f %9.1f %9.1f %9.1f\n", vPartNames[i], Median(Of(0, lKind, (sPart + "_ms").c_str())),
             Median(Of(0, lKind, (sPart + "_prog_ms").c_str())), Median(Of(0, lKind, (sPart + "_tex_ms").c_str())),
             Median(Of(0, lKind, (sPart + "_draw_ms").c_str())), Median(vOwn));
    }
  }

  // The map's first frame as a figure: how much of it is the game's own work after its window
  // is shown (the rest is the window, which the bare one takes too, and the driver's calls).
  printf(
      "\n  the map's first frame, a figure and no goal (the driver's part lies above any fixed multiple of the bare\n"
      "  window); of the game's time to it, median of the runs: the window, the driver's GL calls after it, and\n"
      "  the project's own work after it, of which the map load with the textures prepared in it\n");
  for (int lKind = 0; lKind < 2; ++lKind) {
    std::vector<double> vOwnShare, vMapShare, vDriverShare, vWindowShare;
    const std::vector<double>& vFirst = Of(0, lKind, "first_frame_ms");
    for (size_t r = 0; r < vFirst.size(); ++r) {
      double fDriver = 0, fMapDriver = 0;
      for (const char* sPart : {"load", "setup", "loop"}) {
        for (const char* sKind : kGLKinds)
          fDriver += Of(0, lKind, (std::string(sPart) + "_" + sKind + "_ms").c_str())[r];
      }
      for (const char* sKind : kGLKinds) fMapDriver += Of(0, lKind, (std::string("map_") + sKind + "_ms").c_str())[r];
      const double fShown = Of(0, lKind, "shown_ms")[r];
      vWindowShare.push_back(fShown / vFirst[r]);
      vDriverShare.push_back(fDriver / vFirst[r]);
      vOwnShare.push_back((vFirst[r] - fShown - fDriver) / vFirst[r]);
      vMapShare.push_back((Of(0, lKind, "map_ms")[r] - fMapDriver) / vFirst[r]);
    }
    printf("    %-27s %.2f x the bare window: window %.0f%%, driver %.0f%%, own %.0f%% (map load %.0f%%)\n",
           vKinds[lKind], Median(vFirst) / Median(Of(1, lKind, "first_frame_ms")), Median(vWindowShare) * 100,
           Median(vDriverShare) * 100, Median(vOwnShare) * 100, Median(vMapShare) * 100);
  }

  if (Max(Of(0, 1, "map_ms")) <= 0) printf("  the game logged no \"Loading map\" line: the map load's part is empty\n");
  const double fLoadingGame = Median(Of(0, 1, "drawn_ms")), fLoadingBare = Median(Of(1, 1, "drawn_ms"));
  const bool bLoadingMet = fLoadingGame <= kLoadingGoal * fLoadingBare;
  printf("  swaps up to the map's first frame: game %.0f, bare window %.0f\n", Median(Of(0, 1, "swaps")),
         Median(Of(1, 1, "swaps")));
  printf("  %-28s %12s %12s\n", "", "game", "bare window");
  printf("  %-28s %9.1f MB %9.1f MB\n", "peak memory (VmHWM)", fGamePeak, fBarePeak);
  printf("  %-28s %9.2f ms %9.2f ms\n", "median frame time", Median(vGameFrame), Median(vBareFrame));
  printf(
      "  files opened up to the first frame: %zu; the map's: %zu, %.1f MB, read once in %.1f ms (page cache "
      "dropped first)\n",
      startFiles.size(), files.size(), fBytes / (1024 * 1024), fReadMs);
  printf("  the map's textures and meshes: %.1f MB; textures the first frame did not draw, made after it: %.0f\n",
         fAssets, Median(Of(0, 1, "waiting")));
  printf("  goal later start's loading screen <= %.1f x the bare window's frame = %.1f ms: %s (%.2f x bare)\n",
         kLoadingGoal, kLoadingGoal * fLoadingBare, bLoadingMet ? "MET" : "MISSED", fLoadingGame / fLoadingBare);
  printf("  goal peak memory <= %.1f x bare + textures and meshes = %.1f MB: %s (%.2f of it)\n", kPeakBareFactor,
         fPeakGoal, bPeakMet ? "MET" : "MISSED", fGamePeak / fPeakGoal);
  return bLoadingMet && bPeakMet ? 0 : 1;
}
