// The game entity base on the real physics kit: switching an entity on and off, the crosshair it
// chooses, damage against toughness, variables, collide callbacks, scripted moves and what goes
// when an entity goes.
#include <doctest/doctest.h>

#include "EntityRig.h"
#include "GameArea.h"
#include "GameEntity.h"
#include "graphics/Billboard.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "scene/Light3D.h"
#include "scene/MeshEntity.h"

using kes::cMatrixf;
using kes::cVector3f;

namespace {

/// A plain entity that notes its hooks.
class cNotingEntity : public iGameEntity {
 public:
  // Passes the rig's init straight to the base; the tests keep these entities on the stack,
  // outside the rig's own entity list.
  cNotingEntity(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {}
  // A bare record will do here, since these tests read the hooks and not saved state.
  iGameEntity_SaveData* CreateSaveData() override { return new iGameEntity_SaveData(); }
  // The hooks append instead of overwriting, so a test can compare how often, in what order and
  // with what value they ran.
  void OnSetActive(bool abX) override { mvSetActive.push_back(abX); }
  void OnDamage(float afX) override { mvDamage.push_back(afX); }
  void OnDeath(float afX) override { mvDeath.push_back(afX); }
  std::vector<bool> mvSetActive;
  std::vector<float> mvDamage;
  std::vector<float> mvDeath;
};

// The rig also keeps the new area in mvEntities, in order of creation. The unit default size makes
// two boxes 0.5 apart overlap and two boxes 5 apart stay clear of each other, which the collide
// tests build on.
iGameEntity* MakeArea(entityrig::cEntityRig& rig, const std::string& asName, const cVector3f& avPos,
                      const cVector3f& avSize = cVector3f(1, 1, 1)) {
  return rig.CreateArea("script", asName, avSize, kes::cMath::MatrixTranslate(avPos));
}

}  // namespace

TEST_CASE("switching an entity off hides and disables every part, drops the player's hold, and once only") {
  entityrig::cEntityRig rig;
  iGameEntity* pLamp = rig.Create("lamp.ent", "Lamp1", cMatrixf::Identity);
  iGameEntity* pCrate = rig.Create("crate.ent", "Crate1", kes::cMath::MatrixTranslate(cVector3f(2, 1, 0)));
  kes::iPhysicsBody* pBody = pCrate->GetBodies()[0];
  // The body is set before the state changes, so the player is already holding this crate when it
  // is switched off below.
  rig.Player()->mpInteractBody = pBody;
  rig.Player()->ChangeState(ePlayerState_Grab);

  // Off comes first, because the entities start switched on. The second pass also shows that
  // switching the crate back on does not give the player the hold again.
  for (bool bActive : {false, true}) {
    INFO("active " << bActive);
    pCrate->SetActive(bActive);
    pLamp->SetActive(bActive);
    // The player let go of the body as it was switched off.
    CHECK(rig.Player()->GetState() == ePlayerState_Normal);
    CHECK(pBody->IsActive() == bActive);
    CHECK(pBody->GetEnabled() == bActive);
    CHECK(pCrate->GetMeshEntity()->IsVisible() == bActive);
    CHECK(pLamp->GetLights()[0]->IsVisible() == bActive);
    CHECK(pLamp->GetLights()[0]->IsActive() == bActive);
    for (kes::cBillboard* pBillboard : pLamp->GetBillboards()) CHECK(pBillboard->IsVisible() == bActive);
  }

  // The entity starts active, so the first call changes nothing and runs no hook. Of the four
  // calls two are real changes, off and then on, which gives {false, true}. It is declared after
  // the rig and is therefore destroyed before it, while the init it was given still exists.
  cNotingEntity noting(&rig.init, "Noting");
  noting.SetActive(true);
  noting.SetActive(false);
  noting.SetActive(false);
  noting.SetActive(true);
  CHECK(noting.mvSetActive == std::vector<bool>{false, true});
}

TEST_CASE("the crosshair over an entity's body") {
  entityrig::cEntityRig rig;
  iGameEntity* pCrate = rig.Create("crate.ent", "Crate1", cMatrixf::Identity);
  kes::iPhysicsBody* pDynamic = pCrate->GetBodies()[0];
  iGameEntity* pArea = MakeArea(rig, "Area1", cVector3f(5, 0, 0));
  kes::iPhysicsBody* pStatic = pArea->GetBodies()[0];
  // The rows below rest on this difference: a body with mass counts as loose and one with mass 0
  // as static. Without it the expected crosshairs would mean nothing.
  REQUIRE(pDynamic->GetMass() > 0);
  REQUIRE(pStatic->GetMass() == 0);

  // One entity serves every row. The picked bodies belong to other entities, which works because
  // the crosshair query is handed the body as an argument.
  cNotingEntity entity(&rig.init, "Thing");
  // The interact reach includes 1.5, so 1.5 gives Active and 1.6 gives Invalid. Beyond that reach
  // a description wins over Invalid: at 3 the result is Examine. At 6.5 an examine callback no
  // longer counts. A static body with an interact callback gives Invalid on an object but Active
  // on an area.
  const struct {
    const char* msCase;
    bool mbDynamic, mbInteractScript, mbHasInteraction, mbExamineScript, mbDescription;
    eGameEntityType mType;
    float mfDist;
    eCrossHairState mExpected;
  } kCases[] = {
      {"nothing at all", true, false, false, false, false, eGameEntityType_Object, 1, eCrossHairState_None},
      {"loose and interactable in reach", true, false, true, false, false, eGameEntityType_Object, 1.5f,
       eCrossHairState_Active},
      {"loose and interactable out of reach", true, false, true, false, false, eGameEntityType_Object, 1.6f,
       eCrossHairState_Invalid},
      {"examine text in range", true, false, true, false, true, eGameEntityType_Object, 3, eCrossHairState_Examine},
      {"examine callback beyond range", true, false, false, true, false, eGameEntityType_Object, 6.5f,
       eCrossHairState_None},
      {"static with an interact callback", false, true, false, false, false, eGameEntityType_Object, 0.5f,
       eCrossHairState_Invalid},
      {"static with interaction only", false, false, true, false, false, eGameEntityType_Object, 0.5f,
       eCrossHairState_None},
      {"a script area with an interact callback", false, true, false, false, false, eGameEntityType_Area, 1,
       eCrossHairState_Active},
  };
  for (const auto& c : kCases) {
    INFO(c.msCase);
    entity.mType = c.mType;
    entity.mbHasInteraction = c.mbHasInteraction;
    // Callbacks from the row before would otherwise leak into this one. The first row removes
    // callbacks that were never added, so removing a missing one has to be harmless.
    entity.RemoveScript(eGameEntityScriptType_PlayerInteract);
    entity.RemoveScript(eGameEntityScriptType_PlayerExamine);
    if (c.mbInteractScript) entity.AddScript(eGameEntityScriptType_PlayerInteract, "Use");
    if (c.mbExamineScript) entity.AddScript(eGameEntityScriptType_PlayerExamine, "Look");
    entity.msDescription = c.mbDescription ? L"A thing." : L"";
    // The pick distance has to be in place before the query, which takes the body but no distance.
    rig.Pick(c.mbDynamic ? pDynamic : pStatic, c.mfDist);
    CHECK(entity.GetPickCrossHairState(c.mbDynamic ? pDynamic : pStatic) == c.mExpected);
  }
}

TEST_CASE("player entry points run their callbacks within their ranges") {
  entityrig::cEntityRig rig;
  cNotingEntity entity(&rig.init, "Thing");
  entity.AddScript(eGameEntityScriptType_PlayerInteract, "OnUse");
  entity.AddScript(eGameEntityScriptType_PlayerLook, "OnLook");
  entity.AddScript(eGameEntityScriptType_PlayerExamine, "OnExamine");
  entity.msDescription = L"A thing.";

  // At 1.6 the interact call stays silent while look and examine run; at 1.5 interact runs; at 6.5
  // look still runs but examine does not. That gives OnLook, OnExamine, OnUse, OnLook, so the
  // order of the list tells which distance let each call through.
  rig.Pick(nullptr, 1.6f);
  entity.PlayerInteract();
  entity.PlayerPick();
  entity.PlayerExamine();
  rig.Pick(nullptr, 1.5f);
  entity.PlayerInteract();
  rig.Pick(nullptr, 6.5f);
  entity.PlayerPick();
  entity.PlayerExamine();
  CHECK(rig.mScript.mvCommands ==
        std::vector<std::string>{"OnLook(\"Thing\")", "OnExamine(\"Thing\")", "OnUse(\"Thing\")", "OnLook(\"Thing\")"});
  // The description showed once, from within the examine range.
  CHECK(rig.Messages() == std::vector<kes::tWString>{L"A thing."});
  // The flag is still set after the later examine call from out of range.
  CHECK(entity.mbHasBeenExamined);

  // Script type names are matched with their letter case, and a name that is not known gives the
  // LastEnum value instead of an error.
  CHECK(GetGameEntityScriptType("onbreak") == eGameEntityScriptType_OnBreak);
  CHECK(GetGameEntityScriptType("OnBreak") == eGameEntityScriptType_LastEnum);
}

TEST_CASE("damage against toughness, difficulty and health") {
  entityrig::cEntityRig rig;
  // With damage 10, a toughness equal to or below the strength lets all 10 through, one above lets
  // 7.5 through and four above lets nothing through. Health is not clamped at zero: 5 minus 10
  // leaves -5. The death hook is given the damage of the blow, not the health that was left.
  const struct {
    const char* msCase;
    eGameEntityType mType;
    eGameDifficulty mDifficulty;
    int mlToughness, mlStrength;
    float mfHealth, mfDamage, mfHealthAfter;
    bool mbDeath;
    // The value the hook should receive, where -1 means that neither hook may run. A row can
    // therefore not expect a real value of -1; the negative damage row uses -10.
    float mfPassed;
  } kCases[] = {
      {"toughness 0 vs strength 1", eGameEntityType_Object, eGameDifficulty_Normal, 0, 1, 100, 10, 90, false, 10},
      {"toughness 2 vs strength 1", eGameEntityType_Object, eGameDifficulty_Normal, 2, 1, 100, 10, 92.5f, false, 7.5f},
      {"toughness 5 vs strength 1", eGameEntityType_Object, eGameDifficulty_Normal, 5, 1, 100, 10, 100, false, 0},
      {"negative strength skips toughness", eGameEntityType_Object, eGameDifficulty_Normal, 5, -1, 15, 10, 5, false,
       10},
      {"the fatal blow", eGameEntityType_Object, eGameDifficulty_Normal, 0, -1, 5, 10, -5, true, 10},
      {"no health, no damage", eGameEntityType_Object, eGameDifficulty_Normal, 0, -1, 0, 10, 0, false, -1},
      {"an enemy on hard takes half", eGameEntityType_Enemy, eGameDifficulty_Hard, 0, -1, 100, 10, 95, false, 5},
      {"an object on hard takes all", eGameEntityType_Object, eGameDifficulty_Hard, 0, -1, 100, 10, 90, false, 10},
      {"negative damage hurts too", eGameEntityType_Object, eGameDifficulty_Normal, 0, -1, 100, -10, 90, false, -10},
  };
  for (const auto& c : kCases) {
    INFO(c.msCase);
    rig.init.mDifficulty = c.mDifficulty;
    // A new entity for each row starts with empty hook lists, which the size check of 1 below
    // depends on.
    cNotingEntity entity(&rig.init, "Thing");
    entity.mType = c.mType;
    entity.mlToughness = c.mlToughness;
    entity.mfHealth = c.mfHealth;
    entity.Damage(c.mfDamage, c.mlStrength);
    CHECK(entity.GetHealth() == doctest::Approx(c.mfHealthAfter));
    if (c.mfPassed == -1) {
      CHECK(entity.mvDamage.empty());
      CHECK(entity.mvDeath.empty());
    } else {
      const std::vector<float>& vGot = c.mbDeath ? entity.mvDeath : entity.mvDamage;
      REQUIRE(vGot.size() == 1);
      CHECK(vGot[0] == doctest::Approx(c.mfPassed));
    }
  }

  // Setting health to 0 counts as a death even without damage, and the hook gets 0. Setting it
  // again on an entity that is already dead must not report a second death.
  cNotingEntity entity(&rig.init, "Thing");
  entity.mfHealth = 10;
  entity.SetHealth(0);
  entity.SetHealth(0);
  CHECK(entity.mvDeath == std::vector<float>{0});
}

TEST_CASE("entity variables are exact, kept on creation and warned about when missing") {
  entityrig::cEntityRig rig;
  cNotingEntity entity(&rig.init, "Thing");
  // The second CreateVar leaves the existing value alone, so the sum is 3 + 2 = 5 and not 9 + 2 =
  // 11.
  entity.CreateVar("Count", 3);
  entity.CreateVar("Count", 9);
  entity.AddVar("Count", 2);
  CHECK(entity.GetVar("Count") == 5);
  // Setting a missing variable warns and does not create it, so the read that follows warns as
  // well and returns 0. Those two calls make up the two log lines counted below.
  entity.SetVar("count", 7);
  CHECK(entity.GetVar("count") == 0);
  CHECK(entity.GetVar("Count") == 5);
  CHECK(rig.log.Count("Entity 'Thing' var 'count' not found!") == 2);
}

TEST_CASE("collide callbacks: enter, during, leave, exact names and removal from inside a callback") {
  entityrig::cEntityRig rig;
  iGameEntity* pA = MakeArea(rig, "BoxA", cVector3f(0, 0, 0));
  iGameEntity* pB = MakeArea(rig, "BoxB", cVector3f(5, 0, 0));
  kes::iPhysicsBody* pBodyB = pB->GetBodies()[0];
  pA->AddCollideScript(eGameCollideScriptType_Enter, "In", "BoxB");
  pA->AddCollideScript(eGameCollideScriptType_During, "Still", "BoxB");
  pA->AddCollideScript(eGameCollideScriptType_Leave, "Out", "BoxB");
  // Another letter case is another entry for the same entity.
  pA->AddCollideScript(eGameCollideScriptType_Leave, "OutToo", "boxb");
  pA->AddCollideScript(eGameCollideScriptType_Enter, "Never", "Nobody");
  CHECK(rig.log.Has("Couldn't find entity 'Nobody'"));
  // Entries are kept per name as it was written, not per function: the three callbacks on BoxB
  // share one entry, boxb is the second, and Nobody leaves none behind.
  CHECK(pA->GetCollideScripts().size() == 2);

  // The first touching update runs the enter callback alone, the next two run the during callback,
  // the first one apart runs both leave callbacks, and the last runs nothing.
  const bool kTouching[] = {true, true, true, false, false};
  for (bool bTouch : kTouching) {
    pBodyB->SetPosition(bTouch ? cVector3f(0.5f, 0, 0) : cVector3f(5, 0, 0));
    pA->OnUpdate(1.0f / 60);
  }
  CHECK(rig.mScript.mvCommands == std::vector<std::string>{"In(\"BoxA\", \"BoxB\")", "Still(\"BoxA\", \"BoxB\")",
                                                           "Still(\"BoxA\", \"BoxB\")", "Out(\"BoxA\", \"BoxB\")",
                                                           "OutToo(\"BoxA\", \"boxb\")"});

  // The only function of an entry removed by itself: marked, gone after the pass, nothing more runs.
  rig.mScript.mvCommands.clear();
  // These removals happen outside any callback and leave BoxB's entry with its enter function
  // alone, which the callback below then removes.
  pA->RemoveCollideScript(eGameCollideScriptType_Leave, "boxb");
  pA->RemoveCollideScript(eGameCollideScriptType_During, "BoxB");
  pA->RemoveCollideScript(eGameCollideScriptType_Leave, "BoxB");
  // This runs while BoxA is still going through its entries, so the removal must not pull the
  // entry out from under that pass.
  rig.mScript.mOnRun = [&](const std::string&) { pA->RemoveCollideScript(eGameCollideScriptType_Enter, "BoxB"); };
  pBodyB->SetPosition(cVector3f(0.5f, 0, 0));
  pA->OnUpdate(1.0f / 60);
  pA->OnUpdate(1.0f / 60);
  CHECK(rig.mScript.mvCommands == std::vector<std::string>{"In(\"BoxA\", \"BoxB\")"});
  CHECK(pA->GetCollideScripts().empty());
  rig.mScript.mOnRun = nullptr;

  // An inactive other entity is not tested: no leave while it is off.
  pA->AddCollideScript(eGameCollideScriptType_Leave, "Out", "BoxB");
  // This update records the boxes as touching. Without it there would be no contact to leave, and
  // the check below would prove nothing.
  pA->OnUpdate(1.0f / 60);
  pB->SetActive(false);
  pBodyB->SetPosition(cVector3f(5, 0, 0));
  pA->OnUpdate(1.0f / 60);
  // The single command is still the enter call from the part before.
  CHECK(rig.mScript.mvCommands.size() == 1);
  // The entity going takes the entries against it along.
  rig.DeleteEntities();
}

TEST_CASE("an entity that goes takes the other entities' collide callbacks against it") {
  entityrig::cEntityRig rig;
  iGameEntity* pA = MakeArea(rig, "BoxA", cVector3f(0, 0, 0));
  MakeArea(rig, "BoxB", cVector3f(5, 0, 0));
  pA->AddCollideScript(eGameCollideScriptType_Enter, "In", "BoxB");
  REQUIRE(pA->GetCollideScripts().size() == 1);
  iGameEntity* pB = rig.mvEntities[1];
  // The rig's list would otherwise keep a pointer to an entity that is gone. BoxB is the last
  // element because it was created second.
  rig.mvEntities.pop_back();
  rig.init.mpMapHandler->RemoveGameEntity(pB);
  rig.Step();
  CHECK(pA->GetCollideScripts().empty());
}

TEST_CASE("scripted moves arrive on the goal, the callback before the last placement") {
  entityrig::cEntityRig rig;
  // The goal lies at x = 1. The second row starts a distance of 1 away and meets its range of 0.5
  // halfway; the third starts 0.4 away, already inside its range of 1.
  const struct {
    const char* msCase;
    float mfStart, mfSpeed, mfAcceleration, mfRange;
  } kCases[] = {
      {"accelerating without slow-down", 0, 2, 10, 0},
      {"slowing down inside its range", 0, 2, 10, 0.5f},
      // Used to keep speed 0 for ever: a move started inside its slow-down range.
      {"started inside the slow-down range", 0.6f, 2, 10, 1},
  };
  int lNum = 0;
  for (const auto& c : kCases) {
    INFO(c.msCase);
    // The number goes up here, before the positions use it, so Mover0 runs at z = 10, Mover1 at 20
    // and Mover2 at 30, each in a lane of its own.
    const std::string sName = "Mover" + std::to_string(lNum++);
    iGameEntity* pEntity = MakeArea(rig, sName, cVector3f(c.mfStart, 0, 10 * lNum));
    kes::iPhysicsBody* pBody = pEntity->GetBodies()[0];
    const cVector3f vGoal(1, 0, 10 * lNum);
    pEntity->MoveToPosition(vGoal, c.mfSpeed, c.mfAcceleration, c.mfRange, "Arrived");
    bool bCalledBeforePlaced = false;
    rig.mScript.mOnRun = [&](const std::string&) { bCalledBeforePlaced = pBody->GetWorldPosition() != vGoal; };
    rig.mScript.mvCommands.clear();
    int lSteps = 0;
    float fLastX = c.mfStart;
    // The limit of 600 steps, ten seconds at 60 steps a second, turns a move that never arrives
    // into a failed check instead of an endless loop.
    while (pEntity->IsMoving() && lSteps < 600) {
      pEntity->OnUpdate(1.0f / 60);
      CHECK(pBody->GetWorldPosition().x >= fLastX);
      fLastX = pBody->GetWorldPosition().x;
      ++lSteps;
    }
    CHECK_FALSE(pEntity->IsMoving());
    // Exact equality is meant: the last placement puts the body on the goal itself, not merely
    // near it.
    CHECK(pBody->GetWorldPosition() == vGoal);
    CHECK(rig.mScript.mvCommands == std::vector<std::string>{"Arrived(\"" + sName + "\")"});
    CHECK(bCalledBeforePlaced);
    // The lambda holds references to locals of this pass, which are gone once the pass ends.
    rig.mScript.mOnRun = nullptr;
  }

  // Only the first body moves, and a move waits while the entity is off.
  iGameEntity* pCrate = rig.Create("crate.ent", "Crate1", kes::cMath::MatrixTranslate(cVector3f(0, 1, -5)));
  pCrate->MoveToPosition(cVector3f(0, 1, -4), 1, 100, 0, "");
  // The move is already under way when the crate is switched off, and the update is still called
  // directly, so the entity itself has to hold the move back.
  pCrate->SetActive(false);
  pCrate->OnUpdate(1.0f / 60);
  CHECK(pCrate->GetBodies()[0]->GetWorldPosition() == cVector3f(0, 1, -5));
}
