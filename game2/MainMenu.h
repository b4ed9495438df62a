#pragma once
// Stand-in for the main menu: it takes over the screen and the input but has no pages yet.

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

class cInit;

class cMainMenu : public kes::iUpdateable {
 public:
  explicit cMainMenu(cInit* apInit);
  ~cMainMenu();

  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }
  /// "Escape": without pages the menu returns to the game.
  void Exit() { SetActive(false); }
  void OnMouseDown(kes::eMButton aButton) { (void)aButton; }
  void OnMouseUp(kes::eMButton aButton) { (void)aButton; }
  void OnMouseDoubleClick(kes::eMButton aButton) { (void)aButton; }
  void AddMousePos(const kes::cVector2f& avDelta) { (void)avDelta; }

 private:
  cInit* mpInit;
  bool mbActive = false;
};
