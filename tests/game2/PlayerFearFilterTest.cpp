// The fear filter's build-up of the image trail.

#include "PlayerFearFilter.h"
#include "PlayerHelperRig.h"

using helperrig::kStep;

TEST_CASE("the fear filter builds up at 0.5 a second to 0.58 and restarts only on a change") {
  helperrig::cPlayerRig rig;
  cPlayerFearFilter fear(&rig.init);
  kes::cRendererPostEffects* pTrail = rig.PostEffects();

  fear.SetActive(true);
  CHECK(pTrail->GetImageTrailActive());

  struct cCase {
    int mlSteps;  // updates since switching on
    float mfAlpha;
  };
  // Each update adds 0.5 / 60, so 0.58 is reached in the 70th (69.6 rounded up); the 200 case
  // shows that it stays there.
  const cCase vCases[] = {{30, 0.25f}, {60, 0.5f}, {70, 0.58f}, {200, 0.58f}};
  int lDone = 0;
  for (const cCase& c : vCases) {
    for (; lDone < c.mlSteps; ++lDone) fear.Update(kStep);
    CAPTURE(c.mlSteps);
    CHECK(fear.GetAlpha() == doctest::Approx(c.mfAlpha).epsilon(0.01));
  }

  fear.SetActive(true);  // the present state: nothing restarts
  CHECK(fear.GetAlpha() == doctest::Approx(0.58f));
  fear.SetActive(false);
  CHECK(fear.GetAlpha() == 0);
  // An update while switched off must not start the build-up.
  fear.Update(kStep);
  CHECK(fear.GetAlpha() == 0);
  // A real change starts again from 0, so one update gives a single step of about 0.0083 and not
  // 0.58.
  fear.SetActive(true);
  fear.Update(kStep);
  CHECK(fear.GetAlpha() == doctest::Approx(0.5f * kStep));
}

TEST_CASE("the fear filter does not build up while the player is dead") {
  helperrig::cPlayerRig rig;
  cPlayerFearFilter fear(&rig.init);
  fear.SetActive(true);
  // Death comes after switching on, so it is Update that has to hold the build-up back; a living
  // player would have 0.25 after these 30 updates.
  rig.Player()->SetHealth(0);
  REQUIRE(rig.Player()->IsDead());
  for (int i = 0; i < 30; ++i) fear.Update(kStep);
  CHECK(fear.GetAlpha() == 0);
}
