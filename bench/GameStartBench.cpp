// The game's start-up against a bare window, each run a fresh process (peak memory is per
// process): the game starts as a player's does whose settings turn the logos and the menu off
// (the shipped settings with those two changed, in the user's settings file), so cInit::Init
// loads the start map; it draws the map's first frame and exits; the bare side is an SDL
// program that opens the same 800x600 OpenGL window and draws one frame. Both sides are this
// same program, started with exec, so they pay the same loading and dynamic linking.
//
// Every time is counted from the exec: the parent reads CLOCK_MONOTONIC just before it forks,
// the child reads the same clock at each event and reports it. The events, each swap of the
// window timed after glFinish once the swap has returned:
//   window shown: the window's first swap (the game's comes from the graphics' set-up and shows
//     it cleared, as the bare window's one frame does);
//   first drawn frame: the first swap after it (the game's loading screen); the bare window has
//     none, its one frame stands for it;
//   map's first frame: the first frame of the game's loop, the start map drawn (the bare
//     window's one frame again).
// Two kinds of start, each beside the bare window's, alternating sides, as min/median/max:
//   first start: empty caches: a fresh user folder (so no texture cache) and a fresh, empty
//     driver shader cache (MESA_SHADER_CACHE_DIR) for each run of either side;
//   later start: warm caches: one user folder and one shader cache per side, filled by an
//     untimed run before the timed ones.
// Beside each time, the processor time of the whole process (the rasteriser's threads included)
// from the fork to the map's first frame, which a busy machine changes far less than the clock.
// Then the peak resident memory (VmHWM) of the later starts and the median frame time at
// 800x600 of the start map (frames not limited to the logic rate) beside the bare window's.
//
// Goals, on the map's first frame: a later start within 2 times the bare window's plus the time
// to read the map's files once; a first start within 4 times the bare window's plus that time;
// the peak memory within 2 times the bare window's plus the size of the map's textures and
// meshes. The program fails when any is missed. The machine may be busy with other work: the
// spread is printed beside each median.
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
void NoteSwap();
}

// Every swap of the window in this program, the game's through its graphics back end included,
// comes here first: the real one is SDL's, found behind this definition.
extern "C" void SDL_GL_SwapWindow(SDL_Window* apWindow) {
  typedef void (*tSwap)(SDL_Window*);
  static const tSwap pReal = reinterpret_cast<tSwap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  if (pReal) pReal(apWindow);
  NoteSwap();
}

namespace {

constexpr int kRuns = 5;         // start-up runs per side
constexpr int kFrameRuns = 3;    // frame-time runs per side
constexpr int kWarmFrames = 30;  // frames drawn before frame times are taken
constexpr int kTimedFrames = 120;
constexpr int kReadRuns = 3;
constexpr int kWidth = 800, kHeight = 600;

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
std::vector<double> gvSwapsMs;
bool gbWatchSwaps = true;

long StatusKiB(const char* asKey) {
  std::ifstream status("/proc/self/status");
  std::string sLine;
  const size_t lLen = strlen(asKey);
  while (std::getline(status, sLine)) {
    if (sLine.compare(0, lLen, asKey) == 0) return atol(sLine.c_str() + lLen);
  }
  return 0;
}

void NoteSwap() {
  if (!gbWatchSwaps) return;
  glFinish();
  gvSwapsMs.push_back(MonotonicMs());
}

/// The window's first swap and the first swap after it, as "key=value" pairs: a side with one
/// swap gives it for both.
std::string SwapEvents() {
  const double fShown = gvSwapsMs.empty() ? 0 : gvSwapsMs[0];
  const double fDrawn = gvSwapsMs.size() > 1 ? gvSwapsMs[1] : fShown;
  return "shown_ms=" + std::to_string(fShown) + " drawn_ms=" + std::to_string(fDrawn) +
         " swaps=" + std::to_string(gvSwapsMs.size());
}

//---------------------------------------------------------------------------------------
// The children. Each prints one line of "key=value" pairs on stdout for the parent.

/// The textures and meshes the loaded map holds, as uploaded: every texture's texels at 4
/// bytes (the back end uploads 8-bit RGBA), a third more with its mip chain, six faces for a
/// cube map; every mesh's vertex arrays at their float counts and its 32-bit indices. The same
/// data sit once more in system memory with a software rasteriser, and meshes keep their arrays
/// for physics and shadows: that is what the goal's factor of 2 on the rest leaves room for.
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
      gbWatchSwaps = false;
      mfFirstFrameMs = gvSwapsMs.empty() ? fNow : gvSwapsMs.back();
      mfFirstFrameCpuMs = benchsupport::CpuSeconds() * 1000;
      mfAssetKiB = MapAssetKiB(mpInit->mpGame->GetResources());
      mlWaiting = mpInit->mpGame->GetResources()->GetTextureManager()->GetWaitingNum();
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

/// The bare side: the window with the engine's GL attributes, a cleared frame shown.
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
  double fFirstFrameMs = 0, fFirstFrameCpuMs = 0, fLastMs = 0;
  std::vector<double> vFrameMs;
  const int lFrames = abTimeFrames ? kWarmFrames + kTimedFrames + 1 : 1;
  for (int i = 0; i < lFrames; ++i) {
    glClearColor(0.1f, 0.1f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SDL_GL_SwapWindow(pWindow);
    glFinish();
    const double fNow = MonotonicMs();
    if (i == 0) {
      gbWatchSwaps = false;
      fFirstFrameMs = gvSwapsMs.empty() ? fNow : gvSwapsMs.back();
      fFirstFrameCpuMs = benchsupport::CpuSeconds() * 1000;
    }
    if (i > kWarmFrames) vFrameMs.push_back(fNow - fLastMs);
    fLastMs = fNow;
  }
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

  const double fGameFirst = Median(Of(0, 0, "first_frame_ms")), fBareFirst = Median(Of(1, 0, "first_frame_ms"));
  const double fGameLater = Median(Of(0, 1, "first_frame_ms")), fBareLater = Median(Of(1, 1, "first_frame_ms"));
  const double fGamePeak = Median(Of(0, 1, "peak_kib")) / 1024, fBarePeak = Median(Of(1, 1, "peak_kib")) / 1024;
  const double fAssets = Median(Of(0, 1, "asset_kib")) / 1024;
  const double fFirstGoal = 4 * fBareFirst + fReadMs, fLaterGoal = 2 * fBareLater + fReadMs;
  const double fPeakGoal = 2 * fBarePeak + fAssets;
  const bool bFirstMet = fGameFirst <= fFirstGoal, bLaterMet = fGameLater <= fLaterGoal;
  const bool bPeakMet = fGamePeak <= fPeakGoal;

  printf(
      "  %dx%d, %d runs per side and kind of start, alternating (frame times: %d runs of %d frames), each a fresh "
      "process\n",
      kWidth, kHeight, kRuns, kFrameRuns, kTimedFrames);
  printf("  ms from the fork and exec    %30s %30s %13s\n", "game min / median / max", "bare window min / median / max",
         "median ratio");
  const char* const vKinds[2] = {"first start (empty caches)", "later start (warm caches)"};
  const struct {
    const char* msKey;
    const char* msName;
  } vEvents[] = {{"shown_ms", "window shown"},
                 {"drawn_ms", "first drawn frame"},
                 {"first_frame_ms", "map's first frame"},
                 // Processor time depends far less than the clock on what else the machine runs.
                 {"cpu_ms", "its processor time"}};
  for (int lKind = 0; lKind < 2; ++lKind) {
    printf("  %s\n", vKinds[lKind]);
    for (const auto& event : vEvents) {
      const std::vector<double>& vGame = Of(0, lKind, event.msKey);
      const std::vector<double>& vBare = Of(1, lKind, event.msKey);
      printf("    %-26s %8.1f / %8.1f / %8.1f %8.1f / %8.1f / %8.1f %10.2f x\n", event.msName, Min(vGame),
             Median(vGame), Max(vGame), Min(vBare), Median(vBare), Max(vBare), Median(vGame) / Median(vBare));
    }
  }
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
  printf("  goal later start's map frame <= 2 x bare + read = %.1f ms: %s (%.2f x bare)\n", fLaterGoal,
         bLaterMet ? "MET" : "MISSED", fGameLater / fBareLater);
  printf("  goal first start's map frame <= 4 x bare + read = %.1f ms: %s (%.2f x bare)\n", fFirstGoal,
         bFirstMet ? "MET" : "MISSED", fGameFirst / fBareFirst);
  printf("  goal peak memory <= 2 x bare + textures and meshes = %.1f MB: %s\n", fPeakGoal,
         bPeakMet ? "MET" : "MISSED");
  return bFirstMet && bLaterMet && bPeakMet ? 0 : 1;
}
