// The hit effect: overlay rise and fall, the jolt's decay by hit size, the image trail and the
// stop of the body.

#include <cmath>

#include "PlayerDamage.h"
#include "PlayerFearFilter.h"
#include "PlayerHelperRig.h"

using helperrig::kStep;

namespace {
/// Updates until the effect ends; the number of updates it took (capped).
int RunOut(cPlayerDamage& aDamage) {
  // The cap turns an effect that never ends into a failed check in the caller instead of a test
  // that hangs.
  int lSteps = 0;
  while (aDamage.IsActive() && lSteps < 10000) {
    aDamage.Update(kStep);
    ++lSteps;
  }
  return lSteps;
}
}  // namespace

TEST_CASE("a hit's overlay rises at 4.3 and falls at 2.2 a second; a second hit meanwhile is ignored") {
  helperrig::cPlayerRig rig;
  cPlayerDamage damage(&rig.init);
  damage.Start(1, ePlayerDamageType_Ice);
  CHECK(damage.IsActive());
  CHECK(damage.GetType() == ePlayerDamageType_Ice);
  CHECK(rig.PostEffects()->GetImageTrailActive());

  struct cCase {
    int mlStep;
    float mfAlpha;
  };
  // 1/4.3 s up (14 updates), then 1/2.2 s down.
  const cCase vCases[] = {{7, 7 * 4.3f * kStep}, {13, 13 * 4.3f * kStep}, {14, 1}, {34, 1 - 20 * 2.2f * kStep}};
  // Carried over from case to case, so that mlStep counts from the hit and not from the case
  // before.
  int lDone = 0;
  for (const cCase& c : vCases) {
    for (; lDone < c.mlStep; ++lDone) damage.Update(kStep);
    CAPTURE(c.mlStep);
    CHECK(damage.GetAlpha() == doctest::Approx(c.mfAlpha).epsilon(0.02));
  }

  // The first hit still has about 0.27 of its overlay left here, so the second Start falls within
  // the effect.
  float fYaw = damage.GetYawSpeed();
  damage.Start(4, ePlayerDamageType_Poison);
  CHECK(damage.GetType() == ePlayerDamageType_Ice);
  CHECK(damage.GetYawSpeed() == fYaw);

  RunOut(damage);
  CHECK_FALSE(damage.IsActive());
  CHECK_FALSE(rig.PostEffects()->GetImageTrailActive());
}

TEST_CASE("the jolt never tilts down, is bigger and lasts longer for bigger hits, and stops the body") {
  helperrig::cPlayerRig rig;
  struct cCase {
    float mfSize;
  };
  // Sizes must stay in rising order, as the speed and the length of each jolt are compared with
  // those of the size before.
  const cCase vCases[] = {{0.5f}, {1.5f}, {4}};
  float fLastSpeed = 0;
  int lLastSteps = 0;
  for (const cCase& c : vCases) {
    CAPTURE(c.mfSize);
    for (int lSeed = 1; lSeed <= 20; ++lSeed) {
      // Seeded before the hit because the jolt's direction is random; twenty seeds try the pitch
      // rule on many directions.
      kes::cMath::Randomize(lSeed);
      cPlayerDamage damage(&rig.init);
      // Speeds other than 0, one of each sign, so that the zeros after Start can only come from
      // the hit.
      rig.Body()->SetMoveSpeed(kes::eCharDir_Forward, 3);
      rig.Body()->SetMoveSpeed(kes::eCharDir_Right, -2);
      damage.Start(c.mfSize, ePlayerDamageType_BloodSplash);
      CHECK(damage.GetPitchSpeed() >= 0);
      // The jolt direction is normalised: its speed is the size times 1.5.
      float fSpeed = std::hypot(damage.GetYawSpeed(), damage.GetPitchSpeed());
      CHECK(fSpeed == doctest::Approx(c.mfSize * 1.5f));
      CHECK(rig.Body()->GetMoveSpeed(kes::eCharDir_Forward) == 0);
      CHECK(rig.Body()->GetMoveSpeed(kes::eCharDir_Right) == 0);
      if (lSeed == 1) {
        CHECK(fSpeed > fLastSpeed);
        fLastSpeed = fSpeed;
        // Run the jolt alone out: the overlay takes the same time for every size.
        int lSteps = 0;
        while ((damage.GetYawSpeed() != 0 || damage.GetPitchSpeed() != 0) && lSteps < 10000) {
          damage.Update(kStep);
          ++lSteps;
        }
        // Equal counts are allowed, since the length is measured in whole updates.
        CHECK(lSteps >= lLastSteps);
        lLastSteps = lSteps;
      }
    }
  }
}

TEST_CASE("a hit while the fear filter runs leaves the image trail to the fear filter") {
  helperrig::cPlayerRig rig;
  // Must be on before the hit: the end of the effect otherwise switches the trail off, as the
  // first test shows.
  rig.Player()->GetFearFilter()->SetActive(true);
  cPlayerDamage damage(&rig.init);
  damage.Start(2, ePlayerDamageType_BloodSplash);
  RunOut(damage);
  CHECK(rig.PostEffects()->GetImageTrailActive());
}

TEST_CASE("a hit of size 0 or an unknown kind ends cleanly with finite camera angles") {
  helperrig::cPlayerRig rig;
  const ePlayerDamageType vTypes[] = {ePlayerDamageType_LastEnum, static_cast<ePlayerDamageType>(-1)};
  for (ePlayerDamageType type : vTypes) {
    cPlayerDamage damage(&rig.init);
    damage.Start(0, type);
    CHECK(damage.GetType() == ePlayerDamageType_BloodSplash);
    damage.Draw();
    // The overlay alone needs about 14 updates up and 28 down, so 100 leaves ample room.
    CHECK(RunOut(damage) < 100);
    CHECK(std::isfinite(rig.Camera()->GetYaw()));
    CHECK(std::isfinite(rig.Camera()->GetPitch()));
  }
}
