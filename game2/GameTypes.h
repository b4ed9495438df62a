#pragma once
// Small types shared by several game modules.

#include "system/Serializable.h"
#include "system/String.h"

enum eGameDifficulty { eGameDifficulty_Easy = 0, eGameDifficulty_Normal = 1, eGameDifficulty_Hard = 2 };

/// A named script timer: counts down and then runs its callback with its name.
class cGameTimer : public kes::iSerializable {
 public:
  kes::tString Serialize_GetTopClass() const override { return "cGameTimer"; }

  kes::tString msName;
  kes::tString msCallback;
  bool mbGlobal = false;
  float mfTime = 0;
  bool mbDeleteMe = false;
  bool mbPaused = false;
};
