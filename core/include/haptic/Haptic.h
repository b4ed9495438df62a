#pragma once
// The force-feedback module: drives a haptic device's back end once per logic step.
// No device exists in this system: the switch mbIsUsed stays false, so every force-feedback
// path (here and in the modules that test the switch) is skipped.

#include "game/Updateable.h"

namespace kes {

class iLowLevelHaptic;
class cResources;

class cHaptic : public iUpdateable {
 public:
  /// The back end (may be null) is not owned.
  explicit cHaptic(iLowLevelHaptic* apLowLevelHaptic);
  virtual ~cHaptic();

  cHaptic(const cHaptic&) = delete;
  cHaptic& operator=(const cHaptic&) = delete;

  /// Does nothing while mbIsUsed is false. Otherwise starts the back end and switches
  /// mbIsUsed off for the rest of the run when that fails or there is no back end.
  void Init(cResources* apResources);

  /// Updates the back end while mbIsUsed is true.
  void Update(float afTimeStep) override;

  /// Process-wide switch of every force-feedback path; false from program start and never set
  /// by the engine.
  static bool mbIsUsed;

 private:
  iLowLevelHaptic* mpLowLevelHaptic;
};

}  // namespace kes
