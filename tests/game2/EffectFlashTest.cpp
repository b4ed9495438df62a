// White and image flashes, screen shake and wave gravity: their timings to the step, what a frame
// shows, and the effect handler's reset.
#include <doctest/doctest.h>

#include <cmath>

#include "EffectRig.h"
#include "math/Math.h"
#include "physics/PhysicsWorld.h"

using effectrig::cEffectRig;
using effectrig::Near;
using effectrig::tRGB;

namespace {
const tRGB kGrey = {128, 128, 128}, kWhite = {255, 255, 255}, kBlack = {0, 0, 0};

/// Steps until the flash goes (at most 1000).
int StepsToEnd(cEffectRig& rig, cEffect_Flash* apFlash) {
  int lSteps = 0;
  while (apFlash->IsActive() && lSteps < 1000) {
    rig.Step();
    ++lSteps;
  }
  return lSteps;
}
}  // namespace

TEST_CASE("a white flash rises, holds and falls over its times, a time of 0 taking one step") {
  cEffectRig rig;
  cEffect_Flash* pFlash = rig.Effects()->GetFlash();

  pFlash->Start(0, 0, 0);
  rig.Step();
  CHECK(pFlash->GetAlpha() == 1);
  rig.Frame();
  CHECK(Near(rig.At(400, 300), kWhite));
  rig.Step();
  CHECK(pFlash->IsActive());
  rig.Step();
  CHECK_FALSE(pFlash->IsActive());
  rig.Frame();
  CHECK(Near(rig.At(400, 300), kGrey));

  // About a second up, one step of hold, about a second down (a step more each way for the
  // rounding of 60 sixtieths).
  pFlash->Start(1, 0, 1);
  rig.Step(30);
  CHECK(pFlash->GetAlpha() == doctest::Approx(0.5f).epsilon(0.01));
  const int lSteps = StepsToEnd(rig, pFlash);
  CHECK(lSteps >= 30 + 1 + 59);
  CHECK(lSteps <= 30 + 1 + 62);
}

TEST_CASE("an image flash shows its image under the white flash and frames itself with white flashes") {
  cEffectRig rig;
  cEffect_Flash* pFlash = rig.Effects()->GetFlash();
  cEffect_ImageFlash* pImage = rig.Effects()->GetImageFlash();

  // A flash at the start: half the fade in up, half down.
  pImage->Start(2, 1, 1, "effect_black.bmp", true, false);
  rig.Step(60);
  CHECK(pFlash->GetAlpha() == doctest::Approx(1).epsilon(1e-4));
  CHECK(pImage->GetAlpha() == doctest::Approx(0.5f).epsilon(0.01));
  CHECK(StepsToEnd(rig, pFlash) <= 63);

  // Once the white flash is gone the black image shows; the white flash lies above it.
  rig.Step(10);
  rig.Frame();
  CHECK(Near(rig.At(400, 300), kBlack));
  pFlash->Start(0, 5, 0);
  rig.Step();
  rig.Frame();
  CHECK(Near(rig.At(400, 300), kWhite));
  rig.Effects()->Reset();

  // A flash at the end of the hold starts in that step and first rises in the next, over the
  // image's whole fade in.
  pImage->Start(1, 0, 1, "effect_black.bmp", false, true);
  while (!pFlash->IsActive() && pImage->IsActive()) rig.Step();
  REQUIRE(pFlash->IsActive());
  CHECK(pFlash->GetAlpha() == 0);
  rig.Step(30);
  CHECK(pFlash->GetAlpha() == doctest::Approx(0.5f).epsilon(0.01));

  // Started again while visible, it rises from where it stands.
  rig.Effects()->Reset();
  pImage->Start(1, 10, 1, "effect_black.bmp", false, false);
  rig.Step(30);
  pImage->Start(1, 10, 1, "effect_black.bmp", false, false);
  rig.Step();
  CHECK(pImage->GetAlpha() == doctest::Approx(31.0f / 60).epsilon(0.01));
}

TEST_CASE("an image flash of a missing image is logged with its name and shows nothing") {
  cEffectRig rig;
  cEffect_ImageFlash* pImage = rig.Effects()->GetImageFlash();
  pImage->Start(0, 1, 0, "no_such_flash.png", false, false);
  CHECK(rig.log.Has("Couldn't load image 'no_such_flash.png'"));
  CHECK_FALSE(pImage->IsActive());
  rig.Step(2);
  rig.Frame();
  CHECK(Near(rig.At(400, 300), kGrey));
}

TEST_CASE("screen shakes: the strongest running amount bounds the offset, and no shake yields NaN") {
  cEffectRig rig;
  cEffect_ShakeScreen* pShake = rig.Effects()->GetShakeScreen();
  kes::cMath::Randomize(7);

  struct cCase {
    const char* msName;
    std::vector<std::array<float, 4>> mvShakes;
    int mlSteps;
    float mfBound;
  };
  const cCase vCases[] = {
      {"two overlapping at full amount", {{0.1f, 5, 0, 0}, {0.3f, 5, 0, 0}}, 30, 0.3f},
      {"half way through a fade in of 1 s", {{0.4f, 5, 1, 0}}, 30, 0.2f},
      {"without fade out", {{0.5f, 0.05f, 0, 0}}, 10, 0.5f},
      {"without any time", {{0.5f, 0, 0, 0}}, 3, 0.0f},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msName);
    pShake->Reset();
    for (const auto& s : c.mvShakes) pShake->Start(s[0], s[1], s[2], s[3]);
    float fLargest = 0;
    for (int i = 0; i < c.mlSteps; ++i) {
      rig.Step();
      const kes::cVector3f v = pShake->GetScreenShake();
      for (float f : {v.x, v.y, v.z}) {
        REQUIRE(std::isfinite(f));
        CHECK(f >= -c.mfBound);
        CHECK(f <= c.mfBound);
        fLargest = std::max(fLargest, std::fabs(f));
      }
    }
    // The offset does reach past the weaker shake.
    if (c.mvShakes.size() == 2) CHECK(fLargest > 0.1f);
  }
  // Every shake over, and after a reset, the offset is zero.
  rig.Step();
  CHECK(pShake->GetScreenShake() == kes::cVector3f(0, 0, 0));
  pShake->Start(1, 10, 0, 0);
  rig.Step();
  rig.Effects()->Reset();
  rig.Step();
  CHECK(pShake->GetScreenShake() == kes::cVector3f(0, 0, 0));
}

TEST_CASE("wave gravity swings the world's gravity and leaves it where it was when switched off") {
  cEffectRig rig;
  cEffect_WaveGravity* pWave = rig.Effects()->GetWaveGravity();
  kes::iPhysicsWorld* pPhysics = rig.mpWorld->GetPhysicsWorld();
  const float kPi = static_cast<float>(M_PI);

  struct cCase {
    const char* msName;
    float mfAngle, mfPeriod;
    int mlAxis;
    int mlSteps;
    kes::cVector3f mvGravity;
  };
  const cCase vCases[] = {
      {"no amplitude on x", 0, 4, 0, 10, {0, -9.8f, 0}},
      {"no amplitude on z", 0, 4, 1, 10, {0, -9.8f, 0}},
      {"a quarter swing on x", kPi / 6, 4, 0, 60, {4.9f, -8.487f, 0}},
      {"a quarter swing on z", kPi / 6, 4, 1, 60, {0, -8.487f, 4.9f}},
      // A period of 0 would make the phase infinite.
      {"a period of 0", kPi / 6, 0, 0, 10, {0, -9.8f, 0}},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msName);
    pWave->Reset();
    pWave->Setup(c.mfAngle, c.mfPeriod, 9.8f, c.mlAxis);
    pWave->SetActive(true);
    rig.Step(c.mlSteps);
    const kes::cVector3f v = pPhysics->GetGravity();
    CHECK(v.x == doctest::Approx(c.mvGravity.x).epsilon(0.01));
    CHECK(v.y == doctest::Approx(c.mvGravity.y).epsilon(0.01));
    CHECK(v.z == doctest::Approx(c.mvGravity.z).epsilon(0.01));
  }

  pWave->Setup(kPi / 6, 4, 9.8f, 0);
  pWave->SetActive(true);
  rig.Step(60);
  const kes::cVector3f vLast = pPhysics->GetGravity();
  rig.Effects()->Reset();
  rig.Step(30);
  CHECK(pPhysics->GetGravity() == vLast);
}
