// The held items (stacking, slots, removal), the map scripts' callbacks and the saved record of
// the inventory, with the rest of the game recorded.

#include <tinyxml.h>

#include "InventoryRig.h"
#include "InventorySaveData.h"
#include "system/SerializeClass.h"

using invtest::cInventoryRig;

TEST_CASE("picked-up items stack by kind and sub type, never by name alone") {
  cInventoryRig rig("inv_stack");
  cInventory& inv = rig.Inv();
  inv.AddPickupCallback("battery_b", "OnB");

  auto pA = rig.WorldItem("battery_a", "ItemType=\"Battery\" HasCount=\"true\" Count=\"2\"");
  auto pB = rig.WorldItem("battery_b", "ItemType=\"battery\" HasCount=\"true\" Count=\"3\"");
  CHECK(inv.AddItem(pA.get()));
  CHECK(inv.AddItem(pB.get()));
  // One stack of five under the first name; the second name's pickup callback ran.
  REQUIRE(inv.GetItems().size() == 1);
  CHECK(inv.GetItem("battery_a")->GetCount() == 5);
  CHECK(rig.targets.Called("run OnB(\"battery_b\")"));
  CHECK(rig.targets.Called("subtitle  2 1"));

  // Same kind, another sub type (the file's MAIN element): a new stack in the next slot.
  rig.WriteItemFile("lamp_battery", "ItemType=\"battery\" HasCount=\"true\"", "lamp");
  CHECK(inv.AddItemFromFile("battery_e", "lamp_battery", -1));
  CHECK(inv.GetItems().size() == 2);
  CHECK(rig.SlotItem(1) == "battery_e");

  // Uncounted items never stack, even under one name; lookups find the first added.
  auto pKey1 = rig.WorldItem("key", "ItemType=\"normal\"");
  auto pKey2 = rig.WorldItem("key", "");
  inv.AddItem(pKey1.get());
  inv.AddItem(pKey2.get());
  CHECK(inv.GetItems().count("key") == 2);
  CHECK(inv.GetItem("key") == inv.GetSlots()[2]->GetItem());
  CHECK(inv.GetItem("Key") == nullptr);
}

TEST_CASE("items given by scripts go to the slot asked for, and removal clears every slot showing them") {
  cInventoryRig rig("inv_slots");
  cInventory& inv = rig.Inv();
  rig.WriteItemFile("key", "ItemType=\"normal\"");
  inv.AddPickupCallback("b", "OnB");
  inv.AddPickupCallback("c", "OnC");

  REQUIRE(inv.AddItemFromFile("a", "key", 3));
  CHECK(inv.AddItemFromFile("b", "key.ent", 3));
  // The earlier occupant stays held without a slot.
  CHECK(rig.SlotItem(3) == "b");
  CHECK(inv.GetItem("a") != nullptr);
  CHECK(rig.targets.Called("run OnB(\"b\")"));

  // Past the slot list: held, in no slot, no pickup callback.
  rig.targets.Take();
  CHECK(inv.AddItemFromFile("c", "key", 40));
  CHECK(inv.GetItem("c") != nullptr);
  CHECK(rig.targets.Take().empty());

  // While an item is in the hand, a given item never lands in the slot it came from.
  rig.Inv().SetActive(true);
  rig.PointAtSlot(3);
  inv.OnMouseDown(kes::eMButton_Left);
  REQUIRE(inv.GetDraggedItem() != nullptr);
  CHECK(inv.AddItemFromFile("d", "key", -1));
  CHECK(rig.SlotItem(0) == "d");
  CHECK(rig.SlotItem(3) == "-");

  // Removing the hand item empties the hand too.
  inv.GetSlots()[5]->SetItem(inv.GetDraggedItem());
  inv.RemoveItem(inv.GetDraggedItem());
  CHECK(inv.GetDraggedItem() == nullptr);
  CHECK(rig.SlotItem(5) == "-");
  CHECK(inv.GetItem("b") == nullptr);
}

TEST_CASE("bad item files are named in the log and add nothing") {
  cInventoryRig rig("inv_badfiles");
  cInventory& inv = rig.Inv();
  rig.targets.m_mapTexts["Inventory/Key"] = L"Key";
  kestest::WriteFile(rig.targets.msDir + "/broken.ent", "<Entity><MAIN");
  rig.WriteItemFile("food", "ItemType=\"food\"");
  rig.WriteItemFile("odd", "ItemType=\"spoon\" NameCat=\"Inventory\" NameEntry=\"Key\"");
  rig.WriteItemFile("noicon", "ImageFile=\"missing.bmp\" NameCat=\"Inventory\" NameEntry=\"Nope\"");
  rig.targets.msetMissingImages.insert("missing.bmp");
  inv.AddPickupCallback("x", "OnX");

  const struct {
    const char* msFile;
    bool mbAdded;
    const char* msLog;
  } kCases[] = {
      {"nowhere", false, "Entity file 'nowhere' was not found!"},
      {"broken", false, "Couldn't load '"},
      {"food", false, "Item type 5 does not exist!"},
      {"odd", true, "Unknown item type 'spoon' in '"},
      {"noicon", true, "Couldn't load image 'missing.bmp' of item '"},
      {"noicon", true, "No language text 'Inventory'/'Nope' for item file '"},
  };
  for (const auto& c : kCases) {
    CAPTURE(std::string(c.msLog));
    rig.targets.Take();
    CHECK(inv.AddItemFromFile("x", c.msFile, -1) == c.mbAdded);
    CHECK(rig.log.Has(c.msLog));
    CHECK(rig.targets.Called("run OnX(\"x\")") == c.mbAdded);
  }
  // An unknown kind is a normal item; a missing image leaves the item without one.
  CHECK(inv.GetItem("x")->GetItemType() == eGameItemType_Normal);
  CHECK(inv.GetItem("x")->GetGameName() == L"Key");
  CHECK(rig.log.Has("noicon.ent"));
}

TEST_CASE("callbacks run as exact script commands, by exact names") {
  cInventoryRig rig("inv_callbacks");
  cInventory& inv = rig.Inv();

  inv.AddPickupCallback("key", "First");
  inv.AddPickupCallback("key", "Second");
  inv.CheckPickupCallback("key");
  inv.CheckPickupCallback("Key");
  CHECK(rig.targets.Take() == std::vector<std::string>{"run First(\"key\")"});
  inv.RemovePickupCallback("First");
  inv.CheckPickupCallback("key");
  CHECK(rig.targets.Take() == std::vector<std::string>{"run Second(\"key\")"});

  inv.AddUseCallback("key", "door", "Old");
  inv.AddUseCallback("key", "door", "New");
  inv.AddUseCallback("key", "", "Anywhere");
  inv.RemoveUseCallback("Old");
  CHECK(inv.CheckUseCallback("key", "door"));
  CHECK(inv.CheckUseCallback("key", ""));
  CHECK_FALSE(inv.CheckUseCallback("key", "Door"));
  CHECK(rig.targets.Take() == std::vector<std::string>{"run New(\"key\", \"door\")", "run Anywhere(\"key\", \"\")"});
  inv.RemoveUseCallback("New");
  CHECK_FALSE(inv.CheckUseCallback("key", "door"));

  inv.AddCombineCallback("a", "b", "@Join");
  inv.AddCombineCallback("a", "b", "@Join");
  CHECK(inv.CheckCombineCallback("b", "a", 7, true));
  CHECK(inv.CheckCombineCallback("a", "b", 0, true));
  CHECK(rig.targets.Take() == std::vector<std::string>{"run @Join(\"b\", \"a\", 7)", "run @Join(\"a\", \"b\", 0)"});
  inv.RemoveCombineCallback("@Join");
  CHECK(inv.GetCombineCallbacks().size() == 1);

  // Without a match: one of the five texts in the message band.
  for (int i = 1; i <= 5; ++i) rig.targets.m_mapTexts["Inventory/CannotCombineItems" + std::to_string(i)] = L"no";
  CHECK_FALSE(inv.CheckCombineCallback("a", "c", 1, false));
  CHECK_FALSE(inv.IsMessageActive());
  CHECK_FALSE(inv.CheckCombineCallback("a", "c", 1, true));
  CHECK(inv.IsMessageActive());
  CHECK(inv.GetMessage() == L"no");
  CHECK(rig.targets.mlCrossHair == 10);

  // A name that would break the command text is refused, named in a warning.
  inv.AddPickupCallback("bad\"name", "OnBad");
  inv.CheckPickupCallback("bad\"name");
  CHECK(rig.targets.Take().empty());
  CHECK(rig.log.Has("Name 'bad\"name' would break the script command of 'OnBad'"));

  inv.ClearCallbacks();
  CHECK(inv.GetPickupCallbacks().empty());
  CHECK(inv.GetUseCallbacks().empty());
  CHECK(inv.GetCombineCallbacks().empty());
}

namespace {
/// The record written as a save file's XML and read back into a fresh record.
void RoundTrip(cInventory_GlobalSave& aIn, cInventory_GlobalSave& aOut) {
  TiXmlDocument doc;
  TiXmlElement* pRoot = static_cast<TiXmlElement*>(doc.InsertEndChild(TiXmlElement("SaveGame")));
  kes::cSerializeClass::SaveToElement(&aIn, "", pRoot);
  TiXmlPrinter printer;
  doc.Accept(&printer);
  REQUIRE(kes::cSerializeClass::LoadFromText(&aOut, printer.CStr(), "inventory.sav"));
}
}  // namespace

TEST_CASE("the saved record brings back stacks, slotless items and same-named items") {
  cInventoryRig rig("inv_save");
  cInventory& inv = rig.Inv();
  rig.WriteItemFile("battery", "ItemType=\"Battery\" HasCount=\"true\" Count=\"3\" ImageFile=\"battery.bmp\"");
  rig.WriteItemFile("key", "ItemType=\"normal\"");
  kestest::WriteFile(rig.targets.msDir + "/battery.bmp", "BM");
  REQUIRE(inv.AddItemFromFile("battery", "battery", 5));
  REQUIRE(inv.AddItemFromFile("key", "key", 7));
  REQUIRE(inv.AddItemFromFile("key", "key", 8));
  REQUIRE(inv.AddItemFromFile("loose", "key", 99));
  inv.GetEquipSlot(2)->SetItem(inv.GetItem("battery"));
  inv.GetItem("battery")->SetGameName(L"Batterie \u00e9");
  inv.AddPickupCallback("key", "OnKey");

  cInventory_GlobalSave save, loaded;
  inv.SaveToGlobal(&save);
  RoundTrip(save, loaded);
  CHECK(loaded.mlstSlots.Size() == 33);
  CHECK(loaded.mvEquipSlots.Size() == 9);

  inv.Reset();
  rig.targets.Take();
  inv.LoadFromGlobal(&loaded);
  CHECK(rig.targets.Take().empty());
  REQUIRE(inv.GetItems().size() == 4);
  cInventoryItem* pBattery = inv.GetItem("battery");
  CHECK(pBattery->GetCount() == 3);
  CHECK(pBattery->HasCount());
  CHECK(pBattery->GetItemType() == eGameItemType_Battery);
  CHECK(pBattery->GetImageFile() == "battery.bmp");
  CHECK(pBattery->GetGameName() == L"Batterie \u00e9");
  CHECK(pBattery->GetEntityFile() == "battery.ent");
  CHECK(rig.SlotItem(5) == "battery");
  CHECK(inv.GetEquipSlot(2)->GetItem() == pBattery);
  // Both keys are held; every slot that showed one shows the first.
  CHECK(inv.GetItems().count("key") == 2);
  CHECK(inv.GetSlots()[7]->GetItem() == inv.GetItem("key"));
  CHECK(inv.GetSlots()[8]->GetItem() == inv.GetItem("key"));
  // Held without a slot before, held without one after.
  CHECK(inv.GetItem("loose") != nullptr);
  for (cInventorySlot* pSlot : inv.GetSlots()) CHECK(pSlot->GetItem() != inv.GetItem("loose"));
}
