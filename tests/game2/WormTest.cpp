// The worm on real physics with real path nodes, made by the Enemy loader from entity files with
// the shipped model: its keys, the tail, each state and its changes, the bite through the attack
// handler, the crawl sound, and the save record mid-hunt.

#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EnemyRig.h"
#include "EntityRig.h"
#include "GameEnemy_Worm.h"
#include "graphics/BoneState.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "resources/Resources.h"
#include "sound/SoundEntity.h"

using kes::cVector3f;

namespace {

/// A worm that suits a small test map: it sees at once, bites every 2 s for 10, and its hit
/// sound waits 3 s.
const char* kWormKeys =
    R"(MaxHealth="50" MaxSeeDist="10" MaxForwardSpeed="1.5" Acceleration="6" Deacceleration="8"
    BodySize="0.6 0.6 0.6" BodyMass="20" ModelOffset_Pos="0 -0.3 0" IdleFOV="120" HuntFOV="360" HuntSpeed="1.5"
    IdleMinSeeChance="0.5" IdleMinHearVolume="0.2" MoveSound="worm_crawl" HuntSound="worm_hiss"
    HuntSoundMinInteraval="3" HuntSoundMaxInteraval="6" AttackInterval="2" AttackDamage="10"
    AttackHitSound="worm_bite" AttackHitSoundInterval="3" AttackMinMass="0" AttackMaxMass="100"
    AttackMinImpulse="1" AttackMaxImpulse="2" AttackStrength="2" AttackDamageSize="1 0.8 1.2")";
const char* kIdleAnim = R"(<Animation File="worm_idle.dae" Name="Idle" />)";

// Joins the enemy rig, a script that records commands, and the worms under test. Steps updates the
// worms in mvWorms and the destructor removes them, so a worm made straight through Load must be
// added to that list by the caller.
struct cWormRig {
  enemyrig::cEnemyRig rig;
  entityrig::cRecordingScript mScript;
  std::vector<cGameEnemy_Worm*> mvWorms;
  // Counts the calls of Load, so that each one gets a folder and a file name of its own within
  // this rig.
  int mlFiles = 0;

  // The world is handed the address of a member, so the destructor has to take it back: mScript is
  // declared after rig and is therefore destroyed before it.
  explicit cWormRig(const cVector3f& avPlayerFeet = cVector3f(0, 0, 6), bool abLit = true) : rig(avPlayerFeet, abLit) {
    rig.World()->SetScript(&mScript);
  }
  // Runs while the members are still alive. The script is detached first, so removing the worms
  // can't record into it. The worms' removal is followed by an update of zero length, before the
  // rig itself goes.
  ~cWormRig() {
    rig.World()->SetScript(nullptr);
    for (cGameEnemy_Worm* pWorm : mvWorms) rig.Init().mpMapHandler->RemoveGameEntity(pWorm);
    rig.Init().mpMapHandler->Update(0);
  }

  kestest::cLogCapture& Log() { return rig.mPlayer.rig.log; }

  /// Writes an entity file of kind asKind and makes it through the loader at avFeet; null when
  /// the loader made no enemy.
  iGameEntity* Load(const std::string& asName, const cVector3f& avFeet, const std::string& asKeys,
                    const std::string& asModel = "worm.dae", const std::string& asAnims = kIdleAnim,
                    const std::string& asKind = "Worm") {
    // The folder takes the number before the next statement raises it, so folder and file share
    // it: the first call with the name "worm" writes worm_ent0 and wormtest0_worm.ent.
    const std::string sDir = kestest::MakeTempDir("worm_ent" + std::to_string(mlFiles));
    // A name of its own, so that no shipped entity file of the same name is found instead.
    const std::string sFile = "wormtest" + std::to_string(mlFiles++) + "_" + asName + ".ent";
    REQUIRE(kestest::WriteFile(sDir + "/" + sFile,
                               "<Entity><MAIN Type=\"Enemy\" Subtype=\"" + asKind + "\" Name=\"worm\" />"
                               "<GRAPHICS ModelFile=\"" + asModel + "\" /><ANIMATIONS>" + asAnims +
                                   "</ANIMATIONS><GAME " + asKeys + " /></Entity>"));
    rig.Init().mpGame->GetResources()->AddResourceDir(sDir, "*");
    // The outcome is read from the map handler: if its latest entity is the same before and after
    // the call, the loader made nothing, and the function returns null.
    iGameEntity* pBefore = rig.Init().mpMapHandler->GetLatestEntity();
    rig.World()->CreateEntity(asName, kes::cMath::MatrixTranslate(avFeet), sFile, true);
    iGameEntity* pAfter = rig.Init().mpMapHandler->GetLatestEntity();
    return pAfter == pBefore ? nullptr : pAfter;
  }

  /// A worm through the loader, its world loaded as the map handler does.
  cGameEnemy_Worm* Worm(const std::string& asName, const cVector3f& avFeet, const std::string& asKeys = kWormKeys,
                        const std::string& asModel = "worm.dae", const std::string& asAnims = kIdleAnim) {
    // A dynamic_cast of null gives null, so the REQUIRE below stops the test both when the loader
    // made nothing and when it made another kind of entity.
    auto* pWorm = dynamic_cast<cGameEnemy_Worm*>(Load(asName, avFeet, asKeys, asModel, asAnims));
    REQUIRE(pWorm != nullptr);
    mvWorms.push_back(pWorm);
    // The feet are set before the world load because the tail is laid out during that load; moving
    // the body afterwards would leave the tail starting from another place.
    pWorm->GetCharacterBody()->SetFeetPosition(avFeet);
    pWorm->OnWorldLoad();
    pWorm->OnPostLoadScripts();
    return pWorm;
  }

  // For each step the physics world goes first and then the worms' own updates. A state or counter
  // read after Steps(1) is therefore the result of a worm update that already saw the new body
  // positions.
  void Steps(int alSteps) {
    for (int i = 0; i < alSteps; ++i) {
      rig.mPlayer.Steps(1);
      for (cGameEnemy_Worm* pWorm : mvWorms) static_cast<iGameEntity*>(pWorm)->OnUpdate(enemyrig::kStep);
    }
  }
  // The cast is unchecked. It relies on the hunt slot being filled in whatever state the worm is,
  // so the counters can also be read or set while another state runs.
  cGameEnemyState_Worm_Hunt* Hunt(cGameEnemy_Worm* apWorm) {
    return static_cast<cGameEnemyState_Worm_Hunt*>(apWorm->GetState(eEnemyStateId_Hunt));
  }
  cVector3f Feet(cGameEnemy_Worm* apWorm) { return apWorm->GetCharacterBody()->GetFeetPosition(); }
  /// The player stands afDist ahead of the worm.
  void PlayerAhead(cGameEnemy_Worm* apWorm, float afDist) {
    // The height is dropped, so the player stands on the floor whatever the forward vector's y is.
    // With a worm at the origin facing -z and afDist 0.8, the player's feet go to (0, 0, -0.8).
    cVector3f vAt = Feet(apWorm) + apWorm->GetCharacterBody()->GetForward() * afDist;
    rig.mPlayer.Body()->SetFeetPosition(cVector3f(vAt.x, 0, vAt.z));
  }
};

// Takes the angle in radians from Vector3Angle and turns it into degrees, to be compared with the
// tail's limit of 160 degrees a second.
float AngleDeg(const cVector3f& avA, const cVector3f& avB) {
  return kes::cMath::Vector3Angle(avA, avB) * 180.0f / 3.14159265f;
}

}  // namespace

// Each row changes one part of the entity file and gives the number of tail segments, a text the
// log must hold (null for no check), and the state after ten steps. The worm must be made in all
// four rows; what varies is how much of it works.
TEST_CASE("the Enemy loader makes worms; missing bones, animations and garbled values are logged, not fatal") {
  struct {
    const char* msName;
    const char* msModel;
    const char* msAnims;
    const char* msKeys;
    size_t mlSegments;
    const char* msLog;
    int mlState;
  } kCases[] = {
      {"shipped model", "worm.dae", kIdleAnim, kWormKeys, 7, nullptr, eEnemyStateId_Hunt},
      {"model without the tail bones", "crate.dae", kIdleAnim, kWormKeys, 0, "lacks the bone 'Root' or 'Tail01'",
       eEnemyStateId_Hunt},
      {"animation file that does not exist", "worm.dae", R"(<Animation File="worm_gone.dae" Name="Idle" />)",
       kWormKeys, 7, "worm_gone.dae", eEnemyStateId_Hunt},
      // Without a health the worm is dead from the start.
      {"garbled and missing values", "worm.dae", kIdleAnim, R"(BodySize="0.6 0.6 0.6" AttackInterval="x")", 7,
       nullptr, eEnemyStateId_Dead},
  };
  for (const auto& c : kCases) {
    INFO(c.msName);
    cWormRig rig;
    cGameEnemy_Worm* pWorm = rig.Worm("worm", cVector3f(0, 0, 0), c.msKeys, c.msModel, c.msAnims);
    CHECK(pWorm->GetSubType() == "Worm");
    CHECK(pWorm->GetTailSegments().size() == c.mlSegments);
    if (c.msLog) CHECK(rig.Log().Has(c.msLog));
    // The message about the missing bones must also name the entity file. Load ends the file name
    // with the entity's name, here "worm", so the end of that name is enough to look for.
    if (c.msLog && std::string(c.msModel) == "crate.dae") CHECK(rig.Log().Has("_worm.ent"));
    rig.Steps(10);
    CHECK(pWorm->GetCurrentStateId() == c.mlState);
  }
}

// The worms here are built straight from an XML element, without the loader, a mesh or a world
// load, so the checks see just what the constructor reads. The hunt's own thresholds have no keys
// in the string: 0.5 and 0.2 come from IdleMinSeeChance and IdleMinHearVolume.
TEST_CASE("a worm's keys: angles in radians, the hunt's thresholds from the idle keys, every default 0") {
  TiXmlDocument doc;
  doc.Parse((std::string("<GAME ") + kWormKeys + " />").c_str());
  cWormRig rig;
  cGameEnemy_Worm worm(&rig.rig.Init(), "keys", doc.RootElement());
  CHECK(worm.mfIdleFOV == doctest::Approx(kes::cMath::ToRad(120)));
  CHECK(worm.mfHuntFOV == doctest::Approx(kes::cMath::ToRad(360)));
  CHECK(worm.mfHuntMinSeeChance == doctest::Approx(0.5f));
  CHECK(worm.mfHuntMinHearVolume == doctest::Approx(0.2f));
  // The key is spelled "HuntSoundMaxInteraval" in the entity data and is read under that spelling.
  // With the spelling changed in the string alone, the value would fall back to 0 and this check
  // would fail.
  CHECK(worm.mfHuntSoundMaxInterval == doctest::Approx(6));
  CHECK(worm.mAttack.mvDamageSize == cVector3f(1, 0.8f, 1.2f));
  // No key in the string sets this one; 160 degrees a second is the worm's own value, and the test
  // of the head's track counts on it.
  CHECK(worm.mfTailTurnSpeed == doctest::Approx(kes::cMath::ToRad(160)));
  CHECK_FALSE(worm.mbPlaceOnGround);
  CHECK_FALSE(worm.mbAttachMeshToBody);
  CHECK_FALSE(worm.mbRemoveAttackerOnDisable);
  // A null element stands for an entity without any keys: numbers become 0 and strings empty, and
  // the states are still set up.
  cGameEnemy_Worm bare(&rig.rig.Init(), "bare", nullptr);
  CHECK(bare.mfAttackInterval == 0);
  CHECK(bare.msMoveSound.empty());
  // Only idle, hunt and dead are filled.
  for (int lId = 0; lId < eEnemyStateId_LastEnum; ++lId) {
    // Walks through all state ids, so a state added to the worm later makes this fail until it is
    // listed here too.
    bool bFilled = lId == eEnemyStateId_Idle || lId == eEnemyStateId_Hunt || lId == eEnemyStateId_Dead;
    CHECK_MESSAGE((bare.GetState(lId) != nullptr) == bFilled, gvStateName[lId]);
  }
}

TEST_CASE("a new worm hunts after its first update; empty slots and move orders change nothing") {
  cWormRig rig(cVector3f(0, 0, 6));
  cGameEnemy_Worm* pWorm = rig.Worm("waker", cVector3f(0, 0, 0));
  CHECK(pWorm->GetCurrentStateId() == eEnemyStateId_Idle);
  CHECK_FALSE(pWorm->IsFighting());
  // These ids have no state object in the worm. Asking for one must leave the current state
  // running, rather than leave the worm without a state.
  for (int lId : {int(eEnemyStateId_Attack), int(eEnemyStateId_Patrol), int(eEnemyStateId_MoveTo)}) {
    pWorm->ChangeState(lId);
    CHECK(pWorm->GetCurrentStateId() == eEnemyStateId_Idle);
  }
  CHECK_FALSE(pWorm->MoveToPos(cVector3f(3, 0, 3)));
  CHECK(pWorm->GetCurrentStateId() == eEnemyStateId_Idle);
  rig.Steps(1);
  CHECK(pWorm->GetCurrentStateId() == eEnemyStateId_Hunt);
  CHECK(pWorm->IsFighting());
  // Entering the hunt swaps the field of view from the idle 120 degrees to the hunt's 360.
  CHECK(pWorm->mfFOV == doctest::Approx(kes::cMath::ToRad(360)));
  // A team mate's word works only from the calm states.
  pWorm->ShowPlayer(cVector3f(9, 0, 9));
  CHECK(pWorm->mvLastPlayerPos != cVector3f(9, 0, 9));
  // The worm is put back into idle by hand, so that the same call, refused just before, now both
  // starts the hunt and stores the position.
  pWorm->ChangeState(eEnemyStateId_Idle);
  pWorm->ShowPlayer(cVector3f(9, 0, 9));
  CHECK(pWorm->GetCurrentStateId() == eEnemyStateId_Hunt);
  CHECK(pWorm->mvLastPlayerPos == cVector3f(9, 0, 9));
  pWorm->SetActive(false);
  CHECK_FALSE(pWorm->IsFighting());
}

// The key gives 1.5, so the limits on the body are 1.05 on easy, 1.5 on normal and 1.8 on hard.
// The difficulty is set before the worm is made, hence before the hunt begins and the limit is
// read.
TEST_CASE("the hunt's speed limit follows the difficulty") {
  struct {
    eGameDifficulty mDifficulty;
    float mfMul;
  } kCases[] = {{eGameDifficulty_Easy, 0.7f}, {eGameDifficulty_Normal, 1.0f}, {eGameDifficulty_Hard, 1.2f}};
  for (const auto& c : kCases) {
    INFO(c.mDifficulty);
    cWormRig rig;
    rig.rig.Init().mDifficulty = c.mDifficulty;
    cGameEnemy_Worm* pWorm = rig.Worm("speeder", cVector3f(0, 0, 0));
    rig.Steps(1);
    REQUIRE(pWorm->GetCurrentStateId() == eEnemyStateId_Hunt);
    CHECK(pWorm->GetCharacterBody()->GetMaxPositiveMoveSpeed(kes::eCharDir_Forward) ==
          doctest::Approx(1.5f * c.mfMul));
  }
}

TEST_CASE("the tail: seven static character-flagged bodies on the bones, at rest while the worm stands") {
  cWormRig rig(cVector3f(0, 0, 12));
  cGameEnemy_Worm* pWorm = rig.Worm("tailed", cVector3f(0, 0, 0));
  const auto& vTail = pWorm->GetTailSegments();
  REQUIRE(vTail.size() == 7);
  for (size_t i = 0; i < vTail.size(); ++i) {
    INFO(i);
    kes::iPhysicsBody* pBody = vTail[i]->mpBody;
    CHECK(pBody->GetName() == "Tail0" + std::to_string(i + 1));
    CHECK(pBody->GetMass() == 0);
    CHECK(pBody->IsCharacter());
    // Flagged as a character, yet no character body: nobody may take one from it.
    CHECK(pBody->GetCharacterBody() == nullptr);
    CHECK(pBody->GetUserData() == pWorm);
    // doctest scales the tolerance by one plus the larger value, so 0.01 here allows about 0.015
    // either way.
    CHECK(vTail[i]->mfLength == doctest::Approx(0.5f).epsilon(0.01));
    CHECK_FALSE(vTail[i]->mpBone->IsActive());
  }
  // The list may hold further bodies beside the tail's, so this is a lower bound and not an exact
  // count.
  CHECK(pWorm->GetBodies().size() >= 7);

  // A worm held still keeps its tail where the bones were.
  pWorm->GetCharacterBody()->SetMaxPositiveMoveSpeed(kes::eCharDir_Forward, 0);
  // The places are noted before the dead state and the 30 steps. With the forward speed limit at 0
  // and no state steering, a shift of even 0.0001 would mean that the tail creeps by itself.
  std::vector<cVector3f> vBefore;
  for (cWormTailSegment* pSegment : vTail) vBefore.push_back(pSegment->mvPos);
  pWorm->ChangeState(eEnemyStateId_Dead);
  rig.Steps(30);
  for (size_t i = 0; i < vTail.size(); ++i) CHECK((vTail[i]->mvPos - vBefore[i]).Length() < 1e-4f);
}

TEST_CASE("the head's track: the mean of the last 20 positions, and no direction turns faster than 160 degrees a second") {
  cWormRig rig(cVector3f(0, 0, 12));
  cGameEnemy_Worm* pWorm = rig.Worm("crawler", cVector3f(0, 0, 0));
  pWorm->ChangeState(eEnemyStateId_Dead);  // no state moves the body: the test does
  kes::iCharacterBody* pBody = pWorm->GetCharacterBody();
  const float kDt = 1.0f / 60;
  // At 60 updates a second the limit comes to 160 / 60, about 2.67 degrees for one update; the
  // 0.01 on top is room for rounding.
  const float kMaxStepDeg = 160.0f * kDt + 0.01f;
  // Straight along +x for 60 steps, then a sharp turn to -z.
  std::vector<cVector3f> vPositions;
  cVector3f vPos = pBody->GetPosition();
  for (int i = 0; i < 150; ++i) {
    vPos += i < 60 ? cVector3f(0.02f, 0, 0) : cVector3f(0, 0, -0.02f);
    pBody->SetPosition(vPos, false);
    // The move speed is set again at each pass beside the position, so the worm has a forward
    // speed as well as a changed place when its update runs.
    pBody->SetMoveSpeed(kes::eCharDir_Forward, 1);
    vPositions.push_back(vPos);
    // The directions are copied before the update, since the limit holds from one update to the
    // next and not over the whole track.
    cVector3f vRootBefore = pWorm->mvRootForward;
    std::vector<cVector3f> vSegBefore;
    for (cWormTailSegment* pSegment : pWorm->GetTailSegments()) vSegBefore.push_back(pSegment->mvForward);
    // The worm is updated directly, without a world step. Segments and their bodies can be checked
    // within the loop, but the bones can't: they follow with the mesh's update after it.
    pWorm->OnUpdate(kDt);
    CHECK(AngleDeg(vRootBefore, pWorm->mvRootForward) <= kMaxStepDeg);
    for (size_t s = 0; s < vSegBefore.size(); ++s)
      CHECK(AngleDeg(vSegBefore[s], pWorm->GetTailSegments()[s]->mvForward) <= kMaxStepDeg);
    // This is the last step on the straight part. The positions with index 40 to 59 lie 0.82 to
    // 1.20 along x from the start; their mean is 1.01, so the root trails the head by 0.19.
    if (i == 59) {
      cVector3f vMean(0, 0, 0);
      for (int k = 40; k < 60; ++k) vMean += vPositions[k];
      vMean = vMean / 20.0f;
      CHECK((pWorm->mvRootPos - vMean).Length() < 1e-4f);
      CHECK(AngleDeg(pWorm->mvRootForward, cVector3f(1, 0, 0)) < 1);
    }
    // The tail bodies go where the segments are.
    for (cWormTailSegment* pSegment : pWorm->GetTailSegments())
      REQUIRE((pSegment->mpBody->GetWorldPosition() - pSegment->mvPos).Length() < 1e-4f);
  }
  // The quarter turn needs at least 34 updates at 2.67 degrees each, and the mean needs 20 to
  // forget the old leg. The 90 updates after the corner leave room for both.
  CHECK(AngleDeg(pWorm->mvRootForward, cVector3f(0, 0, -1)) < 1);
  // The world's step updates the mesh, after which the bones are placed on the segments.
  rig.rig.mPlayer.Steps(1);
  // The step above goes through the player's rig and not through Steps, so the worm isn't updated
  // again and the segments are still where the loop left them.
  for (cWormTailSegment* pSegment : pWorm->GetTailSegments())
    CHECK((pSegment->mpBone->GetWorldPosition() - pSegment->mvPos).Length() < 1e-3f);
}

// With steps of 1/60 s the bites fall near steps 120 and 240 of the hunt. The checks come after
// 115, 125 and 245 steps, which leaves about five steps either way for the exact start of the
// count.
TEST_CASE("the bite goes through the attack handler every interval, only within reach; the hit sound waits") {
  struct {
    const char* msName;
    float mfDist;
    int mlBites;
  } kCases[] = {{"within reach", 0.8f, 2}, {"out of reach", 4.0f, 0}};
  for (const auto& c : kCases) {
    INFO(c.msName);
    cWormRig rig;
    cGameEnemy_Worm* pWorm = rig.Worm("biter", cVector3f(0, 0, 0));
    // No crawling, so that the distance holds.
    pWorm->mfHuntSpeed = 0;
    pWorm->SetUsesTriggers(false);
    rig.PlayerAhead(pWorm, c.mfDist);
    rig.Steps(1);
    REQUIRE(pWorm->GetCurrentStateId() == eEnemyStateId_Hunt);
    cGameEnemyState_Worm_Hunt* pHunt = rig.Hunt(pWorm);
    // Just before the first bite (2 s after the hunt began), just after it, and after the second.
    rig.Steps(115);
    CHECK(rig.rig.Player().GetHealth() == doctest::Approx(100).epsilon(0.01));
    rig.Steps(10);
    CHECK(rig.rig.Player().GetHealth() == doctest::Approx(c.mlBites > 0 ? 90 : 100).epsilon(0.01));
    // The wait starts at 3 s with the first bite and has run for about 5 steps, so some 2.9 s
    // should be left.
    if (c.mlBites > 0) CHECK(pHunt->mfHitSoundCount > 2.7f);
    rig.Steps(120);
    // Two bites of 10 leave 80. The tolerance scales with the value: 0.015 * 81 is about 1.2, far
    // less than one bite, so a missing or an extra bite still fails.
    CHECK(rig.rig.Player().GetHealth() == doctest::Approx(100 - 10 * c.mlBites).epsilon(0.015));
    // The second bite came while the hit sound still waited: the wait was not started again.
    if (c.mlBites > 0) CHECK(pHunt->mfHitSoundCount < 1.1f);
  }
}

// Ten steps are a sixth of a second, far less than the 2 s between bites. Ten runs thus show that
// the callback hangs on the distance at each update and not on the bite.
TEST_CASE("the attack callback runs at every update while the player is within 1.5, and is kept") {
  struct {
    const char* msName;
    float mfDist;
    size_t mlRuns;
  } kCases[] = {{"close", 1.0f, 10}, {"far", 3.0f, 0}};
  for (const auto& c : kCases) {
    INFO(c.msName);
    cWormRig rig;
    cGameEnemy_Worm* pWorm = rig.Worm("caller", cVector3f(0, 0, 0));
    pWorm->mfHuntSpeed = 0;
    pWorm->SetUsesTriggers(false);
    rig.PlayerAhead(pWorm, c.mfDist);
    rig.Steps(1);
    REQUIRE(pWorm->GetCurrentStateId() == eEnemyStateId_Hunt);
    // The callback is set after the step that starts the hunt and the recorded commands are
    // cleared, so the count covers exactly the ten updates below.
    pWorm->msOnAttackCallback = "Bitten";
    rig.mScript.mvCommands.clear();
    rig.Steps(10);
    CHECK(rig.mScript.mvCommands.size() == c.mlRuns);
    if (c.mlRuns) CHECK(rig.mScript.mvCommands[0] == "Bitten(\"caller\")");
    // Running the callback must not clear its name, or it would run once and the count above would
    // be 1.
    CHECK(pWorm->msOnAttackCallback == "Bitten");
  }
}

TEST_CASE("a hunt whose path request fails checks again after twice the interval and crawls straight on, lost") {
  // A map without path nodes: no path search, and the player on a block out of straight reach.
  cWormRig rig(cVector3f(0, 0, 10), false);
  // The block's centre is at height 1 and it is 2 high, so its top is at 2; the player's feet are
  // put just above it, at 2.05.
  rig.rig.Wall("block", cVector3f(2, 2, 2), cVector3f(8, 1, 8));
  rig.rig.mPlayer.Body()->SetFeetPosition(cVector3f(8, 2.05f, 8));
  cGameEnemy_Worm* pWorm = rig.Worm("seeker", cVector3f(0, 0, 0));
  pWorm->SetUsesTriggers(false);
  // The first step takes the worm from idle into the hunt, and the second runs the hunt's first
  // update, which asks for the path and fails.
  rig.Steps(2);
  REQUIRE(pWorm->GetCurrentStateId() == eEnemyStateId_Hunt);
  cGameEnemyState_Worm_Hunt* pHunt = rig.Hunt(pWorm);
  CHECK_FALSE(pHunt->mbFreePath);
  // Has to be read right after the failed request. One more step would take 1/60 off the count,
  // far beyond the default tolerance.
  CHECK(pHunt->mfCheckPathCount == doctest::Approx(2));
  CHECK(pHunt->mbLostPlayer);
  cVector3f vStart = rig.Feet(pWorm);
  cVector3f vForward = pWorm->GetCharacterBody()->GetForward();
  rig.Steps(30);
  // The dot product measures the way along the direction the worm faced at the start, so a drift
  // to the side doesn't count as crawling straight on.
  CHECK(kes::cMath::Vector3Dot(rig.Feet(pWorm) - vStart, vForward) > 0.1f);
  // A lost worm asks for no path: the check only counts down.
  rig.Steps(60);
  CHECK(pHunt->mbLostPlayer);
}

// The rows lie on both sides of the thresholds from the keys: 0.4 and 0.6 around a see chance of
// 0.5, and 0.1 below a hearing volume of 0.2. The noise at (-4, 0.3, -3) is about 1 away from the
// lone node, the one at (15, 0.3, 15) about 27.
TEST_CASE("a lost worm takes the player up again on a clear sighting or a noise by a path node") {
  struct {
    const char* msName;
    bool mbSight;
    float mfAmount;
    cVector3f mvAt;
    bool mbWakes;
  } kCases[] = {{"a faint sighting", true, 0.4f, cVector3f(0, 0, 0), false},
                {"a clear sighting", true, 0.6f, cVector3f(0, 0, 0), true},
                {"a soft noise", false, 0.1f, cVector3f(-4, 0.3f, -3), false},
                {"a noise far from any node", false, 1.0f, cVector3f(15, 0.3f, 15), false},
                {"a noise by a node", false, 1.0f, cVector3f(-4, 0.3f, -3), true}};
  for (const auto& c : kCases) {
    INFO(c.msName);
    cWormRig rig(cVector3f(0, 0, 10), false);
    rig.rig.Node("lone", cVector3f(-4, 0, -4));
    cGameEnemy_Worm* pWorm = rig.Worm("seeker", cVector3f(0, 0, 0));
    pWorm->SetUsesTriggers(false);
    rig.Steps(2);
    REQUIRE(pWorm->GetCurrentStateId() == eEnemyStateId_Hunt);
    cGameEnemyState_Worm_Hunt* pHunt = rig.Hunt(pWorm);
    // Both values are set by hand so that either outcome shows: a woken worm has the flag cleared
    // and the count at 0 for a check at once, any other keeps true and 1. The handlers are then
    // called directly, without a step that would lower the count.
    pHunt->mbLostPlayer = true;
    pHunt->mfCheckPathCount = 1;
    bool bTaken = false;
    if (c.mbSight) pHunt->OnSeePlayer(c.mvAt, c.mfAmount);
    else bTaken = pHunt->OnHearNoise(c.mvAt, c.mfAmount);
    CHECK(pHunt->mbLostPlayer == !c.mbWakes);
    CHECK(pHunt->mfCheckPathCount == doctest::Approx(c.mbWakes ? 0 : 1));
    if (!c.mbSight) CHECK(bTaken == c.mbWakes);
    // The worm remembers the node's place and not the noise's own: (-4, 0, -4) rather than (-4,
    // 0.3, -3).
    if (!c.mbSight && c.mbWakes) CHECK((pWorm->mvLastPlayerPos - cVector3f(-4, 0, -4)).Length() < 1e-3f);
  }
}

TEST_CASE("a hunting worm follows its path round a wall towards the player") {
  cWormRig rig(cVector3f(0, 0, 8), false);
  rig.rig.NodeGrid(cVector3f(-6, 0, -2), 7, 7, 2);
  // The wall spans x -6 to 3 at z 4. The straight line from the worm at (-2, 0, 0) to the player
  // at (0, 0, 8) meets it at x -1, so the direct way is blocked.
  rig.rig.Wall("wall", cVector3f(9, 2, 0.4f), cVector3f(-1.5f, 1, 4));
  cGameEnemy_Worm* pWorm = rig.Worm("follower", cVector3f(-2, 0, 0));
  pWorm->SetUsesTriggers(false);
  rig.Steps(2);
  REQUIRE(pWorm->GetCurrentStateId() == eEnemyStateId_Hunt);
  CHECK(pWorm->GetMover()->IsMoving());
  float fStart = (rig.Feet(pWorm) - cVector3f(0, 0, 8)).Length();
  rig.Steps(60 * 6);
  CHECK((rig.Feet(pWorm) - cVector3f(0, 0, 8)).Length() < fStart - 2);
}

TEST_CASE("the crawl sound: made in the hunt, forgotten when the world ended it, destroyed outside the hunt") {
  struct {
    const char* msName;
    bool mbWorldEndsIt;
  } kCases[] = {{"the worm destroys it", false}, {"the world already removed it", true}};
  for (const auto& c : kCases) {
    INFO(c.msName);
    cWormRig rig;
    cGameEnemy_Worm* pWorm = rig.Worm("crawler", cVector3f(0, 0, 0));
    pWorm->SetUsesTriggers(false);
    rig.Steps(3);
    REQUIRE(pWorm->GetCurrentStateId() == eEnemyStateId_Hunt);
    kes::cSoundEntity* pSound = pWorm->GetMoveSound();
    REQUIRE(pSound != nullptr);
    CHECK(rig.rig.World()->GetSoundEntity("WormMove") == pSound);
    // The sound was made with the world's remove-when-over flag: the world may end it first.
    // The player dies: the hunt gives way to idle, whose next update destroys the sound.
    rig.rig.Player().SetHealth(0);
    rig.Steps(1);
    REQUIRE(pWorm->GetCurrentStateId() == eEnemyStateId_Idle);
    REQUIRE(pWorm->GetMoveSound() == pSound);
    // From here on the worm holds a pointer to a sound that is gone. Its next update has to find
    // that out from the world before it uses the pointer.
    if (c.mbWorldEndsIt) rig.rig.World()->DestroySoundEntity(pSound);
    rig.Steps(1);
    // Both rows must end alike, with the pointer cleared and no sound of that name in the world,
    // whoever destroyed it.
    CHECK(pWorm->GetMoveSound() == nullptr);
    CHECK(rig.rig.World()->GetSoundEntity("WormMove") == nullptr);
  }
}

TEST_CASE("while the player is dead the worm goes from idle to hunt and back at every update") {
  cWormRig rig;
  cGameEnemy_Worm* pWorm = rig.Worm("waiter", cVector3f(0, 0, 0));
  pWorm->SetUsesTriggers(false);
  rig.Steps(1);
  // The player dies after the worm's first update, so the worm is already hunting and the first of
  // the four recorded states is idle.
  rig.rig.Player().SetHealth(0);
  std::vector<int> vStates;
  for (int i = 0; i < 4; ++i) {
    rig.Steps(1);
    vStates.push_back(pWorm->GetCurrentStateId());
  }
  // The hunt gives up when it finds the player dead, while idle starts the hunt without regard to
  // it. Each update thus makes one change; a health check added to idle would break this sequence.
  CHECK(vStates == std::vector<int>{eEnemyStateId_Idle, eEnemyStateId_Hunt, eEnemyStateId_Idle, eEnemyStateId_Hunt});
}

// No step is run, so the worm is still idle and nothing but the light can start the hunt. The
// light counts as a sighting of 1: a least chance of exactly 1 is met, 1.5 is not.
TEST_CASE("the flashlight is a certain sighting: it starts the hunt of a calm worm while the player lives") {
  struct {
    const char* msName;
    float mfPlayerHealth;
    float mfMinSee;
    bool mbHunts;
  } kCases[] = {{"alive", 100, 0.5f, true}, {"least chance 1", 100, 1, true},
                {"player dead", 0, 0.5f, false}, {"least chance above 1", 100, 1.5f, false}};
  for (const auto& c : kCases) {
    INFO(c.msName);
    cWormRig rig;
    cGameEnemy_Worm* pWorm = rig.Worm("lit", cVector3f(0, 0, 0));
    pWorm->mfIdleMinSeeChance = c.mfMinSee;
    rig.rig.Player().SetHealth(c.mfPlayerHealth);
    pWorm->OnFlashlight(cVector3f(5, 5, 5));
    CHECK((pWorm->GetCurrentStateId() == eEnemyStateId_Hunt) == c.mbHunts);
  }
}

TEST_CASE("a dead worm stays dead: sightings, noises, hits and the light change nothing, and its sound stops") {
  cWormRig rig;
  cGameEnemy_Worm* pWorm = rig.Worm("mortal", cVector3f(0, 0, 0));
  pWorm->SetUsesTriggers(false);
  rig.Steps(3);
  REQUIRE(pWorm->GetMoveSound() != nullptr);
  pWorm->msOnDeathCallback = "WormDied";
  rig.mScript.mvCommands.clear();
  // Of 50 health the first hit leaves 20, so the worm hunts on; the second takes more than is left
  // and kills it.
  pWorm->Damage(30, -1);
  CHECK(pWorm->GetCurrentStateId() == eEnemyStateId_Hunt);
  pWorm->Damage(30, -1);
  CHECK(pWorm->GetCurrentStateId() == eEnemyStateId_Dead);
  // No step has run since the blow, so the sound must stop with the change to dead itself and not
  // at a later update.
  CHECK(pWorm->GetMoveSound() == nullptr);
  // The whole list is compared: the death callback must have run exactly once, and nothing else
  // may have been recorded since the list was cleared.
  CHECK(rig.mScript.mvCommands == std::vector<std::string>{"WormDied(\"mortal\")"});
  CHECK_FALSE(pWorm->IsFighting());
  iGameEnemyState* pDead = pWorm->GetState(eEnemyStateId_Dead);
  // The dead state's handlers are called directly, past any check the worm makes before it passes
  // on a sighting or a noise.
  pDead->OnSeePlayer(cVector3f(0, 0, 1), 1);
  CHECK_FALSE(pDead->OnHearNoise(cVector3f(0, 0, 1), 1));
  pWorm->OnFlashlight(cVector3f(0, 0, 1));
  pWorm->Damage(10, -1);
  pWorm->ShowPlayer(cVector3f(0, 0, 1));
  rig.Steps(5);
  CHECK(pWorm->GetCurrentStateId() == eEnemyStateId_Dead);
}

TEST_CASE("the worm's record round-trips mid-hunt and the worm hunts on from the loaded place") {
  cWormRig rig(cVector3f(0, 0, 8), false);
  rig.rig.NodeGrid(cVector3f(-6, 0, -2), 7, 7, 2);
  rig.rig.Wall("wall", cVector3f(9, 2, 0.4f), cVector3f(-1.5f, 1, 4));
  cGameEnemy_Worm* pWorm = rig.Worm("saver", cVector3f(-2, 0, 0));
  pWorm->SetUsesTriggers(false);
  pWorm->msOnAttackCallback = "Bitten";
  rig.Steps(60);
  REQUIRE(pWorm->GetCurrentStateId() == eEnemyStateId_Hunt);
  REQUIRE(pWorm->GetMover()->IsMoving());

  iGameEnemy_SaveData loaded;
  REQUIRE(enemyrig::RoundTrip(pWorm, loaded));

  // The copy is made at another place than the original, so the matching positions below can only
  // come from the record.
  cGameEnemy_Worm* pCopy = rig.Worm("saver2", cVector3f(-5, 0, -1));
  pCopy->SetUsesTriggers(false);
  pCopy->LoadFromSaveData(&loaded);
  kes::iCharacterBody* pA = pWorm->GetCharacterBody();
  kes::iCharacterBody* pB = pCopy->GetCharacterBody();
  CHECK((pA->GetPosition() - pB->GetPosition()).Length() < 1e-4f);
  CHECK(pB->GetYaw() == doctest::Approx(pA->GetYaw()));
  CHECK((pCopy->mvLastPlayerPos - pWorm->mvLastPlayerPos).Length() < 1e-4f);
  CHECK(pCopy->msOnAttackCallback == "Bitten");
  // The original leaves; the copy wakes, plans a path to the player and gets closer.
  pWorm->SetActive(false);
  // As with a new worm, one step brings the hunt and the next its first path request, so the mover
  // has a path after two.
  rig.Steps(2);
  CHECK(pCopy->GetCurrentStateId() == eEnemyStateId_Hunt);
  CHECK(pCopy->GetMover()->IsMoving());
  float fStart = (rig.Feet(pCopy) - cVector3f(0, 0, 8)).Length();
  rig.Steps(60 * 4);
  CHECK((rig.Feet(pCopy) - cVector3f(0, 0, 8)).Length() < fStart - 1);
}

TEST_CASE("a worm saved mid-crawl has its tail bodies at their saved places right after the load") {
  // A saved map reads the record before its world loads (the tail is built then); a script's
  // load comes after.
  for (bool bBeforeWorldLoad : {true, false}) {
    INFO(bBeforeWorldLoad);
    cWormRig rig(cVector3f(0, 0, 8), false);
    cGameEnemy_Worm* pWorm = rig.Worm("crawler", cVector3f(-2, 0, 0));
    pWorm->SetUsesTriggers(false);
    rig.Steps(90);
    REQUIRE(pWorm->GetCurrentStateId() == eEnemyStateId_Hunt);
    std::vector<cVector3f> vSaved;
    for (cWormTailSegment* pSegment : pWorm->GetTailSegments()) vSaved.push_back(pSegment->mpBody->GetWorldPosition());
    REQUIRE(vSaved.size() == 7);
    // It has crawled: the tail no longer lies where the bones were at the start.
    REQUIRE((vSaved[6] - cVector3f(-2, 0, 0)).Length() > 0.1f);

    iGameEnemy_SaveData loaded;
    REQUIRE(enemyrig::RoundTrip(pWorm, loaded));
    pWorm->SetActive(false);

    cGameEnemy_Worm* pCopy = nullptr;
    if (bBeforeWorldLoad) {
      // Uses Load and not Worm, because Worm runs the world load at once and the record has to be
      // read before it. The copy must then be added to mvWorms by hand to be stepped and removed.
      pCopy = dynamic_cast<cGameEnemy_Worm*>(rig.Load("crawler2", cVector3f(-5, 0, -1), kWormKeys));
      REQUIRE(pCopy != nullptr);
      rig.mvWorms.push_back(pCopy);
      pCopy->LoadFromSaveData(&loaded);
      pCopy->OnWorldLoad();
      pCopy->OnPostLoadScripts();
    } else {
      pCopy = rig.Worm("crawler2", cVector3f(-5, 0, -1));
      pCopy->LoadFromSaveData(&loaded);
    }
    const auto& vTail = pCopy->GetTailSegments();
    REQUIRE(vTail.size() == 7);
    for (size_t i = 0; i < vTail.size(); ++i) {
      INFO(i);
      CHECK((vTail[i]->mpBody->GetWorldPosition() - vSaved[i]).Length() < 1e-4f);
      // The segment's own position is checked as well as the body's, since the bodies are moved to
      // the segments at each update: a stale segment would pull its body back one step later.
      CHECK((vTail[i]->mvPos - vSaved[i]).Length() < 1e-4f);
    }
    // The next step goes on from there: no segment jumps back towards its old place.
    rig.Steps(1);
    for (size_t i = 0; i < vTail.size(); ++i) CHECK((vTail[i]->mvPos - vSaved[i]).Length() < 0.2f);

    // A tail place that can't be used (not a number; all zeros, as a refused value leaves the
    // record) is named once; that segment is laid behind the one before it, the others stay.
    if (!bBeforeWorldLoad) continue;
    // The record holds the tail's bodies in order, so index 3 is Tail04 and index 5 is Tail06, the
    // names looked for in the log below.
    REQUIRE(loaded.mvBodies.Size() == 7);
    // One component that is not a number is enough to make the whole place unusable, though x and
    // z are finite.
    loaded.mvBodies[3].m_mtxTransform.SetTranslation(cVector3f(0, std::nanf(""), 0));
    loaded.mvBodies[5].m_mtxTransform = kes::cMatrixf::Zero;
    // Marks the end of the log so far, so that the search below sees just the messages from
    // loading this third worm.
    const size_t lLogBefore = rig.Log().Text().size();
    auto* pBad = dynamic_cast<cGameEnemy_Worm*>(rig.Load("crawler3", cVector3f(5, 0, -1), kWormKeys));
    REQUIRE(pBad != nullptr);
    rig.mvWorms.push_back(pBad);
    pBad->LoadFromSaveData(&loaded);
    pBad->OnWorldLoad();
    const std::string sLog = rig.Log().Text().substr(lLogBefore);
    INFO(sLog);
    for (const char* sBody : {"Tail04", "Tail06"}) {
      // The message names the entity as the record does, "crawler", although the worm being loaded
      // was made as "crawler3".
      const std::string sLine = std::string("Saved state: entity 'crawler' body '") + sBody +
                                "': saved 'm_mtxTransform' is not given or not a finite number; the segment is "
                                "laid behind the one before it";
      // The second search starts one character after the first hit, so a repeated message would be
      // found and fail the test.
      const size_t lAt = sLog.find(sLine);
      CHECK(lAt != std::string::npos);
      CHECK(sLog.find(sLine, lAt + 1) == std::string::npos);
    }
    const auto& vBadTail = pBad->GetTailSegments();
    REQUIRE(vBadTail.size() == 7);
    for (size_t i = 0; i < vBadTail.size(); ++i) {
      INFO(i);
      const cVector3f vPos = vBadTail[i]->mpBody->GetWorldPosition();
      if (i != 3 && i != 5) {
        CHECK((vPos - vSaved[i]).Length() < 1e-4f);
        continue;
      }
      // At its rest distance from the segment before, nowhere near the origin.
      const float fGap = (vPos - vBadTail[i - 1]->mpBody->GetWorldPosition()).Length();
      // Indices 3 and 5 both have a segment before them that was placed from the record, so the
      // gap can be measured against a known good place.
      CHECK(fGap == doctest::Approx(vBadTail[i]->mfLength).epsilon(0.01));
      CHECK(vPos.Length() > 1);
    }
  }
}

TEST_CASE("a worm deleted while its world is torn down leaves its crawl sound to the world") {
  cWormRig rig;
  cGameEnemy_Worm* pWorm = rig.Worm("leaver", cVector3f(0, 0, 0));
  pWorm->SetUsesTriggers(false);
  rig.Steps(3);
  kes::cSoundEntity* pSound = pWorm->GetMoveSound();
  REQUIRE(pSound != nullptr);
  // The worm is removed by hand below, so it has to leave the list first, or the rig's destructor
  // would remove it a second time.
  rig.mvWorms.clear();
  // With this flag off the worm must not touch objects of the world as it is deleted. It is set
  // back before the test ends, so that the rig's own teardown runs as usual.
  rig.rig.Init().mbDestroyWorldObjects = false;
  rig.rig.Init().mpMapHandler->RemoveGameEntity(pWorm);
  rig.rig.Init().mpMapHandler->Update(0);
  rig.rig.Init().mbDestroyWorldObjects = true;
  // The world is asked about the pointer, which is not followed here, so the check would fail
  // cleanly if the worm had destroyed the sound.
  CHECK(rig.rig.World()->SoundEntityExists(pSound));
}
