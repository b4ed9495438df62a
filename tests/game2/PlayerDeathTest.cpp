// The death: what it puts away and closes, the camera's sink and roll, the death menu at the
// lowest point and the fades after it.

#include "PlayerDeath.h"
#include "PlayerFlashLight.h"
#include "PlayerGlowStick.h"
#include "PlayerHelperRig.h"

using helperrig::kStep;

TEST_CASE("death closes the screens, puts the lights away and starts the image trail; once only") {
  helperrig::cPlayerRig rig;
  rig.StopSounds();
  cPlayer* pPlayer = rig.Player();
  rig.init.mpInventory->SetActive(true);
  rig.init.mpNotebook->SetActive(true);
  rig.init.mpNumericalPanel->SetActive(true);
  pPlayer->GetFlashLight()->SetActive(true);
  pPlayer->GetGlowStick()->SetActive(true);
  pPlayer->SetOxygen(0);

  pPlayer->SetHealth(0);
  cPlayerDeath* pDeath = pPlayer->GetDeath();
  REQUIRE(pDeath->IsActive());
  CHECK_FALSE(rig.init.mpInventory->IsActive());
  CHECK_FALSE(rig.init.mpNotebook->IsActive());
  CHECK_FALSE(rig.init.mpNumericalPanel->IsActive());
  CHECK_FALSE(pPlayer->GetFlashLight()->IsActive());
  CHECK_FALSE(pPlayer->GetGlowStick()->IsActive());
  CHECK(pPlayer->GetState() == ePlayerState_Normal);
  CHECK(rig.GuiSounds("water_drown") == 1);
  CHECK(rig.PostEffects()->GetImageTrailActive());

  for (int i = 0; i < 10; ++i) pDeath->Update(kStep);
  float fHeight = pDeath->GetHeightOffset();
  pDeath->Start();  // ignored while dying
  CHECK(pDeath->GetHeightOffset() == fHeight);
  CHECK(rig.GuiSounds("water_drown") == 1);

  pDeath->Reset();
  CHECK_FALSE(pDeath->IsActive());
  CHECK(pDeath->GetHeightOffset() == 0);
  CHECK(pDeath->GetRoll() == 0);
  CHECK_FALSE(rig.PostEffects()->GetImageTrailActive());
}

TEST_CASE("the camera sinks at 0.95 a second and rolls up to 65 degrees; the menu opens at the lowest point") {
  struct cCase {
    bool mbCrouched;
    float mfLowest;
  };
  const cCase vCases[] = {{false, -1.3f}, {true, -0.7f}};
  for (const cCase& c : vCases) {
    CAPTURE(c.mbCrouched);
    helperrig::cPlayerRig rig;
    cPlayer* pPlayer = rig.Player();
    if (c.mbCrouched) pPlayer->ChangeMoveState(ePlayerMoveState_Crouch);
    pPlayer->SetHealth(0);
    cPlayerDeath* pDeath = pPlayer->GetDeath();

    // Updates to the lowest point: the first one below it clamps.
    int lFall = static_cast<int>(-c.mfLowest / (0.95f * kStep)) + 1;
    for (int i = 0; i < lFall - 1; ++i) pDeath->Update(kStep);
    CHECK_FALSE(pDeath->IsEnd());
    CHECK_FALSE(rig.init.mpDeathMenu->IsActive());
    CHECK(pDeath->GetHeightOffset() == doctest::Approx(-0.95f * kStep * (lFall - 1)));
    pDeath->Update(kStep);
    CHECK(pDeath->IsEnd());
    CHECK(pDeath->GetHeightOffset() == doctest::Approx(c.mfLowest));
    CHECK(rig.init.mpDeathMenu->IsActive());

    // After the fall: the fade is full 1/0.7 s later, the black starts once the fade passes 0.6.
    struct cFade {
      int mlSteps;
      float mfFade;
      float mfBlack;
    };
    // The fall update already faded one step.
    const cFade vFades[] = {{29, 0.35f, 0}, {51, 0.6067f, 0.45f * kStep}, {85, 1, 35 * 0.45f * kStep}};
    int lDone = 0;
    for (const cFade& f : vFades) {
      for (; lDone < f.mlSteps; ++lDone) pDeath->Update(kStep);
      CAPTURE(f.mlSteps);
      CHECK(pDeath->GetFadeAlpha() == doctest::Approx(f.mfFade).epsilon(0.01));
      CHECK(pDeath->GetBlackAlpha() == doctest::Approx(f.mfBlack).epsilon(0.01));
    }
    for (int i = 0; i < 300; ++i) pDeath->Update(kStep);
    CHECK(pDeath->GetRoll() == doctest::Approx(kes::cMath::ToRad(65)));
    CHECK(pDeath->GetBlackAlpha() == 1);
    pDeath->Draw();
  }
}
