#pragma once
// Stand-in for the demo-end screen: any key or click leaves it.

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

class cInit;

class cDemoEndText : public kes::iUpdateable {
 public:
  explicit cDemoEndText(cInit* apInit);
  ~cDemoEndText();

  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }
  void OnButtonDown() { SetActive(false); }
  void OnMouseDown(kes::eMButton aButton) { (void)aButton; SetActive(false); }

 private:
  cInit* mpInit;
  bool mbActive = false;
};
