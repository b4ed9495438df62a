// The fade handler: fade timings to the step, the bars' speeds, and what a frame shows.
#include <doctest/doctest.h>

#include "EffectRig.h"

using effectrig::cEffectRig;
using effectrig::Near;
using effectrig::tRGB;

namespace {
/// Steps until the fade stops (at most 1000), counting those after the call.
int StepsToEnd(cEffectRig& rig) {
  int lSteps = 0;
  while (rig.Fade()->IsActive() && lSteps < 1000) {
    rig.Step();
    ++lSteps;
  }
  return lSteps;
}
}  // namespace

TEST_CASE("fades end after their time, the first 1/60 s inside the call, and from where they stand") {
  cEffectRig rig;
  struct cCase {
    const char* msName;
    bool mbStartBlack;
    bool mbOut;
    float mfTime;
    int mlSteps;
    float mfAlpha;
  };
  const cCase vCases[] = {
      {"out at once", false, true, 0, 0, 1},
      {"in at once", true, false, 0, 0, 0},
      {"out over 2 s", false, true, 2, 119, 1},
      {"in over 1 s from black", true, false, 1, 59, 0},
      {"in over 1 s on a clear screen", false, false, 1, 0, 0},
      {"out at once with a negative time", false, true, -1, 0, 1},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msName);
    rig.Fade()->Reset();
    if (c.mbStartBlack) rig.Fade()->FadeOut(0);
    if (c.mbOut)
      rig.Fade()->FadeOut(c.mfTime);
    else
      rig.Fade()->FadeIn(c.mfTime);
    // Within one step of rounding.
    const int lSteps = StepsToEnd(rig);
    CHECK(lSteps >= c.mlSteps);
    CHECK(lSteps <= c.mlSteps + 1);
    CHECK(rig.Fade()->GetAlpha() == c.mfAlpha);
  }

  // A fade in that interrupts a fade out goes back from where it stands.
  rig.Fade()->Reset();
  rig.Fade()->FadeOut(1);
  rig.Step(29);
  CHECK(rig.Fade()->GetAlpha() == doctest::Approx(0.5f).epsilon(0.01));
  rig.Fade()->FadeIn(1);
  CHECK(StepsToEnd(rig) <= 30);
}

TEST_CASE("the bars take 1.25 s to show and about 1.43 s to go, whatever the fade does") {
  cEffectRig rig;
  rig.Fade()->SetWideScreenActive(true);
  rig.Step(74);
  CHECK(rig.Fade()->GetWideScreenAlpha() < 0.99f);
  rig.Step(1);
  CHECK(rig.Fade()->GetWideScreenAlpha() == doctest::Approx(1).epsilon(1e-5));
  rig.Step(1);
  CHECK(rig.Fade()->GetWideScreenAlpha() == 1);
  rig.Fade()->SetWideScreenActive(false);
  // The step inside a fade moves the bars too.
  rig.Fade()->FadeOut(0);
  rig.Fade()->FadeIn(0);
  rig.Step(83);
  CHECK(rig.Fade()->GetWideScreenAlpha() > 0);
  rig.Step(3);
  CHECK(rig.Fade()->GetWideScreenAlpha() == 0);
}

TEST_CASE("a frame shows the fade over the whole screen and the bars at the top and bottom only") {
  cEffectRig rig;
  const tRGB grey = {128, 128, 128}, black = {0, 0, 0};

  rig.Frame();
  CHECK(Near(rig.At(400, 300), grey));

  rig.Fade()->SetWideScreenActive(true);
  rig.Step(75);
  rig.Frame();
  for (float y : {2.0f, 70.0f, 530.0f, 597.0f}) {
    CAPTURE(y);
    CHECK(Near(rig.At(400, y), black));
  }
  for (float y : {80.0f, 300.0f, 520.0f}) {
    CAPTURE(y);
    CHECK(Near(rig.At(400, y), grey));
  }

  // Half way through a fade out the screen is half dark; at its end black, over everything.
  rig.Fade()->FadeOut(1);
  rig.Step(29);
  rig.Frame();
  CHECK(Near(rig.At(400, 300), {64, 64, 64}, 4));
  rig.Step(31);
  rig.Effects()->GetFlash()->Start(0, 10, 0);
  rig.Step();
  rig.Frame();
  CHECK(Near(rig.At(400, 300), black));
  CHECK(Near(rig.At(10, 10), black));

  // A reset clears fade and bars at once.
  rig.Fade()->Reset();
  rig.Effects()->Reset();
  rig.Frame();
  CHECK(Near(rig.At(400, 10), grey));
  CHECK(Near(rig.At(400, 300), grey));
}
