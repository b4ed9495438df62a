#pragma once
// The keyboard as the input module, the GUI and the game see it: key states, the
// modifier mask of the latest key-down and the queue of this step's key presses.

#include <string>

#include "input/InputDevice.h"

namespace kes {

class iKeyboard : public iInputDevice {
 public:
  explicit iKeyboard(const std::string& asName) : iInputDevice(asName, eInputDeviceType_Keyboard) {}

  void Update() override = 0;

  /// Whether the key is down at the end of the current step. Values outside 0 to 133 are never down.
  virtual bool KeyIsDown(eKey aKey) = 0;
  /// Removes and returns the oldest queued press of this step; an empty queue gives
  /// a press of eKey_None without character or modifiers.
  virtual cKeyPress GetKey() = 0;
  /// True while this step's press queue holds an entry.
  virtual bool KeyIsPressed() = 0;
  /// eKeyModifier bits as they were at the latest key-down event; releasing a modifier
  /// changes nothing until the next key goes down.
  virtual int GetModifier() = 0;
  virtual std::string KeyToString(eKey aKey) = 0;
  virtual eKey StringToKey(const std::string& asKey) = 0;
};

}  // namespace kes
