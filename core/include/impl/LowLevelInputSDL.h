#pragma once
// The SDL input back end: gathers the window system's events once per logic step for the
// keyboard and mouse devices it creates, and notes the window system's quit request.

#include <SDL.h>

#include <list>

#include "input/LowLevelInput.h"

namespace kes {

class iLowLevelGraphics;

class cLowLevelInputSDL : public iLowLevelInput {
 public:
  /// Locks the pointer into the window at once (through the graphics back end, not owned).
  explicit cLowLevelInputSDL(iLowLevelGraphics* apLowLevelGraphics);
  ~cLowLevelInputSDL() override;

  void LockInput(bool abX) override;
  /// Takes every queued SDL event; a quit request only sets the quit flag, every other
  /// event is kept, in arrival order, until EndInputUpdate.
  void BeginInputUpdate() override;
  void EndInputUpdate() override;

  iMouse* CreateMouse() override;
  iKeyboard* CreateKeyboard() override;

  bool isQuitMessagePosted() override { return mbQuitMessagePosted; }
  void resetQuitMessagePosted() override { mbQuitMessagePosted = false; }

  /// The events gathered for the current step, for the devices' Update.
  const std::list<SDL_Event>& GetEvents() const { return mlstEvents; }

 private:
  bool mbQuitMessagePosted;
  std::list<SDL_Event> mlstEvents;
  iLowLevelGraphics* mpLowLevelGraphics;  // not owned
};

}  // namespace kes
