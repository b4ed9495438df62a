#pragma once
// The resource manager of sound entity data.
// Stand-in until the audio module is built: nothing is loaded.

#include "system/String.h"

namespace kes {

class cSoundEntityData;

class cSoundEntityManager {
 public:
  /// Loads the data and its sounds ahead of use.
  void Preload(const tString& asFile) { (void)asFile; }
  /// The data of that name, or null after logging why (the stand-in has none).
  cSoundEntityData* CreateSoundEntity(const tString& asName) {
    (void)asName;
    return nullptr;
  }
};

}  // namespace kes
