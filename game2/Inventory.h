#pragma once
// Stand-in for the inventory screen: it opens and closes but holds nothing yet.

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"

class cInit;

class cInventory : public kes::iUpdateable {
 public:
  explicit cInventory(cInit* apInit);
  ~cInventory();
  bool IsActive() { return mbActive; }
  void SetActive(bool abX) { mbActive = abX; }
  void OnInventoryDown() { mbActive = false; }
  void OnMouseDown(kes::eMButton aButton) { (void)aButton; }
  void OnMouseUp(kes::eMButton aButton) { (void)aButton; }
  void OnDoubleClick(kes::eMButton aButton) { (void)aButton; }
  void OnShortcutDown(int alSlot) { (void)alSlot; }
  void AddMousePos(const kes::cVector2f& avDelta) { (void)avDelta; }
  void ClearCallbacks() {}

 private:
  cInit* mpInit;
  bool mbActive = false;
};
