#pragma once
// Playing one scenario with different numbers of logic steps per drawn frame and comparing what
// the logic did: a trace of the whole game state every few steps, a machine kept busy for a run,
// and the comparison of the traces of several runs.
#include <doctest/doctest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameEnemy.h"
#include "Init.h"
#include "MapHandler.h"
#include "PlayRig.h"
#include "Player.h"
#include "ScenarioRig.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

namespace steprig {

/// The whole game state every alEvery logic steps, from the program's first step on: the save
/// digest of the map being played, with each enemy's state and where its body stands and the
/// world's sounds playing, or the screen shown while no map is played.
class cStateTrace : public kes::iUpdateable {
 public:
  cStateTrace(cInit* apInit, int alEvery) : iUpdateable("StateTrace"), mpInit(apInit), mlEvery(alEvery) {}

  void Update(float) override {
    if (++mlStep % mlEvery != 0) return;
    mvStates.push_back("step " + std::to_string(mlStep) + "\n" + State());
  }

  std::vector<std::string> mvStates;

 private:
  std::string State() {
    cMapHandler* pMap = mpInit->mpMapHandler;
    const std::string sContainer = mpInit->mpGame->GetUpdater()->GetCurrentContainerName();
    kes::iCharacterBody* pBody = mpInit->mpPlayer->GetCharacterBody();
    if (sContainer != "Default" || pMap->GetCurrentMapName().empty() || pMap->IsChangingMap() || pBody == nullptr)
      return "screen " + sContainer + "\n";
    std::string s = scenariorig::Digest(mpInit);
    for (tGameEntityIterator it = pMap->GetGameEntityIterator(); it.HasNext();) {
      auto* pEnemy = dynamic_cast<iGameEnemy*>(it.Next());
      if (pEnemy == nullptr || pEnemy->GetCharacterBody() == nullptr) continue;
      s += "enemy " + pEnemy->GetName() + " state " + std::to_string(pEnemy->GetCurrentStateId()) + " at " +
           scenariorig::Fmt(pEnemy->GetCharacterBody()->GetPosition()) + "\n";
    }
    // The sounds the game counts as playing: the ends of sounds drive sound entities and the
    // noises enemies hear. (A stream, such as a voice, ends when the mixer has played it.)
    std::vector<std::string> vSounds;
    for (const kes::cSoundEntry& entry : *mpInit->mpGame->GetSound()->GetSoundHandler()->GetWorldEntryList())
      if (!entry.mbStream) vSounds.push_back(entry.msName);
    std::sort(vSounds.begin(), vSounds.end());
    for (const std::string& sSound : vSounds) s += "sound " + sSound + "\n";
    return s;
  }

  cInit* mpInit;
  int mlEvery;
  int mlStep = 0;
};

/// While it lives, one process per processor spins without end, at a lower priority; they are
/// ended with it.
class cBusyMachine {
 public:
  cBusyMachine() {
    const unsigned int lCount = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned int i = 0; i < lCount; ++i) {
      const pid_t lPid = fork();
      if (lPid == 0) {
        // Ended with the test even if the test is killed, and holding none of its output pipes,
        // so a test runner that waits for them never waits on a spinner.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() == 1) _exit(0);
        const int lNull = open("/dev/null", O_RDWR);
        if (lNull >= 0) {
          dup2(lNull, 0);
          dup2(lNull, 1);
          dup2(lNull, 2);
        }
        // Far below the tests' own priority: the other tests that ctest runs meanwhile keep
        // their pace, while this test's threads still meet processors that are never idle.
        (void)!nice(19);
        volatile unsigned long lSpin = 0;
        for (;;) lSpin = lSpin + 1;
      }
      if (lPid > 0) mvPids.push_back(lPid);
    }
  }
  ~cBusyMachine() {
    for (pid_t lPid : mvPids) kill(lPid, SIGKILL);
    for (pid_t lPid : mvPids) waitpid(lPid, nullptr, 0);
  }
  cBusyMachine(const cBusyMachine&) = delete;
  cBusyMachine& operator=(const cBusyMachine&) = delete;

 private:
  std::vector<pid_t> mvPids;
};

/// A way of handing out the logic steps to the frames.
struct cPattern {
  const char* msName;
  std::vector<int> mvStepsPerFrame;
  bool mbBusy;
};

/// One step per frame, four per frame, and an uneven spread on a machine kept busy.
inline const std::vector<cPattern>& Patterns() {
  static const std::vector<cPattern> vPatterns = {
      {"one step a frame", {1}, false},
      {"four steps a frame", {4}, false},
      {"uneven steps on a busy machine", {3, 1, 1, 6, 2, 1, 5, 2}, true},
  };
  return vPatterns;
}

/// The traces of runs that must be the same: each against the first, failing at the first state
/// that differs, shown whole for both. Not abStrict: the difference is only reported.
inline void CheckSameTraces(const std::vector<std::vector<std::string>>& avTraces, bool abStrict = true) {
  REQUIRE_FALSE(avTraces.empty());
  CHECK(avTraces[0].size() > 3);
  for (size_t lRun = 1; lRun < avTraces.size(); ++lRun) {
    CAPTURE(std::string(Patterns()[lRun].msName));
    const std::vector<std::string>& vFirst = avTraces[0];
    const std::vector<std::string>& vOther = avTraces[lRun];
    const size_t lCommon = std::min(vFirst.size(), vOther.size());
    size_t lDiffer = 0;
    while (lDiffer < lCommon && vFirst[lDiffer] == vOther[lDiffer]) ++lDiffer;
    if (lDiffer < lCommon && abStrict) {
      FAIL_CHECK("the state differs from the first run's:\n" << vOther[lDiffer] << "\nthe first run's:\n" << vFirst[lDiffer]);
    } else if (lDiffer < lCommon) {
      WARN_MESSAGE(false, "the state differs from the first run's:\n" << vOther[lDiffer] << "\nthe first run's:\n" << vFirst[lDiffer]);
    }
    if (abStrict) CHECK(vOther.size() == vFirst.size());
  }
}

/// Plays a scenario once for each pattern and compares the traces: aPlayOne(run, abFirst) makes
/// its driver on the run's root, plays it and checks that run (abFirst for the one-step run).
/// Not abStrict: a difference between the traces is reported, not failed.
template <class tPlayOne>
void PlayEveryPattern(const std::string& asTag, int alEvery, tPlayOne aPlayOne, bool abStrict = true) {
  std::vector<std::vector<std::string>> vTraces;
  for (const cPattern& pattern : Patterns()) {
    CAPTURE(std::string(pattern.msName));
    std::unique_ptr<cBusyMachine> pBusy(pattern.mbBusy ? new cBusyMachine() : nullptr);
    playrig::cPlayRun run(asTag, pattern.mvStepsPerFrame);
    cStateTrace trace(run.Root(), alEvery);
    run.AddUpdate(&trace);
    aPlayOne(run, vTraces.empty());
    vTraces.push_back(trace.mvStates);
  }
  CheckSameTraces(vTraces, abStrict);
}

}  // namespace steprig
