#pragma once
// A named surface: what force-feedback shapes feel like to the device. The back end owns it.

namespace kes {

class iHapticSurface {
 public:
  iHapticSurface() = default;
  virtual ~iHapticSurface() = default;

  iHapticSurface(const iHapticSurface&) = delete;
  iHapticSurface& operator=(const iHapticSurface&) = delete;
};

}  // namespace kes
