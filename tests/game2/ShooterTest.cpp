// The shooter's object model, its step (collisions, removal), its waves and paths, the round
// multipliers, game over with the high-score file, and the exit question.
#include <doctest/doctest.h>

#include <limits>
#include <map>
#include <set>

#include "ShooterHighScore.h"
#include "ShooterObjectPath.h"
#include "ShooterRig.h"

using shooterrig::cShooterRig;
using shooterrig::kStep;

namespace {

/// An object without an image that logs, by name, the objects it was told it touched.
class cProbe : public cShooterObject {
 public:
  // The mask holds the types this probe reacts to, not the types that react to it. One size serves
  // as both the collision box and the drawn box, so a test that needs them to differ must set the
  // two fields itself afterwards.
  cProbe(cShooter* apShooter, eShooterObject aType, int alMask, const kes::cVector2f& avSize, const char* asName = "",
         std::vector<std::string>* apLog = nullptr)
      : cShooterObject(apShooter, aType), msName(asName), mpLog(apLog) {
    mbCollides = true;
    mlCollideMask = alMask;
    mvCollideSize = avSize;
    mvSize = avSize;
  }
  bool OnCollision(cShooterObject* apObject) override {
    // The cast is unchecked, so a logging probe may only ever touch other probes. Tests must place
    // them clear of the shooter's own objects of a masked type.
    if (mpLog != nullptr) mpLog->push_back(msName + ">" + static_cast<cProbe*>(apObject)->msName);
    return true;
  }
  std::string msName;
  std::vector<std::string>* mpLog;
};

/// The high-score file's bytes, written by hand.
void WriteScoreFile(cShooterRig& aRig, const std::string& asBytes) {
  // The path comes from a running shooter, so a rig must exist before the file can be written.
  // That shooter has already started, and only one created later can read these bytes.
  REQUIRE(kestest::WriteFile(kes::cString::To8Char(aRig.S().GetHighScoreFile()), asBytes));
}

/// A game being played with probes of 10 by 10 units that log into one list.
struct cProbeGame {
  cShooterRig rig;
  std::vector<std::string> vLog;
  cProbeGame() { rig.StartPlaying(); }
  // Probes join the shooter in call order, and the expected logs below depend on that order. The
  // probe's position is set through the rig, not the constructor.
  cProbe* Probe(eShooterObject aType, int alMask, const char* asName, const kes::cVector2f& avPos) {
    return rig.Add(new cProbe(&rig.S(), aType, alMask, {10, 10}, asName, &vLog), avPos);
  }
};

/// The names, space-separated, so that a failed check shows them.
std::string Joined(const std::vector<std::string>& avNames) {
  // The separator goes in front of every name but the first, so an empty log gives an empty
  // string.
  std::string sOut;
  for (const std::string& sName : avNames) sOut += (sOut.empty() ? "" : " ") + sName;
  return sOut;
}

}  // namespace

TEST_CASE("shooter objects are drawn on the grid and kept to the screen by their boxes") {
  cShooterRig rig;
  // The probe is not added to the rig, so no step touches it and the subcases call its methods
  // directly. doctest runs the test case afresh for each subcase, so changes made in one do not
  // reach the next.
  cProbe probe(&rig.S(), eShooterObject_Effect, 0, kes::cVector2f(0, 0));

  SUBCASE("the draw corner is cut towards zero on both sides of the origin") {
    struct cCase {
      kes::cVector2f mvPos, mvSize, mvCorner;
    };
    // The expected corners fit a grid of 2.5 units. A 32 unit box at 100 has its corner at 84,
    // which is 33.6 cells, cut to 33 and so 82.5. At -3.7 the cut gives -1 cell, -2.5, where
    // rounding down would give -5.
    for (const cCase& c : {cCase{{-3.7f, 10}, {0, 0}, {-2.5f, 10}}, cCase{{3.7f, 11.4f}, {0, 0}, {2.5f, 10}},
                           cCase{{100, 100}, {32, 32}, {82.5f, 82.5f}}}) {
      probe.mvPosition = c.mvPos;
      probe.mvSize = c.mvSize;
      CHECK(probe.GetDrawPos().x == doctest::Approx(c.mvCorner.x));
      CHECK(probe.GetDrawPos().y == doctest::Approx(c.mvCorner.y));
    }
  }

  SUBCASE("outside the screen only when the drawn box lies wholly beyond an edge") {
    struct cCase {
      kes::cVector2f mvPos;
      float mfScale;
      bool mbOutside;
    };
    probe.mvSize = kes::cVector2f(10, 10);
    // Half the scaled size counts from the centre. At x -5 the right edge is at 0 and still counts
    // as inside, while -5.01 is beyond. At y 606 the top edge is at 601, below a screen 600 high.
    // At -8 with scale 2 the half size is 10, so the box still reaches to 2.
    for (const cCase& c : {cCase{{-5, 300}, 1, false}, cCase{{-5.01f, 300}, 1, true}, cCase{{805, 300}, 1, false},
                           cCase{{400, 606}, 1, true}, cCase{{-8, 300}, 2, false}, cCase{{400, 300}, 1, false}}) {
      probe.mvPosition = c.mvPos;
      probe.mvScale = kes::cVector2f(c.mfScale, c.mfScale);
      CHECK_MESSAGE(probe.IsOutSideScreen() == c.mbOutside, c.mvPos.x << "," << c.mvPos.y);
    }
  }

  SUBCASE("the boundary correction runs left, top, right, bottom") {
    struct cCase {
      kes::cVector2f mvPos, mvCollide, mvAfter;
      bool mbMoved;
    };
    // The box 1000 wide shows the order. At x 400 its left edge is at -100, so the left correction
    // moves it to 500; its right edge is then at 1000, and the right correction pulls it back to
    // 300. Correcting right before left would end at 500.
    for (const cCase& c :
         {cCase{{5, 5}, {20, 20}, {10, 10}, true}, cCase{{795, 598}, {20, 20}, {790, 590}, true},
          cCase{{400, 300}, {20, 20}, {400, 300}, false}, cCase{{400, 300}, {1000, 20}, {300, 300}, true}}) {
      probe.mvPosition = c.mvPos;
      probe.mvCollideSize = c.mvCollide;
      CHECK(probe.CheckAndCorrectBoundaries() == c.mbMoved);
      CHECK(probe.mvPosition.x == doctest::Approx(c.mvAfter.x));
      CHECK(probe.mvPosition.y == doctest::Approx(c.mvAfter.y));
    }
  }

  SUBCASE("the glow copies are queued only while the glow is up, and nothing without an image or unseen") {
    cShooterStar* pStar = rig.Add(new cShooterStar(&rig.S(), 0), kes::cVector2f(100, 100));
    kes::cGraphicsDrawer* pDrawer = rig.S().GetDrawer();
    struct cCase {
      float mfGlow;
      bool mbVisible;
      size_t mlQueued;
    };
    // A star without glow queues one image, and a glow of 0.5 adds five more. The imageless probe
    // is drawn in each round too and must add nothing to the count.
    for (const cCase& c : {cCase{0, true, 1}, cCase{0.5f, true, 6}, cCase{0.5f, false, 0}}) {
      // The queue keeps growing from case to case, so each case checks the difference and not the
      // size.
      const size_t lBefore = pDrawer->GetQueueSize();
      pStar->mfGlowAlpha = c.mfGlow;
      pStar->mbVisible = c.mbVisible;
      pStar->Draw();
      probe.Draw();
      CHECK(pDrawer->GetQueueSize() - lBefore == c.mlQueued);
    }
    pDrawer->DrawAll();
  }
}

TEST_CASE("the collision pass tests every ordered pair and removes destroyed objects after it") {
  cProbeGame game;
  cShooterRig& rig = game.rig;
  cShooter& s = rig.S();
  std::vector<std::string>& vLog = game.vLog;
  // Boxes that only touch edge to edge collide; a destroyed object still takes part; the
  // enemy and the ship both react, each to the other.
  cProbe* pEnemy = game.Probe(eShooterObject_Enemy, eShooterObject_Player, "enemy", {600, 100});
  game.Probe(eShooterObject_PlayerBullet, eShooterObject_Enemy, "bullet", {610, 100});
  game.Probe(eShooterObject_Player, eShooterObject_Enemy, "ship", {600, 110});
  cProbe* pGone = game.Probe(eShooterObject_EnemyBullet, eShooterObject_Player, "gone", {700, 500});
  game.Probe(eShooterObject_Enemy, eShooterObject_Player, "far", {100, 100});
  // The flags are set before the step, so the log shows whether a destroyed object is still tested
  // and the counts show that it is removed in the same step.
  pEnemy->mbDestroyed = true;
  pGone->mbDestroyed = true;
  const int lEnemies = s.mlEnemyCount;
  rig.Step();
  // The enemy spans x 595 to 605 and the bullet 605 to 615, so they share only an edge. There is
  // no "enemy>bullet", because a reaction depends on the reacting object's own mask and the
  // enemy's holds only the player.
  CHECK(vLog == std::vector<std::string>{"enemy>ship", "bullet>enemy", "ship>enemy"});
  // Both destroyed probes left after the pass; the enemy count fell only for the enemy.
  CHECK(s.mlEnemyCount == lEnemies - 1);
  // Five probes were added and two were flagged, so three remain.
  CHECK(rig.Count<cProbe>() == 3);
}

TEST_CASE("the collision pass sees what each reaction moved, and a box without numbers touches every box") {
  cProbeGame game;
  cShooterRig& rig = game.rig;
  cShooter& s = rig.S();
  std::vector<std::string>& vLog = game.vLog;
  // A bullet whose first hit moves one enemy onto it and another away from it.
  struct cPusher : cProbe {
    using cProbe::cProbe;
    // The base call logs the hit before anything moves. The pointers are cleared after the first
    // hit, so the enemies are moved once and later steps find them where that hit left them.
    bool OnCollision(cShooterObject* apObject) override {
      cProbe::OnCollision(apObject);
      if (mpTowards != nullptr) mpTowards->mvPosition = mvPosition;
      if (mpAway != nullptr) mpAway->mvPosition = kes::cVector2f(50, 50);
      mpTowards = mpAway = nullptr;
      return true;
    }
    cShooterObject* mpTowards = nullptr;
    cShooterObject* mpAway = nullptr;
  };
  cPusher* pPusher =
      rig.Add(new cPusher(&s, eShooterObject_PlayerBullet, eShooterObject_Enemy, {10, 10}, "pusher", &vLog),
              kes::cVector2f(400, 300));
  game.Probe(eShooterObject_Enemy, 0, "first", {405, 300});
  pPusher->mpTowards = game.Probe(eShooterObject_Enemy, 0, "far", {700, 100});
  // This enemy overlaps the pusher at the start but is tested after "first", whose hit sends it to
  // (50, 50). Its absence from the log shows that positions are read at the time of each test and
  // not gathered beforehand.
  pPusher->mpAway = game.Probe(eShooterObject_Enemy, 0, "near", {395, 305});
  // A box with a missing number overlaps every box, however far the rest of its kind lies.
  game.Probe(eShooterObject_PlayerBullet, eShooterObject_Enemy, "stray", {20, 580});
  const float fNaN = std::numeric_limits<float>::quiet_NaN();
  // Every ordered comparison with NaN is false, so a check that looks for a gap between two boxes
  // finds none. The mask of 0 keeps this probe from logging hits of its own.
  cProbe* pLost = game.Probe(eShooterObject_Enemy, 0, "lost", {fNaN, fNaN});
  // Touching the first enemy's corner, which is also the corner of the box around the enemies.
  game.Probe(eShooterObject_PlayerBullet, eShooterObject_Enemy, "edge", {415, 290});
  // In the order of adding, the pusher hits "first", then "far", which was just moved onto it, and
  // then "lost". The stray bullet reaches only "lost". The edge probe meets "first" at the single
  // point (410, 295).
  rig.Step();
  CHECK(Joined(vLog) == "pusher>first pusher>far pusher>lost stray>lost edge>first edge>lost");
  pLost->mbDestroyed = true;
  rig.Step();
  // The step in which "lost" is removed still logs its hits, since a destroyed object takes part
  // in that pass. The log is therefore emptied and a further step run to see the pass without it.
  vLog.clear();
  rig.Step();
  CHECK(Joined(vLog) == "pusher>first pusher>far edge>first");
}

TEST_CASE("a path answers positions between its nodes and never divides by zero") {
  cShooterObjectPath path(3);
  path.AddPathNode(0.2f, {0, 0});
  path.AddPathNode(0.6f, {100, 0});
  path.AddPathNode(1.0f, {100, 100});
  cShooterObjectPath single(1);
  single.AddPathNode(0.5f, {7, 8});
  cShooterObjectPath same(2);
  // Two nodes at the same time leave a span of zero to divide by. The first node's position is
  // expected as the answer.
  same.AddPathNode(0.5f, {1, 2});
  same.AddPathNode(0.5f, {9, 9});
  cShooterObjectPath empty(0);
  struct cCase {
    const cShooterObjectPath* mpPath;
    float mfTime;
    kes::cVector2f mvPos;
  };
  // Time 0.4 is halfway from 0.2 to 0.6 and gives x 50. Time 2 stays at the last node. Time -1 is
  // held at 0 but not at the first node: the first stretch is run backwards, (0 - 0.2) / 0.4 * 100
  // = -50. Without the hold it would be -300.
  for (const cCase& c : {cCase{&path, 0.4f, {50, 0}}, cCase{&path, 0.8f, {100, 50}}, cCase{&path, 2, {100, 100}},
                         cCase{&path, 1, {100, 100}}, cCase{&path, -1, {-50, 0}}, cCase{&single, 0.1f, {7, 8}},
                         cCase{&same, 0.2f, {1, 2}}, cCase{&empty, 0.5f, {0, 0}}}) {
    const kes::cVector2f v = c.mpPath->GetPos(c.mfTime);
    CHECK(v.x == doctest::Approx(c.mvPos.x));
    CHECK(v.y == doctest::Approx(c.mvPos.y));
  }
}

TEST_CASE("the waves are built in play order with their rows") {
  cShooterRig rig;
  const std::vector<cShooterWave*>& vWaves = rig.S().GetWaves();
  struct cCase {
    const wchar_t* msTitle;
    const char* msMusic;
    size_t mlRows;
  };
  const std::vector<cCase> vExpected = {{L"WAVE 1", "schmup_music_normal.ogg", 18},
                                        {L"WAVE 2", "schmup_music_normal.ogg", 30},
                                        {L"BOSS INCOMING", "schmup_music_boss.ogg", 6},
                                        {L"WAVE 3", "schmup_music_normal2.ogg", 60},
                                        {L"WAVE 4", "schmup_music_normal2.ogg", 57},
                                        {L"BOSS INCOMING", "schmup_music_boss.ogg", 3},
                                        {L"WAVE 5", "schmup_music_normal3.ogg", 59},
                                        {L"WAVE 6", "schmup_music_normal3.ogg", 103},
                                        {L"FINAL BOSS INCOMING", "schmup_music_boss.ogg", 3},
                                        {L"All Clear!!!", "schmup_music_boss.ogg", 0},
                                        {L"Ready for next round? :)", "schmup_music_boss.ogg", 0}};
  // The loop below indexes both lists by the same number, so a difference in length must end the
  // test here.
  REQUIRE(vWaves.size() == vExpected.size());
  for (size_t i = 0; i < vWaves.size(); ++i) {
    INFO("wave " << i);
    CHECK(vWaves[i]->GetTitle() == vExpected[i].msTitle);
    CHECK(vWaves[i]->GetMusic() == vExpected[i].msMusic);
    CHECK(vWaves[i]->GetRows().size() == vExpected[i].mlRows);
  }
  // A few rows by value: the first, a Banana with its direction, each boss.
  const cShooterWaveObject& first = vWaves[0]->GetRows().front();
  CHECK(first.mType == eShooterEnemyType_Octu);
  CHECK(first.mvPosition.x == 200);
  CHECK(first.mvPosition.y == -20);
  CHECK(first.mfTime == 2);
  int lBananas = 0;
  std::map<int, int> bosses;
  for (size_t i = 0; i < vWaves.size(); ++i) {
    for (const cShooterWaveObject& row : vWaves[i]->GetRows()) {
      // x 840 lies beyond the right edge of the screen at 800, so these rows need direction -1 to
      // fly into view.
      if (row.mType == eShooterEnemyType_Banana && row.mvPosition.x == 840) {
        CHECK(row.mvParam.x == -1);
        ++lBananas;
      }
      // This relies on the boss types having the highest enumerator values. A new ordinary enemy
      // type added after them would be taken for a boss here.
      if (row.mType >= eShooterEnemyType_BossBottle) {
        bosses[row.mType] = static_cast<int>(i);
        CHECK(row.mfTime == (row.mType == eShooterEnemyType_BossBottle ? 11 : 14));
      }
    }
  }
  CHECK(lBananas == 2 + 1 + 4 + 4 + 2 + 10);
  // The keys are enemy types and the values wave indices, so the three bosses belong to the waves
  // at 2, 5 and 8, whose titles announce a boss.
  CHECK(bosses == std::map<int, int>{{5, 2}, {6, 5}, {7, 8}});
}

TEST_CASE("a whole round plays every wave in order with its enemies, then starts again faster") {
  cShooterRig rig;
  rig.StartPlaying();
  cShooter& s = rig.S();
  // The ship stays in the game for the whole round, and enough lives keep a hit from causing game
  // over before the waves have wrapped.
  rig.Ship().mlLives = 100000;
  // Wave 0 is already running and brings no change of index, so its entry exists from the start.
  // Each later wave adds its own.
  std::vector<std::map<int, int>> vSpawned(1);
  struct cFactors {
    int mlWave;
    float mfSpeed, mfDamage;
    int mlScore;
  };
  std::vector<cFactors> vFactors;
  int lWave = 0;
  // Every enemy dies at once, so each wave ends 4 seconds after its last row.
  for (int lStep = 0; lStep < 200000 && vFactors.size() < 11; ++lStep) {
    rig.Step(1, 0.05f);
    // The change of wave is noted before the enemies are counted, so one created in a new wave's
    // first step goes to that wave's entry.
    if (s.mlCurrentWave != lWave) {
      lWave = s.mlCurrentWave;
      vFactors.push_back({lWave, s.mfSpeedMul, s.mfDamageMul, s.mlScoreMul});
      vSpawned.emplace_back();
    }
    for (cShooterEnemy* pEnemy : rig.All<cShooterEnemy>()) {
      // Counted once, when first seen: an enemy already counted is destroyed. (Not by address: a
      // new enemy may be made where a removed one was.)
      if (pEnemy->mbDestroyed) continue;
      CHECK(pEnemy->mpPath == nullptr);
      // The casts turn each class into the number its type has in the wave rows, so the counts can
      // be compared with the rows directly. An enemy of any class not listed counts as 0, so a new
      // class needs a line here.
      ++vSpawned.back()[dynamic_cast<cShooterEnemyBossHunterHead*>(pEnemy)   ? 7
                        : dynamic_cast<cShooterEnemyBossElGloamfen*>(pEnemy) ? 6
                        : dynamic_cast<cShooterEnemyBossBottle*>(pEnemy)     ? 5
                        : dynamic_cast<cShooterEnemyCrabbo*>(pEnemy)         ? 4
                        : dynamic_cast<cShooterEnemySpinner*>(pEnemy)        ? 3
                        : dynamic_cast<cShooterEnemyBanana*>(pEnemy)         ? 2
                        : dynamic_cast<cShooterEnemyEgg*>(pEnemy)            ? 1
                                                                             : 0];
      // The flag both marks the enemy as counted and has the shooter remove it, which lets the
      // wave run out.
      pEnemy->mbDestroyed = true;
    }
  }
  REQUIRE(vFactors.size() == 11);
  // The wave indices 1 to 10, then 0 again; damage down at 3 and 9, speed up at 6 and at the wrap.
  for (size_t i = 0; i < vFactors.size(); ++i) {
    // The first change recorded is to wave 1, so entry i belongs to wave i + 1, and entry 10 to
    // wave 0 of the next round.
    const int lIndex = static_cast<int>((i + 1) % 11);
    INFO("wave " << lIndex);
    CHECK(vFactors[i].mlWave == lIndex);
    // Index 0 here is the second visit to wave 0, with both cuts behind it: 0.87 * 0.87 is about
    // 0.757.
    const int lDamageCuts = lIndex == 0 ? 2 : (lIndex >= 9 ? 2 : (lIndex >= 3 ? 1 : 0));
    CHECK(vFactors[i].mfDamage == doctest::Approx(std::pow(0.87, lDamageCuts)));
    // Speed grows by adding 0.25 and not by multiplying: two rises give 1.5, where 1.25 * 1.25
    // would be 1.5625.
    CHECK(vFactors[i].mfSpeed == doctest::Approx(lIndex == 0 ? 1.5 : (lIndex >= 6 ? 1.25 : 1)));
    CHECK(vFactors[i].mlScore == (lIndex == 0 ? 2 : 1));
  }
  // Each wave spawned exactly its rows, kind by kind.
  for (size_t i = 0; i < 11; ++i) {
    std::map<int, int> expected;
    for (const cShooterWaveObject& row : s.GetWaves()[i]->GetRows()) ++expected[row.mType];
    INFO("wave " << i);
    CHECK(vSpawned[i] == expected);
  }
}

TEST_CASE("a wave's clock runs with the speed factor and its end count in real time") {
  cShooterRig rig;
  cShooter& s = rig.S();
  cShooterWave wave(&s, L"TEST", "schmup_music_normal.ogg", 0.6f);
  wave.AddObject(eShooterEnemyType_Octu, {100, -20}, 0, {0, 0, 0});
  wave.AddObject(eShooterEnemyType_Egg, {200, -20}, 3, {0, 0, 0});
  s.mfSpeedMul = 1.5f;
  wave.Start();

  // The row at 0 comes due at the first update.
  wave.Update(kStep);
  CHECK(wave.GetCreatedCount() == 1);
  CHECK(s.mlEnemyCount == 1);
  // The row at 3 comes due after 2 seconds at speed 1.5, once.
  for (int i = 0; i < 118; ++i) wave.Update(kStep);
  CHECK(wave.GetCreatedCount() == 1);
  for (int i = 0; i < 4; ++i) wave.Update(kStep);
  CHECK(wave.GetCreatedCount() == 2);
  CHECK(s.mlEnemyCount == 2);

  // While enemies live the wave does not count down; then 4 real seconds.
  for (int i = 0; i < 600; ++i) wave.Update(kStep);
  CHECK_FALSE(wave.IsOver());
  for (cShooterEnemy* pEnemy : rig.All<cShooterEnemy>()) pEnemy->mbDestroyed = true;
  // The shooter itself is not stepped in this test, so its removal pass does not lower the count.
  // The test does it by hand.
  s.mlEnemyCount = 0;
  // 239 updates are just under 4 seconds. An end count that ran with the speed factor would be
  // done after about 160, so this also shows that it runs in real time. The second update after it
  // absorbs rounding.
  for (int i = 0; i < 239; ++i) wave.Update(kStep);
  CHECK_FALSE(wave.IsOver());
  wave.Update(kStep);
  wave.Update(kStep);
  CHECK(wave.IsOver());
  CHECK(wave.GetCreatedCount() == 2);
}

TEST_CASE("game over keeps a beaten high score in its file for the next start") {
  cShooterRig rig;
  rig.StartPlaying();
  cShooter& s = rig.S();
  const std::string sFile = kes::cString::To8Char(s.GetHighScoreFile());
  CHECK(sFile == rig.msHome + "/.config/schmup.123");
  CHECK(s.mlHighScore == 0);

  s.mlScore = 1234;
  // With one life left, a single point of damage ends the game, and the score must be set before
  // that because game over compares and writes it.
  rig.Ship().mlLives = 1;
  rig.Ship().Damage(1);
  CHECK(s.mbGameOver);
  CHECK(s.mbNewHighScore);
  CHECK(kestest::ReadFile(sFile) == ShooterHighScoreBytes(1234));
  // 1234 is 0x04D2, stored low byte first as D2 04 00 00. The explicit length is needed because a
  // string built from the literal alone would stop at the first zero byte.
  CHECK(ShooterHighScoreBytes(1234) == std::string("\xd2\x04\x00\x00", 4));

  // Clicks before 4 seconds do nothing, and the ship never fires again.
  rig.Run(3.9f);
  s.OnMouseDown(kes::eMButton_Left);
  CHECK(s.mbGameOver);
  CHECK(rig.Count<cShooterPlayerBullet>() == 0);
  rig.Run(0.2f);
  s.OnMouseDown(kes::eMButton_Left);
  CHECK_FALSE(s.mbGameOver);
  CHECK(s.mbStartScreen);
  CHECK(s.mlScore == 0);

  rig.NewShooter();
  CHECK(rig.S().mlHighScore == 1234);
  // An equal score is no new high score and writes nothing.
  rig.StartPlaying();
  rig.S().mlScore = 1234;
  // The file already holds 1234, so its content could not show a second write. With it removed,
  // any write would bring it back, and the last check would see it.
  REQUIRE(remove(sFile.c_str()) == 0);
  rig.Ship().mlLives = 1;
  rig.Ship().Damage(1);
  CHECK_FALSE(rig.S().mbNewHighScore);
  CHECK_FALSE(kestest::FileExists(sFile));
}

TEST_CASE("a damaged or foreign high-score file reads as no high score, with a warning naming it") {
  struct cCase {
    const char* msName;
    std::string msBytes;
    int mlScore;
    bool mbWarns;
  };
  // The bytes 39 30 00 00 are 0x3039, which is 12345. Only a length of exactly four is accepted:
  // the five-byte case starts with the same valid number and still reads as 0. Four FF bytes have
  // the right length but make -1, which is refused for its value.
  for (const cCase& c :
       {cCase{"four bytes", std::string("\x39\x30\x00\x00", 4), 12345, false},
        cCase{"two bytes", std::string("\x39\x30", 2), 0, true}, cCase{"empty", std::string(), 0, true},
        cCase{"five bytes", std::string("\x39\x30\x00\x00\x01", 5), 0, true},
        cCase{"negative", std::string("\xff\xff\xff\xff", 4), 0, true},
        cCase{"text", std::string("<Settings/>"), 0, true}}) {
    INFO(c.msName);
    cShooterRig rig;
    WriteScoreFile(rig, c.msBytes);
    // The rig's first shooter started before the file was written, so a new one is needed to read
    // it.
    rig.NewShooter();
    CHECK(rig.S().mlHighScore == c.mlScore);
    // Comparing with the flag checks both directions: a bad file must be named in a warning, and a
    // good one must not be.
    CHECK(rig.mLog.Has("WARNING: High score file '" + rig.msHome + "/.config/schmup.123'") == c.mbWarns);
  }
}

TEST_CASE("Escape freezes the game behind a question that a click answers by leaving") {
  cShooterRig rig;
  rig.StartPlaying();
  cShooter& s = rig.S();
  CHECK(rig.init.mpButtonHandler->GetState() == eButtonHandlerState_Shooter);
  CHECK(rig.mpGame->GetUpdater()->GetCurrentContainerName() == "Shooter");

  s.Exit();
  CHECK(s.mbExitQuestion);
  const float fTime = s.mfTime;
  const kes::cVector2f vShip = rig.Ship().mvPosition;
  rig.Step(30);
  // Mouse movement would normally steer the ship, so the freeze has to cover input as well as the
  // steps.
  s.AddMousePos(kes::cVector2f(50, 0));
  // The time is compared exactly because it must not advance at all while the question is open.
  CHECK(s.mfTime == fTime);
  CHECK(rig.Ship().mvPosition.x == vShip.x);
  // Escape again says no; play goes on.
  s.Exit();
  CHECK_FALSE(s.mbExitQuestion);
  rig.Step(1);
  CHECK(s.mfTime > fTime);

  // A click says yes: the mode is left (with no map loaded, the program ends).
  s.Exit();
  // The right button is used here to show that leaving does not depend on the left one.
  s.OnMouseDown(kes::eMButton_Right);
  CHECK_FALSE(s.mbExitQuestion);
  CHECK_FALSE(s.IsActive());
}

TEST_CASE("shared images keep the drawer's list from growing over games") {
  cShooterRig rig;
  rig.StartPlaying();
  cShooter& s = rig.S();
  rig.Add(new cShooterEnemyBossBottle(&s), {400, 300})->CreateExplosion02();
  rig.Add(new cShooterEnemyOctu(&s), {300, 300})->Damage(100, true);
  // The count is taken after the explosion and the kill have each run once, so the images they
  // need are already loaded. Taken earlier, it would count first-time loading as growth.
  const size_t lImages = s.GetGfxCount();
  for (int i = 0; i < 3; ++i) {
    // Each round throws the game away and sets off the same effects again. If the images were
    // loaded per object or per game, the count would rise with every round.
    s.ResetGame();
    rig.Add(new cShooterEnemyBossBottle(&s), {400, 300})->CreateExplosion02();
    rig.Add(new cShooterEnemyOctu(&s), {300, 300})->Damage(100, true);
    rig.Step(10);
  }
  CHECK(s.GetGfxCount() == lImages);
}
