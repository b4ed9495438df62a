#pragma once
// An action bound to one key with an optional set of modifiers. A binding is one integer:
// the key code in bits 0 to 7 plus the eKeyModifier bits (the key "W" with Shift is 578).

#include <string>

#include "input/Action.h"
#include "input/InputTypes.h"

namespace kes {

class cActionKeyboard : public iAction {
 public:
  /// alKey is a binding code; bits other than the key and the modifier bits are dropped.
  cActionKeyboard(const std::string& asName, cInput* apInput, int alKey);

  /// Triggered while the key is down and, with modifier bits set, while the keyboard's
  /// modifier mask shares at least one of them.
  bool IsTriggerd() override;
  float GetValue() override;
  /// "Shift ", "Alt ", "Control ", "Command " for the bits set (in that order), then the
  /// key's display name; "Unknown" when that leaves the text empty.
  std::string GetInputName() override;
  std::string GetInputType() override;

  /// The key code, 0 to 255 (codes above 133 name no key and never trigger).
  eKey GetKey() const { return static_cast<eKey>(mlKey); }
  /// The eKeyModifier bits of the binding.
  int GetModifier() const { return mlMask; }

 private:
  int mlKey;
  int mlMask;
  cInput* mpInput;  // not owned
};

}  // namespace kes
