#pragma once
// The crouch state: the speeds and head bob of "Movement_Crouch", the character body's low
// size and a lower camera. Standing up is refused while something is in the way above.

#include "PlayerMoveState.h"

class cPlayerMoveState_Crouch : public iPlayerMoveState {
 public:
  cPlayerMoveState_Crouch(cPlayer* apPlayer, cInit* apInit);

  /// Shrinks the body to the crouch size with the feet kept where they were.
  void EnterState(iPlayerMoveState* apPrevState) override;
  /// Grows the body to the standing size; when that size overlaps anything, switches back to
  /// crouching, which the change that called this then keeps.
  void LeaveState(iPlayerMoveState* apNextState) override;

 private:
  /// Makes the size body alSize current with the feet where they were.
  void SetSizeKeepFeet(int alSize);
};
