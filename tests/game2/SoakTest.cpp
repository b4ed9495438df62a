// Every map of the data set (data/maps/*.dae, listed when the test runs) played in the whole
// game, headless, from a clean user folder whose settings start that map at its first start
// position, for a minute of game time under random input from a fixed seed: the default
// bindings' keys (walking, running, crouching, jumping, leaning, the flashlight, the inventory,
// the notebook, now and then Escape into the main menu and back), the pointer moved and clicked,
// all through the window system's event queue. The minute is shared out among the map's start
// positions: each in turn, the next one reached through the map-change script command. No error
// line, and resident memory at the end within 10% of what it was after a warm-up.
//
// The input is drawn once per logic step, so a seed and a step number name a moment of a run.
// KES_SOAK_SECONDS and KES_SOAK_SEED change the game time and the seed (tools/soak.sh sets them).
// KES_SOAK_TRACE names a file that gets a line per step of play: the map, the step and a hash of
// the camera and of every physics body's place, turn and speed, bit for bit. With the same seed,
// two runs must write the same file however the heap lays out their objects
// (tools/heap_order.sh); KES_SOAK_TRACE_BODIES=1 adds each body's values under its step.
#include <SDL2/SDL.h>
#include <doctest/doctest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "DataSetMaps.h"
#include "DeathMenu.h"
#include "Init.h"
#include "Inventory.h"
#include "MainMenu.h"
#include "MapHandler.h"
#include "Notebook.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "graphics/Graphics.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/LowLevelSystem.h"

namespace {

const double kDefaultSeconds = 60.0;
const unsigned kDefaultSeed = 20240611;
/// Memory is first read this long into play, once the map's first frames have filled the caches.
const double kWarmUpSeconds = 5.0;

/// Error lines the shipped data gives under random play, each with its reason. None today.
const std::vector<playrig::cExpectedError> kExpectedErrors = {};

double EnvNumber(const char* asName, double afDefault) {
  const char* sValue = getenv(asName);
  if (sValue == nullptr || *sValue == 0) return afDefault;
  char* pEnd = nullptr;
  const double fValue = strtod(sValue, &pEnd);
  return pEnd != sValue && fValue > 0 ? fValue : afDefault;
}

/// The state of play a step leaves, written as a line of KES_SOAK_TRACE (see the top).
class cStepTrace {
 public:
  cStepTrace() {
    const char* sPath = getenv("KES_SOAK_TRACE");
    if (sPath != nullptr && *sPath != 0) mpFile = fopen(sPath, "a");
    const char* sBodies = getenv("KES_SOAK_TRACE_BODIES");
    mbBodies = sBodies != nullptr && strcmp(sBodies, "1") == 0;
  }
  ~cStepTrace() {
    if (mpFile != nullptr) fclose(mpFile);
  }
  cStepTrace(const cStepTrace&) = delete;
  cStepTrace& operator=(const cStepTrace&) = delete;

  void Write(const std::string& asMap, long alStep, cInit* apInit) {
    if (mpFile == nullptr) return;
    uint64_t lHash = kFnvStart;
    std::string sBodies;
    if (kes::cCamera3D* pCamera = apInit->mpPlayer->GetCamera()) {
      const float vCamera[5] = {pCamera->GetPosition().x, pCamera->GetPosition().y, pCamera->GetPosition().z,
                                pCamera->GetYaw(), pCamera->GetPitch()};
      lHash = Hash(lHash, vCamera, sizeof(vCamera));
    }
    kes::cWorld3D* pWorld = apInit->mpGame->GetScene()->GetWorld3D();
    kes::iPhysicsWorld* pPhysics = pWorld != nullptr ? pWorld->GetPhysicsWorld() : nullptr;
    if (pPhysics != nullptr) {
      kes::cPhysicsBodyIterator bodies = pPhysics->GetBodyIterator();
      while (bodies.HasNext()) {
        kes::iPhysicsBody* pBody = bodies.Next();
        const kes::cMatrixf& mtx = pBody->GetWorldMatrix();
        const kes::cVector3f vSpeed = pBody->GetLinearVelocity();
        lHash = Hash(lHash, pBody->GetName().data(), pBody->GetName().size());
        lHash = Hash(lHash, mtx.m, sizeof(mtx.m));
        lHash = Hash(lHash, &vSpeed.x, sizeof(float) * 3);
        if (mbBodies) {
          char vLine[256];
          const kes::cVector3f vPos = mtx.GetTranslation();
          snprintf(vLine, sizeof(vLine), "  %s %a %a %a speed %a %a %a\n", pBody->GetName().c_str(), vPos.x, vPos.y,
                   vPos.z, vSpeed.x, vSpeed.y, vSpeed.z);
          sBodies += vLine;
        }
      }
    }
    fprintf(mpFile, "%s %ld %016llx\n%s", asMap.c_str(), alStep, static_cast<unsigned long long>(lHash),
            sBodies.c_str());
  }

 private:
  static constexpr uint64_t kFnvStart = 14695981039346656037ull;
  static uint64_t Hash(uint64_t alHash, const void* apData, size_t alBytes) {
    const unsigned char* pByte = static_cast<const unsigned char*>(apData);
    for (size_t i = 0; i < alBytes; ++i) alHash = (alHash ^ pByte[i]) * 1099511628211ull;
    return alHash;
  }

  FILE* mpFile = nullptr;
  bool mbBodies = false;
};

/// A key of the default bindings, how often it is pressed against the others and for how many
/// steps it is held.
struct cSoakKey {
  SDL_Scancode mCode;
  SDL_Keycode mSym;
  int mlWeight;
  int mlMinHold, mlMaxHold;
};

const cSoakKey kKeys[] = {
    {SDL_SCANCODE_W, SDLK_w, 30, 20, 150},         {SDL_SCANCODE_S, SDLK_s, 10, 10, 60},
    {SDL_SCANCODE_A, SDLK_a, 12, 10, 80},          {SDL_SCANCODE_D, SDLK_d, 12, 10, 80},
    {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 8, 30, 200}, {SDL_SCANCODE_LCTRL, SDLK_LCTRL, 4, 2, 4},
    {SDL_SCANCODE_SPACE, SDLK_SPACE, 6, 2, 20},    {SDL_SCANCODE_Q, SDLK_q, 3, 10, 60},
    {SDL_SCANCODE_E, SDLK_e, 3, 10, 60},           {SDL_SCANCODE_F, SDLK_f, 3, 2, 4},
    {SDL_SCANCODE_TAB, SDLK_TAB, 2, 2, 4},         {SDL_SCANCODE_N, SDLK_n, 2, 2, 4},
};

/// One map's run: the start at the first of avStartPositions, then random input in every logic
/// step until the game time is over, each start position taking its share of that time.
class cSoakDriver : public phaserig::cPhaseDriver {
 public:
  cSoakDriver(cInit* apInit, const std::string& asMap, const std::vector<std::string>& avStartPositions,
              double afSeconds, unsigned alSeed)
      // The run ends itself, done, when its time is over; the time-out only catches a hang.
      : cPhaseDriver("SoakDriver", apInit, afSeconds + 30),
        msMap(asMap),
        mvStartPositions(avStartPositions),
        mfSeconds(afSeconds),
        mlSeed(alSeed),
        mRandom(alSeed) {
    StartPhasesAt(0);
  }

  /// Logic steps since play began: with the seed, where a run went wrong.
  long mlStep = 0;
  long mlResidentAfterWarmUp = 0;
  /// Escapes pressed into the main menu.
  int mlEscapes = 0;
  /// Start positions played so far, the first included.
  size_t mlPositionsPlayed = 1;
  /// The start position played now.
  std::string CurrentStartPosition() const { return mvStartPositions[mlPositionsPlayed - 1]; }

 private:
  void EveryStep(bool abPlaying) override {
    if (!abPlaying) return;
    if (mlStep == 0) kes::cMath::Randomize(static_cast<int>(mlSeed));
    ++mlStep;
    mTrace.Write(msMap, mlStep, mpInit);
  }

  /// Random input in every step of play; a phase is a start position's share of the time.
  bool RunPhase(int) override {
    const double t = PlayTime();
    if (t >= mfSeconds) {
      ReleaseAll();
      Finish();
      return false;
    }
    if (mlResidentAfterWarmUp == 0 && t >= kWarmUpSeconds) mlResidentAfterWarmUp = playrig::ResidentKiB();
    const bool bNext = t >= mfSeconds * mlPositionsPlayed / mvStartPositions.size() && InPlay() && NextStartPosition();
    RandomInput();
    return bNext;
  }

  int Roll(int alMin, int alMax) { return std::uniform_int_distribution<int>(alMin, alMax)(mRandom); }
  bool Chance(int alOneIn) { return Roll(1, alOneIn) == 1; }

  /// No menu over the game and no map change under way, so a change now is the only one.
  bool InPlay() const {
    return !mpInit->mpMainMenu->IsActive() && !mpInit->mpDeathMenu->IsActive() && !mpInit->mpMapHandler->IsChangingMap();
  }
  /// The map entered anew at its next start position, as a script moves the player there; false
  /// after the last.
  bool NextStartPosition() {
    if (mlPositionsPlayed >= mvStartPositions.size()) return false;
    const std::string sPos = mvStartPositions[mlPositionsPlayed++];
    mpInit->RunScriptCommand("ChangeMap(\"" + msMap + "\", \"" + sPos + "\", \"\", \"\", 0.2f, 0.2f, \"\", \"\", \"\")");
    return true;
  }

  void RandomInput() {
    // Every draw is made in every step, whatever the game shows, so that a step's input
    // depends on the seed and the step alone.
    const bool bEscape = Chance(2400);
    const bool bNewKey = Chance(12);
    int lPick = Roll(0, TotalWeight() - 1);
    const int lHold = Roll(0, 1000);
    const int lMoveX = Roll(-24, 24), lMoveY = Roll(-16, 16);
    const bool bMove = Chance(2);
    const int lClick = Roll(0, 199);
    const int lClickHold = Roll(2, 30);
    const int lMenuWait = Roll(30, 150);

    for (cHeld& held : mvHeld)
      if (held.mlSteps > 0 && --held.mlSteps == 0) Release(held);
    mvHeld.erase(std::remove_if(mvHeld.begin(), mvHeld.end(), [](const cHeld& h) { return h.mlSteps == 0; }),
                 mvHeld.end());

    // A menu over the game (Escape, or death) is left with Escape after a while; nothing else
    // is pressed there, as its buttons could end the game.
    if (mpInit->mpMainMenu->IsActive() || mpInit->mpDeathMenu->IsActive()) {
      if (mlMenuSteps == 0) mlMenuSteps = lMenuWait;
      if (--mlMenuSteps == 0) Tap(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
      return;
    }
    mlMenuSteps = 0;

    if (bEscape) {
      ReleaseAll();
      ++mlEscapes;
      Tap(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
      return;
    }
    if (bNewKey) {
      const cSoakKey* pKey = kKeys;
      for (const cSoakKey& key : kKeys) {
        if (lPick < key.mlWeight) {
          pKey = &key;
          break;
        }
        lPick -= key.mlWeight;
      }
      if (!IsHeld(pKey->mCode)) {
        playrig::PushKey(pKey->mCode, pKey->mSym, true);
        mvHeld.push_back({pKey->mCode, pKey->mSym, 0, pKey->mlMinHold + lHold % (pKey->mlMaxHold - pKey->mlMinHold + 1)});
      }
    }
    if (bMove) MovePointer(lMoveX, lMoveY);
    // Clicks: mostly the left button (interact), sometimes the right (examine) and the middle
    // (look mode), and the wheel.
    Uint8 lButton = 0;
    if (lClick < 4)
      lButton = SDL_BUTTON_LEFT;
    else if (lClick < 5)
      lButton = SDL_BUTTON_RIGHT;
    else if (lClick < 6)
      lButton = SDL_BUTTON_MIDDLE;
    else if (lClick < 8)
      PushWheel(lClick == 6 ? 1 : -1);
    if (lButton != 0 && !IsHeld(-lButton)) {
      playrig::PushMouseButton(lButton, true);
      mvHeld.push_back({SDL_SCANCODE_UNKNOWN, 0, lButton, lClickHold});
    }
  }

  /// A key or button held down; released when its steps run out.
  struct cHeld {
    SDL_Scancode mCode;
    SDL_Keycode mSym;
    Uint8 mlButton;  // 0 for a key
    int mlSteps;
  };

  bool IsHeld(int alCodeOrMinusButton) const {
    for (const cHeld& held : mvHeld) {
      const int lId = held.mlButton != 0 ? -held.mlButton : static_cast<int>(held.mCode);
      if (lId == alCodeOrMinusButton) return true;
    }
    return false;
  }
  static void Release(const cHeld& aHeld) {
    if (aHeld.mlButton != 0)
      playrig::PushMouseButton(aHeld.mlButton, false);
    else
      playrig::PushKey(aHeld.mCode, aHeld.mSym, false);
  }
  void ReleaseAll() {
    for (const cHeld& held : mvHeld) Release(held);
    mvHeld.clear();
  }
  /// A press now and its release in the next step.
  void Tap(SDL_Scancode aCode, SDL_Keycode aSym) {
    playrig::PushKey(aCode, aSym, true);
    mvHeld.push_back({aCode, aSym, 0, 1});
  }
  static int TotalWeight() {
    int lSum = 0;
    for (const cSoakKey& key : kKeys) lSum += key.mlWeight;
    return lSum;
  }

  /// The pointer moved. The window system's warp gives the game its new place (the game GUI's
  /// pointer) but a motion event without relative amounts, so the motion is handed on as the
  /// button handler hands a real mouse's: to the player's look, or to the pointer of the
  /// inventory or notebook.
  void MovePointer(int alDX, int alDY) {
    auto* pLowLevel = static_cast<kes::cLowLevelGraphicsSDL*>(mpInit->mpGame->GetGraphics()->GetLowLevel());
    SDL_Window* pWindow = pLowLevel->GetWindow();
    int lW = 0, lH = 0;
    SDL_GetWindowSize(pWindow, &lW, &lH);
    mlPointerX = std::clamp(mlPointerX + alDX, 0, std::max(lW - 1, 0));
    mlPointerY = std::clamp(mlPointerY + alDY, 0, std::max(lH - 1, 0));
    SDL_WarpMouseInWindow(pWindow, mlPointerX, mlPointerY);

    // In virtual-screen units, as the mouse reports its motion.
    const kes::cVector2f vSize = pLowLevel->GetVirtualSize();
    const kes::cVector2f vDelta(alDX * vSize.x / std::max(lW, 1), alDY * vSize.y / std::max(lH, 1));
    if (mpInit->mpInventory->IsActive()) {
      mpInit->mpInventory->AddMousePos(vDelta);
    } else if (mpInit->mpNotebook->IsActive()) {
      mpInit->mpNotebook->AddMousePos(vDelta);
    } else if (mpInit->mpPlayer->IsActive()) {
      mpInit->mpPlayer->AddYaw(vDelta.x / vSize.x);
      mpInit->mpPlayer->AddPitch(vDelta.y / vSize.y);
    }
  }
  static void PushWheel(int alY) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = alY;
    SDL_PushEvent(&event);
  }

  std::string msMap;
  std::vector<std::string> mvStartPositions;
  double mfSeconds;
  unsigned mlSeed;
  std::mt19937 mRandom;
  std::vector<cHeld> mvHeld;
  int mlMenuSteps = 0;
  int mlPointerX = 200, mlPointerY = 150;
  cStepTrace mTrace;
};

}  // namespace

TEST_CASE("every start position of every map of the data set stands its share of a minute of random play") {
  const double fSeconds = EnvNumber("KES_SOAK_SECONDS", kDefaultSeconds);
  const unsigned lSeed = static_cast<unsigned>(EnvNumber("KES_SOAK_SEED", kDefaultSeed));
  const std::vector<std::string> vMaps = datasetmaps::MapFiles(kestest::SourcePath("data/maps"));
  REQUIRE_FALSE(vMaps.empty());
  for (const std::string& sMap : vMaps) {
    INFO("map " << sMap << ", seed " << lSeed);
    const std::vector<std::string> vStartPositions =
        datasetmaps::StartPositions(kestest::SourcePath("data/maps/" + sMap));
    REQUIRE_FALSE(vStartPositions.empty());
    playrig::cPlayRun run("soak_home");
    const std::string sSettings = datasetmaps::StartMapSettings(kestest::SourcePath("data"), sMap, vStartPositions[0]);
    REQUIRE_FALSE(sSettings.empty());
    run.WriteSettings(sSettings);
    cSoakDriver driver(run.Root(), sMap, vStartPositions, fSeconds, lSeed);
    INFO("stopped at step " << driver.mlStep << " at start position " << driver.CurrentStartPosition() << ", after "
                            << driver.mlEscapes << " trips to the main menu");
    long lResidentAtEnd = 0;
    const std::string sLog = phaserig::PlayChecked(run, driver, kExpectedErrors, [&] { lResidentAtEnd = playrig::ResidentKiB(); });
    CHECK(driver.mlPositionsPlayed == vStartPositions.size());
    CHECK(sLog.find(" Saving last config") != std::string::npos);
    CHECK(sLog.find("Couldn't find start position") == std::string::npos);
    INFO("resident after the warm-up " << driver.mlResidentAfterWarmUp << " KiB, at the end " << lResidentAtEnd << " KiB");
    CHECK(driver.mlResidentAfterWarmUp > 0);
    CHECK(static_cast<double>(lResidentAtEnd) <= driver.mlResidentAfterWarmUp * 1.10);
  }
}
