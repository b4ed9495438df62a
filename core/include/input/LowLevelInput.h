#pragma once
// The platform's input back end: gathers the window system's events once per logic
// step and creates the keyboard and mouse devices that read them.

namespace kes {

class iMouse;
class iKeyboard;

class iLowLevelInput {
 public:
  iLowLevelInput() = default;
  virtual ~iLowLevelInput() = default;

  iLowLevelInput(const iLowLevelInput&) = delete;
  iLowLevelInput& operator=(const iLowLevelInput&) = delete;

  /// Grabs the pointer into the window and switches to relative mouse motion (true), or releases it.
  virtual void LockInput(bool abX) = 0;
  /// Gathers the events that arrived since the last step; the devices read them in their Update.
  virtual void BeginInputUpdate() = 0;
  /// Drops the events gathered by BeginInputUpdate.
  virtual void EndInputUpdate() = 0;

  /// A new mouse reading this back end's events; the caller owns it.
  virtual iMouse* CreateMouse() = 0;
  /// A new keyboard reading this back end's events; the caller owns it.
  virtual iKeyboard* CreateKeyboard() = 0;

  /// Whether the window system asked the program to quit since the flag was last cleared.
  virtual bool isQuitMessagePosted() = 0;
  virtual void resetQuitMessagePosted() = 0;
};

}  // namespace kes
