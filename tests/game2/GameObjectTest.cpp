// Physics objects on the real physics kit: what their entity files set, what bad files log,
// handing a body to the player, impact damage, breaking into pieces when dropped hard, and
// vanishing far from the player or beside a twin.
#include <doctest/doctest.h>

#include "AttackHandler.h"
#include "EntityRig.h"
#include "GameLamp.h"
#include "GameObject.h"
#include "GameSwingDoor.h"
#include "PlayerEarRing.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsMaterial.h"
#include "physics/PhysicsWorld.h"
#include "scene/MeshEntity.h"
#include "scene/World3D.h"

using kes::cMatrixf;
using kes::cVector3f;

namespace {

/// A plain entity with health that notes the damage it takes.
class cTarget : public iGameEntity {
 public:
  // Damage reaches OnDamage as a plain number and is stored there in order, so a test can check
  // both how often the target was hit and how hard.
  cTarget(cInit* apInit) : iGameEntity(apInit, "Target") { mfHealth = 100; }
  iGameEntity_SaveData* CreateSaveData() override { return nullptr; }
  void OnDamage(float afX) override { mvDamage.push_back(afX); }
  std::vector<float> mvDamage;
};

// Registers the entity text under asFile and then creates one entity from it, moved but not
// turned. The file stays registered, so a test can make more objects from it with rig.Create. The
// cast stops the test if the loader made something other than a cGameObject.
cGameObject* MakeObject(entityrig::cEntityRig& rig, const std::string& asFile, const std::string& asGame,
                        const std::string& asName, const cVector3f& avPos = cVector3f(0, 1, 0), float afMass = 6) {
  rig.AddEntityFile(asFile, entityrig::EntityFile("Object", asGame, afMass));
  iGameEntity* pEntity = rig.Create(asFile, asName, kes::cMath::MatrixTranslate(avPos));
  auto* pObject = dynamic_cast<cGameObject*>(pEntity);
  REQUIRE(pObject != nullptr);
  return pObject;
}

/// A static floor whose top is at y = 0.
void AddFloor(entityrig::cEntityRig& rig) {
  // The box is 1 high and its centre lies at -0.5, which puts the top face at 0.
  kes::iPhysicsWorld* pPhysics = rig.mpWorld->GetPhysicsWorld();
  kes::iPhysicsBody* pFloor = pPhysics->CreateBody("Floor", pPhysics->CreateBoxShape(cVector3f(20, 1, 20), nullptr));
  pFloor->SetPosition(cVector3f(0, -0.5f, 0));
}

}  // namespace

TEST_CASE("an object's entity file sets its mode, reach and settings; the mode is read in any letter case") {
  entityrig::cEntityRig rig;
  // Must be set before the objects are made: the "move" row names no distance of its own and takes
  // its reach of 2.25 from here.
  rig.init.mpGameConfig->SetFloat("Player", "MaxMoveDist", 2.25f);
  // A static object keeps the reach of 1.5 even when its file asks for 9, as the last row shows.
  const struct {
    const char* msGame;
    eObjectInteractMode mMode;
    float mfReach;
    bool mbInteraction;
  } kCases[] = {
      {"<GAME InteractMode=\"GrAb\" MaxInteractDist=\"1.75\"/>", eObjectInteractMode_Grab, 1.75f, true},
      {"<GAME InteractMode=\"move\"/>", eObjectInteractMode_Move, 2.25f, true},
      {"<GAME/>", eObjectInteractMode_Static, 1.5f, false},
      {"<GAME InteractMode=\"static\" MaxInteractDist=\"9\"/>", eObjectInteractMode_Static, 1.5f, false},
  };
  int i = 0;
  for (const auto& c : kCases) {
    INFO(std::string(c.msGame));
    // Built before i goes up in the next statement, so mode0.ent belongs to Mode0. Each row needs
    // its own file name because its text differs.
    const std::string sFile = "mode" + std::to_string(i) + ".ent";
    cGameObject* pObject = MakeObject(rig, sFile, c.msGame, "Mode" + std::to_string(i++));
    CHECK(pObject->GetInteractMode() == c.mMode);
    CHECK(pObject->mfMaxInteractDist == doctest::Approx(c.mfReach));
    CHECK(pObject->mbHasInteraction == c.mbInteraction);
  }
  CHECK_FALSE(rig.log.Has("Invalid object interact mode"));

  // The settings of one hand-over row reach the player; the other rows keep theirs.
  cGameObject* pCrate = dynamic_cast<cGameObject*>(rig.Create("crate.ent", "Crate1", cMatrixf::Identity));
  REQUIRE(pCrate != nullptr);
  cPlayer* pPlayer = rig.Player();
  // A marker value: the crate's grab settings do not include this multiplier, so it must still be
  // 7 after the grab.
  pPlayer->mfUpMul = 7;
  // 2.5 is beyond the crate's reach of 2, so the interaction leaves the player's state alone and
  // shows one subtitle. From 1.0 the same call starts the grab.
  rig.Pick(pCrate->GetBodies()[0], 2.5f);
  pPlayer->ChangeState(ePlayerState_InteractMode);
  pCrate->PlayerInteract();
  CHECK(pPlayer->GetState() == ePlayerState_InteractMode);
  CHECK(rig.SubTitles().size() == 1);
  rig.Pick(pCrate->GetBodies()[0], 1.0f);
  pCrate->PlayerInteract();
  CHECK(pPlayer->GetState() == ePlayerState_Grab);
  CHECK(pPlayer->mpInteractBody == pCrate->GetBodies()[0]);
  CHECK(pPlayer->mfGrabMassMul == doctest::Approx(0.6f));
  CHECK(pPlayer->mbPickAtPoint);
  CHECK(pPlayer->mfUpMul == 7);
  CHECK(pPlayer->mfCurrentMaxInteractDist == doctest::Approx(2));
}

// Each row is one faulty entity file and the text it must log. Loading has to carry on with
// defaults, so the entity is looked up by name afterwards and kept for the checks that follow the
// loop.
TEST_CASE("bad entity files log the file and the entity, and the map goes on loading") {
  entityrig::cEntityRig rig;
  const struct {
    const char* msCase;
    std::string msText;
    const char* msLog;
  } kCases[] = {
      {"no GAME element", entityrig::EntityFile("Object", ""), "Couldn't find game element for entity 'Bad0'"},
      {"unknown interact mode", entityrig::EntityFile("Object", "<GAME InteractMode=\"Throw\"/>"),
       "Invalid object interact mode 'Throw'"},
      {"empty interact mode", entityrig::EntityFile("Object", "<GAME InteractMode=\"\"/>"),
       "Invalid object interact mode ''"},
      {"garbled health", entityrig::EntityFile("Object", "<GAME Health=\"lots\"/>"),
       "'bad3.ent' entity 'Bad3': attribute 'Health' value 'lots' is not a number"},
      {"garbled toughness", entityrig::EntityFile("Object", "<GAME Toughness=\"3.5\"/>"),
       "'bad4.ent' entity 'Bad4': attribute 'Toughness' value '3.5' is not a whole number"},
      {"garbled flag", entityrig::EntityFile("Object", "<GAME Breakable=\"yes\"/>"),
       "attribute 'Breakable' value 'yes' is not \"true\" or \"false\""},
      {"garbled vector", entityrig::EntityFile("Object", "<GAME LightOffset=\"1 2\"/>"),
       "attribute 'LightOffset' value '1 2' is not three numbers"},
      {"infinite impulse", entityrig::EntityFile("Object", "<GAME Breakable=\"true\" BreakImpulse=\"1e999\"/>"),
       "attribute 'BreakImpulse' value '1e999' is not a number"},
      {"no body",
       "<Entity><MAIN Type=\"Object\" Name=\"x\"/><GRAPHICS ModelFile=\"crate.dae\"/>"
       "<PHYSICS HasPhysics=\"false\"/><GAME InteractMode=\"Grab\"/></Entity>",
       "Object 'Bad8' of entity file 'bad8.ent' has no body"},
      {"door without a hinge", entityrig::EntityFile("SwingDoor", "<GAME Health=\"10\"/>"),
       "Door 'Bad9' of entity file 'bad9.ent' has no hinge"},
      {"lamp without a light", entityrig::EntityFile("Lamp", "<GAME TurnOnTime=\"soon\"/>"),
       "Lamp 'Bad10' of entity file 'bad10.ent' has no light"},
      {"garbled colour", entityrig::EntityFile("Lamp", "<GAME OffColor=\"red\"/>"),
       "attribute 'OffColor' value 'red' is not four numbers"},
  };
  int i = 0;
  for (const auto& c : kCases) {
    INFO(std::string(c.msCase));
    const std::string sFile = "bad" + std::to_string(i) + ".ent";
    // The row number is part of the file and entity names, and several expected texts quote it
    // (row 3 expects 'bad3.ent' and 'Bad3'). A row put in the middle shifts the names of those
    // after it.
    const std::string sName = "Bad" + std::to_string(i++);
    rig.AddEntityFile(sFile, c.msText);
    rig.mpWorld->CreateEntity(sName, cMatrixf::Identity, sFile, true);
    // The log is not emptied between rows, so an expected text proves something as long as no
    // earlier row logs it too.
    CHECK(rig.log.Has(c.msLog));
    // The entity exists all the same, with its defaults.
    iGameEntity* pEntity = rig.init.mpMapHandler->GetGameEntity(sName, false);
    REQUIRE(pEntity != nullptr);
    // Kept in row order: the indices 3, 7 and 8 used below are the rows with garbled health,
    // infinite impulse and no body.
    rig.mvEntities.push_back(pEntity);
  }
  CHECK(rig.log.Has("(entity file 'bad0.ent')"));
  auto* pHealthless = dynamic_cast<cGameObject*>(rig.mvEntities[3]);
  REQUIRE(pHealthless != nullptr);
  // The unreadable health counts as absent, which leaves 0; the infinite break impulse likewise
  // leaves the default of 99999.
  CHECK(pHealthless->GetHealth() == 0);
  CHECK(dynamic_cast<cGameObject*>(rig.mvEntities[7])->GetBreakProps().mfMinImpulse == 99999);
  // Updating, using and breaking the entities without parts does no harm.
  rig.Pick(nullptr, 1);
  for (iGameEntity* pEntity : rig.mvEntities) {
    pEntity->PlayerPick();
    pEntity->PlayerInteract();
    pEntity->Damage(1000, -1);
  }
  // The entity without a body is told to break, which is carried out in the next step. It leaves
  // the list first because the list holds bare pointers and a broken entity is destroyed.
  rig.mvEntities[8]->SetBreakMe(true);
  rig.mvEntities.erase(rig.mvEntities.begin() + 8);
  rig.Step(2);
}

TEST_CASE("a heavy, fast object hurts the character it strikes; damage ranges are strict at their bottom") {
  entityrig::cEntityRig rig;
  kes::iCharacterBody* pChar = rig.mpWorld->GetPhysicsWorld()->CreateCharacterBody("Char", cVector3f(0.5f, 1.8f, 0.5f));
  kes::iPhysicsBody* pCharBody = pChar->GetBody();
  cTarget target(&rig.init);
  // The user data is the link from a struck body to the entity that takes the damage.
  pCharBody->SetUserData(&target);
  kes::cPhysicsContactData contact;
  // Collisions are reported by calling OnCollide directly instead of simulating them. The contact
  // stays the same throughout, so the velocity set on the body is what varies between impacts.
  contact.mfMaxContactNormalSpeed = 1;

  cGameObject* pCrate = MakeObject(rig, "heavy.ent", "<GAME/>", "Heavy", cVector3f(0, 1, 0), 5);
  kes::iPhysicsBody* pBody = pCrate->GetBodies()[0];
  const struct {
    float mfSpeed;
    size_t mlHits;
  } kImpacts[] = {{6, 1}, {5, 1}};
  // The damage list is not cleared between these two impacts, so the comparison after the loop
  // covers both at once.
  for (const auto& c : kImpacts) {
    pBody->SetLinearVelocity(cVector3f(c.mfSpeed, 0, 0));
    pBody->OnCollide(pCharBody, &contact);
  }
  // 6 m/s * 5 kg deals 3; 5 m/s * 5 kg = 25 is not above 25.
  CHECK(target.mvDamage == std::vector<float>{3});

  cGameObject* pRock =
      MakeObject(rig, "rock.ent",
                 "<GAME DamageCharacter=\"true\" MinLinearDamageSpeed=\"2\" MaxLinearDamageSpeed=\"6\" "
                 "MinDamage=\"10\" MaxDamage=\"30\" DamageStrength=\"-1\"/>",
                 "Rock", cVector3f(3, 1, 0), 1);
  kes::iPhysicsBody* pRockBody = pRock->GetBodies()[0];
  // Between the two speeds the damage grows in a straight line: at 4 it is 10 + (4 - 2) / (6 - 2)
  // * (30 - 10) = 20. A speed of exactly 2 deals nothing, and above 6 the damage stays at 30.
  const struct { float mfSpeed, mfDamage; } kRanges[] = {{2, 0}, {4, 20}, {6, 30}, {9, 30}};
  for (const auto& c : kRanges) {
    INFO("speed " << c.mfSpeed);
    target.mvDamage.clear();
    pRockBody->SetLinearVelocity(cVector3f(c.mfSpeed, 0, 0));
    // Spin is set to zero so that the linear speed range alone decides the damage.
    pRockBody->SetAngularVelocity(cVector3f(0, 0, 0));
    pRockBody->OnCollide(pCharBody, &contact);
    if (c.mfDamage == 0) {
      CHECK(target.mvDamage.empty());
    } else {
      REQUIRE(target.mvDamage.size() == 1);
      CHECK(target.mvDamage[0] == doctest::Approx(c.mfDamage));
    }
  }
  // The target is declared after the rig and so is destroyed before it. The body outlives it and
  // must not keep the pointer.
  pCharBody->SetUserData(nullptr);
}

TEST_CASE("a bottle dropped hard on the floor shatters into pieces with a sound; a gentle drop does not") {
  entityrig::cEntityRig rig;
  AddFloor(rig);
  // The pieces must be registered before the bottle breaks; BreakEntity names the same file
  // without its extension.
  rig.AddEntityFile("test_bottle_broken.ent", entityrig::EntityFile("Object", "<GAME/>", 0.3f));
  const std::string sGame =
      "<GAME InteractMode=\"Grab\" Breakable=\"true\" BreakEntity=\"test_bottle_broken\" BreakSound=\"impact_wood\" "
      "BreakImpulse=\"3\" BreakNormalSpeed=\"4\" BreakCenterForce=\"5\" BreakExplosion=\"true\" BreakExpl_Radius=\"2\" "
      "BreakExpl_MaxDamage=\"8\" "
      "EarRing=\"true\" EarRing_MaxDist=\"100\" EarRing_Time=\"1.5\"/>";
  // Under earth gravity a fall from 0.6 ends at about 3.4 at most, below the BreakNormalSpeed of
  // 4, while a fall from 3 passes 4 after roughly 0.8. The low bottle stands 4 units to the side,
  // outside the blast radius of 2.
  cGameObject* pHigh = MakeObject(rig, "test_bottle.ent", sGame, "HighBottle", cVector3f(0, 3, 0), 1);
  cGameObject* pLow = dynamic_cast<cGameObject*>(
      rig.Create("test_bottle.ent", "LowBottle", kes::cMath::MatrixTranslate(cVector3f(4, 0.6f, 0))));
  REQUIRE(pLow != nullptr);
  pHigh->AddScript(eGameEntityScriptType_OnBreak, "Shattered");
  // The blast goes through the attack handler and reaches an entity beside the bottle.
  cAttackHandler attackHandler(&rig.init);
  // The handler is a local that dies before the rig, so the pointer is taken out again at the end
  // of the test.
  rig.init.mpAttackHandler = &attackHandler;
  cTarget target(&rig.init);
  kes::iPhysicsWorld* pPhysics = rig.mpWorld->GetPhysicsWorld();
  kes::iPhysicsBody* pTargetBody =
      pPhysics->CreateBody("TargetBody", pPhysics->CreateBoxShape(cVector3f(0.2f, 0.2f, 0.2f), nullptr));
  // 0.8 to the side of the landing point, well within the blast radius of 2.
  pTargetBody->SetMatrix(kes::cMath::MatrixTranslate(cVector3f(0.8f, 0.1f, 0)));
  pTargetBody->SetUserData(&target);
  CHECK(pHigh->GetBodies()[0]->IsVolatile());
  // The high bottle is about to be destroyed, so the rig's list must not keep its pointer.
  rig.mvEntities.clear();

  bool bBroken = false;
  // Waits at most 2 s for the landing. Updating the world raises the break flag but leaves the
  // bottle in place, so the loop stops while pHigh can still be read.
  for (int i = 0; i < 120 && !bBroken; ++i) {
    rig.mpWorld->Update(1.0f / 60);
    bBroken = pHigh->GetBreakMe();
  }
  REQUIRE(bBroken);
  // Read before the step below, which destroys the bottle and makes pHigh invalid. The broken
  // version must start with exactly this velocity.
  const cVector3f vFallSpeed = pHigh->GetBodies()[0]->GetLinearVelocity();
  rig.Step();
  // The bottle is gone and its broken version took its place, moving as it moved.
  CHECK(rig.init.mpMapHandler->GetGameEntity("HighBottle", false) == nullptr);
  iGameEntity* pBroken = rig.init.mpMapHandler->GetGameEntity("HighBottle_broken", false);
  REQUIRE(pBroken != nullptr);
  REQUIRE_FALSE(pBroken->GetBodies().empty());
  CHECK(pBroken->GetBodies()[0]->GetLinearVelocity() == vFallSpeed);
  CHECK(rig.mpWorld->GetSoundEntity("Break") != nullptr);
  // The break script is called once, with the name of the entity that broke as its argument.
  CHECK(rig.mScript.mvCommands == std::vector<std::string>{"Shattered(\"HighBottle\")"});
  REQUIRE(target.mvDamage.size() == 1);
  CHECK(target.mvDamage[0] > 0);
  // The player's ears ring for the object's time.
  CHECK(rig.Player()->GetEarRing()->GetTime() == doctest::Approx(1.5f));

  // Another 2 s, more than the low bottle needs to land, so neither its own impact nor the blast
  // nearby has broken it.
  for (int i = 0; i < 120; ++i) rig.mpWorld->Update(1.0f / 60);
  CHECK_FALSE(pLow->GetBreakMe());
  CHECK(rig.init.mpMapHandler->GetGameEntity("LowBottle", false) == pLow);
  pTargetBody->SetUserData(nullptr);
  rig.init.mpAttackHandler = nullptr;
}

TEST_CASE("breaking: the main body, death only when breakable, and the player's hold") {
  entityrig::cEntityRig rig;
  cGameObject* pPlain = MakeObject(rig, "plain.ent", "<GAME Health=\"10\"/>", "Plain");
  // The damage of 20 exceeds the health of 10, yet without Breakable the break flag stays down.
  // The vase below differs in that one attribute.
  pPlain->Damage(20, -1);
  CHECK_FALSE(pPlain->GetBreakMe());

  cGameObject* pVase = MakeObject(rig, "vase.ent", "<GAME Health=\"10\" Breakable=\"true\"/>", "Vase");
  // Puts the vase in the player's hands directly. The body is set before the state changes, since
  // the grab state works on mpInteractBody.
  rig.Player()->mpInteractBody = pVase->GetBodies()[0];
  rig.Player()->ChangeState(ePlayerState_Grab);
  pVase->Damage(20, -1);
  CHECK(pVase->GetBreakMe());
  // Drops the vase, the last one created, from the rig's list, because the next step destroys it.
  rig.mvEntities.pop_back();
  rig.Step();
  // Breaking a held object must release it, or the player would go on holding a body that no
  // longer exists.
  CHECK(rig.Player()->GetState() == ePlayerState_Normal);
  CHECK(rig.Player()->mpInteractBody == nullptr);
}

TEST_CASE("an object saved while grabbed keeps its whole mass in the record") {
  // Runs with and without the player's normal mass setting; in both cases the record must hold the
  // 6 that MakeObject gives by default.
  for (bool bNormalMass : {false, true}) {
    CAPTURE(bNormalMass);
    entityrig::cEntityRig rig;
    cGameObject* pCrate = MakeObject(rig, "held.ent", "<GAME/>", "Held");
    kes::iPhysicsBody* pBody = pCrate->GetBodies()[0];
    rig.Player()->mbUseNormalMass = bNormalMass;
    rig.Player()->mpInteractBody = pBody;
    rig.Player()->ChangeState(ePlayerState_Grab);
    // Makes sure the grab took hold; otherwise the mass check below would pass without testing
    // anything.
    REQUIRE(rig.Player()->GetHeldBody() == pBody);
    cGameObject_SaveData data;
    pCrate->SaveToSaveData(&data);
    REQUIRE(data.mvBodies.Size() == 1);
    CHECK(data.mvBodies[0].mfMass == doctest::Approx(6));
    // The grab ends before the record is loaded, so the final check sees the mass of a body that
    // nobody holds.
    rig.Player()->ChangeState(ePlayerState_Normal);
    pCrate->LoadFromSaveData(&data);
    CHECK(pBody->GetMass() == doctest::Approx(6));
  }
}

TEST_CASE("disappearing objects vanish far from the player or beside a twin, and are never saved") {
  entityrig::cEntityRig rig;
  // The crowding tests start after a random delay.
  kes::cMath::Randomize(7);
  // Equal minimum and maximum times make the delay of the distance test exactly 0.5 s. Beyond 10
  // from the player an object vanishes, and a twin counts as close within 1.
  const std::string sGame =
      "<GAME Disappear=\"true\" DisappearMinTime=\"0.5\" DisappearMaxTime=\"0.5\" DisappearMinDist=\"10\" "
      "DisappearMinCloseDist=\"1\"/>";
  // Distances are measured from here: Near lies 2 away and stays, Far lies 40 away and goes.
  rig.Player()->GetCamera()->SetPosition(cVector3f(0, 1, 0));
  cGameObject* pNear = MakeObject(rig, "debris.ent", sGame, "Near", cVector3f(2, 1, 0));
  cGameObject* pFar =
      dynamic_cast<cGameObject*>(rig.Create("debris.ent", "Far", kes::cMath::MatrixTranslate(cVector3f(40, 1, 0))));
  // Beside an object of another file: that does not count.
  MakeObject(rig, "other.ent", "<GAME/>", "Other", cVector3f(2, 1, 0.5f));
  REQUIRE(pFar != nullptr);
  CHECK_FALSE(pNear->IsSaved());
  // Objects now vanish on their own, so the list of bare pointers is emptied before stepping, and
  // again after the twin is made.
  rig.mvEntities.clear();

  // 40 steps are about 0.67 s, just past the delay of 0.5 s.
  rig.Step(40);
  CHECK(rig.init.mpMapHandler->GetGameEntity("Far", false) == nullptr);
  CHECK(rig.init.mpMapHandler->GetGameEntity("Near", false) == pNear);

  // A twin lying within the close distance: the first of the two to test for crowding (within
  // 5.5 s) finds the other and vanishes; an object of another file beside them stays.
  rig.Create("debris.ent", "Twin", kes::cMath::MatrixTranslate(cVector3f(2, 1, 0.3f)));
  rig.mvEntities.clear();
  // 6 s of steps, enough to pass the longest wait of 5.5 s before a crowding test.
  rig.Step(60 * 6);
  const bool bNearGone = rig.init.mpMapHandler->GetGameEntity("Near", false) == nullptr;
  const bool bTwinGone = rig.init.mpMapHandler->GetGameEntity("Twin", false) == nullptr;
  // Which of the two goes first depends on their random delays, so either result is accepted. The
  // extra parentheses are needed because doctest cannot take apart an expression with || in it.
  CHECK((bNearGone || bTwinGone));
  CHECK(rig.init.mpMapHandler->GetGameEntity("Other", false) != nullptr);
}
