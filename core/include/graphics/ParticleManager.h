#pragma once
// The resource manager of particle-system data.
// Stand-in until particle systems are built: nothing is loaded.

#include "system/String.h"

namespace kes {

class cParticleManager {
 public:
  /// Loads the particle system type ahead of use.
  void Preload(const tString& asFile) { (void)asFile; }
};

}  // namespace kes
