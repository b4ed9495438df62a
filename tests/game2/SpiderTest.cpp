// The spider's behaviour on real physics with real path nodes: its state table and keys, the
// wander, sight and noise, the hunt, the leap and bite, the flight, the knock-down and death, the
// save record mid-hunt, and a model that lacks animations.

#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "EnemyRig.h"
#include "GameEnemy_Spider.h"
#include "StandInRig.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "resources/Resources.h"
#include "scene/World3D.h"

using enemyrig::cEnemyRig;
using kes::cVector3f;

namespace {

/// A spider whose values suit the small test map: quick to see, hunt, leap and bite.
const char* kSpiderKeys =
    R"(MaxHealth="30" MaxSeeDist="10" MaxForwardSpeed="1.5" Acceleration="8" Deacceleration="10"
    BodySize="0.5 0.4 0.5" BodyMass="5" MaxPushMass="2" PushForce="20" StoppedToWalkSpeed="0.1"
    WalkToStoppedSpeed="0.05" WalkToRunSpeed="2" RunToWalkSpeed="1.8" MoveAnimSpeedMul="1" IdleFOV="120"
    HuntFOV="180" HuntSpeed="3" HuntForLostPlayerTime="2" IdleMinSeeChance="0" IdleMinHearVolume="0.1"
    IdleMinWaitLength="1" IdleMaxWaitLength="2" AttackDistance="1.2" AttackForce="300" AttackJumpTime="0.2"
    AttackDamageTime="0.3" AttackDamageSize="0.6 0.6 0.6" AttackDamageRange="0.5" AttackMinDamage="8"
    AttackMaxDamage="8" AttackMinMass="0" AttackMaxMass="100" AttackMinImpulse="1" AttackMaxImpulse="2"
    AttackStrength="2" FleeMinDistance="2" FleeMaxDistance="6")";

// Test map for the spider: a player, optional light and, unless abNodes is false, a square of path
// nodes. Each test case or table row builds its own rig, so no spider, health or timer carries
// over from one row to the next.
struct cSpiderRig : cEnemyRig {
  explicit cSpiderRig(const cVector3f& avPlayerFeet = cVector3f(0, 0, 0), bool abLit = true, bool abNodes = true)
      : cEnemyRig(avPlayerFeet, abLit) {
    // Seven nodes a side, 2 apart, starting at -6: index 6 lies at -6 + 6 * 2 = 6, so "n6_6" is
    // the far corner at (6, 6). The wander test counts on this.
    if (abNodes) NodeGrid(cVector3f(-6, 0, -6), 7, 7, 2);
  }
  // Appends asExtra behind kSpiderKeys, so it suits keys that the base text lacks, such as
  // PathFind. To change a key that is already there, edit the text as the state table test does,
  // or set the field on the finished spider.
  cGameEnemy_Spider* Spider(const std::string& asName, const cVector3f& avFeet, const std::string& asExtra = "") {
    cGameEnemy_Spider* pSpider =
        Enemy<cGameEnemy_Spider>(asName, avFeet, std::string(kSpiderKeys) + " " + asExtra, "spider", "Spider");
    // With triggers off, state changes come from the calls a test makes and not from what the
    // spider happens to sense. Tests of real sight switch them on again once the scene is ready.
    pSpider->SetUsesTriggers(false);
    return pSpider;
  }
  /// The player's feet afDist ahead of the spider, at floor height.
  void PlayerAhead(cGameEnemy_Spider* apSpider, float afDist) {
    // Uses the spider's own forward direction, so the result holds for any yaw. Call it before the
    // state change under test, since the distance is measured from where the spider stands now.
    kes::iCharacterBody* pBody = apSpider->GetCharacterBody();
    cVector3f vFeet = pBody->GetFeetPosition() + pBody->GetForward() * afDist;
    mPlayer.Body()->SetFeetPosition(cVector3f(vFeet.x, 0, vFeet.z));
  }
};

// Leaves height out, so a body hovering slightly above the floor does not change the distances
// compared with reach and walking range.
float FlatDist(const cVector3f& avA, const cVector3f& avB) {
  cVector3f vDiff = avA - avB;
  vDiff.y = 0;
  return vDiff.Length();
}

// The cast is unchecked: T must be the class that the spider registers under alId, or the result
// is undefined behaviour.
template <class T>
T* State(cGameEnemy_Spider* apSpider, int alId) {
  return static_cast<T*>(apSpider->GetState(alId));
}

}  // namespace

TEST_CASE("the spider has six states, reads its keys with their defaults, and ignores the empty slots") {
  cSpiderRig rig(cVector3f(12, 0, 12), false);
  // Works on a copy of the key text because one value is garbled below. Spider() would append to
  // the untouched constant, so this test calls Enemy() itself.
  std::string sKeys = std::string(kSpiderKeys) + R"( AttackStartSound="s_start" AttackHitSound="s_hit"
      KnockDownSound="s_down" DeathSound="s_death")";
  // 13 is the length of HuntFOV="180" with its quotes. Should the value in kSpiderKeys change,
  // find returns npos and replace throws std::out_of_range, so keep the two in step.
  sKeys.replace(sKeys.find("HuntFOV=\"180\""), 13, "HuntFOV=\"x\"");
  auto* pSpider = rig.Enemy<cGameEnemy_Spider>("table", cVector3f(0, 0, 0), sKeys, "spider", "Spider");
  for (int lId = 0; lId < eEnemyStateId_LastEnum; ++lId) {
    INFO(gvStateName[lId]);
    // Relies on the order of the enum: ids up to eEnemyStateId_Dead must have a state object, and
    // the later ones must be null.
    CHECK((pSpider->GetState(lId) != nullptr) == (lId <= eEnemyStateId_Dead));
  }
  CHECK(pSpider->GetCurrentStateId() == eEnemyStateId_Idle);
  // Asking for an empty slot must leave the current state in place, since there is no object to
  // switch to.
  for (int lId = eEnemyStateId_Patrol; lId < eEnemyStateId_LastEnum; ++lId) {
    pSpider->ChangeState(lId);
    CHECK(pSpider->GetCurrentStateId() == eEnemyStateId_Idle);
  }
  CHECK(pSpider->mbPathFind);  // missing bools keep their defaults
  CHECK(pSpider->mbFleeFromFlashlight);
  CHECK(pSpider->mfHuntFOV == 0);  // a garbled number reads 0
  CHECK(pSpider->mfIdleFOV == doctest::Approx(kes::cMath::ToRad(120)));
  // kSpiderKeys has no hunt versions of these two keys, so they fall back on the idle values: 0
  // for the see chance, and 0.1 for the hearing volume.
  CHECK(pSpider->mfHuntMinSeeChance == pSpider->mfIdleMinSeeChance);
  CHECK(pSpider->mfHuntMinHearVolume == doctest::Approx(0.1f));
  CHECK(pSpider->mAttack.mpShape != nullptr);
  // Vector equality also checks the order: attack start, attack hit, knock-down, death.
  const std::vector<kes::tString> vSounds = {"s_start", "s_hit", "s_down", "s_death"};
  CHECK(pSpider->mvPreloadSounds == vSounds);
  CHECK_FALSE(pSpider->MoveToPos(cVector3f(1, 0, 1)));
  CHECK(pSpider->GetCurrentStateId() == eEnemyStateId_Idle);
}

TEST_CASE("fighting, and the hint of a team mate, depend on the state") {
  // Each row gives a state, whether it counts as fighting, and whether a team mate's hint makes
  // the spider hunt. Idle is the one row here in which the hint is taken.
  struct {
    int mlState;
    bool mbFighting;
    bool mbHintHunts;
  } kCases[] = {{eEnemyStateId_Idle, false, true},
                {eEnemyStateId_Hunt, true, false},
                {eEnemyStateId_Flee, true, false},
                {eEnemyStateId_KnockDown, true, false},
                {eEnemyStateId_Attack, true, false}};
  for (const auto& c : kCases) {
    INFO(gvStateName[c.mlState]);
    cSpiderRig rig(cVector3f(12, 0, 12), false);
    cGameEnemy_Spider* pSpider = rig.Spider("mate", cVector3f(0, 0, 0));
    pSpider->ChangeState(c.mlState);
    REQUIRE(pSpider->GetCurrentStateId() == c.mlState);
    CHECK(pSpider->IsFighting() == c.mbFighting);
    pSpider->ShowPlayer(cVector3f(4, 0, 4));
    // A spider that was hunting already is still hunting after the hint, which proves nothing, so
    // that row is forced to false here. The stored position on the next line shows whether its
    // hint was ignored.
    CHECK((pSpider->GetCurrentStateId() == eEnemyStateId_Hunt && c.mlState != eEnemyStateId_Hunt) == c.mbHintHunts);
    CHECK((pSpider->mvLastPlayerPos == cVector3f(4, 0, 4)) == c.mbHintHunts);
  }
}

TEST_CASE("an idle spider wanders: a random pause, a walk to a node 1 to 5 away or on its route, a fresh pause") {
  struct {
    const char* msName;
    bool mbRoute;
    bool mbNodes;
  } kCases[] = {{"near nodes", false, true}, {"route nodes", true, true}, {"no nodes at all", false, false}};
  for (const auto& c : kCases) {
    INFO(std::string(c.msName));
    cSpiderRig rig(cVector3f(15, 0, 15), false, c.mbNodes);
    cGameEnemy_Spider* pSpider = rig.Spider("wanderer", cVector3f(0, 0, 0));
    // The node is about 8.5 from the start (the root of 6 * 6 + 6 * 6), beyond the 5 of a single
    // near walk. The 9 given with it must not become the pause: the checks below still expect 1 to
    // 2 seconds.
    if (c.mbRoute) pSpider->AddPatrolNode("n6_6", 9, "Ignored");
    auto* pIdle = State<cGameEnemyState_Spider_Idle>(pSpider, eEnemyStateId_Idle);
    float fFirst = pIdle->WaitLeft();
    CHECK(fFirst >= 1);
    CHECK(fFirst < 2);
    const cVector3f vStart = pSpider->GetCharacterBody()->GetFeetPosition();
    int lPauses = 0;
    bool bWalked = false;
    // Starts true because the spider begins inside its first pause; that one is checked above and
    // must not be counted again in the loop.
    bool bWasWaiting = true;
    float fFarthest = 0;
    // Twelve seconds at 60 steps a second, enough for several pauses of under 2 seconds with walks
    // between them.
    for (int i = 0; i < 60 * 12; ++i) {
      rig.Steps(1);
      REQUIRE(pSpider->GetCurrentStateId() == eEnemyStateId_Idle);
      if (!pIdle->Waiting()) bWalked = bWalked || pSpider->GetMover()->IsMoving();
      // Catches the step on which a new pause begins. The time left is read at the end of that
      // same step, so a pause drawn close to 1 passes only if nothing has been taken off it yet.
      if (pIdle->Waiting() && !bWasWaiting) {
        ++lPauses;
        // Every pause is drawn afresh within the keys' range.
        CHECK(pIdle->WaitLeft() >= 1);
        CHECK(pIdle->WaitLeft() < 2);
      }
      bWasWaiting = pIdle->Waiting();
      fFarthest = std::max(fFarthest, FlatDist(pSpider->GetCharacterBody()->GetFeetPosition(), vStart));
    }
    // This holds without nodes too: a spider with nowhere to go must still leave its pause and
    // start another instead of hanging.
    CHECK(lPauses >= 2);
    CHECK(bWalked == c.mbNodes);
    if (!c.mbNodes) CHECK(fFarthest < 0.1f);
    if (c.mbRoute) CHECK(fFarthest > 8);  // n6_6 lies at (6, 6)
    if (!c.mbRoute && c.mbNodes) {
      CHECK(fFarthest > 0.5f);
    }
  }
}

TEST_CASE("a calm spider hunts a living player it sees well enough, and takes loud noises without reacting") {
  struct {
    const char* msName;
    float mfChance;
    float mfPlayerHealth;
    bool mbHunts;
  } kSight[] = {{"seen", 0.5f, 100, true}, {"too faint", 0.2f, 100, false}, {"dead player", 1, 0, false}};
  for (const auto& c : kSight) {
    INFO(std::string(c.msName));
    cSpiderRig rig(cVector3f(12, 0, 12), false);
    cGameEnemy_Spider* pSpider = rig.Spider("watcher", cVector3f(0, 0, 0));
    // Puts the threshold between the rows: 0.5 passes and 0.2 fails. The dead player is offered
    // with a chance of 1, so only the health can be what refuses the hunt.
    pSpider->mfIdleMinSeeChance = 0.3f;
    rig.Player().SetHealth(c.mfPlayerHealth);
    // Calls the state's handler directly, so the outcome depends on the chance and the player's
    // health, not on light, distance or field of view.
    pSpider->GetState(eEnemyStateId_Idle)->OnSeePlayer(cVector3f(12, 1, 12), c.mfChance);
    CHECK((pSpider->GetCurrentStateId() == eEnemyStateId_Hunt) == c.mbHunts);
  }

  // The limit is IdleMinHearVolume, 0.1: a volume of 5 passes and 0.05 does not. The last row is
  // loud enough but sits 0.2 above the spider's own feet, so its position is what rules it out.
  struct {
    const char* msName;
    float mfVolume;
    cVector3f mvAt;
    bool mbTaken;
  } kNoise[] = {{"loud, away", 5, cVector3f(4, 0, 4), true},
                {"too quiet", 0.05f, cVector3f(4, 0, 4), false},
                {"on the spider", 5, cVector3f(0, 0.2f, 0), false}};
  for (const auto& c : kNoise) {
    INFO(std::string(c.msName));
    cSpiderRig rig(cVector3f(12, 0, 12), false);
    cGameEnemy_Spider* pSpider = rig.Spider("listener", cVector3f(0, 0, 0));
    // A true result means the noise was accepted, yet the spider stays idle and does not set off
    // towards it.
    CHECK(pSpider->GetState(eEnemyStateId_Idle)->OnHearNoise(c.mvAt, c.mfVolume) == c.mbTaken);
    CHECK(pSpider->GetCurrentStateId() == eEnemyStateId_Idle);
    CHECK_FALSE(pSpider->GetMover()->IsMoving());
  }
}

TEST_CASE("a hunt runs at the player and turns into an attack within reach, going on with its step") {
  cSpiderRig rig(cVector3f(0, 0, 5));
  cGameEnemy_Spider* pSpider = rig.Spider("hunter", cVector3f(0, 0, 0));
  // The hint starts the hunt without any sensing, as the rig has switched the triggers off.
  pSpider->ShowPlayer(cVector3f(0, 0, 5));
  REQUIRE(pSpider->GetCurrentStateId() == eEnemyStateId_Hunt);
  // The gap of 5 must shrink to the attack distance of 1.2. At a hunt speed of 3 that takes about
  // 1.3 seconds, so 6 seconds leave ample room for turning and speeding up.
  REQUIRE(rig.StepUntil(pSpider, eEnemyStateId_Attack, 60 * 6));
  // The step that changed to the attack still ran the hunt's straight run.
  auto* pHunt = State<cGameEnemyState_Spider_Hunt>(pSpider, eEnemyStateId_Hunt);
  CHECK(pHunt->FreePath());
  CHECK(FlatDist(pSpider->GetCharacterBody()->GetFeetPosition(), cVector3f(0, 0, 5)) < 1.2f);
}

TEST_CASE("a hunt ends for a dead player, flees when stuck, and without path finding gives up an unseen player") {
  SUBCASE("dead player") {
    cSpiderRig rig(cVector3f(0, 0, 5));
    cGameEnemy_Spider* pSpider = rig.Spider("hunter", cVector3f(0, 0, 0));
    pSpider->ChangeState(eEnemyStateId_Hunt);
    // The player dies after the hunt has begun, so this tests the check made while hunting, not
    // the one that guards the way into it.
    rig.Player().SetHealth(0);
    rig.Steps(1);
    CHECK(pSpider->GetCurrentStateId() == eEnemyStateId_Idle);
  }
  SUBCASE("stuck") {
    cSpiderRig rig(cVector3f(0, 0, 5));
    cGameEnemy_Spider* pSpider = rig.Spider("hunter", cVector3f(0, 0, 0));
    pSpider->ChangeState(eEnemyStateId_Hunt);
    // Sets the counter by hand instead of building a trap. The flight must also start with the
    // counter cleared, or the old value could count as being stuck again.
    pSpider->GetMover()->SetStuckCounter(2.2f);
    rig.Steps(1);
    CHECK(pSpider->GetCurrentStateId() == eEnemyStateId_Flee);
    CHECK(pSpider->GetMover()->GetStuckCounter() < 0.1f);
  }
  SUBCASE("without path finding, unseen: the search time starts at 0") {
    cSpiderRig rig(cVector3f(0, 0, 6), false);
    cGameEnemy_Spider* pSpider = rig.Spider("straight", cVector3f(0, 0, 0), "PathFind=\"false\"");
    pSpider->ChangeState(eEnemyStateId_Hunt);
    // One step is enough: the count of search time starts at 0 and an unseen player does not
    // refill it, so the hunt gives up at once.
    rig.Steps(1);
    CHECK(pSpider->GetCurrentStateId() == eEnemyStateId_Idle);
  }
  SUBCASE("without path finding, seen: twice the search time") {
    cSpiderRig rig(cVector3f(6, 0, 6), true);
    cGameEnemy_Spider* pSpider = rig.Spider("straight", cVector3f(0, 0, 0), "PathFind=\"false\"");
    // Five ahead is within MaxSeeDist (10) and in the middle of the field of view. The light is
    // measured before the triggers go on, so the first look already has a proper value.
    rig.PlayerAhead(pSpider, 5);
    rig.mPlayer.Steps(30);  // the player measures the light
    pSpider->SetUsesTriggers(true);
    // The sight that starts the hunt runs its first step in the same update.
    REQUIRE(rig.StepUntil(pSpider, eEnemyStateId_Hunt, 200));
    auto* pHunt = State<cGameEnemyState_Spider_Hunt>(pSpider, eEnemyStateId_Hunt);
    // HuntForLostPlayerTime is 2, and without path finding a sighting grants double: 2 * 2 = 4.
    // The tolerance is small, so the value must be read before further steps run it down.
    CHECK(pHunt->LostPlayerCount() == doctest::Approx(4));
    CHECK(pHunt->FreePath());
  }
}

TEST_CASE("a hunting spider that lost the player takes a noise near a node or a new sight as a new lead") {
  cSpiderRig rig(cVector3f(12, 0, 12), false);
  // The player stands on a block: no straight run at them.
  rig.Wall("block", cVector3f(2, 2, 2), cVector3f(12, 1, 12));
  // The block is 2 high and centred at y 1, so its top is at 2; the extra 0.05 keeps the player's
  // body from starting inside it.
  rig.mPlayer.Body()->SetFeetPosition(cVector3f(12, 2.05f, 12));
  cGameEnemy_Spider* pSpider = rig.Spider("searcher", cVector3f(0, 0, 0));
  pSpider->ChangeState(eEnemyStateId_Hunt);
  auto* pHunt = State<cGameEnemyState_Spider_Hunt>(pSpider, eEnemyStateId_Hunt);
  CHECK_FALSE(pHunt->OnHearNoise(cVector3f(2, 0, 2), 5));  // not lost: not taken
  // Makes the last known position the spider's own feet, so there is nothing left to run to and
  // the player counts as lost within a few steps.
  pSpider->mvLastPlayerPos = pSpider->GetCharacterBody()->GetFeetPosition();
  for (int i = 0; i < 30 && !pHunt->LostPlayer(); ++i) rig.Steps(1);
  REQUIRE(pHunt->LostPlayer());
  // The hunt's hearing limit is the idle one, 0.1, as no key sets it: 0.05 is refused even while
  // the player is lost, and 5 is taken.
  CHECK_FALSE(pHunt->OnHearNoise(cVector3f(2, 0, 2), 0.05f));
  CHECK(pHunt->OnHearNoise(cVector3f(2, 0, 2), 5));
  CHECK_FALSE(pHunt->LostPlayer());
  // The lead need not be the exact spot of the noise, so the check allows a distance of up to 5
  // from it.
  CHECK(FlatDist(pSpider->mvLastPlayerPos, cVector3f(2, 0, 2)) <= 5);
}

TEST_CASE("the leap: once, as the jump timer passes 0, upwards by half the height difference only") {
  struct {
    const char* msName;
    float mfJumpTime;
    float mfPlayerFeetY;
    int mlLeaps;
  } kCases[] = {{"level ground", 0.2f, 0, 1}, {"no jump time never leaps", 0, 0, 0}};
  for (const auto& c : kCases) {
    INFO(std::string(c.msName));
    cSpiderRig rig(cVector3f(6, 0, 6));
    cGameEnemy_Spider* pSpider = rig.Spider("leaper", cVector3f(0, 0, 0));
    pSpider->mfAttackJumpTime = c.mfJumpTime;
    // A hundred seconds is far beyond the 60 steps run here, so neither the bite nor the end of
    // the attack can cut the test short.
    pSpider->mAttack.mfDamageTime = 100;  // no bite in this test
    rig.PlayerAhead(pSpider, 3);
    pSpider->ChangeState(eEnemyStateId_Attack);
    kes::iCharacterBody* pBody = pSpider->GetCharacterBody();
    int lLeaps = 0;
    for (int i = 0; i < 60; ++i) {
      rig.Steps(1);
      cVector3f vForce = pBody->GetForce();
      // Steps without force are skipped and each one with force counts as a leap, so a force still
      // present on a second step would fail the count below.
      if (vForce.Length() < 1e-3f) continue;
      ++lLeaps;
      // The force is taken from the positions at that step; its y part is the raw difference.
      cVector3f vDiff = rig.Player().GetCamera()->GetPosition() - pBody->GetPosition();
      CHECK(vDiff.y > 1);
      // The upward part is half the raw height difference times AttackForce, while x and z use the
      // normalised direction. For a difference of (0, 1.5, 2), length 2.5, the force is 1.5 * 0.5
      // * 300 = 225 upwards and 2 / 2.5 * 300 = 240 along z.
      CHECK(vForce.y == doctest::Approx(std::fabs(vDiff.y) * 0.5f * 300).epsilon(0.01));
      CHECK(vForce.x == doctest::Approx(vDiff.x / vDiff.Length() * 300).epsilon(0.01));
      CHECK(vForce.z == doctest::Approx(vDiff.z / vDiff.Length() * 300).epsilon(0.01));
    }
    // With a jump time of 0 the timer has no positive value to fall from, so it cannot pass 0 and
    // the spider stays on the ground.
    CHECK(lLeaps == c.mlLeaps);
  }
}

TEST_CASE("the bite goes through the attack handler once, only within reach and after its time") {
  struct {
    const char* msName;
    float mfPlayerDist;
    float mfHealthAfter;
    bool mbAttacked;
  } kCases[] = {{"within reach", 0.8f, 92, true}, {"out of reach", 3.0f, 100, false}};
  // AttackMinDamage and AttackMaxDamage are both 8, so the random draw has one outcome and a hit
  // leaves 100 - 8 = 92.
  for (const auto& c : kCases) {
    INFO(std::string(c.msName));
    cSpiderRig rig(cVector3f(6, 0, 6));
    cGameEnemy_Spider* pSpider = rig.Spider("biter", cVector3f(0, 0, 0), "");
    pSpider->mfAttackJumpTime = 0;  // stay put: the reach is what is tested
    pSpider->msOnAttackCallback = "SpiderAttacks";
    rig.PlayerAhead(pSpider, c.mfPlayerDist);
    pSpider->ChangeState(eEnemyStateId_Attack);
    auto* pAttack = State<cGameEnemyState_Spider_Attack>(pSpider, eEnemyStateId_Attack);
    // Before the bite's time nothing lands.
    rig.Steps(10);
    // Ten steps are about 0.17 seconds, short of the 0.3 of AttackDamageTime, so even the player
    // within reach is still unhurt.
    CHECK(rig.Player().GetHealth() == doctest::Approx(100));
    // Without an "Attack" animation the attack ends with its bite, or once its time is out.
    REQUIRE(rig.StepUntil(pSpider, eEnemyStateId_Hunt, 60));
    CHECK(pAttack->Attacked() == c.mbAttacked);
    CHECK(rig.Player().GetHealth() == doctest::Approx(c.mfHealthAfter).epsilon(0.01));
    // The attack leaves a pause in hearing that must still be close to 2 seconds when the hunt
    // resumes.
    CHECK(pSpider->mfHearPauseTime > 1.9f);
    // Unlike the death callback, which is emptied once it has fired, this name must survive for
    // the next attack.
    CHECK(pSpider->msOnAttackCallback == "SpiderAttacks");  // it fires on every attack
  }
}

TEST_CASE("the end of the attack animation hunts again") {
  cSpiderRig rig(cVector3f(0, 0, 3));
  cGameEnemy_Spider* pSpider = rig.Spider("biter", cVector3f(0, 0, 0));
  pSpider->ChangeState(eEnemyStateId_Attack);
  // Calls the handler directly, so the change to the hunt is seen without waiting for the bite
  // time or for a clip to play.
  pSpider->GetState(eEnemyStateId_Attack)->OnAnimationOver("Attack");
  CHECK(pSpider->GetCurrentStateId() == eEnemyStateId_Hunt);
}

TEST_CASE("the flashlight: idle or hunting spiders flee, an attacking one only before its leap") {
  struct {
    const char* msName;
    int mlFrom;
    int mlStepsFirst;
    bool mbFleeKey;
    int mlAfterLight;
    // The state expected once the flight is over, or -1 for rows in which no flight starts. An
    // idle spider returns to idle; a hunting or attacking one goes on hunting.
    int mlAfterFlight;
  } kCases[] = {
      {"idle, then back to idle", eEnemyStateId_Idle, 0, true, eEnemyStateId_Flee, eEnemyStateId_Idle},
      {"hunting, then hunting", eEnemyStateId_Hunt, 0, true, eEnemyStateId_Flee, eEnemyStateId_Hunt},
      {"attacking before the leap, then hunting", eEnemyStateId_Attack, 0, true, eEnemyStateId_Flee,
       eEnemyStateId_Hunt},
      {"attacking after the leap", eEnemyStateId_Attack, 20, true, eEnemyStateId_Attack, -1},
      {"knocked down", eEnemyStateId_KnockDown, 0, true, eEnemyStateId_KnockDown, -1},
      {"the key off", eEnemyStateId_Idle, 0, false, eEnemyStateId_Idle, -1},
  };
  for (const auto& c : kCases) {
    INFO(std::string(c.msName));
    cSpiderRig rig(cVector3f(0, 0, 2), false);
    cGameEnemy_Spider* pSpider = rig.Spider("shy", cVector3f(0, 0, 0));
    pSpider->mbFleeFromFlashlight = c.mbFleeKey;
    // Keeps the attack rows from ending with a bite. In the row with 20 steps, about 0.33 seconds,
    // the jump time of 0.2 has passed, so the leap is over but the attack is still on.
    pSpider->mAttack.mfDamageTime = 100;
    pSpider->ChangeState(c.mlFrom);
    rig.Steps(c.mlStepsFirst);
    REQUIRE(pSpider->GetCurrentStateId() == c.mlFrom);
    pSpider->OnFlashlight(cVector3f(0, 1.6f, 2));
    CHECK(pSpider->GetCurrentStateId() == c.mlAfterLight);
    if (c.mlAfterFlight < 0) continue;
    // No step has run since the light hit, so the flight must choose its node and start moving as
    // it is entered.
    CHECK(pSpider->GetMover()->IsMoving());
    REQUIRE(rig.StepUntil(pSpider, c.mlAfterFlight, 60 * 8));
    // It ran away from the player.
    CHECK(FlatDist(pSpider->GetCharacterBody()->GetFeetPosition(), cVector3f(0, 0, 2)) > 2.5f);
  }
}

TEST_CASE("a flight with no node in range hunts at once") {
  cSpiderRig rig(cVector3f(0, 0, 2), false, false);
  cGameEnemy_Spider* pSpider = rig.Spider("cornered", cVector3f(0, 0, 0));
  // The rig has no nodes, so the flight finds no goal. The change to hunting must happen within
  // this one call, as no step follows it.
  pSpider->OnFlashlight(cVector3f(0, 1.6f, 2));
  CHECK(pSpider->GetCurrentStateId() == eEnemyStateId_Hunt);
}

TEST_CASE("hits: 4.9 never knocks the spider down, 5 always does; it rises after 2 s and hunts") {
  struct {
    float mfDamage;
    bool mbDown;
  } kCases[] = {{4.9f, false}, {5, true}, {12, true}};
  for (const auto& c : kCases) {
    INFO(c.mfDamage);
    cSpiderRig rig(cVector3f(0, 0, 6), false);
    cGameEnemy_Spider* pSpider = rig.Spider("target", cVector3f(0, 0, 0));
    for (int lFrom : {eEnemyStateId_Idle, eEnemyStateId_Hunt, eEnemyStateId_Attack, eEnemyStateId_Flee}) {
      INFO(gvStateName[lFrom]);
      // One spider serves all four starting states. Without the refill, blows of 12 would add up
      // to 48 against a health of 30, and the later rounds would test a dying spider.
      pSpider->SetHealth(30);
      // Going through idle ends the knock-down of the round before, so each starting state is
      // entered afresh.
      pSpider->ChangeState(eEnemyStateId_Idle);
      pSpider->ChangeState(lFrom);
      pSpider->Damage(c.mfDamage, -1);
      CHECK((pSpider->GetCurrentStateId() == eEnemyStateId_KnockDown) == c.mbDown);
    }
    if (!c.mbDown) continue;
    CHECK_FALSE(pSpider->GetCharacterBody()->IsActive());
    CHECK(pSpider->GetToughness() == 0);  // unlike the dog, no toughness while down
    // The health was refilled before the last blow, so even two blows of 12 leave 30 - 24 = 6 and
    // the spider can still rise.
    pSpider->Damage(c.mfDamage, -1);      // further hits while down change nothing
    CHECK(pSpider->GetCurrentStateId() == eEnemyStateId_KnockDown);
    // Two seconds are 120 steps: after 119 it must still lie there, and after 121 it must be up.
    // The second blow above must therefore not restart the time.
    rig.Steps(119);
    CHECK(pSpider->GetCurrentStateId() == eEnemyStateId_KnockDown);
    rig.Steps(2);
    CHECK(pSpider->GetCurrentStateId() == eEnemyStateId_Hunt);
    CHECK(pSpider->GetCharacterBody()->IsActive());
  }
}

TEST_CASE("a spider killed by one blow lies 2 s in the ragdoll, then is dead and no longer collides") {
  cSpiderRig rig(cVector3f(0, 0, 6), false);
  cGameEnemy_Spider* pSpider = rig.Spider("mortal", cVector3f(0, 0, 0));
  pSpider->msOnDeathCallback = "SpiderDied";
  pSpider->Damage(100, -1);
  CHECK(pSpider->GetHealth() <= 0);
  CHECK(pSpider->GetCurrentStateId() == eEnemyStateId_KnockDown);
  // An empty name shows that the callback has fired already, on the blow itself and not on the
  // later change to the dead state.
  CHECK(pSpider->msOnDeathCallback.empty());
  rig.Steps(60);
  CHECK(pSpider->GetCurrentStateId() == eEnemyStateId_KnockDown);
  // The 60 steps above and up to 70 here make 130, a little more than the 120 that the ragdoll
  // lasts.
  REQUIRE(rig.StepUntil(pSpider, eEnemyStateId_Dead, 70));
  kes::iCharacterBody* pBody = pSpider->GetCharacterBody();
  CHECK_FALSE(pBody->GetBody()->IsActive());
  CHECK_FALSE(pSpider->IsFighting());
  // Dead, it reacts to nothing.
  pSpider->OnFlashlight(cVector3f(0, 1.6f, 6));
  pSpider->ShowPlayer(cVector3f(0, 0, 6));
  CHECK(pSpider->GetCurrentStateId() == eEnemyStateId_Dead);
}

TEST_CASE("the record round-trips mid-hunt; the restored spider starts calm, where it was, and hunts again") {
  cSpiderRig rig(cVector3f(3, 0, 4));
  cGameEnemy_Spider* pSpider = rig.Spider("saver", cVector3f(-2, 0, -2));
  // The node and the callback are set on the saved spider alone, so finding them on the copy
  // proves that they came from the record.
  pSpider->AddPatrolNode("n1_1", 0, "");
  pSpider->msOnDeathCallback = "Died";
  pSpider->ShowPlayer(cVector3f(3, 0, 4));
  // Half a second of running moves and turns the spider away from the values it was created with,
  // so the comparison below means something.
  rig.Steps(30);
  REQUIRE(pSpider->GetCurrentStateId() == eEnemyStateId_Hunt);

  iGameEnemy_SaveData loaded;
  REQUIRE(enemyrig::RoundTrip(pSpider, loaded));

  // The map comes back: a new spider from the entity file, then the record.
  // The saved spider leaves the map, its body with it.
  pSpider->SetActive(false);
  // Takes the old body out of the way so that it cannot block the copy, which is put where the old
  // spider stood. Its position is therefore no longer a reference, and the check below uses the
  // record; the yaw is untouched by the move.
  pSpider->GetCharacterBody()->SetActive(false);
  pSpider->GetCharacterBody()->SetPosition(cVector3f(-15, 5, -15));
  // Created well away from the saved position, so a match after loading cannot be chance.
  cGameEnemy_Spider* pCopy = rig.Spider("saver2", cVector3f(4, 0, -4));
  pCopy->LoadFromSaveData(&loaded);
  // The state itself is not resumed: the record was taken mid-hunt, yet the copy begins idle and
  // has to notice the player again.
  CHECK(pCopy->GetCurrentStateId() == eEnemyStateId_Idle);
  kes::iCharacterBody* pA = pSpider->GetCharacterBody();
  kes::iCharacterBody* pB = pCopy->GetCharacterBody();
  CHECK((loaded.mvCharBodyPosition - pB->GetPosition()).Length() < 1e-4f);
  CHECK(pB->GetYaw() == doctest::Approx(pA->GetYaw()));
  CHECK((pCopy->mvLastPlayerPos - pSpider->mvLastPlayerPos).Length() < 1e-4f);
  REQUIRE(pCopy->mvPatrolNodes.size() == 1);
  CHECK(pCopy->msOnDeathCallback == "Died");

  // It carries on: it sees the player in the light, hunts and reaches it.
  pCopy->SetUsesTriggers(true);
  REQUIRE(rig.StepUntil(pCopy, eEnemyStateId_Hunt, 60 * 3));
  REQUIRE(rig.StepUntil(pCopy, eEnemyStateId_Attack, 60 * 8));
  CHECK(FlatDist(pB->GetFeetPosition(), cVector3f(3, 0, 4)) < 1.5f);
}

TEST_CASE("a model without the spider's animations logs each missing one once, naming its file, and still plays") {
  cSpiderRig rig(cVector3f(1, 0, 6));
  standinrig::cGameRig& game = rig.mPlayer.rig;
  const std::string sDir = kestest::MakeTempDir("spider_loader");
  REQUIRE(kestest::WriteFile(sDir + "/spider_plain.ent",
                             "<Entity><MAIN Type=\"Enemy\" Subtype=\"Spider\" Name=\"crawler\" />"
                             "<GRAPHICS ModelFile=\"crate.dae\"/><GAME BodySize=\"0.5 0.4 0.5\" MaxHealth=\"20\" "
                             "AttackDamageSize=\"junk\" AttackJumpTime=\"0.1\" AttackDamageTime=\"0.1\" />"
                             "<PHYSICS Collides=\"true\" HasPhysics=\"true\" Mass=\"6\"/></Entity>"));
  // The folder has to be registered after the file is written and before the entity is created, or
  // the name "spider_plain.ent" would not be found.
  game.mpGame->GetResources()->AddResourceDir(sDir, "*");
  game.mpWorld->CreateEntity("Spider1", kes::cMath::MatrixTranslate(cVector3f(1, 0, 2)), "spider_plain.ent", true);
  // Asks for the entity made last, so nothing else may be created between the line above and this
  // one. The cast gives null if the loader built another type.
  auto* pSpider = dynamic_cast<cGameEnemy_Spider*>(game.init.mpMapHandler->GetLatestEntity());
  REQUIRE(pSpider != nullptr);
  // This spider came from the world's loader and not from the rig's Enemy(), so it has to be added
  // to the rig's list by hand.
  rig.mvEnemies.push_back(pSpider);
  // The type name is taken from the Name attribute of the file, not from its Subtype or from the
  // name given to this entity.
  CHECK(pSpider->msEnemyType == "crawler");
  pSpider->OnWorldLoad();
  pSpider->SetUsesTriggers(false);
  CHECK(pSpider->GetCurrentStateId() == eEnemyStateId_Idle);
  // Checked in two pieces because the text between them holds the path of the temporary folder,
  // which the test does not spell out.
  CHECK(game.log.Has("Enemy 'Spider1' of '"));
  CHECK(game.log.Has("spider_plain.ent' has no animation 'Idle'"));
  for (int i = 0; i < 3; ++i) {
    pSpider->ChangeState(eEnemyStateId_Attack);
    // No end of a missing animation is waited for.
    CHECK(rig.StepUntil(pSpider, eEnemyStateId_Hunt, 30));
    // Back to idle, so that each round enters the attack anew and asks for its missing animation
    // again.
    pSpider->ChangeState(eEnemyStateId_Idle);
  }
  // Three attacks, one message: a missing animation is reported the first time and then kept
  // quiet, so the log does not fill up during play.
  CHECK(game.log.Count("has no animation 'Attack'") == 1);
}
