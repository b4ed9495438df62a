#pragma once
// The inventory: the screen drawn over the running game (a grid of 24 item slots, 9 equip slots
// for the number keys, the battery and health widgets, a pointer of its own, the text naming
// the item under the pointer and a message band) and everything the player carries: the held
// items, the table of item-kind behaviours and the map scripts' pickup, use and combine
// callbacks. Its contents outlive map changes and go into save files.

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class cGfxObject;
}

class cInit;
class cGameItem;
class cGameItemType;
class cInventoryItem;
class cInventorySlot;
class iInventoryWidget;
class cItemTargets;
class cInventoryPickupCallback;
class cInventoryUseCallback;
class cInventoryCombineCallback;
class cInventory_GlobalSave;

typedef std::multimap<kes::tString, cInventoryItem*> tInventoryItemMap;
typedef std::multimap<kes::tString, cInventoryPickupCallback*> tInventoryPickupCallbackMap;
typedef std::multimap<kes::tString, cInventoryUseCallback*> tInventoryUseCallbackMap;
typedef std::list<cInventoryCombineCallback*> tInventoryCombineCallbackList;

class cInventory final : public kes::iUpdateable {
  friend class cInventorySlot;
  friend class cInventoryBattery;
  friend class cInventoryHealth;

 public:
  /// Builds the screen and the kind table, then resets. apTargets (kept, not owned) replaces
  /// the calls into the rest of the game; null makes the inventory use the game root's modules.
  explicit cInventory(cInit* apInit, cItemTargets* apTargets = nullptr);
  /// Deletes the callbacks, the kind behaviours, the widgets and every held item.
  ~cInventory();

  cInventory(const cInventory&) = delete;
  cInventory& operator=(const cInventory&) = delete;

  //-------------------------------------------------------------------------------------
  // The screen

  bool IsActive() { return mbActive; }
  /// Opening saves the player's crosshair and shows the pointer at the centre; closing gives
  /// the crosshair back and hides the message band. The item in the hand stays there.
  void SetActive(bool abX);
  /// The inventory or escape key: hides the message band, else closes the screen.
  void OnInventoryDown();
  /// Moves the pointer, kept within 800 by 600; frozen while the message band shows.
  void AddMousePos(const kes::cVector2f& avDelta);
  /// Puts the pointer and the player's crosshair at avPos (the notebook hands the pointer back).
  void SetMousePos(const kes::cVector2f& avPos);
  void OnMouseDown(kes::eMButton aButton);
  void OnMouseUp(kes::eMButton aButton);
  void OnDoubleClick(kes::eMButton aButton);
  /// Number keys 1..9 as 0..8: with the screen open they equip the item under the pointer,
  /// with it closed they use the item of that equip slot.
  void OnShortcutDown(int alNum);
  /// Shows the message band; the next press or the inventory key hides it.
  void SetMessage(const kes::tWString& asMessage);

  void OnDraw() override;
  void OnStart() override {}
  void Update(float afTimeStep) override;
  /// Closed, no item in the hand, no callbacks, no items.
  void Reset() override;

  //-------------------------------------------------------------------------------------
  // Held items

  /// A world item the player picks up: stacked, added to the first free slot, or handed to its
  /// kind (a note goes into the notebook). False when the inventory refused it: its kind has no
  /// behaviour.
  bool AddItem(cGameItem* apGameItem);
  /// An item a script gives, read from its entity file; alSlotIndex below 0 takes the first
  /// free slot, 0..32 that slot whatever it holds. False when nothing was added or stacked.
  bool AddItemFromFile(const kes::tString& asName, const kes::tString& asFile, int alSlotIndex);
  /// Empties every slot that shows the item and the hand, then deletes it.
  void RemoveItem(cInventoryItem* apItem);
  /// The earliest added item of exactly that name, or null.
  cInventoryItem* GetItem(const kes::tString& asName);
  /// The behaviour of the kind, or null for a kind without one (5, 6, or outside 0..13).
  cGameItemType* GetItemType(int alType);

  //-------------------------------------------------------------------------------------
  // Script callbacks (names compared exactly)

  void AddPickupCallback(const kes::tString& asItem, const kes::tString& asFunction);
  /// Replaces the function of a callback for the same item and object, else adds one.
  void AddUseCallback(const kes::tString& asItem, const kes::tString& asObject, const kes::tString& asFunction);
  void AddCombineCallback(const kes::tString& asItem1, const kes::tString& asItem2, const kes::tString& asFunction);
  /// Every pickup or use callback calling the function.
  void RemovePickupCallback(const kes::tString& asFunction);
  void RemoveUseCallback(const kes::tString& asFunction);
  /// Only the first combine callback calling the function.
  void RemoveCombineCallback(const kes::tString& asFunction);
  /// Runs the earliest pickup callback of the item: f("item").
  void CheckPickupCallback(const kes::tString& asItem);
  /// Runs the first use callback of the item and object, f("item", "object"); true when one ran.
  bool CheckUseCallback(const kes::tString& asItem, const kes::tString& asObject);
  /// Runs the first combine callback of the two items in either order, f("a", "b", slot); without
  /// one, abShowFailure shows one of the "CannotCombineItems" texts. True when one ran.
  bool CheckCombineCallback(const kes::tString& asItem1, const kes::tString& asItem2, int alSlotIndex,
                            bool abShowFailure);
  void ClearCallbacks();

  const tInventoryPickupCallbackMap& GetPickupCallbacks() const { return mmapPickupCallbacks; }
  const tInventoryUseCallbackMap& GetUseCallbacks() const { return mmapUseCallbacks; }
  const tInventoryCombineCallbackList& GetCombineCallbacks() const { return mlstCombineCallbacks; }

  //-------------------------------------------------------------------------------------
  // Saved game

  /// Fills the empty record.
  void SaveToGlobal(cInventory_GlobalSave* apSave);
  /// Adds the record's items (no kind asked, no callback run) and fills the slots; the
  /// inventory is given reset.
  void LoadFromGlobal(cInventory_GlobalSave* apSave);

  //-------------------------------------------------------------------------------------
  // State the widgets, tests and other modules read

  cItemTargets* GetTargets() { return mpTargets; }
  const tInventoryItemMap& GetItems() const { return mmapItems; }
  /// The 24 grid slots row by row, then the 9 equip slots.
  const std::vector<cInventorySlot*>& GetSlots() const { return mvSlots; }
  cInventorySlot* GetEquipSlot(int alIndex) { return mvEquipSlots[alIndex]; }
  const std::list<iInventoryWidget*>& GetWidgets() const { return mlstWidgets; }
  cInventoryItem* GetDraggedItem() { return mpDraggedItem; }
  cInventorySlot* GetDragSourceSlot() { return mpDragSourceSlot; }
  const kes::cVector2f& GetMousePos() const { return mvMousePos; }
  bool IsMessageActive() const { return mbMessageActive; }
  const kes::tWString& GetMessage() const { return msMessage; }
  const kes::tWString& GetHoverName() const { return msHoverName; }
  const kes::tWString& GetHoverDesc() const { return msHoverDesc; }
  bool GetDrawText() const { return mbDrawText; }
  float GetAlpha() const { return mfAlpha; }
  float GetTextAlpha() const { return mfTextAlpha; }
  float GetMessageAlpha() const { return mfMessageAlpha; }

 private:
  /// The first counted item of the same kind and sub type, in name order; null when none.
  cInventoryItem* FindStack(int alType, const kes::tString& asSubType);
  /// The first slot that is empty and not the hand item's source; null when none.
  cInventorySlot* FreeSlot();
  /// Runs the command, unless a name in it would break it.
  void RunCallback(const kes::tString& asFunction, const std::vector<kes::tString>& avNames, const int* apNumber);
  /// Widgets whose rectangle holds the pointer, edges included, in list order.
  std::vector<iInventoryWidget*> WidgetsUnderPointer();
  void ClearItems();

  cInit* mpInit;
  std::unique_ptr<cItemTargets> mpOwnTargets;
  cItemTargets* mpTargets;
  kes::cGfxObject* mpGfxBackground;
  std::vector<cGameItemType*> mvItemTypes;
  bool mbActive = false;
  float mfAlpha = 0;
  float mfTextAlpha = 0;
  int mlCrossHairState = 1;
  kes::tWString msHoverName;
  kes::tWString msHoverDesc;
  bool mbDrawText = false;
  bool mbDroppedInSlot = false;
  bool mbNoteBookActive = false;
  kes::cVector2f mvMousePos{400, 300};
  bool mbMessageActive = false;
  kes::tWString msMessage;
  float mfMessageAlpha = 0;
  kes::cGfxObject* mpGfxMessageBack;
  cInventoryItem* mpDraggedItem = nullptr;
  kes::cVector2f mvDragOffset{0, 0};
  cInventorySlot* mpDragSourceSlot = nullptr;
  std::list<iInventoryWidget*> mlstWidgets;
  tInventoryItemMap mmapItems;
  std::vector<cInventorySlot*> mvSlots;
  std::vector<cInventorySlot*> mvEquipSlots;
  tInventoryPickupCallbackMap mmapPickupCallbacks;
  tInventoryUseCallbackMap mmapUseCallbacks;
  tInventoryCombineCallbackList mlstCombineCallbacks;
};
