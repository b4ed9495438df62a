// The flare: its glow time, the light's pulse and dimming, the pause under open screens and
// the throw when put away or burnt out. "Items"/"FlareGlowTime" is 30 in the game's tuning.

#include <memory>

#include "GameEntity.h"
#include "GameEntitySaveData.h"
#include "MapHandler.h"
#include "PlayerFlare.h"
#include "PlayerFlashLight.h"
#include "PlayerGlowStick.h"
#include "PlayerHelperRig.h"
#include "physics/PhysicsBody.h"
#include "scene/Light3DPoint.h"
#include "scene/World3D.h"
#include "system/SerializeClass.h"

using helperrig::kStep;

namespace {
/// The flare with a hand that holds its model, whose light is apLight (null: a model without
/// lights).
class cTestFlare : public cPlayerFlare {
 public:
  cTestFlare(cInit* apInit, kes::iLight3D* apLight) : cPlayerFlare(apInit), mpModelLight(apLight) {}
  bool mbHeld = false;
  kes::iLight3D* mpModelLight;

 protected:
  // Changes at once between Yes and No, so a put-away needs no updates to finish and PuttingAway
  // never occurs here.
  eHandModelHeld ModelHeld() override { return mbHeld ? eHandModelHeld::Yes : eHandModelHeld::No; }
  void PutModelInHand(bool abX) override { mbHeld = abX; }
  // Given whether or not the model is held; only a null mpModelLight makes the flare miss its
  // light.
  kes::iLight3D* ModelLight() override { return mpModelLight; }
};

// Far attenuation given to the model's light before the flare finds it; the dimming and the pulse
// are measured against it.
constexpr float kRadius = 10;
}  // namespace

TEST_CASE("lighting the flare puts the other lights away and starts the glow time afresh") {
  helperrig::cPlayerRig rig;
  kes::iLight3D* pLight = rig.mpWorld->CreateLightPoint("flarelight");
  cPlayer* pPlayer = rig.Player();
  pPlayer->GetFlashLight()->SetActive(true);
  pPlayer->GetGlowStick()->SetActive(true);

  cTestFlare flare(&rig.init, pLight);
  flare.SetActive(true);
  CHECK(flare.IsActive());
  CHECK(flare.mbHeld);
  CHECK_FALSE(pPlayer->GetFlashLight()->IsActive());
  CHECK_FALSE(pPlayer->GetGlowStick()->IsActive());
  CHECK(flare.GetTime() == 30);

  flare.SetTime(12);  // a saved flare keeps its time when set after lighting
  // The first update after lighting only finds the light and burns no time, hence exactly 12 and
  // not 12 less one step.
  flare.Update(kStep);
  CHECK(flare.GetTime() == 12);
  flare.SetActive(false);
  flare.SetActive(true);
  CHECK(flare.GetTime() == 30);
  flare.SetActive(false);
}

TEST_CASE("the flare's light pulses between 0.8 and 1.2 of its radius and dims in the last 30 seconds") {
  helperrig::cPlayerRig rig;
  kes::iLight3D* pLight = rig.mpWorld->CreateLightPoint("flarelight");
  pLight->SetFarAttenuation(kRadius);
  cTestFlare flare(&rig.init, pLight);
  flare.SetActive(true);
  // Above the 30 seconds where dimming starts, so that the 45 case can show a full radius. It has
  // to follow SetActive, which sets the time to 30.
  flare.SetTime(60);

  flare.Update(kStep);  // finds the light, nothing else
  REQUIRE(flare.GetLight() == pLight);
  CHECK(flare.GetTime() == 60);

  // Time left, radius before the pulse.
  struct cCase {
    float mfTimeLeft;
    float mfRadius;
  };
  // Below 30 seconds the radius is the time left / 30 of the full one: 15 s gives 10 * 15 / 30 =
  // 5, and 3 s gives 1. Times must fall from case to case, as one flare burns through them all.
  const cCase vCases[] = {{45, kRadius}, {30, kRadius}, {15, kRadius / 2}, {3, kRadius / 10}};
  // Both start outside the pulse's range, so the first update in the loop replaces them.
  float fMin = 1e9f;
  float fMax = 0;
  for (const cCase& c : vCases) {
    while (flare.GetTime() > c.mfTimeLeft) {
      flare.Update(kStep);
      // Dividing by the dimmed radius leaves the pulse alone, so its limits can be gathered over
      // the whole burn, dimming included.
      float fReach = pLight->GetFarAttenuation() / flare.GetLightRadius();
      fMin = std::min(fMin, fReach);
      fMax = std::max(fMax, fReach);
    }
    CAPTURE(c.mfTimeLeft);
    CHECK(flare.GetLightRadius() == doctest::Approx(c.mfRadius).epsilon(0.01));
  }
  CHECK(fMin == doctest::Approx(0.8f).epsilon(0.01));
  CHECK(fMax == doctest::Approx(1.2f).epsilon(0.01));
}

TEST_CASE("open screens stop the glow time but not the pulse") {
  helperrig::cPlayerRig rig;
  kes::iLight3D* pLight = rig.mpWorld->CreateLightPoint("flarelight");
  pLight->SetFarAttenuation(kRadius);
  cTestFlare flare(&rig.init, pLight);
  flare.SetActive(true);
  // Uses up the update that finds the light, so that the ones counted below would burn time if no
  // screen were open.
  flare.Update(kStep);
  rig.init.mpInventory->SetActive(true);
  float fPulse = flare.GetRadiusMul();
  for (int i = 0; i < 30; ++i) flare.Update(kStep);
  CHECK(flare.GetTime() == 30);
  CHECK(flare.GetRadiusMul() != fPulse);
  rig.init.mpInventory->SetActive(false);
  for (int i = 0; i < 30; ++i) flare.Update(kStep);
  // The 30 updates after closing take 0.5 s off; the 30 under the open inventory took nothing.
  CHECK(flare.GetTime() == doctest::Approx(29.5f));
  flare.SetActive(false);
}

TEST_CASE("a flare that burns out in the hand is thrown as \"Throw\" and lands dark") {
  helperrig::cPlayerRig rig;
  kes::iLight3D* pLight = rig.mpWorld->CreateLightPoint("flarelight");
  pLight->SetFarAttenuation(kRadius);
  cTestFlare flare(&rig.init, pLight);
  flare.SetActive(true);
  flare.SetTime(0.5f);
  // One update finds the light and about 30 burn the half second, so 40 is enough; the cap ends
  // the loop if the flare never goes out.
  for (int i = 0; i < 40 && flare.IsActive(); ++i) flare.Update(kStep);
  CHECK_FALSE(flare.IsActive());
  CHECK_FALSE(flare.mbHeld);
  // No time left, not less: the player's save record takes no negative time.
  CHECK(flare.GetTime() == 0);

  iGameEntity* pThrown = rig.init.mpMapHandler->GetLatestEntity();
  REQUIRE(pThrown != nullptr);
  // Entered in the rig's list, which DeleteEntities clears away.
  rig.mvEntities.push_back(pThrown);
  CHECK(pThrown->GetName() == "Throw");
  REQUIRE_FALSE(pThrown->GetBodies().empty());
  // Without this an entity with no lights would pass the loop below unchecked.
  REQUIRE_FALSE(pThrown->GetLights().empty());
  for (kes::iLight3D* pThrownLight : pThrown->GetLights()) CHECK(pThrownLight->GetFarAttenuation() == 0);
}

TEST_CASE("a throw with time left keeps the light that the time gives, and so does its save record") {
  helperrig::cPlayerRig rig;
  // No model light is needed, since this flare is never updated: its time is set by hand and the
  // thrown entity brings its own light.
  cTestFlare flare(&rig.init, nullptr);
  const std::string sFile = kestest::MakeTempDir("flare_record") + "/flare.sav";
  struct cCase {
    float mfTimeLeft;
    float mfShare;  // of the entity file's light radius
  };
  // The share is the time left / 30, at most 1: 60 s gives 1, 15 s gives 0.5 and a burnt-out flare
  // 0.
  const cCase vCases[] = {{60, 1}, {15, 0.5f}, {0, 0}};
  // Counted beforehand, so that the comparison at the end covers only the throws, saves and loads
  // of this test.
  const int lWarnings = rig.log.Count("WARNING"), lErrors = rig.log.Count("ERROR");
  for (const cCase& c : vCases) {
    CAPTURE(c.mfTimeLeft);
    flare.SetActive(true);
    // Set between lighting and putting away: lighting sets the time to 30, and putting away throws
    // the flare with whatever time it has then.
    flare.SetTime(c.mfTimeLeft);
    flare.SetActive(false);
    iGameEntity* pThrown = rig.init.mpMapHandler->GetLatestEntity();
    REQUIRE(pThrown != nullptr);
    rig.mvEntities.push_back(pThrown);
    REQUIRE_FALSE(pThrown->GetLights().empty());
    const float fThrown = pThrown->GetLights()[0]->GetFarAttenuation();

    // Through a file, as a save game keeps it, into the flare made anew from its entity file
    // once the old one is gone, as a load makes its map anew.
    std::unique_ptr<iGameEntity_SaveData> pSaved(pThrown->CreateSaveData());
    pThrown->SaveToSaveData(pSaved.get());
    REQUIRE(kes::cSerializeClass::SaveToFile(pSaved.get(), kestest::W(sFile), "Entity"));
    std::unique_ptr<iGameEntity_SaveData> pRead(pThrown->CreateSaveData());
    REQUIRE(kes::cSerializeClass::LoadFromFile(pRead.get(), kestest::W(sFile), "Entity"));
    // Copied while the thrown flare still exists; DeleteEntities on the next line ends it, and
    // pThrown must not be used after that.
    const kes::cMatrixf mtxPlace = pThrown->GetTransform();
    rig.DeleteEntities();
    rig.mpWorld->CreateEntity(pRead->msName, mtxPlace, "items_flare_thrown.ent", true);
    iGameEntity* pAgain = rig.init.mpMapHandler->GetLatestEntity();
    REQUIRE(pAgain != nullptr);
    rig.mvEntities.push_back(pAgain);
    // Read before the record is loaded, while the light still has the entity file's own radius,
    // against which both the throw and the load are measured.
    const float fFull = pAgain->GetLights()[0]->GetFarAttenuation();
    pAgain->LoadFromSaveData(pRead.get());

    CHECK(fFull > 0);
    CHECK(fThrown == doctest::Approx(fFull * c.mfShare));
    CHECK(pAgain->GetLights()[0]->GetFarAttenuation() == doctest::Approx(fThrown));
    rig.DeleteEntities();
  }
  CHECK(rig.log.Count("WARNING") == lWarnings);
  CHECK(rig.log.Count("ERROR") == lErrors);
}

TEST_CASE("a flare model without lights is reported every update and does not burn") {
  helperrig::cPlayerRig rig;
  cTestFlare flare(&rig.init, nullptr);
  flare.SetActive(true);
  // The search for the light is repeated in each update, so three updates give three messages, and
  // the glow time stays at its full 30.
  for (int i = 0; i < 3; ++i) flare.Update(kStep);
  CHECK(rig.log.Count("No lights in flare!") == 3);
  CHECK(flare.GetTime() == 30);
  flare.Reset();
  CHECK_FALSE(flare.IsActive());
}

TEST_CASE("a missing or garbled glow time gives 1 second with a warning naming the key") {
  helperrig::cPlayerRig rig;
  // The first text has no Items element at all, the second has the key with a value that is not a
  // number.
  const char* vTexts[] = {"<Player />", "<Items FlareGlowTime=\"long\" />"};
  for (const char* sText : vTexts) {
    CAPTURE(sText);
    kes::cConfigFile config(L"");
    REQUIRE(config.LoadFromText(sText, "game.cfg"));
    kes::cConfigFile* pOld = rig.init.mpGameConfig;
    // Swapped in before the flare is made, because the constructor already reads the glow time.
    // The old pointer goes back at the end of the pass, before config leaves scope.
    rig.init.mpGameConfig = &config;
    // Taken anew for each text, so the second cannot pass on the first one's warning.
    int lBefore = rig.log.Count("FlareGlowTime");
    cTestFlare flare(&rig.init, nullptr);
    CHECK(flare.GetTime() == 1);
    CHECK(rig.log.Count("FlareGlowTime") > lBefore);
    rig.init.mpGameConfig = pOld;
  }
}
