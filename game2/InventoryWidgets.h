#pragma once
// The parts of the inventory screen that react to the pointer: the item slots (24 in the grid,
// 9 equip slots for the number keys) and the battery and health widgets beside the grid. The
// screen owns them, asks each to draw and passes each the hover, the mouse buttons and the
// number keys while the pointer is inside its rectangle (virtual-screen units).

#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class cGfxObject;
}

class cInventory;
class cInventoryItem;
class cItemTargets;

class iInventoryWidget {
 public:
  /// Takes over the base image apGfx (may be null); afZ is the draw depth.
  iInventoryWidget(cInventory* apInventory, const kes::cRect2f& aRect, kes::cGfxObject* apGfx, float afZ);
  /// Destroys the base image.
  virtual ~iInventoryWidget();

  iInventoryWidget(const iInventoryWidget&) = delete;
  iInventoryWidget& operator=(const iInventoryWidget&) = delete;

  /// The base image at the widget's corner, its own size, with the screen's opacity.
  virtual void Draw();
  virtual void OnDraw() {}
  /// Called each step while the pointer is inside; sets the screen's pointer text.
  virtual void OnMouseOver() {}
  virtual void OnMouseDown(kes::eMButton aButton) { (void)aButton; }
  virtual void OnMouseUp(kes::eMButton aButton) { (void)aButton; }
  virtual void OnDoubleClick(kes::eMButton aButton) { (void)aButton; }
  virtual void OnUpdate(float afTimeStep) { (void)afTimeStep; }
  virtual void OnShortcutDown(int alNum) { (void)alNum; }

  const kes::cRect2f& GetRect() const { return mRect; }
  float GetZ() const { return mfZ; }

 protected:
  void SetGfxObject(kes::cGfxObject* apGfx);
  cItemTargets* Targets();

  cInventory* mpInventory;
  kes::cGfxObject* mpGfxObject;
  kes::cRect2f mRect;
  float mfZ;
};

/// Shows one held item; lifting, dropping (combining), double-click use and equipping.
class cInventorySlot : public iInventoryWidget {
 public:
  /// 77 by 66 at avPos, depth 10; alIndex 0..23 in the grid, 24..32 the equip slots.
  cInventorySlot(cInventory* apInventory, const kes::cVector2f& avPos, bool abEquip, int alIndex);
  ~cInventorySlot() override;

  void OnDraw() override;
  void OnMouseOver() override;
  void OnMouseDown(kes::eMButton aButton) override;
  void OnMouseUp(kes::eMButton aButton) override;
  void OnDoubleClick(kes::eMButton aButton) override;
  void OnShortcutDown(int alNum) override;

  cInventoryItem* GetItem() const { return mpItem; }
  void SetItem(cInventoryItem* apItem) { mpItem = apItem; }
  int GetIndex() const { return mlIndex; }
  bool IsEquip() const { return mbEquip; }
  void SetEquipIndex(int alIndex) { mlEquipIndex = alIndex; }
  int GetEquipIndex() const { return mlEquipIndex; }

 private:
  /// The item's game name, with " (key)" when its kind names an input action that exists.
  kes::tWString NameLine(cInventoryItem* apItem);

  cInventoryItem* mpItem = nullptr;
  int mlIndex;
  bool mbEquip;
  int mlEquipIndex = -1;
  /// The number overlay of an equip slot, made when first drawn.
  kes::cGfxObject* mpGfxEquip = nullptr;
};

/// The flashlight's charge as a bar; takes batteries dropped on it.
class cInventoryBattery : public iInventoryWidget {
 public:
  cInventoryBattery(cInventory* apInventory, const kes::cRect2f& aRect, kes::cGfxObject* apGfx, float afZ);
  ~cInventoryBattery() override;

  void OnDraw() override;
  void OnMouseOver() override;
  void OnMouseUp(kes::eMButton aButton) override;

 private:
  kes::cGfxObject* mpGfxMeter;
  kes::cGfxObject* mpGfxMeterBar;
};

/// The player's health as a picture; items dropped on it are used on the player.
class cInventoryHealth : public iInventoryWidget {
 public:
  cInventoryHealth(cInventory* apInventory, const kes::cRect2f& aRect, kes::cGfxObject* apGfx, float afZ);
  ~cInventoryHealth() override;

  void OnDraw() override;
  void OnMouseOver() override;
  void OnMouseUp(kes::eMButton aButton) override;

 private:
  /// The picture of the health band: fine above 75, caution above 30, danger otherwise.
  kes::cGfxObject* BandImage(float afHealth);

  kes::cGfxObject* mpGfxFine;
  kes::cGfxObject* mpGfxCaution;
  kes::cGfxObject* mpGfxDanger;
};
