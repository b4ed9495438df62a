// Surfaces: the surface file with its defaults and faults, effect entries chosen by speed, and
// the impact, scrape and roll effects made in the current 3D world.
#include <doctest/doctest.h>

#include <string>

#include "../scene/ParticleWorldSupport.h"
#include "PhysWorldRig.h"
#include "graphics/ParticleSystem3D.h"
#include "physics/CollideShape.h"
#include "physics/PhysicsBody.h"
#include "physics/SurfaceData.h"

using namespace kes;
using physrig::cFakeRig;
using physrig::cLogCapture;

namespace {

// Checks how surfaces are read from a file and how they turn contact into sounds and particle
// systems. Tests that need the fixture load it through LoadFixture, make a body where one is
// needed, and call the surface's methods directly with chosen speeds instead of running a
// simulation. The body carries state from one call to the next: its contact, its last tested
// position and the scrape or roll sound attached to it. The order of calls inside a test therefore
// matters. Results are read back from the body, the rig's 3D world and the captured log.
cSurfaceData* LoadFixture(cPhysics& aPhysics) {
  REQUIRE(aPhysics.LoadSurfaceData(kestest::DataPath("physics/materials.cfg")));
  cSurfaceData* pMetal = aPhysics.GetSurfaceData("Metal");
  REQUIRE(pMetal != nullptr);
  return pMetal;
}

// The mass decides how the scrape code treats the body: with 0 it is static and may scrape without
// moving, with anything above 0 it must have moved since the last test.
iPhysicsBody* MakeBody(cFakeRig& aRig, const char* asName, float afMass) {
  iPhysicsBody* pBody = aRig.world->CreateBody(asName, aRig.world->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
  pBody->SetMass(afMass);
  return pBody;
}

float MainSpeed(cSoundEntity* apSound) { return apSound->GetSoundEntry(eSoundEntityType_Main)->mfNormalSpeed; }
// The sign gives the direction of the fade: a starting scrape has 3.3, a stopping one -4.3.
float MainFadeSpeed(cSoundEntity* apSound) {
  return apSound->GetSoundEntry(eSoundEntityType_Main)->mfNormalVolumeFadeSpeed;
}

}  // namespace

TEST_CASE("the surface file sets every value or its default") {
  cLogCapture log("surfacefile");
  cFakeRig rig;
  cSurfaceData* pMetal = LoadFixture(rig.physics);
  cSurfaceData* pWood = rig.physics.GetSurfaceData("Wood");
  REQUIRE(pWood != nullptr);

  // The rows are matched by index with the two arrays below, so a new row needs a number at the
  // same place in both; the loop runs by the row count and would read past a shorter array.
  struct {
    const char* what;
    float metal;
    float wood;
  } values[] = {
      {"Elasticity", pMetal->GetElasticity(), pWood->GetElasticity()},
      {"StaticFriction", pMetal->GetStaticFriction(), pWood->GetStaticFriction()},
      {"KineticFriction", pMetal->GetKineticFriction(), pWood->GetKineticFriction()},
      {"MinScrapeSpeed", pMetal->GetMinScrapeSpeed(), pWood->GetMinScrapeSpeed()},
      {"MinScrapeFreq", pMetal->GetMinScrapeFreq(), pWood->GetMinScrapeFreq()},
      {"MinScrapeFreqSpeed", pMetal->GetMinScrapeFreqSpeed(), pWood->GetMinScrapeFreqSpeed()},
      {"MiddleScrapeSpeed", pMetal->GetMiddleScrapeSpeed(), pWood->GetMiddleScrapeSpeed()},
      {"MaxScrapeFreqSpeed", pMetal->GetMaxScrapeFreqSpeed(), pWood->GetMaxScrapeFreqSpeed()},
      {"MaxScrapeFreq", pMetal->GetMaxScrapeFreq(), pWood->GetMaxScrapeFreq()},
      {"MinRollSpeed", pMetal->GetMinRollSpeed(), pWood->GetMinRollSpeed()},
      {"MinRollVolume", pMetal->GetMinRollVolume(), pWood->GetMinRollVolume()},
      {"MiddleRollSpeed", pMetal->GetMiddleRollSpeed(), pWood->GetMiddleRollSpeed()},
      {"MaxRollVolume", pMetal->GetMaxRollVolume(), pWood->GetMaxRollVolume()},
  };
  const float expectedMetal[] = {0.2f, 0.6f, 0.4f, 1.2f, 0.7f, 0.7f, 1.2f, 3, 2, 0.7f, 0.7f, 1.2f, 2};
  // The first four are the same defaults that SurfaceNumbersTest expects for unusable numbers.
  // From MinScrapeFreq on, Metal and Wood agree.
  const float expectedWood[] = {0.5f, 0.3f, 0.3f, 0.7f, 0.7f, 0.7f, 1.2f, 3, 2, 0.7f, 0.7f, 1.2f, 2};
  for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i) {
    INFO(values[i].what);
    CHECK(values[i].metal == doctest::Approx(expectedMetal[i]));
    CHECK(values[i].wood == doctest::Approx(expectedWood[i]));
  }

  CHECK(pMetal->GetPriority() == 2);
  CHECK(pWood->GetPriority() == 1);
  CHECK(pMetal->GetElasticityCombMode() == ePhysicsMaterialCombMode_Min);
  CHECK(pMetal->GetFrictionCombMode() == ePhysicsMaterialCombMode_Max);
  CHECK(pWood->GetElasticityCombMode() == ePhysicsMaterialCombMode_Average);  // "maximum" is no word
  CHECK(pMetal->GetStepType() == "metal");
  CHECK(pMetal->GetMinScrapeContacts() == 2);
  CHECK(pWood->GetMinScrapeContacts() == 4);
  CHECK(pMetal->GetScrapeSoundName() == "scrape_metal");
  // The axes are bits, 1 for x plus 4 for z, and the letters are read in either case with the
  // space ignored.
  CHECK(pMetal->GetRollAxisFlags() == 5);  // "X, z"
  CHECK(pWood->GetRollAxisFlags() == 0);

  REQUIRE(pMetal->GetImpactDataNum() == 3);
  CHECK(pMetal->GetImpactData(1)->GetSoundName() == "impact_metal_med");
  CHECK(pMetal->GetImpactData(1)->GetPSPrio() == 10);
  REQUIRE(pMetal->GetHitDataNum() == 1);
  CHECK(pMetal->GetHitData(0)->GetMinSpeed() == doctest::Approx(3));
  REQUIRE(pWood->GetImpactDataNum() == 1);
  CHECK(pWood->GetImpactData(0)->GetMinSpeed() == doctest::Approx(1));
  CHECK(pWood->GetImpactData(0)->GetPSPrio() == 20);

  SUBCASE("a repeated name keeps its first definition, and a nameless one is skipped") {
    CHECK(pMetal->GetPriority() == 2);
    CHECK(log.Has("WARNING: Surface material 'Metal' already exists"));
    // This world is made after the load, so it holds a material for each loaded surface besides
    // Default. A second Metal or a nameless surface would push the count above 3.
    iPhysicsWorld* pWorld = rig.physics.CreateWorld(true);
    int lMaterials = 0;
    cPhysicsMaterialIterator it = pWorld->GetMaterialIterator();
    while (it.HasNext()) {
      it.Next();
      ++lMaterials;
    }
    CHECK(lMaterials == 3);  // Default, Metal, Wood
  }
}

TEST_CASE("an unreadable surface file is reported and leaves no surface") {
  cLogCapture log("surfacebad");
  std::string dir = kestest::MakeTempDir("surfacefiles");
  // A null text means the file is not written at all, while "" writes an empty one. The damaged
  // text opens Stone completely but closes nothing, so a surface made before the parse error would
  // show up in the lookup below.
  struct {
    const char* what;
    std::string path;
    const char* text;
  } cases[] = {
      {"missing", dir + "/missing.cfg", nullptr},
      {"empty", dir + "/empty.cfg", ""},
      {"damaged", dir + "/damaged.cfg", "<Materials><Material Name=\"Stone\" Elasticity=\"0.1\">"},
  };
  for (const auto& c : cases) {
    INFO(c.what);
    if (c.text) REQUIRE(kestest::WriteFile(c.path, c.text));
    // A fresh rig for each case keeps one load from affecting the next. The log is shared, but the
    // path in the message tells the cases apart.
    cFakeRig rig;
    CHECK_FALSE(rig.physics.LoadSurfaceData(c.path));
    CHECK(log.Has("Couldn't load XML file '" + c.path + "'!\n"));
    CHECK(rig.physics.GetSurfaceData("Stone") == nullptr);
    // A failed load must still leave physics usable: a new world gets its Default material.
    CHECK(rig.physics.CreateWorld(true)->GetMaterialFromName("Default") != nullptr);
  }
}

TEST_CASE("combine words are read in any case; anything else is average") {
  cFakeRig rig;
  struct {
    const char* word;
    ePhysicsMaterialCombMode mode;
  } cases[] = {
      {"average", ePhysicsMaterialCombMode_Average},   {"Min", ePhysicsMaterialCombMode_Min},
      {"MULTIPLY", ePhysicsMaterialCombMode_Multiply}, {"MAX", ePhysicsMaterialCombMode_Max},
      {"maximum", ePhysicsMaterialCombMode_Average},   {"", ePhysicsMaterialCombMode_Average},
      {nullptr, ePhysicsMaterialCombMode_Average},
  };
  for (const auto& c : cases) {
    INFO((c.word ? c.word : "(null)"));
    CHECK(rig.physics.GetCombMode(c.word) == c.mode);
  }
}

TEST_CASE("effect entries are taken in file order by minimum speed") {
  cFakeRig rig;
  cSurfaceData* pMetal = LoadFixture(rig.physics);  // impacts at 5, 2, 1
  // The first entry whose minimum is not above the speed wins: 3 fails 5 and passes 2, giving
  // entry 1. The limit itself counts, so 1 reaches entry 2, while 0.5 reaches none.
  CHECK(pMetal->GetImpactDataFromSpeed(3) == pMetal->GetImpactData(1));
  CHECK(pMetal->GetImpactDataFromSpeed(7) == pMetal->GetImpactData(0));
  CHECK(pMetal->GetImpactDataFromSpeed(1) == pMetal->GetImpactData(2));
  CHECK(pMetal->GetImpactDataFromSpeed(0.5f) == nullptr);
  CHECK(pMetal->GetHitDataFromSpeed(2) == nullptr);

  // With the minimums rising, the entry at 1 already accepts 9, so those at 2 and 5 are never
  // reached. Entries must be listed from the highest minimum down.
  cSurfaceData rising("Rising", &rig.physics, nullptr);
  for (float fSpeed : {1.0f, 2.0f, 5.0f}) rising.CreateImpactData(fSpeed);
  for (float fSpeed : {1.0f, 3.0f, 9.0f}) CHECK(rising.GetImpactDataFromSpeed(fSpeed) == rising.GetImpactData(0));
}

TEST_CASE("impact sounds obey the limiter; impact particle systems do not") {
  cFakeRig rig{true, {"sparks", "sparks_big", "splinters"}};
  cSurfaceData* pMetal = LoadFixture(rig.physics);
  iPhysicsBody* pBody = MakeBody(rig, "crate", 1);

  // Seven rounds are one more than the limiter lets through without a physics update, so six
  // sounds remain. The count of seven systems also shows that OnImpact makes none itself; they
  // come from CreateImpactEffect.
  for (int i = 0; i < 7; ++i) {
    pMetal->OnImpact(3, cVector3f(1, 2, 3), 1, pBody);
    pMetal->CreateImpactEffect(3, cVector3f(1, 2, 3), 1, nullptr);
  }
  CHECK(rig.CountSounds("impact_metal_med") == 6);
  CHECK(pBody->HasImpact());
  cSoundEntity* pSound = rig.world3D.GetSoundEntity("Impact");
  REQUIRE(pSound != nullptr);
  physrig::CheckVec(pSound->GetWorldPosition(), cVector3f(1, 2, 3));

  int lSystems = 0;
  cParticleSystem3DIterator it = rig.world3D.GetParticleSystemIterator();
  while (it.HasNext()) {
    cParticleSystem3D* pPS = it.Next();
    CHECK(pPS->GetName() == "ImpactPS");
    CHECK(pPS->GetDataName() == "sparks");
    ++lSystems;
  }
  CHECK(lSystems == 7);

  SUBCASE("an impact below every entry, or without a 3D world, makes no sound") {
    // A second of physics time frees the limiter again, so the silence that follows comes from the
    // low speed and the missing world, not from the limit. The count stays at the six earlier
    // sounds.
    rig.physics.Update(1);
    pMetal->OnImpact(0.5f, cVector3f(0, 0, 0), 1, pBody);
    rig.physics.SetGameWorld(nullptr);
    pMetal->OnImpact(9, cVector3f(0, 0, 0), 1, pBody);
    CHECK(rig.CountSounds() == 6);
    CHECK(rig.physics.CanPlayImpact());
  }
}

TEST_CASE("the impact particle system is chosen across both surfaces by priority") {
  cFakeRig rig{true, {"sparks", "sparks_big", "splinters"}};
  cSurfaceData* pMetal = LoadFixture(rig.physics);
  cSurfaceData* pWood = rig.physics.GetSurfaceData("Wood");
  struct {
    float speed;
    cSurfaceData* other;
    const char* expected;  // null: no system
  } cases[] = {
      {3, nullptr, "sparks"},      // own entry only
      {3, pWood, "splinters"},     // wood's priority 20 beats 10
      {6, pWood, "splinters"},     // and beats 5
      {1.5f, pWood, "splinters"},  // own entry has no system; wood's has one
      {3, pMetal, "sparks"},       // the same surface is not asked twice
      {0.5f, pWood, nullptr},      // no entry reached on either side
      {0, pWood, nullptr},         // no speed, no effect
  };
  for (const auto& c : cases) {
    INFO(c.speed);
    // The cases share one system name, so the system of the previous case has to go first;
    // otherwise a case that expects none would find the old one.
    rig.world3D.DestroyParticleSystem(rig.world3D.GetParticleSystem("ImpactPS"));
    pMetal->CreateImpactEffect(c.speed, cVector3f(0, 0, 0), 1, c.other);
    cParticleSystem3D* pPS = rig.world3D.GetParticleSystem("ImpactPS");
    if (c.expected) {
      REQUIRE(pPS != nullptr);
      CHECK(pPS->GetDataName() == c.expected);
    } else {
      CHECK(pPS == nullptr);
    }
  }
}

TEST_CASE("a scrape starts at its minimum speed, follows the speed and fades below the stop speed") {
  cFakeRig rig;
  cSurfaceData* pMetal = LoadFixture(rig.physics);  // min scrape 1.2, 2 contacts, middle 1.2
  iPhysicsBody* pBody = MakeBody(rig, "crate", 1);
  iPhysicsBody* pFloor = MakeBody(rig, "floor", 0);
  float fX = 0;
  // Each call moves the body by 0.1 before the test, because a dynamic body in an unchanged
  // position counts as not sliding and would lose its sound.
  auto slide = [&](float afSpeed, int alContacts = 2, iPhysicsBody* apOther = nullptr) {
    fX += 0.1f;
    pBody->SetPosition(cVector3f(fX, 0, 0));
    pMetal->OnSlide(afSpeed, cVector3f(fX, 0, 0), alContacts, pBody, apOther ? apOther : pFloor);
  };

  // The first call is too slow, 1.1 against 1.2; the second is fast enough but has one contact
  // where Metal asks for two.
  slide(1.1f);
  slide(2, 1);
  CHECK(pBody->GetScrapeSoundEntity() == nullptr);

  slide(1.2f);
  cSoundEntity* pScrape = pBody->GetScrapeSoundEntity();
  REQUIRE(pScrape != nullptr);
  CHECK(pScrape->GetData()->GetName() == "scrape_metal.snt");
  CHECK(pBody->GetScrapeBody() == pFloor);
  CHECK(pBody->HasSlide());
  CHECK_FALSE(pScrape->IsSaved());
  CHECK(MainFadeSpeed(pScrape) == doctest::Approx(3.3f));

  // The frequency runs from 0.7 at speed 0.7 to 1 at 1.2 and on to 2 at 3, and is held at both
  // ends. So 2.1 gives 1 + 0.9 / 1.8 = 1.5, and 0.95 gives 0.7 + 0.3 * 0.25 / 0.5 = 0.85. Even 0.6
  // stays above the stop speed of 0.5, so the same sound goes on.
  struct {
    float speed;
    float freq;
  } freqs[] = {{2.1f, 1.5f}, {3.5f, 2}, {1.2f, 1}, {0.95f, 0.85f}, {0.6f, 0.7f}};
  for (const auto& c : freqs) {
    INFO(c.speed);
    slide(c.speed);
    REQUIRE(pBody->GetScrapeSoundEntity() == pScrape);
    CHECK(MainSpeed(pScrape) == doctest::Approx(c.freq));
  }

  SUBCASE("another partner leaves the sound alone") {
    iPhysicsBody* pOther = MakeBody(rig, "other", 0);
    // A speed of 0.1 would stop the scrape if it came from the floor, but the sound belongs to the
    // pair that started it.
    slide(0.1f, 2, pOther);
    CHECK(pBody->GetScrapeSoundEntity() == pScrape);
  }
  SUBCASE("below max(1.2 - 0.7, 0.02) the sound fades out with 4.3") {
    slide(0.45f);
    // The body lets go of the sound at once, while the entity lives on to fade; a new scrape can
    // then start without waiting for it.
    CHECK(pBody->GetScrapeSoundEntity() == nullptr);
    CHECK(pBody->GetScrapeBody() == nullptr);
    CHECK(pScrape->IsFadingOut());
    CHECK(MainFadeSpeed(pScrape) == doctest::Approx(-4.3f));
  }
  SUBCASE("a dynamic body that did not move counts as not sliding") {
    // Neither call moves the body, so it ends without a sound although speed 2 is above the
    // starting speed.
    pMetal->OnSlide(2, cVector3f(0, 0, 0), 2, pBody, pFloor);
    pMetal->OnSlide(2, cVector3f(0, 0, 0), 2, pBody, pFloor);
    CHECK(pBody->GetScrapeSoundEntity() == nullptr);
    CHECK(pScrape->IsFadingOut());
  }
}

TEST_CASE("a dynamic body at rest since the last test gets no scrape sound") {
  cFakeRig rig;
  cSurfaceData* pMetal = LoadFixture(rig.physics);
  iPhysicsBody* pBody = MakeBody(rig, "crate", 1);
  // The last tested position starts at the identity, so this move alone makes the first slide
  // count as motion.
  pBody->SetPosition(cVector3f(1, 0, 0));
  pMetal->OnSlide(2, cVector3f(0, 0, 0), 2, pBody, nullptr);
  REQUIRE(pBody->GetScrapeSoundEntity() != nullptr);

  iPhysicsBody* pResting = MakeBody(rig, "resting", 1);
  pMetal->OnSlide(2, cVector3f(0, 0, 0), 2, pResting, nullptr);  // still at the identity it started with
  CHECK(pResting->GetScrapeSoundEntity() == nullptr);

  iPhysicsBody* pStatic = MakeBody(rig, "static", 0);
  pMetal->OnSlide(2, cVector3f(0, 0, 0), 2, pStatic, nullptr);
  CHECK(pStatic->GetScrapeSoundEntity() != nullptr);
}

TEST_CASE("the roll sound follows the rotation about the surface's roll axes") {
  cFakeRig rig;
  cSurfaceData* pMetal = LoadFixture(rig.physics);  // roll axes x and z
  iPhysicsBody* pBall = MakeBody(rig, "ball", 1);
  pBall->SetPosition(cVector3f(0, 3, 0));
  cPhysicsContactData contact;

  pBall->SetAngularVelocity(cVector3f(0, 5, 0));  // about y: not rolling
  // Rolling needs a contact as well as rotation. Setting it here leaves the axis as the only
  // reason for the silence.
  pBall->OnCollide(pBall, &contact);
  pMetal->UpdateRollEffect(pBall);
  CHECK(pBall->GetRollSoundEntity() == nullptr);

  // The sign of the rotation does not matter: -2 about z is as good as 2.
  pBall->SetAngularVelocity(cVector3f(0, 0, -2));
  pMetal->UpdateRollEffect(pBall);
  cSoundEntity* pRoll = pBall->GetRollSoundEntity();
  REQUIRE(pRoll != nullptr);
  CHECK(pRoll->GetData()->GetName() == "roll_metal.snt");
  physrig::CheckVec(pRoll->GetWorldPosition(), cVector3f(0, 3, 0));

  pBall->SetAngularVelocity(cVector3f(0.9f, 0, 0));
  pMetal->UpdateRollEffect(pBall);
  cSoundEntry* pEntry = pRoll->GetSoundEntry(eSoundEntityType_Main);
  // Between the minimum 0.7 and the middle 1.2, speed 0.9 gives 0.7 + 0.3 * 0.2 / 0.5 = 0.82, used
  // for both frequency and volume.
  CHECK(pEntry->mfNormalSpeed == doctest::Approx(0.82f));
  CHECK(pEntry->mfNormalVolumeFadeDest == doctest::Approx(0.82f));
  CHECK(pEntry->mfNormalVolumeFadeSpeed == doctest::Approx(4));

  pBall->SetAngularVelocity(cVector3f(2, 0, 0));
  pMetal->UpdateRollEffect(pBall);
  CHECK(pEntry->mfNormalVolumeFadeDest == doctest::Approx(1));  // 1.44, capped

  SUBCASE("a step without contact fades it out") {
    // This clears the contact set by OnCollide. The ball still turns at 2 about x, so only the
    // lost contact can end the sound.
    pBall->UpdateBeforeSimulate(1.0f / 60);
    pMetal->UpdateRollEffect(pBall);
    CHECK(pBall->GetRollSoundEntity() == nullptr);
    CHECK(pRoll->IsFadingOut());
  }
}

TEST_CASE("a silent sound handler lets no scrape, roll or impact particle system start") {
  cFakeRig rig;
  cSurfaceData* pMetal = LoadFixture(rig.physics);
  // Mass 0 and the four contacts used below rule out lack of movement or too few contacts as the
  // reason for a missing scrape.
  iPhysicsBody* pBody = MakeBody(rig, "crate", 0);
  rig.sound.GetSoundHandler()->SetSilent(true);

  cPhysicsContactData contact;
  pBody->OnCollide(pBody, &contact);
  pBody->SetAngularVelocity(cVector3f(3, 0, 0));
  pMetal->UpdateRollEffect(pBody);
  pMetal->OnSlide(2, cVector3f(0, 0, 0), 4, pBody, nullptr);
  pMetal->CreateImpactEffect(3, cVector3f(0, 0, 0), 4, nullptr);
  CHECK(rig.CountSounds() == 0);
  CHECK(rig.world3D.GetParticleSystem("ImpactPS") == nullptr);
}
