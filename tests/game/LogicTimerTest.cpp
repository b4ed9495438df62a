// Fixed-step timing and the frame counter against a hand-driven application clock.
#include <doctest/doctest.h>

#include <cstdint>
#include <string>

#include "TestSupport.h"
#include "game/FPSCounter.h"
#include "game/LogicTimer.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"

namespace {

uint64_t gNowMs = 0;
uint64_t FakeClock() { return gNowMs; }

// Installs the fake clock for one test and restores SDL's afterwards.
struct cClockRig {
  explicit cClockRig(uint64_t alStartMs) {
    gNowMs = alStartMs;
    kes::SetApplicationClockForTests(&FakeClock);
  }
  ~cClockRig() { kes::SetApplicationClockForTests(nullptr); }
};

// Runs one burst the way the main loop does and answers the steps granted.
int Burst(kes::cLogicTimer& aTimer) {
  int lSteps = 0;
  while (aTimer.WantUpdate()) ++lSteps;
  aTimer.EndUpdateLoop();
  return lSteps;
}

}  // namespace

TEST_CASE("a long stall gives one second of steps and drops the rest of the backlog") {
  cClockRig clock(1000);
  kes::cLogicTimer timer(60, nullptr);

  gNowMs = 4000;  // a 3-second stall
  CHECK(Burst(timer) == 60);
  // The logic time now equals the clock: nothing is due at the same millisecond...
  CHECK(Burst(timer) == 0);
  // ...and exactly one step one millisecond later.
  gNowMs = 4001;
  CHECK(Burst(timer) == 1);
}

TEST_CASE("a burst of exactly the maximum resets the logic time, one step short does not") {
  cClockRig clock(0);
  kes::cLogicTimer timer(60, nullptr);

  SUBCASE("60 steps due: the logic time snaps back to the clock") {
    // Steps start at 0, 16.67, ..., 983.33: all 60 are due at 999, and the logic time
    // would stand at 1000 afterwards without the reset.
    gNowMs = 999;
    CHECK(Burst(timer) == 60);
    gNowMs = 1000;
    CHECK(Burst(timer) == 1);
  }

  SUBCASE("59 steps due: the logic time keeps its fraction") {
    gNowMs = 982;
    CHECK(Burst(timer) == 59);
    gNowMs = 983;  // the next step is due after 983.33
    CHECK(Burst(timer) == 0);
    gNowMs = 984;
    CHECK(Burst(timer) == 1);
  }
}

TEST_CASE("updates per second: truncation, rate changes and bad rates") {
  cClockRig clock(0);

  struct cCase {
    int rate;
    int answered;
  };
  // 1000 / (1000 / 60) lands just below 60 in 64-bit floats.
  const cCase cases[] = {{60, 59}, {50, 50}, {100, 100}, {800, 800}};
  for (const cCase& c : cases) {
    CAPTURE(c.rate);
    kes::cLogicTimer timer(c.rate, nullptr);
    CHECK(timer.GetUpdatesPerSec() == c.answered);
    CHECK(timer.GetStepSize() == doctest::Approx(1.0 / c.rate));
  }

  SUBCASE("a new rate changes the step and resets the logic time, the burst maximum stays") {
    kes::cLogicTimer timer(60, nullptr);
    gNowMs = 500;
    timer.SetUpdatesPerSec(30);
    CHECK(timer.GetStepSize() == doctest::Approx(1.0 / 30));
    CHECK(Burst(timer) == 0);  // the backlog of 500 ms was dropped
    gNowMs = 10500;
    CHECK(Burst(timer) == 60);
  }

  SUBCASE("a rate of 0 or below runs one step a second, with a warning") {
    const std::string sDir = kestest::MakeTempDir("timer_rate");
    kes::SetLogFile(kes::cString::To16Char(sDir + "/kes.log"));
    kes::cLogicTimer timer(0, nullptr);
    timer.SetUpdatesPerSec(-5);
    CHECK(timer.GetUpdatesPerSec() == 1);
    gNowMs = 60000;
    CHECK(Burst(timer) == 1);
    const std::string sLog = kestest::ReadFile(sDir + "/kes.log");
    CHECK(sLog.find("WARNING: Logic update rate 0") != std::string::npos);
    CHECK(sLog.find("WARNING: Logic update rate -5") != std::string::npos);
  }
}

TEST_CASE("Reset drops the backlog and the timer runs on past the 32-bit tick wrap") {
  cClockRig clock(0xFFFFFFFFull - 100);
  kes::cLogicTimer timer(60, nullptr);

  gNowMs += 50;
  timer.Reset();
  CHECK(Burst(timer) == 0);

  gNowMs += 100;  // past 2^32 milliseconds
  CHECK(Burst(timer) == 6);
}

TEST_CASE("the frame counter measures over its update rate") {
  cClockRig clock(10000);
  kes::cFPSCounter counter(nullptr);
  CHECK(counter.GetFPS() == 60.0f);

  gNowMs = 10500;
  for (int i = 0; i < 30; ++i) counter.AddFrame();
  CHECK(counter.GetFPS() == 60.0f);  // half a second: no measurement yet

  gNowMs = 11000;
  counter.AddFrame();
  CHECK(counter.GetFPS() == doctest::Approx(31.0));

  counter.SetUpdateRate(0.5f);
  gNowMs = 11250;
  for (int i = 0; i < 9; ++i) counter.AddFrame();
  gNowMs = 11500;
  counter.AddFrame();
  CHECK(counter.GetFPS() == doctest::Approx(20.0));
}

TEST_CASE("the frame counter measures across the 32-bit tick wrap and far beyond it") {
  // Spans that start below 2^32 ms and end above it, and spans days past it where a
  // 32-bit float of the clock would only resolve steps of several hundred milliseconds.
  struct cCase {
    uint64_t startMs;
    const char* what;
  };
  const cCase cases[] = {{0xFFFFFFFFull - 100, "across the wrap"},
                         {(1ull << 33) + 7, "twice the wrap"},
                         {(1ull << 40) + 3, "years of running"}};
  for (const cCase& c : cases) {
    CAPTURE(c.what);
    cClockRig clock(c.startMs);
    kes::cFPSCounter counter(nullptr);
    counter.SetUpdateRate(0.25f);

    gNowMs = c.startMs + 200;
    for (int i = 0; i < 10; ++i) counter.AddFrame();
    CHECK(counter.GetFPS() == 60.0f);  // 200 ms: still short of the update rate

    gNowMs = c.startMs + 250;
    counter.AddFrame();
    CHECK(counter.GetFPS() == doctest::Approx(44.0));  // 11 frames in 0.25 s

    gNowMs = c.startMs + 400;
    for (int i = 0; i < 3; ++i) counter.AddFrame();
    gNowMs = c.startMs + 750;
    counter.AddFrame();
    CHECK(counter.GetFPS() == doctest::Approx(8.0));  // 4 frames in 0.5 s
  }
}
