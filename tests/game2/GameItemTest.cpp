// World items: what the loader reads, picking up, the flash and the saved record.

#include <set>

#include "InventoryRig.h"
#include "ItemFile.h"
#include "system/SerializeClass.h"
#include "system/XmlFile.h"

using invtest::cInventoryRig;

namespace {

/// A world item whose view test answers what the test says.
class cViewedItem : public cGameItem {
 public:
  using cGameItem::cGameItem;
  // True only while mbInView is set and the asked distance is at least mfDistance, so the flash
  // test below steers the item through two plain fields. Clearing mbInView makes it false at every
  // distance.
  bool IsInView(float afDist) override { return mbInView && afDist >= mfDistance; }
  bool mbInView = false;
  float mfDistance = 1;
};

}  // namespace

// Three inputs take the loader down its different paths: a sound GAME element, one whose values
// cannot be resolved, and an entity with no GAME element at all.
TEST_CASE("the item loader reads the GAME element with its defaults, and names a file without one") {
  cInventoryRig rig("gameitem_loader");
  // The text is registered before the item is loaded, because the loader looks the category and
  // entry up and logs a pair it cannot find.
  rig.targets.m_mapTexts["Items/Key"] = L"Key";
  auto pItem = rig.WorldItem("key", "ExitFlashDist=\"9\" NameCat=\"Items\" NameEntry=\"Key\" ItemType=\"Throw\"");
  CHECK(pItem->GetEnterFlashDist() == 3);
  CHECK(pItem->GetExitFlashDist() == 6);  // only "ExitFlashDistt" names it
  CHECK(pItem->GetPickUpSound() == "player_pickup_generic");
  CHECK(pItem->CanBeDropped());
  CHECK(pItem->GetCount() == 1);
  CHECK(pItem->GetItemType() == eGameItemType_Throw);
  CHECK(pItem->GetGameName() == L"Key");
  CHECK(pItem->GetMaxInteractDist() == 2);

  auto pOdd = rig.WorldItem("odd",
                            "ExitFlashDistt=\"8\" ItemType=\"spoon\" ImageFile=\"gone.bmp\" DescCat=\"Items\" "
                            "DescEntry=\"Gone\"",
                            "odd.ent");
  // Under this spelling the 8 is read, while the 9 given above under the plain spelling left the
  // default of 6.
  CHECK(pOdd->GetExitFlashDist() == 8);
  // An unknown type does not fail the load: the item becomes a normal one, and the log names both
  // the text and the file. A missing image and a missing description text are likewise only
  // logged.
  CHECK(pOdd->GetItemType() == eGameItemType_Normal);
  CHECK(rig.log.Has("Unknown item type 'spoon' in 'odd.ent'"));
  CHECK(rig.log.Has("Couldn't find image 'gone.bmp' of item file 'odd.ent'"));
  CHECK(rig.log.Has("No language text 'Items'/'Gone' for item file 'odd.ent'"));

  // Built directly and handed to the loader's reading step, so that no item file has given it
  // values beforehand.
  cGameItem bare(&rig.init, "bare");
  TiXmlDocument doc;
  doc.Parse("<Entity><MAIN Type=\"Item\"/></Entity>");
  cItemEntityLoader::ReadGameElement(&bare, doc.RootElement(), "bare.ent", &rig.targets);
  CHECK(rig.log.Has("Couldn't find game element for entity 'bare'"));
  CHECK(rig.log.Has("Item file 'bare.ent' has no GAME element"));
  // These are 2 and 5 and not 3 and 6: the defaults for absent attributes apply only when there is
  // a GAME element to read.
  CHECK(bare.GetEnterFlashDist() == 2);
  CHECK(bare.GetExitFlashDist() == 5);
}

TEST_CASE("an item is picked up within reach, and one the inventory refuses stays where it lies") {
  cInventoryRig rig("gameitem_pickup");
  rig.targets.m_mapTexts["Items/Key"] = L"Key";
  auto pKey = rig.WorldItem("key", "NameCat=\"Items\" NameEntry=\"Key\" PickUpSound=\"pick_key\"");
  auto pFood = rig.WorldItem("bread", "ItemType=\"food\" NameCat=\"Items\" NameEntry=\"Key\"");

  // The default reach is 2, so 2.5 lies outside it and 1.5 inside.
  const struct {
    float mfDist;
    int mlCrossHair;
  } kCases[] = {{2.5f, 0}, {1.5f, 8}};
  for (const auto& c : kCases) {
    // Cleared before each case, so that the 0 expected out of reach means the pick left the cross
    // hair alone.
    rig.targets.mlCrossHair = 0;
    rig.targets.mfPickedDist = c.mfDist;
    pKey->OnPlayerPick();
    CHECK(rig.targets.mlCrossHair == c.mlCrossHair);
  }
  rig.targets.mfPickedDist = 2.5f;
  pKey->OnPlayerInteract();
  // Take hands over the calls recorded so far and empties the record, so each check sees only what
  // happened since the one before.
  CHECK(rig.targets.Take().empty());
  CHECK_FALSE(pKey->GetDestroyMe());

  rig.targets.mfPickedDist = 1.5f;
  pKey->OnPlayerInteract();
  // A successful pick-up shows the item's name as a subtitle first, then plays the sound named in
  // the file, and marks the world item for removal.
  CHECK(rig.targets.Take() == std::vector<std::string>{"subtitle Key 2 1", "sound pick_key"});
  CHECK(pKey->GetDestroyMe());
  // The inventory entry remembers the entity file it came from, under the name of the world item.
  CHECK(rig.Inv().GetItem("key")->GetEntityFile() == "item.ent");

  // Refused: no sound, no subtitle, not removed.
  pFood->OnPlayerInteract();
  // The bread is tried at the same 1.5 as the key, so distance is not what stops it: the inventory
  // has no handler for its type, and the item must then stay usable in the world.
  CHECK(rig.targets.Take().empty());
  CHECK_FALSE(pFood->GetDestroyMe());
  CHECK(rig.Inv().GetItem("bread") == nullptr);
  CHECK(rig.log.Has("Item type 5 does not exist!"));
  CHECK(rig.log.Has("Item 'bread' of 'item.ent' stays where it lies"));
}

// The parts of this test build on each other: each starts from the flash state and view setting
// the one before left behind, so their order matters.
TEST_CASE("an item flashes once in view and again only after the player looked away") {
  cInventoryRig rig("gameitem_flash");
  cViewedItem item(&rig.init, "glowing");
  const float kStep = 1.0f / 60;
  // The margin of 1e-4 absorbs the rounding of the summed steps, so Run(1) makes 60 updates and
  // not 61.
  auto Run = [&](float afTime) {
    for (float t = 0; t < afTime - 1e-4f; t += kStep) item.Update(kStep);
  };
  // Seconds of steps until the flash value rises above 0.
  auto TimeToFlash = [&](float afMax) {
    // Returns the time stepped, or about afMax when no flash came, so callers must check the
    // result against a bound below afMax.
    float t = 0;
    for (; t < afMax && item.GetFlashAlpha() <= 0; t += kStep) item.Update(kStep);
    return t;
  };

  Run(1);
  CHECK(item.GetFlashAlpha() == 0);
  item.mbInView = true;
  // Two tests 0.05 s apart, then the flash starts the next step: within one test of 0.1 s.
  float fStart = TimeToFlash(1);
  CHECK(fStart >= 0.1f - 2 * kStep);
  CHECK(fStart <= 0.15f + 2 * kStep);
  // TimeToFlash already ran the first step of the flash, so one step is taken off here: 39 more
  // make 40 steps, or 2/3 s, where the value is near its peak of 1.
  Run(2.0f / 3 - kStep);
  CHECK(item.GetFlashAlpha() == doctest::Approx(1).epsilon(0.05));
  // The fall back to 0 takes about 1.25 s, and two extra steps cover rounding.
  Run(1.25f + 2 * kStep);
  CHECK(item.GetFlashAlpha() == 0);
  // The mark outlives the flash itself, and it is what holds back another one while the item stays
  // in view.
  CHECK(item.HasBeenFlashed());

  // Still in view: no second flash.
  Run(2);
  CHECK(item.GetFlashAlpha() == 0);
  // Looking away for 0.75 s lets it flash again.
  item.mbInView = false;
  // The 0.75 s away, plus one interval of 0.05 s between view tests and two steps of slack.
  Run(0.75f + 0.05f + 2 * kStep);
  CHECK_FALSE(item.HasBeenFlashed());
  item.mbInView = true;
  CHECK(TimeToFlash(1) < 0.2f);

  // With the setting off, a running flash stands still.
  rig.init.mbFlashItems = false;
  // TimeToFlash stopped at the first value above 0, so a flash is under way here, and half a
  // second of updates would change the value if it were still running.
  const float fAlpha = item.GetFlashAlpha();
  Run(0.5f);
  CHECK(item.GetFlashAlpha() == fAlpha);
}

TEST_CASE("an item's saved record keeps its flash state and distances") {
  cInventoryRig rig("gameitem_save");
  // Both distances differ from the bare item's 2 and 5 and from the loader's 3 and 6, so finding
  // them in the fresh item shows they came through the record.
  auto pItem = rig.WorldItem("key", "EnterFlashDist=\"1.5\" ExitFlashDistt=\"7.5\"");
  std::unique_ptr<iGameEntity_SaveData> pData(pItem->CreateSaveData());
  pItem->SaveToSaveData(pData.get());
  CHECK(pData->Serialize_GetTopClass() == "cGameItem_SaveData");

  TiXmlDocument doc;
  TiXmlElement* pRoot = static_cast<TiXmlElement*>(doc.InsertEndChild(TiXmlElement("SaveGame")));
  // The record goes through real XML text and back, so a field left out of its serialized members
  // would be lost here.
  kes::cSerializeClass::SaveToElement(pData.get(), "", pRoot);
  TiXmlPrinter printer;
  doc.Accept(&printer);
  cGameItem_SaveData loaded;
  REQUIRE(kes::cSerializeClass::LoadFromText(&loaded, printer.CStr(), "map.sav"));

  // Built without an item file, so it starts with the bare distances until the record is applied.
  cGameItem fresh(&rig.init, "key");
  fresh.LoadFromSaveData(&loaded);
  CHECK(fresh.GetEnterFlashDist() == 1.5f);
  CHECK(fresh.GetExitFlashDist() == 7.5f);
  CHECK_FALSE(fresh.HasBeenFlashed());
  CHECK(loaded.msName == "key");
}

TEST_CASE("every shipped item file reads cleanly, and together they cover every kind with behaviour") {
  auto Data = [](const std::string& asPath) { return kestest::SourcePath("data/" + asPath); };
  // Holds each language entry as "Category/Entry", the same form the checks below put together
  // from an item's fields.
  std::set<std::string> setTexts;
  TiXmlDocument lang;
  kes::tString sReason;
  REQUIRE(kes::LoadXmlFile(lang, Data("config/english.lang"), sReason));
  for (TiXmlElement* pCat = lang.RootElement()->FirstChildElement("CATEGORY"); pCat;
       pCat = pCat->NextSiblingElement("CATEGORY")) {
    for (TiXmlElement* pEntry = pCat->FirstChildElement("Entry"); pEntry; pEntry = pEntry->NextSiblingElement("Entry"))
      setTexts.insert(std::string(pCat->Attribute("Name")) + "/" + pEntry->Attribute("Name"));
  }

  std::set<int> setKinds;
  int lFiles = 0;
  for (const char* sName : {"key", "battery", "flashlight", "glowstick", "flare", "painkillers", "notebook",
                            "note_cellar", "gasmask", "rock", "crowbar", "coin"}) {
    CAPTURE(sName);
    const std::string sText = kestest::ReadFile(Data(std::string("entities/item_") + sName + ".ent"));
    cItemFileData data;
    REQUIRE(ParseItemFile(sText, &data, sReason));
    CHECK(data.mbHasGame);
    CHECK(data.msUnknownType.empty());
    CHECK(kestest::FileExists(Data("interface/" + data.msImageFile)));
    CHECK(setTexts.count(data.msNameCat + "/" + data.msNameEntry) == 1);
    CHECK(setTexts.count(data.msDescCat + "/" + data.msDescEntry) == 1);
    // A note needs a further text under its file's short name: note_cellar must have
    // "Notes/note_cellar" besides its name and description.
    if (data.mItemType == eGameItemType_Note) CHECK(setTexts.count(std::string("Notes/") + sName) == 1);
    setKinds.insert(data.mItemType);
    ++lFiles;
  }
  // Twelve files giving twelve kinds means no two of them share a kind, so changing one file's
  // type to another's fails here.
  CHECK(setKinds.size() == 12);
  // Food must not be shipped, as the inventory refuses that type and the item could not be picked
  // up.
  CHECK(setKinds.count(eGameItemType_Food) == 0);
  for (int i = 1; i <= 9; ++i)
    CHECK(kestest::FileExists(Data("interface/inventory_slot_equip" + std::to_string(i) + ".bmp")));
  for (int i = 1; i <= 5; ++i) {
    CHECK(setTexts.count("Inventory/CannotUseItem" + std::to_string(i)) == 1);
    CHECK(setTexts.count("Inventory/CannotCombineItems" + std::to_string(i)) == 1);
  }
  CHECK(lFiles == 12);
}
