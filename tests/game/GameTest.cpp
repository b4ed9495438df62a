// The engine root's main loop on a platform setup without a window: frames, steps, the
// frame limit, the quit request and the shut-down order.
#include <SDL.h>
#include <doctest/doctest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RecordingGraphics.h"
#include "TestGameSetup.h"
#include "TestSupport.h"
#include "ai/AI.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "game/Updateable.h"
#include "game/Updater.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/RenderList.h"
#include "haptic/Haptic.h"
#include "input/Input.h"
#include "physics/Physics.h"
#include "resources/Resources.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "sound/Sound.h"
#include "system/Log.h"
#include "system/Script.h"
#include "system/ScriptManager.h"
#include "system/System.h"

namespace {

typedef std::vector<std::string> tEvents;
tEvents gEvents;

// The clock stands still until the first frame is shown, so no step is due in the loop's
// first pass. From then on every read moves it on by one millisecond: the loop sees time
// pass at a fixed, repeatable pace, a 1/60 s step falling due every 17 or so reads.
uint64_t gNowMs = 0;
bool gbTicking = false;
uint64_t TickingClock() { return gbTicking ? gNowMs++ : gNowMs; }

class cFakeGraphics : public kestest::cRecordingGraphics {
 public:
  void SwapBuffers() override {
    cRecordingGraphics::SwapBuffers();
    gEvents.push_back("swap");
    gbTicking = true;
  }
};

// The test platform setup over cFakeGraphics; events come from SDL's event queue alone.
class cFakeSetup : public kestest::cTestGameSetup {
 public:
  cFakeSetup() : cTestGameSetup(new cFakeGraphics()) {}
  ~cFakeSetup() override { gEvents.push_back("setup deleted"); }

  kes::cHaptic* CreateHaptic() override {
    gEvents.push_back("CreateHaptic");
    return nullptr;
  }
};

// Records steps and frames; ends the loop from inside its Nth step.
class cLoopRecorder : public kes::iUpdateable {
 public:
  cLoopRecorder(kes::cGame* apGame, int alExitAfter)
      : kes::iUpdateable("recorder"), mpGame(apGame), mlExitAfter(alExitAfter) {}

  void OnStart() override { gEvents.push_back("start"); }
  void Update(float) override {
    gEvents.push_back("step");
    if (++mlSteps == mlExitAfter) mpGame->Exit();
  }
  void OnDraw() override { gEvents.push_back("draw"); }
  void OnPostSceneDraw() override { gEvents.push_back("scene"); }
  void OnPostGUIDraw() override { gEvents.push_back("gui"); }
  void OnPostBufferSwap() override { gEvents.push_back("shown"); }
  void OnExit() override { gEvents.push_back("exit"); }

  int mlSteps = 0;

 private:
  kes::cGame* mpGame;
  int mlExitAfter;
};

struct cGameRig {
  std::string msDir;

  cGameRig() : msDir(kestest::MakeTempDir("game_loop")) {
    kes::SetLogFile(kes::cString::To16Char(msDir + "/kes.log"));
    gEvents.clear();
    gNowMs = 100000;
    gbTicking = false;
    kes::SetApplicationClockForTests(&TickingClock);
  }
  ~cGameRig() { kes::SetApplicationClockForTests(nullptr); }

  std::string Log() { return kestest::ReadFile(msDir + "/kes.log"); }
};

int Count(const tEvents& avEvents, const std::string& asWhat) {
  int lCount = 0;
  for (const std::string& s : avEvents) lCount += (s == asWhat);
  return lCount;
}

// Checks that every frame ran its hooks in order and that exactly the steps of the loop
// recorder and one start and exit surround them. Returns the events reduced to
// "step" and "draw".
tEvents CheckFramesAndReduce(const tEvents& avEvents) {
  tEvents reduced;
  REQUIRE(avEvents.size() >= 2);
  CHECK(avEvents.front() == "start");
  for (size_t i = 0; i < avEvents.size(); ++i) {
    if (avEvents[i] == "draw") {
      REQUIRE(i + 4 < avEvents.size());
      CHECK(tEvents(avEvents.begin() + i, avEvents.begin() + i + 5) ==
            tEvents{"draw", "scene", "gui", "swap", "shown"});
      reduced.push_back("draw");
    } else if (avEvents[i] == "step") {
      reduced.push_back("step");
    }
  }
  CHECK(avEvents.back() == "exit");
  return reduced;
}

}  // namespace

/// An engine on the fake setup that asks for 60 steps a second.
kes::cGame* NewGame() {
  kes::cSetupVarContainer vars;
  vars.AddInt("LogicUpdateRate", 60);
  return new kes::cGame(new cFakeSetup(), vars);
}

TEST_CASE("the main loop draws first, then only after steps while the frame limit is on") {
  cGameRig rig;
  auto* pGame = NewGame();
  CHECK(pGame->mbLimitFPS);
  CHECK(pGame->GetHaptic() == nullptr);
  CHECK(pGame->GetUpdater()->GetCurrentContainerName() == "Default");
  CHECK(pGame->GetUpdatesPerSec() == 59);

  cLoopRecorder recorder(pGame, 5);
  pGame->GetUpdater()->AddUpdate("Default", &recorder);
  const int lStepsBefore = kes::glClearUpdateCheck;

  pGame->Run();
  const tEvents reduced = CheckFramesAndReduce(gEvents);

  // The very first pass draws although no step was due.
  REQUIRE(reduced.size() >= 2);
  CHECK(reduced[0] == "draw");
  CHECK(reduced[1] == "step");
  // With the limit on, no two frames without a step between them.
  for (size_t i = 1; i < reduced.size(); ++i) {
    CAPTURE(i);
    CHECK_FALSE((reduced[i] == "draw" && reduced[i - 1] == "draw"));
  }
  // Exit from inside the fifth step ends the loop after that step, whose frame is drawn.
  CHECK(recorder.mlSteps == 5);
  CHECK(reduced.back() == "draw");
  CHECK(reduced[reduced.size() - 2] == "step");

  CHECK(kes::glClearUpdateCheck - lStepsBefore == 5);
  CHECK(pGame->GetGameTime() == doctest::Approx(5.0 / 60.0));
  CHECK(Count(gEvents, "CreateHaptic") == 0);

  delete pGame;
  CHECK(gEvents.back() == "setup deleted");

  const std::string sLog = rig.Log();
  CHECK(sLog.find("Game Running\n") != std::string::npos);
  CHECK(sLog.find(" Medium framerate: ") != std::string::npos);
  CHECK(sLog.rfind("KES Exit was successful!\n") == sLog.size() - 25);
}

TEST_CASE("without the frame limit a frame is drawn on every pass") {
  cGameRig rig;
  auto* pGame = NewGame();
  pGame->mbLimitFPS = false;
  cLoopRecorder recorder(pGame, 3);
  pGame->GetUpdater()->AddGlobalUpdate(&recorder);

  pGame->Run();
  const tEvents reduced = CheckFramesAndReduce(gEvents);
  delete pGame;

  CHECK(recorder.mlSteps == 3);
  // A step falls due only every 17 or so clock reads, so frames without a step between
  // them must appear.
  int lBackToBack = 0;
  for (size_t i = 1; i < reduced.size(); ++i) lBackToBack += (reduced[i] == "draw" && reduced[i - 1] == "draw");
  CHECK(lBackToBack > 0);
}

TEST_CASE("a quit request from the window ends the loop after the step that saw it") {
  cGameRig rig;
  auto* pGame = NewGame();
  cLoopRecorder recorder(pGame, -1);
  pGame->GetUpdater()->AddUpdate("Default", &recorder);

  SDL_Event quit;
  SDL_zero(quit);
  quit.type = SDL_QUIT;
  REQUIRE(SDL_PushEvent(&quit) == 1);

  pGame->Run();
  const tEvents reduced = CheckFramesAndReduce(gEvents);
  delete pGame;

  CHECK(recorder.mlSteps == 1);
  CHECK(reduced == tEvents{"draw", "step", "draw"});
}

TEST_CASE("the update log is emptied on every 500th logic step") {
  cGameRig rig;
  const std::string sUpdateLog = rig.msDir + "/kes_update.log";
  kes::SetUpdateLogFile(kes::cString::To16Char(sUpdateLog));

  struct cCase {
    int lShortOfMultiple;  // steps short of the next multiple of 500 when the loop ends
    bool bEmptied;
  };
  const cCase cases[] = {{1, false}, {0, true}};
  for (const cCase& c : cases) {
    CAPTURE(c.lShortOfMultiple);
    auto* pGame = NewGame();
    const int lSteps = 500 - kes::glClearUpdateCheck % 500 - c.lShortOfMultiple;
    REQUIRE(lSteps > 0);
    cLoopRecorder recorder(pGame, lSteps);
    pGame->GetUpdater()->AddUpdate("Default", &recorder);

    kes::LogUpdate("old");
    pGame->Run();
    delete pGame;
    CHECK(kestest::ReadFile(sUpdateLog) == (c.bEmptied ? "" : "old"));
  }
  kes::SetUpdateLogActive(false);
}

// Jumps the clock half a second in its first step, optionally resetting the logic timer from a
// script there, and ends the loop at the third frame.
class cJumpingStep : public kes::iUpdateable {
 public:
  cJumpingStep(kes::cGame* apGame, kes::iScript* apScript)
      : kes::iUpdateable("jumper"), mpGame(apGame), mpScript(apScript) {}
  void Update(float) override {
    if (++mlSteps != 1) return;
    gNowMs += 500;
    if (mpScript) mpScript->Run("ResetLogicTimer()");
  }
  void OnDraw() override {
    mvStepsAtDraw.push_back(mlSteps);
    if (mvStepsAtDraw.size() == 3) mpGame->Exit();
  }
  std::vector<int> mvStepsAtDraw;

 private:
  kes::cGame* mpGame;
  kes::iScript* mpScript;
  int mlSteps = 0;
};

TEST_CASE("a script resetting the logic timer drops the steps a long action would make up") {
  cGameRig rig;
  kestest::WriteFile(rig.msDir + "/reset.ksc", "void Unused() {}");
  for (bool bReset : {false, true}) {
    CAPTURE(bReset);
    auto* pGame = NewGame();
    pGame->GetResources()->AddResourceDir(rig.msDir, "*");
    kes::iScript* pScript = bReset ? pGame->GetResources()->GetScriptManager()->CreateScript("reset") : nullptr;
    CHECK((pScript != nullptr) == bReset);
    cJumpingStep jumper(pGame, pScript);
    pGame->GetUpdater()->AddUpdate("Default", &jumper);
    pGame->Run();
    REQUIRE(jumper.mvStepsAtDraw.size() == 3);
    // Half a second is 30 steps at 60 a second; after a reset only the few the clock
    // ticks on while the loop reads it.
    if (bReset)
      CHECK(jumper.mvStepsAtDraw[1] <= 5);
    else
      CHECK(jumper.mvStepsAtDraw[1] >= 25);
    if (pScript) pGame->GetResources()->GetScriptManager()->Destroy(pScript);
    delete pGame;
  }
}

// Every step jumps the clock past several steps' worth, as a slow machine would.
class cSlowStep : public kes::iUpdateable {
 public:
  explicit cSlowStep(kes::cGame* apGame) : kes::iUpdateable("slow"), mpGame(apGame) {}
  void Update(float) override {
    ++mlSteps;
    gNowMs += 100;
  }
  void OnDraw() override {
    mvStepsAtDraw.push_back(mlSteps);
    if (mvStepsAtDraw.size() == 6) mpGame->Exit();
  }
  std::vector<int> mvStepsAtDraw;

 private:
  kes::cGame* mpGame;
  int mlSteps = 0;
};

TEST_CASE("with one step a frame, every step is drawn however long the steps take") {
  cGameRig rig;
  for (int lMax : {0, 1}) {
    CAPTURE(lMax);
    gbTicking = false;
    auto* pGame = NewGame();
    // 0 is raised to 1: a loop that never steps would hang the game.
    pGame->SetMaxUpdatesPerFrame(lMax);
    cSlowStep slow(pGame);
    pGame->GetUpdater()->AddUpdate("Default", &slow);
    pGame->Run();
    std::string sSteps;
    for (int l : slow.mvStepsAtDraw) sSteps += std::to_string(l) + " ";
    CHECK(sSteps == "0 1 2 3 4 5 ");
    delete pGame;
  }
  // The default lets the slow steps run in bursts between frames.
  auto* pGame = NewGame();
  cSlowStep slow(pGame);
  pGame->GetUpdater()->AddUpdate("Default", &slow);
  pGame->Run();
  CHECK(slow.mvStepsAtDraw.back() > 10);
  delete pGame;
}

// Notes, in each step, how many times the visibility of the world had been worked out.
class cSightCounter : public kes::iUpdateable {
 public:
  explicit cSightCounter(kes::cGame* apGame) : kes::iUpdateable("sight"), mpGame(apGame) {}
  void Update(float) override {
    mvPasses.push_back(kes::cRenderList::mlGlobalRenderCount);
    // Slow steps: the default lets them run in bursts between frames.
    gNowMs += 100;
    if (mvPasses.size() == 12) mpGame->Exit();
  }
  void OnDraw() override { ++mlFrames; }
  std::vector<int> mvPasses;
  int mlFrames = 0;

 private:
  kes::cGame* mpGame;
};

TEST_CASE("what the camera sees is worked out after every step, however many steps a frame runs") {
  cGameRig rig;
  std::vector<int> vFrames;
  for (int lMax : {1, 60}) {
    CAPTURE(lMax);
    gbTicking = false;
    auto* pGame = NewGame();
    pGame->SetMaxUpdatesPerFrame(lMax);
    kes::cScene* pScene = pGame->GetScene();
    pScene->SetCamera(pScene->CreateCamera3D(kes::eCameraMoveMode_Walk));
    pScene->SetWorld3D(pScene->CreateWorld3D("sight"));
    cSightCounter counter(pGame);
    pGame->GetUpdater()->AddUpdate("Default", &counter);
    pGame->Run();
    REQUIRE(counter.mvPasses.size() == 12);
    // Meshes and particle systems that rest while unseen read this in their step: one pass
    // before each step, whatever was drawn.
    for (size_t i = 1; i < counter.mvPasses.size(); ++i) CHECK(counter.mvPasses[i] - counter.mvPasses[i - 1] == 1);
    vFrames.push_back(counter.mlFrames);
    delete pGame;
  }
  // The two loops drew differently.
  CHECK(vFrames[0] > vFrames[1]);
}
