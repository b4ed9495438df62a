// Objects that lure enemies, on real physics with real path nodes: the shipped piece of meat draws
// a dog of a listed kind within its reach, which walks to it and eats it, and the meat goes; other
// kinds and dogs farther off stay where they are; a dog that turns away on the way is not drawn
// again; and a game saved while a dog walks to the meat lures it anew once loaded.

#include <doctest/doctest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "EnemyRig.h"
#include "GameObject.h"
#include "GameTrigger.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "sound/SoundEntityData.h"

using enemyrig::cEnemyRig;
using enemyrig::kStep;
using kes::cVector3f;

namespace {

// The player stands far off in the dark, out of the dogs' sight.
const cVector3f kPlayerFeet(18, 0, 18);
// Where the meat is put down, a little above the floor so that it settles.
const cVector3f kMeatPos(0, 0.1f, 0);
// The shipped meat's reach and meal.
const float kMeatReach = 7, kMeatMeal = 25;

/// The meat's entity file with "AttractIsEaten" false, under a name of its own.
void AddUneatenMeat(cEnemyRig& rig) {
  std::string sText = kestest::ReadFile(kestest::SourcePath("data/entities/meat.ent"));
  const std::string sEaten = "AttractIsEaten=\"true\"";
  const size_t lAt = sText.find(sEaten);
  REQUIRE(lAt != std::string::npos);
  sText.replace(lAt, sEaten.size(), "AttractIsEaten=\"false\"");
  const std::string sDir = kestest::MakeTempDir("lure_uneaten");
  REQUIRE(kestest::WriteFile(sDir + "/meat_uneaten.ent", sText));
  rig.mPlayer.rig.mpGame->GetResources()->AddResourceDir(sDir, "*");
}

cGameObject* Meat(cEnemyRig& rig, const std::string& asFile = "meat.ent") {
  auto* pMeat =
      dynamic_cast<cGameObject*>(rig.mPlayer.rig.Create(asFile, "Meat", kes::cMath::MatrixTranslate(kMeatPos)));
  REQUIRE(pMeat != nullptr);
  return pMeat;
}

/// A step of the rig and of the meat, as long as the meat has not gone.
void Step(cEnemyRig& rig, cGameObject* apMeat) {
  rig.Steps(1);
  if (!apMeat->GetDestroyMe()) apMeat->OnUpdate(kStep);
}

float MeatToFeet(cGameObject* apMeat, iGameEnemy* apDog) {
  return (apDog->GetCharacterBody()->GetFeetPosition() - apMeat->GetBodies()[0]->GetWorldPosition()).Length();
}

/// What became of one lure.
struct cLureNotes {
  bool mbLured = false;   // the dog walked to the meat, marked as drawn
  bool mbEating = false;  // the dog ate
  float mfEatTime = 0;    // the meal's length it was given
  float mfGoneAt = 1e9f;  // its feet's distance from the meat when the meat went
  bool mbGone = false;
};

/// Runs up to afSeconds or until the meat has gone and a second more has passed.
cLureNotes Watch(cEnemyRig& rig, cGameObject* apMeat, iGameEnemy* apDog, float afSeconds) {
  cLureNotes notes;
  int lAfter = -1;
  for (int i = 0; i < static_cast<int>(afSeconds * 60) && lAfter != 0; ++i) {
    Step(rig, apMeat);
    if (lAfter > 0) --lAfter;
    if (apMeat->GetCurrentAttractEnemy() == apDog && apDog->mbAttracted &&
        apDog->GetCurrentStateId() == eEnemyStateId_MoveTo)
      notes.mbLured = true;
    if (apDog->GetCurrentStateId() == eEnemyStateId_Eat) {
      notes.mbEating = true;
      notes.mfEatTime = apDog->mfEatTime;
    }
    if (apMeat->GetDestroyMe() && !notes.mbGone) {
      notes.mbGone = true;
      notes.mfGoneAt = MeatToFeet(apMeat, apDog);
      lAfter = 60;
      // The map handler deletes it at its next update: the rig must not delete it again.
      std::vector<iGameEntity*>& vMade = rig.mPlayer.rig.mvEntities;
      vMade.erase(std::remove(vMade.begin(), vMade.end(), apMeat), vMade.end());
    }
  }
  return notes;
}

enum eOutcome { eOutcome_Stays, eOutcome_Eaten, eOutcome_GoneUneaten };

}  // namespace

TEST_CASE("the meat draws a dog of its kind within reach, which eats it; other kinds and farther dogs stay") {
  struct cCase {
    const char* msCase;
    const char* msSubType;
    float mfDogX;
    const char* msFile;
    eOutcome mOutcome;
  };
  const cCase vCases[] = {
      {"a dog 5 m off", "Dog", -5, "meat.ent", eOutcome_Eaten},
      {"a kind the meat does not list", "Spider", -5, "meat.ent", eOutcome_Stays},
      {"a dog beyond the reach", "Dog", -(kMeatReach + 0.3f), "meat.ent", eOutcome_Stays},
      {"a dog at meat that is not eaten", "Dog", -5, "meat_uneaten.ent", eOutcome_GoneUneaten},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msCase);
    cEnemyRig rig(kPlayerFeet, false);
    rig.NodeGrid(cVector3f(-8, 0, -6), 9, 7, 2);
    if (std::string(c.msFile) == "meat_uneaten.ent") AddUneatenMeat(rig);
    cGameObject* pMeat = Meat(rig, c.msFile);
    CHECK(pMeat->GetInteractMode() == eObjectInteractMode_Grab);
    cGameEnemy_Dog* pDog =
        rig.Enemy<cGameEnemy_Dog>("dog", cVector3f(c.mfDogX, 0, 0), enemyrig::kDogKeys, "dog", c.msSubType);
    REQUIRE(pDog->GetCurrentStateId() == eEnemyStateId_Idle);

    // Nothing is drawn before the first search, 4 s after the meat was made.
    for (int i = 0; i < 228; ++i) Step(rig, pMeat);
    CHECK(pMeat->GetCurrentAttractEnemy() == nullptr);

    const cLureNotes notes = Watch(rig, pMeat, pDog, 20);
    switch (c.mOutcome) {
      case eOutcome_Stays:
        CHECK_FALSE(notes.mbLured);
        CHECK_FALSE(pMeat->HasAttracted(pDog));
        CHECK_FALSE(notes.mbGone);
        CHECK(pDog->GetCurrentStateId() == eEnemyStateId_Idle);
        break;
      case eOutcome_Eaten:
        CHECK(notes.mbLured);
        CHECK(notes.mbEating);
        CHECK(notes.mfEatTime == doctest::Approx(kMeatMeal));
        CHECK(notes.mbGone);
        CHECK(notes.mfGoneAt < 0.75f * 0.6f);
        // Still at its meal a second later, and free to be drawn by other meat.
        CHECK(pDog->GetCurrentStateId() == eEnemyStateId_Eat);
        CHECK_FALSE(pDog->mbAttracted);
        CHECK(pMeat->GetCurrentAttractEnemy() == nullptr);
        break;
      case eOutcome_GoneUneaten:
        CHECK(notes.mbLured);
        CHECK_FALSE(notes.mbEating);
        CHECK(notes.mbGone);
        CHECK(notes.mfGoneAt < 0.75f * 0.6f);
        CHECK(pDog->GetCurrentStateId() == eEnemyStateId_Idle);
        CHECK_FALSE(pDog->mbAttracted);
        break;
    }
  }
}

TEST_CASE("a dog that turns away on its way to the meat is never drawn by it again") {
  cEnemyRig rig(kPlayerFeet, false);
  rig.NodeGrid(cVector3f(-8, 0, -6), 9, 7, 2);
  cGameObject* pMeat = Meat(rig);
  cGameEnemy_Dog* pDog = rig.Dog("dog", cVector3f(-6, 0, 0));
  for (int i = 0; i < 60 * 6 && pMeat->GetCurrentAttractEnemy() == nullptr; ++i) Step(rig, pMeat);
  REQUIRE(pMeat->GetCurrentAttractEnemy() == pDog);
  rig.Steps(30);

  // A noise beside the meat: the dog goes to see what it was and idles there, within the meat's reach.
  const std::string sFile = kestest::MakeTempDir("lure_noise") + "/bark.snt";
  REQUIRE(kestest::WriteFile(sFile,
                             "<SoundEntity><MAIN MainSound=\"x\" /><PROPERTIES Volume=\"1\" MinDistance=\"1\" "
                             "MaxDistance=\"20\" /></SoundEntity>"));
  kes::cSoundEntityData data(sFile);
  REQUIRE(data.CreateFromFile(sFile));
  cGameTrigger_Sound trigger;
  trigger.mpSound = &data;
  trigger.SetPosition(cVector3f(0, 0.3f, 1.5f));
  REQUIRE(pDog->HandleTrigger(&trigger));
  Step(rig, pMeat);
  CHECK(pMeat->GetCurrentAttractEnemy() == nullptr);
  CHECK_FALSE(pDog->mbAttracted);
  CHECK(pMeat->HasAttracted(pDog));

  bool bIdled = false, bDrawnAgain = false;
  for (int i = 0; i < 60 * 20; ++i) {
    Step(rig, pMeat);
    if (pDog->GetCurrentStateId() == eEnemyStateId_Idle) bIdled = true;
    if (pDog->GetCurrentStateId() == eEnemyStateId_MoveTo || pMeat->GetCurrentAttractEnemy()) bDrawnAgain = true;
  }
  CHECK(bIdled);
  CHECK(MeatToFeet(pMeat, pDog) < kMeatReach);
  CHECK_FALSE(bDrawnAgain);
  CHECK_FALSE(pMeat->GetDestroyMe());
}

TEST_CASE("a game saved while a dog walks to the meat: once loaded, the meat draws the dog anew and is eaten") {
  cGameObject_SaveData meatRecord;
  iGameEnemy_SaveData dogRecord;
  cVector3f vSavedFeet;
  {
    cEnemyRig rig(kPlayerFeet, false);
    rig.NodeGrid(cVector3f(-8, 0, -6), 9, 7, 2);
    cGameObject* pMeat = Meat(rig);
    cGameEnemy_Dog* pDog = rig.Dog("dog", cVector3f(-6, 0, 0));
    for (int i = 0; i < 60 * 6 && pMeat->GetCurrentAttractEnemy() == nullptr; ++i) Step(rig, pMeat);
    REQUIRE(pMeat->GetCurrentAttractEnemy() == pDog);
    for (int i = 0; i < 60; ++i) Step(rig, pMeat);
    REQUIRE(pDog->GetCurrentStateId() == eEnemyStateId_MoveTo);
    vSavedFeet = pDog->GetCharacterBody()->GetFeetPosition();
    CHECK(MeatToFeet(pMeat, pDog) < 5.8f);
    REQUIRE(enemyrig::RoundTrip(pMeat, meatRecord));
    REQUIRE(enemyrig::RoundTrip(pDog, dogRecord));
  }
  CHECK(meatRecord.mInteractMode == eObjectInteractMode_Grab);

  // The map made anew from its file, then the records given back, as a load does.
  cEnemyRig rig(kPlayerFeet, false);
  rig.NodeGrid(cVector3f(-8, 0, -6), 9, 7, 2);
  cGameObject* pMeat = Meat(rig);
  cGameEnemy_Dog* pDog = rig.Dog("dog", cVector3f(-6, 0, 0));
  pMeat->LoadFromSaveData(&meatRecord);
  pDog->LoadFromSaveData(&dogRecord);
  CHECK((pDog->GetCharacterBody()->GetFeetPosition() - vSavedFeet).Length() < 0.05f);
  CHECK(pMeat->GetInteractMode() == eObjectInteractMode_Grab);
  CHECK_FALSE(pDog->mbAttracted);
  CHECK(pMeat->GetCurrentAttractEnemy() == nullptr);

  const cLureNotes notes = Watch(rig, pMeat, pDog, 20);
  CHECK(notes.mbLured);
  CHECK(notes.mbEating);
  CHECK(notes.mbGone);
}
