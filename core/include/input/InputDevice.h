#pragma once
// Base of the input devices (keyboard, mouse) that the input module updates once per
// logic step.

#include <string>

#include "input/InputTypes.h"

namespace kes {

class iInputDevice {
 public:
  iInputDevice(const std::string& asName, eInputDeviceType aType) : msName(asName), mType(aType) {}
  virtual ~iInputDevice() = default;

  iInputDevice(const iInputDevice&) = delete;
  iInputDevice& operator=(const iInputDevice&) = delete;

  /// Applies the events gathered for the current logic step. Called by the input module only.
  virtual void Update() = 0;

  const std::string& GetName() const { return msName; }
  eInputDeviceType GetType() const { return mType; }

 private:
  const std::string msName;
  const eInputDeviceType mType;
};

}  // namespace kes
