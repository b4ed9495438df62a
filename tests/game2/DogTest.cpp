// The dog's behaviour on real physics with real path nodes: patrol, noise, hunt, bite, flight,
// knock-down, death and disappearing.

#include <doctest/doctest.h>

#include <string>

#include "EnemyRig.h"
#include "GameTrigger.h"
#include "physics/CharacterBody.h"
#include "sound/SoundEntityData.h"

using enemyrig::cEnemyRig;
using kes::cVector3f;

namespace {

// Horizontal distance between two points. Height is dropped, so feet resting slightly above or
// below a node still measure as being at it.
float FlatDist(const cVector3f& avA, const cVector3f& avB) {
  cVector3f vDiff = avA - avB;
  vDiff.y = 0;
  return vDiff.Length();
}

cVector3f Feet(cGameEnemy_Dog* apDog) { return apDog->GetCharacterBody()->GetFeetPosition(); }

}  // namespace

// The state is checked at the end as well as the nodes, so a dog that reached its route but
// dropped out of patrol fails.
TEST_CASE("a dog patrols its route node by node and waits at each") {
  cEnemyRig rig(cVector3f(15, 0, 15), false);
  rig.NodeGrid(cVector3f(-6, 0, -6), 7, 7, 2);
  cGameEnemy_Dog* pDog = rig.Dog("patroller", cVector3f(-6, 0, -6));
  const char* vRoute[] = {"n0_3", "n3_3", "n3_0"};
  for (const char* sNode : vRoute) pDog->AddPatrolNode(sNode, 0.5f, "");
  bool vVisited[3] = {false, false, false};
  // The position is sampled after every single step of the 1800, and a flag once set stays set. A
  // node therefore counts as reached even though the dog has long moved on when the loop ends.
  for (int i = 0; i < 60 * 30; ++i) {
    rig.Steps(1);
    for (int n = 0; n < 3; ++n) {
      // The lookup by name can yield null, and REQUIRE ends the test there, before the position is
      // read.
      kes::cAINode* pNode = pDog->GetMover()->GetNodeFromName(vRoute[n]);
      REQUIRE(pNode != nullptr);
      if (FlatDist(Feet(pDog), pNode->GetPosition()) < 0.6f) vVisited[n] = true;
    }
  }
  CHECK(pDog->GetCurrentStateId() == eEnemyStateId_Patrol);
  for (int n = 0; n < 3; ++n) CHECK_MESSAGE(vVisited[n], vRoute[n]);
}

TEST_CASE("a dog hears a noise, investigates it and idles when it gets there") {
  cEnemyRig rig(cVector3f(15, 0, 15), false);
  rig.NodeGrid(cVector3f(-6, 0, -6), 7, 7, 2);
  cGameEnemy_Dog* pDog = rig.Dog("listener", cVector3f(-4, 0, -4));
  rig.Steps(5);
  // The noise needs sound data with a range, so a small definition is written to a temporary
  // folder and loaded from there.
  const std::string sFile = kestest::MakeTempDir("dog_noise") + "/bark.snt";
  REQUIRE(kestest::WriteFile(sFile, "<SoundEntity><MAIN MainSound=\"x\" /><PROPERTIES Volume=\"1\" MinDistance=\"1\" "
                                    "MaxDistance=\"20\" /></SoundEntity>"));
  kes::cSoundEntityData data(sFile);
  REQUIRE(data.CreateFromFile(sFile));
  // The trigger holds a plain pointer to the local sound data. The data is declared first and so
  // outlives the trigger.
  cGameTrigger_Sound trigger;
  trigger.mpSound = &data;
  // The dog stands at (-4, -4) and the noise is at (4, 2): 8 and 6 apart, so 10 in all, inside the
  // sound's MaxDistance of 20. Since the final check allows less than 5.5, a dog that idles
  // without walking fails it.
  trigger.SetPosition(cVector3f(4, 0.3f, 2));
  CHECK(pDog->HandleTrigger(&trigger));
  CHECK(pDog->GetCurrentStateId() == eEnemyStateId_Investigate);
  REQUIRE(rig.StepUntil(pDog, eEnemyStateId_Idle, 60 * 20));
  // It walks to a path node near the noise (any within 5 of it).
  CHECK(FlatDist(Feet(pDog), cVector3f(4, 0, 2)) < 5.5f);
}

TEST_CASE("a hunting dog follows an A* path round a wall to the player's last place and gives up there") {
  cEnemyRig rig(cVector3f(12, 0, 12), false);
  // The player stands on a block: no straight chase, so the dog must take the path.
  rig.Wall("block", cVector3f(2, 2, 2), cVector3f(12, 1, 12));
  rig.mPlayer.Body()->SetFeetPosition(cVector3f(12, 2.05f, 12));
  rig.NodeGrid(cVector3f(-6, 0, -2), 7, 7, 2);
  // The wall is 9 wide and centred on x = -1.5, so it runs from x = -6 to x = 3 at z = 4. The dog
  // starts at z = 0 and the last place is at z = 8, both at x = -2, so the straight line between
  // them is blocked.
  rig.Wall("wall", cVector3f(9, 2, 0.4f), cVector3f(-1.5f, 1, 4));
  cGameEnemy_Dog* pDog = rig.Dog("hunter", cVector3f(-2, 0, 0));
  const cVector3f vLast(-2, 0, 8);
  pDog->ShowPlayer(vLast);
  REQUIRE(pDog->GetCurrentStateId() == eEnemyStateId_Hunt);
  // Starts above any distance in this small scene, so the first step replaces it. The minimum is
  // kept because the dog need not be at its nearest when the hunt ends.
  float fNearest = 100;
  // Leaves as soon as the hunt ends. The step limit keeps an endless hunt from hanging the test;
  // the Idle check below then fails instead.
  for (int i = 0; i < 60 * 30 && pDog->GetCurrentStateId() == eEnemyStateId_Hunt; ++i) {
    rig.Steps(1);
    fNearest = std::min(fNearest, FlatDist(Feet(pDog), vLast));
  }
  CHECK(fNearest < 1.5f);
  CHECK(pDog->GetCurrentStateId() == eEnemyStateId_Idle);
}

TEST_CASE("a bite lands through the attack handler only within reach, and the dog then flees or hunts") {
  struct {
    const char* msName;
    float mfPlayerDist;
    float mfHealthAfter;
  } kCases[] = {{"within reach", 0.9f, 90}, {"out of reach", 3.0f, 100}};
  for (const auto& c : kCases) {
    INFO(c.msName);
    cEnemyRig rig(cVector3f(0, 0, 0));
    rig.NodeGrid(cVector3f(-6, 0, -6), 7, 7, 2);
    cGameEnemy_Dog* pDog = rig.Dog("biter", cVector3f(0, 0, 0));
    // Fixes the reach between the two cases: 0.9 is inside it and costs 10 health, 3.0 is outside
    // and costs none.
    pDog->mAttack.mfDamageRange = 1.0f;
    kes::iCharacterBody* pBody = pDog->GetCharacterBody();
    cVector3f vPlayer = Feet(pDog) + pBody->GetForward() * c.mfPlayerDist;
    rig.mPlayer.Body()->SetFeetPosition(cVector3f(vPlayer.x, 0, vPlayer.z));
    pDog->SetUsesTriggers(false);
    pDog->ChangeState(eEnemyStateId_Attack);
    rig.Steps(30);
    // The tolerance is relative, roughly 0.9 at a health of 90, which leaves room for healing but
    // not for a missed or doubled bite.
    CHECK(rig.Player().GetHealth() == doctest::Approx(c.mfHealthAfter).epsilon(0.01));  // the player heals slowly
    // The attack animation ends: a live player sends the dog off; with no way back it hunts.
    pDog->GetState(eEnemyStateId_Attack)->OnAnimationOver("AttackLow");
    CHECK(pDog->GetCurrentStateId() == eEnemyStateId_Hunt);
    CHECK(pDog->mfHearPauseTime == doctest::Approx(2));
  }
}

// Chances of 0 and 1 take the luck out of backing off, so each row has one outcome.
TEST_CASE("flight: to a node after a hunt, backing off after a bite by chance, hunting otherwise") {
  struct {
    const char* msName;
    int mlFrom;
    float mfBackChance;
    int mlState;
    bool mbBackwards;
  } kCases[] = {{"after a hunt", eEnemyStateId_Hunt, 0, eEnemyStateId_Flee, false},
                {"after a bite, backing", eEnemyStateId_Attack, 1, eEnemyStateId_Flee, true},
                {"after a bite, no backing", eEnemyStateId_Attack, 0, eEnemyStateId_Hunt, false}};
  for (const auto& c : kCases) {
    INFO(c.msName);
    cEnemyRig rig(cVector3f(12, 0, 12), false);
    rig.NodeGrid(cVector3f(-6, 0, -6), 7, 7, 2);
    cGameEnemy_Dog* pDog = rig.Dog("runner", cVector3f(0, 0, 0));
    pDog->mfFleeBackChance = c.mfBackChance;
    pDog->SetUsesTriggers(false);
    // The state before the flight decides its kind, so it has to be entered first. No step runs
    // before the check: a refused flight has already become a hunt when ChangeState returns.
    pDog->ChangeState(c.mlFrom);
    pDog->ChangeState(eEnemyStateId_Flee);
    CHECK(pDog->GetCurrentStateId() == c.mlState);
    if (c.mlState != eEnemyStateId_Flee) continue;
    // The cast is unchecked and relies on the dog registering this class under the Flee id.
    auto* pFlee = static_cast<cGameEnemyState_Dog_Flee*>(pDog->GetState(eEnemyStateId_Flee));
    CHECK(pFlee->Backwards() == c.mbBackwards);
    // Only the flight to a node uses the mover; backing off leaves it without a goal.
    CHECK(pDog->GetMover()->IsMoving() == !c.mbBackwards);
    // Either way the flight ends in a hunt (no team mate near).
    CHECK(rig.StepUntil(pDog, eEnemyStateId_Hunt, 60 * 5));
  }
}

// With thresholds 15 and 30, a hit of 5 never floors the dog and one of 30 does. No row falls
// between the two, so every expected result is definite.
TEST_CASE("knock-down: the damage thresholds, melee chance and a zero certain damage; then the dog rises and flees") {
  struct {
    const char* msName;
    float mfMin, mfCertain, mfDamage;
    bool mbMelee, mbDown;
  } kCases[] = {{"below the least damage", 15, 30, 5, false, false},
                {"certain, not melee", 15, 30, 30, false, true},
                {"certain damage by melee always wins the draw", 15, 30, 30, true, true},
                {"zero thresholds knock down every hit", 0, 0, 1, false, true},
                {"zero thresholds and melee", 0, 0, 1, true, true}};
  for (const auto& c : kCases) {
    INFO(c.msName);
    cEnemyRig rig(cVector3f(12, 0, 12), false);
    rig.NodeGrid(cVector3f(-6, 0, -6), 7, 7, 2);
    cGameEnemy_Dog* pDog = rig.Dog("target", cVector3f(0, 0, 0));
    pDog->mfMinKnockDamage = c.mfMin;
    pDog->mfCertainKnockDamage = c.mfCertain;
    // This flag marks the hit as melee. It is raised just for the Damage call and lowered again,
    // so the steps that follow do not run with it set.
    rig.Init().mbWeaponAttacking = c.mbMelee;
    pDog->Damage(c.mfDamage, -1);
    rig.Init().mbWeaponAttacking = false;
    CHECK((pDog->GetCurrentStateId() == eEnemyStateId_KnockDown) == c.mbDown);
    if (!c.mbDown) continue;
    // While down, the dog has a toughness of 12 and its character body is switched off; both are
    // undone by the time it flees.
    CHECK(pDog->GetToughness() == 12);
    CHECK_FALSE(pDog->GetCharacterBody()->IsActive());
    // At 60 steps a second, two seconds are 120 steps; the other ten give the dog time to leave
    // the ragdoll. The end of the rise animation is then reported by hand.
    rig.Steps(130);  // two seconds down, then up
    CHECK(pDog->GetCharacterBody()->IsActive());
    pDog->GetState(eEnemyStateId_KnockDown)->OnAnimationOver("RiseLeft");
    CHECK(pDog->GetCurrentStateId() == eEnemyStateId_Flee);
    CHECK(pDog->GetToughness() == 0);
  }
}

TEST_CASE("a dog dies from hits and its body disappears in the second step after death") {
  cEnemyRig rig(cVector3f(12, 0, 12), false);
  cGameEnemy_Dog* pDog = rig.Dog("mortal", cVector3f(0, 0, 0));
  pDog->msOnDeathCallback = "DogDied";
  pDog->Damage(20, -1);
  CHECK(pDog->GetCurrentStateId() != eEnemyStateId_Dead);
  // The two hits add up to 60: the dog survives the first 20 and dies from the next 40.
  pDog->Damage(40, -1);
  CHECK(pDog->GetCurrentStateId() == eEnemyStateId_Dead);
  // The callback name is cleared on death, so it cannot be called a second time.
  CHECK(pDog->msOnDeathCallback.empty());
  CHECK_FALSE(pDog->GetCharacterBody()->IsActive());
  // Stepping singly pins the moment: still active after one step, gone after two. The dog object
  // itself outlives its disappearance, so the pointer may still be read.
  rig.Steps(1);
  CHECK(pDog->IsActive());
  rig.Steps(1);
  CHECK_FALSE(pDog->IsActive());
  CHECK(pDog->mbHasDisappeared);
}

TEST_CASE("the body the player grabs does not hide the player, whatever the pick ray last found") {
  cEnemyRig rig(cVector3f(0, 0, 0), false);
  kes::iPhysicsBody* pCrate = rig.Wall("Crate", cVector3f(0.4f, 0.4f, 0.4f), cVector3f(0, 1, 1));
  pCrate->SetMass(2);
  // The body is set before the state change, and the REQUIRE confirms that the grab was really
  // entered.
  rig.Player().mpInteractBody = pCrate;
  rig.Player().ChangeState(ePlayerState_Grab);
  REQUIRE(rig.Player().GetState() == ePlayerState_Grab);
  // With no picked body left, the skipped body can come only from the grab.
  rig.Player().SetPickedBody(nullptr);
  cLineOfSightRayCallback sight;
  sight.Reset(&rig.Init());
  CHECK(sight.mpSkipBody == pCrate);
  rig.Player().ChangeState(ePlayerState_Normal);
  // The skipped body is worked out in Reset, so the callback must be reset again to notice that
  // the grab is over.
  sight.Reset(&rig.Init());
  CHECK(sight.mpSkipBody == nullptr);
}
