#pragma once
// Stand-in for the ending: any key or click leaves it.

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

class cInit;

class cEnding : public kes::iUpdateable {
 public:
  explicit cEnding(cInit* apInit);
  ~cEnding();

  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }
  void OnButtonDown() { SetActive(false); }
  void OnMouseDown(kes::eMButton aButton) { (void)aButton; SetActive(false); }

 private:
  cInit* mpInit;
  bool mbActive = false;
};
