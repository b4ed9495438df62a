#pragma once
// What every full-screen stand-in does until the real screens exist: opening switches the
// updater to the screen's container and the button handler to its input state, closing goes
// back to the game's; a key or a click closes the simple ones.

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

#include "ButtonHandler.h"

class cInit;

class cStandInScreen : public kes::iUpdateable {
 public:
  /// alCloseState: the input state on closing, 0 for leaving it as it is.
  cStandInScreen(cInit* apInit, const kes::tString& asName, const kes::tString& asContainer,
                 eButtonHandlerState aOpenState, int alCloseState);

  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }
  void OnButtonDown() { SetActive(false); }
  void OnMouseDown(kes::eMButton aButton) {
    (void)aButton;
    SetActive(false);
  }

 protected:
  ~cStandInScreen() = default;

  cInit* mpInit;

 private:
  kes::tString msContainer;
  eButtonHandlerState mOpenState;
  int mlCloseState;
  bool mbActive = false;
};
