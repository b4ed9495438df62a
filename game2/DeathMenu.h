#pragma once
// Stand-in for the death menu: it opens and closes but has no buttons yet.

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"

class cInit;

class cDeathMenu : public kes::iUpdateable {
 public:
  explicit cDeathMenu(cInit* apInit);
  ~cDeathMenu();
  bool IsActive() { return mbActive; }
  void SetActive(bool abX) { mbActive = abX; }
  void OnMouseDown(kes::eMButton aButton) { (void)aButton; }
  void OnMouseUp(kes::eMButton aButton) { (void)aButton; }
  void AddMousePos(const kes::cVector2f& avDelta) { (void)avDelta; }

 private:
  cInit* mpInit;
  bool mbActive = false;
};
