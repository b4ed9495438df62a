#pragma once
// One priority level's music request of the game music handler.

#include "system/String.h"

class cGameMusic {
 public:
  /// Empties the request; loop and volume stay as they were.
  void Reset() { msFile = ""; }

  /// The music file; empty when the level holds no request.
  kes::tString msFile;
  bool mbLoop = false;
  /// 0 to 1.
  float mfVolume = 1;
};
