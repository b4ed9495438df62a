// The ear ring's timeline through the sound handler's world volume and the ring's own entry.

#include "PlayerEarRing.h"
#include "PlayerHelperRig.h"

using helperrig::kStep;

namespace {
/// Runs the ring and the sound handler side by side for afSeconds.
void Run(helperrig::cPlayerRig& aRig, cPlayerEarRing& aRing, float afSeconds) {
  int lSteps = static_cast<int>(afSeconds / kStep + 0.5f);
  for (int i = 0; i < lSteps; ++i) {
    aRing.Update(kStep);
    aRig.Sounds()->Update(kStep);
  }
}
}  // namespace

TEST_CASE("a 10 s blast: 3 s deaf, faint world under the ring, then the world back and the ring fading out") {
  helperrig::cPlayerRig rig;
  rig.StopSounds();
  cPlayerEarRing ring(&rig.init, rig.Player());
  kes::cSoundHandler* pSounds = rig.Sounds();

  ring.Start(10);
  REQUIRE(rig.GuiSounds("player_ear_ring") == 1);
  kes::cSoundEntry* pEntry = pSounds->GetEntry("player_ear_ring");
  REQUIRE(pEntry != nullptr);
  CHECK(pEntry->mpSound->GetPriority() == 200);
  CHECK(pEntry->mfNormalVolumeMul == 0);
  CHECK(pEntry->mfNormalVolumeFadeDest == 1);

  // Time since the blast, world volume, deaf phase.
  struct cCase {
    float mfAt;
    float mfWorldVolume;
    bool mbMuffled;
  };
  const cCase vCases[] = {
      {0.5f, 0.4f, true},    // fading out at 1.2 a second
      {2.9f, 0, true},       // deaf
      {3.2f, 0.2f, false},   // faint at 1.5 a second after 3 s
      {9.9f, 0.2f, false},
      {10.2f, 0.9f, false},  // back at 3.5 a second
  };
  float fAt = 0;
  for (const cCase& c : vCases) {
    Run(rig, ring, c.mfAt - fAt);
    fAt = c.mfAt;
    CAPTURE(c.mfAt);
    CHECK(pSounds->GetVolume() == doctest::Approx(c.mfWorldVolume).epsilon(0.05));
    CHECK(ring.IsMuffled() == c.mbMuffled);
  }
  CHECK(ring.GetTime() == 0);
  pEntry = pSounds->GetEntry("player_ear_ring");
  REQUIRE(pEntry != nullptr);
  CHECK(pEntry->mfNormalVolumeFadeDest == 0);
  CHECK(pEntry->mfNormalVolumeFadeSpeed == doctest::Approx(-0.25f));
}

TEST_CASE("a blast during ringing restarts the timing without a second sound; none while dead") {
  helperrig::cPlayerRig rig;
  rig.StopSounds();
  cPlayerEarRing ring(&rig.init, rig.Player());

  ring.Start(10);
  Run(rig, ring, 5);
  CHECK_FALSE(ring.IsMuffled());
  ring.Start(4);
  CHECK(rig.GuiSounds("player_ear_ring") == 1);
  CHECK(ring.IsMuffled());
  CHECK(ring.GetTime() == 4);

  ring.Reset();
  rig.Sounds()->Update(kStep);
  CHECK(rig.GuiSounds("player_ear_ring") == 0);

  rig.Player()->SetHealth(0);
  ring.Start(10);
  CHECK(ring.GetTime() == 0);
  CHECK(rig.GuiSounds("player_ear_ring") == 0);
}

TEST_CASE("the ring survives the sound handler dropping its sound") {
  // The handler deletes an entry when all sounds stop; the ring must not touch it afterwards.
  helperrig::cPlayerRig rig;
  rig.StopSounds();
  cPlayerEarRing ring(&rig.init, rig.Player());
  ring.Start(1);
  rig.StopSounds();
  REQUIRE(rig.GuiSounds("player_ear_ring") == 0);
  Run(rig, ring, 1.5f);  // the end of the ring fades a sound that is gone
  CHECK(ring.GetTime() == 0);
  ring.Start(1);
  rig.StopSounds();
  ring.Stop(true);
  ring.Reset();
  CHECK(rig.GuiSounds("player_ear_ring") == 0);
}
