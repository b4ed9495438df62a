// The attack handler on the real physics kit: shape, line and splash attacks against the real
// player, movable and static bodies, a test enemy and a door; what shields and what does not.
#include <doctest/doctest.h>

#include <cmath>

#include "AttackHandler.h"
#include "EntityRig.h"
#include "GameEnemy.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsWorld.h"

using kes::cVector3f;

namespace {

/// An entity of a chosen kind that notes the damage it takes.
class cTestEntity : public iGameEntity {
 public:
  // The kind is written in the constructor body, after the base is built. A health of 1000 is far
  // above any damage dealt in these tests.
  cTestEntity(cInit* apInit, const std::string& asName, eGameEntityType aType) : iGameEntity(apInit, asName) {
    mType = aType;
    mfHealth = 1000;
  }
  iGameEntity_SaveData* CreateSaveData() override { return nullptr; }
  // Only records the amount and leaves the health alone, so the length of mvDamage is the number
  // of hits and each value is the damage as the handler passed it in.
  void OnDamage(float afX) override { mvDamage.push_back(afX); }
  std::vector<float> mvDamage;
};

// A separate class because an enemy has to be an iGameEnemy, which a type value on cTestEntity
// would not provide. Damage is recorded the same way.
class cTestEnemy : public iGameEnemy {
 public:
  explicit cTestEnemy(cInit* apInit) : iGameEnemy(apInit, "Enemy") { mfHealth = 1000; }
  iGameEntity_SaveData* CreateSaveData() override { return nullptr; }
  void OnDamage(float afX) override { mvDamage.push_back(afX); }
  std::vector<float> mvDamage;
};

/// The player standing at the origin (feet on y = 0, facing nothing), the handler, and helpers
/// for free-floating boxes.
struct cAttackRig : entityrig::cEntityRig {
  // Takes the address of init, which belongs to the base class and is therefore already built when
  // this member is.
  cAttackHandler handler{&init};

  // The handler is registered before the world-load call, and only after that call is the
  // character body expected to exist. REQUIRE ends the test there if it doesn't, before the
  // pointer is used. The force is zeroed so that a later reading shows just what an attack added.
  cAttackRig() {
    init.mpAttackHandler = &handler;
    Player()->OnWorldLoad();
    REQUIRE(PlayerBody() != nullptr);
    PlayerBody()->SetFeetPosition(cVector3f(0, 0, 0));
    PlayerBody()->SetForce(cVector3f(0, 0, 0));
  }
  // The handler member is destroyed before the base class that holds init, so the pointer is
  // cleared first and never dangles during the base's teardown.
  ~cAttackRig() { init.mpAttackHandler = nullptr; }
  // A copied init would still point at the handler of the rig it was copied from.
  cAttackRig(const cAttackRig&) = delete;
  cAttackRig& operator=(const cAttackRig&) = delete;

  kes::iCharacterBody* PlayerBody() { return Player()->GetCharacterBody(); }
  kes::iPhysicsWorld* Physics() { return mpWorld->GetPhysicsWorld(); }
  /// A box body without gravity; mass 0 makes it static.
  kes::iPhysicsBody* Box(const std::string& asName, const cVector3f& avPos, float afMass,
                         const cVector3f& avSize = cVector3f(0.4f, 0.4f, 0.4f), iGameEntity* apEntity = nullptr) {
    kes::iPhysicsBody* pBody = Physics()->CreateBody(asName, Physics()->CreateBoxShape(avSize, nullptr));
    pBody->SetMass(afMass);
    pBody->SetGravity(false);
    pBody->SetMatrix(kes::cMath::MatrixTranslate(avPos));
    // The link is made in both directions: the user data leads from a hit body to its entity, and
    // mvBodies leads from the entity to its bodies. Without an entity the body has no owner that
    // could take damage.
    if (apEntity) {
      pBody->SetUserData(apEntity);
      apEntity->mvBodies.push_back(pBody);
    }
    return pBody;
  }
  /// A box shape for attacks (the world owns it).
  kes::iCollideShape* AttackBox(const cVector3f& avSize) { return Physics()->CreateBoxShape(avSize, nullptr); }
  /// One world step and the velocity of the body after it.
  cVector3f VelocityAfterStep(kes::iPhysicsBody* apBody) {
    // This steps the whole world, not just the given body. After one call the velocities of the
    // other bodies can be read directly, and a second call would move everything on by another
    // 1/60 s.
    mpWorld->Update(1.0f / 60);
    return apBody->GetLinearVelocity();
  }
};

// Height at which attacks are aimed at the player, whose feet stand on y = 0.
constexpr float kPlayerY = 0.9f;

}  // namespace

TEST_CASE("a shape attack on the player: damage unless a wall or object is in the way, a push by mass") {
  const struct {
    const char* msCase;
    const char* msBetween;  // "", "wall" or "character"
    float mfPlayerMass;
    bool mbDamaged;
    bool mbPushed;
  } kCases[] = {
      {"nothing between", "", 70, true, true},
      {"a crate between shields from the damage, not the push", "wall", 70, false, true},
      {"another character between does not shield", "character", 70, true, true},
      {"heavier than ten times the max mass: damaged, not pushed", "", 2000, true, false},
  };
  for (const auto& c : kCases) {
    CAPTURE(c.msCase);
    // A fresh rig for each case, so that health, force, mass and obstacles do not carry over.
    cAttackRig rig;
    rig.PlayerBody()->SetMass(c.mfPlayerMass);
    const float fHealth = rig.Player()->GetHealth();
    const cVector3f vOrigin(0, kPlayerY, -3);
    // The obstacle at z = -1.5 lies between the origin at z = -3 and the attack box around z = 0,
    // but outside the box itself. It can block the line to the player without being hit by the
    // shape.
    if (std::string(c.msBetween) == "wall") rig.Box("Wall", cVector3f(0, kPlayerY, -1.5f), 0, cVector3f(2, 2, 0.2f));
    if (std::string(c.msBetween) == "character")
      rig.Box("Other", cVector3f(0, kPlayerY, -1.5f), 0, cVector3f(0.5f, 2, 0.2f))->SetIsCharacter(true);

    // The result is true in every case, even when the damage is shielded or the player is too
    // heavy to push: it tells that something was hit, not that health was lost.
    const bool bHit = rig.handler.CreateShapeAttack(
        rig.AttackBox(cVector3f(1, 1, 1)), kes::cMath::MatrixTranslate(cVector3f(0, kPlayerY, 0)), vOrigin, 20, 10, 100,
        1, 5, 1, eAttackTargetFlag_Player | eAttackTargetFlag_Body);
    CHECK(bHit);
    CHECK((rig.Player()->GetHealth() < fHealth) == c.mbDamaged);
    // The player's push is read as a force on the character body, without a world step. The attack
    // comes from negative z, so a push away from it has a positive z.
    const cVector3f vForce = rig.PlayerBody()->GetForce();
    // With a max mass of 100 the limit is 1000, so a mass of 70 is pushed and 2000 is not.
    CHECK((vForce.z > 0) == c.mbPushed);
    if (c.mbPushed) CHECK(vForce.y > 0);  // lifted a little
  }
}

TEST_CASE("a shape attack shares the impulse among the bodies it overlaps and damages every entity once per body") {
  cAttackRig rig;
  cTestEntity crate(&rig.init, "Crate", eGameEntityType_Object);
  cTestEntity pillar(&rig.init, "Pillar", eGameEntityType_Object);
  cTestEnemy enemy(&rig.init);
  kes::iPhysicsBody* pLight = rig.Box("Light", cVector3f(-0.6f, 3, 0), 5, cVector3f(0.4f, 0.4f, 0.4f), &crate);
  // Has no entity and is still pushed: a shape attack needs an owner for the damage only. The mass
  // of 55 is the middle of the range 10 to 100, since (55 - 10) / 90 = 0.5.
  kes::iPhysicsBody* pHeavy = rig.Box("Heavy", cVector3f(0.6f, 3, 0), 55);
  rig.Box("Static", cVector3f(0, 3, 0.6f), 0, cVector3f(0.4f, 0.4f, 0.4f), &pillar);
  // The mask below names only player and body, and the enemy is damaged all the same; a splash, in
  // contrast, wants the enemy bit.
  rig.Box("EnemyBody", cVector3f(0, 3, -0.6f), 20, cVector3f(0.4f, 0.4f, 0.4f), &enemy);
  rig.Box("FarAway", cVector3f(20, 3, 0), 5);

  // Four bodies in the box: each pushed one gets a quarter of what its mass alone would give.
  const cVector3f vOrigin(0, 3, 0);
  CHECK(rig.handler.CreateShapeAttack(rig.AttackBox(cVector3f(2, 1, 2)), kes::cMath::MatrixTranslate(vOrigin), vOrigin,
                                      7, 10, 100, 1, 9, 0, eAttackTargetFlag_Player | eAttackTargetFlag_Body));
  const float fLightImpulse = 9.0f / 4;                   // at or below the min mass
  const float fHeavyImpulse = (0.5f * 9 + 0.5f * 1) / 4;  // half way through the mass range
  // Read without a world step, because the impulse changes the velocity at once.
  const float fLightSpeed = pLight->GetLinearVelocity().Length();
  const float fHeavySpeed = pHeavy->GetLinearVelocity().Length();
  REQUIRE(fLightSpeed > 0);
  // The impulses are 2.25 and 1.25, so the expected ratio is about 0.556. The masses of 5 and 55
  // do not enter again, which means the impulse acts as a change of speed; divided by mass, the
  // ratio would be about 0.05.
  CHECK(fHeavySpeed / fLightSpeed == doctest::Approx(fHeavyImpulse / fLightImpulse));
  CHECK(pLight->GetLinearVelocity().x < 0);  // away from the origin
  CHECK(pHeavy->GetLinearVelocity().x > 0);
  // Comparing the whole vector checks the number of hits and the amount together: exactly one
  // entry of 7, not reduced by distance.
  CHECK(crate.mvDamage == std::vector<float>{7});
  CHECK(pillar.mvDamage == std::vector<float>{7});  // static: damaged, never pushed
  CHECK(enemy.mvDamage == std::vector<float>{7});
  // The player, far below, is untouched.
  CHECK(rig.PlayerBody()->GetForce() == cVector3f(0, 0, 0));
}

TEST_CASE("the last swing door is the one the latest shape attack damaged") {
  cAttackRig rig;
  cTestEntity door(&rig.init, "Door", eGameEntityType_SwingDoor);
  rig.Box("DoorBody", cVector3f(5, 3, 0), 10, cVector3f(1, 2, 0.1f), &door);
  kes::iCollideShape* pShape = rig.AttackBox(cVector3f(1, 1, 1));
  const unsigned lMask = eAttackTargetFlag_Player | eAttackTargetFlag_Body;

  rig.handler.CreateShapeAttack(pShape, kes::cMath::MatrixTranslate(cVector3f(5, 3, 0)), cVector3f(5, 3, -1), 1, 1, 2,
                                1, 1, 0, lMask);
  CHECK(rig.handler.GetLastSwingDoor() == &door);
  // This attack hits nothing, and that alone has to clear the door remembered from the call
  // before.
  CHECK_FALSE(rig.handler.CreateShapeAttack(pShape, kes::cMath::MatrixTranslate(cVector3f(-5, 3, 0)),
                                            cVector3f(-5, 3, -1), 1, 1, 2, 1, 1, 0, lMask));
  CHECK(rig.handler.GetLastSwingDoor() == nullptr);
  // Without the body bit bodies are passed over.
  CHECK_FALSE(rig.handler.CreateShapeAttack(pShape, kes::cMath::MatrixTranslate(cVector3f(5, 3, 0)),
                                            cVector3f(5, 3, -1), 1, 1, 2, 1, 1, 0, eAttackTargetFlag_Player));
  // Of the three attacks only the first one reached the door.
  CHECK(door.mvDamage.size() == 1);
}

TEST_CASE("a line attack hurts the player only when the player is the nearest body on it") {
  const struct {
    const char* msCase;
    bool mbCrate;
    unsigned mlMask;
    bool mbResult;
  } kCases[] = {
      {"the player alone", false, eAttackTargetFlag_Player, true},
      {"a crate in front", true, eAttackTargetFlag_Player, false},
      {"mask without the player", false, eAttackTargetFlag_Body, false},
  };
  for (const auto& c : kCases) {
    CAPTURE(c.msCase);
    cAttackRig rig;
    kes::iPhysicsBody* pCrate = c.mbCrate ? rig.Box("Crate", cVector3f(0, kPlayerY, -1.5f), 5) : nullptr;
    const float fHealth = rig.Player()->GetHealth();
    kes::iPhysicsBody* pNearest = nullptr;
    // The nearest body is reported whatever the mask says: the crate is returned under a
    // player-only mask, and the player's body under a mask without the player. The mask decides
    // just whether the player is hurt.
    CHECK(rig.handler.CreateLineAttack(cVector3f(0, kPlayerY, -4), cVector3f(0, kPlayerY, 4), 15, c.mlMask, nullptr,
                                       &pNearest) == c.mbResult);
    CHECK((rig.Player()->GetHealth() < fHealth) == c.mbResult);
    CHECK(pNearest == (c.mbCrate ? pCrate : rig.PlayerBody()->GetBody()));
  }
}

TEST_CASE("a line destroy attack pushes the nearest object; an empty ray reports no body") {
  cAttackRig rig;
  // Starts out non-null, so the ray that misses at y = 8 has to reset the pointer for the check to
  // pass.
  kes::iPhysicsBody* pNearest = rig.Box("Loose", cVector3f(0, 5, 0), 5);
  CHECK_FALSE(rig.handler.CreateLineDestroyBody(cVector3f(-3, 8, 0), cVector3f(3, 8, 0), 10, 100, nullptr, &pNearest));
  CHECK(pNearest == nullptr);
  // A body without an entity is reported but not pushed.
  CHECK_FALSE(rig.handler.CreateLineDestroyBody(cVector3f(-3, 5, 0), cVector3f(3, 5, 0), 10, 100, nullptr, &pNearest));
  CHECK(pNearest != nullptr);
  // A push given as a force would show only after a step. The box has no gravity, so an untouched
  // one stays at rest.
  CHECK(rig.VelocityAfterStep(pNearest).Length() == doctest::Approx(0));
}

TEST_CASE("a splash damages by distance behind no wall, spares enemies without their bit, and pushes within limits") {
  cAttackRig rig;
  cTestEntity crate(&rig.init, "Crate", eGameEntityType_Object);
  cTestEnemy enemy(&rig.init);
  const cVector3f vCenter(0, 10, 0);
  kes::iPhysicsBody* pCrate = rig.Box("Crate", vCenter + cVector3f(2, 0, 0), 10, cVector3f(0.4f, 0.4f, 0.4f), &crate);
  kes::iPhysicsBody* pEnemy =
      rig.Box("EnemyBody", vCenter + cVector3f(-2, 0, 0), 10, cVector3f(0.4f, 0.4f, 0.4f), &enemy);
  kes::iPhysicsBody* pFeather = rig.Box("Feather", vCenter + cVector3f(0, 0, 2), 0.5f);
  // Behind a sound-blocking static wall: no damage, but still pushed.
  cTestEntity hidden(&rig.init, "Hidden", eGameEntityType_Object);
  rig.Box("Wall", vCenter + cVector3f(0, 0, -1), 0, cVector3f(2, 2, 0.2f))->SetBlocksSound(true);
  kes::iPhysicsBody* pHidden =
      rig.Box("HiddenBody", vCenter + cVector3f(0, 0, -2), 10, cVector3f(0.4f, 0.4f, 0.4f), &hidden);

  // Every target starts 2 from the centre of a radius of 4, so a damage range of 10 to 30 gives 10
  // + 0.5 * 20 = 20.
  rig.handler.CreateSplashDamage(vCenter, 4, 10, 30, 100, 500, 1000, eAttackTargetFlag_Player | eAttackTargetFlag_Body,
                                 1, 0);
  REQUIRE(crate.mvDamage.size() == 1);
  CHECK(crate.mvDamage[0] == doctest::Approx(20).epsilon(0.01));  // half way out
  CHECK(enemy.mvDamage.empty());
  CHECK(hidden.mvDamage.empty());
  // Splash pushes are forces and become velocity in the world step. This single step also serves
  // the three checks that follow.
  const cVector3f vCrate = rig.VelocityAfterStep(pCrate);
  CHECK(vCrate.x > 0);
  CHECK(pEnemy->GetLinearVelocity().x < 0);  // an enemy's body is still pushed
  CHECK(pHidden->GetLinearVelocity().z < 0);
  CHECK(pFeather->GetLinearVelocity().Length() == doctest::Approx(0));  // not above the min mass

  // The force is capped at mass x max impulse.
  rig.handler.CreateSplashDamage(vCenter, 4, 0, 0, 100, 500, 0.6f, eAttackTargetFlag_Body, 1, 0);
  // Taken after the splash but before the step, so the difference holds this one force only.
  const cVector3f vBefore = pCrate->GetLinearVelocity();
  const cVector3f vAfter = rig.VelocityAfterStep(pCrate);
  // The cap is 10 * 0.6 = 6, far below the force range of 100 to 500. On a mass of 10 that is an
  // acceleration of 0.6, or 0.01 of speed in one step of 1/60 s.
  CHECK(vAfter.x - vBefore.x == doctest::Approx(0.6f / 60).epsilon(0.05));

  // With the enemy bit the enemy is damaged too.
  rig.handler.CreateSplashDamage(vCenter, 4, 10, 30, 0, 0, 0, 7, 1, 0);
  // One entry in total: the two earlier splashes, without the enemy bit, added none.
  CHECK(enemy.mvDamage.size() == 1);
}

TEST_CASE("a splash reaches the player unless a sound-blocking wall stands between; a zero radius never gives NaN") {
  const struct {
    const char* msCase;
    float mfRadius;
    bool mbWall;
    bool mbDamaged;
  } kCases[] = {
      {"open", 4, false, true},
      {"behind a wall", 4, true, false},
      {"zero radius away from the centre", 0, false, false},
      {"negative radius", -1, false, false},
  };
  for (const auto& c : kCases) {
    CAPTURE(c.msCase);
    cAttackRig rig;
    if (c.mbWall) rig.Box("Wall", cVector3f(0, kPlayerY, -1), 0, cVector3f(3, 3, 0.2f))->SetBlocksSound(true);
    const float fHealth = rig.Player()->GetHealth();
    rig.handler.CreateSplashDamage(cVector3f(0, kPlayerY, -2), c.mfRadius, 10, 30, 10, 50, 100, 7, 1, 0);
    CHECK((rig.Player()->GetHealth() < fHealth) == c.mbDamaged);
    const cVector3f vForce = rig.PlayerBody()->GetForce();
    // A NaN in any component makes the sum NaN, so one check covers all three.
    CHECK_FALSE(std::isnan(vForce.x + vForce.y + vForce.z));
    // Needed besides the damage check, since a NaN health compares as not less than before and
    // would pass there as undamaged.
    CHECK_FALSE(std::isnan(rig.Player()->GetHealth()));
    if (c.mbDamaged) CHECK(vForce.z > 0);
  }
}
