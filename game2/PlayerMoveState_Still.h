#pragma once
// The still state: the player may not move (while pushing, for one); the head sways slowly
// and the camera keeps the height of the state before.

#include "PlayerMoveState.h"

class cPlayerMoveState_Still : public iPlayerMoveState {
 public:
  cPlayerMoveState_Still(cPlayer* apPlayer, cInit* apInit);

  /// Takes the previous state's camera height target and speed, so a crouching player stays low.
  void EnterState(iPlayerMoveState* apPrevState) override;
};
