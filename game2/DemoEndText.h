#pragma once
// Stand-in for the demo-end screen: any key or click leaves it.

#include "StandInScreen.h"

class cDemoEndText final : public cStandInScreen {
 public:
  explicit cDemoEndText(cInit* apInit);
};
