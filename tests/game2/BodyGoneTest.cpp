// A body the player holds, threw or looks at may go at any time: its entity removed (a script, the
// inventory, a break), the body destroyed by its world without a word to the player (also from a
// listener inside a step), or the map left. Nothing the player keeps then reads it: a hold ends as
// the removal of its entity ends it, the thrown and picked bodies read null, and the game steps
// and saves on.
#include <doctest/doctest.h>

#include <algorithm>
#include <string>

#include "EntityRig.h"
#include "GameObject.h"
#include "MapHandler.h"
#include "PlayerGlobalSave.h"
#include "PlayerPickRayCallback.h"
#include "SaveGameTypes.h"
#include "math/Math.h"
#include "physics/CharacterBody.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "scene/Camera3D.h"
#include "scene/World3D.h"
#include "system/SerializeClass.h"

using kes::cVector3f;

namespace {

constexpr float kStep = 1.0f / 60;

/// The entity rig with a floor and the player standing on it at the origin.
struct cGoneRig : entityrig::cEntityRig {
  cGoneRig() { EnterFloor(); }

  void EnterFloor() {
    StandPlayerOnFloor();
    GameSteps(30);
  }
  kes::iPhysicsWorld* Physics() { return mpWorld->GetPhysicsWorld(); }
  /// A crate entity floating 1.2 m ahead of the camera.
  cGameObject* CrateAhead() {
    auto* pCrate = dynamic_cast<cGameObject*>(Create("crate.ent", "Crate", kes::cMath::MatrixTranslate(Ahead(1.2f))));
    REQUIRE(pCrate != nullptr);
    pCrate->GetBodies()[0]->SetGravity(false);
    return pCrate;
  }
  /// A box body of no entity floating afDist ahead of the camera.
  kes::iPhysicsBody* BoxAhead(const char* asName, float afDist) {
    kes::iPhysicsBody* pBody =
        Physics()->CreateBody(asName, Physics()->CreateBoxShape(cVector3f(0.4f, 0.4f, 0.4f), nullptr));
    pBody->SetMass(2);
    pBody->SetGravity(false);
    pBody->SetPosition(Ahead(afDist));
    return pBody;
  }
  /// The map handler removes the entity as a script's removal does, in its update.
  void RemoveEntity(iGameEntity* apEntity) {
    init.mpMapHandler->RemoveGameEntity(apEntity);
    mvEntities.erase(std::find(mvEntities.begin(), mvEntities.end(), apEntity));
    init.mpMapHandler->Update(0);
  }
  /// The map's state and the player's into save files; the player's state as saved.
  ePlayerState Save() {
    cSavedWorld saved;
    init.mpMapHandler->AddSaveData(&saved);
    const std::string sDir = kestest::MakeTempDir("body_gone");
    CHECK(kes::cSerializeClass::SaveToFile(&saved, kestest::W(sDir + "/saved_world.xml"), "SaveGame"));
    cPlayer_GlobalSave player;
    Player()->SaveToGlobal(&player);
    CHECK(kes::cSerializeClass::SaveToFile(&player, kestest::W(sDir + "/player.xml"), "SaveGame"));
    return static_cast<ePlayerState>(player.mState);
  }
};

/// A body's listener that destroys another body at the first contact it reports.
class cDestroyOnContact : public kes::iPhysicsBodyCallback {
 public:
  cDestroyOnContact(kes::iPhysicsWorld* apWorld, kes::iPhysicsBody* apVictim) : mpWorld(apWorld), mpVictim(apVictim) {}
  bool OnBeginCollision(kes::iPhysicsBody*, kes::iPhysicsBody*) override { return true; }
  void OnCollide(kes::iPhysicsBody*, kes::iPhysicsBody*, kes::cPhysicsContactData*) override {
    if (mpVictim == nullptr) return;
    mbSteppingThen = mpWorld->IsStepping();
    mpWorld->DestroyBody(mpVictim);
    mpVictim = nullptr;
  }
  bool Fired() const { return mpVictim == nullptr; }
  bool mbSteppingThen = false;

 private:
  kes::iPhysicsWorld* mpWorld;
  kes::iPhysicsBody* mpVictim;
};

enum eHold { eHold_Grab, eHold_GrabFromInteractMode, eHold_Move, eHold_Push, eHold_Thrown, eHold_Picked };
enum eGone { eGone_EntityRemoved, eGone_BodyDestroyed, eGone_DestroyedInStep, eGone_MapLeft };

}  // namespace

TEST_CASE("a body held, thrown or looked at that goes leaves the player in the normal state, and the game saves") {
  const struct {
    const char* msHold;
    eHold mHold;
  } kHolds[] = {
      {"grabbed", eHold_Grab},  {"grabbed from interact mode", eHold_GrabFromInteractMode},
      {"moved", eHold_Move},    {"pushed", eHold_Push},
      {"thrown", eHold_Thrown}, {"looked at", eHold_Picked},
  };
  const struct {
    const char* msGone;
    eGone mGone;
  } kGones[] = {
      {"its entity is removed", eGone_EntityRemoved},
      {"its world destroys it without a word", eGone_BodyDestroyed},
      {"a listener destroys it inside a step", eGone_DestroyedInStep},
      {"the map is left", eGone_MapLeft},
  };
  for (const auto& hold : kHolds) {
    for (const auto& gone : kGones) {
      INFO((std::string(hold.msHold) + ", then " + gone.msGone));
      cGoneRig rig;
      cPlayer* pPlayer = rig.Player();
      // An entity's body goes with its entity; a plain body alone.
      cGameObject* pCrate = gone.mGone == eGone_EntityRemoved ? rig.CrateAhead() : nullptr;
      kes::iPhysicsBody* pBody = pCrate ? pCrate->GetBodies()[0] : rig.BoxAhead("Box", 1.2f);

      // As the look step and interact leave it: the pick on the body, the reach noted.
      entityrig::PlayerPicks(pPlayer, pBody, 1.2f);
      pPlayer->GetPickRay()->mvPickedPos = pBody->GetWorldPosition();
      REQUIRE(pPlayer->GetPickedBody() == pBody);
      if (hold.mHold != eHold_Picked) {
        if (hold.mHold == eHold_GrabFromInteractMode) pPlayer->ChangeState(ePlayerState_InteractMode);
        pPlayer->mpInteractBody = pBody;
        pPlayer->mfCurrentMaxInteractDist = 2.5f;
        pPlayer->mbCanBeThrown = true;
        const ePlayerState state = hold.mHold == eHold_Move   ? ePlayerState_Move
                                   : hold.mHold == eHold_Push ? ePlayerState_Push
                                                              : ePlayerState_Grab;
        pPlayer->ChangeState(state);
        REQUIRE(pPlayer->GetHeldBody() == pBody);
        rig.GameSteps(2);
        REQUIRE(pPlayer->GetHeldBody() == pBody);
        if (hold.mHold == eHold_Thrown) {
          pPlayer->StartExamine();
          REQUIRE(pPlayer->GetState() == ePlayerState_Normal);
          REQUIRE(pPlayer->GetThrownBody() == pBody);
        }
      }

      switch (gone.mGone) {
        case eGone_EntityRemoved:
          rig.RemoveEntity(pCrate);
          break;
        case eGone_BodyDestroyed:
          rig.Physics()->DestroyBody(pBody);
          break;
        case eGone_DestroyedInStep: {
          // A second box overlapping the first reports the contact in the next step.
          kes::iPhysicsBody* pOther = rig.BoxAhead("Other", 1.3f);
          auto* pListener = new cDestroyOnContact(rig.Physics(), pBody);
          pOther->AddBodyCallback(pListener);
          for (int i = 0; i < 10 && !pListener->Fired(); ++i) rig.mpWorld->Update(kStep);
          REQUIRE(pListener->Fired());
          CHECK(pListener->mbSteppingThen);
          pOther->RemoveBodyCallback(pListener);
          delete pListener;
          break;
        }
        case eGone_MapLeft:
          pPlayer->OnWorldExit();
          rig.ChangeToNewMap();
          rig.EnterFloor();
          break;
      }
      // Read at once, before anyone is told: none of them is the body.
      CHECK(pPlayer->GetHeldBody() == nullptr);
      CHECK(pPlayer->GetThrownBody() == nullptr);
      CHECK(pPlayer->GetPickedBody() == nullptr);
      rig.GameSteps(3);
      const ePlayerState expected =
          hold.mHold == eHold_GrabFromInteractMode ? ePlayerState_InteractMode : ePlayerState_Normal;
      CHECK(pPlayer->GetState() == expected);
      CHECK(pPlayer->GetHeldBody() == nullptr);
      CHECK(pPlayer->mpInteractBody == nullptr);
      CHECK(pPlayer->GetThrownBody() == nullptr);
      CHECK(pPlayer->GetPickedBody() == nullptr);
      // The next body made, perhaps at the same address, is none of them.
      kes::iPhysicsBody* pNext = rig.BoxAhead("Next", 5);
      CHECK(pPlayer->GetThrownBody() != pNext);
      CHECK_FALSE(pPlayer->mpInteractBody.Is(pNext));
      rig.GameSteps(2);
      CHECK(rig.Save() == expected);

      // The hand takes hold again as before.
      kes::iPhysicsBody* pAgain = rig.BoxAhead("Again", 1.2f);
      pPlayer->mpInteractBody = pAgain;
      pPlayer->mfCurrentMaxInteractDist = 2.5f;
      pPlayer->GetPickRay()->mvPickedPos = pAgain->GetWorldPosition();
      pPlayer->ChangeState(ePlayerState_Grab);
      rig.GameSteps(2);
      CHECK(pPlayer->GetHeldBody() == pAgain);
      pPlayer->ChangeState(ePlayerState_Normal);
    }
  }
}
