// The inventory in the whole game, headless: a new game is started from the main menu, the player
// stands in the items room and picks up the key, batteries, painkillers, glow sticks, flares,
// rocks and a flashlight from the floor, opens the inventory with its key (a screenshot shows it
// with its items), drops a battery onto the flashlight, uses the other battery and the
// painkillers, closes the inventory and clicks the closet door with the key only carried: it says
// it is locked, names its key, and rattles. Then the inventory again: the key double-clicked,
// and the door clicked with the key in hand: the map script's use callback unlocks the door,
// which swings open, and its locked line goes at once.
#include <doctest/doctest.h>

#include <cmath>
#include <string>

#include "GameItemType.h"
#include "GameSwingDoor.h"
#include "Inventory.h"
#include "InventoryItem.h"
#include "InventoryWidgets.h"
#include "PhaseRig.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"
#include "resources/Resources.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/String.h"

namespace {

// Between the item row on the floor (z 5.5) and the doors, facing the row.
const kes::cVector3f kItemsView(120, 0, 7.5f);
// Before the closet door in the east wall (x 126, z 2.4..3.6), facing it.
const kes::cVector3f kClosetDoorView(125.0f, 0.05f, 3.0f);
constexpr float kFaceEast = -1.5707963f;

const char* const kCarried[] = {"ItemsKey",   "ItemsBattery", "ItemsPainkillers", "ItemsGlowstick",
                                "ItemsFlare", "ItemsRock",    "ItemsFlashlight"};

class cInventoryDriver : public phaserig::cPhaseDriver {
 public:
  explicit cInventoryDriver(cInit* apInit) : cPhaseDriver("InventoryPlayDriver", apInit, 30.0) {
    HoldAt(kItemsView, 0, -0.5f);
  }

  int mlPickedUp = 0;
  bool mbOpenedByKey = false;
  float mfPowerAfterCombine = 0;
  int mlBatteriesAfterCombine = 0;
  float mfPowerAfterBattery = 0;
  bool mbBatteriesUsedUp = false;
  float mfHealthAfterPainkillers = 0;
  bool mbInUseState = false;
  bool mbInventoryClosedForUse = false;
  bool mbKeyInHand = false;
  bool mbDoorPicked = false;
  bool mbUnlocked = false;
  float mfDoorAngle = 0;
  /// The door clicked with the key only carried: it was picked, said it is locked and rattled; and
  /// whether it still said so when the key was used on it, and right after.
  bool mbLockedDoorPicked = false, mbSaidLocked = false, mbRattled = false;
  bool mbSaysLockedBeforeKey = false, mbSaysLockedAfterKey = true;
  kes::tWString msClosetLocked, msKeyName;

 private:
  cGameSwingDoor* Door() { return dynamic_cast<cGameSwingDoor*>(Entity("ItemsLockedDoor")); }
  kes::tWString ClosetLocked() { return mpInit->mpGame->GetResources()->Translate("ItemsRoom", "ClosetLocked"); }

  /// Puts the inventory's pointer on the item's slot; false when no slot holds it.
  bool PointAt(const char* asItem) {
    cInventorySlot* pSlot = SlotOf(asItem);
    if (pSlot == nullptr) return false;
    const kes::cRect2f& rect = pSlot->GetRect();
    Inventory()->SetMousePos(kes::cVector2f(rect.x + rect.w / 2, rect.y + rect.h / 2));
    return true;
  }
  void DoubleClick(const char* asItem) {
    if (PointAt(asItem)) Inventory()->OnDoubleClick(kes::eMButton_Left);
  }
  /// The player stands at avFeet looking along afYaw, a little down.
  void StandAt(const kes::cVector3f& avFeet, float afYaw) {
    LetGo();
    cPlayer* pPlayer = mpInit->mpPlayer;
    pPlayer->GetCharacterBody()->SetFeetPosition(avFeet);
    pPlayer->GetCharacterBody()->SetYaw(afYaw);
    pPlayer->GetCamera()->SetYaw(afYaw);
    pPlayer->GetCharacterBody()->SetPitch(-0.5f);
    pPlayer->GetCamera()->SetPitch(-0.5f);
  }

  bool RunPhase(int alPhase) override {
    cPlayer* pPlayer = mpInit->mpPlayer;
    switch (alPhase) {
      case 0:
        // The map script has locked the door and set the use and combine callbacks.
        if (Door() == nullptr) return false;
        Wait(1.0);  // the items settle on the floor
        return true;
      case 1:
        for (const char* sItem : kCarried)
          if (Interact(sItem) && Inventory()->GetItem(sItem)) ++mlPickedUp;
        Wait(0.5);
        return true;
      case 2:
        playrig::PushKey(SDL_SCANCODE_TAB, SDLK_TAB, true);
        return true;
      case 3:
        playrig::PushKey(SDL_SCANCODE_TAB, SDLK_TAB, false);
        return true;
      case 4:
        mbOpenedByKey = Inventory()->IsActive();
        Shot("inventory", 1.0);
        return true;
      case 5:  // a battery dragged onto the flashlight
        pPlayer->SetPower(20);
        pPlayer->SetHealth(40);
        if (!PointAt("ItemsBattery")) return true;
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        Wait(0.1);
        return true;
      case 6:
        PointAt("ItemsFlashlight");
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        Wait(0.1);
        return true;
      case 7: {
        mfPowerAfterCombine = pPlayer->GetPower();
        cInventoryItem* pBatteries = Inventory()->GetItem("ItemsBattery");
        mlBatteriesAfterCombine = pBatteries ? pBatteries->GetCount() : 0;
        pPlayer->SetPower(60);
        DoubleClick("ItemsBattery");
        mfPowerAfterBattery = pPlayer->GetPower();
        mbBatteriesUsedUp = Inventory()->GetItem("ItemsBattery") == nullptr;
        DoubleClick("ItemsPainkillers");
        mfHealthAfterPainkillers = pPlayer->GetHealth();
        Wait(0.2);
        return true;
      }
      case 8:  // the inventory closed, and the closet door tried with the key only carried
        playrig::PushKey(SDL_SCANCODE_TAB, SDLK_TAB, true);
        return true;
      case 9:
        playrig::PushKey(SDL_SCANCODE_TAB, SDLK_TAB, false);
        StandAt(kClosetDoorView, kFaceEast);
        pPlayer->SetCrossHairPos(kes::cVector2f(400, 300));  // aimed at the middle of the door
        Wait(0.5);
        return true;
      case 10:
        mbLockedDoorPicked = pPlayer->GetPickedBody() && pPlayer->GetPickedBody()->GetUserData() == Door();
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        return true;
      case 11:  // it says it is locked and what it wants, and rattles in its lock
        if (PhaseTime() < 0.1) return false;
        mbSaidLocked = SubTitleShows(ClosetLocked());
        msClosetLocked = ClosetLocked();
        msKeyName = mpInit->mpGame->GetResources()->Translate("Items", "key_Name");
        mbRattled = SoundPlays("door_locked");
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        return true;
      case 12:  // the inventory opened again, and the key double-clicked with the mouse to take it out
        playrig::PushKey(SDL_SCANCODE_TAB, SDLK_TAB, true);
        return true;
      case 13:
        playrig::PushKey(SDL_SCANCODE_TAB, SDLK_TAB, false);
        return true;
      case 14:
        PointAt("ItemsKey");
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        return true;
      case 15:
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        return true;
      case 16:
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        return true;
      case 17: {
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        mbInventoryClosedForUse = !Inventory()->IsActive();
        mbInUseState = pPlayer->GetState() == ePlayerState_UseItem;
        cInventoryItem* pHeld = pPlayer->mpCurrentItem;
        mbKeyInHand = pHeld && pHeld->GetName() == "ItemsKey";
        Wait(0.3);
        return true;
      }
      case 18:  // the door clicked with the key while its locked line still shows
        mbDoorPicked = pPlayer->GetPickedBody() && pPlayer->GetPickedBody()->GetUserData() == Door();
        mbSaysLockedBeforeKey = SubTitleShows(ClosetLocked());
        playrig::PushMouseButton(SDL_BUTTON_LEFT, true);
        return true;
      case 19:
        playrig::PushMouseButton(SDL_BUTTON_LEFT, false);
        mbUnlocked = Door() && !Door()->GetLocked();
        mbSaysLockedAfterKey = SubTitleShows(ClosetLocked());
        Wait(2.0);
        return true;
      case 20: {
        kes::iPhysicsWorld* pPhysics = mpInit->mpGame->GetScene()->GetWorld3D()->GetPhysicsWorld();
        kes::iPhysicsJoint* pHinge = pPhysics->GetJoint("ItemsLockedDoor_Hinge");
        mfDoorAngle = pHinge ? std::fabs(pHinge->GetAngle()) : 0;
        Finish();
        return true;
      }
      default:
        return false;
    }
  }
};

}  // namespace

TEST_CASE("the player picks up items, opens the inventory and uses, combines and spends them") {
  playrig::cPlayRun run("inventoryplay_home");
  cInventoryDriver driver(run.Root());
  const std::string sLog = phaserig::PlayChecked(run, driver);

  // The closet's door clicked with its key only carried: it said it is locked and which key it
  // wants, by the key's own name, and rattled in its lock.
  CHECK(driver.mbLockedDoorPicked);
  CHECK(driver.mbSaidLocked);
  CHECK(driver.mbRattled);
  INFO("the door says '" << kes::cString::To8Char(driver.msClosetLocked) << "', the key is '"
                         << kes::cString::To8Char(driver.msKeyName) << "'");
  CHECK_FALSE(driver.msKeyName.empty());
  CHECK(driver.msClosetLocked.find(driver.msKeyName) != kes::tWString::npos);

  CHECK(driver.mlPickedUp == 7);
  CHECK(driver.mbOpenedByKey);
  // One of the two batteries charged the flashlight by 50 and the script heard of the pair.
  CHECK(driver.mfPowerAfterCombine == doctest::Approx(70));
  CHECK(driver.mlBatteriesAfterCombine == 1);
  CHECK(sLog.find("Combined 'ItemsFlashlight' with 'ItemsBattery'") != std::string::npos);
  CHECK(driver.mfPowerAfterBattery == doctest::Approx(100));
  CHECK(driver.mbBatteriesUsedUp);
  CHECK(driver.mfHealthAfterPainkillers == doctest::Approx(100));
  // The key: the inventory closed to use it, the player clicked the door with it in hand, and
  // the script's callback unlocked and opened the door.
  CHECK(driver.mbInventoryClosedForUse);
  CHECK(driver.mbInUseState);
  CHECK(driver.mbKeyInHand);
  CHECK(driver.mbDoorPicked);
  CHECK(driver.mbUnlocked);
  CHECK(sLog.find("Used 'ItemsKey' on 'ItemsLockedDoor'") != std::string::npos);
  CHECK(driver.mfDoorAngle > 0.8f);
  // Its locked line, still showing when the key was used, went with the lock.
  CHECK(driver.mbSaysLockedBeforeKey);
  CHECK_FALSE(driver.mbSaysLockedAfterKey);

  phaserig::CheckShots(driver.mShots, "inventoryplay", {"inventory"});
}
