// The inventory, its items, the notebook and the message handler acting on the real player,
// notebook and effects: world items from the shipped files picked up and used.

#include "EffectHandler.h"
#include "Effect_SubTitle.h"
#include "GameMessageHandler.h"
#include "GameItem.h"
#include "GraphicsHelper.h"
#include "InventoryItem.h"
#include "GameItemType.h"
#include "PlayerFlashLight.h"
#include "PlayerGlowStick.h"
#include "PlayerHelperRig.h"
#include "PlayerPickRayCallback.h"
#include "graphics/Graphics.h"
#include "graphics/GraphicsDrawer.h"
#include "physics/CharacterBody.h"

namespace {

/// The player rig with the language file, the effects and the message handler; the player's
/// pick ray points at its own body, so every item is within reach.
struct cWiredRig : helperrig::cPlayerRig {
  // The language file comes first, because the tests compare item and note names with its English
  // texts. The three helpers are then put into the shared init, which the game objects reach them
  // through.
  cWiredRig() {
    REQUIRE(mpGame->GetResources()->SetLanguageFile("english.lang"));
    init.mpGraphicsHelper = new cGraphicsHelper(&init);
    init.mpEffectHandler = new cEffectHandler(&init);
    init.mpGameMessageHandler = new cGameMessageHandler(&init);
    Player()->GetPickRay()->mvPickedPos = Body()->GetPosition();
  }
  // Deletes in the reverse order of creation. A derived destructor runs before its base's, so the
  // player, inventory and notebook of the base rig still exist here.
  ~cWiredRig() {
    Delete(init.mpGameMessageHandler);
    Delete(init.mpEffectHandler);
    Delete(init.mpGraphicsHelper);
  }

  /// Picks up the world item made from the shipped entity file; the inventory's item of that
  /// name, or null when none was kept.
  cInventoryItem* PickUp(const std::string& asFile, const std::string& asName) {
    // The result is looked up by name after the pick-up, so null has two causes: the item was not
    // kept, as with a note, or it was counted and stacked onto an earlier item of its kind held
    // under another name. The world entity must be marked for destruction in either case.
    auto* pItem = dynamic_cast<cGameItem*>(Create(asFile, asName, kes::cMath::MatrixTranslate({0, 0, -1})));
    REQUIRE(pItem != nullptr);
    pItem->OnPlayerInteract();
    CHECK(pItem->GetDestroyMe());
    return init.mpInventory->GetItem(asName);
  }
  /// The item's first action, as a double click in the inventory runs it.
  void Use(cInventoryItem* apItem) { init.mpInventory->GetItemType(apItem->GetItemType())->OnAction(apItem, 0); }
  const std::list<cSubTitle>& SubTitles() { return init.mpEffectHandler->GetSubTitle()->GetSubTitles(); }
};

}  // namespace

TEST_CASE("a picked-up item shows its name as a subtitle; batteries refill the flashlight, painkillers heal") {
  cWiredRig rig;
  cPlayer* pPlayer = rig.Player();

  cInventoryItem* pBattery = rig.PickUp("item_battery", "battery_1");
  REQUIRE(pBattery != nullptr);
  // Stops the test here when no subtitle was added, since back() on an empty list is undefined.
  REQUIRE_FALSE(rig.SubTitles().empty());
  CHECK(rig.SubTitles().back().msMessage == L"Batteries");

  // Only the direction of the change is checked, so the charge a battery gives can be tuned
  // without breaking this test.
  pPlayer->SetPower(40);
  rig.Use(pBattery);
  CHECK(pPlayer->GetPower() > 40);

  // pBattery is not read again from here on: using the last of a stack can take the item out of
  // the inventory.
  cInventoryItem* pPills = rig.PickUp("item_painkillers", "painkillers_1");
  REQUIRE(pPills != nullptr);
  // Going from 30 to 100 takes a heal of at least 70.
  pPlayer->SetHealth(30);
  rig.Use(pPills);
  CHECK(pPlayer->GetHealth() == 100);
  // Leaving out the first letter matches both "Error" and "error".
  CHECK_FALSE(rig.log.Has("rror"));
}

TEST_CASE("the light buttons work only while the inventory holds the light") {
  cWiredRig rig;
  cPlayer* pPlayer = rig.Player();
  // The same press is made before and after the pick-up, so the item alone accounts for the
  // different result.
  pPlayer->StartFlashLightButton();
  CHECK_FALSE(pPlayer->GetFlashLight()->IsActive());

  REQUIRE(rig.PickUp("item_flashlight", "flashlight") != nullptr);
  CHECK(pPlayer->mbHasFlashlight);
  pPlayer->StartFlashLightButton();
  CHECK(pPlayer->GetFlashLight()->IsActive());
}

TEST_CASE("the light buttons work whatever the map called the light item") {
  for (const char* sName : {"ItemsFlashlight", "Torch"}) {
    CAPTURE(sName);
    // A fresh rig for each name, so a light picked up in the first pass cannot make the second one
    // succeed.
    cWiredRig rig;
    cPlayer* pPlayer = rig.Player();
    REQUIRE(rig.PickUp("item_flashlight", sName) != nullptr);
    pPlayer->StartFlashLightButton();
    CHECK(pPlayer->GetFlashLight()->IsActive());
    // A second press switches the light off again, so the glow stick is tried with the flashlight
    // out.
    pPlayer->StartFlashLightButton();
    CHECK_FALSE(pPlayer->GetFlashLight()->IsActive());

    REQUIRE(rig.PickUp("item_glowstick", std::string(sName) + "Glow") != nullptr);
    pPlayer->StartGlowStickButton();
    CHECK(pPlayer->GetGlowStick()->IsActive());
  }
}

TEST_CASE("a picked-up note lands in the notebook, which opens on it and counts it") {
  cWiredRig rig;
  CHECK(rig.PickUp("item_note_cellar", "note_cellar") == nullptr);  // notes are not kept

  cNotebook* pNotebook = rig.init.mpNotebook;
  // Guards the back() below, and shows that one pick-up adds exactly one note.
  REQUIRE(pNotebook->GetNotes().size() == 1);
  const cNotebook_Note* pNote = pNotebook->GetNotes().back();
  CHECK(pNote->msName == L"A note from the cellar");
  CHECK(pNote->msText.find(L"the cellar door sticks") != kes::tWString::npos);
  CHECK(pNotebook->IsActive());
  CHECK(pNotebook->mpSelectedNote == pNote);
  CHECK(pNotebook->GetCurrentPage() == cNotebook::kPageNote);
  CHECK(rig.Player()->mlStat_NumOfNotes == 1);
  CHECK(rig.Player()->GetCrossHairState() == eCrossHairState_Pointer);
}

TEST_CASE("the notebook opened from the inventory takes its pointer and hands it back when it closes") {
  cWiredRig rig;
  cInventory* pInventory = rig.init.mpInventory;
  cNotebook* pNotebook = rig.init.mpNotebook;
  pInventory->SetActive(true);
  pInventory->AddMousePos(kes::cVector2f(-300, -100));
  // The pointer starts at the centre, 400,300, so the move gives 400 - 300 = 100 and 300 - 100 =
  // 200.
  CHECK(rig.Player()->GetCrossHairPos() == kes::cVector2f(100, 200));

  pNotebook->SetActive(true);
  CHECK_FALSE(pInventory->IsActive());
  CHECK(pNotebook->GetMousePos() == kes::cVector2f(100, 200));
  // Moves the pointer while the notebook owns it, so that 150,200 below can only come from the
  // notebook and not from the inventory's earlier 100,200 or a fresh centring.
  pNotebook->AddMousePos(kes::cVector2f(50, 0));

  pNotebook->SetActive(false);
  CHECK(pInventory->IsActive());
  CHECK(pInventory->GetMousePos() == kes::cVector2f(150, 200));
  CHECK(rig.Player()->GetCrossHairPos() == kes::cVector2f(150, 200));
}

TEST_CASE("a message closes the notebook and the inventory it came from; interact and examine show the next") {
  cWiredRig rig;
  cPlayer* pPlayer = rig.Player();
  cGameMessageHandler* pMessages = rig.init.mpGameMessageHandler;
  rig.init.mpInventory->SetActive(true);
  rig.init.mpNotebook->SetActive(true);

  pMessages->Add(L"first");
  pMessages->Add(L"second");
  CHECK_FALSE(rig.init.mpNotebook->IsActive());
  // Closing a notebook opened from the inventory normally brings the inventory back, as the test
  // above shows; a message has to keep both closed.
  CHECK_FALSE(rig.init.mpInventory->IsActive());
  REQUIRE(pPlayer->GetState() == ePlayerState_Message);

  // A message fades in before a click can move past it.
  for (int i = 0; i < 60; ++i) pMessages->Update(helperrig::kStep);
  // Moves on from "first" to "second", so the player stays in the message state. The second
  // message then needs its own fade before the next press.
  pPlayer->StartInteract();
  CHECK(pPlayer->GetState() == ePlayerState_Message);
  for (int i = 0; i < 60; ++i) pMessages->Update(helperrig::kStep);
  pPlayer->StartExamine();
  CHECK(pPlayer->GetState() == ePlayerState_Normal);
}

TEST_CASE("the item crosshair draws the item in use, and its flash twice over it while it can be used") {
  cWiredRig rig;
  // Turns the ordinary crosshair off, which leaves the item crosshair as the thing being counted.
  rig.init.mbShowCrossHair = false;
  cPlayer* pPlayer = rig.Player();
  kes::cGraphicsDrawer* pDrawer = rig.mpGame->GetGraphics()->GetDrawer();
  auto queued = [&]() {
    // Counts by difference, because the queue may already hold images from earlier draws.
    const size_t lBefore = pDrawer->GetQueueSize();
    pPlayer->OnDraw();
    return pDrawer->GetQueueSize() - lBefore;
  };
  // Whatever the player queues anyway is measured once, and the later counts are taken relative to
  // it.
  const size_t lBase = queued();  // no crosshair

  cInventoryItem* pBattery = rig.PickUp("item_battery", "battery_1");
  REQUIRE(pBattery != nullptr);
  pPlayer->SetCrossHairState(eCrossHairState_Item);
  CHECK(queued() == lBase);  // no item in use

  pPlayer->mpCurrentItem = pBattery;
  const struct {
    // One image for the item alone; with the flash, the item plus two flash images makes 3.
    bool mbFlash;
    size_t mlImages;
  } vCases[] = {{false, 1}, {true, 3}};
  for (const auto& c : vCases) {
    CAPTURE(c.mbFlash);
    pPlayer->mbItemFlash = c.mbFlash;
    CHECK(queued() == lBase + c.mlImages);
  }

  // An item that leaves the inventory is no longer in use.
  rig.init.mpInventory->RemoveItem(pBattery);
  CHECK(pPlayer->mpCurrentItem == nullptr);
  // The crosshair state is still the item one here, so drawing has to cope with the item being
  // null.
  CHECK(queued() == lBase);
}
