#pragma once
// Stand-in for the logo and title sequence: any key or click ends it.

#include "StandInScreen.h"

class cPreMenu final : public cStandInScreen {
 public:
  explicit cPreMenu(cInit* apInit);
};
