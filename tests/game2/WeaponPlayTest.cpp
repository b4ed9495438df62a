// The melee weapon and the throwable item in the whole program, headless: the real root starts
// from a clean user folder with the shipped data set, a new game is started from the main menu,
// and a driver in the updater takes the player to the weapons room, equips the crowbar from the
// inventory, swings it at the vase (which breaks), then equips the rocks and throws one at the
// stacked crates. A shot with the crowbar wound up in hand is checked against its reference
// (KES_UPDATE_REFERENCES=1 rewrites it); the log's error lines are checked. The same play with
// other numbers of logic steps per drawn frame, on a busy machine too, leaves the game in the
// same state at every point and the rock in the same place.
#include <doctest/doctest.h>

#include <string>

#include "FrameShots.h"
#include "GameEntity.h"
#include "GameItemType.h"
#include "HudModel_WeaponMelee.h"
#include "Init.h"
#include "Inventory.h"
#include "InventoryItem.h"
#include "MapHandler.h"
#include "PhaseRig.h"
#include "PlayRig.h"
#include "Player.h"
#include "PlayerHands.h"
#include "PlayerState_Throw.h"
#include "PlayerState_WeaponMelee.h"
#include "ScreenRig.h"
#include "StepRig.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "math/Math.h"
#include "physics/PhysicsBody.h"
#include "scene/Camera3D.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace {

/// Game seconds after which the driver gives up and ends the game (which fails the test).
const double kTimeOut = 30.0;
const int kSeed = 5150;

class cWeaponDriver : public phaserig::cPhaseDriver {
 public:
  explicit cWeaponDriver(cInit* apInit) : cPhaseDriver("WeaponPlayDriver", apInit, kTimeOut) {
    mbFullShots = true;
  }

  bool mbMeleeEquipped = false;
  bool mbVaseBroken = false;
  bool mbThrowEquipped = false;
  bool mbThrown = false;
  bool mbTargetHit = false;
  bool mbRockStopped = false;
  kes::cVector3f mvRockAt;

 private:
  cPlayer* Player() { return mpInit->mpPlayer; }
  kes::cCamera3D* Camera() { return Player()->GetCamera(); }

  /// Adds the item from its entity file and uses it as the inventory's equip action does.
  cInventoryItem* Equip(const char* asItem, int alCount) {
    cInventory* pInventory = mpInit->mpInventory;
    if (!pInventory->AddItemFromFile(asItem, std::string(asItem) + ".ent", -1)) return nullptr;
    cInventoryItem* pItem = pInventory->GetItem(asItem);
    if (pItem == nullptr) return nullptr;
    pItem->SetCount(alCount);
    if (cGameItemType* pType = pInventory->GetItemType(pItem->GetItemType())) pType->OnAction(pItem, 0);
    return pItem;
  }

  kes::cVector3f Pos(const char* asName) {
    iGameEntity* pEntity = Entity(asName);
    return pEntity && !pEntity->GetBodies().empty() ? pEntity->GetBodies()[0]->GetWorldPosition()
                                                    : kes::cVector3f(0, 0, 0);
  }

  bool RunPhase(int alPhase) override {
    iPlayerState* pState = Player()->GetStateData(Player()->GetState());
    switch (alPhase) {
      case 0:
        kes::cMath::Randomize(kSeed);
        Player()->SetStartPos("WeaponsStart");
        Wait(0.5);
        return true;
      case 1: {  // the crowbar from the inventory, the vase held up before the camera
        Equip("item_crowbar", 1);
        mbMeleeEquipped = Player()->GetState() == ePlayerState_WeaponMelee &&
                          mpInit->mpPlayerHands->GetCurrentModel(1) == mpInit->mpPlayerHands->GetModel("Crowbar");
        Camera()->SetPitch(0);
        if (iGameEntity* pVase = Entity("WeaponsVase")) {
          pVase->GetBodies()[0]->SetGravity(false);
          pVase->GetBodies()[0]->SetPosition(Camera()->GetPosition() + Camera()->GetForward() * 0.9f);
        }
        Wait(0.6);
        return true;
      }
      case 2:  // wind up from the right
        pState->OnStartInteract();
        pState->OnAddYaw(0.05f);
        Wait(0.5);
        return true;
      case 3:  // the crowbar held wound up: the shot, of this step's frame
        Shot("wound up", 0);
        return true;
      case 4:  // and the swing to the left
        pState->OnAddYaw(-0.05f);
        Wait(0.6);
        return true;
      case 5: {  // the vase lies in pieces; the rocks come next
        mbVaseBroken = Entity("WeaponsVase") == nullptr && Entity("WeaponsVase_broken") != nullptr;
        // The shards are swept into a corner, out of the rock's way: where they land depends on
        // every random draw before them.
        if (iGameEntity* pShards = Entity("WeaponsVase_broken")) {
          for (kes::iPhysicsBody* pBody : pShards->GetBodies()) {
            pBody->SetLinearVelocity(kes::cVector3f(0, 0, 0));
            pBody->SetPosition(kes::cVector3f(66.5f, 0.3f, 1.0f));
          }
        }
        pState->OnStopInteract();
        Equip("item_rock", 2);
        Wait(1.0);
        return true;
      }
      case 6: {  // the rock comes up, aimed at the crates and fully charged
        mbThrowEquipped = Player()->GetState() == ePlayerState_Throw;
        mvTargetBefore[0] = Pos("WeaponsTarget1");
        mvTargetBefore[1] = Pos("WeaponsTarget2");
        // Aimed a little above the upper crate's middle, for the fall on the way.
        const kes::cVector3f vTo = mvTargetBefore[1] + kes::cVector3f(0, 0.3f, 0) - Camera()->GetPosition();
        // Faced squarely at the crates: the swings before may have turned the view.
        for (float fYaw : {std::atan2(-vTo.x, -vTo.z), std::atan2(vTo.x, vTo.z)}) {
          Camera()->SetYaw(fYaw);
          const kes::cVector3f vForward = Camera()->GetForward();
          if (vForward.x * vTo.x + vForward.z * vTo.z > 0) break;
        }
        const float fDown = std::atan2(-vTo.y, std::sqrt(vTo.x * vTo.x + vTo.z * vTo.z));
        Camera()->SetPitch(-fDown);
        if (Camera()->GetForward().y > 0) Camera()->SetPitch(fDown);
        pState->OnStartInteract();
        Wait(1.0);
        return true;
      }
      case 7: {  // the throw
        pState->OnStopInteract();
        mbThrown = Entity("Throw") != nullptr;
        Wait(1.5);
        return true;
      }
      case 8:
        for (int i = 0; i < 2; ++i) {
          const kes::cVector3f vAfter = Pos(i == 0 ? "WeaponsTarget1" : "WeaponsTarget2");
          // A crate six times the rock's mass gives way by a centimetre or two.
          if ((vAfter - mvTargetBefore[i]).Length() > 0.01f) mbTargetHit = true;
        }
        // The rock lies before the crates: it struck them and fell or bounced back off them,
        // not past them.
        mvRockAt = Pos("Throw");
        mbRockStopped = Entity("Throw") && mvRockAt.x < mvTargetBefore[0].x + 0.5f &&
                        (mvRockAt - mvTargetBefore[0]).Length() < 5.0f;
        return Finish();
      default:
        return false;
    }
  }

  kes::cVector3f mvTargetBefore[2];
};

}  // namespace

TEST_CASE("the crowbar breaks the vase and a thrown rock hits the crates in the whole game, however the steps fall on frames") {
  steprig::PlayEveryPattern("weaponplay_home", 30, [](playrig::cPlayRun& run, bool abFirst) {
    cWeaponDriver driver(run.Root());
    phaserig::PlayChecked(run, driver);
    CHECK(driver.mbMeleeEquipped);
    CHECK(driver.mbVaseBroken);
    CHECK(driver.mbThrowEquipped);
    CHECK(driver.mbThrown);
    CHECK(driver.mbTargetHit);
    INFO("rock at " << driver.mvRockAt.x << " " << driver.mvRockAt.y << " " << driver.mvRockAt.z);
    CHECK(driver.mbRockStopped);
    // Where the fixed seed and the fixed steps leave the rock.
    CHECK((driver.mvRockAt - kes::cVector3f(60.333f, 0.038f, 7.984f)).Length() < 0.01f);
    // The shot is of the frame of the step that wound the crowbar up; the reference was drawn
    // with one step a frame.
    if (abFirst) {
      REQUIRE(driver.mShots.count("wound up"));
      screenrig::CheckShot(driver.mShots["wound up"], "weapon_crowbar_wound_up");
    }
  });
}
