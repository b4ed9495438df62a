// The infected on real physics with real path nodes and the shipped model and entity file: its
// keys, healing, knock-down, the calm states' reactions, the hunt and the swing through the
// attack handler, the throat grab, flight and calls for help, death, a model without the
// animations its states ask for, and the save record round trip mid-hunt.

#include <doctest/doctest.h>

#include <memory>
#include <string>
#include <vector>

#include "EnemyRig.h"
#include "GameEnemy_Infected.h"
#include "PlayerLookAt.h"
#include "TestSupport.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "resources/Resources.h"
#include "scene/AnimationState.h"
#include "scene/World3D.h"
#include "system/SerializeClass.h"

using enemyrig::cEnemyRig;
using enemyrig::kStep;
using kes::cVector3f;

namespace {

/// The enemy rig with infected made from an entity file (the shipped "infected.ent" unless told
/// otherwise), updated after the player in every step.
struct cInfectedRig : cEnemyRig {
  // Infected() adds to this list and nothing takes an entry out, so Run goes on calling OnUpdate
  // on infected that a test has switched off.
  std::vector<cGameEnemy_Infected*> mvInfected;

  // The player stands 8 m ahead in an unlit world by default. Tests that need a fight pass a
  // nearer spot and light.
  explicit cInfectedRig(const cVector3f& avPlayerFeet = cVector3f(0, 0, 8), bool abLit = false)
      : cEnemyRig(avPlayerFeet, abLit) {}

  /// apRecord: a record the map puts back before the world loads, as a saved map does.
  cGameEnemy_Infected* Infected(const std::string& asName, const cVector3f& avFeet,
                                const std::string& asFile = "infected.ent", iGameEntity_SaveData* apRecord = nullptr) {
    // The order matters: the feet are placed first, then the record is applied, so that a saved
    // position wins over avFeet, and the world-load calls come last and find health and position
    // already restored.
    auto* pInf =
        dynamic_cast<cGameEnemy_Infected*>(mPlayer.rig.Create(asFile, asName, kes::cMath::MatrixTranslate(avFeet)));
    REQUIRE(pInf != nullptr);
    pInf->GetCharacterBody()->SetFeetPosition(avFeet);
    if (apRecord) pInf->LoadFromSaveData(apRecord);
    pInf->OnWorldLoad();
    pInf->OnPostLoadScripts();
    pInf->SetUsesTriggers(false);
    mvInfected.push_back(pInf);
    return pInf;
  }
  // Player and infected advance in turn within each step, so the infected react to where the
  // player is in that same step. Running all player steps first would show them only the end of
  // the movement.
  void Run(int alSteps) {
    for (int i = 0; i < alSteps; ++i) {
      mPlayer.Steps(1);
      for (cGameEnemy_Infected* pInf : mvInfected) static_cast<iGameEntity*>(pInf)->OnUpdate(kStep);
    }
  }
  // The state is looked at before each step, so an infected already in alState returns true
  // without any time passing. A state that is entered and left within one step goes unseen, and
  // running out of steps returns false.
  bool RunUntil(cGameEnemy_Infected* apInf, int alState, int alMaxSteps) {
    for (int i = 0; i < alMaxSteps && apInf->GetCurrentStateId() != alState; ++i) Run(1);
    return apInf->GetCurrentStateId() == alState;
  }
};

// Gives an empty string while nothing plays, so a check against a name fails plainly instead of
// following a null pointer.
kes::tString CurrentAnim(cGameEnemy_Infected* apInf) {
  return apInf->GetCurrentAnimation() ? apInf->GetCurrentAnimation()->GetName() : "";
}

}  // namespace

TEST_CASE("the infected's keys: defaults for missing keys, the shipped values, its sounds and its states") {
  cInfectedRig rig;
  // Built straight from the constructor instead of through rig.Infected, so no entity file has
  // filled in a key and the values below are the class's own defaults. It is not in the rig's
  // list; the unique_ptr deletes it.
  std::unique_ptr<cGameEnemy_Infected> pBare(new cGameEnemy_Infected(&rig.Init(), "bare", nullptr));
  CHECK(pBare->mfMinKnockDamage == 20);
  CHECK(pBare->mfCertainKnockDamage == 30);
  CHECK(pBare->mfIdleFOV == doctest::Approx(kes::cMath::ToRad(100)));
  CHECK(pBare->mfHuntFOV == doctest::Approx(kes::cMath::ToRad(140)));
  CHECK(pBare->mfIdleMinSeeChance == doctest::Approx(0.5f));
  CHECK(pBare->mfHuntMinSeeChance == doctest::Approx(0.7f));
  CHECK(pBare->mfHuntForLostPlayerTime == 20);
  CHECK(pBare->mfAttackStillDistance == 2);
  CHECK(pBare->mAttack.mvDamageSize == cVector3f(1, 1, 1));
  CHECK(pBare->mAttack.mlStrength == 7);
  CHECK(pBare->mBreakDoor.mfDamageTime == 1);
  CHECK(pBare->mvPreloadSounds.size() == 12);
  // Ids run without gaps from 0 up to eEnemyStateId_LastEnum, and the constructor alone has to
  // supply a state for each. A new id without a state object fails here with its number.
  for (int lId = 0; lId < eEnemyStateId_LastEnum; ++lId) CHECK_MESSAGE(pBare->GetState(lId) != nullptr, lId);

  cGameEnemy_Infected* pInf = rig.Infected("shipped", cVector3f(0, 0, 0));
  CHECK(pInf->GetCurrentStateId() == eEnemyStateId_Idle);
  CHECK(pInf->GetMaxHealth() == 60);
  // The shipped file says 1.2 where the bare object above has 2, which shows that the key is read
  // and the default is not just left in place.
  CHECK(pInf->mfAttackStillDistance == doctest::Approx(1.2f));
  CHECK(pInf->msInvestigateOverSound == "infected_moan");
  CHECK(pInf->mvPreloadSounds[2] == "infected_moan");  // "InvestigateOverSound", third in the list
  CHECK(pInf->mAttack.mpShape != nullptr);
  CHECK(pInf->mBreakDoor.mpShape != nullptr);
}

TEST_CASE("an infected heals at 8.33 per second while at or below 70 % of its health, and only then") {
  // The limit is 70 % of 60, that is 42. From 30 a full second adds 8.33. From 41.9 a single step
  // adds 8.33 / 60 = 0.139, giving 42.039, which is above the limit, so the other 59 steps add
  // nothing. 45 is above it from the start, and 0 is dead and stays so.
  struct {
    float mfStart, mfAfter;
  } kCases[] = {{30, 38.333333f}, {41.9f, 42.038889f}, {45, 45}, {0, 0}};
  cInfectedRig rig;
  cGameEnemy_Infected* pInf = rig.Infected("healer", cVector3f(0, 0, 0));
  for (const auto& c : kCases) {
    INFO(c.mfStart);
    pInf->SetHealth(c.mfStart);
    // Only the infected is updated here, without the rig's player steps: 60 steps make the one
    // second that the table is worked out for.
    for (int i = 0; i < 60; ++i) pInf->OnUpdate(kStep);
    CHECK(pInf->GetHealth() == doctest::Approx(c.mfAfter).epsilon(0.001));
  }
}

TEST_CASE("knock-down: thresholds, melee blows and zero thresholds; the flinch restores health and ends in a hunt") {
  // Damage under mfMin does nothing special, and damage that reaches mfCertain always floors the
  // target. 19 against 20 and 30 against 30 sit right at those edges. With both thresholds at zero
  // even 1 point is enough.
  struct {
    std::string msName;
    float mfMin, mfCertain, mfDamage;
    bool mbMelee, mbDown;
  } kCases[] = {{"below the least damage", 20, 30, 19, false, false},
                {"certain, not melee", 20, 30, 30, false, true},
                {"certain damage by melee wins the draw", 20, 30, 30, true, true},
                {"zero certain damage knocks down every hit", 0, 0, 1, false, true}};
  cInfectedRig rig;
  int lCase = 0;
  for (const auto& c : kCases) {
    INFO(c.msName);
    ++lCase;
    // The targets stand 3 m apart, at x = -3, 0, 3 and 6, since they all share one world.
    cGameEnemy_Infected* pInf = rig.Infected("target" + std::to_string(lCase), cVector3f(lCase * 3.0f - 6, 0, 0));
    pInf->mfMinKnockDamage = c.mfMin;
    pInf->mfCertainKnockDamage = c.mfCertain;
    // Damage learns from this flag on the root, not from an argument, that a blow is melee. It is
    // set just around the one call, because the follow-up blow below and the next target read the
    // same root.
    rig.Init().mbWeaponAttacking = c.mbMelee;
    pInf->Damage(c.mfDamage, -1);
    rig.Init().mbWeaponAttacking = false;
    CHECK((pInf->GetCurrentStateId() == eEnemyStateId_KnockDown) == c.mbDown);
    if (!c.mbDown) continue;
    // The 30 points, or the 1 point in the last case, are given back: a knock-down takes the place
    // of the loss of health.
    CHECK(pInf->GetHealth() == 60);
    CHECK(CurrentAnim(pInf) == "Flinch");
    // This blow does count, 60 - 30 = 30, although it is as strong as the one that floored the
    // target. Without that rule a series of hard hits would restore the health each time.
    pInf->Damage(30, -1);  // no second knock-down while flinching
    CHECK(pInf->GetCurrentStateId() == eEnemyStateId_KnockDown);
    CHECK(pInf->GetHealth() == 30);
    // 0.6 s is 36 steps, so the limit of 60 leaves room without hiding a flinch that hangs.
    CHECK(rig.RunUntil(pInf, eEnemyStateId_Hunt, 60));  // the flinch lasts 0.6 s
    pInf->SetActive(false);
  }
}

TEST_CASE("scripted moves and team calls reach an infected only in the calm states") {
  // Idle and Patrol take both orders, Investigate only the sight of the player, and the fighting
  // states neither. IsFighting does not follow from the other two columns: Investigate refuses a
  // move and yet is not a fight.
  struct {
    int mlState;
    bool mbMoveTo, mbShowPlayer, mbFighting;
  } kCases[] = {{eEnemyStateId_Idle, true, true, false},         {eEnemyStateId_Patrol, true, true, false},
                {eEnemyStateId_Investigate, false, true, false}, {eEnemyStateId_Hunt, false, false, true},
                {eEnemyStateId_Eat, false, false, true},         {eEnemyStateId_Attention, false, false, true}};
  // The player is kept about 25 m from the infected, outside the node grid and in the dark, so
  // that only the calls below can change a state.
  cInfectedRig rig(cVector3f(12, 0, 12));
  rig.NodeGrid(cVector3f(-6, 0, -6), 7, 7, 2);
  int lCase = 0;
  for (const auto& c : kCases) {
    INFO(gvStateName[c.mlState]);
    cGameEnemy_Infected* pInf = rig.Infected("caller" + std::to_string(++lCase), cVector3f(-6, 0, -6));
    // Each state gets what it needs to hold: a node for Patrol, a target for Investigate and a
    // time for Eat. They are set for every case, since the states that don't use them ignore them.
    pInf->AddPatrolNode("n3_3", 1, "");
    pInf->mvMoveToPos = cVector3f(0, 0, 0);
    pInf->mfEatTime = 10;
    pInf->ChangeState(c.mlState);
    REQUIRE(pInf->GetCurrentStateId() == c.mlState);
    CHECK(pInf->IsFighting() == c.mbFighting);
    CHECK(pInf->MoveToPos(cVector3f(4, 0, 4)) == c.mbMoveTo);
    // The state changes inside the call itself; no step runs between MoveToPos and this check.
    CHECK(pInf->GetCurrentStateId() == (c.mbMoveTo ? int(eEnemyStateId_MoveTo) : c.mlState));
    // An accepted move has left the infected in MoveTo, so the state under test is entered again
    // before ShowPlayer is tried.
    pInf->ChangeState(c.mlState);
    pInf->ShowPlayer(cVector3f(4, 0, 4));
    CHECK(pInf->GetCurrentStateId() == (c.mbShowPlayer ? int(eEnemyStateId_Hunt) : c.mlState));
    pInf->SetActive(false);
  }
}

TEST_CASE("calm reactions: sight gives a hunt or a stare, noise an investigation, eating hears everything") {
  // mfVolume serves both senses: loudness for a noise, strength for a sighting. Zero in a sighting
  // stands for full strength, 1. The pairs differ in one value where they can: 3 m against 8 m for
  // a sighting, 0.5 against 0.1 for a noise.
  struct {
    std::string msName;
    int mlFrom;
    bool mbSight;
    float mfDist, mfVolume;
    int mlTo;
  } kCases[] = {{"a near sighting", eEnemyStateId_Idle, true, 3, 0, eEnemyStateId_Hunt},
                {"a far sighting", eEnemyStateId_Idle, true, 8, 0, eEnemyStateId_Attention},
                {"a weak sighting", eEnemyStateId_Idle, true, 3, 0.1f, eEnemyStateId_Idle},
                {"a noise", eEnemyStateId_Idle, false, 4, 0.5f, eEnemyStateId_Investigate},
                {"a quiet noise", eEnemyStateId_Idle, false, 4, 0.1f, eEnemyStateId_Idle},
                {"a noise at its feet", eEnemyStateId_Idle, false, 0.2f, 0.5f, eEnemyStateId_Idle},
                {"a noise at its feet while eating", eEnemyStateId_Eat, false, 0.2f, 0.7f, eEnemyStateId_Investigate},
                {"any sighting while eating", eEnemyStateId_Eat, true, 8, 0.6f, eEnemyStateId_Hunt}};
  cInfectedRig rig;
  rig.NodeGrid(cVector3f(-6, 0, -6), 7, 7, 2);
  int lCase = 0;
  for (const auto& c : kCases) {
    INFO(c.msName);
    // Each case gets its own lane along x, from -5.5 for the first to 5 for the eighth, with the
    // infected at z = -6.
    const float fX = ++lCase * 1.5f - 7;
    cGameEnemy_Infected* pInf = rig.Infected("senses" + std::to_string(lCase), cVector3f(fX, 0, -6));
    // The player really stands at the distance reported, for instance z = 3 - 6 = -3 for the near
    // sighting, so that a state which measures the distance itself agrees with the position handed
    // to it.
    rig.mPlayer.Body()->SetFeetPosition(cVector3f(fX, 0, c.mfDist - 6));
    pInf->mfEatTime = 10;
    pInf->ChangeState(c.mlFrom);
    // The state's handlers are called directly, past the infected's own eyes and ears, so distance
    // and strength are exact and neither light nor chance decides whether the event arrives.
    iGameEnemyState* pState = pInf->GetState(c.mlFrom);
    cVector3f vAt = pInf->GetCharacterBody()->GetPosition() + cVector3f(0, 0, c.mfDist);
    if (c.mbSight)
      pState->OnSeePlayer(vAt, c.mfVolume > 0 ? c.mfVolume : 1.0f);
    else
      pState->OnHearNoise(vAt, c.mfVolume);
    CHECK(pInf->GetCurrentStateId() == c.mlTo);
    pInf->SetActive(false);
  }
}

TEST_CASE("an investigation ignores noises for 5 seconds, then only louder ones; it ends where the noise was") {
  cInfectedRig rig(cVector3f(15, 0, 15));
  rig.NodeGrid(cVector3f(-6, 0, -6), 7, 7, 2);
  // Start (-4, -4), first target (4, 4) and the later noise (-4, 4) are corners of a square with
  // sides of 8 m, so the place where the walk ends tells which one it followed.
  cGameEnemy_Infected* pInf = rig.Infected("curious", cVector3f(-4, 0, -4));
  pInf->mvMoveToPos = cVector3f(4, 0, 4);
  pInf->ChangeState(eEnemyStateId_Investigate);
  REQUIRE(pInf->GetCurrentStateId() == eEnemyStateId_Investigate);
  iGameEnemyState* pState = pInf->GetState(eEnemyStateId_Investigate);
  // Even 0.9 is refused here, so it is the time since the start that counts and not the loudness.
  CHECK_FALSE(pState->OnHearNoise(cVector3f(-4, 0, 4), 0.9f));
  // 301 steps is one past the 5 seconds. At exactly 300, rounding in the summed step times could
  // leave the wait just unfinished.
  rig.Run(60 * 5 + 1);
  REQUIRE(pInf->GetCurrentStateId() == eEnemyStateId_Investigate);
  CHECK(pState->OnHearNoise(cVector3f(-4, 0, 4), 0.5f));
  CHECK_FALSE(pState->OnHearNoise(cVector3f(4, 0, -4), 0.4f));  // the next one is ignored anyway
  REQUIRE(rig.RunUntil(pInf, eEnemyStateId_Idle, 60 * 20));
  cVector3f vFeet = pInf->GetCharacterBody()->GetFeetPosition();
  // Height is left out of the distance. Both the starting point and the first target are 8 m from
  // the noise, so 5.5 m can only be met by having turned towards the accepted noise.
  CHECK((cVector3f(vFeet.x, 0, vFeet.z) - cVector3f(-4, 0, 4)).Length() < 5.5f);
}

TEST_CASE("attention stares longer on easy and then returns to the patrol it came from") {
  // Easy multiplies the 2 seconds by 1.7, which gives 3.4 s or 204 steps; normal keeps 2 s or 120
  // steps.
  struct {
    eGameDifficulty mDifficulty;
    float mfTime;
  } kCases[] = {{eGameDifficulty_Easy, 2 * 1.7f}, {eGameDifficulty_Normal, 2}};
  for (const auto& c : kCases) {
    cInfectedRig rig(cVector3f(0, 0, 10));
    rig.NodeGrid(cVector3f(-6, 0, -6), 7, 7, 2);
    rig.Init().mDifficulty = c.mDifficulty;
    cGameEnemy_Infected* pInf = rig.Infected("starer", cVector3f(0, 0, -6));
    pInf->AddPatrolNode("n0_0", 1, "");
    pInf->AddPatrolNode("n6_0", 1, "");
    // Two steps are enough for an idle infected with patrol nodes to set off, so Attention has a
    // Patrol to go back to.
    rig.Run(2);
    REQUIRE(pInf->GetCurrentStateId() == eEnemyStateId_Patrol);
    pInf->ChangeState(eEnemyStateId_Attention);
    auto* pState = static_cast<cGameEnemyState_Infected_Attention*>(pInf->GetState(eEnemyStateId_Attention));
    CHECK(pState->TimeLeft() == doctest::Approx(c.mfTime));
    // The end is closed in from both sides: on easy 202 steps must still be staring and 206 must
    // not, on normal 118 and 122.
    rig.Run(static_cast<int>(c.mfTime * 60) - 2);
    CHECK(pInf->GetCurrentStateId() == eEnemyStateId_Attention);
    rig.Run(4);
    CHECK(pInf->GetCurrentStateId() == eEnemyStateId_Patrol);  // in the dark it cannot see the player
  }
}

TEST_CASE("a hunt reaches the player and the swing strikes at its event through the attack handler") {
  // The swing is fixed at 12, so claws leave 100 - 12 = 88, and a weapon of 5 leaves 100 - 17 =
  // 83.
  struct {
    std::string msName;
    bool mbWeapon;
    float mfHealth;
  } kCases[] = {{"claws", false, 88}, {"a weapon adds its damage", true, 83}};
  for (const auto& c : kCases) {
    INFO(c.msName);
    cInfectedRig rig(cVector3f(0, 0, 3), true);
    rig.NodeGrid(cVector3f(-6, 0, -6), 7, 7, 2);
    cGameEnemy_Infected* pInf = rig.Infected("swinger", cVector3f(0, 0, 0));
    // Equal limits take the chance out of the damage; otherwise no exact health could be expected.
    pInf->mAttack.mfMinDamage = pInf->mAttack.mfMaxDamage = 12;
    if (c.mbWeapon) pInf->SetWeapon("infected_pipe.dae", kes::cMatrixf::Identity, 5, true);
    CHECK(pInf->HasWeapon() == c.mbWeapon);
    // The hunt goes for the last known position, which nothing has set yet, as the infected has
    // not noticed the player by itself.
    pInf->mvLastPlayerPos = rig.mPlayer.Body()->GetFeetPosition();
    pInf->ChangeState(eEnemyStateId_Hunt);
    REQUIRE(rig.RunUntil(pInf, eEnemyStateId_Attack, 60 * 3));
    // From 3 m it lunges: the claws' or the weapon's lunge.
    CHECK(CurrentAnim(pInf) == (c.mbWeapon ? "SwingLaunch" : "SwingClawsLaunch"));
    // Entering Attack must not hurt yet: the damage belongs to an event partway through the
    // animation, so the full health here and the lower one after the swing place it in between.
    CHECK(rig.Player().GetHealth() == 100);
    REQUIRE(rig.RunUntil(pInf, eEnemyStateId_Hunt, 60 * 2));
    CHECK(rig.Player().GetHealth() == doctest::Approx(c.mfHealth).epsilon(0.01));
  }
}

TEST_CASE("a throat grab holds the player, hurts once, frees it in time, and never follows another grab") {
  cInfectedRig rig(cVector3f(0, 0, 1), true);
  rig.NodeGrid(cVector3f(-6, 0, -6), 7, 7, 2);
  cGameEnemy_Infected* pInf = rig.Infected("strangler", cVector3f(0, 0, 0));
  pInf->mbAttackGrabThroat = true;
  // A chance of 1 and a reach of 5 m against a player at 1 m make the first attack a certain grab.
  // That also gives the later check its force, since the swing comes in spite of these values.
  pInf->mfAttackGrabThroatChance = 1;
  pInf->mfAttackGrabThroatDist = 5;
  pInf->mfAttackGrabThroatDamage = 10;
  pInf->mfAttackGrabThroatDamageTime = 1;
  pInf->mfAttackGrabThroatLength = 3;
  auto* pAttack = static_cast<cGameEnemyState_Infected_Attack*>(pInf->GetState(eEnemyStateId_Attack));
  // The steps add up: 50, 70, 170 and 185, or 0.83, 1.17, 2.83 and 3.08 seconds. The damage at 1 s
  // thus falls between the first two rows and the release at 3 s between the last two. Health
  // staying at 90 shows that it hurts only once.
  struct {
    int mlSteps;
    float mfHealth;
    bool mbPlayerActive;
  } kTimeline[] = {{50, 100, false}, {20, 90, false}, {100, 90, false}, {15, 90, true}};
  // The second round shows that a swing in between makes a grab possible again.
  for (int lGrab = 0; lGrab < 2; ++lGrab) {
    INFO("grab " << lGrab);
    rig.Player().SetHealth(100);
    pInf->ChangeState(eEnemyStateId_Attack);
    REQUIRE(pAttack->GrabThroat());
    CHECK(rig.Player().GetLookAt()->IsActive());
    for (const auto& t : kTimeline) {
      rig.Run(t.mlSteps);
      CHECK(rig.Player().GetHealth() == doctest::Approx(t.mfHealth).epsilon(0.01));
      CHECK(rig.Player().IsActive() == t.mbPlayerActive);
    }
    CHECK_FALSE(rig.Player().GetLookAt()->IsActive());
    // Out of reach, so that the hunt after the grab does not attack at once.
    rig.mPlayer.Body()->SetFeetPosition(cVector3f(0, 0, 10));
    REQUIRE(rig.RunUntil(pInf, eEnemyStateId_Hunt, 60));
    // The next attack swings: two grabs never follow each other.
    rig.mPlayer.Body()->SetFeetPosition(cVector3f(0, 0, 1));
    pInf->ChangeState(eEnemyStateId_Attack);
    CHECK_FALSE(pAttack->GrabThroat());
    // Leaves the swing before it can finish, so that the next round enters Attack anew instead of
    // finding it already running.
    pInf->ChangeState(eEnemyStateId_Hunt);
  }
}

TEST_CASE("a grab left early by a knock-down frees the player at once") {
  cInfectedRig rig(cVector3f(0, 0, 1), true);
  cGameEnemy_Infected* pInf = rig.Infected("strangler", cVector3f(0, 0, 0));
  pInf->mbAttackGrabThroat = true;
  pInf->mfAttackGrabThroatChance = 1;
  pInf->mfAttackGrabThroatDist = 5;
  pInf->mfAttackGrabThroatLength = 3;
  pInf->ChangeState(eEnemyStateId_Attack);
  // Half a second into a grab of 3 seconds, so the release checked below can't come from the
  // timer.
  rig.Run(30);
  CHECK_FALSE(rig.Player().IsActive());
  // Enough for a knock-down with the shipped keys. The player must be freed by the infected
  // leaving the Attack state, whatever takes it out; a release tied to the grab's own end would
  // leave the player held.
  pInf->Damage(40, -1);
  CHECK(pInf->GetCurrentStateId() == eEnemyStateId_KnockDown);
  CHECK(rig.Player().IsActive());
  CHECK_FALSE(rig.Player().GetLookAt()->IsActive());
}

TEST_CASE("at the end of a flight the infected hunts again or calls a calm team mate for a far player") {
  // A call needs both a player far enough away, 12 m and not 6, and a mate that is not fighting
  // yet. The second and third rows each take away one of the two.
  struct {
    std::string msName;
    float mfPlayerZ;
    bool mbMateHunts;
    int mlTo;
  } kCases[] = {{"far player, calm mate: a call", 12, false, eEnemyStateId_CallBackup},
                {"near player: a hunt", 6, false, eEnemyStateId_Hunt},
                {"far player, fighting mate: a hunt", 12, true, eEnemyStateId_Hunt}};
  for (const auto& c : kCases) {
    INFO(c.msName);
    cInfectedRig rig(cVector3f(0, 0, c.mfPlayerZ), false);
    rig.NodeGrid(cVector3f(-6, 0, -6), 7, 7, 2);
    cGameEnemy_Infected* pInf = rig.Infected("runner", cVector3f(0, 0, 0));
    cGameEnemy_Infected* pMate = rig.Infected("mate", cVector3f(0, 0, -7));
    for (cGameEnemy_Infected* p : {pInf, pMate}) {
      // The mate stands 7 m from the runner, inside this range, so distance never rules it out.
      p->mfCallBackupRange = 10;
      p->mfFleePositionMaxTime = 0;  // the flight ends at its first step
    }
    // Puts the mate into a hunt before the runner looks for help.
    if (c.mbMateHunts) pMate->ShowPlayer(cVector3f(0, 0, c.mfPlayerZ));
    pInf->ChangeState(eEnemyStateId_Hunt);
    pInf->ChangeState(eEnemyStateId_Flee);
    REQUIRE(pInf->GetCurrentStateId() == eEnemyStateId_Flee);
    // One update of the Flee state alone, not of the whole rig, so nothing else can move the
    // infected on before the check.
    pInf->GetState(eEnemyStateId_Flee)->OnUpdate(kStep);
    CHECK(pInf->GetCurrentStateId() == c.mlTo);
    // The mate is hunting as soon as the call begins, without waiting for the caller's animation.
    if (c.mlTo == eEnemyStateId_CallBackup) CHECK(pMate->GetCurrentStateId() == eEnemyStateId_Hunt);
  }
  // No flee position at all: straight back to the hunt.
  cInfectedRig rig;
  // This rig has no node grid, so Flee finds nowhere to run. It gives up while it is being
  // entered, which is why no step is needed before the check.
  cGameEnemy_Infected* pInf = rig.Infected("cornered", cVector3f(0, 0, 0));
  pInf->ChangeState(eEnemyStateId_Hunt);
  pInf->ChangeState(eEnemyStateId_Flee);
  CHECK(pInf->GetCurrentStateId() == eEnemyStateId_Hunt);
}

TEST_CASE("death: the death sound, then the body goes down; an infected restored dead stays silent") {
  {  // one game at a time
    cInfectedRig rig;
    cGameEnemy_Infected* pInf = rig.Infected("mortal", cVector3f(0, 0, 0));
    pInf->Damage(100, -1);
    CHECK(pInf->GetCurrentStateId() == eEnemyStateId_Dead);
    CHECK(CurrentAnim(pInf) == "DeathStart");
    // The death sound is looked up by the name of its sound entity. The restored infected at the
    // end is checked for the lack of the same one.
    CHECK(rig.World()->GetSoundEntity("Enemy") != nullptr);
    // The body still stands in the way while DeathStart plays and is switched off only when
    // DeathMid takes over. 0.8 s is 48 of the 60 steps below.
    CHECK(pInf->GetCharacterBody()->IsActive());
    rig.Run(60);  // DeathStart lasts 0.8 s
    CHECK(CurrentAnim(pInf) == "DeathMid");
    CHECK_FALSE(pInf->GetCharacterBody()->IsActive());
    pInf->Damage(10, -1);
    CHECK(pInf->GetCurrentStateId() == eEnemyStateId_Dead);
  }
  cInfectedRig restored;
  // A record of an infected that died before the save. Zero health alone must lead to the Dead
  // state on loading, without passing through the death that makes the sound.
  cGameEnemy_Infected_SaveData record;
  record.msName = "restored";
  record.mfHealth = 0;
  record.mvCharBodyPosition = cVector3f(0, 0.9f, 0);
  cGameEnemy_Infected* pDead = restored.Infected("restored", cVector3f(0, 0, 0), "infected.ent", &record);
  CHECK(pDead->GetCurrentStateId() == eEnemyStateId_Dead);
  CHECK(restored.World()->GetSoundEntity("Enemy") == nullptr);
}

TEST_CASE("a model without the animations a state waits for does not hold the infected in that state") {
  // The entity file names the shipped model but lists no animations, so each state that asks for
  // one gets nothing. Only BreakDoor has a name of its own, one that does not exist.
  const std::string sDir = kestest::MakeTempDir("infected_bare");
  REQUIRE(kestest::WriteFile(sDir + "/infected_bare.ent",
                             "<Entity><MAIN Type=\"Enemy\" Subtype=\"Infected\" Name=\"infected\" />"
                             "<GRAPHICS ModelFile=\"infected.dae\" /><GAME MaxHealth=\"60\" "
                             "BodySize=\"0.6 1.75 0.6\" BreakDoorAnimation=\"NoSuchBlow\" /></Entity>"));
  // msAnim is the start of the name in the log line, without the closing quote, so "SwingClaws"
  // also fits "SwingClawsLaunch". For CallBackup it is a lone quote: the search text then ends in
  // two quotes, which means an empty name.
  struct {
    int mlState;
    int mlAfter;
    std::string msAnim;
  } kCases[] = {{eEnemyStateId_Attack, eEnemyStateId_Hunt, "SwingClaws"},
                {eEnemyStateId_KnockDown, eEnemyStateId_Hunt, "Flinch"},
                {eEnemyStateId_CallBackup, eEnemyStateId_Hunt, "'"},
                {eEnemyStateId_BreakDoor, eEnemyStateId_Hunt, "NoSuchBlow"}};
  cInfectedRig rig(cVector3f(0, 0, 10));  // out of reach: a hunt does not attack at once
  // Makes the file written above known to the resource system, which looks entity files up by
  // name.
  rig.mPlayer.rig.mpGame->GetResources()->AddResourceDir(sDir, "*");
  int lCase = 0;
  for (const auto& c : kCases) {
    INFO(gvStateName[c.mlState]);
    ++lCase;
    cGameEnemy_Infected* pInf =
        rig.Infected("bare" + std::to_string(lCase), cVector3f(lCase * 2.0f - 5, 0, 0), "infected_bare.ent");
    // The default wait before the door blow is 1 second, far more than the two steps each state
    // gets here.
    pInf->mBreakDoor.mfDamageTime = 0;
    pInf->ChangeState(eEnemyStateId_Hunt);
    pInf->ChangeState(c.mlState);
    // The state must really be entered and then left. Refusing it at once would pass the later
    // check without testing the way out.
    REQUIRE(pInf->GetCurrentStateId() == c.mlState);
    rig.Run(2);
    CHECK(pInf->GetCurrentStateId() == c.mlAfter);
    CHECK(rig.mPlayer.rig.log.Has("of 'infected_bare.ent' has no animation '" + std::string(c.msAnim)));
    pInf->SetActive(false);
  }
  // Dying without "DeathStart" still brings the body down.
  cGameEnemy_Infected* pInf = rig.Infected("bare", cVector3f(5, 0, 0), "infected_bare.ent");
  pInf->Damage(100, -1);
  // The end of DeathStart normally switches the body off. With no such animation a single step has
  // to do it, or the dead infected would block the way for good.
  rig.Run(1);
  CHECK_FALSE(pInf->GetCharacterBody()->IsActive());
}

TEST_CASE("weapon and flashlight: once each, a missing mesh is named, and both come back from the record") {
  cInfectedRig rig(cVector3f(0, 0, 4), true);
  rig.NodeGrid(cVector3f(-6, 0, -6), 7, 7, 2);
  cGameEnemy_Infected* pInf = rig.Infected("armed", cVector3f(0, 0, -4));
  pInf->SetWeapon("no_such_pipe.dae", kes::cMatrixf::Identity, 5, true);
  // A failed load must leave the infected unarmed, or the "once only" rule would turn down the
  // good weapon below.
  CHECK_FALSE(pInf->HasWeapon());
  CHECK(rig.mPlayer.rig.log.Has("Could not load mesh 'no_such_pipe.dae'"));
  kes::cMatrixf mtxWeapon = kes::cMath::MatrixTranslate(cVector3f(0.1f, 0.2f, 0.3f));
  pInf->SetWeapon("infected_pipe.dae", mtxWeapon, 5, true);
  pInf->SetWeapon("infected_pipe.dae", kes::cMatrixf::Identity, 9, true);
  // Still 5 and not 9: a second weapon is ignored while the first is held.
  CHECK(pInf->GetWeaponDamage() == 5);
  pInf->AddFlashLight(true);
  // Counted instead of expected as a fixed number, because the model may bring lights of its own.
  // A second flashlight must leave the count as it is.
  size_t lLights = pInf->GetLights().size();
  CHECK(lLights >= 1);
  pInf->AddFlashLight(true);
  CHECK(pInf->GetLights().size() == lLights);

  // Mid-hunt: the record carries the target and gear; a fresh infected from the same file takes it
  // and goes on to strike the player.
  pInf->ShowPlayer(rig.mPlayer.Body()->GetFeetPosition());
  rig.Run(30);
  REQUIRE(pInf->GetCurrentStateId() == eEnemyStateId_Hunt);
  std::unique_ptr<iGameEntity_SaveData> pData(pInf->CreateSaveData());
  pInf->SaveToSaveData(pData.get());
  CHECK(pData->Serialize_GetTopClass() == "cGameEnemy_Infected_SaveData");
  // The record goes through real XML text and back, so a field that is missing from the serialized
  // class is lost here and shows up in the checks on the copy.
  TiXmlDocument doc;
  auto* pRoot = static_cast<TiXmlElement*>(doc.InsertEndChild(TiXmlElement("SaveGame")));
  kes::cSerializeClass::SaveToElement(pData.get(), "", pRoot);
  TiXmlPrinter printer;
  doc.Accept(&printer);
  cGameEnemy_Infected_SaveData loaded;
  REQUIRE(kes::cSerializeClass::LoadFromText(&loaded, printer.CStr(), "map.sav"));
  CHECK(loaded.msWeaponFile == "infected_pipe.dae");
  CHECK(loaded.m_mtxWeaponMatrix.GetTranslation() == cVector3f(0.1f, 0.2f, 0.3f));

  // With the first infected switched off, any harm to the player comes from the copy.
  pInf->SetActive(false);
  loaded.msName = "armed2";  // the map's own entity of that record
  cGameEnemy_Infected* pCopy = rig.Infected("armed2", cVector3f(6, 0, 6));
  // 10 for the swing and 5 for the restored weapon leave 100 - 15 = 85 at the end; 90 would mean
  // that the weapon's damage was lost on the way.
  pCopy->mAttack.mfMinDamage = pCopy->mAttack.mfMaxDamage = 10;
  pCopy->LoadFromSaveData(&loaded);
  CHECK(pCopy->HasWeapon());
  CHECK(pCopy->HasFlashlight());
  CHECK(pCopy->GetWeaponDamage() == 5);
  CHECK(pCopy->GetLights().size() == lLights);
  CHECK((pCopy->mvLastPlayerPos - pInf->mvLastPlayerPos).Length() < 1e-4f);
  CHECK((pCopy->GetCharacterBody()->GetPosition() - pInf->GetCharacterBody()->GetPosition()).Length() < 1e-3f);
  // Starts the hunt from the position the record brought along, not from where the player is known
  // to stand.
  pCopy->ShowPlayer(pCopy->mvLastPlayerPos);
  REQUIRE(rig.RunUntil(pCopy, eEnemyStateId_Attack, 60 * 6));
  REQUIRE(rig.RunUntil(pCopy, eEnemyStateId_Hunt, 60 * 2));
  CHECK(rig.Player().GetHealth() == doctest::Approx(85).epsilon(0.01));
}
