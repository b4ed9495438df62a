// The inventory screen: layout, pointer, message band, dragging between slots, combining, using,
// equipping, the battery and health widgets, fading and drawing.

#include "InventoryRig.h"

using invtest::cInventoryRig;

namespace {

/// An open screen over a flashlight (slot 0), one battery (slot 1), a key (slot 2) and a stack of
/// two painkillers (slot 3).
struct cScreenFixture {
  cInventoryRig rig{"inv_screen"};
  cInventory& inv = rig.Inv();

  cScreenFixture() {
    rig.WriteItemFile("flashlight", "ItemType=\"flashlight\" NameCat=\"Inventory\" NameEntry=\"Flashlight\"");
    rig.WriteItemFile("battery", "ItemType=\"battery\" HasCount=\"true\"");
    rig.WriteItemFile("key", "ItemType=\"normal\" NameCat=\"Inventory\" NameEntry=\"Key\"");
    rig.WriteItemFile("painkillers", "ItemType=\"painkillers\" HasCount=\"true\" Count=\"2\"");
    rig.targets.m_mapTexts["Inventory/Flashlight"] = L"Lamp";
    rig.targets.m_mapTexts["Inventory/Key"] = L"Key";
    rig.targets.m_mapTexts["Inventory/Off"] = L"off";
    for (int i = 1; i <= 5; ++i) {
      rig.targets.m_mapTexts["Inventory/CannotCombineItems" + std::to_string(i)] = L"cannot combine";
      rig.targets.m_mapTexts["Inventory/CannotUseItem" + std::to_string(i)] = L"cannot use";
    }
    REQUIRE(inv.AddItemFromFile("flashlight", "flashlight", -1));
    REQUIRE(inv.AddItemFromFile("battery", "battery", -1));
    REQUIRE(inv.AddItemFromFile("key", "key", -1));
    REQUIRE(inv.AddItemFromFile("painkillers", "painkillers", -1));
    rig.targets.mlCrossHair = 3;
    inv.SetActive(true);
    rig.targets.Take();
  }
};

}  // namespace

TEST_CASE("the screen lays out 24 grid slots, 9 equip slots and the two tall widgets") {
  cInventoryRig rig("inv_layout");
  const auto& slots = rig.Inv().GetSlots();
  REQUIRE(slots.size() == 33);
  const struct {
    int mlSlot;
    float mfX, mfY;
  } kCases[] = {{0, 207.5f, 89},   {5, 592.5f, 89}, {6, 207.5f, 158},
                {23, 592.5f, 296}, {24, 53.5f, 15}, {32, 669.5f, 15}};
  for (const auto& c : kCases) {
    CAPTURE(c.mlSlot);
    const kes::cRect2f& r = slots[c.mlSlot]->GetRect();
    CHECK(r.x == c.mfX);
    CHECK(r.y == c.mfY);
    CHECK(r.w == 77);
    CHECK(r.h == 66);
    CHECK(slots[c.mlSlot]->IsEquip() == (c.mlSlot >= 24));
  }
  CHECK(rig.Inv().GetEquipSlot(8) == slots[32]);
  const iInventoryWidget* pBattery = rig.Inv().GetWidgets().back();
  CHECK(pBattery->GetRect().y == 227);  // the health widget is last
  CHECK(pBattery->GetZ() == 30);
}

TEST_CASE("opening keeps the crosshair to give back; the pointer is clamped and frozen under the band") {
  cInventoryRig rig("inv_pointer");
  cInventory& inv = rig.Inv();
  rig.targets.mlCrossHair = 2;
  inv.SetActive(true);
  CHECK(rig.targets.mlCrossHair == 5);
  CHECK(inv.GetMousePos() == kes::cVector2f(400, 300));
  inv.AddMousePos(kes::cVector2f(10, 0));
  rig.targets.mlCrossHair = 4;
  inv.SetActive(true);  // already open: nothing changes
  CHECK(inv.GetMousePos() == kes::cVector2f(410, 300));

  inv.AddMousePos(kes::cVector2f(-1000, 1000));
  CHECK(inv.GetMousePos() == kes::cVector2f(0, 600));
  CHECK(rig.targets.mvCrossHairPos == kes::cVector2f(0, 600));
  inv.AddMousePos(kes::cVector2f(2000, -2000));
  CHECK(inv.GetMousePos() == kes::cVector2f(800, 0));

  inv.SetMessage(L"band");
  CHECK(rig.targets.mlCrossHair == 10);
  inv.AddMousePos(kes::cVector2f(-100, 100));
  CHECK(inv.GetMousePos() == kes::cVector2f(800, 0));
  // The first press only hides the band.
  inv.OnMouseDown(kes::eMButton_Left);
  CHECK_FALSE(inv.IsMessageActive());
  CHECK(rig.targets.mlCrossHair == 5);
  CHECK(inv.IsActive());

  inv.SetMessage(L"band");
  inv.OnInventoryDown();
  CHECK(inv.IsActive());
  inv.OnInventoryDown();
  CHECK_FALSE(inv.IsActive());
  CHECK(rig.targets.mlCrossHair == 2);
  CHECK(inv.GetMousePos() == kes::cVector2f(400, 300));
}

TEST_CASE("dragging moves items between slots and a release elsewhere drops or returns them") {
  cScreenFixture fx;
  cInventoryRig& rig = fx.rig;
  cInventory& inv = fx.inv;

  rig.Drag(2, 10);
  CHECK(rig.SlotItem(10) == "key");
  CHECK(rig.SlotItem(2) == "-");
  // The right button lifts nothing.
  rig.PointAtSlot(10);
  inv.OnMouseDown(kes::eMButton_Right);
  CHECK(inv.GetDraggedItem() == nullptr);

  // Released over empty screen: the counted battery goes back, the key is dropped into the world.
  const struct {
    int mlSlot;
    const char* msItem;
    bool mbDropped;
  } kCases[] = {{1, "battery", false}, {10, "key", true}};
  for (const auto& c : kCases) {
    CAPTURE(c.mlSlot);
    rig.PointAtSlot(c.mlSlot);
    inv.OnMouseDown(kes::eMButton_Left);
    rig.PointAt(790, 590);
    inv.OnMouseUp(kes::eMButton_Left);
    CHECK(inv.GetDraggedItem() == nullptr);
    CHECK((rig.SlotItem(c.mlSlot) == c.msItem) != c.mbDropped);
    CHECK((inv.GetItem(c.msItem) == nullptr) == c.mbDropped);
    CHECK(rig.targets.Called(std::string("drop ") + c.msItem + ".ent " + c.msItem) == c.mbDropped);
  }

  // A press on the shared edge of two slots reaches both, left first: the right one's item ends
  // in the hand.
  rig.PointAt(207.5f + 77, 100);
  inv.OnMouseDown(kes::eMButton_Left);
  CHECK(inv.GetDraggedItem() == inv.GetItem("battery"));
  CHECK(inv.GetDragSourceSlot() == inv.GetSlots()[1]);
}

TEST_CASE("dropping one item on another combines them and never swaps") {
  cScreenFixture fx;
  cInventoryRig& rig = fx.rig;
  cInventory& inv = fx.inv;
  rig.targets.mbHasFlashlight = true;
  rig.targets.mfPower = 30;
  inv.AddCombineCallback("flashlight", "battery", "OnCharge");

  // Key onto flashlight: neither kind deals with it, no callback: the band says so.
  rig.Drag(2, 0);
  CHECK(rig.SlotItem(0) == "flashlight");
  CHECK(rig.SlotItem(2) == "key");
  CHECK(inv.IsMessageActive());
  CHECK(inv.GetMessage() == L"cannot combine");
  inv.OnInventoryDown();

  // The last battery onto the flashlight charges it and is used up; the callback still runs with
  // the slot item first.
  rig.Drag(1, 0);
  CHECK(rig.targets.mfPower == 80);
  CHECK(inv.GetItem("battery") == nullptr);
  CHECK(rig.SlotItem(1) == "-");
  CHECK(rig.targets.Called("sound player_load_battery"));
  CHECK(rig.targets.Called("run OnCharge(\"flashlight\", \"battery\", 0)"));
  CHECK_FALSE(inv.IsMessageActive());
}

TEST_CASE("double clicks use items and number keys equip or use them") {
  cScreenFixture fx;
  cInventoryRig& rig = fx.rig;
  cInventory& inv = fx.inv;

  // The flashlight's action keeps the screen open.
  rig.PointAtSlot(0);
  inv.OnMouseDown(kes::eMButton_Left);
  inv.OnMouseUp(kes::eMButton_Left);
  inv.OnMouseDown(kes::eMButton_Left);
  inv.OnDoubleClick(kes::eMButton_Left);
  CHECK(rig.targets.Called("flashlight button"));
  CHECK(rig.SlotItem(0) == "flashlight");
  CHECK(inv.GetDraggedItem() == nullptr);
  CHECK(inv.IsActive());

  // A use callback with no object runs first and closes the screen.
  inv.AddUseCallback("key", "", "OnKey");
  rig.PointAtSlot(2);
  inv.OnDoubleClick(kes::eMButton_Left);
  CHECK(rig.targets.Called("run OnKey(\"key\", \"\")"));
  CHECK_FALSE(inv.IsActive());

  // Number keys over a slot exchange it with that equip slot.
  inv.SetActive(true);
  rig.PointAtSlot(3);
  inv.OnShortcutDown(4);
  CHECK(rig.SlotItem(28) == "painkillers");
  CHECK(rig.SlotItem(3) == "-");
  rig.PointAtSlot(0);
  inv.OnShortcutDown(4);
  CHECK(rig.SlotItem(28) == "flashlight");
  CHECK(rig.SlotItem(0) == "painkillers");
  rig.PointAtSlot(28);
  inv.OnShortcutDown(4);
  CHECK(rig.SlotItem(28) == "flashlight");

  // Closed: the key uses the equip slot's item; an empty equip slot does nothing.
  inv.SetActive(false);
  rig.targets.Take();
  inv.OnShortcutDown(4);
  inv.OnShortcutDown(5);
  CHECK(rig.targets.Take() == std::vector<std::string>{"flashlight button"});
}

TEST_CASE("the battery widget shows the charge and takes batteries") {
  cScreenFixture fx;
  cInventoryRig& rig = fx.rig;
  cInventory& inv = fx.inv;
  const iInventoryWidget* pBattery = *std::next(inv.GetWidgets().begin(), 33);
  inv.Update(1);
  rig.targets.mbHasFlashlight = false;

  // Before the flashlight is found: only its base image, no text, no battery taken.
  rig.Frame();
  CHECK(rig.targets.Draws("img inventory_battery").empty());
  rig.PointAt(pBattery->GetRect().x + 10, pBattery->GetRect().y + 10);
  inv.Update(0.1f);
  CHECK_FALSE(inv.GetDrawText());

  rig.targets.mbHasFlashlight = true;
  const struct {
    float mfPower;
    const char* msBar;
  } kCases[] = {{0, "img inventory_battery_meter_bar.bmp 156.5,207,5 21x0 1,0,0,1"},
                {50, "img inventory_battery_meter_bar.bmp 156.5,156,5 21x51 0.5,0.5,0,1"},
                {100, "img inventory_battery_meter_bar.bmp 156.5,105,5 21x102 0,1,0,1"}};
  for (const auto& c : kCases) {
    CAPTURE(c.mfPower);
    rig.targets.mfPower = c.mfPower;
    rig.Frame();
    CHECK(rig.targets.Draws("img inventory_battery_meter_bar.bmp") ==
          std::vector<std::string>{"img inventory_battery_meter_bar.bmp 156.5,105,4 21x102 0,0,0,1", c.msBar});
  }

  // A battery dropped on it charges the flashlight and goes back to its slot.
  rig.targets.mfPower = 10;
  REQUIRE(inv.AddItemFromFile("battery", "battery", -1));
  rig.PointAtSlot(1);
  inv.OnMouseDown(kes::eMButton_Left);
  rig.PointAt(pBattery->GetRect().x + 10, pBattery->GetRect().y + 10);
  inv.OnMouseUp(kes::eMButton_Left);
  CHECK(rig.targets.mfPower == 60);
  CHECK(rig.SlotItem(1) == "battery");
  CHECK(inv.GetItem("battery")->GetCount() == 1);
}

TEST_CASE("the health widget shows the health band and uses items on the player") {
  cScreenFixture fx;
  cInventoryRig& rig = fx.rig;
  cInventory& inv = fx.inv;
  const iInventoryWidget* pHealth = inv.GetWidgets().back();
  inv.Update(1);

  const struct {
    float mfHealth;
    const char* msImage;
  } kCases[] = {{76, "fine"}, {75, "caution"}, {31, "caution"}, {30, "danger"}};
  for (const auto& c : kCases) {
    CAPTURE(c.mfHealth);
    rig.targets.mfHealth = c.mfHealth;
    rig.Frame();
    std::vector<std::string> vDraws = rig.targets.Draws("img inventory_health_");
    REQUIRE(vDraws.size() == 1);
    CHECK(vDraws[0].find(std::string("inventory_health_") + c.msImage + ".bmp 136.5,233,2 65x123") == 0 + 4);
  }

  auto DropOnHealth = [&](int alSlot) {
    rig.PointAtSlot(alSlot);
    inv.OnMouseDown(kes::eMButton_Left);
    rig.PointAt(pHealth->GetRect().x + 10, pHealth->GetRect().y + 10);
    inv.OnMouseUp(kes::eMButton_Left);
  };
  // Painkillers: one used, the other back in its slot.
  rig.targets.mfHealth = 40;
  DropOnHealth(3);
  CHECK(rig.targets.mfHealth == 100);
  CHECK(inv.GetItem("painkillers")->GetCount() == 1);
  CHECK(rig.SlotItem(3) == "painkillers");

  // A plain key without a "Player" callback: the band says it cannot be used, then the
  // droppable key lands in the world.
  DropOnHealth(2);
  CHECK(inv.GetMessage() == L"cannot use");
  CHECK(rig.targets.Called("drop key.ent key"));
  inv.OnInventoryDown();

  // A "Player" use callback runs and closes the screen; one with no object goes first. The
  // widget never takes the item: the release drops the droppable key as for any other place.
  REQUIRE(inv.AddItemFromFile("key", "key", 2));
  inv.AddUseCallback("key", "Player", "OnSelf");
  rig.targets.Take();
  DropOnHealth(2);
  CHECK(rig.targets.Take() == std::vector<std::string>{"run OnSelf(\"key\", \"Player\")", "drop key.ent key"});
  CHECK_FALSE(inv.IsActive());
  inv.SetActive(true);
  REQUIRE(inv.AddItemFromFile("key", "key", 2));
  inv.AddUseCallback("key", "", "OnAny");
  rig.targets.Take();
  DropOnHealth(2);
  CHECK(rig.targets.Take() == std::vector<std::string>{"run OnAny(\"key\", \"\")", "drop key.ent key"});
}

TEST_CASE("the screen fades at its rates and draws the pointer text with the key of the item's action") {
  cScreenFixture fx;
  cInventoryRig& rig = fx.rig;
  cInventory& inv = fx.inv;

  rig.PointAtSlot(0);
  inv.Update(0.1f);
  CHECK(inv.GetAlpha() == doctest::Approx(0.23f));
  CHECK(inv.GetTextAlpha() == doctest::Approx(0.28f));
  CHECK(inv.GetHoverName() == L"Lamp (F)");
  inv.SetMessage(L"band");
  inv.Update(0.1f);
  CHECK(inv.GetMessageAlpha() == doctest::Approx(0.27f));
  inv.OnInventoryDown();
  rig.PointAt(790, 590);
  inv.Update(0.05f);
  CHECK(inv.GetTextAlpha() == doctest::Approx(0.56f - 0.155f));
  CHECK(inv.GetMessageAlpha() == doctest::Approx(0.27f - 0.155f));
  inv.SetActive(false);
  inv.Update(0.1f);
  CHECK(inv.GetAlpha() == doctest::Approx(0.575f - 0.25f));
  CHECK(inv.GetTextAlpha() == doctest::Approx(0.56f - 0.155f));

  inv.SetActive(true);
  rig.PointAtSlot(0);
  inv.Update(1);
  rig.Frame();
  CHECK(rig.targets.Draws("img inventory_background.bmp") ==
        std::vector<std::string>{"img inventory_background.bmp 0,0,0 800x600 1,1,1,1"});
  CHECK(rig.targets.Draws("text Lamp (F)") ==
        std::vector<std::string>{"text Lamp (F) 400,460,10 1,1,1,1", "text Lamp (F) 401,461,9 0,0,0,1"});
  CHECK(rig.targets.Draws("text off 211.5,93,6").size() == 1);
  CHECK(rig.targets.Draws("img inventory_slot_equip1.bmp 53.5,15,1 77x66 1,1,1,0.23").size() == 1);
  CHECK(rig.targets.Draws("text 2 442.5,93,6").size() == 1);  // the painkillers' count

  rig.targets.mbRadioText = true;
  rig.Frame();
  CHECK(rig.targets.Draws("text Lamp").empty());
}
