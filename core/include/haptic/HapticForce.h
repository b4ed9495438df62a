#pragma once
// A force that acts on the force-feedback device; the back end owns it.

namespace kes {

class iHapticForce {
 public:
  iHapticForce() = default;
  virtual ~iHapticForce() = default;

  iHapticForce(const iHapticForce&) = delete;
  iHapticForce& operator=(const iHapticForce&) = delete;

  /// An inactive force exerts nothing until it is activated again.
  virtual void SetActive(bool abX) = 0;
};

}  // namespace kes
