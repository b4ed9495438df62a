#pragma once
// Stand-in for the main menu: it takes over the screen and the input but has no pages yet.

#include "StandInScreen.h"

class cMainMenu final : public cStandInScreen {
 public:
  explicit cMainMenu(cInit* apInit);

  /// "Escape": without pages the menu returns to the game.
  void Exit() { SetActive(false); }
  void OnMouseDown(kes::eMButton aButton) { (void)aButton; }
  void OnMouseUp(kes::eMButton aButton) { (void)aButton; }
  void OnMouseDoubleClick(kes::eMButton aButton) { (void)aButton; }
  void AddMousePos(const kes::cVector2f& avDelta) { (void)avDelta; }
};
