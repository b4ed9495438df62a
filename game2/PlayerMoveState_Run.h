#pragma once
// The run state: the speeds and head bob of "Movement_Run" in the game tuning file.

#include "PlayerMoveState.h"

class cPlayerMoveState_Run : public iPlayerMoveState {
 public:
  cPlayerMoveState_Run(cPlayer* apPlayer, cInit* apInit);
};
