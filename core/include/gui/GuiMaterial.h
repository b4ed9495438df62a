#pragma once
// The base of the GUI's blend materials: each sets the blend state for a batch of GUI quads.

#include "system/Serial.h"
#include "system/String.h"

namespace kes {

class iLowLevelGraphics;

/// One GUI blend material. The GUI module owns one of each kind; a set calls BeforeRender at
/// the start of a batch of quads with this material and AfterRender at its end.
class iGuiMaterial {
 public:
  /// The back end is not owned.
  iGuiMaterial(const tString& asName, iLowLevelGraphics* apLowLevelGraphics)
      : msName(asName), mpLowLevelGraphics(apLowLevelGraphics), mlSerial(NextSerial()) {}
  virtual ~iGuiMaterial() = default;

  iGuiMaterial(const iGuiMaterial&) = delete;
  iGuiMaterial& operator=(const iGuiMaterial&) = delete;

  virtual void BeforeRender() = 0;
  virtual void AfterRender() = 0;

  const tString& GetName() const { return msName; }
  /// The creation serial (system/Serial.h): orders draws by material the same way in every run.
  unsigned long GetSerial() const { return mlSerial; }

 protected:
  tString msName;
  iLowLevelGraphics* mpLowLevelGraphics;

 private:
  unsigned long mlSerial;
};

}  // namespace kes
