// Damage, force, liquid, stick and vent areas on the real physics kit with the real player: what
// each does to the bodies, entities and the player inside its box, and their records through a
// save file into the map entered again.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EntityRig.h"
#include "GameAreaContents.h"
#include "GameDamageArea.h"
#include "GameForceArea.h"
#include "GameLadder.h"
#include "GameLever.h"
#include "GameLiquidArea.h"
#include "GameStickArea.h"
#include "GameVentArea.h"
#include "PlayerState_Climb.h"
#include "PlayerTestEntity.h"
#include "SaveGameTypes.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/CollideShape.h"
#include "scene/Camera3D.h"
#include "physics/PhysicsWorld.h"
#include "scene/World3D.h"
#include "sound/SoundEntity.h"
#include "sound/SoundEntityData.h"
#include "system/SerializeClass.h"
#include "system/String.h"

using kes::cMatrixf;
using kes::cVector3f;

namespace {

// Length in seconds of one logic step. The step counts below rest on it: a stick area's pose of
// 0.2 s takes 13 updates, and a vent's slide of one second about 61.
constexpr float kStep = 1.0f / 60;

/// The entity rig with a floor, and the player standing far from the areas until a test moves it.
struct cAreaRig : entityrig::cEntityRig {
  // The floor box is 1 m thick and centred at y -0.5, so its top lies at y 0 and feet placed at y
  // 0 stand on it. OnWorldLoad has to come first: the REQUIRE and PlayerAt need the character body
  // that the player has after it.
  cAreaRig() {
    kes::iPhysicsBody* pFloor = Physics()->CreateBody("Floor", Physics()->CreateBoxShape(cVector3f(400, 1, 400), nullptr));
    pFloor->SetMatrix(kes::cMath::MatrixTranslate(cVector3f(0, -0.5f, 0)));
    Player()->OnWorldLoad();
    REQUIRE(Char() != nullptr);
    PlayerAt(cVector3f(-100, 0, -100));
  }
  kes::iPhysicsWorld* Physics() { return mpWorld->GetPhysicsWorld(); }
  kes::iCharacterBody* Char() { return Player()->GetCharacterBody(); }
  // Moves the character and then its physics body by hand. The tests call an area's OnUpdate
  // straight after this, with no physics step between, so the body must already stand where the
  // character does.
  void PlayerAt(const cVector3f& avFeet) {
    Char()->SetFeetPosition(avFeet);
    Char()->GetBody()->SetPosition(Char()->GetPosition());
  }
  // The turn is applied before the shift, so avPos stays the middle of the box however it is
  // turned. avSize is the full size, not half of it: 2 m high at y 1 reaches from 0 to 2. A type
  // name that does not fit T gives a null cast and ends the test here.
  template <class T>
  T* Area(const std::string& asType, const std::string& asName, const cVector3f& avSize, const cVector3f& avPos,
          const cMatrixf& a_mtxTurn = cMatrixf::Identity) {
    auto* pArea = dynamic_cast<T*>(
        CreateArea(asType, asName, avSize, kes::cMath::MatrixMul(kes::cMath::MatrixTranslate(avPos), a_mtxTurn)));
    REQUIRE(pArea != nullptr);
    return pArea;
  }
  /// A weightless box body of no entity at avPos.
  kes::iPhysicsBody* Box(const std::string& asName, const cVector3f& avPos, float afMass) {
    kes::iPhysicsBody* pBody =
        Physics()->CreateBody(asName, Physics()->CreateBoxShape(cVector3f(0.4f, 0.4f, 0.4f), nullptr));
    // A mass of 0 makes a static body, which the force, liquid, stick and vent tests use. With
    // gravity off and no damping, a change in the body's speed comes from the area under test
    // alone, and the force test relies on that to measure forces.
    pBody->SetMass(afMass);
    pBody->SetGravity(false);
    pBody->SetLinearDamping(0);
    pBody->SetMatrix(kes::cMath::MatrixTranslate(avPos));
    return pBody;
  }
  /// A game entity of the kind with one box body at avPos.
  iGameEntity* Entity(const std::string& asName, eGameEntityType aType, const cVector3f& avPos, float afMass = 2) {
    // Gives the entity full health so that a pass of damage can be read off it. It is registered
    // with the map handler and also listed in the rig's mvEntities; the save file test empties
    // that list before it changes the map.
    auto* pEntity = new cPlayerTestEntity(&init, asName, aType, {Box(asName + "_body", avPos, afMass)});
    pEntity->mfHealth = 100;
    pEntity->mpWorld = mpWorld;
    init.mpMapHandler->AddGameEntity(pEntity);
    mvEntities.push_back(pEntity);
    return pEntity;
  }
  /// The world's sound entities of that name, by the sound each plays.
  std::vector<std::string> Sounds(const std::string& asName) {
    std::vector<std::string> vNames;
    for (kes::cSoundEntityIterator it = mpWorld->GetSoundEntityIterator(); it.HasNext();) {
      kes::cSoundEntity* pSound = it.Next();
      // The entity's own name tells what made the sound, such as "Splash", while its data's name
      // tells which sound is played. The size of the result therefore counts the splashes so far,
      // and its last element tells which one was picked.
      if (pSound->GetName() == asName) vNames.push_back(pSound->GetData()->GetName());
    }
    return vNames;
  }
};

}  // namespace

// The player stands in the box and loses 2 points a pass, so his health counts the passes in 12
// updates. The table fits a pass in updates 1, 6 and 11 at rate 1 (four updates of 0.3 s use up
// the second, the next one acts), in 1, 4, 7 and 10 at rate 2, and in every other update at rate
// 10. A rate of 0 or less must not be divided by or repeat: it gives the first pass and no more.
TEST_CASE("a damage area makes its first pass at once and then one per interval; no rate acts once") {
  cAreaRig rig;
  rig.PlayerAt(cVector3f(0, 0, 0));
  // Steps of 0.3 s keep clear of the interval's ends.
  const struct {
    float mfRate;
    int mlPasses;
  } kCases[] = {{1, 3}, {2, 4}, {10, 6}, {0, 1}, {-1, 1}};
  int lCase = 0;
  for (const auto& c : kCases) {
    INFO("rate " << c.mfRate);
    auto* pArea = rig.Area<cGameDamageArea>("damage", "Fire" + std::to_string(lCase++), cVector3f(2, 3, 2),
                                            cVector3f(0, 1, 0));
    pArea->SetDamage(2);
    pArea->SetUpdatesPerSec(c.mfRate);
    rig.Player()->SetHealth(100);
    for (int i = 0; i < 12; ++i) pArea->OnUpdate(0.3f);
    CHECK(rig.Player()->GetHealth() == doctest::Approx(100 - 2 * c.mlPasses));
    pArea->SetActive(false);
  }
}

TEST_CASE("a damage area hurts the player with its type, entities with its strength, or switches them off") {
  cAreaRig rig;
  // Hurt loses the 10 points and stays active, Off is made inactive with its health unchanged, and
  // Untouched keeps both as they were. Switching off thus takes the place of the damage and does
  // not add to it.
  enum eWhat { Hurt, Off, Untouched };
  const struct {
    const char* msName;
    eGameEntityType mType;
    const char* msSubType;
    bool mbDisableObjects, mbDisableEnemies, mbDead, mbInactive;
    eWhat mWhat;
  } kCases[] = {
      {"crate", eGameEntityType_Object, "", false, false, false, false, Hurt},
      {"crate switched off", eGameEntityType_Object, "", true, false, false, false, Off},
      {"crate under the enemies' option", eGameEntityType_Object, "", false, true, false, false, Hurt},
      {"enemy", eGameEntityType_Enemy, "Grunt", false, false, false, false, Hurt},
      {"enemy switched off", eGameEntityType_Enemy, "Grunt", false, true, false, false, Off},
      {"worm", eGameEntityType_Enemy, "Worm", false, true, false, false, Untouched},
      {"dead crate", eGameEntityType_Object, "", false, false, true, false, Untouched},
      {"inactive crate", eGameEntityType_Object, "", false, false, false, true, Untouched},
      {"lamp", eGameEntityType_Lamp, "", true, true, false, false, Hurt},
  };
  // The cases lie 10 m apart with boxes 2 m wide, so no area reaches a neighbour's entity. The
  // first one is at x 10, which leaves the origin free for the player's part below.
  float fX = 0;
  for (const auto& c : kCases) {
    INFO(std::string(c.msName));
    fX += 10;
    auto* pArea = rig.Area<cGameDamageArea>("damage", std::string("Area ") + c.msName, cVector3f(2, 2, 2),
                                            cVector3f(fX, 1, 0));
    pArea->SetDamage(10);
    pArea->SetStrength(5);
    pArea->SetDisableObjects(c.mbDisableObjects);
    pArea->SetDisableEnemies(c.mbDisableEnemies);
    iGameEntity* pEntity = rig.Entity(c.msName, c.mType, cVector3f(fX, 1, 0));
    // The subtype is what spares the worm: it has the same entity type and the same option set as
    // the enemy that is switched off.
    pEntity->msSubType = c.msSubType;
    if (c.mbDead) pEntity->mfHealth = 0;
    if (c.mbInactive) pEntity->SetActive(false);
    const float fHealth = pEntity->GetHealth();
    pArea->OnUpdate(kStep);
    CHECK(pEntity->GetHealth() == doctest::Approx(c.mWhat == Hurt ? fHealth - 10 : fHealth));
    // An entity that was inactive from the start must stay so, hence the second term: the
    // untouched inactive crate is expected inactive although nothing switched it off.
    CHECK(pEntity->IsActive() == (c.mWhat != Off && !c.mbInactive));
  }

  // The player: the type and the sound, no strength; a body of no entity is not the player's.
  rig.Box("Loose", cVector3f(0, 1, 0), 1);
  // This area is given no damage value, so the single point the player loses below is its default.
  // The loose body shares the box, and the area has to pass over it without finding an entity for
  // it.
  auto* pArea = rig.Area<cGameDamageArea>("damage", "Frost", cVector3f(2, 3, 2), cVector3f(0, 1, 0));
  pArea->SetDamageType(ePlayerDamageType_Ice);
  pArea->SetDamageSound("impact_metal");
  // 7 is no damage type, and the area must say so in the log. The valid type set right after it is
  // the one that the hit has to carry.
  pArea->SetDamageType(7);
  CHECK(rig.log.Has("Damage area 'Frost' has no damage type 7"));
  pArea->SetDamageType(ePlayerDamageType_Poison);
  rig.PlayerAt(cVector3f(0, 0, 0));
  rig.Player()->SetHealth(100);
  pArea->OnUpdate(kStep);
  CHECK(rig.Player()->GetHealth() == doctest::Approx(99));
  CHECK(rig.Player()->GetDamage()->GetType() == ePlayerDamageType_Poison);
}

// The expected force is the constant times the speed still missing, never below 0. "No limit"
// gives 5 × (2 - 0) = 10 because a maximum of 0 means none, "limited" cuts the same 10 to 3, and
// "partly there" gives 4 × (1 - 0.5) = 2. A body already faster gets 0, not a negative force. The
// mass option multiplies by the mass, here 1 × 2, and a loose body heavier than the maximum mass
// is left alone.
TEST_CASE("a force area drives bodies along its up axis to its speed, never brakes, and pushes the player tenfold") {
  cAreaRig rig;
  const struct {
    const char* msName;
    float mfMaxForce, mfConstant, mfDestSpeed;
    bool mbMulWithMass;
    float mfSpeed, mfMass, mfMaxMass;
    float mfForce;
  } kCases[] = {
      {"defaults", 1, 1, 1, false, 0, 2, 5, 1},
      {"no limit", 0, 5, 2, false, 0, 2, 5, 10},
      {"limited", 3, 5, 2, false, 0, 2, 5, 3},
      {"partly there", 0, 4, 1, false, 0.5f, 2, 5, 2},
      {"at the speed", 1, 1, 1, false, 1, 2, 5, 0},
      {"faster", 1, 1, 1, false, 3, 2, 5, 0},
      {"with mass", 0, 1, 1, true, 0, 2, 5, 2},
      {"too heavy for a body of no entity", 1, 1, 1, false, 0, 6, 5, 0},
      {"static", 1, 1, 1, false, 0, 0, 5, 0},
  };
  float fX = 0;
  for (const auto& c : kCases) {
    INFO(std::string(c.msName));
    fX += 10;
    auto* pArea = rig.Area<cGameForceArea>("force", std::string("Draught ") + c.msName, cVector3f(2, 2, 2),
                                           cVector3f(fX, 5, 0));
    pArea->SetMaxForce(c.mfMaxForce);
    pArea->SetConstant(c.mfConstant);
    pArea->SetDestSpeed(c.mfDestSpeed);
    pArea->SetMulWithMass(c.mbMulWithMass);
    pArea->SetMaxMass(c.mfMaxMass);
    kes::iPhysicsBody* pBody = rig.Box(std::string("Leaf ") + c.msName, cVector3f(fX, 5, 0), c.mfMass);
    pBody->SetLinearVelocity(cVector3f(0, c.mfSpeed, 0));
    pArea->OnUpdate(kStep);
    // The area only hands the force to the body; it is the world's step that turns it into speed,
    // so this has to run before the speed is read.
    rig.mpWorld->Update(kStep);
    // Works the force back from the change in speed, as mass times change over time. In the
    // "limited" case 3 N on 2 kg for 1/60 s add 0.025 m/s, and 0.025 × 2 × 60 is 3 again. The
    // speed the body was given at the start is taken off first.
    const float fForce = c.mfMass > 0 ? (pBody->GetLinearVelocity().y - c.mfSpeed) * c.mfMass / kStep : 0;
    CHECK(fForce == doctest::Approx(c.mfForce).epsilon(0.02));
    pArea->SetActive(false);
  }

  // Lying on its side the area pushes sideways; the player gets ten times a body's force.
  const cMatrixf mtxSide = kes::cMath::MatrixRotateZ(kes::cMath::ToRad(90));
  auto* pSide = rig.Area<cGameForceArea>("force", "Side", cVector3f(2, 3, 2), cVector3f(0, 1, 0), mtxSide);
  // Worked out with the same matrix that turned the area, so the check holds whichever way along x
  // a turn of 90 degrees about z sends the up axis.
  const cVector3f vDir = kes::cMath::MatrixMul(mtxSide, cVector3f(0, 1, 0));
  CHECK((pSide->GetForceDir() - vDir).Length() < 1e-5f);
  rig.PlayerAt(cVector3f(0, 0, 0));
  // The force depends on the speed already reached, so what the character carries from before is
  // cleared. From rest the area's defaults give 1 × (1 - 0) = 1, and ten times that for the
  // player.
  rig.Char()->SetForce(cVector3f(0, 0, 0));
  rig.Char()->SetForceVelocity(cVector3f(0, 0, 0));
  pSide->OnUpdate(kStep);
  CHECK((rig.Char()->GetForce() - vDir * 10).Length() < 1e-4f);
  pSide->SetAffectCharacters(false);
  pSide->SetAffectBodies(false);
  rig.Char()->SetForce(cVector3f(0, 0, 0));
  pSide->OnUpdate(kStep);
  CHECK(rig.Char()->GetForce() == cVector3f(0, 0, 0));
}

TEST_CASE("a liquid floats what enters with one splash by speed, bobs it on waves, and leaves statics alone") {
  cAreaRig rig;
  auto* pPool = rig.Area<cGameLiquidArea>("liquid", "Pool", cVector3f(4, 2, 4), cVector3f(0, 1, 0));
  // The surface is the top of the box: 2 m high around y 1 puts it at y 2, and the plane through
  // that height with its normal up has d = -2.
  CHECK(pPool->GetSurfacePlane().d == doctest::Approx(-2));
  // An unknown material is logged and leaves the liquid with none. The liquid still has to work in
  // that state, which the first update below shows.
  pPool->SetPhysicsMaterial("Lava");
  CHECK(rig.log.Has("Liquid 'Pool' could not find material 'Lava'"));
  CHECK(pPool->GetPhysicsMaterial() == nullptr);

  kes::iPhysicsBody* pStatic = rig.Box("Pillar", cVector3f(-1, 1, -1), 0);
  kes::iPhysicsBody* pQuiet = rig.Box("Quiet", cVector3f(1, 1, 1), 2);
  pPool->OnUpdate(kStep);
  // No material: buoyancy without a splash.
  CHECK(pQuiet->GetBuoyancy().mbActive);
  CHECK_FALSE(pStatic->GetBuoyancy().mbActive);
  CHECK(rig.Sounds("Splash").empty());

  pPool->SetPhysicsMaterial("Wood");
  REQUIRE(pPool->GetPhysicsMaterial() != nullptr);
  pPool->SetDensity(300);
  // The entry speed picks the sound: slow enough makes none, faster takes the material's plain
  // impact sound and faster still its heavy one. The speeds are set downwards, into the surface.
  const struct {
    float mfSpeed;
    const char* msSound;
  } kCases[] = {{0.5f, ""}, {2, "impact_wood"}, {5, "impact_wood_heavy"}};
  int lCase = 0;
  for (const auto& c : kCases) {
    INFO("speed " << c.mfSpeed);
    kes::iPhysicsBody* pBody = rig.Box("Drop" + std::to_string(lCase++), cVector3f(-1, 1.5f, 1), 2);
    pBody->SetLinearVelocity(cVector3f(0, -c.mfSpeed, 0));
    const size_t lBefore = rig.Sounds("Splash").size();
    pPool->OnUpdate(kStep);
    // The second update finds the body already in the liquid and must not splash again. The count
    // below therefore allows one new sound at most for the two updates.
    pPool->OnUpdate(kStep);
    const std::vector<std::string> vSounds = rig.Sounds("Splash");
    CHECK(vSounds.size() == lBefore + (c.msSound[0] ? 1 : 0));
    // CHECK does not stop the test when it fails, so the list is tested for being empty before its
    // last element is read. The extension is taken off because the sound's name may carry one.
    if (c.msSound[0] && !vSounds.empty()) CHECK(kes::cString::SetFileExt(vSounds.back(), "") == c.msSound);
    CHECK(pBody->GetBuoyancy().mbActive);
    CHECK(pBody->GetBuoyancy().mfDensity == doctest::Approx(300));
    // The waves move the surface under it by at most two terms of 0.3 × 0.04.
    CHECK(std::fabs(-pBody->GetBuoyancy().mSurface.d - 2) <= 0.024f + 1e-5f);
    // Each drop starts at the same spot, so the last one is lifted out of the pool before the next
    // is made.
    pBody->SetPosition(cVector3f(-1, 10, 1));
  }

  // Out and in again: a second splash; the settings are those at the new entry.
  kes::iPhysicsBody* pBob = rig.Box("Bob", cVector3f(1, 1.5f, -1), 2);
  pBob->SetLinearVelocity(cVector3f(0, -2, 0));
  pPool->OnUpdate(kStep);
  // The area learns that the body has left only when it is updated with the body outside, so an
  // update is needed between the move out and the move back in. That update must also switch the
  // buoyancy off.
  pBob->SetPosition(cVector3f(1, 10, -1));
  pPool->OnUpdate(kStep);
  CHECK_FALSE(pBob->GetBuoyancy().mbActive);
  pPool->SetDensity(500);
  pBob->SetPosition(cVector3f(1, 1.5f, -1));
  const size_t lBefore = rig.Sounds("Splash").size();
  // No world step has run, so the body still has its 2 m/s downwards and this entry is fast enough
  // to splash. The density of 500 set while it was outside must replace the one of 300 from its
  // first entry.
  pPool->OnUpdate(kStep);
  CHECK(rig.Sounds("Splash").size() == lBefore + 1);
  CHECK(pBob->GetBuoyancy().mfDensity == doctest::Approx(500));
}

TEST_CASE("a liquid lets the player swim where it reaches above the body's middle, and colours the view") {
  cAreaRig rig;
  const struct {
    const char* msName;
    float mfDepth;
    bool mbClimbing;
    bool mbUnderWater;
  } kCases[] = {
      {"deep", 1.5f, false, true},
      {"shallow", 0.5f, false, false},
      {"deep while climbing", 1.5f, true, false},
  };
  // Each pool's middle is at half its depth, so its bottom is on the floor at y 0 and its surface
  // at y equal to the depth. At 1.5 m the surface is above the middle of a standing player's body,
  // at 0.5 m below it.
  float fX = 0;
  for (const auto& c : kCases) {
    INFO(std::string(c.msName));
    fX += 10;
    auto* pPool = rig.Area<cGameLiquidArea>("liquid", std::string("Pool ") + c.msName, cVector3f(4, c.mfDepth, 4),
                                            cVector3f(fX, c.mfDepth / 2, 0));
    pPool->SetColor(kes::cColor(0.1f, 0.3f, 0.4f));
    rig.Player()->SetIsUnderWater(false);
    if (c.mbClimbing) {
      // Climbing needs a ladder to be on.
      auto* pLadder = rig.Area<cGameLadder>("ladder", std::string("Ladder ") + c.msName, cVector3f(0.4f, 3, 0.4f),
                                            cVector3f(fX + 1, 1.5f, 0));
      // The climb state gets its ladder before the player changes into it, since the state works
      // on the ladder it was given.
      static_cast<cPlayerState_Climb*>(rig.Player()->GetStateData(ePlayerState_Climb))
          ->SetLadder(pLadder, cVector3f(fX, 0.9f, 0));
      rig.Player()->ChangeState(ePlayerState_Climb);
      REQUIRE(rig.Player()->GetState() == ePlayerState_Climb);
    }
    rig.PlayerAt(cVector3f(fX, 0, 0));
    // The camera is placed by hand because the view's colour goes by the eye and not by whether
    // the player swims. With the eye 0.2 m below the surface the effect is on even in the shallow
    // pool and on the ladder, and 0.2 m above it is off even for a player who still swims.
    rig.Player()->GetCamera()->SetPosition(cVector3f(fX, c.mfDepth - 0.2f, 0));
    pPool->OnUpdate(kStep);
    CHECK(rig.Player()->IsUnderWater() == c.mbUnderWater);
    cEffect_Underwater* pEffect = rig.init.mpEffectHandler->GetUnderwater();
    CHECK(pEffect->IsActive());
    rig.Player()->GetCamera()->SetPosition(cVector3f(fX, c.mfDepth + 0.2f, 0));
    pPool->OnUpdate(kStep);
    CHECK_FALSE(pEffect->IsActive());
    CHECK((rig.Player()->GetMoveState() == ePlayerMoveState_Swim) == c.mbUnderWater);
    if (c.mbUnderWater) CHECK(rig.Player()->GetWaterSurfaceY() == doctest::Approx(c.mfDepth));
    // Back to the normal state before leaving, so that the climbing case does not carry its ladder
    // into the next one.
    rig.Player()->ChangeState(ePlayerState_Normal);
    // Leaving the box ends the swim.
    rig.PlayerAt(cVector3f(fX + 5, 0, 0));
    pPool->OnUpdate(kStep);
    CHECK_FALSE(rig.Player()->IsUnderWater());
    pPool->SetActive(false);
  }
}

TEST_CASE("a stick area catches the last accepted body, poses it, holds it weightless and lets it go") {
  cAreaRig rig;
  auto* pSocket = rig.Area<cGameStickArea>("stick", "Socket", cVector3f(1, 1, 1), cVector3f(0, 2, 0));
  pSocket->msAttachFunction = "FuseIn";
  pSocket->msDetachFunction = "FuseOut";
  pSocket->msAttachSound = "impact_metal";
  bool bAccept = false;
  // Stands in for the map's script: the area runs its attach function, and the answer comes back
  // through the static flag. bAccept is captured by reference, so setting it later changes the
  // answer without a new callback.
  rig.mScript.mOnRun = [&](const std::string&) { cGameStickArea::mbAllowAttachment = bAccept; };
  kes::iPhysicsBody* pStatic = rig.Box("Bolt", cVector3f(0.1f, 2, 0), 0);
  (void)pStatic;
  kes::iPhysicsBody* pFuse = rig.Box("Fuse", cVector3f(0.2f, 2.1f, 0), 3);
  pFuse->SetGravity(true);

  // Refused: asked again in every step.
  pSocket->OnUpdate(kStep);
  pSocket->OnUpdate(kStep);
  // The call carries the area's name and then the body's. Two updates give two calls, both for the
  // fuse: the static bolt lies in the box as well but is never offered to the script.
  CHECK(rig.mScript.mvCommands == std::vector<std::string>{"FuseIn(\"Socket\",\"Fuse\")", "FuseIn(\"Socket\",\"Fuse\")"});
  CHECK(pSocket->GetAttachedBody() == nullptr);

  bAccept = true;
  pSocket->OnUpdate(kStep);
  REQUIRE(pSocket->GetAttachedBody() == pFuse);
  CHECK(rig.init.mpMapHandler->GetBodyStickArea(pFuse) == pSocket);
  // A held body has mass 0 and no gravity, so that physics does not pull it from its place. The
  // area must remember both, because letting go has to give back the 3 kg and the gravity, as
  // checked further down.
  CHECK(pFuse->GetMass() == 0);
  CHECK_FALSE(pFuse->GetGravity());
  CHECK_FALSE(pSocket->GetCanDeatch());

  // 0.2 s of pose at 1/60 s: the 13th step reaches it, at about 1.083, with the sound.
  for (int i = 1; i <= 13; ++i) {
    INFO("pose step " << i);
    CHECK(rig.Sounds("AttachSound").empty());
    pSocket->OnUpdate(kStep);
    CHECK((pSocket->GetSetMtxTime() >= 1) == (i == 13));
  }
  CHECK(pSocket->GetSetMtxTime() == doctest::Approx(13.0f / 12).epsilon(1e-4));
  CHECK(rig.Sounds("AttachSound").size() == 1);
  CHECK(pSocket->GetCanDeatch());
  CHECK((pFuse->GetWorldPosition() - cVector3f(0, 2, 0)).Length() < 0.02f);
  pSocket->OnUpdate(kStep);
  CHECK(rig.Sounds("AttachSound").size() == 1);

  // A detach callback that detaches again (as a script may) runs once.
  rig.mScript.mvCommands.clear();
  // The script's call comes back into DetachBody while the first call is still running. Without a
  // stop to that, the two would call each other without end; the single command below shows that
  // the second call does nothing.
  rig.mScript.mOnRun = [&](const std::string&) { pSocket->DetachBody(); };
  pSocket->DetachBody();
  CHECK(rig.mScript.mvCommands == std::vector<std::string>{"FuseOut(\"Socket\",\"Fuse\")"});
  rig.mScript.mOnRun = [&](const std::string&) { cGameStickArea::mbAllowAttachment = bAccept; };
  CHECK(pSocket->GetAttachedBody() == nullptr);
  CHECK(pFuse->GetMass() == doctest::Approx(3));
  CHECK(pFuse->GetGravity());
  // Not caught again until it has left the box.
  pSocket->OnUpdate(kStep);
  CHECK(pSocket->GetAttachedBody() == nullptr);
  pFuse->SetPosition(cVector3f(5, 2, 0));
  pSocket->OnUpdate(kStep);
  pFuse->SetPosition(cVector3f(0, 2, 0));
  pSocket->OnUpdate(kStep);
  CHECK(pSocket->GetAttachedBody() == pFuse);
}

/// The angle in degrees between the y axes of two world matrices.
float TiltDegrees(const cMatrixf& a_mtxA, const cMatrixf& a_mtxB) {
  // The y axis of a world matrix is its second column. Comparing this one axis leaves out a turn
  // about the axis itself.
  cVector3f vA(a_mtxA.m[0][1], a_mtxA.m[1][1], a_mtxA.m[2][1]), vB(a_mtxB.m[0][1], a_mtxB.m[1][1], a_mtxB.m[2][1]);
  vA.Normalise();
  vB.Normalise();
  // Rounding can bring the product of two unit vectors just past 1, for which acos gives no
  // number, so it is held between -1 and 1 first.
  return std::acos(std::min(1.0f, std::max(-1.0f, vA.x * vB.x + vA.y * vB.y + vA.z * vB.z))) * 180 / 3.14159265f;
}

TEST_CASE("a stick area stands the body it poses as the area stands, and is empty once that body is destroyed") {
  cAreaRig rig;
  const struct {
    const char* msName;
    // The seated case names 20 steps but the loop stops at 13, the step that reaches the pose. The
    // other case stops after 3, at a progress of 0.25, so its body is destroyed while still being
    // moved.
    int mlStepsBeforeDestroyed;  // posing steps before the body is destroyed
  } kCases[] = {{"seated", 20}, {"on its way", 3}};
  float fX = 70;
  for (const auto& c : kCases) {
    INFO(c.msName);
    fX += 10;
    const std::string sTag = std::to_string(static_cast<int>(fX));
    auto* pSocket = rig.Area<cGameStickArea>("stick", "Socket" + sTag, cVector3f(1, 1, 1), cVector3f(fX, 2, 0),
                                             kes::cMath::MatrixRotateZ(0.3f));
    pSocket->msDetachFunction = "FuseOut";
    // Caught off the middle and turned far from the area's pose: the step that reaches the pose
    // carries the progress past 1, the body only to the pose.
    kes::iPhysicsBody* pBody = rig.Box("Plug" + sTag, cVector3f(fX + 0.3f, 2.4f, 0), 1);
    pBody->SetMatrix(kes::cMath::MatrixMul(kes::cMath::MatrixTranslate(cVector3f(fX + 0.3f, 2.4f, 0)),
                                           kes::cMath::MatrixRotateX(2.5f)));
    pSocket->AttachBody(pBody);
    REQUIRE(pSocket->GetAttachedBody() == pBody);
    for (int i = 0; i < std::min(c.mlStepsBeforeDestroyed, 13); ++i) pSocket->OnUpdate(kStep);
    const cMatrixf mtxArea = GetAreaBody(pSocket)->GetWorldMatrix();
    if (c.mlStepsBeforeDestroyed >= 13) {
      // The progress stands at about 1.083 here. Used as it is to turn the body, it would carry a
      // turn of about 2.5 radians some 12 degrees too far, well outside the tenth of a degree
      // allowed below.
      REQUIRE(pSocket->GetSetMtxTime() > 1.05f);
      CHECK(TiltDegrees(pBody->GetWorldMatrix(), mtxArea) < 0.1f);
      CHECK((pBody->GetWorldPosition() - mtxArea.GetTranslation()).Length() < 1e-3f);
    }

    // Destroyed as an item taken or an object broken is: the area never touches it again, tells
    // its detach callback once with the body's name, saves no body and catches another.
    rig.mScript.mvCommands.clear();
    // The area holds a pointer to this body, so it must be empty as soon as the body is gone,
    // before any update of its own. The detach call still has to name the body, which can no
    // longer be asked for its name then.
    rig.Physics()->DestroyBody(pBody);
    CHECK(pSocket->GetAttachedBody() == nullptr);
    pSocket->OnUpdate(kStep);
    pSocket->OnUpdate(kStep);
    // With nothing attached this must do nothing: together with the two updates before it, the
    // script is still called just once.
    pSocket->DetachBody();
    CHECK(rig.mScript.mvCommands == std::vector<std::string>{"FuseOut(\"Socket" + sTag + "\",\"Plug" + sTag + "\")"});
    // Holds also for the body destroyed on its way, whose progress was 0.25: losing the body ends
    // the pose, so nothing is left half done for the next one.
    CHECK(pSocket->GetSetMtxTime() >= 1);
    cGameStickArea_SaveData record;
    pSocket->SaveToSaveData(&record);
    CHECK(record.msAttachedBody.empty());
    CHECK(record.mfAttachedBodyMass == 0);
    CHECK(record.msLastAttachedBody.empty());
    // A new body inside the box is taken in the next update, so the area keeps no bar from the one
    // that was destroyed.
    kes::iPhysicsBody* pNext = rig.Box("Next" + sTag, cVector3f(fX, 2.1f, 0), 1);
    pSocket->OnUpdate(kStep);
    CHECK(pSocket->GetAttachedBody() == pNext);
    pSocket->SetActive(false);
  }
}

TEST_CASE("a stick area's pose flags and a pose time of 0 or less") {
  cAreaRig rig;
  const cMatrixf mtxTurn = kes::cMath::MatrixRotateY(kes::cMath::ToRad(90));
  const struct {
    const char* msName;
    bool mbMove, mbRotate;
    float mfPoseTime;
    // Updates after the one that catches the body. The usual 0.2 s needs 13; with neither flag set
    // there is nothing to move and with a time of 0 or less nothing to wait for, so one is enough.
    int mlSteps;
    bool mbAtArea, mbTurned;
  } kCases[] = {
      {"move and turn", true, true, 0.2f, 13, true, true},
      {"move only", true, false, 0.2f, 13, true, false},
      {"turn only", false, true, 0.2f, 13, false, true},
      {"neither", false, false, 0.2f, 1, false, false},
      {"at once", true, true, 0, 1, true, true},
      {"negative time", true, true, -1, 1, true, true},
  };
  float fX = 0;
  for (const auto& c : kCases) {
    INFO(std::string(c.msName));
    fX += 10;
    const cVector3f vArea(fX, 2, 0);
    auto* pSocket = rig.Area<cGameStickArea>("stick", std::string("Socket ") + c.msName, cVector3f(1, 1, 1), vArea,
                                             mtxTurn);
    pSocket->mbMoveBody = c.mbMove;
    pSocket->mbRotateBody = c.mbRotate;
    pSocket->mfPoseTime = c.mfPoseTime;
    const cVector3f vStart = vArea + cVector3f(0.2f, 0.1f, 0);
    kes::iPhysicsBody* pBody = rig.Box(std::string("Plug ") + c.msName, vStart, 1);
    pSocket->OnUpdate(kStep);
    REQUIRE(pSocket->GetAttachedBody() == pBody);
    for (int i = 0; i < c.mlSteps; ++i) pSocket->OnUpdate(kStep);
    CHECK(pSocket->GetSetMtxTime() >= 1);
    // A pose time of 0 must not be divided by: that would give a position that is no number, and
    // it would spread through the body's matrix.
    CHECK(std::isfinite(pBody->GetWorldPosition().x));
    const cVector3f vExpected = c.mbAtArea ? vArea : vStart;
    CHECK((pBody->GetWorldPosition() - vExpected).Length() < 0.03f);
    // The body's x axis turned with the area's (onto -z) or kept (on x).
    const float fTurned = std::fabs(pBody->GetWorldMatrix().m[2][0]);
    CHECK((fTurned > 0.9f) == c.mbTurned);
  }
}

TEST_CASE("a body the player holds is taken from the player when it sticks") {
  cAreaRig rig;
  const struct {
    // The state before the body is picked up, the one that holds it, and the one the player must
    // be in once the area has taken it. A player who grabbed it in interact mode has to return
    // there, not to the normal state.
    ePlayerState mFrom, mHolding, mAfter;
  } kCases[] = {
      {ePlayerState_Normal, ePlayerState_Grab, ePlayerState_Normal},
      {ePlayerState_InteractMode, ePlayerState_Grab, ePlayerState_InteractMode},
      {ePlayerState_Normal, ePlayerState_Push, ePlayerState_Normal},
  };
  float fX = 0;
  for (const auto& c : kCases) {
    fX += 10;
    auto* pSocket = rig.Area<cGameStickArea>("stick", "Socket" + std::to_string(static_cast<int>(fX)),
                                             cVector3f(1, 1, 1), cVector3f(fX, 2, 0));
    kes::iPhysicsBody* pBody = rig.Box("Held" + std::to_string(static_cast<int>(fX)), cVector3f(fX, 2, 0), 1);
    rig.Player()->ChangeState(c.mFrom);
    // The holding state works on mpInteractBody, so it has to be set before the change into that
    // state.
    rig.Player()->mpInteractBody = pBody;
    rig.Player()->ChangeState(c.mHolding);
    INFO("holding in state " << rig.Player()->GetState());
    pSocket->AttachBody(pBody);
    CHECK(rig.Player()->GetState() == c.mAfter);
    rig.Player()->ChangeState(ePlayerState_Normal);
  }
}

TEST_CASE("a body the player pulls out of a stick area stays in the hand, and is taken back once let go inside") {
  cAreaRig rig;
  float fX = 40;
  for (ePlayerState holding : {ePlayerState_Grab, ePlayerState_Move}) {
    INFO("held in state " << holding);
    fX += 10;
    const std::string sTag = std::to_string(static_cast<int>(fX));
    auto* pSocket = rig.Area<cGameStickArea>("stick", "Socket" + sTag, cVector3f(1, 1, 1), cVector3f(fX, 2, 0));
    kes::iPhysicsBody* pBody = rig.Box("Plug" + sTag, cVector3f(fX, 2.1f, 0), 1);
    pSocket->AttachBody(pBody);
    // 20 updates are more than the 13 the pose needs, so the area is ready to let the body go;
    // before that it would not.
    for (int i = 0; i < 20; ++i) pSocket->OnUpdate(kStep);
    REQUIRE(pSocket->GetCanDeatch());

    rig.Player()->ChangeState(ePlayerState_Normal);
    rig.Player()->mpInteractBody = pBody;
    // The test calls no detach itself: entering the holding state is what makes the area give the
    // body up. The body stays inside the box, so the updates that follow would catch it again if
    // being held did not prevent it.
    rig.Player()->ChangeState(holding);
    REQUIRE(rig.Player()->GetState() == holding);
    CHECK(pSocket->GetAttachedBody() == nullptr);
    for (int i = 0; i < 3; ++i) pSocket->OnUpdate(kStep);
    CHECK(pSocket->GetAttachedBody() == nullptr);
    CHECK(rig.Player()->GetState() == holding);

    rig.Player()->ChangeState(ePlayerState_Normal);
    pSocket->OnUpdate(kStep);
    CHECK(pSocket->GetAttachedBody() == pBody);

    // Thrown from inside the box, it is let go for good, however slowly the throw sends it: not
    // caught back while it is still inside.
    rig.Player()->ChangeState(ePlayerState_Normal);
    rig.Player()->mpInteractBody = pBody;
    // The area has just taken the body back, so the pose must run to its end again before the
    // player can pull it out a second time.
    for (int i = 0; i < 20; ++i) pSocket->OnUpdate(kStep);
    rig.Player()->ChangeState(holding);
    REQUIRE(pSocket->GetAttachedBody() == nullptr);
    // The throw is made through the holding state's OnStartExamine, which needs this flag; the
    // return to the normal state shows that the throw took place. The flag is cleared at once so
    // that the later release is a plain one.
    rig.Player()->mbCanBeThrown = true;
    rig.Player()->GetStateData(holding)->OnStartExamine();
    rig.Player()->mbCanBeThrown = false;
    REQUIRE(rig.Player()->GetState() == ePlayerState_Normal);
    pBody->SetLinearVelocity(cVector3f(0.5f, 0, 0));
    // No world step runs, so the body is still in the box at its slow 0.5 m/s. It must stay free
    // all the same, because it was thrown.
    for (int i = 0; i < 3; ++i) pSocket->OnUpdate(kStep);
    CHECK(pSocket->GetAttachedBody() == nullptr);

    // Taken up again inside the box and let go, not thrown, however fast it then moves: taken back.
    rig.Player()->ChangeState(holding);
    REQUIRE(rig.Player()->GetState() == holding);
    pSocket->OnUpdate(kStep);
    CHECK(pSocket->GetAttachedBody() == nullptr);
    rig.Player()->ChangeState(ePlayerState_Normal);
    // 8 m/s is far faster than the throw above, yet this body is taken back. How it left the hand
    // decides, not its speed, and taking it up again has ended the effect of the earlier throw.
    pBody->SetLinearVelocity(cVector3f(8, 0, 0));
    pSocket->OnUpdate(kStep);
    CHECK(pSocket->GetAttachedBody() == pBody);
    pSocket->SetActive(false);
  }
}

TEST_CASE("a lever hands the player a body a stick area holds only once the area lets it go") {
  cAreaRig rig;
  auto* pSocket = rig.Area<cGameStickArea>("stick", "LeverSocket", cVector3f(1, 1, 1), cVector3f(30, 2, 0));
  kes::iPhysicsBody* pFuse = rig.Box("LeverFuse", cVector3f(30, 2, 0), 3);
  auto* pLever = new cGameLever(&rig.init, "Lever");
  rig.init.mpMapHandler->AddGameEntity(pLever);
  rig.mvEntities.push_back(pLever);
  pLever->mfMaxInteractDist = 2;
  pSocket->AttachBody(pFuse);

  // Still being posed: the area keeps it, and the player's settings stay untouched.
  REQUIRE_FALSE(pSocket->GetCanDeatch());
  // Picked at a distance of 1, within the lever's reach of 2, so the area's refusal is the reason
  // that nothing happens and not the distance.
  rig.Pick(pFuse, 1);
  pLever->OnPlayerInteract();
  CHECK(rig.Player()->GetState() == ePlayerState_Normal);
  CHECK(rig.Player()->mpInteractBody == nullptr);
  CHECK_FALSE(rig.Player()->mbCanBeThrown);

  // The limit of 120 updates is far above what the pose needs. If the area never became ready, the
  // loop would end and the REQUIRE below would fail instead of the test hanging.
  for (int i = 0; i < 120 && !pSocket->GetCanDeatch(); ++i) pSocket->OnUpdate(kStep);
  REQUIRE(pSocket->GetCanDeatch());
  rig.Pick(pFuse, 1);
  pLever->OnPlayerInteract();
  CHECK(rig.Player()->GetState() == ePlayerState_Move);
  CHECK(pSocket->GetAttachedBody() == nullptr);
  // The mass is back at 3 from the 0 of a held body, so the area let the body go properly before
  // the player got it.
  CHECK(pFuse->GetMass() == doctest::Approx(3));
  rig.Player()->ChangeState(ePlayerState_Normal);
}

TEST_CASE("a vent slides a player who jumps into it to the bottom of its box; walking in does nothing") {
  cAreaRig rig;
  // 2.5 m high around y 1.75, the box reaches from y 0.5 to 3, so feet at 0.6 are just inside it
  // and the slide has to end at 0.5.
  auto* pVent = rig.Area<cGameVentArea>("vent", "Vent", cVector3f(1.5f, 2.5f, 1.5f), cVector3f(0, 1.75f, 0));
  rig.PlayerAt(cVector3f(0.3f, 0.6f, 0));
  rig.Player()->ChangeMoveState(ePlayerMoveState_Walk);
  pVent->OnUpdate(kStep);
  CHECK_FALSE(pVent->IsMovingPlayer());
  // The flag does not mean merely standing in the box: the player is inside already, but walking,
  // and it stays false. It is set once the vent has dealt with him, and then keeps it from
  // starting again until he leaves.
  CHECK_FALSE(pVent->GetPlayerIsInArea());

  rig.Player()->ChangeMoveState(ePlayerMoveState_Jump);
  pVent->OnUpdate(kStep);
  REQUIRE(pVent->IsMovingPlayer());
  CHECK(pVent->GetPlayerIsInArea());
  CHECK(rig.Player()->GetMoveState() == ePlayerMoveState_Crouch);
  // Gravity is off while the vent moves the player, so that the two do not work against each
  // other, and it must be on again when the slide ends.
  CHECK_FALSE(rig.Char()->GravityIsActive());
  int lSteps = 0;
  // The limit of 100 keeps a slide that never ends from hanging the test. Approx allows 0.02 × (1
  // + 61), about 1.2, so 60 to 62 steps pass.
  while (pVent->IsMovingPlayer() && lSteps < 100) {
    pVent->OnUpdate(kStep);
    ++lSteps;
  }
  // One second of steps, the last one past the end.
  CHECK(lSteps == doctest::Approx(61).epsilon(0.02));
  CHECK(rig.Char()->GravityIsActive());
  const cVector3f vFeet = rig.Char()->GetFeetPosition();
  CHECK(std::fabs(vFeet.x) < 0.05f);
  CHECK(std::fabs(vFeet.y - 0.5f) < 0.05f);
  // Handled until the player has left the box.
  rig.Player()->ChangeMoveState(ePlayerMoveState_Jump);
  pVent->OnUpdate(kStep);
  CHECK_FALSE(pVent->IsMovingPlayer());

  // No room at the bottom: back to walking, and no second try while inside.
  auto* pBlocked = rig.Area<cGameVentArea>("vent", "Blocked", cVector3f(1.5f, 2.5f, 1.5f), cVector3f(10, 1.75f, 0));
  // The static block fills y 0.7 to 1.1 in the middle of the box, where a player brought to the
  // bottom at y 0.5 would have to be. He starts beside it, so only the place he should end at is
  // taken.
  kes::iPhysicsBody* pBlock = rig.Box("Block", cVector3f(10, 0.9f, 0), 0);
  pBlock->SetGravity(false);
  rig.PlayerAt(cVector3f(10.3f, 0.8f, 0.5f));
  rig.Player()->ChangeMoveState(ePlayerMoveState_Jump);
  pBlocked->OnUpdate(kStep);
  CHECK_FALSE(pBlocked->IsMovingPlayer());
  CHECK(pBlocked->GetPlayerIsInArea());
  CHECK(rig.Player()->GetMoveState() == ePlayerMoveState_Walk);
}

TEST_CASE("each area kind's record goes through a save file and its state comes back in the map entered again") {
  cAreaRig rig;
  auto* pFire = rig.Area<cGameDamageArea>("damage", "Fire", cVector3f(1, 2, 1), cVector3f(0, 1, 0));
  pFire->SetDamage(4);
  pFire->SetUpdatesPerSec(3);
  pFire->SetStrength(2);
  pFire->SetDisableEnemies(true);
  pFire->SetDamageSound("impact_metal");
  pFire->SetDamageType(ePlayerDamageType_Ice);
  auto* pDraught = rig.Area<cGameForceArea>("force", "Draught", cVector3f(2, 1, 2), cVector3f(5, 1, 0),
                                            kes::cMath::MatrixRotateX(kes::cMath::ToRad(90)));
  // Values unlike the defaults, such as a maximum force of 0 and a speed of 4 where the default is
  // 1, show up a setting lost on the way through the file.
  pDraught->SetMaxForce(0);
  pDraught->SetDestSpeed(4);
  pDraught->SetMaxMass(9);
  pDraught->SetForceAtPoint(true);
  pDraught->SetAffectBodies(false);
  const cVector3f vDraughtDir = pDraught->GetForceDir();
  auto* pPool = rig.Area<cGameLiquidArea>("liquid", "Pool", cVector3f(3, 1, 3), cVector3f(10, 0.5f, 0));
  pPool->SetDensity(250);
  pPool->SetLinearViscosity(2);
  pPool->SetPhysicsMaterial("Wood");
  pPool->SetColor(kes::cColor(0.1f, 0.2f, 0.3f));
  pPool->SetHasWaves(false);
  rig.Area<cGameVentArea>("vent", "Vent", cVector3f(1, 1, 1), cVector3f(15, 0.5f, 0));
  auto* pSocket = rig.Area<cGameStickArea>("stick", "Socket", cVector3f(1, 1, 1), cVector3f(20, 2, 0));
  pSocket->msDetachFunction = "FuseOut";
  pSocket->msAttachPS = "fire";
  pSocket->mbCanDeatch = false;
  pSocket->mfPoseTime = 1;
  iGameEntity* pFuse = rig.Create("crate.ent", "Fuse", kes::cMath::MatrixTranslate(cVector3f(20.3f, 2.2f, 0)));
  pFuse->GetBodies()[0]->SetGravity(false);
  // Read before the socket catches the crate, since a held body reports a mass of 0. The mass is
  // compared at the very end, after the loaded socket has let the crate go.
  const float fFuseMass = pFuse->GetBodies()[0]->GetMass();
  // Caught and half-way into the pose.
  pSocket->OnUpdate(kStep);
  REQUIRE(pSocket->GetAttachedBody() == pFuse->GetBodies()[0]);
  // With a pose time of 1 s, 30 steps of 1/60 s bring the progress to 0.5. The update before them
  // only catches the crate and does not count.
  for (int i = 0; i < 30; ++i) pSocket->OnUpdate(kStep);
  const cVector3f vHalfWay = pFuse->GetBodies()[0]->GetWorldPosition();
  // Two sockets let their plugs go inside their boxes: one by a script (or the player's throw),
  // which stays free until it has left, and one into the player's hand, taken back once let go.
  struct cLetGoSocket {
    const char* msName;
    float mfX;
    bool mbIntoHand;
  } const kLetGoSockets[] = {{"ScriptSocket", 25, false}, {"HandSocket", 30, true}};
  for (const cLetGoSocket& letGo : kLetGoSockets) {
    auto* pLetGo = rig.Area<cGameStickArea>("stick", letGo.msName, cVector3f(1, 1, 1), cVector3f(letGo.mfX, 2, 0));
    iGameEntity* pPlug = rig.Create("crate.ent", std::string(letGo.msName) + "Plug",
                                    kes::cMath::MatrixTranslate(cVector3f(letGo.mfX, 2.2f, 0)));
    pLetGo->AttachBody(pPlug->GetBodies()[0]);
    for (int i = 0; i < 20; ++i) pLetGo->OnUpdate(kStep);
    if (letGo.mbIntoHand) {
      pLetGo->DetachBodyIntoHand();
    } else {
      pLetGo->DetachBody();
    }
    // Letting go gives the body its gravity back, so it is switched off again to keep the plug
    // where it lies.
    pPlug->GetBodies()[0]->SetGravity(false);
    pLetGo->OnUpdate(kStep);
    // Nothing is really in the player's hand, so the socket that let go into it takes its plug
    // back in the very next update, while the one that simply let go leaves its plug free.
    REQUIRE(pLetGo->GetAttachedBody() == (letGo.mbIntoHand ? pPlug->GetBodies()[0] : nullptr));
    if (letGo.mbIntoHand) {
      // Pulled out again, into the hand, and saved so.
      pLetGo->DetachBodyIntoHand();
      pPlug->GetBodies()[0]->SetGravity(false);
    }
  }
  // The map is changed below, so the rig's list of this map's entities is emptied. After the
  // change the test uses no pointer from the old map and looks everything up again by name.
  rig.mvEntities.clear();

  // Through a save file, as a save game carries the map.
  cSavedWorld saved, read;
  // The order matters: the records are taken while the old map still stands, the player leaves it
  // before it goes and enters the new one, and the records are loaded last, into the new map.
  // Reading into a second object makes sure that the values come from the file.
  rig.init.mpMapHandler->AddSaveData(&saved);
  const kes::tWString sFile = kestest::W(kestest::MakeTempDir("area_records") + "/saved_world.xml");
  REQUIRE(kes::cSerializeClass::SaveToFile(&saved, sFile, "SaveGame"));
  REQUIRE(kes::cSerializeClass::LoadFromFile(&read, sFile));
  rig.Player()->OnWorldExit();
  rig.ChangeToNewMap();
  rig.Player()->OnWorldLoad();
  rig.init.mpMapHandler->LoadSaveData(&read);

  cMapHandler* pMaps = rig.init.mpMapHandler;
  auto* pNewFire = dynamic_cast<cGameDamageArea*>(pMaps->GetGameEntity("Fire", false));
  REQUIRE(pNewFire != nullptr);
  CHECK(pNewFire->GetDamage() == 4);
  CHECK(pNewFire->GetUpdatesPerSec() == 3);
  CHECK(pNewFire->GetStrength() == 2);
  CHECK_FALSE(pNewFire->GetDisableObjects());
  CHECK(pNewFire->GetDisableEnemies());
  CHECK(pNewFire->GetDamageSound() == "impact_metal");
  CHECK(pNewFire->GetDamageType() == ePlayerDamageType_Ice);
  CHECK(GetAreaSize(pNewFire) == cVector3f(1, 2, 1));

  auto* pNewDraught = dynamic_cast<cGameForceArea*>(pMaps->GetGameEntity("Draught", false));
  REQUIRE(pNewDraught != nullptr);
  CHECK(pNewDraught->GetMaxForce() == 0);
  CHECK(pNewDraught->GetDestSpeed() == 4);
  CHECK(pNewDraught->GetMaxMass() == 9);
  CHECK(pNewDraught->GetForceAtPoint());
  CHECK_FALSE(pNewDraught->GetAffectBodies());
  CHECK(pNewDraught->GetAffectCharacters());
  // The direction is taken again from the placement.
  CHECK((pNewDraught->GetForceDir() - vDraughtDir).Length() < 1e-5f);

  auto* pNewPool = dynamic_cast<cGameLiquidArea*>(pMaps->GetGameEntity("Pool", false));
  REQUIRE(pNewPool != nullptr);
  CHECK(pNewPool->GetDensity() == 250);
  CHECK(pNewPool->GetLinearViscosity() == 2);
  CHECK(pNewPool->GetPhysicsMaterial() != nullptr);
  CHECK(pNewPool->GetColor().b == doctest::Approx(0.3f));
  CHECK_FALSE(pNewPool->GetHasWaves());
  // The surface follows from the restored box: 1 m high around y 0.5 has its top at y 1.
  CHECK(pNewPool->GetSurfacePlane().d == doctest::Approx(-1));

  CHECK(dynamic_cast<cGameVentArea*>(pMaps->GetGameEntity("Vent", false)) != nullptr);

  auto* pNewSocket = dynamic_cast<cGameStickArea*>(pMaps->GetGameEntity("Socket", false));
  REQUIRE(pNewSocket != nullptr);
  CHECK(pNewSocket->msDetachFunction == "FuseOut");
  CHECK(pNewSocket->msAttachPS == "fire");
  CHECK_FALSE(pNewSocket->mbCanDeatch);
  CHECK(pNewSocket->mfPoseTime == 1);
  iGameEntity* pNewFuse = pMaps->GetGameEntity("Fuse", false);
  REQUIRE(pNewFuse != nullptr);
  // The record names the body, so the loaded socket must hold the new map's body of that name. The
  // map handler's lookup in the other direction has to agree with it.
  REQUIRE(pNewSocket->GetAttachedBody() == pNewFuse->GetBodies()[0]);
  CHECK(pMaps->GetBodyStickArea(pNewFuse->GetBodies()[0]) == pNewSocket);
  CHECK(pNewSocket->GetSetMtxTime() == doctest::Approx(0.5f).epsilon(0.05));
  // The rest of the pose starts where the body was left, not from nowhere.
  CHECK((pNewFuse->GetBodies()[0]->GetWorldPosition() - vHalfWay).Length() < 0.01f);
  // The crate started about 0.36 m from the socket's middle and is half-way, so one step of 1/60
  // moves it by less than a centimetre. A pose resumed from a start point that was not restored
  // would make it jump.
  pNewSocket->OnUpdate(kStep);
  CHECK((pNewFuse->GetBodies()[0]->GetWorldPosition() - vHalfWay).Length() < 0.1f);
  // 30 steps before the save, one above and 40 here make 71, more than the 60 a pose of 1 s needs.
  for (int i = 0; i < 40; ++i) pNewSocket->OnUpdate(kStep);
  CHECK((pNewFuse->GetBodies()[0]->GetWorldPosition() - cVector3f(20, 2, 0)).Length() < 0.05f);
  pNewSocket->DetachBody();
  CHECK(pNewFuse->GetBodies()[0]->GetMass() == doctest::Approx(fFuseMass));

  // The body each let go still lies inside: the one a script let go stays free, the one pulled
  // out by hand is taken back, the hand holding nothing after the load.
  for (const cLetGoSocket& letGo : kLetGoSockets) {
    INFO(letGo.msName);
    auto* pLetGo = dynamic_cast<cGameStickArea*>(pMaps->GetGameEntity(letGo.msName, false));
    iGameEntity* pPlug = pMaps->GetGameEntity(std::string(letGo.msName) + "Plug", false);
    REQUIRE(pLetGo != nullptr);
    REQUIRE(pPlug != nullptr);
    pPlug->GetBodies()[0]->SetGravity(false);
    for (int i = 0; i < 3; ++i) pLetGo->OnUpdate(kStep);
    // Both plugs were loose inside their boxes when saved, so this difference can only come from
    // what the records keep about how each was let go.
    CHECK(pLetGo->GetAttachedBody() == (letGo.mbIntoHand ? pPlug->GetBodies()[0] : nullptr));
  }
}
