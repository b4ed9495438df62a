#pragma once
// The inventory's saved records: the map scripts' pickup, use and combine callbacks (kept with
// each map's saved state) and the held items with the slots that show them (kept with the
// saved game). Member names are the keys of the save files.

#include "system/Container.h"
#include "system/SerializeClass.h"

/// Runs a map-script function when an item of that name is taken.
class cInventoryPickupCallback : public kes::iSerializable {
  kSerializableClassInit(cInventoryPickupCallback)
 public:
  kes::tString msItem;
  kes::tString msFunction;
};

/// Runs a function when the item is used on the object: an entity's name, "Player", or empty
/// for a use with no target.
class cInventoryUseCallback : public kes::iSerializable {
  kSerializableClassInit(cInventoryUseCallback)
 public:
  kes::tString msItem;
  kes::tString msObject;
  kes::tString msFunction;
};

/// Runs a function when the two items are dropped on each other, in either order.
class cInventoryCombineCallback : public kes::iSerializable {
  kSerializableClassInit(cInventoryCombineCallback)
 public:
  kes::tString msItem1;
  kes::tString msItem2;
  kes::tString msFunction;
  /// Always false; kept in the record.
  bool bKillMe = false;
};

class cInventorySlot_GlobalSave : public kes::iSerializable {
  kSerializableClassInit(cInventorySlot_GlobalSave)
 public:
  /// The name of the item the slot shows; empty for an empty slot.
  kes::tString msItemName;
};

/// Everything needed to rebuild a held item without its entity file.
class cInventoryItem_GlobalSave : public kes::iSerializable {
  kSerializableClassInit(cInventoryItem_GlobalSave)
 public:
  kes::tString msName;
  kes::tWString msGameName;
  kes::tWString msDescription;
  int mItemType = 0;
  kes::tString msSubType;
  kes::tString msEntityFile;
  kes::tString msGfxObjectFile;
  kes::tString msHudModelFile;
  kes::tString msHudModelName;
  bool mbCanBeDropped = true;
  bool mbHasCount = false;
  int mlCount = 1;
};

class cInventory_GlobalSave : public kes::iSerializable {
  kSerializableClassInit(cInventory_GlobalSave)
 public:
  bool mbNoteBookActive = false;
  /// Every slot: the 24 grid slots row by row, then the 9 equip slots.
  kes::cContainerList<cInventorySlot_GlobalSave> mlstSlots;
  kes::cContainerVec<cInventorySlot_GlobalSave> mvEquipSlots;
  /// In the inventory's name order.
  kes::cContainerList<cInventoryItem_GlobalSave> mlstItems;
};
