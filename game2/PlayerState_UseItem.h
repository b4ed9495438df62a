#pragma once
// The use-item state: an inventory item is aimed with a free crosshair and used on what it points at.
// For now only its place in the player's state switching exists: it takes the default answers
// of every handler and does nothing on entering, leaving or updating. Its own behaviour is
// still to be built.

#include "PlayerState.h"

class cPlayerState_UseItem : public iPlayerState {
 public:
  cPlayerState_UseItem(cInit* apInit, cPlayer* apPlayer);

  void OnUpdate(float afTimeStep) override;
  void OnStartInteract() override {}
  void OnStartExamine() override {}
  void EnterState(iPlayerState* apPrevState) override;
  void LeaveState(iPlayerState* apNextState) override;
};
