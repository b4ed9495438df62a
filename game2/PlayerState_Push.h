#pragma once
// The push state: the player leans against a heavy body and shoves it along the floor.
// For now only its place in the player's state switching exists: it takes the default answers
// of every handler and does nothing on entering, leaving or updating. Its own behaviour is
// still to be built.

#include "PlayerState.h"

class cPlayerState_Push : public iPlayerState {
 public:
  cPlayerState_Push(cInit* apInit, cPlayer* apPlayer);

  void OnUpdate(float afTimeStep) override;
  void OnStartInteract() override {}
  void OnStartExamine() override {}
  void EnterState(iPlayerState* apPrevState) override;
  void LeaveState(iPlayerState* apNextState) override;
};
