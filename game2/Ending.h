#pragma once
// Stand-in for the ending: any key or click leaves it.

#include "StandInScreen.h"

class cEnding final : public cStandInScreen {
 public:
  explicit cEnding(cInit* apInit);
};
