/*
 * Keeps the items the player holds, runs the inventory screen and calls script functions on
 * pick-up, use and combination. mmapItems owns the items; slots, the dragged item and the item in
 * use only point at them, so those pointers must be cleared before an item is deleted. Pointer
 * events go to the widgets whose rectangle holds mvMousePos, and a drag ends in OnMouseUp. What a
 * kind of item does comes from mvItemTypes, indexed by item type. Drawing, crosshair and scripts
 * go through mpTargets. Saving stores items in full and slots by item name, so loading has to
 * rebuild the items first.
 */
#include "Inventory.h"

#include <algorithm>

#include "GameItem.h"
#include "GameItemType.h"
#include "InventoryItem.h"
#include "InventorySaveData.h"
#include "InventoryWidgets.h"
#include "ItemTargets.h"
#include "math/Math.h"
#include "system/Log.h"

namespace {
const kes::cVector2f kScreenCentre(400, 300);

// Fade rates per second.
constexpr float kFadeInRate = 2.3f;
// Per second: at 2.5 a fully shown screen is gone after 0.4 seconds.
constexpr float kFadeOutRate = 2.5f;
constexpr float kMessageInRate = 2.7f;
constexpr float kMessageOutRate = 3.1f;
constexpr float kTextInRate = 2.8f;
constexpr float kTextOutRate = 3.1f;

// For maps that own the objects their values point at; the map is emptied so that no deleted
// pointer stays in it.
template <class tMap>
void DeleteAll(tMap& aMap) {
  for (auto& entry : aMap) delete entry.second;
  aMap.clear();
}

}  // namespace

cInventory::cInventory(cInit* apInit, cItemTargets* apTargets) : iUpdateable("Inventory"), mpInit(apInit) {
  // Targets passed in stay the caller's; without them the inventory makes and keeps its own.
  if (apTargets == nullptr) mpOwnTargets.reset(new cItemTargets(apInit));
  mpTargets = apTargets ? apTargets : mpOwnTargets.get();

  mpGfxBackground = mpTargets->CreateImage("inventory_background.bmp", "diffalpha2d");
  mpGfxMessageBack = mpTargets->CreateImage("effect_black.bmp", "diffalpha2d");
  if (mpGfxBackground == nullptr) kes::Error("Couldn't load image '%s'!\n", "inventory_background.bmp");
  if (mpGfxMessageBack == nullptr) kes::Error("Couldn't load image '%s'!\n", "effect_black.bmp");

  for (int lRow = 0; lRow < 4; ++lRow) {
    for (int lCol = 0; lCol < 6; ++lCol) {
      // The index counts row by row from 0 to 23: row 1, column 2 is slot 8 at (361.5, 158).
      cInventorySlot* pSlot =
          new cInventorySlot(this, kes::cVector2f(207.5f + 77 * lCol, 89.0f + 69 * lRow), false, lRow * 6 + lCol);
      mlstWidgets.push_back(pSlot);
      mvSlots.push_back(pSlot);
    }
  }
  for (int j = 0; j < 9; ++j) {
    // The nine equip slots follow as 24 to 32, so a slot's index is also its place in mvSlots.
    // AddItemFromFile relies on that.
    cInventorySlot* pSlot = new cInventorySlot(this, kes::cVector2f(53.5f + 77 * j, 15), true, 24 + j);
    pSlot->SetEquipIndex(j);
    // Of the lists a slot is in, mlstWidgets is the owning one; the destructor deletes slots
    // through it alone.
    mlstWidgets.push_back(pSlot);
    mvSlots.push_back(pSlot);
    mvEquipSlots.push_back(pSlot);
  }
  mlstWidgets.push_back(new cInventoryBattery(this, kes::cRect2f(130.5f, 89, 77, 135), nullptr, 30));
  mlstWidgets.push_back(new cInventoryHealth(this, kes::cRect2f(130.5f, 227, 77, 135), nullptr, 30));

  // A type that gets no object below stays null, and GetItemType then returns null for it.
  mvItemTypes.assign(eGameItemType_LastEnum, nullptr);
  mvItemTypes[eGameItemType_Normal] = new cGameItemType_Normal(apInit);
  mvItemTypes[eGameItemType_Notebook] = new cGameItemType_Notebook(apInit);
  mvItemTypes[eGameItemType_Note] = new cGameItemType_Note(apInit);
  mvItemTypes[eGameItemType_Battery] = new cGameItemType_Battery(apInit);
  mvItemTypes[eGameItemType_Flashlight] = new cGameItemType_Flashlight(apInit);
  mvItemTypes[eGameItemType_GlowStick] = new cGameItemType_GlowStick(apInit);
  mvItemTypes[eGameItemType_Flare] = new cGameItemType_Flare(apInit);
  mvItemTypes[eGameItemType_Painkillers] = new cGameItemType_Painkillers(apInit);
  mvItemTypes[eGameItemType_WeaponMelee] = new cGameItemType_WeaponMelee(apInit);
  mvItemTypes[eGameItemType_Throw] = new cGameItemType_Throw(apInit);
  mvItemTypes[eGameItemType_GasMask] = new cGameItemType_GasMask(apInit);
  mvItemTypes[eGameItemType_Collectable] = new cGameItemType_Collectable(apInit);

  // Needs the slots made above, since it empties each of them.
  Reset();
}

cInventory::~cInventory() {
  ClearCallbacks();
  // Null entries are fine here, as deleting null does nothing.
  for (cGameItemType* pType : mvItemTypes) delete pType;
  // This deletes the slots too; mvSlots and mvEquipSlots hold the same pointers.
  for (iInventoryWidget* pWidget : mlstWidgets) delete pWidget;
  DeleteAll(mmapItems);
  mpTargets->DestroyImage(mpGfxBackground);
  mpTargets->DestroyImage(mpGfxMessageBack);
}

//-----------------------------------------------------------------------------------------
// Screen

void cInventory::SetActive(bool abX) {
  // Without this, opening an open inventory would save the pointer as the crosshair to go back to.
  if (mbActive == abX) return;
  mbActive = abX;
  if (mbActive) {
    // Read before the pointer replaces it; closing the screen puts it back.
    mlCrossHairState = mpTargets->GetCrossHairState();
    mvMousePos = kScreenCentre;
    mpTargets->SetCrossHairPos(kScreenCentre);
    mpTargets->SetCrossHairState(kCrossHairPointer);
  } else {
    mpTargets->SetCrossHairState(mlCrossHairState);
    mbMessageActive = false;
  }
}

void cInventory::OnInventoryDown() {
  // While a message shows, the key closes only the message; the next press closes the screen.
  if (mbMessageActive) {
    mbMessageActive = false;
    mpTargets->SetCrossHairState(kCrossHairPointer);
    return;
  }
  SetActive(false);
  mpTargets->SetCrossHairPos(kScreenCentre);
  mvMousePos = kScreenCentre;
}

void cInventory::AddMousePos(const kes::cVector2f& avDelta) {
  // The pointer stands still under a message.
  if (mbMessageActive) return;
  mvMousePos += avDelta;
  mvMousePos.x = std::min(std::max(mvMousePos.x, 0.0f), 800.0f);
  mvMousePos.y = std::min(std::max(mvMousePos.y, 0.0f), 600.0f);
  mpTargets->SetCrossHairPos(mvMousePos);
}

// Unlike AddMousePos, this takes the position as it is, without limits, and also while a message
// shows.
void cInventory::SetMousePos(const kes::cVector2f& avPos) {
  mvMousePos = avPos;
  mpTargets->SetCrossHairPos(mvMousePos);
}

// The list is gathered before any handler runs, so the handlers are chosen by where the pointer
// was at the time of the event.
std::vector<iInventoryWidget*> cInventory::WidgetsUnderPointer() {
  std::vector<iInventoryWidget*> vWidgets;
  for (iInventoryWidget* pWidget : mlstWidgets) {
    const kes::cRect2f& rect = pWidget->GetRect();
    if (kes::cMath::PointBoxCollision(mvMousePos, rect)) vWidgets.push_back(pWidget);
  }
  return vWidgets;
}

void cInventory::OnMouseDown(kes::eMButton aButton) {
  // Any button closes a message, and that press does not reach the widgets below it.
  if (mbMessageActive) {
    mbMessageActive = false;
    mpTargets->SetCrossHairState(kCrossHairPointer);
    return;
  }
  // Only the press is held back; the release of the right button still reaches the widgets.
  if (aButton == kes::eMButton_Right) return;
  for (iInventoryWidget* pWidget : WidgetsUnderPointer()) pWidget->OnMouseDown(aButton);
}

void cInventory::OnMouseUp(kes::eMButton aButton) {
  // Cleared before the widgets see the release; if it is set afterwards, a slot has dealt with the
  // dragged item and nothing more happens here.
  mbDroppedInSlot = false;
  for (iInventoryWidget* pWidget : WidgetsUnderPointer()) pWidget->OnMouseUp(aButton);

  if (mpDraggedItem == nullptr || mbDroppedInSlot || aButton != kes::eMButton_Left) return;
  // An item that can't be dropped, or one with a count, goes back to the slot it was dragged from.
  if (!mpDraggedItem->CanBeDropped() || mpDraggedItem->HasCount()) {
    if (mpDragSourceSlot) mpDragSourceSlot->SetItem(mpDraggedItem);
  } else {
    cInventoryItem* pItem = mpDraggedItem;
    // Drop has to come first, because RemoveItem deletes the item.
    pItem->Drop();
    RemoveItem(pItem);
  }
  mpDraggedItem = nullptr;
  mpDragSourceSlot = nullptr;
}

void cInventory::OnDoubleClick(kes::eMButton aButton) {
  if (mbMessageActive) return;
  for (iInventoryWidget* pWidget : WidgetsUnderPointer()) pWidget->OnDoubleClick(aButton);
}

void cInventory::OnShortcutDown(int alNum) {
  // Valid numbers are 0 to 8, one for each equip slot.
  if (mbMessageActive || alNum < 0 || alNum >= static_cast<int>(mvEquipSlots.size())) return;
  if (mbActive) {
    // With the screen open the number goes to the widgets under the pointer; with it closed, the
    // item in that equip slot is used.
    for (iInventoryWidget* pWidget : WidgetsUnderPointer()) pWidget->OnShortcutDown(alNum);
    return;
  }
  cInventoryItem* pItem = mvEquipSlots[alNum]->GetItem();
  if (pItem == nullptr) return;
  // A script callback goes before the kind's own action, which is skipped when one was found.
  if (CheckUseCallback(pItem->GetName(), "")) return;
  if (cGameItemType* pType = GetItemType(pItem->GetItemType())) pType->OnAction(pItem, 0);
}

void cInventory::SetMessage(const kes::tWString& asMessage) {
  mbMessageActive = true;
  msMessage = asMessage;
  // The pointer is hidden while the message shows; each way of closing just the message brings it
  // back.
  mpTargets->SetCrossHairState(kCrossHairNone);
}

void cInventory::Update(float afTimeStep) {
  // A closed inventory only fades out; its widgets are no longer updated.
  if (!mbActive) {
    mfAlpha = std::max(0.0f, mfAlpha - kFadeOutRate * afTimeStep);
    mfMessageAlpha = std::max(0.0f, mfMessageAlpha - kMessageOutRate * afTimeStep);
    return;
  }
  mfAlpha = std::min(1.0f, mfAlpha + kFadeInRate * afTimeStep);

  // Has to be set anew in every update, during the loop below, or the hover text fades out.
  mbDrawText = false;
  for (iInventoryWidget* pWidget : mlstWidgets) {
    pWidget->OnUpdate(afTimeStep);
    if (kes::cMath::PointBoxCollision(mvMousePos, pWidget->GetRect())) pWidget->OnMouseOver();
  }

  if (mbMessageActive)
    mfMessageAlpha = std::min(1.0f, mfMessageAlpha + kMessageInRate * afTimeStep);
  else
    mfMessageAlpha = std::max(0.0f, mfMessageAlpha - kMessageOutRate * afTimeStep);

  if (mbDrawText)
    mfTextAlpha = std::min(1.0f, mfTextAlpha + kTextInRate * afTimeStep);
  else
    mfTextAlpha = std::max(0.0f, mfTextAlpha - kTextOutRate * afTimeStep);
}

void cInventory::OnDraw() {
  // Tests the alpha and not mbActive, so the screen is still drawn while it fades out after
  // closing.
  if (mfAlpha <= 0) return;
  const kes::cColor white(1, 1, 1, mfAlpha);
  mpTargets->DrawImage(mpGfxBackground, kes::cVector3f(0, 0, 0), kes::cVector2f(800, 600), white);

  for (iInventoryWidget* pWidget : mlstWidgets) {
    pWidget->Draw();
    pWidget->OnDraw();
  }

  if (mpDraggedItem && mpDraggedItem->GetGfxObject()) {
    kes::cGfxObject* pGfx = mpDraggedItem->GetGfxObject();
    // The offset is added to the pointer position, so the picture follows every pointer move at a
    // fixed distance.
    kes::cVector2f vPos = mvMousePos + mvDragOffset;
    mpTargets->DrawImage(pGfx, kes::cVector3f(vPos.x, vPos.y, 15), mpTargets->GetImageSize(pGfx), white);
  }

  if (mfMessageAlpha > 0) {
    // The message fades with the screen as well as by itself: half of each gives 0.25.
    const float fB = mfMessageAlpha * mfAlpha;
    mpTargets->DrawImage(mpGfxMessageBack, kes::cVector3f(0, 267, 108), kes::cVector2f(800, 84),
                         kes::cColor(1, 1, 1, 0.92f * fB));
    mpTargets->DrawWrappedText(kes::cVector3f(40, 275, 110), 720, 16, kes::cVector2f(17, 17), kes::cColor(1, 1, 1, fB),
                               kes::eFontAlign_Left, msMessage);
    // The same text in black, one unit lower and at a smaller z, serves as a shadow.
    mpTargets->DrawWrappedText(kes::cVector3f(40, 276, 109), 720, 16, kes::cVector2f(17, 17), kes::cColor(0, 0, 0, fB),
                               kes::eFontAlign_Left, msMessage);
  }

  if (!mpTargets->RadioIsShowingText()) {
    // Hover text gives way to a message: as the message's alpha rises to 1, this falls to 0.
    const float fC = (1 - mfMessageAlpha) * mfAlpha * mfTextAlpha;
    mpTargets->DrawText(kes::cVector3f(400, 460, 10), kes::cVector2f(19, 19), kes::cColor(1, 1, 1, fC),
                        kes::eFontAlign_Center, msHoverName);
    mpTargets->DrawText(kes::cVector3f(401, 461, 9), kes::cVector2f(19, 19), kes::cColor(0, 0, 0, fC),
                        kes::eFontAlign_Center, msHoverName);
    mpTargets->DrawWrappedText(kes::cVector3f(80, 480, 10), 640, 16, kes::cVector2f(17, 17), kes::cColor(1, 1, 1, fC),
                               kes::eFontAlign_Left, msHoverDesc);
    mpTargets->DrawWrappedText(kes::cVector3f(81, 481, 9), 640, 16, kes::cVector2f(17, 17), kes::cColor(0, 0, 0, fC),
                               kes::eFontAlign_Left, msHoverDesc);
  }
}

void cInventory::Reset() {
  mlCrossHairState = 1;
  // Set directly and not through SetActive, so a reset does not change the crosshair.
  mbActive = false;
  mfAlpha = 0;
  mfTextAlpha = 0;
  msHoverName.clear();
  msHoverDesc.clear();
  // The drag is forgotten before ClearItems deletes the item it points at.
  mpDraggedItem = nullptr;
  mpDragSourceSlot = nullptr;
  mbNoteBookActive = false;
  mbMessageActive = false;
  ClearCallbacks();
  ClearItems();
}

void cInventory::ClearItems() {
  // Slots and the item in use let go of the items first; the items are deleted last.
  for (cInventorySlot* pSlot : mvSlots) pSlot->SetItem(nullptr);
  // The player draws the item in use as its crosshair.
  if (mpTargets->GetItemInUse() != nullptr) mpTargets->SetItemInUse(nullptr);
  DeleteAll(mmapItems);
}

//-----------------------------------------------------------------------------------------
// Held items

cGameItemType* cInventory::GetItemType(int alType) {
  // Callers must expect null, both for a number out of range and for a type without an object.
  if (alType < 0 || alType >= static_cast<int>(mvItemTypes.size())) return nullptr;
  return mvItemTypes[alType];
}

// Compares type and subtype only, and the first match wins. Callers ask only for an item that has
// a count.
cInventoryItem* cInventory::FindStack(int alType, const kes::tString& asSubType) {
  for (auto& entry : mmapItems) {
    cInventoryItem* pItem = entry.second;
    if (pItem->GetItemType() == alType && pItem->GetSubType() == asSubType) return pItem;
  }
  return nullptr;
}

cInventorySlot* cInventory::FreeSlot() {
  // Goes through the grid before the equip slots. The slot a dragged item came from counts as
  // taken, because the item may have to go back there.
  for (cInventorySlot* pSlot : mvSlots) {
    if (pSlot->GetItem() == nullptr && !(mpDraggedItem && pSlot == mpDragSourceSlot)) return pSlot;
  }
  return nullptr;
}

// True means the pick-up was dealt with, even when the kind's OnPickUp returns false and no item
// is kept. False comes only from the check of the type.
bool cInventory::AddItem(cGameItem* apGameItem) {
  // A kind without behaviour is refused before anything tells the player of a pick-up.
  if (GetItemType(apGameItem->GetItemType()) == nullptr) {
    kes::Error("Item type %d does not exist!\n", apGameItem->GetItemType());
    kes::Error("Item '%s' of '%s' stays where it lies\n", apGameItem->GetName().c_str(),
               apGameItem->GetFileName().c_str());
    return false;
  }
  mpTargets->AddSubTitle(apGameItem->GetGameName(), 2, true);

  if (apGameItem->HasCount()) {
    // A countable item joins a held one of the same type and subtype, and no new inventory item is
    // made.
    if (cInventoryItem* pStack = FindStack(apGameItem->GetItemType(), apGameItem->GetSubType())) {
      cGameItemType* pType = GetItemType(pStack->GetItemType());
      if (pType && pType->OnPickUp(pStack, true)) {
        pStack->AddCount(apGameItem->GetCount());
        CheckPickupCallback(apGameItem->GetName());
        return true;
      }
    }
  }

  cInventoryItem* pItem = new cInventoryItem(mpInit, mpTargets);
  pItem->Init(apGameItem);
  cGameItemType* pType = GetItemType(pItem->GetItemType());

  const kes::tString sName = pItem->GetName();
  // True from OnPickUp means the item is to be held; otherwise the new object is deleted after the
  // callback.
  if (pType->OnPickUp(pItem, true)) {
    mmapItems.insert(std::make_pair(sName, pItem));
    if (cInventorySlot* pSlot = FreeSlot()) {
      pSlot->SetItem(pItem);
      CheckPickupCallback(sName);
    }
  } else {
    CheckPickupCallback(sName);
    delete pItem;
  }
  return true;
}

// Makes an item straight from its file, without a game item in the world. False means that the
// file did not load or its type has no object, and nothing was added.
bool cInventory::AddItemFromFile(const kes::tString& asName, const kes::tString& asFile, int alSlotIndex) {
  cInventoryItem* pItem = new cInventoryItem(mpInit, mpTargets);
  pItem->SetName(asName);
  if (!pItem->InitFromFile(asFile)) {
    delete pItem;
    return false;
  }
  cGameItemType* pType = GetItemType(pItem->GetItemType());
  if (pType == nullptr) {
    kes::Error("Item type %d does not exist!\n", pItem->GetItemType());
    kes::Error("Item '%s' of '%s' is not added\n", asName.c_str(), asFile.c_str());
    delete pItem;
    return false;
  }
  // Here the kind is asked before a stack is looked for, so an item it does not keep never changes
  // a count.
  if (!pType->OnPickUp(pItem, false)) {
    CheckPickupCallback(asName);
    delete pItem;
    return true;
  }
  if (pItem->HasCount()) {
    if (cInventoryItem* pStack = FindStack(pItem->GetItemType(), pItem->GetSubType())) {
      // The stack takes over the count, and the item just loaded is no longer needed.
      pStack->AddCount(pItem->GetCount());
      CheckPickupCallback(asName);
      delete pItem;
      return true;
    }
  }

  mmapItems.insert(std::make_pair(asName, pItem));
  cInventorySlot* pSlot = nullptr;
  // A negative index asks for the first free slot, 0 to 32 names one; from 33 on the item is held
  // without a slot.
  if (alSlotIndex < 0) {
    pSlot = FreeSlot();
  } else if (alSlotIndex < static_cast<int>(mvSlots.size())) {
    pSlot = mvSlots[alSlotIndex];
  }
  if (pSlot == nullptr) return true;
  pSlot->SetItem(pItem);
  CheckPickupCallback(asName);
  return true;
}

// Clears every pointer to the item that the inventory and the player keep, then deletes it. The
// caller's own pointer is invalid afterwards.
void cInventory::RemoveItem(cInventoryItem* apItem) {
  for (cInventorySlot* pSlot : mvSlots) {
    if (pSlot->GetItem() == apItem) pSlot->SetItem(nullptr);
  }
  // Searched by pointer, so exactly this item's entry goes, whatever its name.
  for (auto it = mmapItems.begin(); it != mmapItems.end(); ++it) {
    if (it->second == apItem) {
      // Erasing invalidates the iterator, so the loop has to end here.
      mmapItems.erase(it);
      break;
    }
  }
  if (mpDraggedItem == apItem) mpDraggedItem = nullptr;
  if (mpTargets->GetItemInUse() == apItem) mpTargets->SetItemInUse(nullptr);
  delete apItem;
}

cInventoryItem* cInventory::GetItem(const kes::tString& asName) {
  auto it = mmapItems.find(asName);
  // An unknown name gives null.
  return it != mmapItems.end() ? it->second : nullptr;
}

//-----------------------------------------------------------------------------------------
// Callbacks

void cInventory::AddPickupCallback(const kes::tString& asItem, const kes::tString& asFunction) {
  cInventoryPickupCallback* pCallback = new cInventoryPickupCallback();
  pCallback->msItem = asItem;
  pCallback->msFunction = asFunction;
  mmapPickupCallbacks.insert(std::make_pair(asItem, pCallback));
}

void cInventory::AddUseCallback(const kes::tString& asItem, const kes::tString& asObject,
                                const kes::tString& asFunction) {
  // One item can have callbacks for several objects. A second one for the same object replaces the
  // function, so there is one answer for each pair.
  auto range = mmapUseCallbacks.equal_range(asItem);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second->msObject == asObject) {
      it->second->msFunction = asFunction;
      return;
    }
  }
  cInventoryUseCallback* pCallback = new cInventoryUseCallback();
  pCallback->msItem = asItem;
  pCallback->msObject = asObject;
  pCallback->msFunction = asFunction;
  mmapUseCallbacks.insert(std::make_pair(asItem, pCallback));
}

void cInventory::AddCombineCallback(const kes::tString& asItem1, const kes::tString& asItem2,
                                    const kes::tString& asFunction) {
  cInventoryCombineCallback* pCallback = new cInventoryCombineCallback();
  pCallback->msItem1 = asItem1;
  pCallback->msItem2 = asItem2;
  pCallback->msFunction = asFunction;
  mlstCombineCallbacks.push_back(pCallback);
}

namespace {
// Removes every callback that runs the given function, whichever item it belongs to.
template <class tMap>
void EraseByFunction(tMap& aMap, const kes::tString& asFunction) {
  for (auto it = aMap.begin(); it != aMap.end();) {
    if (it->second->msFunction == asFunction) {
      delete it->second;
      // Erase returns the entry after the removed one, so the iterator moves on by itself only
      // when nothing was erased.
      it = aMap.erase(it);
    } else {
      ++it;
    }
  }
}
}  // namespace

void cInventory::RemovePickupCallback(const kes::tString& asFunction) {
  EraseByFunction(mmapPickupCallbacks, asFunction);
}

void cInventory::RemoveUseCallback(const kes::tString& asFunction) { EraseByFunction(mmapUseCallbacks, asFunction); }

void cInventory::RemoveCombineCallback(const kes::tString& asFunction) {
  for (auto it = mlstCombineCallbacks.begin(); it != mlstCombineCallbacks.end(); ++it) {
    if ((*it)->msFunction == asFunction) {
      delete *it;
      mlstCombineCallbacks.erase(it);
      // Only the first match is removed, unlike with the pick-up and use callbacks.
      return;
    }
  }
}

void cInventory::ClearCallbacks() {
  DeleteAll(mmapPickupCallbacks);
  DeleteAll(mmapUseCallbacks);
  for (cInventoryCombineCallback* pCallback : mlstCombineCallbacks) delete pCallback;
  mlstCombineCallbacks.clear();
}

// Builds the command from the function, the item names and, unless apNumber is null, a number. If
// it can't be built, nothing runs.
void cInventory::RunCallback(const kes::tString& asFunction, const std::vector<kes::tString>& avNames,
                             const int* apNumber) {
  kes::tString sCommand;
  if (BuildScriptCommand(asFunction, avNames, apNumber, &sCommand)) mpTargets->RunScriptCommand(sCommand);
}

void cInventory::CheckPickupCallback(const kes::tString& asItem) {
  // An item without a callback is the normal case and is passed over silently.
  auto it = mmapPickupCallbacks.find(asItem);
  if (it == mmapPickupCallbacks.end()) return;
  RunCallback(it->second->msFunction, {asItem}, nullptr);
}

bool cInventory::CheckUseCallback(const kes::tString& asItem, const kes::tString& asObject) {
  auto range = mmapUseCallbacks.equal_range(asItem);
  for (auto it = range.first; it != range.second; ++it) {
    // The object must match exactly; the result tells the caller whether a callback took the use
    // over.
    if (it->second->msObject == asObject) {
      RunCallback(it->second->msFunction, {asItem, asObject}, nullptr);
      return true;
    }
  }
  return false;
}

bool cInventory::CheckCombineCallback(const kes::tString& asItem1, const kes::tString& asItem2, int alSlotIndex,
                                      bool abShowFailure) {
  for (cInventoryCombineCallback* pCallback : mlstCombineCallbacks) {
    // The order of the two items does not matter for the match: a callback for A and B also
    // answers B and A. The script still gets the names in the order of this call.
    if ((pCallback->msItem1 == asItem1 && pCallback->msItem2 == asItem2) ||
        (pCallback->msItem1 == asItem2 && pCallback->msItem2 == asItem1)) {
      RunCallback(pCallback->msFunction, {asItem1, asItem2}, &alSlotIndex);
      // Leaves right after the call, so a change to the list during it can't upset the loop.
      return true;
    }
  }
  if (abShowFailure) {
    // Picks one of several numbered refusals; 3, for example, shows the entry
    // "CannotCombineItems3".
    int lNum = kes::cMath::RandRectl(1, 5);
    SetMessage(mpTargets->Translate("Inventory", "CannotCombineItems" + kes::cString::ToString(lNum)));
  }
  return false;
}

//-----------------------------------------------------------------------------------------
// Saved game

void cInventory::SaveToGlobal(cInventory_GlobalSave* apSave) {
  apSave->mbNoteBookActive = mbNoteBookActive;
  for (auto& entry : mmapItems) {
    cInventoryItem* pItem = entry.second;
    cInventoryItem_GlobalSave item;
    item.msName = pItem->GetName();
    item.msGameName = pItem->GetGameName();
    item.msDescription = pItem->GetDescription();
    item.mItemType = pItem->GetItemType();
    item.msSubType = pItem->GetSubType();
    item.msEntityFile = pItem->GetEntityFile();
    item.msGfxObjectFile = pItem->GetImageFile();
    item.msHudModelFile = pItem->GetHudModelFile();
    item.msHudModelName = pItem->GetHudModelName();
    item.mbCanBeDropped = pItem->CanBeDropped();
    item.mbHasCount = pItem->HasCount();
    item.mlCount = pItem->GetCount();
    apSave->mlstItems.Add(item);
  }
  apSave->mvEquipSlots.Resize(mvEquipSlots.size());
  for (size_t i = 0; i < mvEquipSlots.size(); ++i) {
    cInventoryItem* pItem = mvEquipSlots[i]->GetItem();
    // A slot without an item is saved with an empty name, which loading turns back into an empty
    // slot.
    apSave->mvEquipSlots[i].msItemName = pItem ? pItem->GetName() : "";
  }
  // Covers the equip slots a second time, since mvSlots holds them too. The order written here is
  // the one loading goes by.
  for (cInventorySlot* pSlot : mvSlots) {
    cInventorySlot_GlobalSave slot;
    slot.msItemName = pSlot->GetItem() ? pSlot->GetItem()->GetName() : "";
    apSave->mlstSlots.Add(slot);
  }
}

// Adds to the held items without clearing them, so it expects an inventory emptied by Reset. The
// fields are set directly: neither OnPickUp nor a pick-up callback runs for a loaded item.
void cInventory::LoadFromGlobal(cInventory_GlobalSave* apSave) {
  mbNoteBookActive = apSave->mbNoteBookActive;

  auto itItem = apSave->mlstItems.GetIterator();
  while (itItem.HasNext()) {
    cInventoryItem_GlobalSave& save = itItem.Next();
    cInventoryItem* pItem = new cInventoryItem(mpInit, mpTargets);
    pItem->SetName(save.msName);
    pItem->SetGameName(save.msGameName);
    pItem->SetDescription(save.msDescription);
    pItem->SetItemType(save.mItemType);
    pItem->SetSubType(save.msSubType);
    pItem->SetEntityFile(save.msEntityFile);
    pItem->SetHudModelFile(save.msHudModelFile);
    pItem->SetHudModelName(save.msHudModelName);
    pItem->SetCanBeDropped(save.mbCanBeDropped);
    pItem->SetHasCount(save.mbHasCount);
    pItem->SetCount(save.mlCount);
    // An item saved without a picture file is left without a picture.
    if (!save.msGfxObjectFile.empty()) pItem->SetImageFile(save.msGfxObjectFile, save.msName);
    mmapItems.insert(std::make_pair(save.msName, pItem));
  }

  // Bounded by both sizes, so a save with fewer or more equip slots is read as far as they match.
  for (size_t i = 0; i < mvEquipSlots.size() && i < apSave->mvEquipSlots.Size(); ++i) {
    const kes::tString& sName = apSave->mvEquipSlots[i].msItemName;
    mvEquipSlots[i]->SetItem(sName.empty() ? nullptr : GetItem(sName));
  }

  auto itSlot = apSave->mlstSlots.GetIterator();
  // Pairs slots and saved names by position and stops when the saved list ends; the slots after
  // that keep what they hold.
  for (cInventorySlot* pSlot : mvSlots) {
    if (!itSlot.HasNext()) break;
    const kes::tString& sName = itSlot.Next().msItemName;
    // A name that no loaded item bears gives null from GetItem and leaves the slot empty.
    pSlot->SetItem(sName.empty() ? nullptr : GetItem(sName));
  }
}
