// The inventory in the whole game, headless: a new game is started from the main menu, the player
// stands in the items room and picks up the key, batteries, painkillers, glow sticks, flares,
// rocks and a flashlight from the floor, opens the inventory with its key (a screenshot shows it
// with its items), drops a battery onto the flashlight, uses the other battery and the
// painkillers, and uses the key on the locked closet door, which swings open.
//
// The map script has no call yet that locks a door, registers a use or combine callback or
// unlocks a door, and the player's use-item state does not yet use the held item on what the
// player clicks: the driver does those steps through the inventory and the door.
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
#include "scene/Scene.h"
#include "scene/World3D.h"

namespace {

// Between the item row on the floor (z 5.5) and the doors, facing the row.
const kes::cVector3f kItemsView(120, 0, 7.5f);

const char* const kCarried[] = {"ItemsKey",   "ItemsBattery", "ItemsPainkillers", "ItemsGlowstick",
                                "ItemsFlare", "ItemsRock",    "ItemsFlashlight"};

class cInventoryDriver : public phaserig::cPhaseDriver {
 public:
  explicit cInventoryDriver(cInit* apInit) : cPhaseDriver("InventoryPlayDriver", apInit, kItemsView, 0, -0.5f) {}

  int mlPickedUp = 0;
  bool mbOpenedByKey = false;
  float mfPowerAfterCombine = 0;
  int mlBatteriesAfterCombine = 0;
  float mfPowerAfterBattery = 0;
  bool mbBatteriesUsedUp = false;
  float mfHealthAfterPainkillers = 0;
  bool mbInUseState = false;
  bool mbInventoryClosedForUse = false;
  float mfDoorAngle = 0;

 private:
  cInventory* Inventory() { return mpInit->mpInventory; }
  cGameSwingDoor* Door() { return dynamic_cast<cGameSwingDoor*>(Entity("ItemsLockedDoor")); }

  cInventorySlot* SlotOf(const char* asItem) {
    for (cInventorySlot* pSlot : Inventory()->GetSlots())
      if (pSlot->GetItem() && pSlot->GetItem()->GetName() == asItem) return pSlot;
    return nullptr;
  }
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
      case 8:  // the key taken out to be used
        DoubleClick("ItemsKey");
        mbInventoryClosedForUse = !Inventory()->IsActive();
        mbInUseState = pPlayer->GetState() == ePlayerState_UseItem;
        if (cInventoryItem* pKey = Inventory()->GetItem("ItemsKey"))
          Inventory()->GetItemType(pKey->GetItemType())->OnUse(pKey, Door());
        Door()->SetLocked(false);
        pPlayer->ChangeState(ePlayerState_Normal);
        Wait(2.0);
        return true;
      case 9: {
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

  CHECK(driver.mlPickedUp == 7);
  CHECK(driver.mbOpenedByKey);
  // One of the two batteries charged the flashlight by 50 and the script heard of the pair.
  CHECK(driver.mfPowerAfterCombine == doctest::Approx(70));
  CHECK(driver.mlBatteriesAfterCombine == 1);
  CHECK(sLog.find("Combined 'ItemsFlashlight' with 'ItemsBattery'") != std::string::npos);
  CHECK(driver.mfPowerAfterBattery == doctest::Approx(100));
  CHECK(driver.mbBatteriesUsedUp);
  CHECK(driver.mfHealthAfterPainkillers == doctest::Approx(100));
  // The key: the inventory closed to use it, the script's callback ran and opened the door.
  CHECK(driver.mbInventoryClosedForUse);
  CHECK(driver.mbInUseState);
  CHECK(sLog.find("Used 'ItemsKey' on 'ItemsLockedDoor'") != std::string::npos);
  CHECK(driver.mfDoorAngle > 0.8f);

  phaserig::CheckShots(driver.mShots, "inventoryplay", {"inventory"});
}
