#pragma once
// The kinds of item the player carries and the behaviour of each: what its action does, what
// picking it up, combining it or using it on a thing in the world does, its slot's status text
// and the input action whose key its name shows. The inventory keeps one object per kind.

#include "ItemFile.h"
#include "system/String.h"

class cInit;
class cInventory;
class cInventoryItem;
class cItemTargets;
class iGameEntity;

/// The behaviour shared by every item of one kind; it holds no state of its own. The base
/// keeps every item and does nothing else.
class cGameItemType {
 public:
  explicit cGameItemType(cInit* apInit) : mpInit(apInit) {}
  virtual ~cGameItemType() = default;

  cGameItemType(const cGameItemType&) = delete;
  cGameItemType& operator=(const cGameItemType&) = delete;

  /// An item of this kind enters the inventory (abShow: picked up in the world rather than
  /// given by a script); true when the inventory keeps it.
  virtual bool OnPickUp(cInventoryItem* apItem, bool abShow);
  /// The item's action (the inventory passes 0); false makes the inventory close.
  virtual bool OnAction(cInventoryItem* apItem, int alIndex);
  /// The player used the item on a game entity in the world.
  virtual void OnUse(cInventoryItem* apItem, iGameEntity* apEntity);
  /// apItem (of this kind) met apOther on the slot alSlot; true when this kind dealt with it.
  virtual bool OnCombine(cInventoryItem* apItem, cInventoryItem* apOther, int alSlot);
  /// The input action whose key the item's name shows; empty for none.
  virtual kes::tString GetShortCutAction(cInventoryItem* apItem);
  /// A status text the slot shows in place of the count; empty for none.
  virtual kes::tWString GetString(cInventoryItem* apItem);

 protected:
  cInventory* Inventory();
  cItemTargets* Targets();
  /// One fewer; the last one is removed from the inventory and deleted.
  void CountDown(cInventoryItem* apItem);
  /// "On" or "Off" of the category "Inventory".
  kes::tWString OnOffText(bool abOn);
  /// Loads the item's hud model, then equips it with the player state alState (the throw state
  /// also gets the item), or puts the player back to normal when it is already in hand.
  void EquipHudModel(cInventoryItem* apItem, int alState);

  cInit* mpInit;
};

/// A plain item, used on the next entity the player interacts with.
class cGameItemType_Normal : public cGameItemType {
 public:
  using cGameItemType::cGameItemType;
  bool OnAction(cInventoryItem* apItem, int alIndex) override;
  void OnUse(cInventoryItem* apItem, iGameEntity* apEntity) override;
};

class cGameItemType_Notebook : public cGameItemType {
 public:
  using cGameItemType::cGameItemType;
  bool OnAction(cInventoryItem* apItem, int alIndex) override;
  kes::tString GetShortCutAction(cInventoryItem* apItem) override;
};

/// A note goes into the notebook, never into the inventory.
class cGameItemType_Note : public cGameItemType {
 public:
  using cGameItemType::cGameItemType;
  bool OnPickUp(cInventoryItem* apItem, bool abShow) override;
};

/// Charges the flashlight by 50 of its 100.
class cGameItemType_Battery : public cGameItemType {
 public:
  using cGameItemType::cGameItemType;
  bool OnAction(cInventoryItem* apItem, int alIndex) override;
  bool OnCombine(cInventoryItem* apItem, cInventoryItem* apOther, int alSlot) override;
};

class cGameItemType_Flashlight : public cGameItemType {
 public:
  using cGameItemType::cGameItemType;
  bool OnPickUp(cInventoryItem* apItem, bool abShow) override;
  bool OnAction(cInventoryItem* apItem, int alIndex) override;
  kes::tString GetShortCutAction(cInventoryItem* apItem) override;
  kes::tWString GetString(cInventoryItem* apItem) override;
};

class cGameItemType_GlowStick : public cGameItemType {
 public:
  using cGameItemType::cGameItemType;
  bool OnAction(cInventoryItem* apItem, int alIndex) override;
  kes::tString GetShortCutAction(cInventoryItem* apItem) override;
  kes::tWString GetString(cInventoryItem* apItem) override;
};

/// One flare per lighting; using it while one burns only puts that one out.
class cGameItemType_Flare : public cGameItemType {
 public:
  using cGameItemType::cGameItemType;
  bool OnAction(cInventoryItem* apItem, int alIndex) override;
};

/// The hud model the item names goes into the hands with the player's weapon state.
class cGameItemType_WeaponMelee : public cGameItemType {
 public:
  using cGameItemType::cGameItemType;
  bool OnAction(cInventoryItem* apItem, int alIndex) override;
};

class cGameItemType_Throw : public cGameItemType {
 public:
  using cGameItemType::cGameItemType;
  bool OnAction(cInventoryItem* apItem, int alIndex) override;
};

/// Restores full health, also at full health.
class cGameItemType_Painkillers : public cGameItemType {
 public:
  using cGameItemType::cGameItemType;
  bool OnAction(cInventoryItem* apItem, int alIndex) override;
};

class cGameItemType_GasMask : public cGameItemType {
 public:
  using cGameItemType::cGameItemType;
  bool OnAction(cInventoryItem* apItem, int alIndex) override;
  kes::tWString GetString(cInventoryItem* apItem) override;
};

/// Counts in the player's statistics on every pick-up.
class cGameItemType_Collectable : public cGameItemType {
 public:
  using cGameItemType::cGameItemType;
  bool OnPickUp(cInventoryItem* apItem, bool abShow) override;
};
