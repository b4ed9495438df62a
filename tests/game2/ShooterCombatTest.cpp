// The shooter's ship, weapons and power-ups, its enemies and their effects, and the bosses'
// patterns, on a seeded game driven step by step.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>

#include "ShooterRig.h"

using shooterrig::cShooterRig;
using shooterrig::kStep;

namespace {

/// The bullets flying now, as (offset from the ship x, velocity x, velocity y, heavy).
struct cShot {
  // The x offset is taken from the ship, so an expected volley holds wherever the ship stands; a
  // negative y velocity flies up the screen.
  float mfOffsetX, mfVelX, mfVelY;
  bool mbHeavy;
  // Compares floats exactly, without a tolerance. Comparing two vectors of shots goes through this
  // operator element by element, so a volley must match in number and order as well as in values.
  bool operator==(const cShot& aOther) const {
    return mfOffsetX == aOther.mfOffsetX && mfVelX == aOther.mfVelX && mfVelY == aOther.mfVelY &&
           mbHeavy == aOther.mbHeavy;
  }
};

// Lists the shots in the order All gives them, which the expected volleys must follow. Call it
// before the next step: a sideways shot's offset changes as soon as it moves.
std::vector<cShot> Shots(cShooterRig& aRig) {
  std::vector<cShot> vShots;
  for (cShooterPlayerBullet* pBullet : aRig.All<cShooterPlayerBullet>()) {
    vShots.push_back({pBullet->mvPosition.x - aRig.Ship().mvPosition.x, pBullet->mvVel.x, pBullet->mvVel.y,
                      dynamic_cast<cShooterPlayerBulletHeavy*>(pBullet) != nullptr});
  }
  return vShots;
}

/// Removes every bullet and particle, so that a test counts only what comes next.
void ClearShots(cShooterRig& aRig) {
  // Everything but the player and the effects is marked here, so enemies and power-ups go too, not
  // only bullets. Particles are marked separately below, and other effects stay.
  for (cShooterObject* pObject : aRig.S().GetObjects())
    if (pObject->mType != eShooterObject_Player && pObject->mType != eShooterObject_Effect) pObject->mbDestroyed = true;
  for (cShooterParticle* pParticle : aRig.All<cShooterParticle>()) pParticle->mbDestroyed = true;
  // Marking alone leaves the objects in the game's list; the step takes them out. It also advances
  // the game by one step, so set up the ship's state after this call, not before.
  aRig.Step();
}

}  // namespace

// Weapon and level are set straight on the ship, so no case depends on power-ups or on the case
// before it. The waves are stopped so that no enemies come in.
TEST_CASE("each weapon and level fires its own volley") {
  cShooterRig rig;
  rig.StartPlaying();
  rig.StopWaves();
  // The plain centre shot that several volleys share: no offset, straight up at 600, not heavy.
  const cShot N0{0, 0, -600, false};
  struct cCase {
    eShooterWeaponType mWeapon;
    int mlLevel;
    std::vector<cShot> mvShots;
  };
  // Normal goes from one shot to a pair 10 to either side, then the same pair heavy. Spread keeps
  // its three shots, makes the centre one heavy at level 1, and adds an outer pair at level 2 with
  // twice the sideways speed, 200 instead of 100.
  const std::vector<cCase> vCases = {
      {eShooterWeaponType_Normal, 0, {N0}},
      {eShooterWeaponType_Normal, 1, {{10, 0, -600, false}, {-10, 0, -600, false}}},
      {eShooterWeaponType_Normal, 2, {{10, 0, -600, true}, {-10, 0, -600, true}}},
      {eShooterWeaponType_SpreadShot, 0, {N0, {-10, -100, -600, false}, {10, 100, -600, false}}},
      {eShooterWeaponType_SpreadShot, 1, {{0, 0, -600, true}, {-10, -100, -600, false}, {10, 100, -600, false}}},
      {eShooterWeaponType_SpreadShot,
       2,
       {{0, 0, -600, true},
        {-10, -100, -600, false},
        {10, 100, -600, false},
        {-10, -200, -600, false},
        {10, 200, -600, false}}},
  };
  for (const cCase& c : vCases) {
    INFO("weapon " << c.mWeapon << " level " << c.mlLevel);
    ClearShots(rig);
    rig.Ship().mWeapon = c.mWeapon;
    rig.Ship().mlWeaponLevel = c.mlLevel;
    // The click itself creates the bullets, so they are read below without a step and still sit at
    // their muzzle offsets.
    rig.S().OnMouseDown(kes::eMButton_Left);
    CHECK(Shots(rig) == c.mvShots);
  }
  // The muzzle is half the ship's image width above its centre, plus 10; the right button never fires.
  ClearShots(rig);
  rig.Ship().mWeapon = eShooterWeaponType_Normal;
  rig.Ship().mlWeaponLevel = 0;
  rig.S().OnMouseDown(kes::eMButton_Right);
  CHECK(Shots(rig).empty());
  rig.S().OnMouseDown(kes::eMButton_Left);
  // Stops the test here if the count is wrong, because the next line indexes the first bullet.
  REQUIRE(rig.Count<cShooterPlayerBullet>() == 1);
  CHECK(rig.All<cShooterPlayerBullet>()[0]->mvPosition.y == rig.Ship().mvPosition.y - rig.Ship().mvSize.x * 0.5f + 10);
}

TEST_CASE("the laser cools down for a third of a second and burns every enemy above the ship") {
  cShooterRig rig;
  rig.StartPlaying();
  rig.StopWaves();
  cShooter& s = rig.S();
  rig.Ship().mWeapon = eShooterWeaponType_Laser;
  rig.Ship().mlWeaponLevel = 2;
  s.OnMouseDown(kes::eMButton_Left);
  // This second click falls within the cool-down, so the count below stays at one beam.
  s.OnMouseDown(kes::eMButton_Left);
  CHECK(rig.Count<cShooterPlayerLaserHeavy>() == 1);
  // Screen y grows downwards: the egg at 200 is above the ship and the one at 450 is below it.
  cShooterEnemyEgg* pAbove = rig.Add(new cShooterEnemyEgg(&s), {400, 200});
  cShooterEnemyEgg* pBelow = rig.Add(new cShooterEnemyEgg(&s), {400, 450});
  // Both eggs are held still, so that only the beam's reach decides which of them is burnt.
  pAbove->mvVel = pBelow->mvVel = kes::cVector2f(0, 0);
  rig.Step();
  // One step of the level 2 beam takes 0.55 from the egg's 14 health, leaving 13.45. A second step
  // before this check would change the number.
  CHECK(pAbove->mfHealth == doctest::Approx(14 - 0.55f));
  CHECK(pBelow->mfHealth == 14);
  // The beam lives as long as the cool-down; then the next click fires again.
  rig.Step(18);
  // Nineteen steps after the shot the cool-down still holds: the one beam counted is the first,
  // and this click adds none.
  s.OnMouseDown(kes::eMButton_Left);
  CHECK(rig.Count<cShooterPlayerLaser>() == 1);
  // Two more steps make 21 since the shot, just past the third of a second, so the beam is gone
  // and the next click fires.
  rig.Step(2);
  CHECK(rig.Count<cShooterPlayerLaser>() == 0);
  s.OnMouseDown(kes::eMButton_Left);
  CHECK(rig.Count<cShooterPlayerLaser>() == 1);
}

TEST_CASE("power-ups level the weapon up, change it, and pay 200 or 400 points") {
  cShooterRig rig;
  rig.StartPlaying();
  rig.StopWaves();
  struct cCase {
    eShooterWeaponType mHeld;
    int mlLevel;
    eShooterPowerUpType mGiven;
    eShooterWeaponType mWeapon;
    int mlNewLevel;
    int mlPoints;
  };
  const eShooterWeaponType Normal = eShooterWeaponType_Normal, Spread = eShooterWeaponType_SpreadShot,
                           Laser = eShooterWeaponType_Laser;
  // The same kind adds a level, up to 2, and pays 200. Another kind switches the weapon, pays 400
  // and lets through at most level 1: a held level of 2 becomes 1, while 1 and 0 stay as they are.
  for (const cCase& c : {cCase{Normal, 0, eShooterPowerUpType_Normal, Normal, 1, 200},
                         cCase{Normal, 2, eShooterPowerUpType_Normal, Normal, 2, 200},
                         cCase{Normal, 1, eShooterPowerUpType_Laser, Laser, 1, 400},
                         cCase{Laser, 2, eShooterPowerUpType_SpreadShot, Spread, 1, 400},
                         cCase{Spread, 0, eShooterPowerUpType_Normal, Normal, 0, 400}}) {
    INFO("held " << c.mHeld << " at " << c.mlLevel << ", given " << c.mGiven);
    ClearShots(rig);
    rig.Ship().mWeapon = c.mHeld;
    rig.Ship().mlWeaponLevel = c.mlLevel;
    // The score runs on through all the cases, so each one checks only its own gain.
    const int lScore = rig.S().mlScore;
    // Created right on the ship, the power-up is picked up in the very next step.
    rig.S().CreatePowerUp(c.mGiven, rig.Ship().mvPosition);
    rig.Step();
    CHECK(rig.Ship().mWeapon == c.mWeapon);
    CHECK(rig.Ship().mlWeaponLevel == c.mlNewLevel);
    CHECK(rig.S().mlScore - lScore == c.mlPoints);
    CHECK(rig.Ship().mfGlowAlpha > 0.9f);
  }
}

TEST_CASE("a hit costs a life and the weapon; the ship respawns and is safe until its blink ends") {
  cShooterRig rig;
  rig.StartPlaying();
  rig.StopWaves();
  cShooterPlayer& ship = rig.Ship();
  // A new ship blinks but can be hit at once.
  CHECK(ship.mbBlinking);
  CHECK(ship.mbVulnerable);
  // Starts from a weapon and level other than the defaults, so that the reset after the hit can be
  // seen.
  ship.mWeapon = eShooterWeaponType_SpreadShot;
  ship.mlWeaponLevel = 2;
  // The bullet rests on the ship, so the next step finds the collision wherever the ship started.
  rig.Add(new cShooterEnemyBulletNormal(&rig.S()), ship.mvPosition)->mvVel = kes::cVector2f(0, 0);
  rig.Step();
  CHECK(ship.mlLives == 2);
  CHECK(ship.mbDead);
  CHECK_FALSE(ship.mbVisible);
  CHECK(ship.mWeapon == eShooterWeaponType_Normal);
  CHECK(ship.mlWeaponLevel == 0);
  // Dead: no movement, no fire, bullets pass through.
  const kes::cVector2f vPos = ship.mvPosition;
  rig.S().AddMousePos(kes::cVector2f(30, 0));
  rig.S().OnMouseDown(kes::eMButton_Left);
  CHECK(ship.mvPosition.x == vPos.x);
  CHECK(rig.Count<cShooterPlayerBullet>() == 0);
  // This bullet lies still where the ship died and will respawn. It serves all the remaining
  // checks: it must do nothing while the ship is dead or blinking, then hit.
  cShooterEnemyBullet* pBullet = rig.Add(new cShooterEnemyBulletNormal(&rig.S()), ship.mvPosition);
  pBullet->mvVel = kes::cVector2f(0, 0);
  // Brackets the respawn: still dead after 1.9 seconds, alive again after 2.1.
  rig.Run(1.9f);
  CHECK(ship.mbDead);
  rig.Run(0.2f);
  CHECK_FALSE(ship.mbDead);
  CHECK(ship.mbVisible);
  CHECK(ship.mbBlinking);
  CHECK_FALSE(ship.mbVulnerable);
  // About 3.9 seconds after the hit the blink still protects the ship; the 0.3 seconds that follow
  // carry it past the end.
  rig.Run(1.8f);
  CHECK(ship.mlLives == 2);
  CHECK_FALSE(pBullet->mbDestroyed);
  // The blink is over: the bullet still lying there hits.
  rig.Run(0.3f);
  CHECK(ship.mlLives == 1);
  CHECK(ship.mbDead);
}

TEST_CASE("enemies score only when the player kills them; ramming shows the effects twice") {
  cShooterRig rig;
  rig.StartPlaying();
  rig.StopWaves();
  cShooter& s = rig.S();
  struct cCase {
    const char* msName;
    bool mbRam;
    int mlScore;
    int mlExplosionParticles;
    int mlEnemyBullets;
  };
  for (const cCase& c : {cCase{"octu shot", false, 100, 5, 0}, cCase{"octu rams", true, 0, 10, 0},
                         cCase{"spinner shot", false, 500, 5, 8}, cCase{"spinner rams", true, 0, 10, 16},
                         cCase{"crabbo shot", false, 500, 5, 0}}) {
    INFO(c.msName);
    ClearShots(rig);
    // A ramming case leaves the ship dead and a life short. It is restored by hand for the next
    // case instead of waiting for the respawn.
    rig.Ship().mbDead = false;
    rig.Ship().mbVisible = true;
    rig.Ship().mbVulnerable = true;
    rig.Ship().mlLives = 3;
    // A multiplier other than 1 shows that it is applied: an octu worth 100 must add 200.
    s.mlScoreMul = 2;
    cShooterEnemy* pEnemy = nullptr;
    const std::string sName = c.msName;
    // rfind with position 0 matches only at the start, so "octu shot" and "octu rams" both pick
    // this kind.
    if (sName.rfind("octu", 0) == 0) pEnemy = new cShooterEnemyOctu(&s);
    if (sName.rfind("spinner", 0) == 0) pEnemy = new cShooterEnemySpinner(&s);
    if (sName.rfind("crabbo", 0) == 0) pEnemy = new cShooterEnemyCrabbo(&s, 1);
    const int lScore = s.mlScore;
    if (c.mbRam) {
      // The step's collision pass finds the ram; the enemy is gone after it.
      rig.Add(pEnemy, rig.Ship().mvPosition);
      rig.Step();
      CHECK(rig.Count<cShooterEnemy>() == 0);
      CHECK(rig.Ship().mlLives == 2);
    } else {
      rig.Add(pEnemy, kes::cVector2f(100, 100));
      // The damage is more than these enemies can take, and true credits the player. No step
      // follows, so the enemy is only marked destroyed and its effects are counted as they were
      // created.
      pEnemy->Damage(100, true);
      CHECK(pEnemy->mbDestroyed);
    }
    CHECK(s.mlScore - lScore == c.mlScore * 2);
    int lExplosion = 0;
    // A maximum life of 1 tells the explosion's particles from the others in the list. A shot octu
    // gives 5; a ramming one gives 10 and the ship 5 more, 15 in all.
    for (cShooterParticle* pParticle : rig.All<cShooterParticle>())
      if (pParticle->mfMaxLife == 1 && !pParticle->mbDestroyed) ++lExplosion;
    // The ship's own five when it was rammed.
    CHECK(lExplosion == c.mlExplosionParticles + (c.mbRam ? 5 : 0));
    // The spinner's burst is 8 bullets, so showing the effects twice makes 16.
    CHECK(rig.Count<cShooterEnemyBullet>() == c.mlEnemyBullets);
  }
}

// Drops are a matter of chance, so each case kills 30 enemies and looks at the total. The fixed
// seed makes the outcome repeatable; changing it, or the order of the random draws, can change the
// totals.
TEST_CASE("drops: an egg whoever killed it, a banana or spinner only when the player did") {
  cShooterRig rig(21);
  rig.StartPlaying();
  rig.StopWaves();
  cShooter& s = rig.S();
  // Keeps the ship far from the kills at (100, 100), so that it neither touches an enemy nor
  // collects a drop before it is counted.
  rig.Ship().mvPosition = kes::cVector2f(700, 550);
  struct cCase {
    int mlKind;
    bool mbByPlayer;
    bool mbDrops;
  };
  for (const cCase& c : {cCase{1, true, true}, cCase{1, false, true}, cCase{2, true, true}, cCase{2, false, false},
                         cCase{3, true, true}, cCase{3, false, false}}) {
    INFO("kind " << c.mlKind << (c.mbByPlayer ? " by the player" : " otherwise"));
    int lDrops = 0;
    for (int i = 0; i < 30; ++i) {
      ClearShots(rig);
      // The casts give the branches of the conditional one common type, which the three unrelated
      // pointer types lack.
      cShooterEnemy* pEnemy = c.mlKind == 1   ? static_cast<cShooterEnemy*>(new cShooterEnemyEgg(&s))
                              : c.mlKind == 2 ? static_cast<cShooterEnemy*>(new cShooterEnemyBanana(&s, 1))
                                              : static_cast<cShooterEnemy*>(new cShooterEnemySpinner(&s));
      rig.Add(pEnemy, kes::cVector2f(100, 100))->Damage(100, c.mbByPlayer);
      // ClearShots has removed the previous round's drop, so this adds only the current one.
      lDrops += rig.Count<cShooterPowerUp>();
    }
    CHECK((lDrops > 0) == c.mbDrops);
    // Even a kind that drops must sometimes leave nothing: 30 out of 30 would mean that chance
    // plays no part.
    CHECK(lDrops < 30);
  }
}

// doctest runs the case again from the top for each subcase, so each starts with a new game and
// the ship low on the screen.
TEST_CASE("the ordinary kinds move and burn out as their kinds do") {
  cShooterRig rig;
  rig.StartPlaying();
  rig.StopWaves();
  cShooter& s = rig.S();
  rig.Ship().mvPosition = kes::cVector2f(400, 560);

  SUBCASE("a banana's height follows its age wherever it spawned") {
    cShooterEnemyBanana* pBanana = rig.Add(new cShooterEnemyBanana(&s, -1), {840, 0});
    rig.Step(1);
    // Spawned at height 0, the banana jumps to about 275 on its first step: the sine is near 0,
    // and (0 + 1) * 0.5 * 550 = 275. Over its life the height swings between 0 and 550.
    CHECK(pBanana->mvPosition.y == doctest::Approx((std::sin(kStep) + 1) * 0.5 * 550).epsilon(1e-4));
    rig.Run(1);
    CHECK(pBanana->mvPosition.y == doctest::Approx((std::sin(pBanana->mfTime) + 1) * 0.5 * 550).epsilon(1e-4));
    CHECK(pBanana->mvPosition.x < 840 - 35);
  }
  SUBCASE("a spinner near the ship burns out after four hits, scoring nothing, and bursts") {
    cShooterEnemySpinner* pSpinner = rig.Add(new cShooterEnemySpinner(&s), {400, 400});
    const int lScore = s.mlScore;
    rig.Run(0.8f);
    CHECK_FALSE(pSpinner->mbDestroyed);
    CHECK(pSpinner->mfHealth == 1);
    // The 0.8 seconds left one health; these steps are enough for the last hit. The burst then
    // comes once, 8 bullets, not twice as in a ram.
    rig.Step(14);
    CHECK(rig.Count<cShooterEnemySpinner>() == 0);
    CHECK(s.mlScore == lScore);
    CHECK(rig.Count<cShooterEnemyBullet>() == 8);
  }
  SUBCASE("off the screen below the top edge an enemy is dropped after 2 seconds, above it never") {
    cShooterEnemyOctu* pBelow = rig.Add(new cShooterEnemyOctu(&s), {400, 700});
    cShooterEnemyOctu* pAbove = rig.Add(new cShooterEnemyOctu(&s), {400, -100});
    // Without this the octu could drift onto the screen, and the rule for enemies above the top
    // edge would go untested.
    pAbove->mvVel = kes::cVector2f(0, 0);
    rig.Run(1.9f);
    CHECK(rig.Count<cShooterEnemyOctu>() == 2);
    rig.Run(0.2f);
    CHECK(rig.Count<cShooterEnemyOctu>() == 1);
    // The other octu has been dropped by now, so its pointer must not be followed; the survivor is
    // identified by comparing addresses.
    CHECK(rig.All<cShooterEnemyOctu>()[0] == pAbove);
    (void)pBelow;
    rig.Run(5);
    CHECK(rig.Count<cShooterEnemyOctu>() == 1);
  }
  SUBCASE("an egg fires diagonally, then straight, every 3 seconds") {
    cShooterEnemyEgg* pEgg = rig.Add(new cShooterEnemyEgg(&s), {100, 100});
    // Just past the first volley at 3 seconds; the second run ends just past the one at 6.
    rig.Run(3.05f);
    std::vector<cShooterEnemyBullet*> vBullets = rig.All<cShooterEnemyBullet>();
    REQUIRE(vBullets.size() == 4);
    // The four bullets differ in their signs, so only the size of each component is compared.
    CHECK(std::fabs(vBullets[0]->mvVel.x) == 200);
    CHECK(std::fabs(vBullets[0]->mvVel.y) == 200);
    rig.Run(3.0f);
    vBullets = rig.All<cShooterEnemyBullet>();
    // Bullets of the first volley may have left the screen by now, so only the new four are
    // required.
    REQUIRE(vBullets.size() >= 4);
    // New bullets are at the end of the list, so the fourth from the end is the first of the
    // latest volley: index 4 if all eight still fly.
    const cShooterEnemyBullet* pStraight = vBullets[vBullets.size() - 4];
    CHECK(pStraight->mvVel.x == 200);
    CHECK(pStraight->mvVel.y == doctest::Approx(0.001f));
    // After the diagonal and the straight volley the fire type is back at 0, ready to start over.
    CHECK(pEgg->mlFireType == 0);
  }
}

TEST_CASE("the bosses sink in and run their patterns") {
  cShooterRig rig;
  rig.StartPlaying();
  rig.StopWaves();
  cShooter& s = rig.S();
  rig.Ship().mvPosition = kes::cVector2f(300, 560);
  // Enough lives to outlast the hits the ship may take while it stands still through the long
  // patterns.
  rig.Ship().mlLives = 1000;

  SUBCASE("the bottle sways below 190, rings every 2 seconds and aims every second") {
    // Placed on the screen, so that its first shots do not leave it at once.
    cShooterEnemyBossBottle* pBoss = rig.Add(new cShooterEnemyBossBottle(&s), {400, 100});
    rig.Run(1.02f);
    CHECK(rig.Count<cShooterEnemyBullet>() == 1);
    // At about 2.07 seconds the second aimed shot and the first ring of 8 have joined the first
    // shot, 10 bullets in all.
    rig.Run(1.05f);
    CHECK(rig.Count<cShooterEnemyBullet>() == 1 + 1 + 8);
    CHECK(pBoss->mvVel.y == 40);
    // Sinking from 100 to 190 at 40 a second takes 2.25 seconds, so by now the boss has long
    // stopped sinking.
    rig.Run(5);
    CHECK(pBoss->mvPosition.y > 190);
    CHECK(pBoss->mvVel.y == 0);
  }
  SUBCASE("the second boss fans while it sinks, sways, charges and streams") {
    cShooterEnemyBossElGloamfen* pBoss = rig.Add(new cShooterEnemyBossElGloamfen(&s), {400, -75});
    rig.Run(2.02f);
    CHECK(rig.Count<cShooterEnemyBullet>() == 5);
    CHECK(pBoss->mlState == 0);
    rig.Run(4);  // below 150 after 225 / 40 seconds
    CHECK(pBoss->mlState == 1);
    rig.Run(5.1f);  // its clock runs at twice the step: 10 clock seconds
    CHECK(pBoss->mlState == 2);
    // The charge's sideways speed equals the distance to the ship at x 300, which would cover it
    // in one second. The tolerance allows for the way already travelled since the charge began.
    CHECK(pBoss->mvVel.x == doctest::Approx(300 - pBoss->mvPosition.x).epsilon(0.05));
    rig.Run(2.6f);
    CHECK(pBoss->mlState == 3);
    rig.Run(0.5f);
    int lStream = 0;
    // Adds 1 for each bullet going straight down the y axis at 1200, the stream's speed, which
    // leaves out bullets of the earlier patterns.
    for (cShooterEnemyBullet* pBullet : rig.All<cShooterEnemyBullet>()) lStream += pBullet->mvVel.y == 1200;
    CHECK(lStream >= 5);
    rig.Run(0.6f);
    // The pattern loops from streaming back to swaying (3 to 1); the sinking state 0 is not
    // entered again here.
    CHECK(pBoss->mlState == 1);
  }
  SUBCASE("the hunter head volleys, spawns six spinners from the left, charges, streams and dives") {
    cShooterEnemyBossHunterHead* pBoss = rig.Add(new cShooterEnemyBossHunterHead(&s), {400, -75});
    CHECK(pBoss->mfOutsideTime == 100);
    rig.Run(6);
    REQUIRE(pBoss->mlState == 1);
    CHECK(rig.Count<cShooterEnemyBullet>() == 0);
    rig.Run(0.7f);
    std::vector<cShooterEnemyBullet*> vVolley = rig.All<cShooterEnemyBullet>();
    REQUIRE(vVolley.size() == 4);
    CHECK(std::fabs(vVolley[0]->mvVel.x) == 100);
    CHECK(std::fabs(vVolley[0]->mvVel.y) == 100);
    // The limit of 1200 steps makes a boss that does not reach state 5 fail at the check below
    // instead of looping forever.
    for (int i = 0; i < 1200 && pBoss->mlState != 5; ++i) rig.Step();
    REQUIRE(pBoss->mlState == 5);
    int lSpawned = 0;
    // Goes one step at a time so that a spinner is seen right after it spawns, while it is still
    // 30 to the side of the boss.
    for (int i = 0; i < 1200 && pBoss->mlState == 5; ++i) {
      rig.Step();
      for (cShooterEnemySpinner* pSpinner : rig.All<cShooterEnemySpinner>()) {
        // Left, right, left …
        CHECK(pSpinner->mvPosition.x == doctest::Approx(pBoss->mvPosition.x + (lSpawned % 2 == 0 ? -30 : 30)));
        ++lSpawned;
        // Marked so that the next step removes it; otherwise it would be counted again and upset
        // the left and right order.
        pSpinner->mbDestroyed = true;
      }
    }
    CHECK(lSpawned == 6);
    CHECK(pBoss->mlState == 2);
    // The count of spawns is refilled by the time the state ends, ready for another round.
    CHECK(pBoss->mlSpawnsLeft == 6);
    rig.Run(2.6f);
    CHECK(pBoss->mlState == 3);
    rig.Run(2.6f);
    CHECK(pBoss->mlState == 4);
  }
}

// The objects are built directly and not added to the game, so no step runs and their boxes are
// read as the constructors left them.
TEST_CASE("collision boxes come from the images' sizes") {
  cShooterRig rig;
  rig.S().ResetGame();
  cShooter& s = rig.S();
  struct cCase {
    const char* msName;
    cShooterObject* mpObject;
    kes::cVector2f mvBox;
  };
  // The sizes tools/make_shooter.py gives the images; the ship and the player's bullets have
  // fixed boxes.
  const std::vector<cCase> vCases = {
      {"ship", s.mpPlayer, {20, 20}},
      {"bullet", new cShooterPlayerBulletNormal(&s), {2, 2}},
      {"heavy bullet", new cShooterPlayerBulletHeavy(&s), {2, 2}},
      {"enemy bullet", new cShooterEnemyBulletNormal(&s), {8, 8}},
      {"octu", new cShooterEnemyOctu(&s), {32, 32}},
      {"egg", new cShooterEnemyEgg(&s), {32, 32}},
      {"banana", new cShooterEnemyBanana(&s, 1), {32, 32}},
      {"spinner", new cShooterEnemySpinner(&s), {32, 32}},
      {"crabbo", new cShooterEnemyCrabbo(&s, -1), {32, 32}},
      {"bottle", new cShooterEnemyBossBottle(&s), {128, 96}},
      {"second boss", new cShooterEnemyBossElGloamfen(&s), {128, 96}},
      {"hunter head", new cShooterEnemyBossHunterHead(&s), {128, 96}},
      {"power-up", new cShooterPowerUpLaser(&s), {24, 24}},
  };
  for (const cCase& c : vCases) {
    INFO(c.msName);
    CHECK(c.mpObject->mvCollideSize.x == c.mvBox.x);
    CHECK(c.mpObject->mvCollideSize.y == c.mvBox.y);
    // The test owns the objects it created and frees them; the ship belongs to the game and must
    // not be deleted here.
    if (c.mpObject != s.mpPlayer) delete c.mpObject;
  }
}
