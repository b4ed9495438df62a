// The game entities and the real player on the real physics kit: the player's look step picks an
// object or a door ahead and shows its crosshair, interact and examine reach the entity, the
// entity hands its body to the player's states, the pick ray weighs areas against what lies
// behind them, a falling object hurts the player, and items come from their own loader.
#include <doctest/doctest.h>

#include <cmath>

#include "EffectHandler.h"
#include "Effect_DepthOfField.h"
#include "EntityRig.h"
#include "GameItem.h"
#include "GameObject.h"
#include "GameSwingDoor.h"
#include "PlayerPickRayCallback.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/Camera3D.h"

using kes::cMatrixf;
using kes::cVector3f;

namespace {

constexpr float kStep = 1.0f / 60;

/// The entity rig with a floor and the player standing on it at the origin.
struct cWorldRig : entityrig::cEntityRig {
  cWorldRig() {
    StandPlayerOnFloor();
    Steps(30);
  }
  /// Logic steps as the game runs them: the world, then the player (whose state casts the pick).
  void Steps(int alCount) {
    for (int i = 0; i < alCount; ++i) {
      mpWorld->Update(kStep);
      Player()->Update(kStep);
    }
  }
  /// A crate floating afDist ahead of the camera.
  cGameObject* CrateAhead(const std::string& asName, float afDist) {
    auto* pCrate = dynamic_cast<cGameObject*>(Create("crate.ent", asName, kes::cMath::MatrixTranslate(Ahead(afDist))));
    REQUIRE(pCrate != nullptr);
    pCrate->GetBodies()[0]->SetGravity(false);
    return pCrate;
  }
  /// A door on the floor whose leaf stands afDist ahead of the camera.
  cGameSwingDoor* DoorAhead(const std::string& asName, float afDist) {
    // Turned so that the leaf's face looks along the view; where the leaf's middle sits
    // relative to the door's placement comes from a door far away.
    const cMatrixf mtxTurn = kes::cMath::MatrixRotateY(kes::cMath::ToRad(90));
    const cVector3f vFar(100, 0, 100);
    iGameEntity* pProbe =
        Create("door.ent", asName + "Probe", kes::cMath::MatrixMul(kes::cMath::MatrixTranslate(vFar), mtxTurn));
    kes::iPhysicsBody* pProbeLeaf = Leaf(pProbe);
    cVector3f vOffset = kes::cMath::MatrixMul(pProbeLeaf->GetWorldMatrix(), pProbeLeaf->GetMassCentre()) - vFar;
    vOffset.y = 0;
    cVector3f vPlace = Ahead(afDist) - vOffset;
    vPlace.y = 0;
    auto* pDoor = dynamic_cast<cGameSwingDoor*>(
        Create("door.ent", asName, kes::cMath::MatrixMul(kes::cMath::MatrixTranslate(vPlace), mtxTurn)));
    REQUIRE(pDoor != nullptr);
    return pDoor;
  }
  /// The view tilts down to the point afDist ahead at afHeight above the floor.
  void LookDownTo(float afDist, float afHeight) {
    kes::cCamera3D* pCamera = Player()->GetCamera();
    pCamera->SetPitch(-std::atan2(pCamera->GetPosition().y - afHeight, afDist));
  }
  static kes::iPhysicsBody* Leaf(iGameEntity* apDoor) {
    for (kes::iPhysicsBody* pBody : apDoor->GetBodies()) {
      if (pBody->GetMass() != 0) return pBody;
    }
    FAIL("the door has no leaf");
    return nullptr;
  }
};

}  // namespace

TEST_CASE("the player's look step and interact reach the object or door ahead and hand over its body") {
  const struct {
    const char* msCase;
    bool mbDoor;
    float mfDist;
    eCrossHairState mCrossHair;
    ePlayerState mAfterInteract;
  } kCases[] = {
      {"a crate within reach is grabbed", false, 1.2f, eCrossHairState_Active, ePlayerState_Grab},
      {"a crate out of reach shows nothing and stays", false, 3.5f, eCrossHairState_None, ePlayerState_Normal},
      {"a door within reach is swung", true, 0.8f, eCrossHairState_Active, ePlayerState_Move},
      {"a door out of reach shows nothing and stays", true, 3.5f, eCrossHairState_None, ePlayerState_Normal},
  };
  for (const auto& c : kCases) {
    INFO(std::string(c.msCase));
    cWorldRig rig;
    iGameEntity* pEntity = c.mbDoor ? static_cast<iGameEntity*>(rig.DoorAhead("Door1", c.mfDist))
                                    : static_cast<iGameEntity*>(rig.CrateAhead("Crate1", c.mfDist));
    kes::iPhysicsBody* pBody = c.mbDoor ? cWorldRig::Leaf(pEntity) : pEntity->GetBodies()[0];
    // The door is lower than the eyes: the player looks at its middle.
    if (c.mbDoor) rig.LookDownTo(c.mfDist, 1.4f);
    rig.Steps(1);
    CHECK(rig.Player()->GetPickedBody() == pBody);
    CHECK(rig.Player()->GetCrossHairState() == c.mCrossHair);

    rig.Player()->StartInteract();
    CHECK(rig.Player()->GetState() == c.mAfterInteract);
    if (c.mAfterInteract != ePlayerState_Normal) {
      CHECK(rig.Player()->mpInteractBody == pBody);
      CHECK(rig.Player()->mfCurrentMaxInteractDist == doctest::Approx(pEntity->mfMaxInteractDist));
      // The entity going away takes its body out of the player's hands.
      rig.DeleteEntities();
      CHECK(rig.Player()->GetState() == ePlayerState_Normal);
      CHECK(rig.Player()->mpInteractBody == nullptr);
      CHECK(rig.Player()->GetPickedBody() == nullptr);
    }
  }
}

TEST_CASE("examining what the player looks at shows its description once, focused") {
  cWorldRig rig;
  cGameObject* pCrate = rig.CrateAhead("Crate1", 3);
  pCrate->msDescription = L"A crate of old tins.";
  rig.Steps(1);
  CHECK(rig.Player()->GetCrossHairState() == eCrossHairState_Examine);

  rig.Player()->StartExamine();
  CHECK(rig.Messages() == std::vector<kes::tWString>{L"A crate of old tins."});
  CHECK(pCrate->mbHasBeenExamined);
  CHECK(rig.init.mpEffectHandler->GetDepthOfField()->IsActive());
  CHECK(rig.init.mpGameMessageHandler->mbDepthOfField);
  // Examined: once the message is read, the normal state no longer offers it.
  rig.init.mpGameMessageHandler->ClearMessages();
  rig.Player()->ChangeState(ePlayerState_Normal);
  rig.Steps(1);
  CHECK(rig.Player()->GetCrossHairState() == eCrossHairState_None);

  // Nothing picked: neither button does anything.
  rig.DeleteEntities();
  rig.Steps(1);
  REQUIRE(rig.Player()->GetPickedBody() == nullptr);
  rig.Player()->StartExamine();
  rig.Player()->StartInteract();
  CHECK(rig.Messages().empty());
  CHECK(rig.Player()->GetState() == ePlayerState_Normal);
}

TEST_CASE("the pick ray weighs an area against what lies behind it") {
  entityrig::cEntityRig rig;
  rig.AddEntityFile("static_box.ent", entityrig::EntityFile("Object", "<GAME/>"));
  iGameEntity* pStatic = rig.Create("static_box.ent", "StaticBox", kes::cMath::MatrixTranslate(cVector3f(0, 0, -8)));
  iGameEntity* pCrate = rig.Create("crate.ent", "Crate1", kes::cMath::MatrixTranslate(cVector3f(4, 0, -8)));
  iGameEntity* pPlain = rig.CreateArea("script", "Plain", cVector3f(1, 1, 1), cMatrixf::Identity);
  iGameEntity* pTold = rig.CreateArea("script", "Told", cVector3f(1, 1, 1), cMatrixf::Identity);
  pTold->msDescription = L"A draught.";
  iGameEntity* pUsed = rig.CreateArea("script", "Used", cVector3f(1, 1, 1), cMatrixf::Identity);
  pUsed->AddScript(eGameEntityScriptType_PlayerInteract, "OnUse");

  const struct {
    const char* msCase;
    iGameEntity* mpArea;
    iGameEntity* mpBehind;
    float mfBehindDist;
    iGameEntity* mpPicked;
  } kCases[] = {
      {"an area with nothing to offer is looked through", pPlain, pStatic, 3, pStatic},
      {"a described area wins over a static object", pTold, pStatic, 3, pTold},
      {"an area with an interact callback wins over a static object", pUsed, pStatic, 3, pUsed},
      {"a movable object within its examine range stays picked", pTold, pCrate, 3, pCrate},
      {"a movable object beyond its examine range loses", pTold, pCrate, 6.5f, pTold},
  };
  cPlayerPickRayCallback ray;
  for (const auto& c : kCases) {
    INFO(std::string(c.msCase));
    ray.Clear();
    const std::pair<iGameEntity*, float> hits[] = {{c.mpArea, 1}, {c.mpBehind, c.mfBehindDist}};
    for (const auto& hit : hits) {
      kes::cPhysicsRayParams params;
      params.mfDist = hit.second;
      CHECK(ray.OnIntersect(hit.first->GetBodies()[0], &params));
    }
    ray.CalculateResults();
    CHECK(ray.mpPickedBody == c.mpPicked->GetBodies()[0]);
  }
}

TEST_CASE("a heavy object that hurts characters falls on the player and hurts it") {
  cWorldRig rig;
  rig.AddEntityFile("anvil.ent", entityrig::EntityFile("Object",
                                                       "<GAME DamageCharacter=\"true\" MinLinearDamageSpeed=\"1\" "
                                                       "MaxLinearDamageSpeed=\"5\" MinDamage=\"10\" MaxDamage=\"30\"/>",
                                                       40));
  const cVector3f vHead = rig.Player()->GetCamera()->GetPosition();
  rig.Create("anvil.ent", "Anvil", kes::cMath::MatrixTranslate(vHead + cVector3f(0, 3, 0)));
  REQUIRE(rig.Player()->GetHealth() == 100);
  for (int i = 0; i < 120 && rig.Player()->GetHealth() == 100; ++i) rig.Steps(1);
  CHECK(rig.Player()->GetHealth() < 100);
  CHECK(rig.Player()->GetDamage()->IsActive());
}

TEST_CASE("a shipped item file is loaded by the item loader into a world item") {
  entityrig::cEntityRig rig;
  auto* pKey = dynamic_cast<cGameItem*>(rig.Create("item_key.ent", "Key1", cMatrixf::Identity));
  REQUIRE(pKey != nullptr);
  CHECK(pKey->GetType() == eGameEntityType_Item);
  CHECK(pKey->GetSubType() == "normal");
  // What only the item loader reads from the file's GAME element.
  CHECK(pKey->GetImageFile() == "item_key.bmp");
  // The entity base carries the item's reach and interaction.
  iGameEntity* pBase = pKey;
  CHECK(pBase->mbHasInteraction);
  CHECK(pBase->mfMaxInteractDist == 2);
  CHECK(pBase->mfMaxExamineDist == 4);
  CHECK(pKey->GetBodies()[0]->GetUserData() == pKey);
}
