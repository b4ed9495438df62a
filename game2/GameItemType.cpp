/*
 * Carries out what happens when an item is picked up, used, combined or shown. The kinds reach the
 * player and the world through Targets() and the inventory through Inventory(), looked up from
 * mpInit at each call. Consumables go through CountDown, and things held in the hands through
 * EquipHudModel. Apart from the battery, the kinds with their own action act on index 0 and simply
 * return true for another index.
 */
#include "GameItemType.h"

#include "GameEntity.h"
#include "GameMessageHandler.h"
#include "Init.h"
#include "Inventory.h"
#include "InventoryItem.h"
#include "ItemTargets.h"
#include "math/Math.h"
#include "system/Log.h"

namespace {

// Player states the kinds switch to.
constexpr int kStateNormal = 0;
constexpr int kStateUseItem = 4;
constexpr int kStateWeaponMelee = 7;
constexpr int kStateThrow = 8;
// How much of the flashlight's 100 one battery gives.
constexpr float kBatteryCharge = 50;

}  // namespace

//-----------------------------------------------------------------------------------------
// Base

bool cGameItemType::OnPickUp(cInventoryItem* apItem, bool abShow) {
  (void)apItem;
  (void)abShow;
  return true;
}

bool cGameItemType::OnAction(cInventoryItem* apItem, int alIndex) {
  (void)apItem;
  (void)alIndex;
  return true;
}

void cGameItemType::OnUse(cInventoryItem* apItem, iGameEntity* apEntity) {
  (void)apItem;
  (void)apEntity;
}

bool cGameItemType::OnCombine(cInventoryItem* apItem, cInventoryItem* apOther, int alSlot) {
  (void)apItem;
  (void)apOther;
  (void)alSlot;
  return false;
}

kes::tString cGameItemType::GetShortCutAction(cInventoryItem* apItem) {
  (void)apItem;
  return "";
}

kes::tWString cGameItemType::GetString(cInventoryItem* apItem) {
  (void)apItem;
  return L"";
}

cInventory* cGameItemType::Inventory() { return mpInit->mpInventory; }

// Goes through the inventory, so mpInventory has to be set before a kind that uses the targets is
// called.
cItemTargets* cGameItemType::Targets() { return mpInit->mpInventory->GetTargets(); }

// The new count is stored before the test on the old one. From 3 the item goes to 2 and stays;
// from 1 it goes to 0 and is removed, as is one whose count was already 0 or less. Callers must
// not touch apItem afterwards, because the removal may have deleted it.
void cGameItemType::CountDown(cInventoryItem* apItem) {
  const int lCount = apItem->GetCount();
  apItem->SetCount(lCount - 1);
  if (lCount <= 1) Inventory()->RemoveItem(apItem);
}

kes::tWString cGameItemType::OnOffText(bool abOn) { return Targets()->Translate("Inventory", abOn ? "On" : "Off"); }

// The model is loaded on first need and found by name after that. The second HasHudModel check
// catches a load that gave no model of this name; the player's state is then left as it was.
void cGameItemType::EquipHudModel(cInventoryItem* apItem, int alState) {
  cItemTargets* pTargets = Targets();
  const kes::tString& sName = apItem->GetHudModelName();
  if (!pTargets->HasHudModel(sName)) pTargets->LoadHudModel(apItem->GetHudModelFile());
  if (pTargets->GetHeldHudModelName() == sName) {
    pTargets->ChangePlayerState(kStateNormal);
    return;
  }
  if (!pTargets->HasHudModel(sName)) {
    kes::Error("Hud model with name '%s' does not exist!\n", sName.c_str());
    return;
  }
  pTargets->EquipHudModel(sName, alState, alState == kStateThrow ? apItem : nullptr);
}

//-----------------------------------------------------------------------------------------
// Kinds

bool cGameItemType_Normal::OnAction(cInventoryItem* apItem, int alIndex) {
  if (alIndex != 0) return true;
  if (Inventory()->IsActive()) Inventory()->SetActive(false);
  Targets()->ChangePlayerState(kStateUseItem);
  Targets()->SetItemInUse(apItem);
  return true;
}

// Both results are stored before the test, so the use callback runs even when the entity has taken
// the item; joining the two calls with || would skip it. When neither deals with the item, a
// refusal text with a random number is shown, such as CannotUseItem3.
void cGameItemType_Normal::OnUse(cInventoryItem* apItem, iGameEntity* apEntity) {
  const bool bEntity = Targets()->EntityUseItem(apEntity, apItem);
  const bool bCallback = Inventory()->CheckUseCallback(apItem->GetName(), apEntity->GetName());
  if (bEntity || bCallback) return;
  const kes::tString sEntry = "CannotUseItem" + kes::cString::ToString(kes::cMath::RandRectl(1, 5));
  if (mpInit->mpGameMessageHandler) mpInit->mpGameMessageHandler->Add(Targets()->Translate("Inventory", sEntry));
}

bool cGameItemType_Notebook::OnAction(cInventoryItem* apItem, int alIndex) {
  (void)apItem;
  if (alIndex == 0) Targets()->SetNotebookActive(true);
  return true;
}

kes::tString cGameItemType_Notebook::GetShortCutAction(cInventoryItem* apItem) {
  (void)apItem;
  return "NoteBook";
}

// The texts go to the notebook here because the false return keeps the item out of the inventory.
// With abShow the notebook is opened first and then turned to the note just added.
bool cGameItemType_Note::OnPickUp(cInventoryItem* apItem, bool abShow) {
  Targets()->AddNote(apItem->GetGameName(), "Notes", apItem->GetName());
  if (abShow) {
    Targets()->SetNotebookActive(true);
    Targets()->ShowLastNote();
  }
  return false;
}

// Any index loads the battery. Above 99 nothing is played, added or used up, which spares a
// battery that would hardly add anything. At a power of 30 the call adds 50 and takes one from the
// count.
bool cGameItemType_Battery::OnAction(cInventoryItem* apItem, int alIndex) {
  (void)alIndex;
  if (Targets()->GetPower() > 99) return true;
  Targets()->PlayGuiSound("player_load_battery");
  Targets()->AddPower(kBatteryCharge);
  CountDown(apItem);
  return true;
}

// Returns true for a flashlight even when OnAction found the power above 99 and kept the battery,
// so the pair still counts as dealt with. OnAction may delete apItem, so it is not used after the
// call.
bool cGameItemType_Battery::OnCombine(cInventoryItem* apItem, cInventoryItem* apOther, int alSlot) {
  (void)alSlot;
  if (apOther->GetItemType() != eGameItemType_Flashlight) return false;
  OnAction(apItem, 0);
  return true;
}

bool cGameItemType_Flashlight::OnPickUp(cInventoryItem* apItem, bool abShow) {
  (void)apItem;
  (void)abShow;
  Targets()->SetHasFlashlight(true);
  return true;
}

bool cGameItemType_Flashlight::OnAction(cInventoryItem* apItem, int alIndex) {
  (void)apItem;
  if (alIndex == 0) Targets()->StartFlashLightButton();
  return true;
}

kes::tString cGameItemType_Flashlight::GetShortCutAction(cInventoryItem* apItem) {
  (void)apItem;
  return "Flashlight";
}

kes::tWString cGameItemType_Flashlight::GetString(cInventoryItem* apItem) {
  (void)apItem;
  return OnOffText(Targets()->FlashlightIsOn());
}

bool cGameItemType_GlowStick::OnAction(cInventoryItem* apItem, int alIndex) {
  (void)apItem;
  if (alIndex == 0) Targets()->StartGlowStickButton();
  return true;
}

kes::tString cGameItemType_GlowStick::GetShortCutAction(cInventoryItem* apItem) {
  (void)apItem;
  return "GlowStick";
}

kes::tWString cGameItemType_GlowStick::GetString(cInventoryItem* apItem) {
  (void)apItem;
  return OnOffText(Targets()->GlowStickIsOn());
}

// Only the branch that lights a flare counts down; putting one out costs nothing. CountDown comes
// last because it may delete apItem.
bool cGameItemType_Flare::OnAction(cInventoryItem* apItem, int alIndex) {
  if (alIndex != 0) return true;
  if (Targets()->FlareIsBurning()) {
    Targets()->SetFlareActive(false);
  } else {
    Targets()->SetFlareActive(true);
    CountDown(apItem);
  }
  return true;
}

bool cGameItemType_WeaponMelee::OnAction(cInventoryItem* apItem, int alIndex) {
  if (alIndex == 0) EquipHudModel(apItem, kStateWeaponMelee);
  return true;
}

// Differs from the melee weapon in the state alone, and that state makes EquipHudModel pass the
// item on instead of null.
bool cGameItemType_Throw::OnAction(cInventoryItem* apItem, int alIndex) {
  if (alIndex == 0) EquipHudModel(apItem, kStateThrow);
  return true;
}

// Health is set, not added to, so 40 and 95 both end at 100 and one painkiller is used up either
// way.
bool cGameItemType_Painkillers::OnAction(cInventoryItem* apItem, int alIndex) {
  if (alIndex != 0) return true;
  Targets()->PlayGuiSound("player_eat_painkillers");
  Targets()->SetHealth(100);
  CountDown(apItem);
  return true;
}

bool cGameItemType_GasMask::OnAction(cInventoryItem* apItem, int alIndex) {
  (void)apItem;
  if (alIndex == 0) Targets()->SetGasMaskActive(!Targets()->GasMaskIsActive());
  return true;
}

kes::tWString cGameItemType_GasMask::GetString(cInventoryItem* apItem) {
  (void)apItem;
  return OnOffText(Targets()->GasMaskIsActive());
}

// Returns true, so unlike a note the item also stays in the inventory.
bool cGameItemType_Collectable::OnPickUp(cInventoryItem* apItem, bool abShow) {
  (void)apItem;
  (void)abShow;
  Targets()->AddCollectable();
  return true;
}
