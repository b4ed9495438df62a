#pragma once
// Stand-in for the map-load text screen: it holds the image and text the map handler gives it,
// and takes over the input until a key closes it.

#include "StandInScreen.h"

class cMapLoadText final : public cStandInScreen {
 public:
  explicit cMapLoadText(cInit* apInit);

  kes::tString msLoadScreenFile;
  kes::tString msLoadTextCat;
  kes::tString msLoadTextEntry;
};
