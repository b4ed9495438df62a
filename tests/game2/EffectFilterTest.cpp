// The screen filters (dream filter, depth of field, underwater, gas mask) and the effect
// handler's reset, with frames read back and sounds looked up by name.
#include <doctest/doctest.h>

#include "EffectRig.h"
#include "graphics/RendererPostEffects.h"
#include "physics/PhysicsWorld.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

using effectrig::cEffectRig;
using effectrig::Near;
using effectrig::tRGB;

namespace {
const tRGB kGrey = {128, 128, 128};

kes::cSoundHandler* Sounds(cEffectRig& rig) { return rig.mpGame->GetSound()->GetSoundHandler(); }
bool Playing(cEffectRig& rig, const char* asName) { return Sounds(rig)->GetEntry(asName) != nullptr; }
/// Stops every sound and lets the sound module drop them.
void Silence(cEffectRig& rig) {
  Sounds(rig)->StopAll(~0u);
  rig.mpGame->GetSound()->Update(1.0f / 60);
}
}  // namespace

TEST_CASE("the dream filter moves its strength as asked and adds the enlarged frame only with post effects on") {
  cEffectRig rig;
  cEffect_DreamFilter* pDream = rig.Effects()->GetDreamFilter();
  kes::cRendererPostEffects* pPost = rig.mpGame->GetGraphics()->GetRendererPostEffects();

  pDream->Start(0.5f, 0);
  CHECK(pDream->mfAlpha == 0.5f);
  pDream->Start(0.2f, 1);
  rig.Step(17);
  CHECK(pDream->mfAlpha > 0.2f);
  rig.Step();
  CHECK(pDream->mfAlpha == 0.2f);
  CHECK(pDream->mfAlphaSpeed == -1);

  pDream->Start(0.5f, 0);
  pPost->SetActive(false);
  rig.Frame();
  CHECK(Near(rig.At(400, 300), kGrey));
  // Added at half strength: the grey half as bright again.
  pPost->SetActive(true);
  rig.Frame();
  CHECK(Near(rig.At(400, 300), {192, 192, 192}, 4));

  pDream->Stop(0);
  CHECK(pDream->mfAlpha == 0);
  rig.Frame();
  CHECK(Near(rig.At(400, 300), kGrey));
  // A reset keeps the speed.
  pDream->Start(1, 2);
  rig.Effects()->Reset();
  CHECK(pDream->mfAlpha == 0);
  CHECK(pDream->mfAlphaDest == 0);
  CHECK(pDream->mfAlphaSpeed == 2);
  pPost->SetActive(false);
}

TEST_CASE("depth of field fades its strength and keeps off while the user's setting disables it") {
  cEffectRig rig;
  cEffect_DepthOfField* pDof = rig.Effects()->GetDepthOfField();
  kes::cRendererPostEffects* pPost = rig.mpGame->GetGraphics()->GetRendererPostEffects();

  pDof->SetActive(true, 0);
  CHECK(pDof->GetAmount() == 1);
  CHECK(pPost->GetDepthOfFieldActive());
  pDof->SetActive(false, 1);
  rig.Step(58);
  CHECK(pDof->GetAmount() > 0);
  CHECK(pPost->GetDepthOfFieldActive());
  rig.Step(2);
  CHECK(pDof->GetAmount() == 0);
  CHECK_FALSE(pPost->GetDepthOfFieldActive());

  // Disabled, a wish is only kept; enabled again, it shows.
  pDof->SetDisabled(true);
  pDof->SetActive(true, 0);
  CHECK(pDof->GetAmount() == 0);
  CHECK_FALSE(pPost->GetDepthOfFieldActive());
  pDof->SetDisabled(false);
  CHECK(pPost->GetDepthOfFieldActive());
}

TEST_CASE("under water the screen is multiplied by the liquid's colour and changes sound once a second") {
  cEffectRig rig;
  cEffect_Underwater* pWater = rig.Effects()->GetUnderwater();
  float fOxygen = 40, fAdded = 0;
  rig.Targets().mPlayerOxygen = [&] { return fOxygen; };
  rig.Targets().mAddPlayerOxygen = [&](float afAmount) { fAdded += afAmount; };

  pWater->SetActive(true);
  pWater->SetColor(kes::cColor(1, 0.5f, 0, 1));
  CHECK(Playing(rig, "water_dive_down"));
  rig.Step();
  CHECK(Playing(rig, "water_under"));
  rig.Frame();
  CHECK(Near(rig.At(400, 300), {128, 64, 0}, 3));

  // A change within the second after the last is silent.
  Silence(rig);
  pWater->SetActive(false);
  CHECK_FALSE(Playing(rig, "water_leave"));
  rig.Frame();
  CHECK(Near(rig.At(400, 300), kGrey));
  rig.Step(61);
  pWater->SetActive(true);
  CHECK(Playing(rig, "water_dive_down"));

  // Leaving short of air gasps and gives 20 oxygen; with enough air it does not.
  struct cCase {
    float mfOxygen;
    bool mbGasp;
  };
  for (const cCase& c : {cCase{40, true}, cCase{50, false}}) {
    CAPTURE(c.mfOxygen);
    fOxygen = c.mfOxygen;
    fAdded = 0;
    // A step more than the second, for the rounding of sixtieths.
    rig.Step(61);
    Silence(rig);
    pWater->SetActive(false);
    CHECK(Playing(rig, "water_leave"));
    CHECK(Playing(rig, "water_gasp") == c.mbGasp);
    CHECK(fAdded == (c.mbGasp ? 20 : 0));
    rig.Step(61);
    pWater->SetActive(true);
  }
}

TEST_CASE("the gas mask shows its frame, muffles the world and breathes faster at low health") {
  cEffectRig rig;
  cEffect_GasMask* pMask = rig.Effects()->GetGasMask();
  float fHealth = 100;
  rig.Targets().mPlayerHealth = [&] { return fHealth; };

  struct cCase {
    float mfHealth;
    int mlSteps;
  };
  // A breath once the interval is passed: 2.2 s, or 1.6 s below 50 health.
  for (const cCase& c : {cCase{50, 133}, cCase{49, 97}}) {
    CAPTURE(c.mfHealth);
    fHealth = c.mfHealth;
    pMask->SetActive(true);
    CHECK(Playing(rig, "player_gasmask_on"));
    Silence(rig);
    rig.Step(c.mlSteps - 2);
    CHECK_FALSE(Playing(rig, "player_gasmask_breath"));
    rig.Step(2);
    CHECK(Playing(rig, "player_gasmask_breath"));
    CHECK(pMask->GetAlpha() == 1);
    rig.Frame();
    CHECK(Near(rig.At(2, 2), {0, 0, 0}, 8));
    CHECK(Near(rig.At(400, 300), kGrey));
    pMask->SetActive(false);
    CHECK(Playing(rig, "player_gasmask_off"));
    rig.Step(31);
    CHECK(pMask->GetAlpha() == 0);
  }

  // The world is turned down while the mask is on.
  pMask->SetActive(true);
  rig.mpGame->GetSound()->Update(1);
  CHECK(Sounds(rig)->GetVolume() == doctest::Approx(0.3f));
  // On and off within half a second: the frame fades back from where it got to.
  rig.Step(15);
  pMask->SetActive(false);
  const float fReached = pMask->GetAlpha();
  CHECK(fReached == doctest::Approx(0.5f).epsilon(0.02));
  rig.Step(14);
  CHECK(pMask->GetAlpha() > 0);
  rig.Step(2);
  CHECK(pMask->GetAlpha() == 0);
  rig.mpGame->GetSound()->Update(1);
  CHECK(Sounds(rig)->GetVolume() == doctest::Approx(1));
}

TEST_CASE("a reset while every effect runs leaves nothing on screen and the world's gravity as it was") {
  cEffectRig rig;
  cEffectHandler* pEffects = rig.Effects();
  rig.mpGame->GetGraphics()->GetRendererPostEffects()->SetActive(true);
  pEffects->GetFlash()->Start(0, 10, 0);
  pEffects->GetImageFlash()->Start(0, 10, 0, "effect_black.bmp", false, false);
  pEffects->GetSubTitle()->Add(L"Still here", 10, false);
  pEffects->GetSaveEffect()->AutoSave();
  pEffects->GetUnderwater()->SetActive(true);
  pEffects->GetUnderwater()->SetColor(kes::cColor(0, 0, 1, 1));
  pEffects->GetGasMask()->SetActive(true);
  pEffects->GetDreamFilter()->Start(1, 0);
  pEffects->GetShakeScreen()->Start(1, 10, 0, 0);
  pEffects->GetWaveGravity()->Setup(0.5f, 2, 9.8f, 0);
  pEffects->GetWaveGravity()->SetActive(true);
  rig.Step(40);
  rig.Frame();
  CHECK_FALSE(Near(rig.At(400, 300), kGrey));
  const kes::cVector3f vGravity = rig.mpWorld->GetPhysicsWorld()->GetGravity();

  pEffects->Reset();
  rig.Step();
  rig.Frame();
  for (float y : {2.0f, 300.0f, 505.0f, 598.0f}) {
    CAPTURE(y);
    CHECK(Near(rig.At(400, y), kGrey));
    CHECK(Near(rig.At(2, y), kGrey));
  }
  CHECK(pEffects->GetShakeScreen()->GetScreenShake() == kes::cVector3f(0, 0, 0));
  CHECK(rig.mpWorld->GetPhysicsWorld()->GetGravity() == vGravity);
  rig.mpGame->GetGraphics()->GetRendererPostEffects()->SetActive(false);
}
