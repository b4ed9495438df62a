// The melee weapon and the throwable item in the real player's hands on the real physics kit:
// the swing's gestures, the hit in front of the camera, throws by charge and the item's count,
// equip timing, the flare they take turns with in the hand, and ".hud" files of the two kinds
// that lack their elements or their times.
#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameItemType.h"
#include "HudModel_Throw.h"
#include "HudModel_WeaponMelee.h"
#include "InventoryItem.h"
#include "ItemTargets.h"
#include "PlayerFlare.h"
#include "PlayerHandsRig.h"
#include "PlayerState_Throw.h"
#include "PlayerState_WeaponMelee.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/World3D.h"
#include <tinyxml.h>

using kes::cVector3f;

namespace {

/// An entity that notes the damage it takes.
class cTarget : public iGameEntity {
 public:
  cTarget(cInit* apInit, eGameEntityType aType) : iGameEntity(apInit, "Target") {
    mType = aType;
    // Far more than the 10 to 20 that a test swing deals.
    mfHealth = 1000;
  }
  iGameEntity_SaveData* CreateSaveData() override { return nullptr; }
  void OnDamage(float afX) override { mvDamage.push_back(afX); }
  std::vector<float> mvDamage;
};

/// An enemy with a character body at avPos and the hit particle system of its "GAME" element; it
/// notes whether each hit came while the swing's flag was up.
class cHitEnemy : public helperrig::cTestEnemy {
 public:
  // Passes the particle system's name through a real "GAME" element, so that it is read by
  // LoadBaseProperties as it would be from an entity's file. An empty name stands for an enemy
  // without hit particles.
  cHitEnemy(cInit* apInit, kes::cWorld3D* apWorld, const kes::cVector3f& avPos, const char* asHitPS)
      : cTestEnemy(apInit, "HitEnemy", avPos) {
    TiXmlElement game("GAME");
    game.SetAttribute("HitPS", asHitPS);
    LoadBaseProperties(&game);
    mfHealth = 1000;
    mpWorld = apWorld;
    mpCharBody = apWorld->GetPhysicsWorld()->CreateCharacterBody("HitEnemy", cVector3f(0.6f, 1.2f, 0.6f));
    // Without gravity the body stays where it is put, level with the camera, until the swing
    // comes.
    mpCharBody->SetGravityActive(false);
    mpCharBody->SetPosition(avPos);
  }
  // The flag is up only while the swing tests for hits and is down again once the step is over, so
  // it has to be noted from inside the hit.
  void OnDamage(float) override { mvFlagOnDamage.push_back(mpInit->mbMeleeAttackActive); }
  std::vector<bool> mvFlagOnDamage;
};

/// A melee weapon's ".hud" text with alAttacks attacks of the given lengths.
std::string MeleeText(int alAttacks, float afCharge, float afSwing, float afEquip = 0, float afTimeOfAttack = 0.5f) {
  // Builds the smallest file the kind accepts: a MAIN, an empty MELEE and one ATTACK for each
  // attack. afTimeOfAttack says when in the swing the hit is tested; 0 puts it at the swing's
  // first step.
  std::string sText = "<HudModel><MAIN Type=\"WeaponMelee\" Name=\"Bar\" ModelFile=\"hud_glowstick.dae\" EquipTime=\"" +
                      std::to_string(afEquip) + "\"/><MELEE/>";
  for (int i = 0; i < alAttacks; ++i) {
    sText += "<ATTACK ChargeLength=\"" + std::to_string(afCharge) + "\" AttackLength=\"" + std::to_string(afSwing) +
             "\" TimeOfAttack=\"" + std::to_string(afTimeOfAttack) +
             "\" MinImpulse=\"1\" MaxImpulse=\"3\" MinMass=\"1\" MaxMass=\"20\" MinDamage=\"10\" MaxDamage=\"20\" "
             "DamageRange=\"1\" DamageSize=\"0.8 0.8 0.8\" AttackRange=\"1.5\" StartPose_Pos=\"0.3 0 0\"/>";
  }
  return sText + "</HudModel>";
}

struct cWeaponRig : handsrig::cHandsRig {
  /// Registers the model of the text and equips it in slot 1 (equipped after one step when its
  /// equip time is 0).
  template <class T>
  T* Equip(const std::string& asText, bool abStep = true) {
    std::unique_ptr<iHudModel> pModel = cPlayerHands::ReadModel(asText, "weapon_test.hud");
    REQUIRE(pModel != nullptr);
    // Copied before release() gives the model to the hands, since pModel is null after that.
    const kes::tString sName = pModel->msName;
    REQUIRE(Hands()->AddHudModel(pModel.release()));
    // Looked up again through the hands, so the test works on the model they hold; the cast also
    // proves that the text's Type made the right class.
    auto* pTyped = dynamic_cast<T*>(Hands()->GetModel(sName));
    REQUIRE(pTyped != nullptr);
    Hands()->SetCurrentModel(1, sName);
    // SetCurrentModel only starts the equipping; with an equip time of 0 one step ends it and the
    // model is idle.
    if (abStep) Step(1);
    return pTyped;
  }
  /// A box body with gravity off, afDist ahead of the camera, belonging to apEntity.
  kes::iPhysicsBody* BoxAhead(float afDist, float afMass, iGameEntity* apEntity) {
    // The body stays in the rig's world after the call. If apEntity is a local of the test, its
    // user data must be cleared before the entity goes.
    kes::iPhysicsWorld* pPhysics = mpWorld->GetPhysicsWorld();
    kes::iPhysicsBody* pBody =
        pPhysics->CreateBody("Box", pPhysics->CreateBoxShape(cVector3f(0.3f, 0.3f, 0.3f), nullptr));
    pBody->SetMass(afMass);
    // Keeps the box at the height of the view until it is hit.
    pBody->SetGravity(false);
    pBody->SetMatrix(kes::cMath::MatrixTranslate(Camera()->GetPosition() + Camera()->GetForward() * afDist));
    if (apEntity) {
      // Linked both ways: a hit on the body finds the entity through the user data, and the entity
      // lists the body as its own.
      pBody->SetUserData(apEntity);
      apEntity->mvBodies.push_back(pBody);
    }
    return pBody;
  }
};

}  // namespace

// A press makes the weapon ready, a mouse movement then chooses the attack and starts the wind-up,
// and the opposite movement releases the swing. Right is attack 0, left attack 1 and down attack
// 2, and the movement must be greater than 0.015, not equal to it.
TEST_CASE("the melee swing follows the gestures; missing attacks and zero lengths are handled") {
  // Operations: D button down, U button up, X yaw, Y pitch, S steps (at least one).
  struct cOp {
    // The steps written as {'S', 0} still run one step, as the count is raised to at least 1.
    char mcOp;
    float mfVal;
  };
  // clang-format off
  const struct {
    const char* msCase;
    int mlAttacks;
    float mfCharge;
    float mfSwing;
    // For "a swing of 0": D makes ready, Y 0.02 starts charging attack 2, S ends the charge of 0,
    // Y -0.02 starts the swing, and the last S ends it. The state is then Returning, with attack 2
    // still the current one.
    std::vector<cOp> mvOps;
    eMeleeSwingState mState;
    // Where no gesture was accepted this is 0, the value the weapon starts with, and does not mean
    // that attack 0 was chosen.
    int mlAttack;
  } kCases[] = {
      {"right chooses attack 0", 3, 0.3f, 0.3f, {{'D', 0}, {'X', 0.02f}}, eMeleeSwingState_Charging, 0},
      {"left chooses attack 1", 3, 0.3f, 0.3f, {{'D', 0}, {'X', -0.02f}}, eMeleeSwingState_Charging, 1},
      {"down chooses attack 2", 3, 0.3f, 0.3f, {{'D', 0}, {'Y', 0.02f}}, eMeleeSwingState_Charging, 2},
      {"exactly the threshold chooses nothing", 3, 0.3f, 0.3f, {{'D', 0}, {'X', 0.015f}}, eMeleeSwingState_Ready, 0},
      {"a gesture without the button does nothing", 3, 0.3f, 0.3f, {{'X', 0.02f}}, eMeleeSwingState_Idle, 0},
      {"a weapon of one attack ignores the left gesture", 1, 0.3f, 0.3f, {{'D', 0}, {'X', -0.02f}},
       eMeleeSwingState_Ready, 0},
      {"a weapon without attacks stays ready", 0, 0.3f, 0.3f, {{'D', 0}, {'X', 0.02f}, {'S', 0}},
       eMeleeSwingState_Ready, 0},
      {"a charge of 0 is done at the next step", 3, 0, 0.3f, {{'D', 0}, {'X', 0.02f}, {'S', 0}},
       eMeleeSwingState_Charged, 0},
      {"letting go during the wind-up returns", 3, 0.3f, 0.3f, {{'D', 0}, {'X', 0.02f}, {'U', 0}},
       eMeleeSwingState_Returning, 0},
      {"the opposite gesture releases", 3, 0, 0.3f, {{'D', 0}, {'X', 0.02f}, {'S', 0}, {'X', -0.02f}},
       eMeleeSwingState_Swinging, 0},
      {"the same gesture again waits", 3, 0, 0.3f, {{'D', 0}, {'X', 0.02f}, {'S', 0}, {'X', 0.02f}},
       eMeleeSwingState_Charged, 0},
      {"a swing of 0 is over at the next step", 3, 0, 0, {{'D', 0}, {'Y', 0.02f}, {'S', 0}, {'Y', -0.02f}, {'S', 0}},
       eMeleeSwingState_Returning, 2},
      {"held through the return (half a second), ready again", 3, 0, 0,
       {{'D', 0}, {'X', 0.02f}, {'S', 0}, {'X', -0.02f}, {'S', 0}, {'S', 32}},
       eMeleeSwingState_Ready, 0},
  };
  // clang-format on
  for (const auto& c : kCases) {
    CAPTURE(std::string(c.msCase));
    // Each row gets its own rig, so no swing or button is carried over from the row before.
    cWeaponRig rig;
    auto* pWeapon = rig.Equip<cHudModel_WeaponMelee>(MeleeText(c.mlAttacks, c.mfCharge, c.mfSwing));
    REQUIRE(pWeapon->mState == eHudModelState_Idle);
    for (const cOp& op : c.mvOps) {
      if (op.mcOp == 'D') pWeapon->OnAttackDown();
      if (op.mcOp == 'U') pWeapon->OnAttackUp();
      if (op.mcOp == 'X') pWeapon->OnMouseMove(kes::cVector2f(op.mfVal, 0));
      if (op.mcOp == 'Y') pWeapon->OnMouseMove(kes::cVector2f(0, op.mfVal));
      // At 60 steps a second the 32 steps of the last row are the return's half second and two to
      // spare.
      if (op.mcOp == 'S') rig.Step(std::max(1, static_cast<int>(op.mfVal)));
    }
    CHECK(pWeapon->GetSwingState() == c.mState);
    CHECK(pWeapon->GetCurrentAttack() == c.mlAttack);
    // Attack lengths of 0 must not end up as a division by zero in the swing's time.
    CHECK_FALSE(std::isnan(pWeapon->GetSwingTime()));
  }
}

TEST_CASE("the attack button does nothing while the weapon is being equipped") {
  cWeaponRig rig;
  auto* pWeapon = rig.Equip<cHudModel_WeaponMelee>(MeleeText(3, 0.3f, 0.3f, 0.5f));
  // A press during the equipping is dropped, not kept for later: the weapon is still idle when it
  // is up, and only the second press below makes it ready.
  pWeapon->OnAttackDown();
  CHECK(pWeapon->GetSwingState() == eMeleeSwingState_Idle);
  // Equipping takes its time: 0.5 s is 30 steps, give or take one.
  rig.Step(28);
  CHECK(pWeapon->mState == eHudModelState_Equipping);
  rig.Step(3);
  CHECK(pWeapon->mState == eHudModelState_Idle);
  pWeapon->OnAttackDown();
  CHECK(pWeapon->GetSwingState() == eMeleeSwingState_Ready);
}

TEST_CASE("a melee hit damages and pushes the body ahead once, and leaves an enemy's body to the enemy") {
  cWeaponRig rig;
  // No charge, a swing of 0.2 s (12 steps), no equip time and the hit at the very start of the
  // swing, so each phase below needs just one step.
  auto* pWeapon = rig.Equip<cHudModel_WeaponMelee>(MeleeText(3, 0, 0.2f, 0, 0));
  cTarget crate(&rig.init, eGameEntityType_Object);
  cTarget enemyPart(&rig.init, eGameEntityType_Enemy);
  kes::iPhysicsBody* pCrate = rig.BoxAhead(1.0f, 2, &crate);
  kes::iPhysicsBody* pEnemyBody = rig.BoxAhead(1.0f, 2, &enemyPart);
  // Moved sideways by 0.35, the two boxes of width 0.3 stand 0.05 apart. They do not push each
  // other, so the crate's speed can only come from the hit.
  pEnemyBody->SetMatrix(kes::cMath::MatrixTranslate(pEnemyBody->GetLocalPosition() + rig.Camera()->GetRight() * 0.35f));

  pWeapon->OnAttackDown();
  // Right chooses attack 0 and starts its charge; the movement to the left further down is the
  // opposite one, which releases it.
  pWeapon->OnMouseMove(kes::cVector2f(0.02f, 0));
  rig.Step(1);
  REQUIRE(pWeapon->GetSwingState() == eMeleeSwingState_Charged);
  pWeapon->OnMouseMove(kes::cVector2f(-0.02f, 0));
  rig.Step(1);  // a hit time of 0 tests at the first step of the swing
  REQUIRE(crate.mvDamage.size() == 1);
  // The attack's damage runs from 10 to 20, and this hit has to lie within that range, short of
  // its top.
  CHECK(crate.mvDamage[0] >= 10);
  CHECK(crate.mvDamage[0] < 20);
  // A positive product with the view's direction means the crate moves away from the player.
  CHECK(kes::cMath::Vector3Dot(pCrate->GetLinearVelocity(), rig.Camera()->GetForward()) > 0);
  // A body whose entity is of the enemy type is left out even though it stands within reach;
  // enemies take their hits through their character body, as the next test shows.
  CHECK(enemyPart.mvDamage.empty());
  // Longer than the 12 steps of the swing, so a second test anywhere in it would have added a
  // second damage.
  rig.Step(20);  // the rest of the swing tests nothing more
  CHECK(crate.mvDamage.size() == 1);
  // The targets are locals and are destroyed before the rig, while the bodies live on in its
  // world. Without this they would point at entities that are gone.
  pCrate->SetUserData(nullptr);
  pEnemyBody->SetUserData(nullptr);
}

TEST_CASE("a melee hit on an enemy shows the enemy's hit particles and flags the swing while it tests") {
  struct cCase {
    const char* msHitPS;
    bool mbParticles;
  };
  for (const cCase& c : {cCase{"dust", true}, cCase{"", false}}) {
    CAPTURE(c.msHitPS);
    cWeaponRig rig;
    auto* pWeapon = rig.Equip<cHudModel_WeaponMelee>(MeleeText(3, 0, 0.2f, 0, 0));
    // One unit ahead of the camera, within the attack range of 1.5.
    auto* pEnemy = new cHitEnemy(&rig.init, rig.mpWorld, rig.Camera()->GetPosition() + rig.Camera()->GetForward(),
                                 c.msHitPS);
    rig.init.mpMapHandler->AddGameEntity(pEnemy);
    rig.init.mpMapHandler->AddGameEnemy(pEnemy);
    rig.mvEntities.push_back(pEnemy);

    pWeapon->OnAttackDown();
    pWeapon->OnMouseMove(kes::cVector2f(0.02f, 0));
    rig.Step(1);
    REQUIRE(pWeapon->GetSwingState() == eMeleeSwingState_Charged);
    pWeapon->OnMouseMove(kes::cVector2f(-0.02f, 0));
    rig.Step(1);
    // Comparing the whole list proves two things at once: there was exactly one hit, and the flag
    // was up when it came.
    CHECK(pEnemy->mvFlagOnDamage == std::vector<bool>{true});
    // The flag must not outlast the test for hits, even though the swing itself is still going on.
    CHECK_FALSE(rig.init.mbMeleeAttackActive);
    // The particle system is found in the world by the name "Hit", and with an empty HitPS none
    // may be made.
    CHECK((rig.mpWorld->GetParticleSystem("Hit") != nullptr) == c.mbParticles);
  }
}

TEST_CASE("a throw pushes the thrown object by its charge and the last one puts the item away") {
  const struct {
    const char* msCase;
    // Charging takes 0.8 s: 24 steps are 0.4 s and so half a charge, while 60 steps would be 1.25
    // charges and are held at 1.
    int mlChargeSteps;
    // The impulse runs from 2 to 9 with the charge: 2 + 7 * 0.5 = 5.5 for the middle row.
    float mfImpulse;
  } kCases[] = {
      {"released at once: the minimum", 0, 2},
      {"half charged", 24, 2 + 7 * 0.5f},
      {"fully charged", 60, 9},
  };
  // Taken from the first row and kept for the others, so the test needs no fixed speed. If the
  // least throw of impulse 2 flies at v, the half charged one must reach 2.75 v and the full one
  // 4.5 v, within 2 percent.
  float fSpeedPerImpulse = 0;
  for (const auto& c : kCases) {
    CAPTURE(std::string(c.msCase));
    cWeaponRig rig;
    REQUIRE(rig.Hands()->AddModelFromFile("hud_object_rock.hud"));
    rig.Hands()->SetCurrentModel(1, "Rock");
    // Time for the rock to come up; its file has an equip time of its own, so a single step may
    // not do.
    rig.Step(20);
    auto* pRock = dynamic_cast<cHudModel_Throw*>(rig.Hands()->GetModel("Rock"));
    REQUIRE(pRock != nullptr);
    REQUIRE(pRock->mState == eHudModelState_Idle);
    CHECK(pRock->mThrow.mfChargeTime == doctest::Approx(0.8f));

    pRock->OnAttackDown();
    rig.Step(c.mlChargeSteps);
    CHECK(pRock->GetChargeCount() == doctest::Approx(std::min(1.0f, c.mlChargeSteps / 60.0f / 0.8f)));
    pRock->OnAttackUp();
    // The thing is made during the release itself, with no step between, so it is the newest
    // entity of the map.
    iGameEntity* pThrown = rig.init.mpMapHandler->GetLatestEntity();
    REQUIRE(pThrown != nullptr);
    CHECK(pThrown->GetName() == "Throw");
    REQUIRE_FALSE(pThrown->GetBodies().empty());
    const float fSpeed =
        kes::cMath::Vector3Dot(pThrown->GetBodies()[0]->GetLinearVelocity(), rig.Camera()->GetForward());
    // The speed grows in proportion to the impulse.
    if (fSpeedPerImpulse == 0) fSpeedPerImpulse = fSpeed / c.mfImpulse;
    CHECK(fSpeed == doctest::Approx(fSpeedPerImpulse * c.mfImpulse).epsilon(0.02));
    // The model waits at its unequip pose before it comes up again.
    CHECK(pRock->mState == eHudModelState_Equipping);
    CHECK(pRock->mfTime == doctest::Approx(-1));
  }
}

TEST_CASE("three throws of a count of three leave the item twice and remove it with the third") {
  cWeaponRig rig;
  REQUIRE(rig.init.mpInventory->AddItemFromFile("item_rock", "item_rock.ent", -1));
  cInventoryItem* pItem = rig.init.mpInventory->GetItem("item_rock");
  REQUIRE(pItem != nullptr);
  pItem->SetCount(3);
  REQUIRE(rig.Hands()->AddModelFromFile("hud_object_rock.hud"));
  // Sets the model in the hand and switches the player to the throwing state, which keeps the
  // model and the item its count is taken from.
  rig.init.mpInventory->GetTargets()->EquipHudModel("Rock", ePlayerState_Throw, pItem);
  REQUIRE(rig.Player()->GetState() == ePlayerState_Throw);
  auto* pState = static_cast<cPlayerState_Throw*>(rig.Player()->GetStateData(ePlayerState_Throw));
  REQUIRE(pState->GetHudObject() == rig.Hands()->GetModel("Rock"));
  CHECK(pState->GetHudObject()->GetItem() == pItem);

  for (int lThrow = 1; lThrow <= 3; ++lThrow) {
    CAPTURE(lThrow);
    rig.Step(60);  // up again after the reload
    REQUIRE(pState->GetHudObject()->mState == eHudModelState_Idle);
    // Goes through the player's state and not straight to the model, because the state is what
    // takes the thrown piece off the item's count.
    pState->OnStartInteract();
    rig.Step(1);
    pState->OnStopInteract();
    if (lThrow < 3) {
      // While pieces are left the same item stays in the inventory; after the first throw its
      // count is 2, after the second 1.
      CHECK(rig.init.mpInventory->GetItem("item_rock") == pItem);
      CHECK(pItem->GetCount() == 3 - lThrow);
      CHECK(rig.Player()->GetState() == ePlayerState_Throw);
      // A press during the reload does nothing.
      pState->OnStartInteract();
      // The press comes right after the throw, before a step has run, so the model is still
      // reloading and must not take the button as held.
      CHECK_FALSE(pState->GetHudObject()->IsButtonDown());
    }
  }
  // The third throw takes the item out of the inventory, so pItem is not read after the loop.
  CHECK(rig.init.mpInventory->GetItem("item_rock") == nullptr);
  CHECK(rig.Player()->GetState() == ePlayerState_Normal);
  // The model is not gone at once: it is still being put away in slot 1, although the player is
  // already back in the normal state.
  CHECK(rig.Hands()->IsUnequipping(1));
}

TEST_CASE("a weapon or throwable taken into the hands throws a lit flare; a flare lit puts them away") {
  const struct {
    const char* msItem;
    const char* msModel;
    ePlayerState mState;
  } kCases[] = {{"item_rock", "Rock", ePlayerState_Throw}, {"item_crowbar", "Crowbar", ePlayerState_WeaponMelee}};
  for (const auto& c : kCases) {
    CAPTURE(c.msItem);
    cWeaponRig rig;
    REQUIRE(rig.init.mpInventory->AddItemFromFile(c.msItem, std::string(c.msItem) + ".ent", -1));
    cInventoryItem* pItem = rig.init.mpInventory->GetItem(c.msItem);
    REQUIRE(pItem != nullptr);
    cGameItemType* pKind = rig.init.mpInventory->GetItemType(pItem->GetItemType());
    REQUIRE(pKind != nullptr);
    cPlayerFlare* pFlare = rig.Player()->GetFlare();
    pFlare->SetActive(true);
    // Half a second brings the flare up into slot 0; the weapons use slot 1.
    rig.Step(30);
    REQUIRE(rig.Hands()->GetCurrentModel(0) == rig.Hands()->GetModel("Flare"));
    // Remembered so that the thrown flare can be told from whatever the map made last before it.
    iGameEntity* pBefore = rig.init.mpMapHandler->GetLatestEntity();

    // The flare goes out, the thrown one appears and the state changes within this call. Only the
    // models in the hands need time, which the 30 steps further down give them.
    pKind->OnAction(pItem, 0);
    CHECK_FALSE(pFlare->IsActive());
    CHECK(rig.Hands()->IsUnequipping(0));
    iGameEntity* pThrown = rig.init.mpMapHandler->GetLatestEntity();
    REQUIRE(pThrown != pBefore);
    rig.mvEntities.push_back(pThrown);
    CHECK(pThrown->GetFileName() == "items_flare_thrown.ent");
    CHECK(rig.Player()->GetState() == c.mState);
    rig.Step(30);
    CHECK(rig.Hands()->GetCurrentModel(0) == nullptr);
    REQUIRE(rig.Hands()->GetCurrentModel(1) == rig.Hands()->GetModel(c.msModel));

    // The other way round: lighting the flare ends the weapon's state at once and starts putting
    // its model away, and the flare's model is in slot 0 half a second later.
    pFlare->SetActive(true);
    CHECK(rig.Player()->GetState() == ePlayerState_Normal);
    CHECK(rig.Hands()->IsUnequipping(1));
    rig.Step(30);
    CHECK(rig.Hands()->GetCurrentModel(1) == nullptr);
    CHECK(rig.Hands()->GetCurrentModel(0) == rig.Hands()->GetModel("Flare"));
    pFlare->Reset();
  }
}

TEST_CASE("hud files of the weapon kinds without their elements or times: a line naming the file, no crash") {
  const struct {
    const char* msCase;
    const char* msText;
    // An empty line means that the text has all its elements and only lacks the times, so no
    // message is looked for.
    const char* msLine;
  } kCases[] = {
      {"melee without MELEE", "<H><MAIN Type=\"weaponmelee\" Name=\"A\" EquipTime=\"0\"/><ATTACK/></H>",
       "Couldn't load MELEE element from XML document 'weapon_bad.hud'"},
      {"melee without attacks", "<H><MAIN Type=\"weaponmelee\" Name=\"A\" EquipTime=\"0\"/><MELEE/></H>",
       "Melee weapon in 'weapon_bad.hud' has no ATTACK"},
      {"throw without THROW", "<H><MAIN Type=\"throw\" Name=\"A\" EquipTime=\"0\"/></H>",
       "Couldn't load THROW element from XML document 'weapon_bad.hud'"},
      {"melee with zero times", "<H><MAIN Type=\"weaponmelee\" Name=\"A\" EquipTime=\"0\"/><MELEE/><ATTACK/></H>", ""},
      {"throw with zero times", "<H><MAIN Type=\"throw\" Name=\"A\" EquipTime=\"0\"/><THROW/></H>", ""},
  };
  for (const auto& c : kCases) {
    CAPTURE(std::string(c.msCase));
    cWeaponRig rig;
    // A missing element is reported in the log but still yields a model, so the hands must be able
    // to work with one that has no attacks or no throw values.
    std::unique_ptr<iHudModel> pModel = cPlayerHands::ReadModel(c.msText, "weapon_bad.hud");
    REQUIRE(pModel != nullptr);
    if (*c.msLine) CHECK(rig.log.Has(c.msLine));
    // The texts name no model file, so one is given here to let the hands show the model.
    pModel->msModelFile = "hud_glowstick.dae";
    // Kept for the checks below, as pModel is empty once the hands have taken the model.
    iHudModel* pRaw = pModel.get();
    REQUIRE(rig.Hands()->AddHudModel(pModel.release()));
    rig.Hands()->SetCurrentModel(1, "A");
    rig.Step(2);
    // Every control on the model goes on without a crash or NaN.
    if (auto* pMelee = dynamic_cast<cHudModel_WeaponMelee*>(pRaw)) {
      pMelee->OnAttackDown();
      // Each pass moves the mouse one way and then the opposite way with a step after each, so the
      // chosen attack is charged and released with its lengths of 0. The pass with 0 moves it up
      // and down only.
      for (float fX : {0.02f, -0.02f, 0.0f}) {
        pMelee->OnMouseMove(kes::cVector2f(fX, 0.02f));
        rig.Step(1);
        pMelee->OnMouseMove(kes::cVector2f(-fX, -0.02f));
        rig.Step(1);
      }
      CHECK_FALSE(std::isnan(pMelee->GetSwingTime()));
    }
    if (auto* pThrow = dynamic_cast<cHudModel_Throw*>(pRaw)) {
      pThrow->OnAttackDown();
      rig.Step(1);
      // With no charge time the first step has to give a full charge of 1, not a division by zero.
      CHECK(pThrow->GetChargeCount() == doctest::Approx(1));
      pThrow->OnAttackUp();
      rig.Step(3);
      CHECK_FALSE(std::isnan(pThrow->mfTime));
    }
    // The model is still the one in the hand, so none of these controls made the hands drop it.
    CHECK(rig.Hands()->GetCurrentModel(1) == pRaw);
  }
}
