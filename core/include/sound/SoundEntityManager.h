#pragma once
// The resource manager of sound entity data.
// Stand-in until the audio module is built: nothing is loaded.

#include "system/String.h"

namespace kes {

class cSoundEntityManager {
 public:
  /// Loads the data and its sounds ahead of use.
  void Preload(const tString& asFile) { (void)asFile; }
};

}  // namespace kes
