/*
 * Lets the player inspect, carry, combine and use held items with the pointer, and shows the
 * flashlight's charge and the player's health. The drag is kept in the inventory, not in a widget:
 * a press in a slot moves its item to mpDraggedItem and notes the slot in mpDragSourceSlot, and
 * the widget that gets the release reads the item from there. In a slot or on the health picture,
 * a use asks the map script's callback first and the item's kind after it; a matching callback, or
 * an OnAction that returns false, closes the screen.
 */
#include "InventoryWidgets.h"

#include "GameItemType.h"
#include "Inventory.h"
#include "InventoryItem.h"
#include "ItemTargets.h"
#include "math/Math.h"
#include "system/Log.h"

namespace {

// A missing file gives an error and a null image, not a failed widget: DrawImage and DestroyImage
// both accept null, so the widget goes on without that picture. The caller owns the result and has
// to destroy it.
kes::cGfxObject* CreateWidgetImage(cItemTargets* apTargets, const kes::tString& asFile) {
  kes::cGfxObject* pGfx = apTargets->CreateImage(asFile, "diffalpha2d");
  if (pGfx == nullptr) kes::Error("Couldn't load image '%s'!\n", asFile.c_str());
  return pGfx;
}

}  // namespace

iInventoryWidget::iInventoryWidget(cInventory* apInventory, const kes::cRect2f& aRect, kes::cGfxObject* apGfx,
                                   float afZ)
    : mpInventory(apInventory), mpGfxObject(apGfx), mRect(aRect), mfZ(afZ) {}

// Targets() goes through mpInventory, so the inventory and its targets have to outlive their
// widgets.
iInventoryWidget::~iInventoryWidget() { Targets()->DestroyImage(mpGfxObject); }

cItemTargets* iInventoryWidget::Targets() { return mpInventory->GetTargets(); }

// The old image is destroyed before the new one is stored, so apGfx must not be the image the
// widget already holds. Null leaves the widget without a base image.
void iInventoryWidget::SetGfxObject(kes::cGfxObject* apGfx) {
  Targets()->DestroyImage(mpGfxObject);
  mpGfxObject = apGfx;
}

// Draws at the image's own size, not at that of mRect, which also serves as the widget's pointer
// area.
void iInventoryWidget::Draw() {
  if (mpGfxObject == nullptr) return;
  Targets()->DrawImage(mpGfxObject, kes::cVector3f(mRect.x, mRect.y, mfZ), Targets()->GetImageSize(mpGfxObject),
                       kes::cColor(1, 1, 1, mpInventory->GetAlpha()));
}

//-----------------------------------------------------------------------------------------
// Slots

cInventorySlot::cInventorySlot(cInventory* apInventory, const kes::cVector2f& avPos, bool abEquip, int alIndex)
    : iInventoryWidget(apInventory, kes::cRect2f(avPos.x, avPos.y, 77, 66), nullptr, 10),
      mlIndex(alIndex),
      mbEquip(abEquip) {
  // The base was given no image, so this first call has nothing to destroy.
  SetGfxObject(CreateWidgetImage(Targets(), "inventory_slot.bmp"));
}

cInventorySlot::~cInventorySlot() { Targets()->DestroyImage(mpGfxEquip); }

void cInventorySlot::OnDraw() {
  const float fAlpha = mpInventory->GetAlpha();
  const kes::cColor white(1, 1, 1, fAlpha);
  if (mpItem) {
    kes::cGfxObject* pGfx = mpItem->GetGfxObject();
    if (pGfx)
      Targets()->DrawImage(pGfx, kes::cVector3f(mRect.x + 4, mRect.y + 4, 5), Targets()->GetImageSize(pGfx), white);

    kes::tWString sText;
    // The kind's own text comes first; an empty one, or a kind that is not in the table, falls
    // back to the count. An item with HasCount and a count of 3 then shows "3", and one without
    // HasCount shows no text.
    cGameItemType* pType = mpInventory->GetItemType(mpItem->GetItemType());
    if (pType) sText = pType->GetString(mpItem);
    if (sText.empty() && mpItem->HasCount()) sText = kes::cString::ToStringW(mpItem->GetCount());
    if (!sText.empty()) {
      Targets()->DrawText(kes::cVector3f(mRect.x + 4, mRect.y + 4, 6), kes::cVector2f(12, 12), white,
                          kes::eFontAlign_Left, sText);
    }
  }
  if (mbEquip) {
    // Made here and not in the constructor because the number arrives later through SetEquipIndex.
    // Index 0 loads "inventory_slot_equip1.bmp". Once made, the image is kept, so a later change
    // of the index does not change the number shown.
    if (mpGfxEquip == nullptr) {
      mpGfxEquip =
          CreateWidgetImage(Targets(), "inventory_slot_equip" + kes::cString::ToString(mlEquipIndex + 1) + ".bmp");
    }
    Targets()->DrawImage(mpGfxEquip, kes::cVector3f(mRect.x, mRect.y, 1), kes::cVector2f(77, 66),
                         kes::cColor(1, 1, 1, fAlpha * 0.23f));
  }
}

// Falls back to the plain name at each step that finds nothing: no kind, no action for the kind,
// no input for the action. With all of them an item called Lamp on the key F reads "Lamp (F)".
kes::tWString cInventorySlot::NameLine(cInventoryItem* apItem) {
  kes::tWString sName = apItem->GetGameName();
  cGameItemType* pType = mpInventory->GetItemType(apItem->GetItemType());
  if (pType == nullptr) return sName;
  const kes::tString sAction = pType->GetShortCutAction(apItem);
  if (sAction.empty()) return sName;
  const kes::tString sKey = Targets()->GetInputName(sAction);
  if (sKey.empty()) return sName;
  // The key under the name the options page and the tutorial give it.
  const kes::tWString sShown = Targets()->Translate("ButtonNames", sKey);
  // A key without an entry in "ButtonNames" is shown under its input name.
  return sName + L" (" + (sShown.empty() ? kes::cString::To16Char(sKey) : sShown) + L")";
}

void cInventorySlot::OnMouseOver() {
  cInventory& inv = *mpInventory;
  cInventoryItem* pHand = inv.mpDraggedItem;
  // Over the slot it was lifted from, the carried item is described as if it still lay there,
  // since a release here just puts it back. Over another filled slot the text offers the
  // combination, and over another empty slot the carried item sets no text.
  if (pHand && inv.mpDragSourceSlot == this) {
    inv.msHoverName = NameLine(pHand);
    inv.msHoverDesc = pHand->GetDescription();
    inv.mbDrawText = true;
  } else if (pHand && mpItem) {
    inv.msHoverDesc.clear();
    inv.msHoverName = Targets()->Translate("Inventory", "Combine") + L" " + pHand->GetGameName() + L" " +
                      Targets()->Translate("Inventory", "with") + L" " + mpItem->GetGameName();
    inv.mbDrawText = true;
  } else if (pHand == nullptr && mpItem) {
    inv.msHoverName = NameLine(mpItem);
    inv.msHoverDesc = mpItem->GetDescription();
    inv.mbDrawText = true;
  }
}

// Moves the item from the slot to the hand. From here until the release no slot points at it, and
// mpDragSourceSlot is what lets a failed combination find its way back.
void cInventorySlot::OnMouseDown(kes::eMButton aButton) {
  if (aButton != kes::eMButton_Left || mpItem == nullptr) return;
  cInventory& inv = *mpInventory;
  inv.mpDraggedItem = mpItem;
  inv.mpDragSourceSlot = this;
  mpItem = nullptr;
  // The offset from the pointer to the corner of the item's picture, which sits 4 units inside the
  // slot. With the slot at x 100 and the pointer at 120 it is 104 - 120 = -16, so pointer plus
  // offset keeps the picture where it was when lifted.
  inv.mvDragOffset = kes::cVector2f(mRect.x + 4 - inv.mvMousePos.x, mRect.y + 4 - inv.mvMousePos.y);
}

// An empty slot takes the carried item. A filled one keeps its own item and the two are combined,
// after which a carried item that is left returns to its source slot.
void cInventorySlot::OnMouseUp(kes::eMButton aButton) {
  cInventory& inv = *mpInventory;
  cInventoryItem* pHand = inv.mpDraggedItem;
  if (aButton != kes::eMButton_Left || pHand == nullptr) return;

  if (mpItem == nullptr) {
    mpItem = pHand;
  } else {
    // Either item may be used up by the kinds; the callbacks get the names they had.
    const kes::tString sTarget = mpItem->GetName();
    const kes::tString sHand = pHand->GetName();
    bool bHandled = false;
    // The kind of the item in the slot is asked first, then that of the carried one, each with its
    // own item as the first argument. Either answer marks the combination as handled.
    if (cGameItemType* pType = inv.GetItemType(mpItem->GetItemType())) {
      if (pType->OnCombine(mpItem, pHand, mlIndex)) bHandled = true;
    }
    // The first kind may have used up either item; the hand is cleared when the hand item goes.
    pHand = inv.mpDraggedItem;
    if (pHand && mpItem) {
      if (cGameItemType* pType = inv.GetItemType(pHand->GetItemType())) {
        if (pType->OnCombine(pHand, mpItem, mlIndex)) bHandled = true;
      }
    }
    // The script callback is checked even when a kind has handled the pair; the last argument
    // tells it whether neither did.
    inv.CheckCombineCallback(sTarget, sHand, mlIndex, !bHandled);
    // Without this the carried item would be in no slot once the hand is cleared below, though the
    // inventory still owns it.
    if (inv.mpDraggedItem && inv.mpDragSourceSlot) inv.mpDragSourceSlot->SetItem(inv.mpDraggedItem);
  }
  // The drag ends whatever the combination did. mbDroppedInSlot records that the release landed in
  // a slot.
  inv.mpDraggedItem = nullptr;
  inv.mpDragSourceSlot = nullptr;
  inv.mbDroppedInSlot = true;
}

void cInventorySlot::OnDoubleClick(kes::eMButton aButton) {
  if (aButton != kes::eMButton_Left) return;
  cInventory& inv = *mpInventory;
  // The first press of the double click may have lifted the item, which leaves this slot empty and
  // the item in the hand. It is put back and the drag ended before the use, so that the item is
  // not in two places.
  if (mpItem == nullptr) {
    if (inv.mpDraggedItem && inv.mpDragSourceSlot == this) {
      mpItem = inv.mpDraggedItem;
      inv.mpDraggedItem = nullptr;
      inv.mpDragSourceSlot = nullptr;
    } else {
      return;
    }
  }
  cGameItemType* pType = inv.GetItemType(mpItem->GetItemType());
  if (pType == nullptr) {
    kes::Warning("Itemtype %d does not exist\n", mpItem->GetItemType());
    return;
  }
  // The empty object name stands for a use with no target. A match replaces the kind's own action.
  if (inv.CheckUseCallback(mpItem->GetName(), "")) {
    inv.SetActive(false);
    return;
  }
  // A kind keeps the screen open by returning true. The item may be used up by the call, so mpItem
  // is not read after it.
  if (!pType->OnAction(mpItem, 0)) inv.SetActive(false);
}

// Swaps this slot's item with the one in equip slot alNum. An empty equip slot hands back null,
// which empties this slot, so no item is ever shown twice. alNum has to name an existing equip
// slot.
void cInventorySlot::OnShortcutDown(int alNum) {
  if (mpItem == nullptr) return;
  cInventorySlot* pEquip = mpInventory->GetEquipSlot(alNum);
  if (pEquip == this) return;
  cInventoryItem* pOther = pEquip->GetItem();
  pEquip->SetItem(mpItem);
  mpItem = pOther;
}

//-----------------------------------------------------------------------------------------
// Battery

cInventoryBattery::cInventoryBattery(cInventory* apInventory, const kes::cRect2f& aRect, kes::cGfxObject* apGfx,
                                     float afZ)
    : iInventoryWidget(apInventory, aRect, apGfx, afZ) {
  // Replaces the image passed to the constructor, which SetGfxObject destroys.
  SetGfxObject(CreateWidgetImage(Targets(), "inventory_slot_double.bmp"));
  mpGfxMeter = CreateWidgetImage(Targets(), "inventory_battery_meter.bmp");
  mpGfxMeterBar = CreateWidgetImage(Targets(), "inventory_battery_meter_bar.bmp");
}

cInventoryBattery::~cInventoryBattery() {
  Targets()->DestroyImage(mpGfxMeter);
  Targets()->DestroyImage(mpGfxMeterBar);
}

void cInventoryBattery::OnDraw() {
  if (!Targets()->HasFlashlight()) return;
  const float fAlpha = mpInventory->GetAlpha();
  const float fP = Targets()->GetPower() / 100.0f;
  Targets()->DrawImage(mpGfxMeter, kes::cVector3f(mRect.x, mRect.y, mfZ + 1), kes::cVector2f(mRect.w, mRect.h),
                       kes::cColor(1, 1, 1, fAlpha));
  // The bar is drawn at full height in black first, and the coloured part then covers the share
  // that is charged.
  Targets()->DrawImage(mpGfxMeterBar, kes::cVector3f(mRect.x + 26, mRect.y + 16, 4), kes::cVector2f(21, 102),
                       kes::cColor(0, 0, 0, fAlpha));
  // The bar shrinks towards its lower end: its top moves down by the missing share while its
  // height keeps the rest. At a power of 25, fP is 0.25, the top moves by 76.5, the height is
  // 25.5, and the colour is three parts red to one part green.
  Targets()->DrawImage(mpGfxMeterBar, kes::cVector3f(mRect.x + 26, mRect.y + 16 + (1 - fP) * 102, 5),
                       kes::cVector2f(21, 102 * fP), kes::cColor(1 - fP, fP, 0, fAlpha));
}

void cInventoryBattery::OnMouseOver() {
  if (!Targets()->HasFlashlight()) return;
  cInventory& inv = *mpInventory;
  if (inv.mpDraggedItem && inv.mpDraggedItem->GetItemType() == eGameItemType_Battery) {
    inv.msHoverName = Targets()->Translate("Inventory", "BatteryOnFlashlight");
    inv.msHoverDesc.clear();
  } else {
    inv.msHoverName = Targets()->Translate("Inventory", "Flashlight");
    wchar_t sCharge[32];
    // Rounded to a whole percent with a space on both sides, since the text goes between two
    // translated pieces: 49.6 gives " 50% ".
    swprintf(sCharge, 32, L" %.0f%% ", Targets()->GetPower());
    inv.msHoverDesc = Targets()->Translate("Inventory", "FlashlightDesc1") + sCharge +
                      Targets()->Translate("Inventory", "FlashlightDesc2");
  }
  inv.mbDrawText = true;
}

// Takes batteries and ignores other items. The script callbacks are not asked, and the result of
// OnAction is not used, so this handler does not close the screen itself.
void cInventoryBattery::OnMouseUp(kes::eMButton aButton) {
  cInventoryItem* pHand = mpInventory->mpDraggedItem;
  if (aButton != kes::eMButton_Left || !Targets()->HasFlashlight() || pHand == nullptr ||
      pHand->GetItemType() != eGameItemType_Battery)
    return;
  if (cGameItemType* pType = mpInventory->GetItemType(eGameItemType_Battery)) {
    pType->OnAction(pHand, 0);
  } else {
    kes::Warning("Itemtype %d does not exist\n", static_cast<int>(eGameItemType_Battery));
  }
}

//-----------------------------------------------------------------------------------------
// Health

cInventoryHealth::cInventoryHealth(cInventory* apInventory, const kes::cRect2f& aRect, kes::cGfxObject* apGfx,
                                   float afZ)
    : iInventoryWidget(apInventory, aRect, apGfx, afZ) {
  // As in the battery widget, the image handed to the constructor gives way to this one.
  SetGfxObject(CreateWidgetImage(Targets(), "inventory_slot_double.bmp"));
  mpGfxFine = CreateWidgetImage(Targets(), "inventory_health_fine.bmp");
  mpGfxCaution = CreateWidgetImage(Targets(), "inventory_health_caution.bmp");
  mpGfxDanger = CreateWidgetImage(Targets(), "inventory_health_danger.bmp");
}

cInventoryHealth::~cInventoryHealth() {
  Targets()->DestroyImage(mpGfxFine);
  Targets()->DestroyImage(mpGfxCaution);
  Targets()->DestroyImage(mpGfxDanger);
}

// The limits belong to the lower band: exactly 75 is caution and exactly 30 is danger.
kes::cGfxObject* cInventoryHealth::BandImage(float afHealth) {
  const float fH = afHealth / 100.0f;
  if (fH > 0.75f) return mpGfxFine;
  if (fH > 0.3f) return mpGfxCaution;
  return mpGfxDanger;
}

void cInventoryHealth::OnDraw() {
  const float fH = Targets()->GetHealth() / 100.0f;
  // Inset by 6 units on each side, hence 12 off the width and height. The tint runs from green to
  // red as health falls: 80 gives 0.2 red and 0.8 green.
  Targets()->DrawImage(BandImage(Targets()->GetHealth()), kes::cVector3f(mRect.x + 6, mRect.y + 6, 2),
                       kes::cVector2f(mRect.w - 12, mRect.h - 12), kes::cColor(1 - fH, fH, 0, mpInventory->GetAlpha()));
}

void cInventoryHealth::OnMouseOver() {
  cInventory& inv = *mpInventory;
  if (inv.mpDraggedItem) {
    inv.msHoverDesc.clear();
    inv.msHoverName = Targets()->Translate("Inventory", "Use") + L" " + inv.mpDraggedItem->GetGameName() + L" " +
                      Targets()->Translate("Inventory", "on myself");
  } else {
    const float fH = Targets()->GetHealth() / 100.0f;
    // The same limits as in BandImage; change both together, or the text and the picture will
    // disagree.
    const char* sEntry = fH > 0.75f ? "HealthFine" : (fH > 0.3f ? "HealthCaution" : "HealthDanger");
    inv.msHoverName = Targets()->Translate("Inventory", "Health");
    inv.msHoverDesc = Targets()->Translate("Inventory", sEntry);
  }
  inv.mbDrawText = true;
}

void cInventoryHealth::OnMouseUp(kes::eMButton aButton) {
  cInventory& inv = *mpInventory;
  cInventoryItem* pHand = inv.mpDraggedItem;
  if (aButton != kes::eMButton_Left || pHand == nullptr) return;
  cGameItemType* pType = inv.GetItemType(pHand->GetItemType());
  if (pType == nullptr) {
    kes::Warning("Itemtype %d does not exist\n", pHand->GetItemType());
    return;
  }
  // The use without a target is tried before the one on "Player", and the second is asked only
  // when the first finds nothing, so at most one of them is matched by a release.
  if (inv.CheckUseCallback(pHand->GetName(), "") || inv.CheckUseCallback(pHand->GetName(), "Player")) {
    inv.SetActive(false);
    return;
  }
  // A normal item reaching this point has no callback for this use, so the player gets one of the
  // numbered refusal texts, such as "CannotUseItem1", and the screen stays open.
  if (pHand->GetItemType() != eGameItemType_Normal) {
    if (!pType->OnAction(pHand, 0)) inv.SetActive(false);
    return;
  }
  inv.SetMessage(
      Targets()->Translate("Inventory", "CannotUseItem" + kes::cString::ToString(kes::cMath::RandRectl(1, 5))));
}
