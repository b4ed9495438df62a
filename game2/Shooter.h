#pragma once
// Stand-in for the shooter mini-game: it takes over the screen and the input; "Escape" leaves it.

#include "StandInScreen.h"

class cShooter final : public cStandInScreen {
 public:
  explicit cShooter(cInit* apInit);

  void Exit() { SetActive(false); }
  void OnMouseDown(kes::eMButton aButton) { (void)aButton; }
  void OnMouseUp(kes::eMButton aButton) { (void)aButton; }
  void OnMouseDoubleClick(kes::eMButton aButton) { (void)aButton; }
  void AddMousePos(const kes::cVector2f& avDelta) { (void)avDelta; }
};
