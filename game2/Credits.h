#pragma once
// Stand-in for the credits: any key or click leaves them.

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

class cInit;

class cCredits : public kes::iUpdateable {
 public:
  explicit cCredits(cInit* apInit);
  ~cCredits();

  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }
  void OnButtonDown() { SetActive(false); }
  void OnMouseDown(kes::eMButton aButton) { (void)aButton; SetActive(false); }

 private:
  cInit* mpInit;
  bool mbActive = false;
};
