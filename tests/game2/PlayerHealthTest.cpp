// The health effects: the heartbeat table, regeneration by difficulty, oxygen under water
// and the low-oxygen pulse.

#include "PlayerHealth.h"
#include "PlayerHelperRig.h"

using helperrig::kStep;

namespace {
/// The health effects with the head under water when the test says so.
class cTestHealth : public cPlayerHealth {
 public:
  using cPlayerHealth::cPlayerHealth;
  // Set by the tests to put the head under water or bring it up, with no water needed in the map.
  bool mbUnderWater = false;

 protected:
  bool HeadUnderWater() override { return mbUnderWater; }
};

// A value outside the three difficulties that regenerate health, so that the health a test sets
// stays put while it counts updates.
constexpr auto kNoRegeneration = static_cast<eGameDifficulty>(3);
}  // namespace

TEST_CASE("the heartbeat table: exactly 50 beats, 25 and 10 take the lower rows") {
  helperrig::cPlayerRig rig;
  rig.init.mDifficulty = kNoRegeneration;
  struct cCase {
    float mfHealth;
    float mfSpeedMul;
    float mfAlphaMul;  // also the beat's volume
    float mfNextCheck;
    int mlBeats;
  };
  // Each threshold is tried on both sides or exactly on it: 50.01 gives no beat, while 50 already
  // falls in the first row.
  const cCase vCases[] = {
      {100, 1, 0, 0, 0},       {50.01f, 1, 0, 0, 0},    {50, 0.8f, 0.5f, 1.7f, 1}, {26, 0.8f, 0.5f, 1.7f, 1},
      {25, 0.6f, 0.75f, 1, 1}, {11, 0.6f, 0.75f, 1, 1}, {10, 0.4f, 1, 0.7f, 1},     {0.5f, 0.4f, 1, 0.7f, 1},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.mfHealth);
    rig.StopSounds();
    rig.Player()->SetHealth(c.mfHealth);
    // No row holds 0.123, so the check also shows that Update writes the multiplier when the
    // player is healthy and it has to return to 1.
    rig.Player()->SetHealthSpeedMul(0.123f);
    cTestHealth health(&rig.init);
    health.Update(kStep);
    CHECK(rig.Player()->GetHealthSpeedMul() == doctest::Approx(c.mfSpeedMul));
    CHECK(health.GetAlphaMul() == doctest::Approx(c.mfAlphaMul));
    CHECK(health.GetTimeCount() == doctest::Approx(c.mfNextCheck));
    CHECK(rig.GuiSounds("player_heartbeat") == c.mlBeats);
  }
}

TEST_CASE("a beat flashes the hurt overlay up, which then fades at 1.5 a second") {
  helperrig::cPlayerRig rig;
  rig.init.mDifficulty = kNoRegeneration;
  rig.Player()->SetHealth(20);
  cTestHealth health(&rig.init);
  health.Update(kStep);  // the beat
  // 18 updates at 3.5 a second give 1.05, which is held at 1; 17 would give only 0.99. At health
  // 20 the next beat is 1 s away, or 60 updates, so none disturbs the 48 updates that follow the
  // first.
  for (int i = 0; i < 18; ++i) health.Update(kStep);
  CHECK(health.GetAlpha() == 1);  // 3.5 a second reaches the top in 18 updates
  for (int i = 0; i < 30; ++i) health.Update(kStep);
  CHECK(health.GetAlpha() == doctest::Approx(1 - 30 * 1.5f * kStep));
  health.Draw();
}

TEST_CASE("health regenerates by difficulty, other values regenerate nothing") {
  helperrig::cPlayerRig rig;
  struct cCase {
    int mlDifficulty;
    float mfPerSec;
  };
  const cCase vCases[] = {{0, 1.4f}, {1, 0.4f}, {2, 0.14f}, {3, 0}};
  for (const cCase& c : vCases) {
    CAPTURE(c.mlDifficulty);
    rig.init.mDifficulty = static_cast<eGameDifficulty>(c.mlDifficulty);
    rig.Player()->SetHealth(60);
    cTestHealth health(&rig.init);
    for (int i = 0; i < 60; ++i) health.Update(kStep);
    // Sixty updates make one second, so the gain equals the rate. The tolerance is about 0.06 at
    // this size, narrow enough to tell 0.14 from no regeneration.
    CHECK(rig.Player()->GetHealth() == doctest::Approx(60 + c.mfPerSec).epsilon(0.001));
  }
}

TEST_CASE("oxygen: the low-oxygen pulse speed by oxygen level, the gasp at each peak, the end after surfacing") {
  helperrig::cPlayerRig rig;
  rig.init.mDifficulty = kNoRegeneration;
  struct cCase {
    float mfOxygen;
    float mfSpeed;
  };
  const cCase vCases[] = {{60, 0}, {49, 1.0f}, {24, 1.8f}, {9, 2.4f}};
  for (const cCase& c : vCases) {
    CAPTURE(c.mfOxygen);
    rig.Player()->SetOxygen(c.mfOxygen);
    cTestHealth health(&rig.init);
    health.mbUnderWater = true;
    health.Update(kStep);
    // Oxygen drains at 3 a second, which is 0.05 in this one update.
    CHECK(rig.Player()->GetOxygen() == doctest::Approx(c.mfOxygen - 3 * kStep));
    CHECK(health.GetLowOxygenSpeed() == doctest::Approx(c.mfSpeed));
  }

  rig.StopSounds();
  rig.Player()->SetOxygen(9);
  cTestHealth health(&rig.init);
  health.mbUnderWater = true;
  // At 2.4 a second the pulse needs 25 updates to reach 1. The 26th lets it turn, so an alpha
  // below 1 together with one gasp shows that the peak was passed.
  for (int i = 0; i < 26; ++i) health.Update(kStep);  // 1/2.4 s to the peak
  CHECK(health.GetLowOxygenAlpha() < 1);
  CHECK(rig.GuiSounds("water_no_air") == 1);

  health.mbUnderWater = false;
  health.Update(kStep);
  CHECK(health.GetLowOxygenSpeed() == 3);
  // Falling at 3 a second from at most 1 takes about 20 updates; the limit of 30 only keeps a
  // pulse that never ends from hanging the test.
  for (int i = 0; i < 30 && health.GetLowOxygenSpeed() > 0; ++i) health.Update(kStep);
  CHECK(health.GetLowOxygenSpeed() == 0);
  CHECK(health.GetLowOxygenAlpha() == 0);
  CHECK(rig.Player()->GetOxygen() > 9);  // refilled at 20 a second
}

TEST_CASE("running out of oxygen kills the player") {
  helperrig::cPlayerRig rig;
  // Less than the 0.05 that one update uses up, so a single update empties the oxygen.
  rig.Player()->SetOxygen(0.01f);
  cTestHealth health(&rig.init);
  health.mbUnderWater = true;
  health.Update(kStep);
  CHECK(rig.Player()->GetHealth() <= 0);
  CHECK(rig.Player()->IsDead());
}
