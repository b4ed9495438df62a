#pragma once
// The mouse as the input module, the GUI and the game see it: button states (the wheel
// directions included) and pointer positions in the graphics module's virtual screen.

#include <string>

#include "input/InputDevice.h"
#include "math/MathTypes.h"

namespace kes {

class iMouse : public iInputDevice {
 public:
  explicit iMouse(const std::string& asName) : iInputDevice(asName, eInputDeviceType_Mouse) {}

  void Update() override = 0;

  /// Whether the button is down in the current step. Values outside 0 to 8 are never down.
  virtual bool ButtonIsDown(eMButton aButton) = 0;
  /// The pointer position in virtual-screen units (800 by 600 unless set), origin top left.
  virtual cVector2<float> GetAbsPosition() = 0;
  /// The motion of the last step in virtual-screen units; reading it sets it to zero.
  virtual cVector2<float> GetRelPosition() = 0;
  /// Forgets the motion gathered so far, so that it is never reported.
  virtual void Reset() = 0;
  /// Stores smoothing settings (kept for callers; no motion is smoothed).
  virtual void SetSmoothProperties(float afFirst, float afSecond, unsigned int alCount) = 0;
};

}  // namespace kes
