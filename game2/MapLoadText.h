#pragma once
// Stand-in for the map-load text screen: it holds the image and text the map handler gives it,
// and takes over the input until a key closes it.

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

class cInit;

class cMapLoadText : public kes::iUpdateable {
 public:
  explicit cMapLoadText(cInit* apInit);
  ~cMapLoadText();

  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }

  kes::tString msLoadScreenFile;
  kes::tString msLoadTextCat;
  kes::tString msLoadTextEntry;

 private:
  cInit* mpInit;
  bool mbActive = false;
};
