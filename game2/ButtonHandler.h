#pragma once
// The game's input dispatcher: polls the named input actions once per logic step and turns
// them into calls on the player, the overlays, the menus and the screens, by state.

#include "game/Updateable.h"

class cInit;

/// Which full-screen mode owns the input; 0 is not used.
enum eButtonHandlerState {
  eButtonHandlerState_Game = 1,
  eButtonHandlerState_MainMenu = 2,
  eButtonHandlerState_MapLoadText = 3,
  eButtonHandlerState_PreMenu = 4,
  eButtonHandlerState_Credits = 5,
  eButtonHandlerState_DemoEndText = 6,
  eButtonHandlerState_Intro = 7,
  eButtonHandlerState_Shooter = 8,
};

class cButtonHandler : public kes::iUpdateable {
 public:
  explicit cButtonHandler(cInit* apInit);
  ~cButtonHandler();

  void ChangeState(eButtonHandlerState aState) { mState = aState; }
  eButtonHandlerState GetState() const { return mState; }

  float mfMouseSensitivity = 1.0f;
  bool mbInvertMouseY = false;
  bool mbToggleCrouch = true;

 private:
  cInit* mpInit;
  eButtonHandlerState mState = eButtonHandlerState_Game;
};
