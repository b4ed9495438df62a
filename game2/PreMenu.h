#pragma once
// Stand-in for the logo and title sequence: any key or click ends it.

#include "game/Updateable.h"
#include "input/InputTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

class cInit;

class cPreMenu : public kes::iUpdateable {
 public:
  explicit cPreMenu(cInit* apInit);
  ~cPreMenu();

  void SetActive(bool abX);
  bool IsActive() const { return mbActive; }
  void OnButtonDown() { SetActive(false); }
  void OnMouseDown(kes::eMButton aButton) { (void)aButton; SetActive(false); }

 private:
  cInit* mpInit;
  bool mbActive = false;
};
