#pragma once
// Stand-in for the credits: any key or click leaves them.

#include "StandInScreen.h"

class cCredits final : public cStandInScreen {
 public:
  explicit cCredits(cInit* apInit);
};
