#pragma once
// An action bound to one mouse button (the wheel directions included).

#include <string>

#include "input/Action.h"
#include "input/InputTypes.h"

namespace kes {

class cActionMouseButton : public iAction {
 public:
  /// alButton is an eMButton value; a value outside 0 to 8 (from a damaged settings file,
  /// say) names no button and never triggers.
  cActionMouseButton(const std::string& asName, cInput* apInput, int alButton);

  bool IsTriggerd() override;
  float GetValue() override;
  /// "LeftMouse", "MiddleMouse", "RightMouse", "WheelUp", "WheelDown", "Mouse6" to "Mouse9";
  /// "Unknown" for any other value.
  std::string GetInputName() override;
  std::string GetInputType() override;

  int GetButton() const { return mlButton; }

 private:
  int mlButton;
  cInput* mpInput;  // not owned
};

}  // namespace kes
