#pragma once
// The walk state: the speeds and head bob of "Movement_Walk" in the game tuning file.

#include "PlayerMoveState.h"

class cPlayerMoveState_Walk : public iPlayerMoveState {
 public:
  cPlayerMoveState_Walk(cPlayer* apPlayer, cInit* apInit);
};
