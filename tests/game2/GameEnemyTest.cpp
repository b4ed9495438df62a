// The enemy base on real physics: state changes, route and callbacks, base keys, the path mover,
// sight, hearing, the Enemy loader and the save record.

#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EnemyRig.h"
#include "GameEnemyLoader.h"
#include "GameEnemy_Infected.h"
#include "GameEnemy_Spider.h"
#include "GameEnemy_Worm.h"
#include "GameTrigger.h"
#include "StandInRig.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "scene/World3D.h"
#include "sound/SoundEntityData.h"
#include "system/SerializeClass.h"

using enemyrig::cEnemyRig;
using kes::cVector3f;

namespace {

/// A state that writes what happens to it into a shared trace.
class cTraceState : public iGameEnemyState {
 public:
  cTraceState(int alId, cInit* apInit, iGameEnemy* apEnemy, std::string* apTrace)
      : iGameEnemyState(alId, apInit, apEnemy), mpTrace(apTrace) {}
  // The first state has no predecessor, so null is written out as a word: entering state 0 at the
  // start gives "enter0(null)".
  void OnEnterState(iGameEnemyState* apPrev) override {
    *mpTrace += "enter" + std::to_string(mlId) + "(" + (apPrev ? std::to_string(apPrev->GetId()) : "null") + ")";
  }
  // A state is left only for another one, so apNext is used without a null test, unlike apPrev
  // above.
  void OnLeaveState(iGameEnemyState* apNext) override {
    *mpTrace += "leave" + std::to_string(mlId) + "(" + std::to_string(apNext->GetId()) + ")";
  }
  void OnUpdate(float) override {}
  void OnDraw() override {}
  void OnPostSceneDraw() override {}
  void OnSeePlayer(const cVector3f&, float afChance) override { mvSeen.push_back(afChance); }
  // Takes each noise that gets this far. A false from HandleTrigger in the hearing test therefore
  // means that the enemy dropped the sound before asking its state.
  bool OnHearNoise(const cVector3f&, float afVolume) override {
    mvHeard.push_back(afVolume);
    return true;
  }
  void OnTakeHit(float) override {}
  void OnDeath(float) override {}
  void OnAnimationOver(const kes::tString&) override {}
  void OnFlashlight(const cVector3f&) override {}

  // Not owned: it points to the msTrace of the enemy, and all its states share it. That puts
  // leaving one state and entering the next into a single string, in the order they happen.
  std::string* mpTrace;
  std::vector<float> mvSeen;
  std::vector<float> mvHeard;
};

/// A kind with the states IDLE, HUNT and DEAD only.
class cTraceEnemy : public iGameEnemy {
 public:
  // The states receive the address of msTrace, which is already built when the constructor's body
  // runs. They would go on writing to this enemy's string if the enemy were copied, so it has to
  // stay where it was made.
  cTraceEnemy(cInit* apInit, TiXmlElement* apGame) : iGameEnemy(apInit, "tracer", apGame) {
    LoadBaseProperties(apGame);
    for (int lId : {eEnemyStateId_Idle, eEnemyStateId_Hunt, eEnemyStateId_Dead})
      AddState(new cTraceState(lId, apInit, this, &msTrace));
  }
  // Reached through OnWorldLoad(), so a test that needs a current state must call that after
  // Setup().
  void OnLoad() override { ChangeState(eEnemyStateId_Idle); }
  // An unchecked cast, good only for the three ids added in the constructor, since each of those
  // slots holds a trace state.
  cTraceState* Trace(int alId) { return static_cast<cTraceState*>(GetState(alId)); }
  std::string msTrace;
};

/// An element that lives as long as the document.
TiXmlElement* GameElement(TiXmlDocument& aDoc, const std::string& asKeys) {
  // asKeys is pasted in as attribute text, so the caller supplies the names, the equal signs and
  // the quotes.
  aDoc.Parse(("<GAME " + asKeys + " />").c_str());
  return aDoc.RootElement();
}

/// The player's feet placed afDist ahead of the dog, at floor height.
void PlayerAhead(cEnemyRig& aRig, cGameEnemy_Dog* apDog, float afDist) {
  kes::iCharacterBody* pBody = apDog->GetCharacterBody();
  cVector3f vFeet = pBody->GetFeetPosition() + pBody->GetForward() * afDist;
  // Only x and z follow the dog's facing. Taking y from the feet as well would let the dog's own
  // height or tilt lift the player off the floor.
  aRig.mPlayer.Body()->SetFeetPosition(cVector3f(vFeet.x, 0, vFeet.z));
}

}  // namespace

TEST_CASE("a state change records the state left, and the current id or an empty slot changes nothing") {
  cEnemyRig rig;
  TiXmlDocument doc;
  cTraceEnemy enemy(&rig.Init(), GameElement(doc, "BodySize=\"0.5 0.5 0.5\" MaxHealth=\"10\""));
  REQUIRE(enemy.Setup(rig.World()));
  enemy.OnWorldLoad();
  CHECK(enemy.msTrace == "enter0(null)");
  // -1 stands for no previous state, because 0 is already the id of IDLE.
  CHECK(enemy.Trace(eEnemyStateId_Idle)->GetPreviousState() == -1);

  enemy.msTrace.clear();
  enemy.ChangeState(eEnemyStateId_Idle);
  enemy.ChangeState(eEnemyStateId_Attack);  // no such state in this kind
  CHECK(enemy.msTrace.empty());
  CHECK(enemy.GetCurrentStateId() == eEnemyStateId_Idle);

  enemy.ChangeState(eEnemyStateId_Hunt);
  // The old state is left before the new one is entered, and each is told the other's id: IDLE is
  // 0 and HUNT is 1.
  CHECK(enemy.msTrace == "leave0(1)enter1(0)");
  CHECK(enemy.Trace(eEnemyStateId_Hunt)->GetPreviousState() == eEnemyStateId_Idle);

  // Deactivating a live enemy sends it to IDLE; a dead one keeps its state.
  enemy.SetActive(false);
  CHECK(enemy.GetCurrentStateId() == eEnemyStateId_Idle);
  enemy.SetActive(true);
  // Trace states only record, so entering DEAD does not touch the health. The test sets both to
  // get an enemy that is dead in every respect.
  enemy.ChangeState(eEnemyStateId_Dead);
  enemy.SetHealth(0);
  enemy.SetActive(false);
  CHECK(enemy.GetCurrentStateId() == eEnemyStateId_Dead);
}

TEST_CASE("missing base keys take their defaults and the body gets the fixed step and smoothing values") {
  cEnemyRig rig;
  // The first row leaves the keys out and gets the defaults: 8.5, 16 degrees, 10 and 0. The third
  // shows that a key which is present but unreadable is another matter: "fast" and an empty text
  // both read as 0, not as 8.5 and 10.
  struct {
    const char* msKeys;
    float mfTurn, mfBreakDeg, mfMass, mfHealth;
  } kCases[] = {
      {"BodySize=\"0.5 0.5 0.5\"", 8.5f, 16, 10, 0},
      {"BodySize=\"0.5 0.5 0.5\" MaxTurnSpeed=\"3\" MinBreakAngle=\"40\" BodyMass=\"25\" MaxHealth=\"80\"", 3, 40, 25,
       80},
      {"BodySize=\"0.5 0.5 0.5\" MaxTurnSpeed=\"fast\" BodyMass=\"\"", 0, 16, 0, 0},
  };
  for (const auto& c : kCases) {
    INFO(c.msKeys);
    TiXmlDocument doc;
    cTraceEnemy enemy(&rig.Init(), GameElement(doc, c.msKeys));
    REQUIRE(enemy.Setup(rig.World()));
    kes::iCharacterBody* pBody = enemy.GetCharacterBody();
    CHECK(enemy.GetMover()->GetMaxTurnSpeed() == doctest::Approx(c.mfTurn));
    // The key and the table are in degrees, the mover keeps radians.
    CHECK(enemy.GetMover()->GetMinBreakAngle() == doctest::Approx(kes::cMath::ToRad(c.mfBreakDeg)));
    CHECK(pBody->GetMass() == doctest::Approx(c.mfMass));
    CHECK(enemy.GetHealth() == doctest::Approx(c.mfHealth));
    // From here on the expected values are the same in each row, because none of the keys used
    // above may change them.
    CHECK(pBody->GetMaxStepSize() == doctest::Approx(0.35f));
    CHECK(pBody->GetStepClimbSpeed() == doctest::Approx(3.35f));
    CHECK(pBody->GetEntitySmoothPosNum() == 10);
    CHECK(pBody->GetGroundFriction() == doctest::Approx(10));
    CHECK(enemy.mfFOV == doctest::Approx(kes::cMath::ToRad(90)));
  }
}

TEST_CASE("only the infected's body looks for steps to either side of its way as well as ahead") {
  cEnemyRig rig(cVector3f(0, 0, 12));
  const std::string sKeys = "BodySize=\"0.5 0.8 0.5\" MaxHealth=\"10\"";
  // All four get the same keys and differ in their class alone, so a different climbing flag can
  // only come from the class. They stand at least 2 apart, which keeps bodies 0.5 wide from
  // touching.
  struct {
    iGameEnemy* mpEnemy;
    bool mbSideRays;
  } kCases[] = {
      {rig.Enemy<cGameEnemy_Dog>("dog", cVector3f(-4, 0, 0), sKeys, "dog", "Dog"), false},
      {rig.Enemy<cGameEnemy_Infected>("infected", cVector3f(-2, 0, 0), sKeys, "infected", "Infected"), true},
      {rig.Enemy<cGameEnemy_Spider>("spider", cVector3f(2, 0, 0), sKeys, "spider", "Spider"), false},
      {rig.Enemy<cGameEnemy_Worm>("worm", cVector3f(4, 0, 0), sKeys, "worm", "Worm"), false},
  };
  for (const auto& c : kCases) {
    INFO(c.mpEnemy->GetName());
    CHECK(c.mpEnemy->GetCharacterBody()->GetAccurateClimbing() == c.mbSideRays);
    // The body's own step values stay as every kind has them.
    CHECK(c.mpEnemy->GetCharacterBody()->GetMaxStepSize() == doctest::Approx(0.35f));
  }
}

TEST_CASE("a patrol route wraps with one callback; with stop-at-last it is cleared and the enemy idles first") {
  for (bool bStop : {false, true}) {
    INFO("stop at last: " << bStop);
    cEnemyRig rig;
    TiXmlDocument doc;
    cTraceEnemy enemy(&rig.Init(), GameElement(doc, "BodySize=\"0.5 0.5 0.5\" MaxHealth=\"10\""));
    REQUIRE(enemy.Setup(rig.World()));
    enemy.OnWorldLoad();
    // The enemy starts the route in HUNT so that a switch to IDLE can be seen. From IDLE the
    // change would be to the current id and would do nothing.
    enemy.ChangeState(eEnemyStateId_Hunt);
    // No node grid is laid in this test, so the names are mere list entries and nobody walks to
    // them.
    for (const char* sNode : {"a", "b", "c"}) enemy.AddPatrolNode(sNode, 1, "");
    enemy.mbStopAtLastPathNode = bStop;
    enemy.msPatrolOverCallback = "RouteDone";
    // Three steps over three nodes: 0 to 1, 1 to 2, then past the last one and back to 0. With the
    // stop flag the index ends at 0 as well, but on an emptied route.
    for (int i = 0; i < 3; ++i) enemy.IncCurrentPatrolNode();
    CHECK(enemy.mlCurrentPatrolNode == 0);
    // The callback's name is wiped as the route ends, so a second round has nothing left to call.
    CHECK(enemy.msPatrolOverCallback.empty());
    CHECK(enemy.mvPatrolNodes.size() == (bStop ? 0u : 3u));
    CHECK(enemy.GetCurrentStateId() == (bStop ? eEnemyStateId_Idle : eEnemyStateId_Hunt));
  }
}

TEST_CASE("the mover without nodes answers null and false, and a node search honours its range") {
  cEnemyRig rig;
  // doctest runs the whole test again for each subcase, so each one starts with a fresh rig and
  // the nodes of one never reach the other.
  SUBCASE("no nodes in the map") {
    cGameEnemy_Dog* pDog = rig.Dog("lonely", cVector3f(0, 0, 3));
    cCharacterMove* pMover = pDog->GetMover();
    CHECK(pMover->GetNodeContainer() == nullptr);
    CHECK_FALSE(pMover->MoveToPos(cVector3f(5, 0, 5)));
    CHECK_FALSE(pMover->IsMoving());
    CHECK(pMover->GetAINodeInRange(0, 100) == nullptr);
    CHECK(pMover->GetAINodeAtPosInRange(cVector3f(0, 0, 0), 0, 100, true, 0.1f) == nullptr);
    // Noises, light and an empty route cost nothing without nodes.
    pDog->mvMoveToPos = cVector3f(4, 0, 4);
    // There is no way to reach the spot, so INVESTIGATE has already given up for IDLE by the time
    // ChangeState returns. The steps after it show that the enemy goes on running in this
    // condition.
    pDog->ChangeState(eEnemyStateId_Investigate);
    CHECK(pDog->GetCurrentStateId() == eEnemyStateId_Idle);
    rig.Steps(10);
  }
  SUBCASE("ranges") {
    rig.NodeGrid(cVector3f(-4, 0, 2), 5, 3, 2);
    cGameEnemy_Dog* pDog = rig.Dog("ranger", cVector3f(0, 0, 4));
    cCharacterMove* pMover = pDog->GetMover();
    REQUIRE(pMover->GetNodeContainer() != nullptr);
    // The dog stands on a node of the grid, so 0 to 0.5 finds that one, and 3.5 to 4.5 finds one
    // that is 4 away. From 5 to 3 is a range turned round, which no distance can fit, and 20 to 30
    // lies beyond the whole grid.
    struct {
      float mfMin, mfMax;
      bool mbFound;
    } kCases[] = {{0, 0.5f, true}, {5, 3, false}, {20, 30, false}, {3.5f, 4.5f, true}};
    for (const auto& c : kCases) {
      INFO(c.mfMin << ".." << c.mfMax);
      kes::cAINode* pNode = pMover->GetAINodeInRange(c.mfMin, c.mfMax);
      REQUIRE((pNode != nullptr) == c.mbFound);
      if (pNode) {
        // The range is measured from the feet and not from the body's centre, so the check has to
        // use the same point. The 0.01 below allows for rounding.
        float fDist = (pNode->GetPosition() - pDog->GetCharacterBody()->GetFeetPosition()).Length();
        CHECK(fDist >= c.mfMin - 0.01f);
        CHECK(fDist <= c.mfMax + 0.01f);
      }
    }
  }
}

TEST_CASE("the mover walks an A* path round a wall, and counts stuck time only against the wall") {
  cEnemyRig rig(cVector3f(-15, 0, -15));
  rig.NodeGrid(cVector3f(-6, 0, 0), 7, 6, 2);
  // The wall is 8 wide around x -1, so it covers x -5 to 3 at z 5. The straight line at x -2 from
  // z 1 to the goal at z 9 runs into it, and only a path round one end gets there.
  rig.Wall("wall", cVector3f(8, 2, 0.4f), cVector3f(-1, 1, 5));
  cGameEnemy_Dog* pDog = rig.Dog("walker", cVector3f(-2, 0, 1));
  cCharacterMove* pMover = pDog->GetMover();
  const cVector3f vGoal(-2, 0, 9);
  REQUIRE(pMover->MoveToPos(vGoal));
  CHECK_FALSE(pMover->GetPath().empty());
  // With its senses off, nothing the dog might see or hear can break off the walk.
  pDog->SetUsesTriggers(false);
  pDog->mvMoveToPos = vGoal;
  pDog->ChangeState(eEnemyStateId_MoveTo);  // a state that walks without reacting on its own
  // The walk ends as soon as the mover stops. The limit of 1500 steps keeps a dog that never
  // arrives from hanging the test.
  for (int i = 0; i < 60 * 25 && pMover->IsMoving(); ++i) rig.Steps(1);
  kes::cVector3f vFeet = pDog->GetCharacterBody()->GetFeetPosition();
  // The height is left out on both sides, so only the distance along the floor counts.
  CHECK((cVector3f(vFeet.x, 0, vFeet.z) - vGoal).Length() < 1.0f);

  // Straight into the wall: stuck time grows; in the open it stays near 0.
  for (bool bWall : {true, false}) {
    INFO("wall: " << bWall);
    // Clears what the walk or the previous pass has left behind, so the counter holds this pass
    // alone.
    pMover->Stop();
    pMover->SetStuckCounter(0);
    // The wall's near face is at z 4.8. From z 3.5 towards 8 the dog meets it early and pushes
    // against it for most of the 240 steps. At x 6 it is well clear of the wall's end at x 3, and
    // the target 10 ahead keeps it walking.
    pDog->GetCharacterBody()->SetFeetPosition(bWall ? cVector3f(-1, 0, 3.5f) : cVector3f(6, 0, 10));
    cVector3f vTarget = bWall ? cVector3f(-1, 0, 8) : cVector3f(6, 0, 20);
    for (int i = 0; i < 240; ++i) {
      // This steers straight at the target without a path, and the order is given anew before each
      // step.
      pMover->MoveDirectToPos(vTarget, enemyrig::kStep);
      rig.Steps(1);
    }
    if (bWall)
      CHECK(pMover->GetStuckCounter() > 1.0f);
    else
      CHECK(pMover->GetStuckCounter() < 0.3f);
  }
}

TEST_CASE("sight: in light in front, not in darkness far off, not behind a wall, not while senses are off") {
  // Darkness shortens sight but does not blind: at 9 the player is seen only in light, while at 4
  // he is seen in the dark too. The last two rows are lit and near, so only the wall or the
  // switched-off senses can hide him.
  struct {
    const char* msName;
    bool mbLit, mbWall, mbSenses;
    float mfDist;
    bool mbSeen;
  } kCases[] = {
      {"lit, in the open", true, false, true, 9, true},  {"dark, far", false, false, true, 9, false},
      {"dark, near", false, false, true, 4, true},       {"lit, behind a wall", true, true, true, 5, false},
      {"lit, senses off", true, false, false, 5, false},
  };
  for (const auto& c : kCases) {
    INFO(c.msName);
    cEnemyRig rig(cVector3f(10, 0, 10), c.mbLit);
    cGameEnemy_Dog* pDog = rig.Dog("watcher", cVector3f(0, 0, 0));
    pDog->SetUsesTriggers(c.mbSenses);
    // The spot depends on where the dog stands and faces, so the player can be placed only once
    // the dog is there.
    PlayerAhead(rig, pDog, c.mfDist);
    if (c.mbWall) {
      // Half way to the player, who is 5 away in the row with a wall. The lift of 1.5 is half the
      // wall's height of 3, so that it stands on the floor.
      cVector3f vMid = pDog->GetCharacterBody()->GetFeetPosition() + pDog->GetCharacterBody()->GetForward() * 2.5f;
      rig.Wall("wall", cVector3f(4, 3, 0.4f), vMid + cVector3f(0, 1.5f, 0));
    }
    rig.mPlayer.Steps(30);  // the player measures the light
    pDog->GetCharacterBody()->SetMoveSpeed(kes::eCharDir_Forward, 0);
    // Only the dog's own update runs here, without a step of the rig, so the distance set above
    // holds while it looks.
    for (int i = 0; i < 150; ++i) static_cast<iGameEntity*>(pDog)->OnUpdate(enemyrig::kStep);
    CHECK((pDog->GetCurrentStateId() != eEnemyStateId_Idle) == c.mbSeen);
    // Both signs have to agree: the dog has left IDLE, and its line-of-sight count stands at 3.
    CHECK((pDog->GetPlayerInLOSCount() == 3) == c.mbSeen);
  }
}

TEST_CASE("hearing falls off between the sound's distances, guards equal distances and pauses") {
  cEnemyRig rig(cVector3f(15, 0, 15));
  const std::string sDir = kestest::MakeTempDir("enemy_hearing");
  TiXmlDocument doc;
  cTraceEnemy enemy(&rig.Init(), GameElement(doc, "BodySize=\"0.5 0.5 0.5\" MaxHealth=\"10\""));
  REQUIRE(enemy.Setup(rig.World()));
  enemy.OnWorldLoad();
  // Enemy and sound are both at height 0.25, so the distance between them is just the x of the
  // sound.
  enemy.GetCharacterBody()->SetPosition(cVector3f(0, 0.25f, 0));
  // Between the two distances the volume falls in a straight line: at 6 with 1 and 11 it is (11 -
  // 6) / (11 - 1) = 0.5. Nearer than the minimum it stays 1, past the maximum the sound is
  // dropped. With 5 and 5 that division would be by 0, so 3 counts as full and 6 as nothing. The
  // last row repeats the first with a pause running.
  struct {
    float mfMin, mfMax, mfDist, mfPause;
    bool mbTaken;
    float mfVolume;
  } kCases[] = {{1, 11, 6, 0, true, 0.5f}, {1, 11, 0.5f, 0, true, 1}, {1, 11, 12, 0, false, 0},
                {5, 5, 3, 0, true, 1},     {5, 5, 6, 0, false, 0},    {1, 11, 6, 1, false, 0}};
  int lFile = 0;
  for (const auto& c : kCases) {
    INFO(c.mfMin << "/" << c.mfMax << " at " << c.mfDist << " pause " << c.mfPause);
    std::string sFile = sDir + "/s" + std::to_string(lFile++) + ".snt";
    REQUIRE(kestest::WriteFile(sFile, "<SoundEntity><MAIN MainSound=\"x\" /><PROPERTIES Volume=\"1\" MinDistance=\"" +
                                          std::to_string(c.mfMin) + "\" MaxDistance=\"" + std::to_string(c.mfMax) +
                                          "\" /></SoundEntity>"));
    kes::cSoundEntityData data(sFile);
    REQUIRE(data.CreateFromFile(sFile));
    cGameTrigger_Sound trigger;
    // The trigger only points to the data, which is declared before it and so outlives it.
    trigger.mpSound = &data;
    trigger.SetPosition(cVector3f(c.mfDist, 0.25f, 0));
    enemy.mfHearPauseTime = c.mfPause;
    // The same enemy serves all the rows, so its record is emptied for the count below to be about
    // this sound alone.
    enemy.Trace(eEnemyStateId_Idle)->mvHeard.clear();
    CHECK(enemy.HandleTrigger(&trigger) == c.mbTaken);
    auto& vHeard = enemy.Trace(eEnemyStateId_Idle)->mvHeard;
    REQUIRE(vHeard.size() == (c.mbTaken ? 1u : 0u));
    if (c.mbTaken) CHECK(vHeard[0] == doctest::Approx(c.mfVolume).epsilon(0.01));
  }
}

TEST_CASE("the Enemy loader makes a dog from its file and nothing from a file without a kind") {
  standinrig::cGameRig rig;
  const std::string sDir = kestest::MakeTempDir("enemy_loader");
  // Both files are alike apart from the MAIN element. The unknown subtype must yield no entity and
  // a log line that quotes it.
  struct {
    const char* msFile;
    const char* msMain;
    bool mbMade;
    const char* msLog;
  } kCases[] = {
      {"dog_ok", "<MAIN Type=\"Enemy\" Subtype=\"Dog\" Name=\"hound\" />", true, nullptr},
      {"dog_cat", "<MAIN Type=\"Enemy\" Subtype=\"Cat\" Name=\"hound\" />", false, "unknown subtype 'Cat'"},
  };
  for (const auto& c : kCases) {
    REQUIRE(kestest::WriteFile(
        sDir + "/" + c.msFile + ".ent",
        std::string("<Entity>") + c.msMain +
            "<GRAPHICS ModelFile=\"crate.dae\"/><GAME BodySize=\"0.5 0.8 0.5\" MaxHealth=\"x\" "
            "MinBreakAngle=\"\" AttackSpeed=\"nan\" AttackStrength=\"3\" Strength=\"9\" /><PHYSICS Collides=\"true\" HasPhysics=\"true\" Mass=\"6\"/>"
            "</Entity>"));
  }
  rig.mpGame->GetResources()->AddResourceDir(sDir, "*");
  for (const auto& c : kCases) {
    INFO(c.msFile);
    // Whether an entity was made is read from the map handler: its latest entity changes only if
    // the loader has added one.
    iGameEntity* pBefore = rig.init.mpMapHandler->GetLatestEntity();
    kes::cMatrixf mtx = kes::cMath::MatrixTranslate(cVector3f(1, 0, 2));
    rig.mpWorld->CreateEntity(std::string(c.msFile) + "1", mtx, std::string(c.msFile) + ".ent", true);
    iGameEntity* pAfter = rig.init.mpMapHandler->GetLatestEntity();
    CHECK((pAfter != pBefore) == c.mbMade);
    if (c.msLog) CHECK(rig.log.Has(c.msLog));
    if (!c.mbMade) continue;
    rig.mvEntities.push_back(pAfter);
    auto* pDog = dynamic_cast<cGameEnemy_Dog*>(pAfter);
    REQUIRE(pDog != nullptr);
    // The enemy's type is the Name in the file's MAIN element, not the name "dog_ok1" that the
    // entity is created under.
    CHECK(pDog->msEnemyType == "hound");
    CHECK(pDog->GetSubType() == "Dog");
    CHECK(rig.init.mpMapHandler->GetGameEnemyIterator().HasNext());
    // The entity is placed at height 0 but its position is the centre of the body, half of the 0.8
    // in BodySize above the floor.
    CHECK(pDog->GetPosition().y == doctest::Approx(0.4f));
    CHECK(pDog->GetHealth() == 0);  // a garbled number reads 0
    // A number that is not finite keeps its default, and the warning names the key and the file.
    CHECK(pDog->mAttack.mfSpeed == 0);
    // The attack's keys carry its prefix, the integer ones too.
    CHECK(pDog->mAttack.mlStrength == 3);
    CHECK(rig.log.Has("Number 'nan' of AttackSpeed in '" + std::string(c.msFile) + ".ent' is not a finite number"));
  }

  // Without a "MAIN" element the loader says so, naming the entity.
  cEntityLoader_GameEnemy loader("Enemy", &rig.init);
  // The loader is called directly here, with an element that has GAME but no MAIN, so no model or
  // entity file is involved.
  TiXmlDocument doc;
  doc.Parse("<Entity><GAME /></Entity>");
  iGameEntity* pBefore = rig.init.mpMapHandler->GetLatestEntity();
  loader.AfterLoad(doc.RootElement(), kes::cMatrixf::Identity, rig.mpWorld);
  CHECK(rig.init.mpMapHandler->GetLatestEntity() == pBefore);
  CHECK(rig.log.Has("Couldn't find main element for entity"));
}

TEST_CASE("the enemy's record round-trips mid-hunt: body, route, callbacks and disappear state") {
  cEnemyRig rig(cVector3f(4, 0, 6));
  rig.NodeGrid(cVector3f(-4, 0, 0), 5, 5, 2);
  cGameEnemy_Dog* pDog = rig.Dog("saver", cVector3f(0, 0, 0));
  pDog->AddPatrolNode("n1_1", 2, "Sniff");
  pDog->AddPatrolNode("n3_3", 0, "");
  // Not 0, so that an index lost on the way could not pass for a saved one. The other values below
  // also differ from an empty or zero start.
  pDog->mlCurrentPatrolNode = 1;
  pDog->msOnDeathCallback = "Died";
  pDog->msPatrolOverCallback = "Round";
  pDog->mbDisappearActive = true;
  pDog->mfDisappearTime = 1.25f;
  // Showing the player sends the dog hunting. The steps then move it away from where it was
  // placed, so the record holds a body in motion and a last known player position.
  pDog->ShowPlayer(cVector3f(4, 0, 6));
  rig.Steps(30);
  REQUIRE(pDog->GetCurrentStateId() == eEnemyStateId_Hunt);

  // The record comes as a raw pointer that the caller owns, hence the unique_ptr.
  std::unique_ptr<iGameEntity_SaveData> pData(pDog->CreateSaveData());
  pDog->SaveToSaveData(pData.get());
  // A dog is saved as the plain enemy record, the class that the text is read back into below.
  CHECK(pData->Serialize_GetTopClass() == "iGameEnemy_SaveData");
  TiXmlDocument doc;
  auto* pRoot = static_cast<TiXmlElement*>(doc.InsertEndChild(TiXmlElement("SaveGame")));
  // The record is turned into text and parsed again, as with a save on disk. Numbers pass through
  // their printed form, so the checks below allow small differences.
  kes::cSerializeClass::SaveToElement(pData.get(), "", pRoot);
  TiXmlPrinter printer;
  doc.Accept(&printer);
  iGameEnemy_SaveData loaded;
  REQUIRE(kes::cSerializeClass::LoadFromText(&loaded, printer.CStr(), "map.sav"));

  // The copy starts elsewhere, without a route or callbacks, so what matches the first dog
  // afterwards must have come from the record.
  cGameEnemy_Dog* pCopy = rig.Dog("saver2", cVector3f(-3, 0, -3));
  pCopy->LoadFromSaveData(&loaded);
  kes::iCharacterBody* pA = pDog->GetCharacterBody();
  kes::iCharacterBody* pB = pCopy->GetCharacterBody();
  CHECK((pA->GetPosition() - pB->GetPosition()).Length() < 1e-4f);
  CHECK(pB->GetYaw() == doctest::Approx(pA->GetYaw()));
  CHECK(pB->GetPitch() == doctest::Approx(pA->GetPitch()));
  REQUIRE(pCopy->mvPatrolNodes.size() == 2);
  CHECK(pCopy->mvPatrolNodes[0].msNodeName == "n1_1");
  CHECK(pCopy->mvPatrolNodes[0].mfWaitTime == doctest::Approx(2));
  CHECK(pCopy->mvPatrolNodes[0].msAnimation == "Sniff");
  CHECK(pCopy->mlCurrentPatrolNode == 1);
  CHECK(pCopy->msOnDeathCallback == "Died");
  CHECK(pCopy->msPatrolOverCallback == "Round");
  CHECK(pCopy->mbDisappearActive);
  CHECK(pCopy->mfDisappearTime == doctest::Approx(1.25f));
  // Compared with the dog itself and not with the position passed to ShowPlayer, since the hunt
  // may have updated it during the steps.
  CHECK((pCopy->mvLastPlayerPos - pDog->mvLastPlayerPos).Length() < 1e-4f);
}
