// What each kind of item does when picked up, used, combined and shown.

#include "InventoryRig.h"

using invtest::cInventoryRig;

// The whole text has to match: "notes" is not taken for "note". A null text, as for an absent
// attribute, counts as known and normal, whereas an empty text is normal but unknown.
TEST_CASE("item type texts name their kinds without letter case; anything else is a normal item") {
  const struct {
    const char* msText;
    eGameItemType mType;
    bool mbKnown;
  } kCases[] = {{"normal", eGameItemType_Normal, true},
                {"Notebook", eGameItemType_Notebook, true},
                {"note", eGameItemType_Note, true},
                {"BATTERY", eGameItemType_Battery, true},
                {"flashlight", eGameItemType_Flashlight, true},
                {"food", eGameItemType_Food, true},
                {"map", eGameItemType_Map, true},
                {"GlowStick", eGameItemType_GlowStick, true},
                {"flare", eGameItemType_Flare, true},
                {"painkillers", eGameItemType_Painkillers, true},
                {"weaponmelee", eGameItemType_WeaponMelee, true},
                {"throw", eGameItemType_Throw, true},
                {"gasmask", eGameItemType_GasMask, true},
                {"collectable", eGameItemType_Collectable, true},
                {nullptr, eGameItemType_Normal, true},
                {"", eGameItemType_Normal, false},
                {"notes", eGameItemType_Normal, false}};
  for (const auto& c : kCases) {
    CAPTURE(c.msText ? c.msText : "(none)");
    // Starts as false, so a true in the known cases must have been set by the call.
    bool bKnown = false;
    CHECK(ItemTypeFromText(c.msText, &bKnown) == c.mType);
    CHECK(bKnown == c.mbKnown);
  }
}

// One rig serves all the parts, so counts and recorded calls carry over from one to the next.
TEST_CASE("batteries, painkillers and flares are used up one at a time") {
  cInventoryRig rig("itemtype_countdown");
  cInventory& inv = rig.Inv();
  rig.WriteItemFile("battery", "ItemType=\"battery\" HasCount=\"true\" Count=\"3\"");
  // Without a Count attribute the stack holds one, which is why a single use below removes it.
  rig.WriteItemFile("painkillers", "ItemType=\"painkillers\" HasCount=\"true\"");
  rig.WriteItemFile("flare", "ItemType=\"flare\" HasCount=\"true\" Count=\"2\"");
  REQUIRE(inv.AddItemFromFile("battery", "battery", -1));
  REQUIRE(inv.AddItemFromFile("painkillers", "painkillers", -1));
  REQUIRE(inv.AddItemFromFile("flare", "flare", -1));
  // The item is looked up again on every call, since an earlier use may have removed it, and the
  // action goes to the handler of the item's own type.
  auto Use = [&](const char* asName) {
    cInventoryItem* pItem = inv.GetItem(asName);
    REQUIRE(pItem != nullptr);
    CHECK(inv.GetItemType(pItem->GetItemType())->OnAction(pItem, 0));
  };

  rig.targets.mfPower = 40;
  // Each battery adds 50, capped at 100: 40 becomes 90 with 2 left, then 90 becomes 100 with 1
  // left. At full power the third use changes nothing, and the last battery is kept.
  const struct {
    float mfPower;
    int mlLeft;
  } kBattery[] = {{90, 2}, {100, 1}, {100, 1}};
  for (const auto& c : kBattery) {
    Use("battery");
    CHECK(rig.targets.mfPower == c.mfPower);
    CHECK(inv.GetItem("battery")->GetCount() == c.mlLeft);
  }
  // Two sounds for three uses: the one at full power is silent.
  CHECK(rig.targets.Take() == std::vector<std::string>{"sound player_load_battery", "sound player_load_battery"});

  // Painkillers at full health are still used up.
  Use("painkillers");
  // Using the last one takes the whole entry out of the inventory, so a pointer to it must not be
  // kept across a use.
  CHECK(inv.GetItem("painkillers") == nullptr);
  CHECK(rig.targets.Take() == std::vector<std::string>{"sound player_eat_painkillers", "health 100"});

  // A flare used while one burns only puts it out.
  rig.targets.mbFlareBurning = true;
  Use("flare");
  // Putting the flare out costs nothing, so the count stays at 2. The next use finds none burning,
  // lights one and leaves 1.
  CHECK(inv.GetItem("flare")->GetCount() == 2);
  Use("flare");
  CHECK(inv.GetItem("flare")->GetCount() == 1);
  CHECK(rig.targets.Take() == std::vector<std::string>{"flare off", "flare on"});

  // A battery meets a gas mask: not the battery's business.
  rig.WriteItemFile("mask", "ItemType=\"gasmask\"");
  REQUIRE(inv.AddItemFromFile("mask", "mask", -1));
  cGameItemType* pBattery = inv.GetItemType(eGameItemType_Battery);
  // False tells the caller that this type did not handle the pair.
  CHECK_FALSE(pBattery->OnCombine(inv.GetItem("battery"), inv.GetItem("mask"), 0));
  cGameItemType* pMask = inv.GetItemType(eGameItemType_GasMask);
  // The mask's state is shown through a language text, so the text must be there for GetString to
  // return it. The action just before has switched the mask on.
  rig.targets.m_mapTexts["Inventory/On"] = L"on";
  CHECK(pMask->OnAction(inv.GetItem("mask"), 0));
  CHECK(pMask->GetString(inv.GetItem("mask")) == L"on");
}

// Taking a weapon in hand depends on a hud model being found by the name in the item file. The
// same action both equips and puts away, depending on what is held at that moment.
TEST_CASE("weapons take their hud model into the hands, or put it away when already held") {
  cInventoryRig rig("itemtype_weapon");
  cInventory& inv = rig.Inv();
  rig.WriteItemFile("axe", "ItemType=\"weaponmelee\" HudModelFile=\"axe.hud\" HudModelName=\"Axe\"");
  rig.WriteItemFile("rock", "ItemType=\"throw\" HudModelFile=\"rock.hud\" HudModelName=\"Rock\"");
  REQUIRE(inv.AddItemFromFile("axe", "axe", -1));
  REQUIRE(inv.AddItemFromFile("rock", "rock", -1));
  cInventoryItem* pAxe = inv.GetItem("axe");
  cInventoryItem* pRock = inv.GetItem("rock");

  // The model file does not give the model: logged, nothing changes.
  inv.GetItemType(eGameItemType_WeaponMelee)->OnAction(pAxe, 0);
  // The model is not known yet, so its file is loaded first. It is still not found after that, and
  // no equip call follows.
  CHECK(rig.targets.Take() == std::vector<std::string>{"load hud axe.hud"});
  CHECK(rig.log.Has("Hud model with name 'Axe' does not exist!"));

  // Both models are now known, so no load call appears below. They are listed in lower case while
  // the files say "Axe" and "Rock", so the lookup does not depend on letter case.
  rig.targets.mvHudModels = {"axe", "rock"};
  inv.GetItemType(eGameItemType_WeaponMelee)->OnAction(pAxe, 0);
  inv.GetItemType(eGameItemType_WeaponMelee)->OnAction(pAxe, 0);
  inv.GetItemType(eGameItemType_Throw)->OnAction(pRock, 0);
  // The second use of the axe finds it in hand and only resets the player's state. The rock is
  // then equipped, and its call carries the item's name as well, which the axe's does not.
  CHECK(rig.targets.Take() == std::vector<std::string>{"equip Axe 7", "state 0", "equip Rock 8 rock"});
}

// Neither kind is stored like a plain item: a note leaves no inventory entry, and collectables add
// to a counter of their own besides stacking.
TEST_CASE("notes go to the notebook and collectables count, on every pick-up") {
  cInventoryRig rig("itemtype_pickup");
  cInventory& inv = rig.Inv();
  rig.targets.m_mapTexts["Notes/Letter"] = L"A letter";
  rig.WriteItemFile("letter", "ItemType=\"note\" NameCat=\"Notes\" NameEntry=\"Letter\"");
  rig.WriteItemFile("coin", "ItemType=\"collectable\" HasCount=\"true\"");
  // Callbacks are keyed by the item's own name, letter_1, and not by the file name, letter. This
  // one is added once and runs on both pick-ups below.
  inv.AddPickupCallback("letter_1", "OnLetter");

  // Given by a script: only added to the notebook.
  CHECK(inv.AddItemFromFile("letter_1", "letter", -1));
  // The shown text comes from the file's entry, Notes/Letter, but the key of the note is built
  // from the item's name, giving Notes/letter_1. The callback runs last, after the note has been
  // added.
  CHECK(rig.targets.Take() == std::vector<std::string>{"note A letter Notes/letter_1", "run OnLetter(\"letter_1\")"});
  CHECK(inv.GetItems().empty());

  // Picked up in the world: the notebook opens on it.
  auto pLetter = rig.WorldItem("letter_1", "ItemType=\"note\" NameCat=\"Notes\" NameEntry=\"Letter\"");
  CHECK(inv.AddItem(pLetter.get()));
  // The world pick-up adds a subtitle, and the notebook opens only after the note is in it, so
  // that there is something to show. The callback still comes last.
  CHECK(rig.targets.Take() == std::vector<std::string>{"subtitle A letter 2 1", "note A letter Notes/letter_1",
                                                       "notebook open", "show note", "run OnLetter(\"letter_1\")"});
  CHECK(inv.GetItems().empty());

  auto pCoin1 = rig.WorldItem("coin_1", "ItemType=\"collectable\" HasCount=\"true\"");
  auto pCoin2 = rig.WorldItem("coin_2", "ItemType=\"collectable\" HasCount=\"true\"");
  inv.AddItem(pCoin1.get());
  inv.AddItem(pCoin2.get());
  CHECK(rig.targets.mlCollectables == 2);
  // The two coins have different names but stack in one entry, under the name of the first. A
  // lookup by the second coin's name is therefore no way to find it.
  CHECK(inv.GetItems().size() == 1);
  CHECK(inv.GetItem("coin_1")->GetCount() == 2);
}

// Using a plain item takes two steps: OnAction chooses it from the inventory, and OnUse later
// receives the entity it is tried on.
TEST_CASE("a plain item is used on the next entity; unused, it says so") {
  cInventoryRig rig("itemtype_normal");
  cInventory& inv = rig.Inv();
  rig.WriteItemFile("key", "ItemType=\"normal\"");
  REQUIRE(inv.AddItemFromFile("key", "key", -1));
  cInventoryItem* pKey = inv.GetItem("key");
  cGameItemType* pNormal = inv.GetItemType(eGameItemType_Normal);
  // All five messages get the same text, so the check below holds whichever of them is shown.
  for (int i = 1; i <= 5; ++i) rig.targets.m_mapTexts["Inventory/CannotUseItem" + std::to_string(i)] = L"no use";

  // Opened first, so that finding it closed afterwards is the work of OnAction.
  inv.SetActive(true);
  CHECK(pNormal->OnAction(pKey, 0));
  CHECK_FALSE(inv.IsActive());
  CHECK(rig.targets.mlState == 4);
  // The player's side keeps a pointer to the inventory's own item, so the item must stay in the
  // inventory until the use is over.
  CHECK(rig.targets.mpItemInUse == pKey);

  // A world item serves here as the target entity. Only its name matters to the callback, and its
  // reaction is set through the rig.
  auto pDoor = rig.WorldItem("door", "");
  const struct {
    bool mbReacts;
    bool mbCallback;
    bool mbMessage;
  } kCases[] = {{true, false, false}, {false, true, false}, {false, false, true}};
  for (const auto& c : kCases) {
    rig.targets.mbEntityReacts = c.mbReacts;
    // Callbacks, messages and the player's state are cleared for each case. Without this the door
    // callback of the second case would still answer in the third, and no message would come.
    inv.ClearCallbacks();
    if (c.mbCallback) inv.AddUseCallback("key", "door", "OnDoor");
    rig.messages->Reset();
    rig.targets.mlState = 0;
    pNormal->OnUse(pKey, pDoor.get());
    // Compared with the flag both ways, so a callback that runs in the other two cases fails as
    // well.
    CHECK(rig.targets.Called("run OnDoor(\"key\", \"door\")") == c.mbCallback);
    CHECK(rig.messages->GetMessages().size() == (c.mbMessage ? 1u : 0u));
    if (c.mbMessage) CHECK(rig.messages->GetMessages().front()->msText == L"no use");
    // Empties the record, so that a callback run in this case is not found again in the next.
    rig.targets.Take();
  }
}
